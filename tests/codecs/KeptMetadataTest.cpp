// Kept metadata: what is read from a source's EXIF, XMP and IPTC blocks (in
// JPEG, PNG and WebP files, and through libheif and libtiff in HEIF, AVIF and
// TIFF files), the fresh blocks written for each choice, and
// hostile blocks that must give nothing, never a crash or a hang.
#include "KeptFixture.h"
#include "TestSupport.h"
#include "codecs/AvifEncoder.h"
#include "codecs/JpegCodec.h"
#include "codecs/KeptBlocks.h"
#include "codecs/KeptMetadata.h"
#include "codecs/WebpEncoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <webp/decode.h>

using namespace zorvik;
using namespace zorvik::test;

namespace {

// A view, not a copy. A temporary string passed here lives only to the end of the full expression,
// which is enough for the parser calls below.
std::span<const uint8_t> Bytes(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

KeptMetadata FromExif()
{
    return Kept("(c) Jane Doe; Ed Itor", "Jane Doe", "2024:05:12 07:40:00", "+02:00", "123");
}
// Differs from the EXIF values in each text, so a test can tell which block a result came from.
// The last argument marks rights found in XMP.
KeptMetadata FromXmp()
{
    return Kept("\xC2\xA9 Ann & Bo", "Ann; Bo", "2021:03:04 05:06:07", "+01:00", "25", true);
}
KeptMetadata FromIptc() { return Kept("IPTC Rights", "Cy; Di", "2023:01:02 03:04:05", "+01:00"); }

// A single 8 x 8 block without metadata, a small carrier for the segments the tests insert.
std::string SmallJpeg() { return EncodeJpegToMemory(Bitmap(8, 8), 90, ""); }

// The tags of IFD0 and of the EXIF IFD of a big-endian block, read here by
// hand, and IFD0's link to a next IFD.
struct BlockTags {
    // Sets, so the order of the tags is not checked and a repeated tag would not show.
    std::set<uint16_t> ifd0, exif;
    // Zero means that no further IFD follows.
    uint32_t next = 0;
};
// Reads through `at`, so an offset outside the block throws and fails the test instead of reading
// stray memory.
BlockTags TagsOf(const std::string& tiff)
{
    const auto u16 = [&](std::size_t at) {
        return uint16_t(uint8_t(tiff.at(at)) << 8 | uint8_t(tiff.at(at + 1)));
    };
    const auto u32 = [&](std::size_t at) { return uint32_t(u16(at)) << 16 | u16(at + 2); };
    // The length is given because the header holds a zero byte, which would otherwise end the
    // literal.
    EXPECT_EQ(tiff.substr(0, 4), std::string("MM\0\x2A", 4));
    BlockTags tags;
    // An IFD is a two-byte count, 12 bytes per entry, then a four-byte link. An entry starts with
    // its tag and has its value or offset 8 bytes in. With two entries, the link lies 26 bytes
    // after the start.
    const auto read = [&](std::size_t ifd, std::set<uint16_t>& into) {
        const uint16_t count = u16(ifd);
        uint32_t exif = 0;
        for (uint16_t i = 0; i < count; ++i) {
            into.insert(u16(ifd + 2 + 12 * i));
            if (u16(ifd + 2 + 12 * i) == 0x8769)
                exif = u32(ifd + 2 + 12 * i + 8);
        }
        return std::pair(exif, u32(ifd + 2 + 12 * count));
    };
    // Bytes 4 to 7 of the header hold the offset of IFD0.
    const auto [exif, next] = read(u32(4), tags.ifd0);
    tags.next = next;
    // The return value is ignored here: only IFD0's link is of interest.
    if (exif != 0)
        read(exif, tags.exif);
    return tags;
}

}  // namespace

TEST(KeptMetadata, ExifInEitherByteOrder)
{
    EXPECT_EQ(ParseKeptExif(Bytes(CameraExif(false))), FromExif());
    EXPECT_EQ(ParseKeptExif(Bytes(CameraExif(true))), FromExif());
}

TEST(KeptMetadata, EachKindOfFileAndBlock)
{
    const std::string jpeg = SmallJpeg();
    // With all blocks present the EXIF texts win, yet the result still records that the source had
    // rights in XMP as well.
    KeptMetadata exifThenXmp = FromExif();
    exifThenXmp.rightsInXmp = true;
    // A block without rights: the XMP's fill them in, the EXIF date stays.
    const TiffBuilder b(false);
    // `Build` takes the IFDs in order and a pointer names its target by position, so 1 is the
    // second list, which holds just the date.
    const std::string dateOnly = b.Build({{b.Pointer(0x8769, 1)}, {b.Ascii(0x9003, "2024:05:12 07:40:00")}});
    KeptMetadata mixed = FromXmp();
    mixed.dateTaken = "2024:05:12 07:40:00";
    // A date brings its own offset and fraction. As this EXIF block has neither, they stay empty;
    // filling them from the XMP would join one moment's time to another's zone.
    mixed.offsetTime = mixed.subSecTime = "";
    // The iTXt prefix is 22 bytes: the 17-letter keyword and its zero, the compression flag and
    // method, and two zeros ending an empty language and an empty translated keyword. The case
    // that must not be read differs only in its compression flag, 1 instead of 0. The GIF case
    // holds a whole XMP packet, which must not be found by mere searching.
    const struct {
        const char* name;
        std::string file;
        KeptMetadata expected;
    } cases[] = {
        {"JPEG, EXIF", WithSegments(jpeg, ExifSegment(CameraExif())), FromExif()},
        {"JPEG, XMP", WithSegments(jpeg, XmpSegment(CameraXmp())), FromXmp()},
        {"JPEG, IPTC", WithSegments(jpeg, IptcSegment(CameraIptc())), FromIptc()},
        {"JPEG, all three: EXIF first",
         WithSegments(jpeg, IptcSegment(CameraIptc()) + XmpSegment(CameraXmp()) + ExifSegment(CameraExif())),
         exifThenXmp},
        {"JPEG, EXIF date, XMP rights", WithSegments(jpeg, ExifSegment(dateOnly) + XmpSegment(CameraXmp())),
         mixed},
        {"JPEG, none", jpeg, {}},
        {"PNG, eXIf and iTXt",
         PngWith(PngChunk("eXIf", CameraExif(true)) +
                 PngChunk("iTXt", std::string("XML:com.adobe.xmp\0\0\0\0\0", 22) + CameraXmp())),
         exifThenXmp},
        {"PNG, eXIf behind Exif\\0\\0", PngWith(PngChunk("eXIf", std::string("Exif\0\0", 6) + CameraExif())),
         FromExif()},
        {"PNG, compressed iTXt is not read",
         PngWith(PngChunk("iTXt", std::string("XML:com.adobe.xmp\0\1\0\0\0", 22) + CameraXmp())),
         {}},
        {"WebP, EXIF and XMP", WebpWith(RiffChunk("EXIF", CameraExif()) + RiffChunk("XMP ", CameraXmp())),
         exifThenXmp},
        {"GIF", "GIF89a" + CameraXmp(), {}},
        {"empty", "", {}},
    };
    const TempDir dir;
    for (const auto& c : cases) {
        EXPECT_EQ(ParseKeptMetadata(Bytes(c.file)), c.expected) << c.name;
        const std::string path = dir.Path("source");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before it is read back.
        std::ofstream(path, std::ios::binary) << c.file;
        EXPECT_EQ(ReadKeptMetadata(path), c.expected) << c.name << " (from the file)";
    }
    EXPECT_EQ(ReadKeptMetadata(dir.Path("missing")), KeptMetadata{});
}

TEST(KeptMetadata, EachChoiceWritesOnlyItsTags)
{
    KeptMetadata source = FromExif();
    // Needed for an XMP packet to be written at all; the last checks of this test show that a
    // source without it gets none.
    source.rightsInXmp = true;
    const struct {
        KeepMetadata keep;
        std::set<uint16_t> ifd0, exif;
        // What the EXIF block alone gives back, so XMP rights are not marked here although the
        // source has them.
        KeptMetadata readBack;
    } cases[] = {
        {KeepMetadata::None, {}, {}, {}},
        {KeepMetadata::Rights, {0x013B, 0x8298}, {}, Kept(source.copyright, source.artist)},
        {KeepMetadata::Date,
         {0x8769},
         {0x9000, 0x9003, 0x9011, 0x9291},
         Kept("", "", source.dateTaken, source.offsetTime, source.subSecTime)},
        {KeepMetadata::RightsAndDate, {0x013B, 0x8298, 0x8769}, {0x9000, 0x9003, 0x9011, 0x9291}, FromExif()},
    };
    for (const auto& c : cases) {
        const MetadataBlocks blocks = MetadataBlocksFor(source, c.keep);
        const std::string name(KeepName(c.keep));
        if (c.ifd0.empty()) {
            EXPECT_TRUE(blocks.Empty()) << name;
            continue;
        }
        const BlockTags tags = TagsOf(blocks.exif);
        EXPECT_EQ(tags.ifd0, c.ifd0) << name;
        EXPECT_EQ(tags.exif, c.exif) << name;
        EXPECT_EQ(tags.next, 0u) << name << ": no thumbnail's IFD";
        EXPECT_EQ(ParseKeptExif(Bytes(blocks.exif)), c.readBack) << name;
        // The XMP packet only for the rights, and only as the source had them.
        EXPECT_EQ(blocks.xmp.empty(), !KeepsRights(c.keep)) << name;
        if (!blocks.xmp.empty()) {
            // The packet repeats the rights only. Even when the date is kept too, it goes into the
            // EXIF block and must be absent here.
            KeptMetadata xmp = ParseKeptXmp(blocks.xmp);
            EXPECT_EQ(xmp.copyright, source.copyright) << name;
            EXPECT_EQ(xmp.artist, source.artist) << name;
            EXPECT_TRUE(xmp.dateTaken.empty()) << name;
        }
    }
    // Without XMP in the source, none in the copy.
    EXPECT_TRUE(MetadataBlocksFor(FromExif(), KeepMetadata::RightsAndDate).xmp.empty());
    // Special characters survive the packet.
    const KeptMetadata marks = Kept("<a> & \"b\"", "\xC3\xA9", "", "", "", true);
    // Angle brackets, an ampersand and quotes have a meaning in XML, so they come back unchanged
    // only if writing escapes them and reading undoes it.
    const KeptMetadata back = ParseKeptXmp(MetadataBlocksFor(marks, KeepMetadata::Rights).xmp);
    EXPECT_EQ(back.copyright, marks.copyright);
    EXPECT_EQ(back.artist, marks.artist);
}

TEST(KeptMetadata, NothingSecretReachesTheBlocks)
{
    // All three kinds of block are in the source, so a leak by way of any of them would show in
    // the written copy.
    const std::string jpeg = WithSegments(
        SmallJpeg(), ExifSegment(CameraExif()) + XmpSegment(CameraXmp()) + IptcSegment(CameraIptc()));
    const MetadataBlocks blocks =
        MetadataBlocksFor(ParseKeptMetadata(Bytes(jpeg)), KeepMetadata::RightsAndDate);
    // Searches the raw bytes of the blocks and not the parsed fields, so a text carried along in
    // an unknown tag would be found as well.
    for (const std::string& secret : SecretTexts) {
        EXPECT_EQ(blocks.exif.find(secret), std::string::npos) << secret;
        EXPECT_EQ(blocks.xmp.find(secret), std::string::npos) << secret;
    }
    EXPECT_FALSE(TagsOf(blocks.exif).ifd0.contains(0x0112)) << "the copies are upright: no orientation";
}

TEST(KeptMetadata, HostileExifGivesNothing)
{
    const TiffBuilder b(false);
    const std::string good = b.Build(
        {{b.Ascii(0x8298, "Rights"), b.Pointer(0x8769, 1)}, {b.Ascii(0x9003, "2024:05:12 07:40:00")}});
    // Overwrites bytes in place. Replacing as many as it inserts keeps the later offsets valid, so
    // each case has just the one fault.
    const auto patched = [&](std::size_t at, const std::string& bytes) {
        std::string block = good;
        block.replace(at, bytes.size(), bytes);
        return block;
    };
    // IFD0 at 8: its count, then Copyright's entry at 10 (count at 14, offset
    // at 18), the EXIF pointer's at 22 (its offset at 30).
    const struct {
        const char* name;
        std::string block;
    } cases[] = {
        {"empty", ""},
        {"cut in the header", good.substr(0, 7)},
        {"no byte order", patched(0, "IM")},
        {"not 42", patched(2, b.U16(43))},
        {"IFD0 past the end", patched(4, b.U32(0xFFFFFFF0))},
        {"IFD0 at the last byte", patched(4, b.U32(uint32_t(good.size() - 1)))},
        {"entries past the end", patched(8, b.U16(0xFFFF))},
        {"Copyright's value past the end", patched(18, b.U32(uint32_t(good.size())))},
        {"Copyright's count huge", patched(14, b.U32(0xFFFFFFFF))},
        {"Copyright's offset wraps", patched(18, b.U32(0xFFFFFFFF))},
        {"EXIF IFD past the end", patched(30, b.U32(0x7FFFFFFF))},
        {"block cut in the EXIF IFD", good.substr(0, good.size() - 20)},
    };
    // The undamaged block must parse, or the empty results below would prove nothing.
    ASSERT_EQ(ParseKeptExif(Bytes(good)).copyright, "Rights");
    for (const auto& c : cases)
        EXPECT_EQ(ParseKeptExif(Bytes(c.block)), KeptMetadata{}) << c.name;

    // An EXIF IFD that is IFD0 again is read once, as an EXIF IFD: no loop.
    const KeptMetadata loop = ParseKeptExif(Bytes(patched(30, b.U32(8))));
    // Offset 8 is IFD0, so the real EXIF IFD is no longer reached. Read as an EXIF IFD, IFD0 has
    // no date to give, and its own pointer is not followed again.
    EXPECT_EQ(loop.copyright, "Rights");
    EXPECT_TRUE(loop.dateTaken.empty());
}

TEST(KeptMetadata, MangledFilesNeverCrashAndKeepOnlySoundTexts)
{
    const std::string jpeg = WithSegments(
        SmallJpeg(), ExifSegment(CameraExif()) + XmpSegment(CameraXmp()) + IptcSegment(CameraIptc()));
    const std::string png = PngWith(PngChunk("eXIf", CameraExif(true)));
    const std::string webp = WebpWith(RiffChunk("EXIF", CameraExif()) + RiffChunk("XMP ", CameraXmp()));
    uint32_t state = 2024;
    // A small generator with a fixed start, so a failing round fails again in the same way.
    // Overflow of the unsigned state is intended and well defined.
    const auto next = [&] { return state = state * 1664525u + 1013904223u; };
    for (const std::string* file : {&jpeg, &png, &webp}) {
        for (int round = 0; round < 3000; ++round) {
            std::string mangled = *file;
            // Changes one to four bytes among the first 900, or in the whole file if it is
            // shorter, so that the damage falls near the start, where the headers are.
            for (int n = 1 + int(next() % 4); n > 0; --n)
                mangled[next() % std::min<std::size_t>(mangled.size(), 900)] = char(next() >> 24);
            // Each seventh round also cuts the file, possibly down to nothing.
            if (round % 7 == 0)
                mangled.resize(next() % mangled.size());
            const KeptMetadata kept = ParseKeptMetadata(Bytes(mangled));
            // Damage may change a text without making it invalid, so only the bounds and forms are
            // checked, not the values.
            for (const std::string* text : {&kept.copyright, &kept.artist})
                ASSERT_LE(text->size(), MaxKeptText);
            ASSERT_TRUE(kept.dateTaken.empty() || IsExifDate(kept.dateTaken)) << kept.dateTaken;
            ASSERT_TRUE(kept.offsetTime.empty() || IsExifOffset(kept.offsetTime));
            ASSERT_TRUE(kept.subSecTime.empty() || IsExifSubSec(kept.subSecTime));
            // What is kept is written again without fault.
            const MetadataBlocks blocks = MetadataBlocksFor(kept, KeepMetadata::RightsAndDate);
            // Also holds when nothing was kept: an empty block parses to an empty artist.
            ASSERT_EQ(ParseKeptExif(Bytes(blocks.exif)).artist, kept.artist);
        }
    }
}

TEST(KeptMetadata, XmpForms)
{
    // Expected results with a date only, which leave the rights empty and unmarked.
    const auto dated = [](const std::string& date, const std::string& offset, const std::string& subSec) {
        return Kept("", "", date, offset, subSec);
    };
    // The packets are bare fragments without namespace declarations, so names must be recognised
    // by their written prefix. Both kinds of quotes count, "Z" becomes "+00:00", missing seconds
    // become 00, and a date without a time is dropped. Blank list items are skipped, so three
    // creators give "A; B".
    const struct {
        const char* name;
        std::string packet;
        KeptMetadata expected;
    } cases[] = {
        {"date as an element, UTC", "<exif:DateTimeOriginal>2020-01-02T03:04:05Z</exif:DateTimeOriginal>",
         dated("2020:01:02 03:04:05", "+00:00", "")},
        {"date without seconds, double quotes", "<d photoshop:DateCreated=\"2020-01-02T03:04\"/>",
         dated("2020:01:02 03:04:00", "", "")},
        {"a date alone is no date taken", "<d photoshop:DateCreated=\"2020-01-02\"/>", {}},
        {"a longer name that begins alike",
         "<exif:DateTimeOriginalX>2020-01-02T03:04:05</exif:DateTimeOriginalX>",
         {}},
        {"xmp:CreateDate last", "<d xmp:CreateDate='2019-12-31T23:59:59-05:00'/>",
         dated("2019:12:31 23:59:59", "-05:00", "")},
        {"a bag of creators",
         "<dc:creator><rdf:Bag><rdf:li>A</rdf:li><rdf:li> </rdf:li><rdf:li>B</rdf:li>"
         "</rdf:Bag></dc:creator>",
         Kept("", "A; B", "", "", "", true)},
        {"the x-default rights, not the French",
         "<dc:rights><rdf:Alt><rdf:li xml:lang='x-default'>All&#x20;rights</rdf:li>"
         "<rdf:li xml:lang='fr'>Tous</rdf:li></rdf:Alt></dc:rights>",
         Kept("All rights", "", "", "", "", true)},
        {"unclosed rights", "<dc:rights><rdf:Alt><rdf:li>A", {}},
        {"garbage", "<<<&&&;;;>>>", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseKeptXmp(c.packet), c.expected) << c.name;
}

TEST(KeptMetadata, IptcRecordsEndWhereTheyBreak)
{
    EXPECT_EQ(ParseKeptIptc(Bytes(CameraIptc())), FromIptc());
    const std::string rights = std::string{0x1C, 2, 116, 0, 2} + "Ri";
    // Reading stops at the first record that does not fit, and what follows is not searched: sound
    // rights after an extended length or a stray "x" give nothing. The cut record claims 9 bytes
    // where 2 remain.
    const struct {
        const char* name;
        std::string records;
        std::string copyright;
    } cases[] = {
        {"one record", rights, "Ri"},
        {"a record cut short", std::string{0x1C, 2, 116, 0, 9} + "Ri", ""},
        {"an extended length ends the records", std::string{0x1C, 2, 80, char(0x80), 4, 0, 0, 0, 0} + rights,
         ""},
        {"no tag byte", "x" + rights, ""},
        {"Latin-1 becomes UTF-8", std::string{0x1C, 2, 116, 0, 2} + "\xA9X", "\xC2\xA9X"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseKeptIptc(Bytes(c.records)).copyright, c.copyright) << c.name;
}

TEST(KeptMetadata, TextsAreCleanedAndBounded)
{
    // Control characters are removed, not replaced by a blank, so the tab joins the two words.
    EXPECT_EQ(KeptText("  Jane\tDoe  "), "JaneDoe");
    // Bytes that are not valid UTF-8 are taken as Latin-1: 0xE9 becomes the pair C3 A9.
    EXPECT_EQ(KeptText("\xE9t\xE9"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(KeptText("   "), "");
    // 3000 bytes, to go beyond the limit with characters that must not be split.
    const std::string euros = [] {
        std::string text;
        for (int i = 0; i < 1000; ++i)
            text += "\xE2\x82\xAC";  // three bytes each
        return text;
    }();
    // The cut falls back to a whole character: a limit of 1000 would leave 999 bytes, or 333
    // characters.
    EXPECT_EQ(KeptText(euros).size(), MaxKeptText - MaxKeptText % 3);
    // A cut that falls after a blank leaves none at the end, so that the text
    // reads back the same from a copy.
    const std::string words = std::string(MaxKeptText - 1, 'a') + " bbb";
    EXPECT_EQ(KeptText(words), std::string(MaxKeptText - 1, 'a'));
    // Cleaning twice must change nothing more, since a copy's texts are cleaned again when it is
    // read.
    EXPECT_EQ(KeptText(KeptText(words)), KeptText(words));
}

TEST(KeptMetadata, ChoiceWords)
{
    for (const KeepMetadata keep :
         {KeepMetadata::None, KeepMetadata::Rights, KeepMetadata::Date, KeepMetadata::RightsAndDate})
        EXPECT_EQ(KeepFromName(KeepName(keep)), keep);
    // Neither the order of the two words nor their case matters.
    EXPECT_EQ(KeepFromName("Date+Rights"), KeepMetadata::RightsAndDate);
    // An empty word is no choice, and neither is a known one with a dangling plus sign.
    for (const char* bad : {"", "all", "rights+", "gps"})
        EXPECT_FALSE(KeepFromName(bad).has_value()) << bad;
}

TEST(KeptMetadata, EncodersCarryTheBlocks)
{
    KeptMetadata source = FromExif();
    source.rightsInXmp = true;
    const MetadataBlocks blocks = MetadataBlocksFor(source, KeepMetadata::RightsAndDate);

    // JPEG: JFIF, then EXIF and XMP in APP1, then the comment.
    const auto segments = JpegSegments(EncodeJpegToMemory(Bitmap(16, 16), 90, "made here", blocks));
    // Stops the test here if segments are missing, because the lines below index the first four.
    ASSERT_EQ(segments.size() >= 4, true);
    EXPECT_EQ(segments[0].first, 0xE0);
    // The APP1 payload starts with an identifier ending in zeros, and the block follows. EXIF and
    // XMP share the marker 0xE1, so only this identifier tells them apart.
    EXPECT_EQ(segments[1], std::pair(uint8_t{0xE1}, std::string("Exif\0\0", 6) + blocks.exif));
    EXPECT_EQ(segments[2].first, 0xE1);
    EXPECT_EQ(segments[2].second, std::string("http://ns.adobe.com/xap/1.0/\0", 29) + blocks.xmp);
    EXPECT_EQ(segments[3], std::pair(uint8_t{0xFE}, std::string("made here")));

    // WebP: the extended format says it holds EXIF and XMP, and still decodes.
    const std::string webp = EncodeWebp(Bitmap(16, 16), 80, blocks);
    // The RIFF header takes 12 bytes, and the VP8X chunk 8 for its own header and 10 for its
    // contents, 30 in all.
    ASSERT_GT(webp.size(), 30u);
    EXPECT_EQ(webp.substr(12, 4), "VP8X");
    // The flags byte follows the chunk's name and size, at 12 + 8 = 20. Bit 0x08 announces EXIF
    // and 0x04 XMP; both must be set.
    EXPECT_EQ(uint8_t(webp[20]) & 0x0C, 0x0C);
    int width = 0, height = 0;
    EXPECT_TRUE(WebPGetInfo(Bytes(webp).data(), webp.size(), &width, &height));
    EXPECT_EQ(width, 16);
    // Equality covers the XMP mark too, so this shows that both blocks were found.
    EXPECT_EQ(ParseKeptMetadata(Bytes(webp)), source);
    // Without blocks, the simple format as before.
    EXPECT_EQ(EncodeWebp(Bitmap(16, 16), 80).substr(12, 4), "VP8 ");
}

TEST(KeptMetadata, HeifAndTiffSourcesThroughTheirLibraries)
{
    const TempDir dir;
    KeptMetadata source = FromExif();
    source.rightsInXmp = true;

    // An AVIF copy of ours, read back by libheif as a source.
    const std::string avif = EncodeAvif(Bitmap(16, 16), 50, AvifEncoderChoice, 8,
                                        MetadataBlocksFor(source, KeepMetadata::RightsAndDate));
    std::ofstream(dir.Path("copy.avif"), std::ios::binary) << avif;
    EXPECT_EQ(ReadKeptMetadata(dir.Path("copy.avif")), source);

    // A one-pixel TIFF with the camera's tags (and its GPS and serial).
    const TiffBuilder b(false);
    const std::string xmp = CameraXmp();
    // The entries are in ascending order of tag, as TIFF demands: 0x013B is 315 and so comes
    // before 700, which carries the XMP packet as plain bytes. The pointers name the second and
    // third IFD given to `Build`. The strip offset of 1 merely points into the file, as the
    // pixel's value does not matter here.
    const std::vector<TiffEntry> ifd0 = {b.Short(256, 1),
                                         b.Short(257, 1),
                                         b.Short(258, 8),
                                         b.Short(259, 1),
                                         b.Short(262, 1),
                                         b.Long(273, 1),
                                         b.Short(277, 1),
                                         b.Short(278, 1),
                                         b.Long(279, 1),
                                         b.Ascii(0x013B, "Jane Doe"),
                                         TiffEntry{700, 1, uint32_t(xmp.size()), xmp},
                                         b.Ascii(0x8298, "(c) Jane Doe"),
                                         b.Pointer(0x8769, 1),
                                         b.Pointer(0x8825, 2)};
    const std::vector<TiffEntry> exif = {b.Ascii(0x9003, "2024:05:12 07:40:00"), b.Ascii(0x9011, "+02:00"),
                                         b.Ascii(0x9291, "123"), b.Ascii(0xA431, "SN-998877")};
    const std::vector<TiffEntry> gps = {b.Ascii(0x0001, "N")};
    std::ofstream(dir.Path("photo.tif"), std::ios::binary) << b.Build({ifd0, exif, gps});
    KeptMetadata tiff = FromExif();
    tiff.copyright = "(c) Jane Doe";
    tiff.rightsInXmp = true;
    EXPECT_EQ(ReadKeptMetadata(dir.Path("photo.tif")), tiff);

    // Damaged ones give nothing.
    std::ofstream(dir.Path("cut.avif"), std::ios::binary) << avif.substr(0, 40);
    EXPECT_EQ(ReadKeptMetadata(dir.Path("cut.avif")), KeptMetadata{});
    // A sound little-endian header whose first IFD is said to lie at 0x7FFFFFFF, far beyond the
    // file's 8 bytes.
    std::ofstream(dir.Path("cut.tif"), std::ios::binary) << std::string("II*\0\xFF\xFF\xFF\x7F", 8);
    EXPECT_EQ(ReadKeptMetadata(dir.Path("cut.tif")), KeptMetadata{});
}
