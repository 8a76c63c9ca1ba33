/*
 * Fills one table from two libraries on the first call to Wmf(). The define comes before the
 * include so that the names below stay libwmf's declarations and do not turn into table calls.
 */
#define ZORVIK_WMF_LOADER
#include "codecs/WmfLibraries.h"

#include "platform/SharedLibrary.h"

namespace zorvik {

const WmfFunctions& Wmf()
{
    static const WmfFunctions functions = [] {
        constexpr const char* purpose = "Reading Windows metafiles (WMF)";
        static const SharedLibrary device(ZORVIK_WMF_SONAME, purpose);
        // If this load throws, `device` stays constructed, and a later call resumes here.
        static const SharedLibrary player(ZORVIK_WMFLITE_SONAME, purpose);
        WmfFunctions table;
#define ZORVIK_FROM_DEVICE(function) table.function = device.Function<decltype(&::function)>(#function);
#define ZORVIK_FROM_PLAYER(function) table.function = player.Function<decltype(&::function)>(#function);
        ZORVIK_WMF_DEVICE_FUNCTIONS(ZORVIK_FROM_DEVICE)
        ZORVIK_WMF_PLAYER_FUNCTIONS(ZORVIK_FROM_PLAYER)
#undef ZORVIK_FROM_PLAYER
#undef ZORVIK_FROM_DEVICE
        return table;
    }();
    return functions;
}

}  // namespace zorvik
