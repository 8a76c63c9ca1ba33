// Helpers shared by the metafile readers: error messages, the picture-size
// rules and the C locale that the libraries' number formatting needs.
#pragma once

#include <clocale>
#include <cstdint>
#include <locale.h>
#include <string>

namespace zorvik::metafile {

// EInvalidGraphic "<name>: not a valid <kind> (<reason>)".
[[noreturn]] void ThrowInvalid(const std::string& name, const char* kind, const std::string& reason);

// `length` units of which `unitsPerInch` make an inch, in pixels at 96 per
// inch, rounded to nearest (halves up). Zero or less when `length` is.
int64_t PixelsAt96Dpi(int64_t length, int64_t unitsPerInch);

// Raises EInvalidGraphic naming the file when a picture of width x height
// pixels is empty or would take more than MaxDecodedBytes at 24 bits.
void CheckPictureSize(int64_t width, int64_t height, const std::string& name);

// Little-endian reads from a byte buffer; the caller checks the bounds.
uint32_t ReadU32(const unsigned char* p);
void WriteU32(unsigned char* p, uint32_t value);
int32_t ReadI32(const unsigned char* p);
uint16_t ReadU16(const unsigned char* p);
int16_t ReadI16(const unsigned char* p);

// Switches the calling thread to the C locale for as long as it lives: the
// libraries write and read numbers with printf and scanf, which would use a
// decimal comma under a French locale.
class CLocaleScope {
public:
    CLocaleScope();
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t cLocale_;
    locale_t previous_;
};

}  // namespace zorvik::metafile
