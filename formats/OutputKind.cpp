/*
 * Puts output kinds and byte sizes into words and back, and hands a picture to the codec of its
 * kind. One table holds the words and the default quality of the kinds: WordsOf looks a kind up in
 * it, and KindFromName searches it the other way. Byte sizes are parsed and printed in units of
 * 1024, apart from that table. No state is kept between calls.
 */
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

// The first row is also the fallback of WordsOf, so JPEG has to stay first. A kind without a row
// here would take JPEG's words.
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

// Folds ASCII letters alone, whatever the locale. The sizes are compared first because std::equal
// reads b as far as a goes.
bool SameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// The result is a view into the caller's text and must not outlive it; a text of blanks alone
// comes back empty.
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
    // For JPEG, 0 gives 90, 75 stays 75 and 150 gives 100.
    return quality > 0 ? std::min(quality, 100) : DefaultQuality(kind);
}

std::optional<int64_t> ParseByteSize(std::string_view text)
{
    text = Trimmed(text);
    // The unit as ByteSizeText writes it ("60 KB", "2 MB", "900 B") or as
    // typed short ("60k"): any case, the blank and the B optional.
    int64_t unit = 1;
    // The B goes first, so that "60 KB" shrinks to "60 K", "60 " and "60". A second blank would
    // stay and fail the digit test.
    if (!text.empty() && (text.back() == 'b' || text.back() == 'B'))
        text.remove_suffix(1);
    if (!text.empty() && (text.back() == 'k' || text.back() == 'K')) {
        unit = 1024;
        text.remove_suffix(1);
    } else if (!text.empty() && (text.back() == 'm' || text.back() == 'M')) {
        unit = 1024 * 1024;
        text.remove_suffix(1);
    }
    if (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // Decimals, as in "61.5 KB", only with a unit: bytes are whole.
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // Ten digits keep the sum below well inside int64_t. "60." and ".5 KB" are refused here.
    if (whole.empty() || whole.size() > 10 ||
        (point != std::string_view::npos && (unit == 1 || fraction.empty() || fraction.size() > 3)))
        return std::nullopt;
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(whole) || !digits(fraction))
        return std::nullopt;
    // Counts whole units up to the limit test, thousandths of a unit after it. "61.5 KB" goes 61,
    // 61000, 61500; times 1024 and divided by 1000 that is 62976 bytes.
    int64_t thousandths = 0;
    for (const char c : whole)
        thousandths = thousandths * 10 + (c - '0');
    if (thousandths > MaxByteBudget)
        return std::nullopt;  // before the product below could overflow
    thousandths *= 1000;
    int64_t scale = 100;
    for (const char c : fraction) {
        thousandths += (c - '0') * scale;
        scale /= 10;
    }
    // Halves of a byte round up.
    const int64_t value = (thousandths * unit + 500) / 1000;
    // Tested again now that the unit is in: "2000 MB" passes the first test and is refused here.
    if (value <= 0 || value > MaxByteBudget)
        return std::nullopt;
    return value;
}

std::string ByteSizeText(int64_t bytes)
{
    constexpr int64_t KiB = 1024;
    constexpr int64_t MiB = 1024 * KiB;
    // MB comes first, since its multiples are multiples of KB too. One and a half MB prints as
    // "1536 KB".
    if (bytes >= MiB && bytes % MiB == 0)
        return std::to_string(bytes / MiB) + " MB";
    if (bytes >= KiB && bytes % KiB == 0)
        return std::to_string(bytes / KiB) + " KB";
    if (bytes < KiB)
        return std::to_string(bytes) + " B";
    // One decimal can lose bytes: 62000 prints as "60.5 KB", which ParseByteSize reads as 61952.
    char text[32];
    std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / KiB);
    return text;
}

std::string EncodePicture(const Bitmap& picture, OutputKind kind, int32_t quality, const std::string& comment,
                          const MetadataBlocks& metadata, JpegCoding coding)
{
    switch (kind) {
    case OutputKind::Webp: return EncodeWebp(picture, quality, metadata);
    case OutputKind::Avif: return EncodeAvif(picture, quality, AvifEncoderChoice, AvifSpeed, metadata);
    case OutputKind::Jpeg: break;
    }
    // Quality is clamped here for JPEG; the other codecs get it as passed.
    return EncodeJpegToMemory(picture, std::clamp(quality, 1, 100), comment, metadata, coding);
}

}  // namespace zorvik
