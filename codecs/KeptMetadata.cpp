/*
 * Finds the EXIF, XMP and IPTC blocks of an image and merges what they say into one KeptMetadata.
 * Walk picks a container walker by the leading bytes; the walker collects raw blocks in a
 * FoundBlocks, whose Read parses them in order of precedence through CompleteKept. The walkers are
 * templates over a source that only moves forward, so the same code serves a span in memory and a
 * file on disk. ReadKeptMetadata first looks at the head of the file and hands TIFF and ftyp-based
 * files to their libraries. On the writing side, MetadataBlocksFor turns the chosen part of a
 * KeptMetadata into fresh blocks.
 */
#include "codecs/KeptMetadata.h"

#include "codecs/KeptBlocks.h"
#include "codecs/ByteSources.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace zorvik {

namespace {

// A block larger than this is no notice: it is skipped, never read whole.
constexpr std::size_t MaxBlockBytes = std::size_t{4} << 20;
// PNG and WebP files of more chunks are not walked further.
constexpr int MaxChunks = 100000;

// The literal's own terminator is the second zero, so the array holds exactly the six bytes that
// are compared.
constexpr char ExifSignature[] = "Exif\0";                       // and one more zero
// Here and in the next two, `sizeof` counts the terminator, so comparing `sizeof` bytes also
// demands the zero that follows the name in the file, and skipping `sizeof` bytes lands just after
// it.
constexpr char XmpSignature[] = "http://ns.adobe.com/xap/1.0/";  // and a zero
constexpr char PhotoshopSignature[] = "Photoshop 3.0";           // and a zero
constexpr char PngXmpKeyword[] = "XML:com.adobe.xmp";            // and a zero
constexpr uint8_t PngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint16_t IptcResource = 0x0404;

// The length is checked first, so a block shorter than the signature is a plain mismatch and
// nothing is read past its end.
bool StartsWith(std::span<const uint8_t> bytes, const void* text, std::size_t length)
{
    return bytes.size() >= length && std::memcmp(bytes.data(), text, length) == 0;
}

std::string_view Text(std::span<const uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The blocks found in a file, before they are read.
struct FoundBlocks {
    std::vector<uint8_t> exif;  // a TIFF structure
    std::vector<uint8_t> xmp;
    std::vector<uint8_t> iptc;  // IPTC-NAA records
    // Kept apart from the vectors being empty: a block that was found but held nothing still
    // counts, and later ones of its kind are ignored.
    bool haveExif = false, haveXmp = false, haveIptc = false;

    // The order sets the precedence, since CompleteKept never replaces a value already there:
    // EXIF, then XMP, then IPTC.
    KeptMetadata Read() const
    {
        KeptMetadata kept = ParseKeptExif(exif);
        CompleteKept(kept, ParseKeptXmp(Text(xmp)));
        CompleteKept(kept, ParseKeptIptc(iptc));
        return kept;
    }
};

// The IPTC records among Photoshop's image resources (after "Photoshop 3.0\0").
std::vector<uint8_t> IptcOfResources(std::span<const uint8_t> resources)
{
    // Twelve bytes are the smallest resource: signature 4, id 2, empty padded name 2, size 4.
    for (std::size_t at = 0; at + 12 <= resources.size();) {
        if (!StartsWith(resources.subspan(at), "8BIM", 4))
            break;
        const unsigned id = unsigned(resources[at + 4]) << 8 | resources[at + 5];
        // The name is a length byte and its text, padded together to an even count: length 0 takes
        // 2 bytes, length 3 takes 4, length 4 takes 6.
        const std::size_t nameBytes = (1 + std::size_t(resources[at + 6]) + 1) & ~std::size_t{1};
        const std::size_t sizeAt = at + 6 + nameBytes;
        if (sizeAt + 4 > resources.size())
            break;
        const std::size_t size = std::size_t(resources[sizeAt]) << 24 |
                                 std::size_t(resources[sizeAt + 1]) << 16 |
                                 std::size_t(resources[sizeAt + 2]) << 8 | resources[sizeAt + 3];
        // The check above guarantees that this subtraction does not wrap.
        if (size > resources.size() - sizeAt - 4)
            break;
        if (id == IptcResource) {
            const auto data = resources.subspan(sizeAt + 4, size);
            return {data.begin(), data.end()};
        }
        // Data is padded to an even count too: a size of 5 moves on by 6. Should the padding pass
        // the end, the loop condition stops the walk.
        at = sizeAt + 4 + ((size + 1) & ~std::size_t{1});
    }
    return {};
}

// Consumes the bytes it compares, up to and including the first that differs; nothing is put back.
// EOF is negative and so matches no magic byte.
template <class Source>
bool Magic(Source& source, std::span<const uint8_t> magic)
{
    return std::all_of(magic.begin(), magic.end(), [&](uint8_t b) { return source.Byte() == b; });
}

// `ok` is only ever cleared, so a caller sets it to true once and may test it after several reads.
// The bytes 01 02 give 258 big-endian and 513 little-endian. When the source runs out, the value
// is meaningless and only `ok` tells.
template <class Source>
uint64_t Number(Source& source, int bytes, bool bigEndian, bool& ok)
{
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        const int c = source.Byte();
        ok = ok && c != EOF;
        value = bigEndian ? value << 8 | uint64_t(c & 0xFF) : value | uint64_t(c & 0xFF) << (8 * i);
    }
    return value;
}

// The EXIF of a PNG's eXIf or a WebP's EXIF chunk: a TIFF structure, which
// some writers begin with JPEG's "Exif\0\0" all the same.
void TakeExif(std::vector<uint8_t>& block, FoundBlocks& found)
{
    if (StartsWith(block, ExifSignature, 6))
        block.erase(block.begin(), block.begin() + 6);
    found.exif = std::move(block);
    found.haveExif = true;
}

// A JPEG's markers up to its first scan: APP1 (EXIF, XMP) and APP13 (IPTC).
template <class Source>
FoundBlocks WalkJpeg(Source& source)
{
    // The source stands just after FF D8, which Walk has consumed.
    FoundBlocks found;
    std::vector<uint8_t> payload;
    for (;;) {
        // Anything but FF here means the markers are out of step; the walk ends and keeps what it
        // has found so far.
        int c = source.Byte();
        if (c != 0xFF)
            break;
        // A marker may be preceded by any number of FF fill bytes.
        do
            c = source.Byte();
        while (c == 0xFF);
        // DA starts the scan, whose compressed data has no segment lengths to follow; D9 ends the
        // image.
        if (c == EOF || c == 0xDA || c == 0xD9)
            break;
        // These markers stand alone, with no length after them; reading one would swallow the next
        // marker.
        if (c == 0x01 || (c >= 0xD0 && c <= 0xD8))
            continue;
        bool ok = true;
        // The length counts its own two bytes, so less than 2 is damage, and would make `length -
        // 2` wrap to a huge number.
        const uint64_t length = Number(source, 2, true, ok);
        if (!ok || length < 2)
            break;
        if (c != 0xE1 && c != 0xED) {
            if (!source.Skip(length - 2))
                break;
            continue;
        }
        // No size limit is needed here: a two-byte length allows at most 65533 bytes of payload.
        if (!source.Read(length - 2, payload))
            break;
        const std::span<const uint8_t> bytes(payload);
        // EXIF and XMP share the APP1 marker, and only the signature tells them apart. The first
        // block of each kind is taken.
        if (c == 0xE1 && !found.haveExif && StartsWith(bytes, ExifSignature, 6)) {
            const auto tiff = bytes.subspan(6);
            found.exif.assign(tiff.begin(), tiff.end());
            found.haveExif = true;
        } else if (c == 0xE1 && !found.haveXmp && StartsWith(bytes, XmpSignature, sizeof XmpSignature)) {
            const auto xmp = bytes.subspan(sizeof XmpSignature);
            found.xmp.assign(xmp.begin(), xmp.end());
            found.haveXmp = true;
        } else if (c == 0xED && !found.haveIptc &&
                   StartsWith(bytes, PhotoshopSignature, sizeof PhotoshopSignature)) {
            found.iptc = IptcOfResources(bytes.subspan(sizeof PhotoshopSignature));
            found.haveIptc = true;
        }
    }
    return found;
}

// A PNG's chunks: eXIf, and the XMP of an uncompressed iTXt.
template <class Source>
FoundBlocks WalkPng(Source& source)
{
    FoundBlocks found;
    // Each turn consumes one whole chunk: length, type, data and CRC. Every path that goes on must
    // leave the source at the next length.
    for (int chunk = 0; chunk < MaxChunks; ++chunk) {
        bool ok = true;
        const uint64_t length = Number(source, 4, true, ok);
        std::array<uint8_t, 4> type{};
        for (uint8_t& b : type)
            b = static_cast<uint8_t>(Number(source, 1, true, ok));
        if (!ok || std::memcmp(type.data(), "IEND", 4) == 0)
            break;
        const bool exif = std::memcmp(type.data(), "eXIf", 4) == 0 && !found.haveExif;
        const bool text = std::memcmp(type.data(), "iTXt", 4) == 0 && !found.haveXmp;
        // A chunk that is too large goes to the Skip branch like any unwanted one, without marking
        // its kind as found, so a later, smaller one can still be taken.
        if ((exif || text) && length <= MaxBlockBytes) {
            std::vector<uint8_t> data;
            if (!source.Read(length, data))
                break;
            if (exif) {
                TakeExif(data, found);
            } else if (StartsWith(data, PngXmpKeyword, sizeof PngXmpKeyword) &&
                       data.size() > sizeof PngXmpKeyword && data[sizeof PngXmpKeyword] == 0) {
                // keyword, 0, compression flag 0, method, language, 0, translated keyword, 0, text
                std::size_t at = sizeof PngXmpKeyword + 2;
                // `at` begins after the two compression bytes. The loop steps once more after
                // counting the second zero, which leaves `at` on the first byte of the text.
                int zeros = 0;
                for (; zeros < 2 && at < data.size(); ++at)
                    zeros += data[at] == 0;
                // With fewer than two zeros the chunk is cut short: it is not taken, and the walk
                // goes on to the next.
                if (zeros == 2) {
                    found.xmp.assign(data.begin() + static_cast<std::ptrdiff_t>(at), data.end());
                    found.haveXmp = true;
                }
            }
        } else if (!source.Skip(length)) {
            break;
        }
        if (!source.Skip(4))  // the CRC
            break;
    }
    return found;
}

// A WebP's RIFF chunks: EXIF and "XMP ".
template <class Source>
FoundBlocks WalkWebp(Source& source)
{
    FoundBlocks found;
    for (int chunk = 0; chunk < MaxChunks; ++chunk) {
        bool ok = true;
        std::array<uint8_t, 4> type{};
        for (uint8_t& b : type)
            b = static_cast<uint8_t>(Number(source, 1, true, ok));
        // RIFF sizes are little-endian and come after the type, the reverse of PNG on both counts.
        const uint64_t size = Number(source, 4, false, ok);
        if (!ok)
            break;
        const bool exif = std::memcmp(type.data(), "EXIF", 4) == 0 && !found.haveExif;
        const bool xmp = std::memcmp(type.data(), "XMP ", 4) == 0 && !found.haveXmp;
        if ((exif || xmp) && size <= MaxBlockBytes) {
            std::vector<uint8_t> data;
            if (!source.Read(size, data))
                break;
            if (exif) {
                TakeExif(data, found);
            } else {
                found.xmp = std::move(data);
                found.haveXmp = true;
            }
            // RIFF pads odd data with one byte that the size does not count: a size of 5 occupies
            // 6.
            if (!source.Skip(size & 1))
                break;
        } else if (!source.Skip(size + (size & 1))) {
            break;
        }
    }
    return found;
}

// `first` is the byte the caller has already read from `source`. Because the three formats begin
// with different bytes, a failed Magic has used up nothing that another test would need.
template <class Source>
KeptMetadata Walk(Source& source, int first)
{
    static constexpr uint8_t JpegRest[] = {0xD8};
    static constexpr uint8_t RiffRest[] = {'I', 'F', 'F'};
    static constexpr uint8_t WebpTag[] = {'W', 'E', 'B', 'P'};
    if (first == 0xFF && Magic(source, JpegRest))
        return WalkJpeg(source).Read();
    if (first == PngSignature[0] && Magic(source, std::span(PngSignature).subspan(1)))
        return WalkPng(source).Read();
    bool ok = true;
    // The comma expression reads past the RIFF size, whose value is not used, and yields only
    // whether those four bytes were there.
    if (first == 'R' && Magic(source, RiffRest) && (Number(source, 4, false, ok), ok) &&
        Magic(source, WebpTag))
        return WalkWebp(source).Read();
    return {};
}

}  // namespace

