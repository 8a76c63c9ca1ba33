/*
 * Looks up libwebp's functions by name on the first call; the define must precede the include, or
 * the names would expand to calls of Webp() itself.
 */
#define ZORVIK_WEBP_LOADER
#include "codecs/WebpLibrary.h"

#include "platform/SharedLibrary.h"

namespace zorvik {

const WebpFunctions& Webp()
{
    static const WebpFunctions functions = [] {
        static const SharedLibrary library(ZORVIK_WEBP_SONAME, "Writing WebP copies");
        WebpFunctions table;
#define ZORVIK_RESOLVE(function) table.function = library.Function<decltype(&::function)>(#function);
        ZORVIK_WEBP_FUNCTIONS(ZORVIK_RESOLVE)
#undef ZORVIK_RESOLVE
        return table;
    }();
    return functions;
}

}  // namespace zorvik
