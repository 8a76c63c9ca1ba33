// Kept metadata of the sources whose blocks their own libraries hand over
// without decoding a pixel: HEIF and AVIF (libheif's metadata items) and
// TIFF (libtiff's tags, the file itself being a TIFF structure).
#include "codecs/HeifLibrary.h"
#include "codecs/KeptBlocks.h"
#include "codecs/TiffMessages.h"

#include <tiffio.h>

#include <memory>
#include <string_view>
#include <vector>

namespace zorvik {

namespace {

// A block larger than this is no notice: left unread.
constexpr std::size_t MaxLibraryBlock = std::size_t{4} << 20;

// Deleters like this one let unique_ptr release the library's object on every early return of the
// readers below.
struct ContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct TiffDeleter {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// Only a view: the vector must outlive it and stay unchanged while it is used.
std::string_view Text(const std::vector<uint8_t>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// HEIF's EXIF item begins with the offset of the TIFF header after it.
std::span<const uint8_t> HeifExifTiff(const std::vector<uint8_t>& item)
{
    // An item that was never found arrives here as an empty vector and gives an empty span.
    if (item.size() < 4)
        return {};
    // Big-endian, counted from the end of these four bytes. With 00 00 00 06 and then "Exif\0\0",
    // the offset is 6 and the TIFF structure starts at byte 10 of the item.
    const std::size_t offset =
        std::size_t(item[0]) << 24 | std::size_t(item[1]) << 16 | std::size_t(item[2]) << 8 | item[3];
    // Compared by subtraction, which cannot wrap because the size is at least 4 here; 4 + offset
    // could wrap where size_t has 32 bits.
    if (offset > item.size() - 4)
        return {};
    return std::span(item).subspan(4 + offset);
}

// Reads a text tag of the directory that is current in `tiff`, so the same call answers
// differently once the EXIF directory has been entered. A missing tag gives an empty string.
std::string TiffText(TIFF* tiff, uint32_t tag)
{
    const char* text = nullptr;
    if (TIFFGetField(tiff, tag, &text) != 1 || text == nullptr)
        return {};
    return KeptText(std::string_view(text).substr(0, MaxLibraryBlock));
}

}  // namespace

KeptMetadata ReadKeptHeif(const std::string& fileName)
{
    const std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    if (!context ||
        heif_context_read_from_file(context.get(), fileName.c_str(), nullptr).code != heif_error_Ok)
        return {};
    heif_image_handle* raw = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &raw).code != heif_error_Ok)
        return {};
    // Declared after the context, so the handle is released before the context is freed.
    const std::unique_ptr<heif_image_handle, HandleDeleter> handle(raw);
    const int count = heif_image_handle_get_number_of_metadata_blocks(handle.get(), nullptr);
    if (count <= 0)
        return {};
    std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
    heif_image_handle_get_list_of_metadata_block_IDs(handle.get(), nullptr, ids.data(), count);
    std::vector<uint8_t> exif, xmp;
    for (const heif_item_id id : ids) {
        const std::string_view type = heif_image_handle_get_metadata_type(handle.get(), id);
        // XMP has no item type of its own in HEIF: it is a generic MIME item, told apart by its
        // content type.
        const std::string_view content = heif_image_handle_get_metadata_content_type(handle.get(), id);
        std::vector<uint8_t>* into = type == "Exif"                     ? &exif
                                     : content == "application/rdf+xml" ? &xmp
                                                                        : nullptr;
        const std::size_t size = heif_image_handle_get_metadata_size(handle.get(), id);
        // The first block of each kind that can be read wins; later ones are passed over because
        // the vector is already filled.
        if (!into || !into->empty() || size == 0 || size > MaxLibraryBlock)
            continue;
        into->resize(size);
        // Emptied again after a failed read, so that half-read bytes are not parsed and a later
        // block of the same kind still gets its turn.
        if (heif_image_handle_get_metadata(handle.get(), id, into->data()).code != heif_error_Ok)
            into->clear();
    }
    // EXIF is parsed first because CompleteKept fills only what is still empty: where both blocks
    // name an author, EXIF's stays.
    KeptMetadata kept = ParseKeptExif(HeifExifTiff(exif));
    CompleteKept(kept, ParseKeptXmp(Text(xmp)));
    return kept;
}

KeptMetadata ReadKeptTiff(const std::string& fileName)
{
    // libtiff's complaints about a damaged file are the reader's to report.
    const TiffMessages quiet;
    // The "m" turns off libtiff's memory mapping, so the file is read with ordinary reads.
    const std::unique_ptr<TIFF, TiffDeleter> tiff(TIFFOpen(fileName.c_str(), "rm"));
    if (!tiff)
        return {};
    KeptMetadata kept;
    // The tags of the first directory, the XMP packet among them, have to be read before
    // TIFFReadEXIFDirectory, which makes the EXIF directory the current one.
    kept.copyright = TiffText(tiff.get(), TIFFTAG_COPYRIGHT);
    kept.artist = TiffText(tiff.get(), TIFFTAG_ARTIST);
    uint32_t xmpSize = 0;
    const uint8_t* xmp = nullptr;
    KeptMetadata fromXmp;
    // The packet stays in libtiff's memory, so it is parsed at once, while its directory is still
    // loaded.
    if (TIFFGetField(tiff.get(), TIFFTAG_XMLPACKET, &xmpSize, &xmp) == 1 && xmp && xmpSize <= MaxLibraryBlock)
        fromXmp = ParseKeptXmp({reinterpret_cast<const char*>(xmp), xmpSize});
    toff_t exifIfd = 0;
    if (TIFFGetField(tiff.get(), TIFFTAG_EXIFIFD, &exifIfd) == 1 &&
        TIFFReadEXIFDirectory(tiff.get(), exifIfd)) {
        const std::string date = TiffText(tiff.get(), EXIFTAG_DATETIMEORIGINAL);
        // Offset and fraction are taken only beside a valid date. Without one all three stay
        // empty, and CompleteKept can take the whole set from XMP.
        if (IsExifDate(date)) {
            kept.dateTaken = date;
            if (const std::string offset = TiffText(tiff.get(), EXIFTAG_OFFSETTIMEORIGINAL);
                IsExifOffset(offset))
                kept.offsetTime = offset;
            if (const std::string subSec = TiffText(tiff.get(), EXIFTAG_SUBSECTIMEORIGINAL);
                IsExifSubSec(subSec))
                kept.subSecTime = subSec;
        }
    }
    CompleteKept(kept, fromXmp);
    return kept;
}

}  // namespace zorvik
