// Sources with metadata, made here rather than kept as files, so that each
// test shows what it feeds in: a camera's EXIF block (copyright, author, date
// taken, and what must never reach a copy: its make and model, the GPS
// position, the body's serial number, a maker note and a thumbnail), an XMP
// packet and IPTC records, and the JPEG, PNG and WebP files that carry them.
#pragma once

#include "codecs/KeptMetadata.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zorvik::test {

// What a source says, in the order of KeptMetadata's fields.
inline KeptMetadata Kept(std::string copyright, std::string artist, std::string date = "",
                         std::string offset = "", std::string subSec = "", bool rightsInXmp = false)
{
    KeptMetadata kept;
    kept.copyright = std::move(copyright);
    kept.artist = std::move(artist);
    kept.dateTaken = std::move(date);
    kept.offsetTime = std::move(offset);
    kept.subSecTime = std::move(subSec);
    kept.rightsInXmp = rightsInXmp;
    return kept;
}

// Texts that no copy may hold, whatever it keeps.
inline const std::vector<std::string> SecretTexts = {"Camera Maker",    "SN-998877",  "MAKERNOTE-SECRET",
                                                     "THUMBNAIL-BYTES", "XMP-SERIAL", "48,51.5N"};

// One TIFF entry: a value of its own, or a pointer to the IFD `pointsTo`.
struct TiffEntry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    std::string bytes;  // the value, in the block's byte order
    int pointsTo = -1;  // an IFD index: the value is that IFD's offset
};

// A TIFF structure of IFDs in order, IFD i + 1 chained after IFD i when
// `chain` says so, values after each IFD.
class TiffBuilder {
public:
    explicit TiffBuilder(bool bigEndian) : big_(bigEndian) {}

    std::string U16(uint16_t v) const
    {
        return big_ ? std::string{char(v >> 8), char(v)} : std::string{char(v), char(v >> 8)};
    }
    std::string U32(uint32_t v) const
    {
        return big_ ? U16(uint16_t(v >> 16)) + U16(uint16_t(v)) : U16(uint16_t(v)) + U16(uint16_t(v >> 16));
    }
    TiffEntry Ascii(uint16_t tag, const std::string& text) const
    {
        return {tag, 2, uint32_t(text.size() + 1), text + '\0'};
    }
    TiffEntry Short(uint16_t tag, uint16_t v) const { return {tag, 3, 1, U16(v) + std::string(2, '\0')}; }
    TiffEntry Long(uint16_t tag, uint32_t v) const { return {tag, 4, 1, U32(v)}; }
    TiffEntry Pointer(uint16_t tag, int ifd) const { return {tag, 4, 1, std::string(4, '\0'), ifd}; }

    // `ifds` in order; IFD `chained` (when not -1) becomes IFD0's next.
    std::string Build(const std::vector<std::vector<TiffEntry>>& ifds, int chained = -1) const
    {
        std::vector<uint32_t> offsets;
        uint32_t at = 8;
        for (const auto& ifd : ifds) {
            offsets.push_back(at);
            at += uint32_t(2 + 12 * ifd.size() + 4);
            for (const TiffEntry& e : ifd)
                if (e.bytes.size() > 4)
                    at += uint32_t((e.bytes.size() + 1) & ~std::size_t{1});
        }
        std::string out = big_ ? "MM" : "II";
        out += U16(42) + U32(8);
        for (std::size_t i = 0; i < ifds.size(); ++i) {
            const auto& ifd = ifds[i];
            uint32_t data = offsets[i] + uint32_t(2 + 12 * ifd.size() + 4);
            std::string tail;
            out += U16(uint16_t(ifd.size()));
            for (const TiffEntry& e : ifd) {
                out += U16(e.tag) + U16(e.type) + U32(e.count);
                if (e.pointsTo >= 0) {
                    out += U32(offsets[std::size_t(e.pointsTo)]);
                } else if (e.bytes.size() <= 4) {
                    out += e.bytes + std::string(4 - e.bytes.size(), '\0');
                } else {
                    out += U32(data + uint32_t(tail.size()));
                    tail += e.bytes;
                    if (tail.size() % 2)
                        tail += '\0';
                }
            }
            out += U32(i == 0 && chained >= 0 ? offsets[std::size_t(chained)] : 0);
            out += tail;
        }
        return out;
    }

private:
    bool big_;
};

// A camera's block: IFD0, its EXIF IFD, its GPS IFD and the thumbnail's IFD1.
inline std::string CameraExif(bool bigEndian = false)
{
    const TiffBuilder b(bigEndian);
    const std::vector<TiffEntry> ifd0 = {b.Ascii(0x010F, "Camera Maker"),
                                         b.Ascii(0x0110, "Model X"),
                                         b.Short(0x0112, 6),
                                         b.Ascii(0x013B, "Jane Doe"),
                                         b.Ascii(0x8298, std::string("(c) Jane Doe\0Ed Itor", 20)),
                                         b.Pointer(0x8769, 1),
                                         b.Pointer(0x8825, 2)};
    const std::vector<TiffEntry> exif = {b.Ascii(0x9003, "2024:05:12 07:40:00"), b.Ascii(0x9011, "+02:00"),
                                         b.Ascii(0x9291, "123"), b.Ascii(0xA431, "SN-998877"),
                                         TiffEntry{0x927C, 7, 16, "MAKERNOTE-SECRET"}};
    const std::vector<TiffEntry> gps = {b.Ascii(0x0001, "N"), b.Ascii(0x001B, "48,51.5N")};
    const std::vector<TiffEntry> ifd1 = {b.Long(0x0201, 0), TiffEntry{0x0202, 7, 15, "THUMBNAIL-BYTES"}};
    return b.Build({ifd0, exif, gps, ifd1}, 3);
}

