// libwmf (the gd device) and libwmflite (the player), which draw Windows
// metafiles: their functions taken from them when the first WMF is drawn
// (SharedLibrary) instead of linked at start. A file that includes this
// header calls them by their own names, which stand for the table's entries.
#pragma once

#include <libwmf/api.h>
#include <libwmf/gd.h>
#include <libwmf/ipa.h>

namespace zorvik {

#define ZORVIK_WMF_DEVICE_FUNCTIONS(X) \
    X(wmf_api_create)                  \
    X(wmf_api_destroy)                 \
    X(wmf_gd_function)                 \
    X(wmf_gd_image_pixels)
#define ZORVIK_WMF_PLAYER_FUNCTIONS(X) \
    X(wmf_display_size)                \
    X(wmf_mem_open)                    \
    X(wmf_play)                        \
    X(wmf_scan)

struct WmfFunctions {
#define ZORVIK_DECLARE(function) decltype(&::function) function = nullptr;
    ZORVIK_WMF_DEVICE_FUNCTIONS(ZORVIK_DECLARE)
    ZORVIK_WMF_PLAYER_FUNCTIONS(ZORVIK_DECLARE)
#undef ZORVIK_DECLARE
};

// The table, the libraries loaded on the first call; raises Exception when
// one cannot be (a later call tries again).
const WmfFunctions& Wmf();

}  // namespace zorvik

#ifndef ZORVIK_WMF_LOADER
#define wmf_api_create (::zorvik::Wmf().wmf_api_create)
#define wmf_api_destroy (::zorvik::Wmf().wmf_api_destroy)
#define wmf_gd_function (::zorvik::Wmf().wmf_gd_function)
#define wmf_gd_image_pixels (::zorvik::Wmf().wmf_gd_image_pixels)
#define wmf_display_size (::zorvik::Wmf().wmf_display_size)
#define wmf_mem_open (::zorvik::Wmf().wmf_mem_open)
#define wmf_play (::zorvik::Wmf().wmf_play)
#define wmf_scan (::zorvik::Wmf().wmf_scan)
#endif
