#include "codecs/TiffMessages.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace zorvik {

namespace {

struct Kept {
    bool active = false;
    std::string errors;
    std::string warnings;
};

thread_local Kept kept;

void Append(std::string& to, const char* format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    if (!to.empty())
        to += "; ";
    to += text;
}

// Outside a TiffMessages (a reader that libtiff serves for someone else)
// the words are dropped: nothing of ours prints them, as Qt's own messages
// are not printed either.
extern "C" void KeepError(const char* /*module*/, const char* format, va_list args)
{
    if (kept.active)
        Append(kept.errors, format, args);
}

extern "C" void KeepWarning(const char* /*module*/, const char* format, va_list args)
{
    if (kept.active)
        Append(kept.warnings, format, args);
}

}  // namespace

TiffMessages::TiffMessages()
{
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(KeepError);
        TIFFSetWarningHandler(KeepWarning);
    });
    kept = Kept{true, {}, {}};
}

TiffMessages::~TiffMessages() { kept = Kept{}; }

std::string TiffMessages::Text() const
{
    if (kept.errors.empty() || kept.warnings.empty())
        return kept.errors + kept.warnings;
    return kept.errors + "; " + kept.warnings;
}

}  // namespace zorvik
