// The libraries of HEIF, JPEG XL, WebP and AVIF are opened by the first file
// that needs them, so that a run over JPEGs pays for none of them at start.
// This test program links only the program's own libraries, as zorvik-batch
// does.
#include "TestSupport.h"
#include "app/ZorvikMain.h"
#include "formats/OutputKind.h"
#include "platform/Bitmap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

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

}  // namespace

TEST(LazyLibraries, AJpegLoadsNoneOfTheOtherKindsAndEachKindOpensItsOwnLibrary)
{
    const char* const all[] = {"libheif", "libjxl", "libavif", "libde265", "libdav1d"};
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
