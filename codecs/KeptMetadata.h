// What a copy may keep of its source's metadata, beyond the original design:
// the copyright notice, the author and the date taken, and nothing else (no
// position, no serial numbers, no maker notes, no thumbnail). They are read
// from the source's EXIF, XMP and IPTC blocks and written into the copy as
// small blocks of our own making, never as a copy of the source's.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zorvik {

// Which of them a format keeps; None, the default, keeps nothing.
enum class KeepMetadata : uint8_t { None = 0, Rights = 1, Date = 2, RightsAndDate = 3 };

// "none", "rights", "date", "rights+date": the settings file's and
// zorvik-batch's words.
std::string_view KeepName(KeepMetadata keep);
// The choice of a word, any letter case ("date+rights" too); nothing for
// another word.
std::optional<KeepMetadata> KeepFromName(std::string_view name);

inline bool KeepsRights(KeepMetadata keep) { return (static_cast<uint8_t>(keep) & 1) != 0; }
inline bool KeepsDate(KeepMetadata keep) { return (static_cast<uint8_t>(keep) & 2) != 0; }

// What a source says, in UTF-8; empty where it says nothing (or said it in a
// damaged block).
struct KeptMetadata {
    std::string copyright;
    std::string artist;
    std::string dateTaken;   // "YYYY:MM:DD HH:MM:SS", as EXIF writes it
    std::string offsetTime;  // "+HH:MM"; only beside a date
    std::string subSecTime;  // digits; only beside a date
    // The source's XMP gave the copyright or the author: the copy carries
    // them in XMP too, where readers of XMP alone look.
    bool rightsInXmp = false;

    bool operator==(const KeptMetadata&) const = default;
};

// The blocks a copy carries: `exif` a TIFF structure (without JPEG's
// "Exif\0\0"), `xmp` a packet; an empty one is not written.
struct MetadataBlocks {
    std::string exif;
    std::string xmp;

    bool Empty() const { return exif.empty() && xmp.empty(); }
};

// The blocks of the part of `kept` that `keep` chooses: a fresh EXIF block
// with only those tags, and an XMP packet of the rights and author when the
// source had them in XMP.
MetadataBlocks MetadataBlocksFor(const KeptMetadata& kept, KeepMetadata keep);

// What the EXIF block `tiff` (a TIFF structure) says: Copyright and Artist of
// IFD0, DateTimeOriginal, OffsetTimeOriginal and SubSecTimeOriginal of its
// EXIF IFD. A block with anything out of place (an offset or a count past its
// end, a broken header) gives nothing at all.
KeptMetadata ParseKeptExif(std::span<const uint8_t> tiff);

// What an XMP packet says: dc:rights, dc:creator, and the date taken
// (exif:DateTimeOriginal, else photoshop:DateCreated, else xmp:CreateDate).
KeptMetadata ParseKeptXmp(std::string_view packet);

// What an IPTC-NAA record set says: the copyright notice (2:116), the
// by-lines (2:80) and the date and time created (2:55, 2:60).
KeptMetadata ParseKeptIptc(std::span<const uint8_t> records);

// The same from a JPEG's, PNG's or WebP's own blocks in memory (the whole
// file or its head), EXIF first, then XMP, then IPTC for what EXIF left out.
// Other kinds and damaged files give nothing.
KeptMetadata ParseKeptMetadata(std::span<const uint8_t> file);

// The same, read from the file, and from TIFF, HEIF and AVIF files too
// (their EXIF and XMP); what it does not hold is not read.
KeptMetadata ReadKeptMetadata(const std::string& fileName);

}  // namespace zorvik
