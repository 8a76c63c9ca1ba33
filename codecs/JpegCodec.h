// The JPEG codec over libjpeg, as free functions: read a header, decode at a
// scale into a bitmap or in bands of rows, encode a bitmap with a quality and
// a comment. The compressed bytes come from a JpegInput and go to a
// JpegOutput, so that memory, an opened file and a stream serve alike. Every
// failure of libjpeg is an EJPEG; the warnings of a decode come back as
// JpegWarnings (CodecWarnings.h).
#pragma once

#include "codecs/CodecWarnings.h"
#include "codecs/JpegCmyk.h"
#include "codecs/KeptMetadata.h"
#include "platform/Bitmap.h"
#include "platform/Errors.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorvik {

// A JPEG that libjpeg refused. what() is "JPEG error #N" with libjpeg's
// message code N; LibraryMessage() is libjpeg's own text for it, for a caller
// that wants to show the detail. Failures found by our own checks (a picture
// too large to decode) carry a text of their own as what() and an empty
// LibraryMessage().
class EJPEG : public EInvalidGraphic {
public:
    EJPEG(int code, std::string libraryMessage);
    static EJPEG Own(int code, const std::string& message);

    int Code() const { return code_; }
    const std::string& LibraryMessage() const { return libraryMessage_; }

private:
    EJPEG(const std::string& what, int code, std::string libraryMessage);

    int code_;
    std::string libraryMessage_;
};

// Where compressed bytes come from. Read never throws: it returns how many
// bytes it gave, 0 at the end.
class JpegInput {
public:
    virtual ~JpegInput() = default;
    virtual std::size_t Read(uint8_t* buffer, std::size_t size) noexcept = 0;
    // The system's error number when the last Read came short because the
    // read failed (not because the data ended); 0 otherwise.
    virtual int ReadError() const noexcept { return 0; }
};

// Where compressed bytes go. Write never throws: it returns how many bytes
// were taken, fewer when the destination failed.
class JpegOutput {
public:
    virtual ~JpegOutput() = default;
    virtual std::size_t Write(const uint8_t* data, std::size_t size) noexcept = 0;
};

// Bytes in memory, from their first; they must outlive the input.
class MemoryJpegInput final : public JpegInput {
public:
    explicit MemoryJpegInput(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    std::size_t Read(uint8_t* buffer, std::size_t size) noexcept override;

private:
    std::span<const uint8_t> bytes_;
    std::size_t position_ = 0;
};

// An opened file, from where it stands; the caller keeps it open.
class FileJpegInput final : public JpegInput {
public:
    explicit FileJpegInput(std::FILE* file) : file_(file) {}
    std::size_t Read(uint8_t* buffer, std::size_t size) noexcept override;
    int ReadError() const noexcept override { return error_; }

private:
    std::FILE* file_;
    int error_ = 0;
};

// Appends to a stream; a stream that fails takes nothing more.
class StreamJpegOutput final : public JpegOutput {
public:
    explicit StreamJpegOutput(std::ostream& stream) : stream_(stream) {}
    std::size_t Write(const uint8_t* data, std::size_t size) noexcept override;

private:
    std::ostream& stream_;
};

// What a JPEG's header says: the full size and whether it has a single gray
// component.
struct JpegHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    bool grayscale = false;
};

JpegHeader ReadJpegHeader(JpegInput& input);

// Raises EJPEG "JPEG picture too large to decode: W x H pixels" when a picture
// of that size and format would take more than MaxDecodedBytes.
void CheckJpegDecodedSize(uint64_t width, uint64_t height, PixelFormat format);

// Each side divided by 2, 4 or 8 for scale level 1, 2 or 3 and rounded up,
// as the codecs size a scaled picture; other levels leave the sides unchanged.
void ScaleJpegDimensions(uint32_t& width, uint32_t& height, uint8_t level);