inline std::string CameraXmp()
{
    return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
           "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
           "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
           " <rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'\n"
           "  xmlns:exif='http://ns.adobe.com/exif/1.0/' xmlns:aux='http://ns.adobe.com/exif/1.0/aux/'\n"
           "  exif:DateTimeOriginal='2021-03-04T05:06:07.25+01:00' aux:SerialNumber='XMP-SERIAL'\n"
           "  exif:GPSLatitude='48,51.5N'>\n"
           "  <dc:rights><rdf:Alt><rdf:li xml:lang='x-default'>&#169; Ann &amp; "
           "Bo</rdf:li></rdf:Alt></dc:rights>\n"
           "  <dc:creator><rdf:Seq><rdf:li>Ann</rdf:li><rdf:li>Bo</rdf:li></rdf:Seq></dc:creator>\n"
           " </rdf:Description>\n"
           "</rdf:RDF></x:xmpmeta>\n"
           "<?xpacket end='w'?>";
}

// IPTC-NAA records: 2:116, two 2:80, 2:55, 2:60 and a city (2:90).
inline std::string CameraIptc()
{
    const auto record = [](uint8_t dataset, const std::string& value) {
        return std::string{0x1C, 2, char(dataset), char(value.size() >> 8), char(value.size())} + value;
    };
    return record(116, "IPTC Rights") + record(80, "Cy") + record(80, "Di") + record(55, "20230102") +
           record(60, "030405+0100") + record(90, "Paris");
}

// A JPEG's segment: marker, length, payload.
inline std::string Segment(uint8_t marker, const std::string& payload)
{
    const std::size_t length = payload.size() + 2;
    return std::string{char(0xFF), char(marker), char(length >> 8), char(length)} + payload;
}

inline std::string ExifSegment(const std::string& tiff)
{
    return Segment(0xE1, std::string("Exif\0\0", 6) + tiff);
}
inline std::string XmpSegment(const std::string& xmp)
{
    return Segment(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0", 29) + xmp);
}
inline std::string IptcSegment(const std::string& records)
{
    const std::size_t size = records.size();
    std::string resource = std::string("8BIM\x04\x04\0\0", 8) +
                           std::string{char(size >> 24), char(size >> 16), char(size >> 8), char(size)} +
                           records;
    if (resource.size() % 2)
        resource += '\0';
    return Segment(0xED, std::string("Photoshop 3.0\0", 14) + resource);
}

// `jpeg` with `segments` right after its SOI.
inline std::string WithSegments(const std::string& jpeg, const std::string& segments)
{
    return jpeg.substr(0, 2) + segments + jpeg.substr(2);
}

// The segments of a JPEG before its first scan, as (marker, payload).
inline std::vector<std::pair<uint8_t, std::string>> JpegSegments(const std::string& jpeg)
{
    std::vector<std::pair<uint8_t, std::string>> segments;
    for (std::size_t at = 2; at + 4 <= jpeg.size() && uint8_t(jpeg[at]) == 0xFF;) {
        const auto marker = uint8_t(jpeg[at + 1]);
        if (marker == 0xDA)
            break;
        const std::size_t length = std::size_t(uint8_t(jpeg[at + 2])) << 8 | uint8_t(jpeg[at + 3]);
        segments.emplace_back(marker, jpeg.substr(at + 4, length - 2));
        at += 2 + length;
    }
    return segments;
}

// A PNG chunk (its CRC is not checked by the reader under test).
inline std::string PngChunk(const std::string& type, const std::string& data)
{
    const std::size_t n = data.size();
    return std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)} + type + data +
           std::string(4, '\0');
}

inline std::string PngWith(const std::string& chunks)
{
    return std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", std::string(13, '\0')) + chunks +
           PngChunk("IDAT", "x") + PngChunk("IEND", "");
}

inline std::string RiffChunk(const std::string& type, const std::string& data)
{
    const std::size_t n = data.size();
    std::string chunk = type + std::string{char(n), char(n >> 8), char(n >> 16), char(n >> 24)} + data;
    if (n % 2)
        chunk += '\0';
    return chunk;
}

inline std::string WebpWith(const std::string& chunks)
{
    const std::string body = "WEBP" + RiffChunk("VP8X", std::string(10, '\0')) + chunks;
    const std::size_t n = body.size();
    return "RIFF" + std::string{char(n), char(n >> 8), char(n >> 16), char(n >> 24)} + body;
}

}  // namespace zorvik::test
