// libheif, for reading HEIF and AVIF pictures: its functions taken from it
// when first used (SharedLibrary) instead of linked at start. A file that
// includes this header calls them by their own names, which stand for the
// table's entries.
#pragma once

#include <libheif/heif.h>

namespace zorvik {

// The list of names drives both the table's members and the lookups that fill them, so the two
// cannot drift apart. The macros at the end of the header are written by hand and must match it. A
// name added only here gets an entry, but plain calls to it still mean the linked function; a name
// added only there does not compile, since the table has no such member.
#define ZORVIK_HEIF_FUNCTIONS(X)                        \
    X(heif_context_alloc)                               \
    X(heif_context_free)                                \
    X(heif_context_get_primary_image_handle)            \
    X(heif_context_read_from_file)                      \
    X(heif_decode_image)                                \
    X(heif_decoding_options_alloc)                      \
    X(heif_decoding_options_free)                       \
    X(heif_image_get_bits_per_pixel_range)              \
    X(heif_image_get_height)                            \
    X(heif_image_get_plane_readonly)                    \
    X(heif_image_get_width)                             \
    X(heif_image_handle_get_color_profile_type)         \
    X(heif_image_handle_get_height)                     \
    X(heif_image_handle_get_list_of_thumbnail_IDs)      \
    X(heif_image_handle_get_luma_bits_per_pixel)        \
    X(heif_image_handle_get_number_of_metadata_blocks)  \
    X(heif_image_handle_get_metadata_type)              \
    X(heif_image_handle_get_metadata_size)              \
    X(heif_image_handle_get_metadata_content_type)      \
    X(heif_image_handle_get_metadata)                   \
    X(heif_image_handle_get_list_of_metadata_block_IDs) \
    X(heif_image_handle_get_nclx_color_profile)         \
    X(heif_image_handle_get_number_of_thumbnails)       \
    X(heif_image_handle_get_raw_color_profile)          \
    X(heif_image_handle_get_raw_color_profile_size)     \
    X(heif_image_handle_get_thumbnail)                  \
    X(heif_image_handle_get_width)                      \
    X(heif_image_handle_has_alpha_channel)              \
    X(heif_image_handle_is_premultiplied_alpha)         \
    X(heif_image_handle_release)                        \
    X(heif_image_release)                               \
    X(heif_nclx_color_profile_free)

// One typed pointer for each listed name, null until the loader assigns it. The struct has to come
// before the macros below, which would otherwise rewrite its member names.
struct HeifFunctions {
// The leading :: reaches libheif's own declaration although the member has the same name, so the
// pointer takes its exact signature from the library's header. For example, heif_image_release
// becomes decltype(&::heif_image_release) heif_image_release = nullptr;
#define ZORVIK_DECLARE(function) decltype(&::function) function = nullptr;
    ZORVIK_HEIF_FUNCTIONS(ZORVIK_DECLARE)
#undef ZORVIK_DECLARE
};

// The table, the library loaded on the first call; raises Exception when it
// cannot be (a later call tries again).
const HeifFunctions& Heif();

}  // namespace zorvik

#ifndef ZORVIK_HEIF_LOADER
// These macros take no parameters, so a name is replaced even where it is not called, as when it
// is passed as a deleter. Each expansion ends in its own name, which the preprocessor does not
// expand again. The full ::zorvik path lets them work inside any namespace. libheif's header is
// included above them because its declarations would not parse once the names are macros.
// Whichever name is evaluated first loads the library, so the loading Exception can come out of
// any of them.
#define heif_context_alloc (::zorvik::Heif().heif_context_alloc)
// A context obtained through these names means the table is already filled, so freeing it cannot
// start a load or raise the loading Exception.
#define heif_context_free (::zorvik::Heif().heif_context_free)
#define heif_context_get_primary_image_handle (::zorvik::Heif().heif_context_get_primary_image_handle)
#define heif_context_read_from_file (::zorvik::Heif().heif_context_read_from_file)
#define heif_decode_image (::zorvik::Heif().heif_decode_image)
#define heif_decoding_options_alloc (::zorvik::Heif().heif_decoding_options_alloc)
#define heif_decoding_options_free (::zorvik::Heif().heif_decoding_options_free)
#define heif_image_get_bits_per_pixel_range (::zorvik::Heif().heif_image_get_bits_per_pixel_range)
#define heif_image_get_height (::zorvik::Heif().heif_image_get_height)
#define heif_image_get_plane_readonly (::zorvik::Heif().heif_image_get_plane_readonly)
#define heif_image_get_width (::zorvik::Heif().heif_image_get_width)
#define heif_image_handle_get_color_profile_type (::zorvik::Heif().heif_image_handle_get_color_profile_type)
#define heif_image_handle_get_height (::zorvik::Heif().heif_image_handle_get_height)
#define heif_image_handle_get_list_of_thumbnail_IDs \
    (::zorvik::Heif().heif_image_handle_get_list_of_thumbnail_IDs)
#define heif_image_handle_get_luma_bits_per_pixel (::zorvik::Heif().heif_image_handle_get_luma_bits_per_pixel)
#define heif_image_handle_get_list_of_metadata_block_IDs \
    (::zorvik::Heif().heif_image_handle_get_list_of_metadata_block_IDs)
#define heif_image_handle_get_metadata (::zorvik::Heif().heif_image_handle_get_metadata)
#define heif_image_handle_get_metadata_content_type \
    (::zorvik::Heif().heif_image_handle_get_metadata_content_type)
// The size is asked for first, so that the caller can provide the buffer that
// heif_image_handle_get_metadata fills.
#define heif_image_handle_get_metadata_size (::zorvik::Heif().heif_image_handle_get_metadata_size)
#define heif_image_handle_get_metadata_type (::zorvik::Heif().heif_image_handle_get_metadata_type)
#define heif_image_handle_get_number_of_metadata_blocks \
    (::zorvik::Heif().heif_image_handle_get_number_of_metadata_blocks)
#define heif_image_handle_get_nclx_color_profile (::zorvik::Heif().heif_image_handle_get_nclx_color_profile)
#define heif_image_handle_get_number_of_thumbnails \
    (::zorvik::Heif().heif_image_handle_get_number_of_thumbnails)
#define heif_image_handle_get_raw_color_profile (::zorvik::Heif().heif_image_handle_get_raw_color_profile)
// As with metadata, the profile's size comes first and its bytes are then copied into the caller's
// buffer.
#define heif_image_handle_get_raw_color_profile_size \
    (::zorvik::Heif().heif_image_handle_get_raw_color_profile_size)
#define heif_image_handle_get_thumbnail (::zorvik::Heif().heif_image_handle_get_thumbnail)
#define heif_image_handle_get_width (::zorvik::Heif().heif_image_handle_get_width)
#define heif_image_handle_has_alpha_channel (::zorvik::Heif().heif_image_handle_has_alpha_channel)
#define heif_image_handle_is_premultiplied_alpha (::zorvik::Heif().heif_image_handle_is_premultiplied_alpha)
#define heif_image_handle_release (::zorvik::Heif().heif_image_handle_release)
#define heif_image_release (::zorvik::Heif().heif_image_release)
#define heif_nclx_color_profile_free (::zorvik::Heif().heif_nclx_color_profile_free)
#endif
