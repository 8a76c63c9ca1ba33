// libavif, for writing AVIF copies (and reading them back): its functions taken from it when first
// used (SharedLibrary) instead of linked at start. A file that includes this
// header calls them by their own names, which stand for the table's entries.
#pragma once

#include <avif/avif.h>

namespace zorvik {

#define ZORVIK_AVIF_FUNCTIONS(X)  \
    X(avifCodecName)              \
    X(avifEncoderCreate)          \
    X(avifEncoderDestroy)         \
    X(avifEncoderWrite)           \
    X(avifImageCreate)            \
    X(avifImageDestroy)           \
    X(avifImageRGBToYUV)          \
    X(avifDecoderCreate)          \
    X(avifDecoderDestroy)         \
    X(avifDecoderSetIOMemory)     \
    X(avifDecoderParse)           \
    X(avifDecoderNextImage)       \
    X(avifRGBImageAllocatePixels) \
    X(avifRGBImageFreePixels)     \
    X(avifImageYUVToRGB)          \
    X(avifImageSetMetadataExif)   \
    X(avifImageSetMetadataXMP)    \
    X(avifRGBImageSetDefaults)    \
    X(avifRWDataFree)             \
    X(avifResultToString)

struct AvifFunctions {
#define ZORVIK_DECLARE(function) decltype(&::function) function = nullptr;
    ZORVIK_AVIF_FUNCTIONS(ZORVIK_DECLARE)
#undef ZORVIK_DECLARE
};

// The table, the library loaded on the first call; raises Exception when it
// cannot be (a later call tries again).
const AvifFunctions& Avif();

}  // namespace zorvik

#ifndef ZORVIK_AVIF_LOADER
#define avifCodecName (::zorvik::Avif().avifCodecName)
#define avifEncoderCreate (::zorvik::Avif().avifEncoderCreate)
#define avifEncoderDestroy (::zorvik::Avif().avifEncoderDestroy)
#define avifEncoderWrite (::zorvik::Avif().avifEncoderWrite)
#define avifImageCreate (::zorvik::Avif().avifImageCreate)
#define avifImageDestroy (::zorvik::Avif().avifImageDestroy)
#define avifImageRGBToYUV (::zorvik::Avif().avifImageRGBToYUV)
#define avifDecoderCreate (::zorvik::Avif().avifDecoderCreate)
#define avifDecoderDestroy (::zorvik::Avif().avifDecoderDestroy)
#define avifDecoderSetIOMemory (::zorvik::Avif().avifDecoderSetIOMemory)
#define avifDecoderParse (::zorvik::Avif().avifDecoderParse)
#define avifDecoderNextImage (::zorvik::Avif().avifDecoderNextImage)
#define avifRGBImageAllocatePixels (::zorvik::Avif().avifRGBImageAllocatePixels)
#define avifRGBImageFreePixels (::zorvik::Avif().avifRGBImageFreePixels)
#define avifImageYUVToRGB (::zorvik::Avif().avifImageYUVToRGB)
#define avifImageSetMetadataExif (::zorvik::Avif().avifImageSetMetadataExif)
#define avifImageSetMetadataXMP (::zorvik::Avif().avifImageSetMetadataXMP)
#define avifRGBImageSetDefaults (::zorvik::Avif().avifRGBImageSetDefaults)
#define avifRWDataFree (::zorvik::Avif().avifRWDataFree)
#define avifResultToString (::zorvik::Avif().avifResultToString)
#endif
