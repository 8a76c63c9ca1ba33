// What the fuzz targets share: a Qt application for the readers that need
// one, and a scratch file for the readers that only take a path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zorvik::fuzz {

// Creates the (offscreen) application object once; fonts, icon plugins and
// painting on pictures all expect it.
void EnsureApplication();

// A path in a private temporary folder, removed when the process ends;
// `name` is the file name, which picks the kind of picture for the loaders.
std::string ScratchPath(const std::string& name);

// Writes the bytes to `path`, replacing what was there; aborts on failure, as
// a target cannot go on without its input.
void WriteScratch(const std::string& path, const uint8_t* data, std::size_t size);

// Whether the header of an enhanced metafile, or the placeable header of a
// metafile, claims a picture above `maxPixels`. Such a picture is drawn, as
// it should be, but for many seconds: fuzzing it only repeats the work of a
// smaller one, while the size bound itself is covered by the tests.
bool MetafileClaimsMoreThan(const uint8_t* data, std::size_t size, bool enhanced, long long maxPixels);

// Whether a JPEG XL file's header claims a picture above `maxPixels`, for the
// same reason: it is decoded whole, with no smaller scale to ask for.
bool JpegXlClaimsMoreThan(const uint8_t* data, std::size_t size, long long maxPixels);

// Aborts with the message when the condition fails: a broken promise of the
// code under test, which libFuzzer then reports as a crash with its input.
void Require(bool condition, const char* message, const std::string& detail = {});

}  // namespace zorvik::fuzz