void CompleteKept(KeptMetadata& kept, const KeptMetadata& more)
{
    if (kept.copyright.empty())
        kept.copyright = more.copyright;
    if (kept.artist.empty())
        kept.artist = more.artist;
    // Date, offset and fraction move together. If `kept` has a date without an offset and `more`
    // has both, the offset is not borrowed, for it belongs to another reading of the time.
    if (kept.dateTaken.empty()) {
        kept.dateTaken = more.dateTaken;
        kept.offsetTime = more.offsetTime;
        kept.subSecTime = more.subSecTime;
    }
    // Stays set even when the notice itself came from EXIF, so the copy still gets its XMP packet.
    kept.rightsInXmp = kept.rightsInXmp || more.rightsInXmp;
}

std::string_view KeepName(KeepMetadata keep)
{
    switch (keep) {
    case KeepMetadata::Rights: return "rights";
    case KeepMetadata::Date: return "date";
    case KeepMetadata::RightsAndDate: return "rights+date";
    case KeepMetadata::None: break;
    }
    return "none";
}

std::optional<KeepMetadata> KeepFromName(std::string_view name)
{
    std::string word(name);
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char may hold for non-ASCII letters.
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
    if (word == "date+rights")
        return KeepMetadata::RightsAndDate;
    for (const KeepMetadata keep :
         {KeepMetadata::None, KeepMetadata::Rights, KeepMetadata::Date, KeepMetadata::RightsAndDate})
        if (word == KeepName(keep))
            return keep;
    return std::nullopt;
}

