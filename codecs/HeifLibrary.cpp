/*
 * Binds libheif's functions into one table on first use; the macro set first keeps their names
 * from turning into table lookups here.
 */
#define ZORVIK_HEIF_LOADER
#include "codecs/HeifLibrary.h"

#include "platform/SharedLibrary.h"

namespace zorvik {

const HeifFunctions& Heif()
{
    // A load that throws leaves this static uninitialised, so the next call runs the lambda again.
    static const HeifFunctions functions = [] {
        static const SharedLibrary library(ZORVIK_HEIF_SONAME, "Reading HEIF and AVIF pictures");
        HeifFunctions table;
#define ZORVIK_RESOLVE(function) table.function = library.Function<decltype(&::function)>(#function);
        ZORVIK_HEIF_FUNCTIONS(ZORVIK_RESOLVE)
#undef ZORVIK_RESOLVE
        return table;
    }();
    return functions;
}

}  // namespace zorvik
