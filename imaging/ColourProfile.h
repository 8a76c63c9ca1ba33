// Pictures that carry an ICC colour profile (Adobe RGB, ProPhoto, Display P3,
// a gray or CMYK profile...) turned into sRGB, the space the web assumes for
// a picture without one. Little CMS does the work: one transform, relative
// colorimetric with black-point compensation.
#pragma once

#include "imaging/MatrixShaper.h"
#include "platform/Bitmap.h"

#include <cstdint>
#include <memory>
#include <span>

namespace zorvik {

// A transform from a profile's space to sRGB, shared by every picture with the
// same profile bytes. Safe to use from several threads at once.
class SrgbTransform {
public:
    // The transform for this profile and the pixels it serves: kind Rgb for
    // blue-green-red samples (a 24-bit bitmap, or the palette of an 8-bit
    // one), Gray for gray samples, Cmyk for four ink samples. nullptr when the
    // profile is empty, refused by Little CMS, of another kind, or already
    // sRGB (it would change no sample by more than one step).
    enum class Kind { Rgb, Gray, Cmyk };
    static std::shared_ptr<const SrgbTransform> For(std::span<const uint8_t> profile, Kind kind);

    ~SrgbTransform();
    SrgbTransform(const SrgbTransform&) = delete;
    SrgbTransform& operator=(const SrgbTransform&) = delete;

    // Converts `count` samples (3, 1 or 4 bytes each, by kind) into
    // blue-green-red triples. For Cmyk, `inverted` says the samples are
    // stored inverted (Adobe's files: 0 is full ink). For Rgb, `samples` and
    // `bgr` may be the same memory.
    void ToBgr(const uint8_t* samples, uint8_t* bgr, std::size_t count, bool inverted = false) const;

    // Rgb: converts `count` blue-green-red pixels where they are.
    void ConvertInPlace(uint8_t* bgr, std::size_t count) const;

    Kind GetKind() const { return kind_; }

    // Whether Rgb samples run through MatrixShaper (the same bytes as Little
    // CMS's own loop, faster) rather than through Little CMS.
    bool RunsOwnTables() const { return shaper_ != nullptr; }

private:
    SrgbTransform(std::unique_ptr<MatrixShaperContext> context, void* transform, void* invertedTransform,
                  std::unique_ptr<MatrixShaper> shaper, Kind kind);
    std::unique_ptr<MatrixShaperContext> context_;  // outlives the transforms made in it
    void* transform_;                               // cmsHTRANSFORM
    void* invertedTransform_;                       // for inverted CMYK, else nullptr
    std::unique_ptr<MatrixShaper> shaper_;          // for Rgb matrix-shaper profiles, else nullptr
    Kind kind_;
};

// Converts a decoded picture (24-bit, or 8-bit through its palette) from the
// profile's space to sRGB in place. False, with the picture untouched, when
// the profile asks for no change or cannot be used for these pixels.
bool ConvertToSrgb(Bitmap& bitmap, std::span<const uint8_t> profile);

}  // namespace zorvik
