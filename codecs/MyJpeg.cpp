/*
 * Moves a JPEG through the states in holds_: nothing, a file name for the vendor codec, compressed
 * bytes for libjpeg, or a decoded picture. A load drops what was held, records the new source and
 * reads its header; AssignTo, TakePicture and both saves go through DecodeBitmap, which makes the
 * pixels and then releases the source. Until a picture is held, the size lives in reportedWidth_
 * and reportedHeight_, so the getters and setters first ask BitmapCurrent. A scale level has to be
 * set before the decode to reach the pixels.
 */
#include "codecs/MyJpeg.h"

#include "codecs/IJL.h"
#include "codecs/IjlCodec.h"
#include "platform/AtomicFile.h"
#include "platform/FileOpen.h"

#include <algorithm>
#include <istream>
#include <iterator>
#include <optional>

namespace zorvik {

namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

std::FILE* OpenForReading(const std::string& fileName)
{
    std::FILE* file = OpenFileForReading(fileName);
    // libjpeg asks for 4096 bytes at a time; a larger buffer here makes fewer
    // system calls.
    std::setvbuf(file, nullptr, _IOFBF, 64 * 1024);
    return file;
}

// Reads a file opened for this decode alone, and closes it with the input.
class OwnedFileInput final : public JpegInput {
public:
    explicit OwnedFileInput(FilePtr file) : file_(std::move(file)), input_(file_.get()) {}
    std::size_t Read(uint8_t* buffer, std::size_t size) noexcept override
    {
        return input_.Read(buffer, size);
    }

private:
    // Declared before input_, which is built from file_.get() and so needs file_ to be initialised
    // first.
    FilePtr file_;
    FileJpegInput input_;
};

// `bytes` become the stream's whole content, from its first byte.
void CopyWholeStream(std::istream& stream, std::vector<uint8_t>& bytes)
{
    // A stream read to its end earlier still carries its state bits, and a set failbit would make
    // the seeks and tellg fail.
    stream.clear();
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    stream.seekg(0, std::ios::beg);
    if (size >= 0 && stream) {
        bytes.resize(static_cast<std::size_t>(size));
        stream.read(reinterpret_cast<char*>(bytes.data()), size);
        // Fewer bytes may arrive than the seek promised; the vector is cut to those really read.
        bytes.resize(static_cast<std::size_t>(stream.gcount()));
    } else {
        // A stream that cannot seek: take what it has from here on.
        stream.clear();
        bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
}

// Hands the encoder's bytes to a file the caller owns. Committing stays with the caller, so an
// encode that stops halfway publishes nothing.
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

}  // namespace

TJpegImage::TJpegImage() : ijlAvailable_(IjlUsable()) {}

TJpegImage::~TJpegImage() = default;

// The flag is fixed at construction but ijlInit is looked at on each call, so a load and its
// decode can get different answers. OpenPendingData therefore also accepts a source recorded by
// name.
bool TJpegImage::UseIjl() const { return ijlAvailable_ && ijlInit != nullptr; }

// --- the picture ---------------------------------------------------------------

void TJpegImage::Assign(const Bitmap& source)
{
    // Has to come before holds_ is set, because it resets holds_ to Nothing.
    ReleaseSource();
    decodedBitmap_ = source;
    holds_ = Holds::Picture;
}

void TJpegImage::AssignTo(Bitmap& destination)
{
    DecodeBitmap();
    destination = decodedBitmap_;
}

Bitmap TJpegImage::TakePicture()
{
    DecodeBitmap();
    // Recorded while the bitmap still has its size: once holds_ is Nothing, the getters answer
    // from these two fields.
    reportedWidth_ = decodedBitmap_.Width();
    reportedHeight_ = decodedBitmap_.Height();
    Bitmap picture = std::move(decodedBitmap_);
    decodedBitmap_ = Bitmap(0, 0, picture.GetPixelFormat());
    holds_ = Holds::Nothing;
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

void TJpegImage::SizeBitmapAsReported()
{
    // Checked before SetSize allocates. SetWidth and SetHeight raise a negative size to 0, so that
    // a -1 does not become a huge unsigned number here.
    CheckJpegDecodedSize(uint64_t(reportedWidth_), uint64_t(reportedHeight_),
                         decodedBitmap_.GetPixelFormat());
    decodedBitmap_.SetSize(reportedWidth_, reportedHeight_);
}

// --- loading -------------------------------------------------------------------

void TJpegImage::StartLoad()
{
    // Read first, while a current bitmap can still answer. If the new header cannot be read, this
    // earlier size stays the one reported.
    reportedWidth_ = GetWidth();
    reportedHeight_ = GetHeight();
    decodedBitmap_.Clear();
    ReleaseSource();
}

void TJpegImage::ReleaseSource()
{
    // Frees the memory itself: assigning {} would only empty the vector and
    // keep its capacity.
    std::vector<uint8_t>().swap(compressedData_);
    compressedFile_.reset();
    sourceFileName_.clear();
    holds_ = Holds::Nothing;
}

void TJpegImage::LoadFromJpegFile(const std::string& fileName)
{
    if (!UseIjl()) {
        LoadFromFile(fileName);
        return;
    }
    StartLoad();
    sourceFileName_ = fileName;
    holds_ = Holds::PendingFile;

    IjlFileReader reader(sourceFileName_);
    // An unreadable header is no error yet: the file stays pending and DecodeBitmap tries it
    // again, with libjpeg as the fallback. The size set here is already scaled, so at level 1 an
    // 800 by 600 file reports 400 by 300.
    if (const std::optional<IjlHeader> header = reader.ReadHeader()) {
        uint32_t width = header->width, height = header->height;
        ScaleJpegDimensions(width, height, scaleLevel_);
        SetWidth(static_cast<int32_t>(width));
        SetHeight(static_cast<int32_t>(height));
    }
}

void TJpegImage::LoadFromFile(const std::string& fileName)
{
    // Opened before StartLoad, so that a file that cannot be opened leaves the present picture or
    // source as it was.
    FilePtr file(OpenForReading(fileName), &std::fclose);
    StartLoad();
    compressedFile_ = std::move(file);
    holds_ = Holds::PendingData;

    FileJpegInput input(compressedFile_.get());
    ReadSourceHeader(input);
}

void TJpegImage::LoadFromStream(std::istream& stream)
{
    StartLoad();
    holds_ = Holds::PendingData;
    CopyWholeStream(stream, compressedData_);

    MemoryJpegInput input(compressedData_);
    ReadSourceHeader(input);
}

void TJpegImage::ReadSourceHeader(JpegInput& input)
{
    const JpegHeader header = ReadJpegHeader(input);
    SetWidth(static_cast<int32_t>(header.width));
    SetHeight(static_cast<int32_t>(header.height));
    grayscaleSource_ = header.grayscale;
}

// --- decoding ------------------------------------------------------------------

void TJpegImage::SetScaleLevel(uint8_t level)
{
    // Works from the size reported now, not from the full size: level 1 set twice on a width of
    // 800 reports 400, then 200. With a picture already held, the setters resize the bitmap
    // itself.
    scaleLevel_ = level;
    uint32_t width = static_cast<uint32_t>(GetWidth()), height = static_cast<uint32_t>(GetHeight());
    ScaleJpegDimensions(width, height, level);
    SetWidth(static_cast<int32_t>(width));
    SetHeight(static_cast<int32_t>(height));
}

void TJpegImage::DecodeBitmap()
{
    if (holds_ == Holds::Picture)
        return;
    if (holds_ == Holds::Nothing) {
        SizeBitmapAsReported();  // nothing was loaded: the picture is the size set
    } else if (holds_ == Holds::PendingFile && UseIjl() && DecodeWithIjl()) {
        // decoded by the vendor codec
    } else {
        // The input may read through compressedFile_ without owning it, so it lives only in this
        // block and is gone before ReleaseSource closes the file.
        const std::unique_ptr<JpegInput> input = OpenPendingData();
        decodeWarnings_ = {};
        decodedBitmap_ = DecodeJpeg(*input, DecodeOptions(), decodeWarnings_, &decodedOrigin_);
    }
    // Reached only when the decode did not throw, which is what keeps the source pending after an
    // error. ReleaseSource clears holds_, so Picture is set after it.
    ReleaseSource();
    holds_ = Holds::Picture;
}

bool TJpegImage::DecodeWithIjl()
{
    decodeWarnings_ = {};
    IjlFileReader reader(sourceFileName_);
    // Returning true keeps DecodeBitmap from turning to libjpeg.
    if (!reader.Ready()) {
        SizeBitmapAsReported();
        return true;
    }
    const std::optional<IjlHeader> header = reader.ReadHeader();
    if (!header || !header->GrayOrColour())
        return false;
    uint32_t width = header->width, height = header->height;
    ScaleJpegDimensions(width, height, scaleLevel_);
    CheckJpegDecodedSize(width, height, PixelFormat::pf24bit);
    decodedBitmap_ = Bitmap(static_cast<int>(width), static_cast<int>(height), PixelFormat::pf24bit);
    reportedWidth_ = static_cast<int32_t>(width);
    reportedHeight_ = static_cast<int32_t>(height);
    // On false, whatever was written to the bitmap does not matter: DecodeBitmap assigns libjpeg's
    // picture over it.
    return reader.ReadPixels(decodedBitmap_, scaleLevel_);
}

std::unique_ptr<JpegInput> TJpegImage::OpenPendingData()
{
    if (SourceIsFile())
        return std::make_unique<OwnedFileInput>(FilePtr(OpenForReading(sourceFileName_), &std::fclose));
    if (compressedFile_) {
        // The header read, or an earlier decode in bands, has left the position further on.
        std::rewind(compressedFile_.get());
        return std::make_unique<FileJpegInput>(compressedFile_.get());
    }
    return std::make_unique<MemoryJpegInput>(compressedData_);
}

bool TJpegImage::DecodeInBands(BandReceiver& receiver)
{
    // A file recorded by name passes only if the vendor codec can no longer be used; a picture
    // already decoded is turned away too.
    if (!SourceIsData() && !(SourceIsFile() && !UseIjl()))
        return false;
    const std::unique_ptr<JpegInput> input = OpenPendingData();
    decodeWarnings_ = {};
    DecodeJpegInBands(*input, DecodeOptions(), receiver, decodeWarnings_);
    return true;
}

// --- saving --------------------------------------------------------------------

void TJpegImage::SaveToFile(const std::string& fileName)
{
    DecodeBitmap();
    // Converts the held picture itself, not a copy, so it stays 24-bit after the save.
    decodedBitmap_.SetPixelFormat(PixelFormat::pf24bit);
    if (UseIjl()) {
        IjlWriteFile(decodedBitmap_, fileName, Quality, Comment.substr(0, JpegMaxCommentLength));
        return;
    }
    AtomicFile file(fileName);
    AtomicFileOutput output(file);
    try {
        EncodeJpeg(decodedBitmap_, Quality, Comment, output);
    } catch (const EJPEG&) {
        // libjpeg knows only that a write came short ("Output file write
        // error"): the file knows the system's reason.
        if (file.Failed())
            file.RaiseWriteError();
        throw;
    }
    // An exception from the encoder skips this, and the existing file is not replaced.
    file.Commit();
}

void TJpegImage::SaveToStream(std::ostream& stream)
{
    DecodeBitmap();
    decodedBitmap_.SetPixelFormat(PixelFormat::pf24bit);
    StreamJpegOutput output(stream);
    EncodeJpeg(decodedBitmap_, Quality, Comment, output);
}

}  // namespace zorvik
