// libwebp, for writing WebP copies and reading a WebP's features: its
// functions taken from it when first used (SharedLibrary) instead of linked at
// start. A file that includes this header calls them by their own names, which
// stand for the table's entries.
#pragma once

#include <webp/decode.h>
#include <webp/encode.h>

namespace zorvik {

#define ZORVIK_WEBP_FUNCTIONS(X) \
    X(WebPConfigInitInternal)    \
    X(WebPEncode)                \
    X(WebPDecodeBGR)             \
    X(WebPFree)                  \
    X(WebPGetFeaturesInternal)   \
    X(WebPMemoryWriterClear)     \
    X(WebPMemoryWriterInit)      \
    X(WebPMemoryWrite)           \
    X(WebPPictureFree)           \
    X(WebPPictureImportBGR)      \
    X(WebPPictureInitInternal)   \
    X(WebPValidateConfig)

struct WebpFunctions {
#define ZORVIK_DECLARE(function) decltype(&::function) function = nullptr;
    ZORVIK_WEBP_FUNCTIONS(ZORVIK_DECLARE)
#undef ZORVIK_DECLARE
};

// The table, the library loaded on the first call; raises Exception when it
// cannot be (a later call tries again).
const WebpFunctions& Webp();

}  // namespace zorvik

#ifndef ZORVIK_WEBP_LOADER
#define WebPConfigInitInternal (::zorvik::Webp().WebPConfigInitInternal)
#define WebPEncode (::zorvik::Webp().WebPEncode)
#define WebPDecodeBGR (::zorvik::Webp().WebPDecodeBGR)
#define WebPFree (::zorvik::Webp().WebPFree)
#define WebPGetFeaturesInternal (::zorvik::Webp().WebPGetFeaturesInternal)
#define WebPMemoryWriterClear (::zorvik::Webp().WebPMemoryWriterClear)
#define WebPMemoryWriterInit (::zorvik::Webp().WebPMemoryWriterInit)
#define WebPMemoryWrite (::zorvik::Webp().WebPMemoryWrite)
#define WebPPictureFree (::zorvik::Webp().WebPPictureFree)
#define WebPPictureImportBGR (::zorvik::Webp().WebPPictureImportBGR)
#define WebPPictureInitInternal (::zorvik::Webp().WebPPictureInitInternal)
#define WebPValidateConfig (::zorvik::Webp().WebPValidateConfig)
// The header's inline initialisers call the versioned functions directly.
#undef WebPConfigInit
#define WebPConfigInit(config) \
    WebPConfigInitInternal((config), WEBP_PRESET_DEFAULT, 75.f, WEBP_ENCODER_ABI_VERSION)
#undef WebPGetFeatures
#define WebPGetFeatures(data, size, features) \
    WebPGetFeaturesInternal((data), (size), (features), WEBP_DECODER_ABI_VERSION)
#define WebPPictureInit(picture) WebPPictureInitInternal((picture), WEBP_ENCODER_ABI_VERSION)
#endif