// Takes a decoded picture a band of rows at a time, top to bottom.
class JpegBandReceiver {
public:
    virtual ~JpegBandReceiver() = default;
    // Before the first band: the size of what is handed over (the picture,
    // or as much of it as the decode keeps), its pixel format and (for 8
    // bits) palette.
    virtual void Begin(int32_t width, int32_t height, PixelFormat format,
                       const std::vector<PaletteEntry>& palette) = 0;
    // Rows first .. first + count - 1 of the picture, row i at
    // rows + i * distance; the memory is the receiver's to change until it
    // returns, and is then reused for the next band.
    virtual void Take(uint8_t* rows, std::ptrdiff_t distance, int32_t first, int32_t count) = 0;
};

// Rows in a band: a decode in bands holds no more of the picture.
inline constexpr int32_t JpegBandRows = 32;

struct JpegDecodeOptions {
    // 0 full size, 1 one half, 2 one quarter, 3 one eighth; other values
    // decode at full size.
    uint8_t scaleLevel = 0;
    // For CMYK and YCCK pictures; CmykToBgr when empty.
    CmykRowConverter convertCmyk;
    // The part of the picture at the scale that the caller keeps, from its
    // top-left corner: this many columns and rows, 0 for all of them.
    // DecodeJpeg may then return less than the whole picture: at least the
    // part kept (within the picture), each of its pixels the one a whole
    // decode gives. The rows below are skipped, and the columns to the right
    // are not made past a margin, except in a gray picture, whose dithering
    // runs along whole rows. DecodeJpegInBands hands over that picture.
    int32_t keptColumns = 0;
    int32_t keptRows = 0;
    // Where the kept part starts, when it does not start at the top-left
    // corner: DecodeJpeg may then leave out the rows above it and the columns
    // left of it past a margin (not in a gray picture, whose dithering
    // carries along and down), and says where its picture starts.
    // DecodeJpegInBands starts at the corner.
    int32_t firstColumn = 0;
    int32_t firstRow = 0;
};

// Where the first pixel of a decoded picture is in the whole picture.
struct JpegOrigin {
    int32_t column = 0;
    int32_t row = 0;
};

// The picture of `input` from its first byte: three components as a 24-bit
// picture, gray ones as an 8-bit picture of at most 236 levels with its
// palette, CMYK and YCCK converted; other component counts raise EJPEG, and so
// does a picture of more than MaxDecodedBytes, before anything is allocated.
// The warnings of the decode go to `warnings`, and where the picture starts
// to `origin`, when it is given.
Bitmap DecodeJpeg(JpegInput& input, const JpegDecodeOptions& options, JpegWarnings& warnings,
                  JpegOrigin* origin = nullptr);

// The same pixels handed to `receiver` in bands of JpegBandRows rows instead
// of being kept.
void DecodeJpegInBands(JpegInput& input, const JpegDecodeOptions& options, JpegBandReceiver& receiver,
                       JpegWarnings& warnings);

// A COM segment holds at most this many bytes of text.
inline constexpr std::size_t JpegMaxCommentLength = 65533;

// How the coefficients are coded: the design's baseline scans with the
// standard tables, or progressive scans with tables made for the picture,
// which decode to the same pixels in fewer bytes.
enum class JpegCoding { Baseline, Progressive };
// "baseline", "progressive": the settings file's and zorvik-batch's word.
std::string_view JpegCodingName(JpegCoding coding);
// The coding of a word, any letter case; nothing for another word.
std::optional<JpegCoding> JpegCodingFromName(std::string_view name);

// `picture` (any pixel format; others are made 24-bit first) as a JPEG coded
// as `coding` says at `quality` (libjpeg maps 0 to 1 and above 100 to 100) through the
// floating-point DCT, with `comment` as its COM segment (cut to
// JpegMaxCommentLength; none when empty), coded as `coding` says. Kept
// metadata, when there is some, goes before the comment as APP1 segments
// (EXIF, then XMP). Nothing is written for an empty picture.
void EncodeJpeg(const Bitmap& picture, int quality, const std::string& comment, JpegOutput& output,
                const MetadataBlocks& metadata = {}, JpegCoding coding = JpegCoding::Baseline);

// The same, into memory.
std::string EncodeJpegToMemory(const Bitmap& picture, int quality, const std::string& comment,
                               const MetadataBlocks& metadata = {}, JpegCoding coding = JpegCoding::Baseline);

}  // namespace zorvik
