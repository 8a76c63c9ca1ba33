// The JPEG picture: loading reads only the header, so that the size is known
// before any pixel is decoded; the pixels are decoded, at the scale chosen in
// between, the first time they are needed. Saving writes the held picture
// with a quality and a comment. A thin object over the free functions of
// JpegCodec, and over the vendor codec (IjlCodec) when it was usable at
// creation.
#pragma once

#include "codecs/JpegCodec.h"
#include "platform/Bitmap.h"

#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace zorvik {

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
    // Turns CMYK and YCCK rows into blue, green, red; CmykToBgr when empty.
    CmykRowConverter CmykConverter;
    // The part of the picture at ScaleLevel that the caller keeps, from its
    // top-left corner, in columns and rows (0: all): a decode through libjpeg
    // may then make only that part and a margin, as JpegDecodeOptions says,
    // and the picture taken (or handed over in bands) is that large. The
    // vendor codec decodes the whole.
    int32_t KeptColumns = 0;
    int32_t KeptRows = 0;
    // Where that part starts, when not at the corner: the picture taken
    // (not one in bands) may then start later, at DecodedOrigin().
    int32_t FirstColumn = 0;
    int32_t FirstRow = 0;
    // Where the decoded picture's first pixel is in the whole picture.
    JpegOrigin DecodedOrigin() const { return decodedOrigin_; }

    // The picture becomes a copy of `source`; a pending source is dropped
    // undecoded.
    void Assign(const Bitmap& source);
    // `destination` becomes a copy of the decoded picture (decoding it first).
    void AssignTo(Bitmap& destination);
    // The decoded picture itself (decoding it first), without a copy: the
    // object is left holding nothing but the picture's size.
    Bitmap TakePicture();

    int32_t GetWidth() const;
    int32_t GetHeight() const;
    void SetWidth(int32_t width);
    void SetHeight(int32_t height);

    // Records the file as the pending source and reads its header: through
    // the vendor codec, by name; else through LoadFromFile.
    void LoadFromJpegFile(const std::string& fileName);
    // Opens the file, which stays open as the pending source (a decode reads
    // it from its first byte, not a copy in memory), and reads its header: the
    // full size, whatever ScaleLevel is. EInOutError naming the file when it
    // cannot be opened.
    void LoadFromFile(const std::string& fileName);
    // Takes a copy of the stream's whole content, from its first byte, as the
    // pending source and reads its header as LoadFromFile does.
    void LoadFromStream(std::istream& stream);

    // 0 full size, 1 one half, 2 one quarter, 3 one eighth; other values
    // decode at full size. Shrinks the size reported now to match.
    void SetScaleLevel(uint8_t level);
    uint8_t ScaleLevel() const { return scaleLevel_; }
    static void ScaleDimensions(uint32_t& width, uint32_t& height, uint8_t level)
    {
        ScaleJpegDimensions(width, height, level);
    }

    using BandReceiver = JpegBandReceiver;
    static constexpr int32_t BandRows = JpegBandRows;

    // Decodes the pending compressed bytes through libjpeg, at ScaleLevel,
    // handing the picture to `receiver` in bands instead of keeping it: the
    // pixels are those AssignTo would give. The object stays as it was, its
    // source still pending. False, and nothing decoded, when no compressed
    // bytes are pending (nothing loaded, or the vendor codec would decode the
    // file): AssignTo is the way then.
    bool DecodeInBands(BandReceiver& receiver);

    // Decodes the pending source unless the picture is current, and lets the
    // source go. After an error the object keeps its pending source.
    void DecodeBitmap();

    // The warnings of the last decode through libjpeg (DecodeBitmap,
    // DecodeInBands); none after a decode by the vendor codec, which
    // reports none.
    const JpegWarnings& DecodeWarnings() const { return decodeWarnings_; }

    // Writes the picture as a JPEG file, replacing an existing one only once
    // the new one is complete.
    void SaveToFile(const std::string& fileName);
    // Appends the JPEG to `stream` (libjpeg); nothing for an empty picture.
    void SaveToStream(std::ostream& stream);

    // The picture is current: no decode is pending.
    bool BitmapCurrent() const { return holds_ == Holds::Picture; }
    // The pending source is SourceFileName, for the vendor codec.
    bool SourceIsFile() const { return holds_ == Holds::PendingFile; }
    // The pending source is compressed bytes: the opened file or a copy.
    bool SourceIsData() const { return holds_ == Holds::PendingData; }

    // Whether the last header read found a single gray component.
    bool GrayscaleSource() const { return grayscaleSource_; }
    const std::string& SourceFileName() const { return sourceFileName_; }
    // Whether the vendor codec was usable when the object was made.
    bool IjlAvailable() const { return ijlAvailable_; }

private:
    enum class Holds { Nothing, PendingFile, PendingData, Picture };

    // Keeps the size reported, drops the picture and any pending source.
    void StartLoad();
    void ReleaseSource();
    void SizeBitmapAsReported();
    void ReadSourceHeader(JpegInput& input);
    // Decodes the pending file through the vendor codec. False when the
    // library could not read it, for libjpeg to decode instead; a library
    // that cannot even start leaves a white picture of the reported size.
    bool DecodeWithIjl();
    // The pending compressed bytes from their first byte.
    std::unique_ptr<JpegInput> OpenPendingData();
    JpegDecodeOptions DecodeOptions() const
    {
        return {scaleLevel_, CmykConverter, KeptColumns, KeptRows, FirstColumn, FirstRow};
    }
    bool UseIjl() const;

    Bitmap decodedBitmap_;
    JpegOrigin decodedOrigin_;
    uint8_t scaleLevel_ = 0;
    bool grayscaleSource_ = false;
    std::string sourceFileName_;
    // The pending compressed bytes: the opened file, or a copy in memory.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> compressedFile_{nullptr, &std::fclose};
    std::vector<uint8_t> compressedData_;
    Holds holds_ = Holds::Nothing;
    JpegWarnings decodeWarnings_;
    bool ijlAvailable_ = false;
    // The size reported while no picture is held: a header read records it
    // here instead of allocating a white bitmap of that size.
    int32_t reportedWidth_ = 0;
    int32_t reportedHeight_ = 0;
};

}  // namespace zorvik
