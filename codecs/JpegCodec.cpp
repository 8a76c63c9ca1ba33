#include "codecs/JpegCodec.h"

#include "codecs/JpegGlue.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <ostream>
#include <string_view>

#include <jerror.h>

namespace zorvik {

namespace {

// Rows handed to libjpeg per call; the bytes are the same as one by one.
constexpr JDIMENSION RowBatch = 16;
constexpr int32_t GrayColors = 236;

// Points `rows` at the bitmap's rows from `first` on, as many as fit; returns
// how many.
JDIMENSION PointAtRows(Bitmap& bitmap, JDIMENSION first, JSAMPROW (&rows)[RowBatch])
{
    const JDIMENSION count = std::min(RowBatch, static_cast<JDIMENSION>(bitmap.Height()) - first);
    for (JDIMENSION i = 0; i < count; ++i)
        rows[i] = bitmap.ScanLine(static_cast<int>(first + i));
    return count;
}

// How a decode was set up: the bitmap's pixel format, and whether the rows
// come as CMYK samples to convert.
struct OutputLayout {
    PixelFormat format;
    bool cmyk;
};

// Sets up the decompressor, its header read, to decode at `scaleLevel` into
// what a Bitmap holds: gray pictures dithered to a palette of GrayColors
// levels, CMYK and YCCK as CMYK samples, three components as blue, green,
// red; other component counts raise EJPEG. The output size is then known and
// checked before anything is allocated.
OutputLayout ConfigureOutput(JpegDecompressor& decompressor, uint8_t scaleLevel)
{
    jpeg_decompress_struct& info = decompressor.Info();
    info.scale_num = 1;
    info.scale_denom = scaleLevel <= 3 ? 1u << scaleLevel : 1u;
    info.do_block_smoothing = FALSE;
    info.dct_method = JDCT_FLOAT;
    info.do_fancy_upsampling = TRUE;

    bool cmyk = false;
    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        info.out_color_space = JCS_GRAYSCALE;
        info.quantize_colors = TRUE;
        info.desired_number_of_colors = GrayColors;
        info.dither_mode = JDITHER_FS;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        info.out_color_space = JCS_CMYK;
        cmyk = true;
        break;
    default:
        if (info.num_components != 3)
            RaiseJpegError(JERR_CONVERSION_NOTIMPL);
        info.out_color_space = JCS_EXT_BGR;
        break;
    }
    const PixelFormat format = info.quantize_colors ? PixelFormat::pf8bit : PixelFormat::pf24bit;

