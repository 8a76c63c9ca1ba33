// The EXIF side of kept metadata: reading the few tags kept from a source's
// block, and writing a block of only those.
#include "codecs/KeptBlocks.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zorvik {

namespace {

constexpr uint16_t TagArtist = 0x013B, TagCopyright = 0x8298, TagExifIfd = 0x8769;
constexpr uint16_t TagExifVersion = 0x9000, TagDateTimeOriginal = 0x9003, TagOffsetTimeOriginal = 0x9011,
                   TagSubSecTimeOriginal = 0x9291;
constexpr uint16_t TypeAscii = 2, TypeLong = 4, TypeUndefined = 7, TypeIfd = 13;

// The length of the UTF-8 sequence at `at`, or 0 when it is not one.
std::size_t Utf8Length(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    std::size_t length = lead < 0x80                   ? 1
                         : lead >= 0xC2 && lead < 0xE0 ? 2
                         : lead >= 0xE0 && lead < 0xF0 ? 3
                         : lead >= 0xF0 && lead < 0xF5 ? 4
                                                       : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    return length;
}

bool IsUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8Length(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

bool Digits(std::string_view text, std::size_t from, std::size_t count)
{
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                       text.begin() + static_cast<std::ptrdiff_t>(from + count),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Reads a TIFF structure without trusting any number in it.
class TiffReader {
public:
    explicit TiffReader(std::span<const uint8_t> tiff) : tiff_(tiff) {}

    // The header; false when it is not a TIFF one.
    bool Start(uint64_t& firstIfd)
    {
        if (tiff_.size() < 8 || tiff_[0] != tiff_[1] || (tiff_[0] != 'I' && tiff_[0] != 'M'))
            return false;
        bigEndian_ = tiff_[0] == 'M';
        firstIfd = U32(4);
        return U16(2) == 42;
    }

    struct Entry {
        uint16_t tag, type;
        uint32_t count;
        uint64_t at;  // where its value lies
        bool fits;    // whether all of it lies inside the block
    };

    // The entries of the IFD at `offset`; false when it does not fit. The
    // values of tags nobody reads may lie anywhere.
    bool Entries(uint64_t offset, std::vector<Entry>& entries) const
    {
        if (offset + 2 > tiff_.size())
            return false;
        const uint64_t count = U16(offset);
        if (offset + 2 + count * 12 > tiff_.size())
            return false;
        entries.clear();
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t entry = offset + 2 + i * 12;
            Entry e{static_cast<uint16_t>(U16(entry)), static_cast<uint16_t>(U16(entry + 2)), U32(entry + 4),
                    0, false};
            const uint64_t bytes = ValueBytes(e.type) * uint64_t{e.count};
            e.at = bytes <= 4 ? entry + 8 : U32(entry + 8);
            e.fits = e.at + bytes <= tiff_.size();
            entries.push_back(e);
        }
        return true;
    }

    std::string_view Ascii(const Entry& e) const
    {
        return {reinterpret_cast<const char*>(tiff_.data() + e.at), e.count};
    }
    uint32_t U32(uint64_t at) const
    {
        return bigEndian_ ? U16(at) << 16 | U16(at + 2) : U16(at + 2) << 16 | U16(at);
    }

private:
    uint32_t U16(uint64_t at) const
    {
        return bigEndian_ ? uint32_t(tiff_[at]) << 8 | tiff_[at + 1]
                          : uint32_t(tiff_[at + 1]) << 8 | tiff_[at];
    }
    // Bytes per value of the TIFF types; an unknown type counts as one, its
    // values never read.
    static uint64_t ValueBytes(uint16_t type)
    {
        switch (type) {
        case 3:
        case 8: return 2;
        case 4:
        case 9:
        case 11:
        case 13: return 4;
        case 5:
        case 10:
        case 12: return 8;
        default: return 1;
        }
    }

    std::span<const uint8_t> tiff_;
    bool bigEndian_ = false;
};

// An ASCII value up to its first zero.
std::string_view FirstString(std::string_view value) { return value.substr(0, value.find('\0')); }

// EXIF's Copyright holds the photographer's notice, a zero, then the
// editor's: both are kept, joined.
std::string CopyrightText(std::string_view value)
{
    const std::string photographer = KeptText(FirstString(value));
    const std::size_t zero = value.find('\0');
    const std::string editor =
        zero == std::string_view::npos ? "" : KeptText(FirstString(value.substr(zero + 1)));
    if (photographer.empty() || editor.empty())
        return photographer + editor;
    return KeptText(photographer + "; " + editor);
}

// Appends big-endian numbers and the values that do not fit in an entry.
class TiffWriter {
public:
    struct Value {
        uint16_t tag, type;
        std::string bytes;  // for a LONG, its four bytes
    };

    // An IFD at the end of the block and its values after it; returns where
    // the IFD begins. `patch` is set to where the value of entry `patchIndex`
    // lies, for an offset known only later.
    std::size_t Ifd(const std::vector<Value>& values, std::size_t patchIndex = SIZE_MAX,
                    std::size_t* patch = nullptr)
    {
        const std::size_t start = out_.size();
        std::size_t data = start + 2 + values.size() * 12 + 4;
        Put16(static_cast<uint16_t>(values.size()));
        std::string tail;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const Value& v = values[i];
            Put16(v.tag);
            Put16(v.type);
            Put32(static_cast<uint32_t>(v.type == TypeLong ? 1 : v.bytes.size()));
            if (patch && i == patchIndex)
                *patch = out_.size();
            if (v.bytes.size() <= 4) {
                out_ += v.bytes;
                out_.append(4 - v.bytes.size(), '\0');
            } else {
                Put32(static_cast<uint32_t>(data + tail.size()));
                tail += v.bytes;
                if (tail.size() % 2 != 0)
                    tail += '\0';  // values begin on a word boundary
            }
        }
        Put32(0);  // no next IFD: no thumbnail
        out_ += tail;
        return start;
    }

    void Put16(uint16_t v) { out_ += {char(v >> 8), char(v & 0xFF)}; }
    void Put32(uint32_t v)
    {
        Put16(static_cast<uint16_t>(v >> 16));
        Put16(static_cast<uint16_t>(v & 0xFFFF));
    }
    void Patch32(std::size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out_[at + i] = static_cast<char>(v >> (24 - 8 * i));
    }
    std::string& Bytes() { return out_; }

private:
    std::string out_;
};

// An ASCII value with its closing zero.
TiffWriter::Value Ascii(uint16_t tag, const std::string& text) { return {tag, TypeAscii, text + '\0'}; }

}  // namespace

