/*
 * Opens the five libraries that EMF reading draws on and gathers their functions into one table,
 * built on the first call of Emf() and handed out by reference from then on.
 */
#define ZORVIK_EMF_LOADER
#include "codecs/EmfLibraries.h"

#include "platform/SharedLibrary.h"

namespace zorvik {

const EmfFunctions& Emf()
{
    // A static local is built once, even when threads call together, and stays unbuilt if its
    // initializer throws, so a later call runs it again; libraries already opened are statics of
    // their own and are not opened twice.
    static const EmfFunctions functions = [] {
        constexpr const char* purpose = "Reading enhanced metafiles (EMF)";
        // librsvg first: the others are among its own dependencies, which
        // opening them by name then finds already loaded.
        static const SharedLibrary rsvgLibrary(ZORVIK_RSVG_SONAME, purpose);
        static const SharedLibrary cairoLibrary(ZORVIK_CAIRO_SONAME, purpose);
        static const SharedLibrary pangocairoLibrary(ZORVIK_PANGOCAIRO_SONAME, purpose);
        static const SharedLibrary gobjectLibrary(ZORVIK_GOBJECT_SONAME, purpose);
        static const SharedLibrary emf2svgLibrary(ZORVIK_EMF2SVG_SONAME, purpose);
        EmfFunctions table;
// One name serves three times: as the table's field, through decltype as the pointer's type, and
// as the text looked up in the library.
#define ZORVIK_RESOLVE_FROM(library, function) \
    table.function = (library).Function<decltype(&::function)>(#function);
#define ZORVIK_FROM_RSVG(function) ZORVIK_RESOLVE_FROM(rsvgLibrary, function)
#define ZORVIK_FROM_CAIRO(function) ZORVIK_RESOLVE_FROM(cairoLibrary, function)
#define ZORVIK_FROM_PANGOCAIRO(function) ZORVIK_RESOLVE_FROM(pangocairoLibrary, function)
#define ZORVIK_FROM_GOBJECT(function) ZORVIK_RESOLVE_FROM(gobjectLibrary, function)
#define ZORVIK_FROM_EMF2SVG(function) ZORVIK_RESOLVE_FROM(emf2svgLibrary, function)
        ZORVIK_RSVG_FUNCTIONS(ZORVIK_FROM_RSVG)
        ZORVIK_CAIRO_FUNCTIONS(ZORVIK_FROM_CAIRO)
        ZORVIK_PANGOCAIRO_FUNCTIONS(ZORVIK_FROM_PANGOCAIRO)
        ZORVIK_GOBJECT_FUNCTIONS(ZORVIK_FROM_GOBJECT)
        ZORVIK_EMF2SVG_FUNCTIONS(ZORVIK_FROM_EMF2SVG)
#undef ZORVIK_FROM_EMF2SVG
#undef ZORVIK_FROM_GOBJECT
#undef ZORVIK_FROM_PANGOCAIRO
#undef ZORVIK_FROM_CAIRO
#undef ZORVIK_FROM_RSVG
#undef ZORVIK_RESOLVE_FROM
        return table;
    }();
    return functions;
}

}  // namespace zorvik
