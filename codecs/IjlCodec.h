// JPEG coding through the optional vendor codec that IJL binds: a file's
// header and pixels read, a picture written to a file. The library works on
// named files only. TJpegImage decides when these are used and falls back to
// libjpeg where they fail.
#pragma once

#include "platform/Bitmap.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zorvik {

class IjlBlock;

// A picture's header as the library reads it: the full size, whatever scale
// the pixels are read at, and the number of components.
struct IjlHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t channels = 0;

    // Gray and three-component pictures are the library's to read; CMYK,
    // YCCK and the rest are left to libjpeg, which converts or refuses them.
    bool GrayOrColour() const { return channels == 1 || channels == 3; }
};

// One JPEG file read through the library: a single property block,
// initialised here and freed with the object, serves the header read and the
// pixel read that follows it.
class IjlFileReader {
public:
    // The library keeps a pointer to `fileName`, which must outlive the reader.
    explicit IjlFileReader(const std::string& fileName);
    ~IjlFileReader();
    IjlFileReader(const IjlFileReader&) = delete;
    IjlFileReader& operator=(const IjlFileReader&) = delete;

    // Whether the library initialised its block; when it did not, nothing is
    // read and nothing needs freeing.
    bool Ready() const;
    // The header; nothing when the reader is not ready or the library fails.
    std::optional<IjlHeader> ReadHeader();
    // The pixels, after a ReadHeader that found a gray or colour picture, into
    // `bitmap`, a 24-bit bitmap of the header's size divided for `scaleLevel`
    // (0 full size, 1 one half, 2 one quarter, 3 one eighth). False when the
    // library reports anything but success.
    bool ReadPixels(Bitmap& bitmap, uint8_t scaleLevel);

private:
    std::unique_ptr<IjlBlock> block_;
    uint32_t channels_ = 0;
};

// Writes the 24-bit `bitmap` as the JPEG file `fileName` with `quality` and
// `comment` as they are. The library writes the hidden temporary file of an
// AtomicFile, renamed into place once it is done, so that a failure never
// leaves a broken file where a good one was. Writes nothing, without error,
// when the library cannot initialise its block; raises EWriteError with the
// library's text when the write fails.
void IjlWriteFile(Bitmap& bitmap, const std::string& fileName, uint8_t quality, const std::string& comment);

}  // namespace zorvik
