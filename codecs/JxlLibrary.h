// libjxl, for reading JPEG XL pictures: its functions taken from it when
// first used (SharedLibrary) instead of linked at start. A file that includes
// this header calls them by their own names, which stand for the table's
// entries.
#pragma once

#include <jxl/decode.h>
#include <jxl/encode.h>  // JxlColorEncodingSetToSRGB

namespace zorvik {

#define ZORVIK_JXL_FUNCTIONS(X)           \
    X(JxlColorEncodingSetToSRGB)          \
    X(JxlDecoderCreate)                   \
    X(JxlDecoderDestroy)                  \
    X(JxlDecoderCloseInput)               \
    X(JxlDecoderGetBasicInfo)             \
    X(JxlDecoderGetColorAsEncodedProfile) \
    X(JxlDecoderGetColorAsICCProfile)     \
    X(JxlDecoderGetICCProfileSize)        \
    X(JxlDecoderImageOutBufferSize)       \
    X(JxlDecoderProcessInput)             \
    X(JxlDecoderReleaseInput)             \
    X(JxlDecoderSetImageOutCallback)      \
    X(JxlDecoderSetInput)                 \
    X(JxlDecoderSetKeepOrientation)       \
    X(JxlDecoderSetPreferredColorProfile) \
    X(JxlDecoderSetUnpremultiplyAlpha)    \
    X(JxlDecoderSubscribeEvents)

struct JxlFunctions {
#define ZORVIK_DECLARE(function) decltype(&::function) function = nullptr;
    ZORVIK_JXL_FUNCTIONS(ZORVIK_DECLARE)
#undef ZORVIK_DECLARE
};

// The table, the library loaded on the first call; raises Exception when it
// cannot be (a later call tries again).
const JxlFunctions& Jxl();

}  // namespace zorvik

#ifndef ZORVIK_JXL_LOADER
#define JxlColorEncodingSetToSRGB (::zorvik::Jxl().JxlColorEncodingSetToSRGB)
#define JxlDecoderCreate (::zorvik::Jxl().JxlDecoderCreate)
#define JxlDecoderDestroy (::zorvik::Jxl().JxlDecoderDestroy)
#define JxlDecoderCloseInput (::zorvik::Jxl().JxlDecoderCloseInput)
#define JxlDecoderGetBasicInfo (::zorvik::Jxl().JxlDecoderGetBasicInfo)
#define JxlDecoderGetColorAsEncodedProfile (::zorvik::Jxl().JxlDecoderGetColorAsEncodedProfile)
#define JxlDecoderGetColorAsICCProfile (::zorvik::Jxl().JxlDecoderGetColorAsICCProfile)
#define JxlDecoderGetICCProfileSize (::zorvik::Jxl().JxlDecoderGetICCProfileSize)
#define JxlDecoderImageOutBufferSize (::zorvik::Jxl().JxlDecoderImageOutBufferSize)
#define JxlDecoderProcessInput (::zorvik::Jxl().JxlDecoderProcessInput)
#define JxlDecoderReleaseInput (::zorvik::Jxl().JxlDecoderReleaseInput)
#define JxlDecoderSetImageOutCallback (::zorvik::Jxl().JxlDecoderSetImageOutCallback)
#define JxlDecoderSetInput (::zorvik::Jxl().JxlDecoderSetInput)
#define JxlDecoderSetKeepOrientation (::zorvik::Jxl().JxlDecoderSetKeepOrientation)
#define JxlDecoderSetPreferredColorProfile (::zorvik::Jxl().JxlDecoderSetPreferredColorProfile)
#define JxlDecoderSetUnpremultiplyAlpha (::zorvik::Jxl().JxlDecoderSetUnpremultiplyAlpha)
#define JxlDecoderSubscribeEvents (::zorvik::Jxl().JxlDecoderSubscribeEvents)
#endif

#include <memory>

namespace zorvik {

// A decoder destroyed with its owner (the library's own C++ helper calls
// the linked functions).
struct JxlDecoderDeleter {
    void operator()(JxlDecoder* decoder) const { JxlDecoderDestroy(decoder); }
};
using JxlDecoderPtr = std::unique_ptr<JxlDecoder, JxlDecoderDeleter>;
inline JxlDecoderPtr JxlDecoderMake(const JxlMemoryManager* memoryManager)
{
    return JxlDecoderPtr(JxlDecoderCreate(memoryManager));
}

}  // namespace zorvik
