// The libraries of HEIF, JPEG XL, WebP, AVIF and the metafiles are opened by
// the first file that needs them, so that a run over JPEGs pays for none of
// them at start. This test program links only the program's own libraries, as
// zorvik-batch does; each test runs in a process of its own.
#include "TestSupport.h"
#include "app/ZorvikMain.h"
#include "formats/OutputKind.h"
#include "platform/Bitmap.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fstream>
#include <string>
#include <vector>

// The program's own, which stands in for fontconfig's (codecs/MetafileEmf.cpp).
extern "C" void FcFini(void);

using namespace zorvik;

namespace {

// Whether a library whose file name starts with `name` is mapped into this
// process.
bool Loaded(const std::string& name)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("/" + name + ".so") != std::string::npos)
            return true;
    return false;
}

const char* const kEmfLibraries[] = {"librsvg-2", "libcairo", "libpango-1.0", "libpangocairo-1.0",
                                     "libemf2svg"};
const char* const kWmfLibraries[] = {"libwmf-0.2", "libwmflite-0.2"};

}  // namespace

TEST(LazyLibraries, AJpegLoadsNoneOfTheOtherKindsAndEachKindOpensItsOwnLibrary)
{
    std::vector<const char*> all = {"libheif", "libjxl", "libavif", "libde265", "libdav1d"};
    all.insert(all.end(), std::begin(kEmfLibraries), std::end(kEmfLibraries));
    all.insert(all.end(), std::begin(kWmfLibraries), std::end(kWmfLibraries));
    for (const char* name : all)
        EXPECT_FALSE(Loaded(name)) << name << " is loaded at start";

    const std::unique_ptr<Bitmap> photo = LoadSourceBitmap(test::TestData("photos/orient-1.jpg"), 0);
    ASSERT_TRUE(photo);
    EXPECT_FALSE(EncodePicture(*photo, OutputKind::Jpeg, 90, "").empty());
    for (const char* name : all)
        EXPECT_FALSE(Loaded(name)) << name << " is loaded by a JPEG";

    ASSERT_TRUE(LoadSourceBitmap(test::TestData("kinds/photo.heic"), 0));
    EXPECT_TRUE(Loaded("libheif"));
    EXPECT_FALSE(Loaded("libjxl"));
    ASSERT_TRUE(LoadSourceBitmap(test::TestData("kinds/photo.jxl"), 0));
    EXPECT_TRUE(Loaded("libjxl"));
    EXPECT_FALSE(Loaded("libavif"));
    EXPECT_FALSE(EncodePicture(*photo, OutputKind::Avif, 50, "").empty());
    EXPECT_TRUE(Loaded("libavif"));
    EXPECT_FALSE(EncodePicture(*photo, OutputKind::Webp, 50, "").empty());
}

TEST(LazyLibraries, EachMetafileKindOpensItsOwnLibraries)
{
    struct Case {
        const char* file;
        std::vector<const char*> opens;
        std::vector<const char*> leaves;
    };
    const Case cases[] = {
        {"Pillow/Tests/images/drawing.emf",
         {std::begin(kEmfLibraries), std::end(kEmfLibraries)},
         {std::begin(kWmfLibraries), std::end(kWmfLibraries)}},
        {"Pillow/Tests/images/drawing.wmf", {std::begin(kWmfLibraries), std::end(kWmfLibraries)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        for (const char* name : c.opens)
            EXPECT_FALSE(Loaded(name)) << name << " is loaded before its first file";
        const std::unique_ptr<Bitmap> picture = LoadSourceBitmap(test::Corpus(c.file), 0);
        ASSERT_TRUE(picture);
        EXPECT_GT(picture->Width(), 0);
        for (const char* name : c.opens)
            EXPECT_TRUE(Loaded(name)) << name << " is not loaded by its file";
        for (const char* name : c.leaves)
            EXPECT_FALSE(Loaded(name)) << name << " is loaded by another kind's file";
    }
}

// libemf2svg shuts fontconfig down after its text records; opened after the
// program started, it must still find the program's harmless FcFini first (the
// one the dynamic loader gives everyone), not fontconfig's, which aborts once
// Qt's font database or pango holds fontconfig's caches. Text drawn twice
// goes through that call both times.
TEST(LazyLibraries, AnEmfOpenedLaterStillFindsTheProgramsFcFini)
{
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "FcFini"), reinterpret_cast<void*>(&FcFini));
    for (int round = 0; round < 2; ++round)
        ASSERT_TRUE(LoadSourceBitmap(test::TestData("regress/emf-text-font-cairo-keeps-once.emf"), 0))
            << "round " << round;
}