std::string KeptText(std::string_view bytes)
{
    std::string text;
    if (IsUtf8(bytes)) {
        text.assign(bytes);
    } else {
        for (const char c : bytes) {
            const auto byte = static_cast<uint8_t>(c);
            if (byte < 0x80) {
                text += c;
            } else {
                text += static_cast<char>(0xC0 | byte >> 6);
                text += static_cast<char>(0x80 | (byte & 0x3F));
            }
        }
    }
    std::erase_if(text, [](char c) { return static_cast<uint8_t>(c) < 0x20 || c == 0x7F; });
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    text.erase(0, first);
    if (text.size() > MaxKeptText) {
        std::size_t cut = MaxKeptText;
        while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    // Blanks at the end only after the cut, which may leave one there.
    text.resize(text.find_last_not_of(' ') + 1);
    return text;
}

bool IsExifDate(std::string_view date)
{
    return date.size() == 19 && Digits(date, 0, 4) && date[4] == ':' && Digits(date, 5, 2) &&
           date[7] == ':' && Digits(date, 8, 2) && date[10] == ' ' && Digits(date, 11, 2) &&
           date[13] == ':' && Digits(date, 14, 2) && date[16] == ':' && Digits(date, 17, 2) &&
           date.substr(0, 4) != "0000";
}

bool IsExifOffset(std::string_view offset)
{
    return offset.size() == 6 && (offset[0] == '+' || offset[0] == '-') && Digits(offset, 1, 2) &&
           offset[3] == ':' && Digits(offset, 4, 2);
}

bool IsExifSubSec(std::string_view subSec)
{
    return !subSec.empty() && subSec.size() <= 9 && Digits(subSec, 0, subSec.size());
}

KeptMetadata ParseKeptExif(std::span<const uint8_t> tiff)
{
    TiffReader reader(tiff);
    uint64_t ifd0 = 0;
    std::vector<TiffReader::Entry> entries;
    if (!reader.Start(ifd0) || !reader.Entries(ifd0, entries))
        return {};
    KeptMetadata kept;
    uint64_t exifIfd = 0;
    const auto keptTag = [](uint16_t tag) {
        return tag == TagCopyright || tag == TagArtist || tag == TagExifIfd || tag == TagDateTimeOriginal ||
               tag == TagOffsetTimeOriginal || tag == TagSubSecTimeOriginal;
    };
    const auto broken = [&] {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const TiffReader::Entry& e) { return keptTag(e.tag) && !e.fits; });
    };
    if (broken())
        return {};
    for (const TiffReader::Entry& e : entries) {
        if (e.tag == TagCopyright && e.type == TypeAscii)
            kept.copyright = CopyrightText(reader.Ascii(e));
        else if (e.tag == TagArtist && e.type == TypeAscii)
            kept.artist = KeptText(FirstString(reader.Ascii(e)));
        else if (e.tag == TagExifIfd && (e.type == TypeLong || e.type == TypeIfd) && e.count == 1)
            exifIfd = reader.U32(e.at);
    }
    // The one EXIF IFD is read and no chain of IFDs followed, so that no loop
    // of offsets can hold the reader.
    if (exifIfd != 0) {
        if (!reader.Entries(exifIfd, entries) || broken())
            return {};
        for (const TiffReader::Entry& e : entries) {
            if (e.type != TypeAscii || !keptTag(e.tag) || e.tag == TagExifIfd)
                continue;
            const std::string text = KeptText(FirstString(reader.Ascii(e)));
            if (e.tag == TagDateTimeOriginal && IsExifDate(text))
                kept.dateTaken = text;
            else if (e.tag == TagOffsetTimeOriginal && IsExifOffset(text))
                kept.offsetTime = text;
            else if (e.tag == TagSubSecTimeOriginal && IsExifSubSec(text))
                kept.subSecTime = text;
        }
    }
    if (kept.dateTaken.empty()) {
        kept.offsetTime.clear();
        kept.subSecTime.clear();
    }
    return kept;
}

