// What the copies keep, through the per-file job: a camera's JPEG with EXIF,
// XMP and IPTC blocks (and a GPS position, serial numbers, a maker note and a
// thumbnail) copied as each kind with each choice, each copy read back by its
// kind's own reader or ours; and the program's JPEG comment, left out when
// asked.
#include "KeptFixture.h"
#include "TestSupport.h"
#include "app/Pipeline.h"
#include "codecs/JpegCodec.h"
#include "codecs/JpegMetadata.h"
#include "codecs/KeptMetadata.h"
#include "formats/FormatRendering.h"

#include <gtest/gtest.h>

#include <avif/avif.h>
#include <webp/decode.h>

#include <fstream>
#include <memory>

using namespace zorvik;
using namespace zorvik::test;

namespace {

// The span only points into the string and copies nothing, so the string must outlive every use of
// it. A temporary will do only when the span is used up within the same full expression.
std::span<const uint8_t> Bytes(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A 64 x 48 photo, turned on its side as its EXIF says.
std::string CameraJpeg()
{
    Bitmap picture(64, 48);
    // Here x counts bytes, three to a pixel, so it runs to 191. The sum wraps at 256: the last
    // byte of the last row is 191 + 141 = 332, stored as 76.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64 * 3; ++x)
            picture.ScanLine(y)[x] = uint8_t(x + 3 * y);
    return WithSegments(EncodeJpegToMemory(picture, 90, ""),
                        ExifSegment(CameraExif()) + XmpSegment(CameraXmp()) + IptcSegment(CameraIptc()));
}

// The defaults keep the comment and set no budget. The long side of 32 is half the photo's 64, so
// the copy is truly scaled, and the name "N" returns in the copy's file name, camera-N.
OutputFormat Format(OutputKind kind, KeepMetadata keep, bool comment = true, int64_t maxBytes = 0)
{
    OutputFormat format;
    format.name = "N";
    format.enabled = true;
    format.longSide = 32;
    format.shortSide = ShortSideFor(32);
    format.kind = kind;
    format.maxBytes = maxBytes;
    format.keep = keep;
    format.comment = comment;
    return format;
}

// The kept metadata of a copy, as its kind's reader hands the blocks over.
KeptMetadata ReadBack(OutputKind kind, const std::string& bytes)
{
    // The other kinds' files go whole to our own parser. An AVIF is opened with libavif, which
    // hands over the EXIF and XMP blocks separately.
    if (kind != OutputKind::Avif)
        return ParseKeptMetadata(Bytes(bytes));
    // The deleter frees the decoder on every return, the early one included.
    const std::unique_ptr<avifDecoder, void (*)(avifDecoder*)> decoder(avifDecoderCreate(),
                                                                       avifDecoderDestroy);
    // The decoder reads from the caller's buffer without copying it, so `bytes` has to stay alive
    // until the decoder is gone. Parsing is enough to fill in the metadata blocks; no pixels are
    // decoded. If either call fails, the result is empty.
    if (avifDecoderSetIOMemory(decoder.get(), Bytes(bytes).data(), bytes.size()) != AVIF_RESULT_OK ||
        avifDecoderParse(decoder.get()) != AVIF_RESULT_OK)
        return {};
    // The image belongs to the decoder, so its blocks must be parsed before this function returns.
    const avifImage* image = decoder->image;
    KeptMetadata kept = ParseKeptExif({image->exif.data, image->exif.size});
    const KeptMetadata xmp = ParseKeptXmp({reinterpret_cast<const char*>(image->xmp.data), image->xmp.size});
    kept.rightsInXmp = xmp.rightsInXmp;
    if (kept.copyright.empty())
        kept.copyright = xmp.copyright;
    return kept;
}

// 0xFE is the JPEG comment marker (COM). One such segment is enough, whatever its text.
bool HasComment(const std::string& jpeg)
{
    for (const auto& [marker, payload] : JpegSegments(jpeg))
        if (marker == 0xFE)
            return true;
    return false;
}

}  // namespace

TEST(KeptCopies, EachKindKeepsWhatIsChosenAndNothingElse)
{
    const TempDir dir;
    const std::string source = dir.Path("camera.jpg");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // job reads it.
    std::ofstream(source, std::ios::binary) << CameraJpeg();
    const KeptMetadata rights = Kept("(c) Jane Doe; Ed Itor", "Jane Doe", "", "", "", true);
    const KeptMetadata date = Kept("", "", "2024:05:12 07:40:00", "+02:00", "123");
    // Built from the two expectations above, so that the combined choice cannot drift from the
    // single ones.
    const KeptMetadata both =
        Kept(rights.copyright, rights.artist, date.dateTaken, date.offsetTime, date.subSecTime, true);
    const struct {
        KeepMetadata keep;
        KeptMetadata expected;
    } choices[] = {{KeepMetadata::None, {}},
                   {KeepMetadata::Rights, rights},
                   {KeepMetadata::Date, date},
                   {KeepMetadata::RightsAndDate, both}};
    // Three kinds, four choices and two budgets make 24 runs. The eight runs of a kind share one
    // file name, so each copy has to be read before the next run.
    for (const OutputKind kind : {OutputKind::Jpeg, OutputKind::Webp, OutputKind::Avif})
        for (const auto& choice : choices)
            for (const int64_t budget : {int64_t{0}, int64_t{200000}}) {
                SCOPED_TRACE(std::string(KindName(kind)) + " keep=" + std::string(KeepName(choice.keep)) +
                             " budget " + std::to_string(budget));
                const DroppedFileResult result =
                    ProcessDroppedFile({Format(kind, choice.keep, true, budget)}, source);
                ASSERT_EQ(result.outputs, 1);
                const std::string copy =
                    ReadFile(dir.Path("Zorvik/camera-N" + std::string(KindExtension(kind))));
                KeptMetadata kept = ReadBack(kind, copy);
                EXPECT_EQ(kept, choice.expected);
                if (kind == OutputKind::Jpeg) {  // written upright: no orientation to apply again
                    EXPECT_EQ(ParseJpegMetadata(Bytes(copy)).orientation, 1);
                }
                // The search covers the raw bytes of the whole file, so a text left in a block
                // that the readers ignore is found too.
                for (const std::string& secret : SecretTexts)
                    EXPECT_EQ(copy.find(secret), std::string::npos) << secret;
                // Neither the city of the IPTC records nor the source's own blocks.
                EXPECT_EQ(copy.find("Paris"), std::string::npos);
                EXPECT_EQ(copy.find("IPTC Rights"), std::string::npos);
                // This identifier opens the APP13 segment that carries IPTC records in a JPEG.
                EXPECT_EQ(copy.find("Photoshop 3.0"), std::string::npos);
            }
}

// Saves directly through SaveFormatPicture, without a source file, so the comment is tested apart
// from any camera metadata.
TEST(KeptCopies, TheCommentStaysUnlessLeftOut)
{
    const TempDir dir;
    const Bitmap picture(64, 48);
    const struct {
        const char* name;
        OutputFormat format;
        bool comment;
    } cases[] = {
        {"default", Format(OutputKind::Jpeg, KeepMetadata::None), true},
        {"comment=no", Format(OutputKind::Jpeg, KeepMetadata::None, false), false},
        {"comment=no with a budget", Format(OutputKind::Jpeg, KeepMetadata::None, false, 200000), false},
        {"a budget", Format(OutputKind::Jpeg, KeepMetadata::None, true, 200000), true},
        {"keeping the date", Format(OutputKind::Jpeg, KeepMetadata::Date), true},
        {"keeping the date, comment=no", Format(OutputKind::Jpeg, KeepMetadata::Date, false), false},
    };
    for (const auto& c : cases) {
        const std::string path = dir.Path(std::string(c.name) + ".jpg");
        ASSERT_TRUE(SaveFormatPicture(c.format, picture, path).written) << c.name;
        const std::string copy = ReadFile(path);
        EXPECT_EQ(HasComment(copy), c.comment) << c.name;
        // The first check looks for the segment, this one for the program's own text anywhere in
        // the file. A comment with other words, or the text in another segment, would fail.
        EXPECT_EQ(copy.find(OutputComment) != std::string::npos, c.comment) << c.name;
    }
}

TEST(KeptCopies, WithoutTheChoiceTheCopyIsTodays)
{
    const TempDir dir;
    const std::string source = dir.Path("camera.jpg");
    std::ofstream(source, std::ios::binary) << CameraJpeg();
    ASSERT_EQ(ProcessDroppedFile({Format(OutputKind::Jpeg, KeepMetadata::None)}, source).outputs, 1);
    const std::string copy = ReadFile(dir.Path("Zorvik/camera-N.jpg"));
    // JFIF, the comment, and nothing more before the picture.
    const auto segments = JpegSegments(copy);
    // Stops the test here when segments are missing, since the next lines index the first two.
    ASSERT_GE(segments.size(), 2u);
    EXPECT_EQ(segments[0].first, 0xE0);
    EXPECT_EQ(segments[1], std::pair(uint8_t{0xFE}, std::string(OutputComment)));
    // EXIF and XMP both travel in APP1 segments (0xE1), so this one check rules out both.
    for (const auto& [marker, payload] : segments)
        EXPECT_NE(marker, 0xE1);
}