    decompressor.CalcOutputDimensions();
    CheckJpegDecodedSize(info.output_width, info.output_height, format);
    return {format, cmyk};
}

// Narrows the started decompressor's output to the columns from `first` to
// `end` (0: to the right edge; both 0: all) and a margin each side, for a
// picture that is not dithered: Floyd-Steinberg dithering runs along the
// whole row, each way in turn, so a gray picture's kept columns depend on the
// columns beyond them. Fancy upsampling takes a crop's edge chroma column as
// its own neighbour instead of the one beyond it, so the margin is one iMCU
// column past the kept ones on the right, and on the left the crop starts on
// the iMCU boundary at or before `first` less one iMCU column. Returns the
// first column made.
JDIMENSION CropToKeptColumns(JpegDecompressor& decompressor, int32_t first, int32_t end)
{
    const jpeg_decompress_struct& info = decompressor.Info();
    if ((first <= 0 && end <= 0) || info.quantize_colors)
        return 0;
    // libjpeg aligns a crop's left edge to this many output columns.
    const auto align = static_cast<JDIMENSION>(info.max_h_samp_factor * info.min_DCT_scaled_size);
    JDIMENSION right = info.output_width;
    if (end > 0)
        right = std::min(right, (static_cast<JDIMENSION>(end) + align - 1) / align * align + align);
    JDIMENSION xoffset = 0;
    if (first > 0 && static_cast<JDIMENSION>(first) / align > 1)
        xoffset = (static_cast<JDIMENSION>(first) / align - 1) * align;
    if (xoffset == 0 && right >= info.output_width)
        return 0;
    JDIMENSION width = right - xoffset;
    decompressor.CropScanline(xoffset, width);
    return xoffset;
}

// Goes past the rows above `first` without making them, where libjpeg can
// skip them (not through its colour quantiser, whose dithering carries its
// errors down the rows). Returns the first row that will be read.
JDIMENSION SkipRowsAbove(JpegDecompressor& decompressor, int32_t first)
{
    const jpeg_decompress_struct& info = decompressor.Info();
    if (first <= 0 || info.quantize_colors)
        return 0;
    const JDIMENSION skip = std::min(static_cast<JDIMENSION>(first), info.output_height - 1);
    decompressor.SkipScanlines(skip);
    return info.output_scanline;
}

// Goes past the rows after `info.output_scanline` without keeping them, and
// without making them where libjpeg can skip them (not through its colour
// quantiser). The last row is read: skipping to the end would leave the rest
// of the compressed data unread, and with it the warnings of a picture that
// ends early or is corrupt there; a skipped row still has its data decoded.
void SkipRemainingRows(JpegDecompressor& decompressor)
{
    const jpeg_decompress_struct& info = decompressor.Info();
    if (info.output_scanline >= info.output_height)
        return;
    if (!info.quantize_colors && info.output_height - info.output_scanline > 1)
        decompressor.SkipScanlines(info.output_height - info.output_scanline - 1);
    std::vector<JSAMPLE> last(std::size_t{info.output_width} *
                              static_cast<std::size_t>(info.output_components));
    JSAMPROW row = last.data();
    while (info.output_scanline < info.output_height)
        decompressor.ReadScanlines(&row, 1);
}

// Starts the decompressor's output (its columns narrowed to `window`'s, as
// CropToKeptColumns does, and the rows above its first skipped, unless they
// are 0) and gives the bitmap its rows go into, as wide as the output and
// `rows` tall (at most the output's height) less the rows skipped, with the gray palette of a
// quantised picture. `origin` becomes where the bitmap's first pixel is in
// the picture.
Bitmap StartPicture(JpegDecompressor& decompressor, PixelFormat format, JDIMENSION rows,
                    const JpegDecodeOptions& window, JpegOrigin& origin)
{
    decompressor.Start();
    const JDIMENSION column = CropToKeptColumns(decompressor, window.firstColumn, window.keptColumns);
    const JDIMENSION row = SkipRowsAbove(decompressor, window.firstRow);
    origin = {static_cast<int32_t>(column), static_cast<int32_t>(row)};
    const jpeg_decompress_struct& info = decompressor.Info();
    // Every pixel is written by the rows read after.
    Bitmap picture(0, 0, format);
    picture.SetSizeForOverwrite(static_cast<int>(info.output_width),
                                static_cast<int>(std::min(rows, info.output_height) - row));
    if (info.quantize_colors) {
        auto& palette = picture.Palette();
        palette.resize(static_cast<std::size_t>(info.actual_number_of_colors));
        for (std::size_t i = 0; i < palette.size(); ++i) {
            const uint8_t gray = info.colormap[0][i];
            palette[i] = {gray, gray, gray};
        }
    }
    return picture;
}

// Called with rows first .. first + count - 1 of the picture, which are the
// band's rows 0 .. count - 1.
using BandFilled = std::function<void(JDIMENSION first, JDIMENSION count)>;

// Reads the rows up to `end` straight into the band, a batch at a time;
// whenever it is full, and at the end, `filled` is told and the next rows
// start at its top. A band as tall as the rows read is the picture.
void ReadRows(JpegDecompressor& decompressor, Bitmap& band, JDIMENSION end, const BandFilled& filled)
{
    const jpeg_decompress_struct& info = decompressor.Info();
    const auto bandRows = static_cast<JDIMENSION>(band.Height());
    JDIMENSION start = info.output_scanline;  // the picture row in the band's first row
    JSAMPROW rows[RowBatch];
    while (info.output_scanline < end) {
        if (info.output_scanline - start == bandRows) {
            filled(start, bandRows);
            start += bandRows;
        }
        const JDIMENSION count = PointAtRows(band, info.output_scanline - start, rows);
        decompressor.ReadScanlines(rows, std::min(count, end - info.output_scanline));
    }
    if (info.output_scanline > start)
        filled(start, info.output_scanline - start);
}

// Reads the rows up to `end` as CMYK samples and converts each into the
// band, through `convert` when it is set, else through CmykToBgr; the band is
// handed on as ReadRows does.
void ReadCmykRows(JpegDecompressor& decompressor, Bitmap& band, JDIMENSION end,
                  const CmykRowConverter& convert, const BandFilled& filled)
{
    const jpeg_decompress_struct& info = decompressor.Info();
    const JDIMENSION width = info.output_width;
    const auto bandRows = static_cast<JDIMENSION>(band.Height());
    std::vector<uint8_t> cmykRow(std::size_t{width} * 4);
    JSAMPROW row = cmykRow.data();
    const bool adobeInverted = info.saw_Adobe_marker;
    JDIMENSION start = info.output_scanline;
    while (info.output_scanline < end) {
        if (info.output_scanline - start == bandRows) {
            filled(start, bandRows);
            start += bandRows;
        }
        const JDIMENSION y = info.output_scanline;
        if (decompressor.ReadScanlines(&row, 1) != 1)
            continue;
        uint8_t* bgr = band.ScanLine(static_cast<int>(y - start));
        if (convert)
            convert(row, bgr, width, adobeInverted);
        else
            CmykToBgr(row, bgr, width, adobeInverted);
    }
    if (info.output_scanline > start)
        filled(start, info.output_scanline - start);
}

// Decodes `input`: the whole picture, returned, or, with a receiver, bands of
// JpegBandRows rows handed to it one after the other (the last band is
// returned). Every libjpeg call goes through JpegDecompressor, whose guard
// turns a failure into EJPEG at the C boundary: no longjmp crosses these
// frames, and an error unwinds them as any exception does.
Bitmap DecodeRows(JpegInput& input, const JpegDecodeOptions& options, JpegBandReceiver* receiver,
                  JpegWarnings& warnings, JpegOrigin& origin)
{
    JpegDecompressor decompressor(input);
    decompressor.ReadHeader();
    const OutputLayout layout = ConfigureOutput(decompressor, options.scaleLevel);
    const jpeg_decompress_struct& info = decompressor.Info();
    JDIMENSION end = info.output_height;
    if (options.keptRows > 0)
        end = std::min(end, static_cast<JDIMENSION>(options.keptRows));
    // Bands are handed over from the top-left corner.
    JpegDecodeOptions window = options;
    if (receiver) {
        window.firstColumn = 0;
        window.firstRow = 0;
    }
    window.firstRow = std::min(window.firstRow, static_cast<int32_t>(end) - 1);
    Bitmap band = StartPicture(decompressor, layout.format,
                               receiver ? static_cast<JDIMENSION>(JpegBandRows) : end, window, origin);
    BandFilled handOn = [](JDIMENSION, JDIMENSION) {};
    if (receiver) {
        receiver->Begin(static_cast<int32_t>(info.output_width), static_cast<int32_t>(end), layout.format,
                        band.Palette());
        handOn = [&](JDIMENSION first, JDIMENSION count) {
            receiver->Take(band.ScanLine(0), band.RowDistance(), static_cast<int32_t>(first),
                           static_cast<int32_t>(count));
        };
    }
    if (layout.cmyk)
        ReadCmykRows(decompressor, band, end, options.convertCmyk, handOn);
    else
        ReadRows(decompressor, band, end, handOn);
    SkipRemainingRows(decompressor);
    decompressor.Finish();
    warnings = decompressor.Warnings();
    return band;
}

class StringOutput final : public JpegOutput {
public:
    explicit StringOutput(std::string& bytes) : bytes_(bytes) {}
    std::size_t Write(const uint8_t* data, std::size_t size) noexcept override
    {
        try {
            bytes_.append(reinterpret_cast<const char*>(data), size);
            return size;
        } catch (...) {
            return 0;
        }
    }

private:
    std::string& bytes_;
};

// Kept metadata as JPEG writes it: EXIF and XMP in APP1 segments behind their
// signatures. A block too long for one segment is left out rather than cut.
void WriteMetadata(JpegCompressor& compressor, const MetadataBlocks& metadata)
{
    constexpr std::size_t MaxSegment = 65533;
    const auto write = [&](std::string_view signature, const std::string& block) {
        if (block.empty() || signature.size() + block.size() > MaxSegment)
            return;
        const std::string segment = std::string(signature) + block;
        compressor.WriteMarker(JPEG_APP0 + 1, reinterpret_cast<const uint8_t*>(segment.data()),
                               static_cast<unsigned>(segment.size()));
    };
    write(std::string_view("Exif\0\0", 6), metadata.exif);
    write(std::string_view("http://ns.adobe.com/xap/1.0/\0", 29), metadata.xmp);
}

}  // namespace

