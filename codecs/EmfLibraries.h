// The libraries that draw enhanced metafiles: libemf2svg turns the records
// into SVG, which librsvg draws through cairo and pango. Their functions are
// taken from them when the first EMF is drawn (SharedLibrary) instead of
// linked at start: with the GObject stack under them they are some thirty
// libraries, more than every other reader's together, which a run over JPEGs
// would load and initialise for nothing. GLib itself comes with Qt and stays
// linked. A file that includes this header calls the functions by their own
// names, which stand for the table's entries.
#pragma once

// glib's headers come before Qt's: Qt defines `signals` as a macro, which a
// glib structure uses as a member name.
#include <cairo.h>
#include <emf2svg.h>
#include <glib-object.h>
#include <librsvg/rsvg.h>
#include <pango/pangocairo.h>

namespace zorvik {

// One list a library, each opened by the name it was built against.
#define ZORVIK_EMF2SVG_FUNCTIONS(X) X(emf2svg)
#define ZORVIK_RSVG_FUNCTIONS(X) \
    X(rsvg_handle_new_from_data) \
    X(rsvg_handle_render_document)
#define ZORVIK_CAIRO_FUNCTIONS(X)     \
    X(cairo_create)                   \
    X(cairo_destroy)                  \
    X(cairo_image_surface_create)     \
    X(cairo_image_surface_get_data)   \
    X(cairo_image_surface_get_stride) \
    X(cairo_paint)                    \
    X(cairo_set_source_rgb)           \
    X(cairo_surface_destroy)          \
    X(cairo_surface_flush)            \
    X(cairo_surface_status)           \
    X(cairo_translate)
#define ZORVIK_PANGOCAIRO_FUNCTIONS(X) X(pango_cairo_font_map_set_default)
#define ZORVIK_GOBJECT_FUNCTIONS(X) X(g_object_unref)

#define ZORVIK_EMF_FUNCTIONS(X)    \
    ZORVIK_EMF2SVG_FUNCTIONS(X)    \
    ZORVIK_RSVG_FUNCTIONS(X)       \
    ZORVIK_CAIRO_FUNCTIONS(X)      \
    ZORVIK_PANGOCAIRO_FUNCTIONS(X) \
    ZORVIK_GOBJECT_FUNCTIONS(X)

struct EmfFunctions {
#define ZORVIK_DECLARE(function) decltype(&::function) function = nullptr;
    ZORVIK_EMF_FUNCTIONS(ZORVIK_DECLARE)
#undef ZORVIK_DECLARE
};

// The table, the libraries loaded on the first call; raises Exception when
// one cannot be (a later call tries again).
const EmfFunctions& Emf();

}  // namespace zorvik

#ifndef ZORVIK_EMF_LOADER
#define emf2svg (::zorvik::Emf().emf2svg)
#define rsvg_handle_new_from_data (::zorvik::Emf().rsvg_handle_new_from_data)
#define rsvg_handle_render_document (::zorvik::Emf().rsvg_handle_render_document)
#define cairo_create (::zorvik::Emf().cairo_create)
#define cairo_destroy (::zorvik::Emf().cairo_destroy)
#define cairo_image_surface_create (::zorvik::Emf().cairo_image_surface_create)
#define cairo_image_surface_get_data (::zorvik::Emf().cairo_image_surface_get_data)
#define cairo_image_surface_get_stride (::zorvik::Emf().cairo_image_surface_get_stride)
#define cairo_paint (::zorvik::Emf().cairo_paint)
#define cairo_set_source_rgb (::zorvik::Emf().cairo_set_source_rgb)
#define cairo_surface_destroy (::zorvik::Emf().cairo_surface_destroy)
#define cairo_surface_flush (::zorvik::Emf().cairo_surface_flush)
#define cairo_surface_status (::zorvik::Emf().cairo_surface_status)
#define cairo_translate (::zorvik::Emf().cairo_translate)
#define pango_cairo_font_map_set_default (::zorvik::Emf().pango_cairo_font_map_set_default)
#define g_object_unref (::zorvik::Emf().g_object_unref)
#endif
