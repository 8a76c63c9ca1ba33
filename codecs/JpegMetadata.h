// What a JPEG file says about how it is meant to be shown, beside its pixels:
// the EXIF orientation (APP1), the embedded ICC colour profile (APP2), and
// the picture's size (the frame header).
// Read from the markers before the first scan; damaged or incomplete data
// means "nothing said", never an error.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zorvik {

struct JpegMetadata {
    int orientation = 1;              // EXIF orientation 1..8
    std::vector<uint8_t> iccProfile;  // empty: none
    int width = 0;                    // of the frame header; 0 when none was reached
    int height = 0;
};

// The orientation tag of IFD0 of an EXIF block (the APP1 payload after
// "Exif\0\0": a TIFF header in either byte order). 1 when it is missing,
// damaged or outside 1..8.
int ExifOrientation(std::span<const uint8_t> tiff);

// The metadata in a JPEG stream's leading markers (the whole file or its
// head). The profile is the APP2 "ICC_PROFILE" chunks joined in their
// sequence order; a missing, repeated or inconsistent chunk means no profile.
JpegMetadata ParseJpegMetadata(std::span<const uint8_t> jpeg);

// The same, read from a file's leading markers only (never its scans). A file
// that cannot be read gives the defaults: the decoder reports such files.
JpegMetadata ReadJpegMetadata(const std::string& fileName);

}  // namespace zorvik
