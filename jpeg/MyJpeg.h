// The JPEG picture: loading reads only the header, so that the size is known
// before any pixel is decoded; the pixels are decoded, at the scale chosen in
// between, the first time they are needed. Encoding writes the held picture
// with a quality and a comment. The vendor codec (IjlCodec) is used when it
// was usable at creation, libjpeg otherwise.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Errors.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace zorvik {

class JpegInput;
class JpegOutput;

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

// What libjpeg warned about while decoding a picture: it decoded what it
// could and went on.
struct JpegWarnings {
    // Why the pixels are not all the picture's own: its data end early (the
    // rest is grey), or they are corrupt somewhere.
    enum class Damage { None, EndsEarly, Corrupt };

    long count = 0;                // libjpeg's num_warnings
    int firstCode = 0;             // libjpeg's message code of the first warning; 0 when none
    Damage damage = Damage::None;  // from the first warning that changes pixels
};

// What a TJpegImage holds, and so what its next decode does.
enum class JpegState {
    Empty,            // nothing loaded or assigned: only a size, set or left from before
    FilePending,      // SourceFileName awaits its decode
    DataPending,      // the compressed bytes (a copy, or the opened file) await their decode
    Picture,          // the picture is current, decoded or assigned; nothing else is held
    PictureAndData,   // the picture is current; a decode without release kept the compressed bytes
    PictureOverFile,  // a picture was assigned while a file was pending: that file is never decoded
    PictureOverData,  // a picture was assigned while compressed bytes were pending: never decoded
};

class TJpegImage {
public:
    TJpegImage();   // Create
    ~TJpegImage();  // Destroy
    TJpegImage(const TJpegImage&) = delete;
    TJpegImage& operator=(const TJpegImage&) = delete;

    // Quality used when saving, 1 to 100 (0 counts as 1, above 100 as 100).
    uint8_t Quality = 90;
    // Written into the JPEG as its comment; empty writes none through libjpeg.
    std::string Comment;
    // Turns a row of `width` CMYK samples into blue, green, red when the
    // picture is CMYK or YCCK (`inverted`: Adobe's files, 0 is full ink). When
    // empty, a plain ink-times-black conversion is used.
    std::function<void(const uint8_t* cmyk, uint8_t* bgr, unsigned width, bool inverted)> CmykConverter;

    // The picture becomes a copy of `source`; nothing needs decoding after.
    void Assign(const Bitmap& source);
    // `destination` becomes a copy of the decoded picture (decoding it first).
    void AssignTo(Bitmap& destination);
    // The decoded picture itself (decoding it first), without a copy: the
    // object is left Empty, holding only the picture's size.
    Bitmap TakePicture();

    int32_t GetWidth() const;
    int32_t GetHeight() const;
    void SetWidth(int32_t width);
    void SetHeight(int32_t height);

    // Records the file as the pending source and reads its header. Without
    // the vendor codec the whole file is read into memory at once.
    void LoadFromJpegFile(const std::string& fileName);
    // Opens the file and hands it to LoadFromStream; EInOutError naming the
    // file when it cannot be opened. While sources stay in files (below), the
    // opened file itself becomes the pending source instead of a copy.
    void LoadFromFile(const std::string& fileName);
    // Takes the stream's whole content, from its first byte, as the pending
    // source and reads its header: the full size, whatever ScaleLevel is.
    void LoadFromStream(std::istream& stream);

    // 0 full size, 1 one half, 2 one quarter, 3 one eighth; other values
    // decode at full size. Shrinks the size reported now to match.
    void SetScaleLevel(uint8_t level);
    uint8_t ScaleLevel() const { return scaleLevel_; }
    // Each side divided by 2, 4 or 8 and rounded up, as the codecs size a
    // scaled picture; other levels leave the sides unchanged.
    static void ScaleDimensions(uint32_t& width, uint32_t& height, uint8_t level);

