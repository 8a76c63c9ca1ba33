/*
 * Resolves libjxl's functions by name into one table on first use and returns that same table
 * afterwards.
 */
#define ZORVIK_JXL_LOADER
#include "codecs/JxlLibrary.h"

#include "platform/SharedLibrary.h"

namespace zorvik {

const JxlFunctions& Jxl()
{
    static const JxlFunctions functions = [] {
        static const SharedLibrary library(ZORVIK_JXL_SONAME, "Reading JPEG XL pictures");
        JxlFunctions table;
// Needs ZORVIK_JXL_LOADER defined before the include: otherwise the header's macros would replace
// these names with calls to Jxl().
#define ZORVIK_RESOLVE(function) table.function = library.Function<decltype(&::function)>(#function);
        ZORVIK_JXL_FUNCTIONS(ZORVIK_RESOLVE)
#undef ZORVIK_RESOLVE
        return table;
    }();
    return functions;
}

}  // namespace zorvik
