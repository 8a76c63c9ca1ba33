// The pieces KeptMetadata is made of: the texts as they may be kept, and the
// writers of the fresh blocks.
#pragma once

#include "codecs/KeptMetadata.h"

#include <span>
#include <string>
#include <string_view>

namespace zorvik {

// The longest text kept, in bytes: a notice, not a document; the blocks made
// of three of them stay far below a JPEG segment's 64 KB.
inline constexpr std::size_t MaxKeptText = 2000;

// `bytes` as kept text: UTF-8 as it is when it is valid, else taken as
// Latin-1; control characters and blanks at either end left out; cut at
// MaxKeptText on a character's boundary.
std::string KeptText(std::string_view bytes);

// Whether `date` is "YYYY:MM:DD HH:MM:SS" with digits, `offset` "+HH:MM" or
// "-HH:MM", `subSec` one to nine digits.
bool IsExifDate(std::string_view date);
bool IsExifOffset(std::string_view offset);
bool IsExifSubSec(std::string_view subSec);

// A big-endian TIFF structure with IFD0's Artist and Copyright and an EXIF IFD
// with ExifVersion, DateTimeOriginal, OffsetTimeOriginal and
// SubSecTimeOriginal, each only when `kept` has it; empty when it has none.
std::string MinimalExif(const KeptMetadata& kept);

// An XMP packet of dc:rights and dc:creator; empty when `kept` has neither.
std::string MinimalXmp(const KeptMetadata& kept);

// Fills what `kept` lacks from `more`; the date with its offset and fraction.
void CompleteKept(KeptMetadata& kept, const KeptMetadata& more);

// What a HEIF or AVIF file's EXIF and XMP items say, and a TIFF file's own
// tags (Copyright, Artist, the EXIF IFD's date, its XMP); nothing for a file
// that the library cannot open.
KeptMetadata ReadKeptHeif(const std::string& fileName);
KeptMetadata ReadKeptTiff(const std::string& fileName);

}  // namespace zorvik
