#include "formats/OutputKind.h"

#include "codecs/AvifEncoder.h"
#include "codecs/JpegCodec.h"
#include "codecs/WebpEncoder.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace zorvik {

namespace {

struct KindWords {
    OutputKind kind;
    std::string_view name;
    std::string_view title;
    std::string_view extension;
    int32_t defaultQuality;
};

constexpr std::array<KindWords, 3> Kinds = {{
    {OutputKind::Jpeg, "jpeg", "JPEG", ".jpg", 90},
    {OutputKind::Webp, "webp", "WebP", ".webp", 80},
    {OutputKind::Avif, "avif", "AVIF", ".avif", 50},
}};

const KindWords& WordsOf(OutputKind kind)
{
    for (const KindWords& words : Kinds)
        if (words.kind == kind)
            return words;
    return Kinds[0];
}

bool SameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

std::string_view Trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::string_view KindName(OutputKind kind) { return WordsOf(kind).name; }
std::string_view KindTitle(OutputKind kind) { return WordsOf(kind).title; }
std::string_view KindExtension(OutputKind kind) { return WordsOf(kind).extension; }
int32_t DefaultQuality(OutputKind kind) { return WordsOf(kind).defaultQuality; }

std::optional<OutputKind> KindFromName(std::string_view name)
{
    name = Trimmed(name);
    if (SameLetters(name, "jpg"))
        return OutputKind::Jpeg;
    for (const KindWords& words : Kinds)
        if (SameLetters(name, words.name))
            return words.kind;
    return std::nullopt;
}

int32_t EffectiveQuality(OutputKind kind, int32_t quality)
{
    return quality > 0 ? std::min(quality, 100) : DefaultQuality(kind);
}

std::optional<int64_t> ParseByteSize(std::string_view text)
{
    text = Trimmed(text);
    int64_t unit = 1;
    if (!text.empty() && (text.back() == 'k' || text.back() == 'K')) {
        unit = 1024;
        text.remove_suffix(1);
    } else if (!text.empty() && (text.back() == 'm' || text.back() == 'M')) {
        unit = 1024 * 1024;
        text.remove_suffix(1);
    }
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    value *= unit;
    if (value <= 0 || value > MaxByteBudget)
        return std::nullopt;
    return value;
}

std::string ByteSizeText(int64_t bytes)
{
    constexpr int64_t KiB = 1024;
    constexpr int64_t MiB = 1024 * KiB;
    if (bytes >= MiB && bytes % MiB == 0)
        return std::to_string(bytes / MiB) + " MB";
    if (bytes >= KiB && bytes % KiB == 0)
        return std::to_string(bytes / KiB) + " KB";
    if (bytes < KiB)
        return std::to_string(bytes) + " B";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / KiB);
    return text;
}

std::string EncodePicture(const Bitmap& picture, OutputKind kind, int32_t quality, const std::string& comment)
{
    switch (kind) {
    case OutputKind::Webp: return EncodeWebp(picture, quality);
    case OutputKind::Avif: return EncodeAvif(picture, quality, AvifEncoderChoice, AvifSpeed);
    case OutputKind::Jpeg: break;
    }
    return EncodeJpegToMemory(picture, std::clamp(quality, 1, 100), comment);
}

}  // namespace zorvik
