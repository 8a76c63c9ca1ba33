#include "codecs/JpegMetadata.h"

#include "codecs/ByteSources.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace zorvik {

namespace {

constexpr uint8_t MarkerSOS = 0xDA, MarkerEOI = 0xD9, MarkerAPP1 = 0xE1, MarkerAPP2 = 0xE2;
constexpr char ExifSignature[] = "Exif\0";                   // followed by one more zero byte
constexpr char IccSignature[] = "ICC_PROFILE";               // followed by a zero byte
constexpr std::size_t IccHeader = sizeof(IccSignature) + 2;  // signature, 0, sequence, count
constexpr uint16_t OrientationTag = 0x0112;
constexpr uint16_t TypeShort = 3;

bool StartsWith(std::span<const uint8_t> bytes, const char* text, std::size_t length)
{
    return bytes.size() >= length && std::memcmp(bytes.data(), text, length) == 0;
}

// SOF0 to SOF15, but for the markers that share their range (DHT, JPG, DAC).
bool IsFrameHeader(uint8_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Collects what the markers hold, one segment at a time.
class Collector {
public:
    void Segment(uint8_t marker, std::span<const uint8_t> payload)
    {
        if (IsFrameHeader(marker) && payload.size() >= 5 && result_.width == 0) {
            result_.height = payload[1] << 8 | payload[2];
            result_.width = payload[3] << 8 | payload[4];
        } else if (marker == MarkerAPP1 && !haveExif_ && StartsWith(payload, ExifSignature, 6)) {
            haveExif_ = true;
            result_.orientation = ExifOrientation(payload.subspan(6));
        } else if (marker == MarkerAPP2 && StartsWith(payload, IccSignature, sizeof(IccSignature)) &&
                   payload.size() >= IccHeader) {
            const uint8_t sequence = payload[sizeof(IccSignature)];
            const uint8_t count = payload[sizeof(IccSignature) + 1];
            if (sequence == 0 || count == 0 || sequence > count || (iccCount_ != 0 && count != iccCount_) ||
                chunks_.count(sequence) != 0) {
                iccBroken_ = true;
                return;
            }
            iccCount_ = count;
            chunks_[sequence].assign(payload.begin() + IccHeader, payload.end());
        }
    }

    JpegMetadata Finish()
    {
        if (!iccBroken_ && iccCount_ != 0 && chunks_.size() == iccCount_) {
            for (auto& [sequence, chunk] : chunks_)
                result_.iccProfile.insert(result_.iccProfile.end(), chunk.begin(), chunk.end());
        }
        return std::move(result_);
    }

private:
    JpegMetadata result_;
    bool haveExif_ = false;
    bool iccBroken_ = false;
    unsigned iccCount_ = 0;
    std::map<unsigned, std::vector<uint8_t>> chunks_;
};

// A marker's segment length covers its own two bytes; these markers have none.
bool HasNoLength(uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8); }

// Walks the markers from the start of the stream to the first scan and hands
// APP1 and APP2 segments to the collector. Anything that is not where a
// marker must be ends the walk: the decoder judges the file, not this.
template <class Source>
JpegMetadata Walk(Source& source)
{
    Collector collector;
    if (source.Byte() != 0xFF || source.Byte() != 0xD8)
        return collector.Finish();
    std::vector<uint8_t> payload;
    for (;;) {
        int c = source.Byte();
        if (c != 0xFF)
            break;
        do
            c = source.Byte();
        while (c == 0xFF);  // fill bytes
        if (c == EOF || c == MarkerSOS || c == MarkerEOI)
            break;
        const uint8_t marker = static_cast<uint8_t>(c);
        if (HasNoLength(marker))
            continue;
        const int high = source.Byte(), low = source.Byte();
        if (high == EOF || low == EOF)
            break;
        const std::size_t length = std::size_t(high) << 8 | std::size_t(low);
        if (length < 2)
            break;
        if (marker != MarkerAPP1 && marker != MarkerAPP2 && !IsFrameHeader(marker)) {
            if (!source.Skip(length - 2))
                break;
            continue;
        }
        if (!source.Read(length - 2, payload))
            break;
        collector.Segment(marker, payload);
    }
    return collector.Finish();
}

}  // namespace

int ExifOrientation(std::span<const uint8_t> tiff)
{
    if (tiff.size() < 8)
        return 1;
    bool bigEndian;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        bigEndian = false;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        bigEndian = true;
    else
        return 1;
    const auto u16 = [&](std::size_t at) -> uint32_t {
        return bigEndian ? uint32_t(tiff[at]) << 8 | tiff[at + 1] : uint32_t(tiff[at + 1]) << 8 | tiff[at];
    };
    const auto u32 = [&](std::size_t at) -> uint32_t {
        return bigEndian ? u16(at) << 16 | u16(at + 2) : u16(at + 2) << 16 | u16(at);
    };
    if (u16(2) != 42)
        return 1;
    // Only IFD0 is read: the orientation of the main picture lives there, and
    // no chain of IFD offsets is followed, so a loop cannot hold us.
    const uint64_t ifd = u32(4);
    if (ifd + 2 > tiff.size())
        return 1;
    const uint32_t entries = u16(ifd);
    for (uint32_t i = 0; i < entries; ++i) {
        const uint64_t entry = ifd + 2 + uint64_t{i} * 12;
        if (entry + 12 > tiff.size())
            return 1;
        if (u16(entry) != OrientationTag)
            continue;
        if (u16(entry + 2) != TypeShort || u32(entry + 4) != 1)
            return 1;
        const uint32_t value = u16(entry + 8);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

JpegMetadata ParseJpegMetadata(std::span<const uint8_t> jpeg)
{
    SpanSource source(jpeg);
    return Walk(source);
}

JpegMetadata ReadJpegMetadata(const std::string& fileName)
{
    FileSource source(fileName);
    return Walk(source);
}

}  // namespace zorvik