    // Takes a decoded picture a band of rows at a time, top to bottom.
    class BandReceiver {
    public:
        virtual ~BandReceiver() = default;
        // Before the first band: the picture's size, pixel format and (for
        // 8 bits) palette.
        virtual void Begin(int32_t width, int32_t height, PixelFormat format,
                           const std::vector<PaletteEntry>& palette) = 0;
        // Rows first .. first + count - 1 of the picture, row i at
        // rows + i * distance; the memory is the receiver's to change until
        // it returns, and is then reused for the next band.
        virtual void Take(uint8_t* rows, std::ptrdiff_t distance, int32_t first, int32_t count) = 0;
    };
    // Rows in a band: a decode in bands holds no more of the picture.
    static constexpr int32_t BandRows = 32;

    // Decodes the pending file or compressed bytes through libjpeg, at
    // ScaleLevel, handing the picture to `receiver` in bands of BandRows
    // rows instead of keeping it: the pixels are those AssignTo would give.
    // The object stays as it was, its source still pending. False, and
    // nothing decoded, when no source is pending or the vendor codec would
    // decode it: AssignTo is the way then.
    bool DecodeInBands(BandReceiver& receiver);

    // Decodes the pending source unless the picture is current; with
    // `release` the compressed copy (or the kept file) is let go afterwards.
    // After an error the object keeps its pending source.
    void DecodeBitmap(bool release);

    // The warnings of the last decode through libjpeg (DecodeBitmap,
    // DecodeInBands); none after a decode by the vendor codec, which
    // reports none.
    const JpegWarnings& DecodeWarnings() const { return decodeWarnings_; }

    // Writes the picture as a JPEG file, replacing an existing one only once
    // the new one is complete.
    void SaveToFile(const std::string& fileName);
    // Appends the JPEG to `stream` (libjpeg); nothing for an empty picture.
    void SaveToStream(std::ostream& stream);

    // For programs that decode one large picture after another and mind their
    // memory: a file loaded without the vendor codec stays open as the
    // pending source and is decoded from the file, instead of being copied
    // into memory whole first. The decoded pixels are the same. Off unless
    // set; it holds for every object of the process.
    static void SetSourcesStayInFiles(bool stay);
    static bool SourcesStayInFiles();

    JpegState State() const { return state_; }
    // The picture is current: no decode is pending.
    bool BitmapCurrent() const;
    // The pending source, or the one an assigned picture stands over, is
    // SourceFileName.
    bool SourceIsFile() const;
    // Likewise, the compressed bytes.
    bool SourceIsData() const;
    // The compressed bytes are held, pending or kept.
    bool HasCompressedData() const;

    // Whether the last header read found a single gray component.
    bool GrayscaleSource() const { return grayscaleSource_; }
    const std::string& SourceFileName() const { return sourceFileName_; }
    // Whether the vendor codec was usable when the object was made.
    bool IjlAvailable() const { return ijlAvailable_; }

private:
    // Keeps the size reported, drops the picture and any compressed bytes,
    // and enters `pending`, for a load to fill in.
    void StartLoad(JpegState pending);
    void SizeBitmapAsReported();
    void CopySourceStream(std::istream& stream);
    void ReleaseCompressedData();
    // The full size and the colour space from the header: the size is
    // reported as it is, whatever ScaleLevel is.
    void ReadSourceHeader(JpegInput& input);
    // Decodes the pending file through the vendor codec. False when the
    // library could not read it, for libjpeg to decode instead; a library
    // that cannot even start leaves a white picture of the reported size.
    bool DecodeWithIjl();
    // The pending compressed bytes as libjpeg reads them, from their first
    // byte: the pending file opened for this decode alone, the kept file
    // rewound, or the copy in memory.
    std::unique_ptr<JpegInput> OpenPendingSource();
    void DecodeWithLibjpeg();
    void Encode(JpegOutput& output);
    bool UseIjl() const;

    Bitmap decodedBitmap_;
    uint8_t scaleLevel_ = 0;
    bool grayscaleSource_ = false;
    std::string sourceFileName_;
    // The pending compressed bytes: a copy in memory, or the opened file.
    std::vector<uint8_t> compressedData_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> compressedFile_{nullptr, &std::fclose};
    JpegState state_ = JpegState::Empty;
    JpegWarnings decodeWarnings_;
    bool ijlAvailable_ = false;
    // The size reported while no picture is held: a header read records it
    // here instead of allocating a white bitmap of that size.
    int32_t reportedWidth_ = 0;
    int32_t reportedHeight_ = 0;
};

}  // namespace zorvik
