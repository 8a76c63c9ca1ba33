#include "codecs/PngMessages.h"

#include <dlfcn.h>
#include <png.h>

#include <cstdio>
#include <string>

// libpng takes its error and warning functions through png_set_error_fn, and
// Qt's reader calls it with no error function (libpng's own then prints and
// jumps back) and a warning function that logs through Qt. There is no other
// hook: libpng has no global handler, and Qt none for its reader's libpng.
// So this program defines png_set_error_fn itself, which the dynamic linker
// resolves Qt's call to (the executable comes first in its search, and the
// definition is exported: see CMakeLists.txt), and passes the call on to
// libpng's with our functions in the place of a missing error function and
// of the warning function while a PngMessages is alive. A reader that brings
// its own error function keeps it.

namespace zorvik {

namespace {

struct Kept {
    bool active = false;
    std::string error;
    std::string warnings;
};

thread_local Kept kept;

using SetErrorFn = void (*)(png_structrp, png_voidp, png_error_ptr, png_error_ptr);

SetErrorFn LibpngSetErrorFn()
{
    static const SetErrorFn real = [] {
        void* found = dlvsym(RTLD_NEXT, "png_set_error_fn", "PNG16_0");
        if (found == nullptr)
            found = dlsym(RTLD_NEXT, "png_set_error_fn");
        return reinterpret_cast<SetErrorFn>(found);
    }();
    return real;
}

void KeepPngError(png_structp png, png_const_charp message)
{
    if (kept.active)
        kept.error = message != nullptr ? message : "";
    else
        std::fprintf(stderr, "libpng error: %s\n", message != nullptr ? message : "");
    png_longjmp(png, 1);  // as libpng's own error function does; never returns
}

void KeepPngWarning(png_structp png, png_const_charp message)
{
    if (kept.active) {
        if (!kept.warnings.empty())
            kept.warnings += "; ";
        kept.warnings += message != nullptr ? message : "";
        return;
    }
    // The caller's own warning function, kept as the error pointer (see
    // png_set_error_fn below).
    if (const auto callers = reinterpret_cast<png_error_ptr>(png_get_error_ptr(png)))
        callers(png, message);
    else
        std::fprintf(stderr, "libpng warning: %s\n", message != nullptr ? message : "");
}

}  // namespace

PngMessages::PngMessages() { kept = Kept{true, {}, {}}; }

PngMessages::~PngMessages() { kept = Kept{}; }

std::string PngMessages::Text() const
{
    if (kept.error.empty() || kept.warnings.empty())
        return kept.error + kept.warnings;
    return kept.error + "; " + kept.warnings;
}

}  // namespace zorvik

extern "C" __attribute__((visibility("default"))) void png_set_error_fn(png_structrp png,
                                                                        png_voidp errorPointer,
                                                                        png_error_ptr errorFunction,
                                                                        png_error_ptr warningFunction)
{
    const zorvik::SetErrorFn real = zorvik::LibpngSetErrorFn();
    if (errorFunction != nullptr)
        real(png, errorPointer, errorFunction, warningFunction);
    else if (errorPointer != nullptr)  // the caller's warning function may want its pointer
        real(png, errorPointer, zorvik::KeepPngError, warningFunction);
    else  // Qt's readers and writers: the caller's warning function is kept as the pointer
        real(png, reinterpret_cast<png_voidp>(warningFunction), zorvik::KeepPngError, zorvik::KeepPngWarning);
}