std::string MinimalExif(const KeptMetadata& kept)
{
    std::vector<TiffWriter::Value> ifd0;
    if (!kept.artist.empty())
        ifd0.push_back(Ascii(TagArtist, kept.artist));
    if (!kept.copyright.empty())
        ifd0.push_back(Ascii(TagCopyright, kept.copyright));
    const bool dated = !kept.dateTaken.empty();
    if (dated)
        ifd0.push_back({TagExifIfd, TypeLong, std::string(4, '\0')});
    if (ifd0.empty())
        return {};

    TiffWriter writer;
    writer.Bytes() = std::string("MM\0\x2A", 4);
    writer.Put32(8);
    std::size_t exifPointer = 0;
    writer.Ifd(ifd0, ifd0.size() - 1, &exifPointer);
    if (dated) {
        std::vector<TiffWriter::Value> exif = {{TagExifVersion, TypeUndefined, "0232"},
                                               Ascii(TagDateTimeOriginal, kept.dateTaken)};
        if (!kept.offsetTime.empty())
            exif.push_back(Ascii(TagOffsetTimeOriginal, kept.offsetTime));
        if (!kept.subSecTime.empty())
            exif.push_back(Ascii(TagSubSecTimeOriginal, kept.subSecTime));
        writer.Patch32(exifPointer, static_cast<uint32_t>(writer.Ifd(exif)));
    }
    return writer.Bytes();
}

}  // namespace zorvik