MetadataBlocks MetadataBlocksFor(const KeptMetadata& kept, KeepMetadata keep)
{
    // Starts empty, so a field that is not chosen cannot reach either block.
    KeptMetadata chosen;
    if (KeepsRights(keep)) {
        chosen.copyright = kept.copyright;
        chosen.artist = kept.artist;
    }
    if (KeepsDate(keep)) {
        chosen.dateTaken = kept.dateTaken;
        chosen.offsetTime = kept.offsetTime;
        chosen.subSecTime = kept.subSecTime;
    }
    MetadataBlocks blocks;
    blocks.exif = MinimalExif(chosen);
    // Asked of `kept`, since `chosen` never has the flag set. When only the date is kept, `chosen`
    // has no rights and MinimalXmp gives an empty packet.
    if (kept.rightsInXmp)
        blocks.xmp = MinimalXmp(chosen);
    return blocks;
}

KeptMetadata ParseKeptMetadata(std::span<const uint8_t> file)
{
    SpanSource source(file);
    const int first = source.Byte();
    return Walk(source, first);
}

KeptMetadata ReadKeptMetadata(const std::string& fileName)
{
    // TIFF, HEIF and AVIF through their libraries, by their first bytes.
    std::array<uint8_t, 12> head{};
    {
        // The scope ends `peek` before a library or the second FileSource opens the same file. In
        // a file shorter than twelve bytes the rest of `head` becomes FF, from EOF.
        FileSource peek(fileName);
        for (uint8_t& b : head)
            b = static_cast<uint8_t>(peek.Byte());
    }
    if (StartsWith(head, "II*\0", 4) || StartsWith(head, "MM\0*", 4))
        return ReadKeptTiff(fileName);
    // The file begins with a box: four bytes of size, then its type. Any file with an ftyp box
    // comes here, and one that libheif refuses gives nothing.
    if (std::memcmp(head.data() + 4, "ftyp", 4) == 0)
        return ReadKeptHeif(fileName);
    // Opened afresh because Walk expects a source from which only the first byte has been taken.
    FileSource source(fileName);
    const int first = source.Byte();
    return Walk(source, first);
}

}  // namespace zorvik