// --- EJPEG ---------------------------------------------------------------------

EJPEG::EJPEG(int code, std::string libraryMessage)
    : EJPEG("JPEG error #" + std::to_string(code), code, std::move(libraryMessage))
{
}

EJPEG::EJPEG(const std::string& what, int code, std::string libraryMessage)
    : EInvalidGraphic(what), code_(code), libraryMessage_(std::move(libraryMessage))
{
}

EJPEG EJPEG::Own(int code, const std::string& message) { return EJPEG(message, code, {}); }

// --- inputs and outputs --------------------------------------------------------

std::size_t MemoryJpegInput::Read(uint8_t* buffer, std::size_t size) noexcept
{
    if (position_ >= bytes_.size())
        return 0;
    const std::size_t count = std::min(size, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return count;
}

std::size_t FileJpegInput::Read(uint8_t* buffer, std::size_t size) noexcept
{
    errno = 0;
    const std::size_t count = std::fread(buffer, 1, size, file_);
    if (count < size && std::ferror(file_))
        error_ = errno != 0 ? errno : EIO;
    return count;
}

std::size_t StreamJpegOutput::Write(const uint8_t* data, std::size_t size) noexcept
{
    try {
        stream_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return stream_ ? size : 0;
    } catch (...) {
        return 0;
    }
}

// --- header and decoding -------------------------------------------------------

void CheckJpegDecodedSize(uint64_t width, uint64_t height, PixelFormat format)
{
    const uint64_t bytesPerPixel = format == PixelFormat::pf24bit ? 3 : 1;
    const uint64_t rowBytes = PaddedRowBytes(width * bytesPerPixel);
    if (width > 0 && height > 0 &&
        (width > INT32_MAX || height > INT32_MAX || rowBytes * height > uint64_t(MaxDecodedBytes)))
        throw EJPEG::Own(JERR_IMAGE_TOO_BIG, "JPEG picture too large to decode: " + std::to_string(width) +
                                                 " x " + std::to_string(height) + " pixels");
}

JpegHeader ReadJpegHeader(JpegInput& input)
{
    JpegDecompressor decompressor(input);
    decompressor.ReadHeader();
    const jpeg_decompress_struct& info = decompressor.Info();
    return {info.image_width, info.image_height, info.jpeg_color_space == JCS_GRAYSCALE};
}

void ScaleJpegDimensions(uint32_t& width, uint32_t& height, uint8_t level)
{
    switch (level) {
    case 1:
        width = (width + 1) >> 1;
        height = (height + 1) >> 1;
        break;
    case 2:
        width = (width + 3) >> 2;
        height = (height + 3) >> 2;
        break;
    case 3:
        width = (width + 7) >> 3;
        height = (height + 7) >> 3;
        break;
    default: break;
    }
}

Bitmap DecodeJpeg(JpegInput& input, const JpegDecodeOptions& options, JpegWarnings& warnings,
                  JpegOrigin* origin)
{
    JpegOrigin made;
    Bitmap picture = DecodeRows(input, options, nullptr, warnings, made);
    if (origin)
        *origin = made;
    return picture;
}

void DecodeJpegInBands(JpegInput& input, const JpegDecodeOptions& options, JpegBandReceiver& receiver,
                       JpegWarnings& warnings)
{
    JpegOrigin origin;
    DecodeRows(input, options, &receiver, warnings, origin);
}

// --- encoding ------------------------------------------------------------------

std::string_view JpegCodingName(JpegCoding coding)
{
    return coding == JpegCoding::Progressive ? "progressive" : "baseline";
}

std::optional<JpegCoding> JpegCodingFromName(std::string_view name)
{
    for (const JpegCoding coding : {JpegCoding::Baseline, JpegCoding::Progressive}) {
        const std::string_view word = JpegCodingName(coding);
        if (name.size() == word.size() &&
            std::equal(name.begin(), name.end(), word.begin(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
            return coding;
    }
    return std::nullopt;
}

void EncodeJpeg(const Bitmap& picture, int quality, const std::string& comment, JpegOutput& output,
                const MetadataBlocks& metadata, JpegCoding coding)
{
    if (picture.GetPixelFormat() != PixelFormat::pf24bit) {
        Bitmap colour = picture;
        colour.SetPixelFormat(PixelFormat::pf24bit);
        EncodeJpeg(colour, quality, comment, output, metadata, coding);
        return;
    }
    JpegCompressor compressor(output);
    if (picture.Empty())
        return;

    jpeg_compress_struct& info = compressor.Info();
    const JDIMENSION height = static_cast<JDIMENSION>(picture.Height());
    info.image_width = static_cast<JDIMENSION>(picture.Width());
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    compressor.SetDefaults();
    compressor.SetQuality(quality, true);
    info.dct_method = JDCT_FLOAT;
    if (coding == JpegCoding::Progressive)
        compressor.SetProgressive();
    compressor.Start(true);
    WriteMetadata(compressor, metadata);
    if (!comment.empty())
        compressor.WriteMarker(JPEG_COM, reinterpret_cast<const uint8_t*>(comment.data()),
                               static_cast<unsigned>(std::min(comment.size(), JpegMaxCommentLength)));

    // libjpeg's rows are not const, but it only reads those it encodes.
    Bitmap& source = const_cast<Bitmap&>(picture);
    JSAMPROW rows[RowBatch];
    while (info.next_scanline < height) {
        const JDIMENSION count = PointAtRows(source, info.next_scanline, rows);
        compressor.WriteScanlines(rows, count);
    }
    compressor.Finish();
}

std::string EncodeJpegToMemory(const Bitmap& picture, int quality, const std::string& comment,
                               const MetadataBlocks& metadata, JpegCoding coding)
{
    std::string bytes;
    StringOutput output(bytes);
    EncodeJpeg(picture, quality, comment, output, metadata, coding);
    return bytes;
}

}  // namespace zorvik
