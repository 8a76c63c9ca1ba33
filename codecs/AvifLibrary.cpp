/*
 * Resolves libavif's functions into one table on first use; the define must precede the header,
 * whose macros would otherwise turn each name into a call of Avif().
 */
#define ZORVIK_AVIF_LOADER
#include "codecs/AvifLibrary.h"

#include "platform/SharedLibrary.h"

namespace zorvik {

const AvifFunctions& Avif()
{
    static const AvifFunctions functions = [] {
        static const SharedLibrary library(ZORVIK_AVIF_SONAME, "Writing AVIF copies");
        AvifFunctions table;
#define ZORVIK_RESOLVE(function) table.function = library.Function<decltype(&::function)>(#function);
        ZORVIK_AVIF_FUNCTIONS(ZORVIK_RESOLVE)
#undef ZORVIK_RESOLVE
        return table;
    }();
    return functions;
}

}  // namespace zorvik
