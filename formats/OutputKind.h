// What kind of file a format writes, and its byte budget: the options a
// format has beyond the original JPEG at a quality number. Their defaults
// (JPEG, no budget) are the original behaviour.
#pragma once

#include "codecs/KeptMetadata.h"
#include "codecs/JpegCodec.h"
#include "platform/Bitmap.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvik {

enum class OutputKind { Jpeg, Webp, Avif };

// "jpeg", "webp", "avif": the settings file's and zorvik-batch's word.
std::string_view KindName(OutputKind kind);
// The kind of a word, any letter case ("jpg" too); nothing for another word.
std::optional<OutputKind> KindFromName(std::string_view name);
// "JPEG", "WebP", "AVIF": the kind as the window shows it.
std::string_view KindTitle(OutputKind kind);
// ".jpg", ".webp", ".avif".
std::string_view KindExtension(OutputKind kind);

// The encoder's quality when the format's is empty or 0: JPEG's 90 as it
// always was; for WebP and AVIF the usual defaults of the libraries' own
// front ends, which are what those quality scales are tuned around.
int32_t DefaultQuality(OutputKind kind);
// The quality a format's value encodes at: its own when positive (at most
// 100), else the kind's default.
int32_t EffectiveQuality(OutputKind kind, int32_t quality);

// `picture` (24-bit) encoded as `kind` at `quality` (1 to 100, the kind's own
// scale) by that kind's codec, into memory, so that a byte budget can try
// several qualities before anything reaches the disk: 8-bit sRGB without
// metadata but the kept blocks, when there are some. A JPEG carries `comment`
// as every output does (none when empty) and is coded as `coding` says; WebP
// and AVIF carry none. Raises EInvalidGraphic when the encoder fails.
std::string EncodePicture(const Bitmap& picture, OutputKind kind, int32_t quality, const std::string& comment,
                          const MetadataBlocks& metadata = {}, JpegCoding coding = JpegCoding::Baseline);

// The largest byte budget taken: a web copy of a gigabyte is a typing error.
inline constexpr int64_t MaxByteBudget = int64_t{1} << 30;

// A byte budget as typed or as ByteSizeText writes it: a whole number of
// bytes, optionally followed by k or m (any case, with or without a B and one
// blank before it: "60k", "60 KB", "60kb", "900 B") for 1024 or 1024 x 1024;
// with k or m, up to three decimals ("61.5 KB"), rounded to the byte; blanks
// around it are allowed. Nothing for an empty, zero, negative, garbled or too
// large size.
std::optional<int64_t> ParseByteSize(std::string_view text);

// A budget for people: "60 KB", "2 MB", "61.5 KB", "900 B".
std::string ByteSizeText(int64_t bytes);

}  // namespace zorvik
