#include "jpeg/MyJpeg.h"

#include "jpeg/IJL.h"
#include "jpeg/IjlCodec.h"
#include "jpeg/JpegGlue.h"
#include "platform/AtomicFile.h"
#include "platform/FileOpen.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include <jerror.h>

namespace zorvik {

namespace {

// A COM segment holds at most this many bytes of text.
constexpr std::size_t MaxCommentLength = 65533;
// Rows handed to libjpeg per call; the bytes are the same as one by one.
constexpr JDIMENSION RowBatch = 16;
constexpr int32_t GrayColors = 236;

class MemoryInput final : public JpegInput {
public:
    explicit MemoryInput(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    std::size_t Read(uint8_t* buffer, std::size_t size) noexcept override
    {
        if (position_ >= bytes_.size())
            return 0;
        const std::size_t count = std::min(size, bytes_.size() - position_);
        std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
        return count;
    }

private:
    const std::vector<uint8_t>& bytes_;
    std::size_t position_ = 0;
};

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

class FileInput final : public JpegInput {
public:
    // Reads `file` from where it stands; the caller keeps it open.
    explicit FileInput(std::FILE* file) : file_(file) {}
    // Reads `file` from where it stands, and closes it with the input.
    explicit FileInput(FilePtr file) : owned_(std::move(file)), file_(owned_.get()) {}
    std::size_t Read(uint8_t* buffer, std::size_t size) noexcept override
    {
        return std::fread(buffer, 1, size, file_);
    }

private:
    FilePtr owned_{nullptr, &std::fclose};
    std::FILE* file_;
};

std::FILE* OpenForReading(const std::string& fileName)
{
    std::FILE* file = OpenFileForReading(fileName);
    // libjpeg asks for 4096 bytes at a time; a larger buffer here makes fewer
    // system calls.
    std::setvbuf(file, nullptr, _IOFBF, 64 * 1024);
    return file;
}

std::atomic<bool> sourcesStayInFiles{false};

class StreamOutput final : public JpegOutput {
public:
    explicit StreamOutput(std::ostream& stream) : stream_(stream) {}
    std::size_t Write(const uint8_t* data, std::size_t size) noexcept override
    {
        try {
            stream_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
            return stream_ ? size : 0;
        } catch (...) {
            return 0;
        }
    }

private:
    std::ostream& stream_;
};

class AtomicFileOutput final : public JpegOutput {
public:
    explicit AtomicFileOutput(AtomicFile& file) : file_(file) {}
    std::size_t Write(const uint8_t* data, std::size_t size) noexcept override
    {
        return file_.Write(data, size);
    }

private:
    AtomicFile& file_;
};

// Points `rows` at the bitmap's rows from `first` on, as many as fit; returns
// how many.
JDIMENSION PointAtRows(Bitmap& bitmap, JDIMENSION first, JSAMPROW (&rows)[RowBatch])
{
    const JDIMENSION count = std::min(RowBatch, static_cast<JDIMENSION>(bitmap.Height()) - first);
    for (JDIMENSION i = 0; i < count; ++i)
        rows[i] = bitmap.ScanLine(static_cast<int>(first + i));
    return count;
}

// Refuses, before any allocation, a picture whose pixels would take more
// than MaxDecodedBytes.
void CheckDecodedSize(uint64_t width, uint64_t height, PixelFormat format)
{
    const uint64_t bytesPerPixel = format == PixelFormat::pf24bit ? 3 : 1;
    const uint64_t rowBytes = PaddedRowBytes(width * bytesPerPixel);
    if (width > 0 && height > 0 &&
        (width > INT32_MAX || height > INT32_MAX || rowBytes * height > uint64_t(MaxDecodedBytes)))
        throw EJPEG::Own(JERR_IMAGE_TOO_BIG, "JPEG picture too large to decode: " + std::to_string(width) +
                                                 " x " + std::to_string(height) + " pixels");
}

// x * y / 255 rounded to nearest, exact for 0..255.
inline uint8_t MulDiv255(unsigned x, unsigned y)
{
    const unsigned t = x * y + 128;
    return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

// CMYK samples to blue, green, red. Adobe's files (with an APP14 marker) hold
// every sample inverted, 0 meaning full ink; other files hold plain ink.
void CmykToBgr(const uint8_t* cmyk, uint8_t* bgr, JDIMENSION width, bool adobeInverted)
{
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        if (adobeInverted) {
            bgr[0] = MulDiv255(cmyk[2], cmyk[3]);
            bgr[1] = MulDiv255(cmyk[1], cmyk[3]);
            bgr[2] = MulDiv255(cmyk[0], cmyk[3]);
        } else {
            bgr[0] = MulDiv255(255u - cmyk[2], 255u - cmyk[3]);
            bgr[1] = MulDiv255(255u - cmyk[1], 255u - cmyk[3]);
            bgr[2] = MulDiv255(255u - cmyk[0], 255u - cmyk[3]);
        }
    }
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
    CheckDecodedSize(info.output_width, info.output_height, format);
    return {format, cmyk};
}

// Starts the decompressor and gives the bitmap its rows go into, as wide as
// the output and `rows` tall (at most the output's height), with the gray
// palette of a quantised picture.
Bitmap StartPicture(JpegDecompressor& decompressor, PixelFormat format, JDIMENSION rows)
{
    decompressor.Start();
    const jpeg_decompress_struct& info = decompressor.Info();
    // Every pixel is written by the rows read after.
    Bitmap picture(0, 0, format);
    picture.SetSizeForOverwrite(static_cast<int>(info.output_width),
                                static_cast<int>(std::min(rows, info.output_height)));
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

// Reads every row straight into the band, a batch at a time; whenever it is
// full, and at the end, `filled` is told and the next rows start at its top.
// A band as tall as the picture is the picture.
void ReadRows(JpegDecompressor& decompressor, Bitmap& band, const BandFilled& filled)
{
    const jpeg_decompress_struct& info = decompressor.Info();
    const auto bandRows = static_cast<JDIMENSION>(band.Height());
    JDIMENSION start = 0;  // the picture row in the band's first row
    JSAMPROW rows[RowBatch];
    while (info.output_scanline < info.output_height) {
        if (info.output_scanline - start == bandRows) {
            filled(start, bandRows);
            start += bandRows;
        }
        const JDIMENSION count = PointAtRows(band, info.output_scanline - start, rows);
        decompressor.ReadScanlines(rows, count);
    }
    if (info.output_scanline > start)
        filled(start, info.output_scanline - start);
}

// Reads every row as CMYK samples and converts it into the band, through
// `convert` when it is set, else through CmykToBgr; the band is handed on as
// ReadRows does.
void ReadCmykRows(JpegDecompressor& decompressor, Bitmap& band,
                  const std::function<void(const uint8_t*, uint8_t*, unsigned, bool)>& convert,
                  const BandFilled& filled)
{
    const jpeg_decompress_struct& info = decompressor.Info();
    const JDIMENSION width = info.output_width;
    const auto bandRows = static_cast<JDIMENSION>(band.Height());
    std::vector<uint8_t> cmykRow(std::size_t{width} * 4);
    JSAMPROW row = cmykRow.data();
    const bool adobeInverted = info.saw_Adobe_marker;
    JDIMENSION start = 0;
    while (info.output_scanline < info.output_height) {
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

// Decodes `input` at `scaleLevel`: the whole picture, returned, or, with a
// receiver, bands of BandRows rows handed to it one after the other (the
// last band is returned). Every libjpeg call goes through JpegDecompressor,
// whose guard turns a failure into EJPEG at the C boundary: no longjmp
// crosses these frames, and an error unwinds them as any exception does.
// libjpeg's warnings of the decode go to `warnings`.
Bitmap DecodeRows(JpegInput& input, uint8_t scaleLevel,
                  const std::function<void(const uint8_t*, uint8_t*, unsigned, bool)>& convertCmyk,
                  TJpegImage::BandReceiver* receiver, JpegWarnings& warnings)
{
    JpegDecompressor decompressor(input);
    decompressor.ReadHeader();
    const OutputLayout layout = ConfigureOutput(decompressor, scaleLevel);
    const jpeg_decompress_struct& info = decompressor.Info();
    Bitmap band = StartPicture(decompressor, layout.format,
                               receiver ? static_cast<JDIMENSION>(TJpegImage::BandRows) : info.output_height);
    BandFilled handOn = [](JDIMENSION, JDIMENSION) {};
    if (receiver) {
        receiver->Begin(static_cast<int32_t>(info.output_width), static_cast<int32_t>(info.output_height),
                        layout.format, band.Palette());
        handOn = [&](JDIMENSION first, JDIMENSION count) {
            receiver->Take(band.ScanLine(0), band.RowDistance(), static_cast<int32_t>(first),
                           static_cast<int32_t>(count));
        };
    }
    if (layout.cmyk)
        ReadCmykRows(decompressor, band, convertCmyk, handOn);
    else
        ReadRows(decompressor, band, handOn);
    decompressor.Finish();
    warnings = decompressor.Warnings();
    return band;
}

// Frees the memory itself: assigning {} would only empty the vector and keep
// its capacity.
void FreeBytes(std::vector<uint8_t>& bytes) { std::vector<uint8_t>().swap(bytes); }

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

// --- TJpegImage: the object ----------------------------------------------------

TJpegImage::TJpegImage() : ijlAvailable_(IjlUsable()) {}

TJpegImage::~TJpegImage() = default;

bool TJpegImage::UseIjl() const { return ijlAvailable_ && ijlInit != nullptr; }

bool TJpegImage::BitmapCurrent() const
{
    return state_ != JpegState::Empty && state_ != JpegState::FilePending && state_ != JpegState::DataPending;
}

bool TJpegImage::SourceIsFile() const
{
    return state_ == JpegState::FilePending || state_ == JpegState::PictureOverFile;
}

bool TJpegImage::SourceIsData() const
{
    return state_ == JpegState::DataPending || state_ == JpegState::PictureOverData;
}

bool TJpegImage::HasCompressedData() const { return SourceIsData() || state_ == JpegState::PictureAndData; }

void TJpegImage::Assign(const Bitmap& source)
{
    // A pending source stays recorded over the picture, undecoded.
    switch (state_) {
    case JpegState::Empty: state_ = JpegState::Picture; break;
    case JpegState::FilePending: state_ = JpegState::PictureOverFile; break;
    case JpegState::DataPending: state_ = JpegState::PictureOverData; break;
    default: break;
    }
    decodedBitmap_ = source;
}

void TJpegImage::AssignTo(Bitmap& destination)
{
    if (!BitmapCurrent())
        DecodeBitmap(true);
    destination = decodedBitmap_;
}

Bitmap TJpegImage::TakePicture()
{
    if (!BitmapCurrent())
        DecodeBitmap(true);
    reportedWidth_ = decodedBitmap_.Width();
    reportedHeight_ = decodedBitmap_.Height();
    Bitmap picture = std::move(decodedBitmap_);
    decodedBitmap_ = Bitmap(0, 0, picture.GetPixelFormat());
    ReleaseCompressedData();
    sourceFileName_.clear();
    state_ = JpegState::Empty;
    return picture;
}

int32_t TJpegImage::GetWidth() const { return BitmapCurrent() ? decodedBitmap_.Width() : reportedWidth_; }

int32_t TJpegImage::GetHeight() const { return BitmapCurrent() ? decodedBitmap_.Height() : reportedHeight_; }

void TJpegImage::SetWidth(int32_t width)
{
    if (BitmapCurrent())
        decodedBitmap_.SetWidth(width);
    else
        reportedWidth_ = std::max(width, 0);
}

void TJpegImage::SetHeight(int32_t height)
{
    if (BitmapCurrent())
        decodedBitmap_.SetHeight(height);
    else
        reportedHeight_ = std::max(height, 0);
}

void TJpegImage::StartLoad(JpegState pending)
{
    reportedWidth_ = GetWidth();
    reportedHeight_ = GetHeight();
    decodedBitmap_.Clear();
    ReleaseCompressedData();
    state_ = pending;
}

void TJpegImage::SizeBitmapAsReported()
{
    CheckDecodedSize(uint64_t(reportedWidth_), uint64_t(reportedHeight_), decodedBitmap_.GetPixelFormat());
    decodedBitmap_.SetSize(reportedWidth_, reportedHeight_);
}

// --- loading -------------------------------------------------------------------

void TJpegImage::LoadFromJpegFile(const std::string& fileName)
{
    if (!UseIjl()) {
        LoadFromFile(fileName);
        return;
    }
    sourceFileName_ = fileName;
    StartLoad(JpegState::FilePending);

    IjlFileReader reader(sourceFileName_);
    if (const std::optional<IjlHeader> header = reader.ReadHeader()) {
        uint32_t width = header->width, height = header->height;
        ScaleDimensions(width, height, scaleLevel_);
        SetWidth(static_cast<int32_t>(width));
        SetHeight(static_cast<int32_t>(height));
    }
}

void TJpegImage::SetSourcesStayInFiles(bool stay) { sourcesStayInFiles = stay; }

bool TJpegImage::SourcesStayInFiles() { return sourcesStayInFiles; }

void TJpegImage::LoadFromFile(const std::string& fileName)
{
    if (!sourcesStayInFiles) {
        RefuseFolder(fileName);
        std::ifstream file(fileName, std::ios::binary);
        if (!file)
            throw EInOutError("Cannot open file \"" + fileName + "\". " + std::strerror(errno));
        LoadFromStream(file);
        return;
    }
    FilePtr file(OpenForReading(fileName), &std::fclose);
    StartLoad(JpegState::DataPending);
    compressedFile_ = std::move(file);

    FileInput input(compressedFile_.get());
    ReadSourceHeader(input);
}

void TJpegImage::LoadFromStream(std::istream& stream)
{
    StartLoad(JpegState::DataPending);
    CopySourceStream(stream);

    MemoryInput input(compressedData_);
    ReadSourceHeader(input);
}

void TJpegImage::ReadSourceHeader(JpegInput& input)
{
    JpegDecompressor decompressor(input);
    decompressor.ReadHeader();
    const jpeg_decompress_struct& info = decompressor.Info();
    SetWidth(static_cast<int32_t>(info.image_width));
    SetHeight(static_cast<int32_t>(info.image_height));
    grayscaleSource_ = info.jpeg_color_space == JCS_GRAYSCALE;
}

void TJpegImage::ReleaseCompressedData()
{
    FreeBytes(compressedData_);
    compressedFile_.reset();
}

void TJpegImage::CopySourceStream(std::istream& stream)
{
    stream.clear();
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    stream.seekg(0, std::ios::beg);
    if (size >= 0 && stream) {
        compressedData_.resize(static_cast<std::size_t>(size));
        stream.read(reinterpret_cast<char*>(compressedData_.data()), size);
        compressedData_.resize(static_cast<std::size_t>(stream.gcount()));
    } else {
        // A stream that cannot seek: take what it has from here on.
        stream.clear();
        compressedData_.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
}

// --- decoding ------------------------------------------------------------------

void TJpegImage::SetScaleLevel(uint8_t level)
{
    scaleLevel_ = level;
    uint32_t width = static_cast<uint32_t>(GetWidth()), height = static_cast<uint32_t>(GetHeight());
    ScaleDimensions(width, height, level);
    SetWidth(static_cast<int32_t>(width));
    SetHeight(static_cast<int32_t>(height));
}

void TJpegImage::ScaleDimensions(uint32_t& width, uint32_t& height, uint8_t level)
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

void TJpegImage::DecodeBitmap(bool release)
{
    if (state_ == JpegState::Empty)
        SizeBitmapAsReported();  // nothing was loaded: the picture is the size set
    else if (state_ == JpegState::FilePending && UseIjl()) {
        if (!DecodeWithIjl())
            DecodeWithLibjpeg();
    } else if (state_ == JpegState::FilePending || state_ == JpegState::DataPending)
        DecodeWithLibjpeg();

    const bool releasing = release && SourceIsData();
    if (releasing)
        ReleaseCompressedData();
    state_ = HasCompressedData() && !releasing ? JpegState::PictureAndData : JpegState::Picture;
    sourceFileName_.clear();
}

bool TJpegImage::DecodeWithIjl()
{
    decodeWarnings_ = {};
    IjlFileReader reader(sourceFileName_);
    if (!reader.Ready()) {
        SizeBitmapAsReported();
        return true;
    }
    const std::optional<IjlHeader> header = reader.ReadHeader();
    if (!header || !header->GrayOrColour())
        return false;
    uint32_t width = header->width, height = header->height;
    ScaleDimensions(width, height, scaleLevel_);
    CheckDecodedSize(width, height, PixelFormat::pf24bit);
    decodedBitmap_ = Bitmap(static_cast<int>(width), static_cast<int>(height), PixelFormat::pf24bit);
    reportedWidth_ = static_cast<int32_t>(width);
    reportedHeight_ = static_cast<int32_t>(height);
    return reader.ReadPixels(decodedBitmap_, scaleLevel_);
}

std::unique_ptr<JpegInput> TJpegImage::OpenPendingSource()
{
    if (SourceIsFile())
        return std::make_unique<FileInput>(FilePtr(OpenForReading(sourceFileName_), &std::fclose));
    if (compressedFile_) {
        std::rewind(compressedFile_.get());
        return std::make_unique<FileInput>(compressedFile_.get());
    }
    return std::make_unique<MemoryInput>(compressedData_);
}

void TJpegImage::DecodeWithLibjpeg()
{
    const std::unique_ptr<JpegInput> input = OpenPendingSource();
    decodeWarnings_ = {};
    decodedBitmap_ = DecodeRows(*input, scaleLevel_, CmykConverter, nullptr, decodeWarnings_);
}

bool TJpegImage::DecodeInBands(BandReceiver& receiver)
{
    if ((state_ != JpegState::FilePending && state_ != JpegState::DataPending) ||
        (state_ == JpegState::FilePending && UseIjl()))
        return false;
    const std::unique_ptr<JpegInput> input = OpenPendingSource();
    decodeWarnings_ = {};
    DecodeRows(*input, scaleLevel_, CmykConverter, &receiver, decodeWarnings_);
    return true;
}

// --- saving --------------------------------------------------------------------

void TJpegImage::SaveToFile(const std::string& fileName)
{
    if (!BitmapCurrent())
        DecodeBitmap(true);
    if (UseIjl()) {
        decodedBitmap_.SetPixelFormat(PixelFormat::pf24bit);
        IjlWriteFile(decodedBitmap_, fileName, Quality, Comment.substr(0, MaxCommentLength));
        return;
    }
    AtomicFile file(fileName);
    AtomicFileOutput output(file);
    Encode(output);
    file.Commit();
}

void TJpegImage::SaveToStream(std::ostream& stream)
{
    if (!BitmapCurrent())
        DecodeBitmap(true);
    StreamOutput output(stream);
    Encode(output);
}

void TJpegImage::Encode(JpegOutput& output)
{
    decodedBitmap_.SetPixelFormat(PixelFormat::pf24bit);
    JpegCompressor compressor(output);
    if (decodedBitmap_.Empty())
        return;

    jpeg_compress_struct& info = compressor.Info();
    const JDIMENSION height = static_cast<JDIMENSION>(decodedBitmap_.Height());
    info.image_width = static_cast<JDIMENSION>(decodedBitmap_.Width());
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    compressor.SetDefaults();
    compressor.SetQuality(Quality, true);
    info.dct_method = JDCT_FLOAT;
    compressor.Start(true);
    if (!Comment.empty())
        compressor.WriteMarker(JPEG_COM, reinterpret_cast<const uint8_t*>(Comment.data()),
                               static_cast<unsigned>(std::min(Comment.size(), MaxCommentLength)));

    JSAMPROW rows[RowBatch];
    while (info.next_scanline < height) {
        const JDIMENSION count = PointAtRows(decodedBitmap_, info.next_scanline, rows);
        compressor.WriteScanlines(rows, count);
    }
    compressor.Finish();
}

}  // namespace zorvik
