// Helpers of the jpeg tests: JPEG bytes made and taken apart, libjpeg-turbo's
// own command-line coders run on them.
#pragma once

#include "platform/Bitmap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zorvik::test {

// A 24-bit picture of slow colour ramps, which JPEG keeps closely.
Bitmap SmoothPicture(int width, int height);

// The JPEG our encoder makes of `bitmap`.
std::string EncodeJpeg(const Bitmap& bitmap, int quality = 90, const std::string& comment = {});
// The picture in `file`, decoded at `level`.
Bitmap DecodeJpegFile(const std::string& file, uint8_t level = 0);

// A JPEG made directly with libjpeg from interleaved samples of `components`
// per pixel in `colorSpace` (a J_COLOR_SPACE), at `quality`; progressive in
// libjpeg's simple progression when asked; the first component sampled
// `hSampling` x `vSampling` times the others when given (0: libjpeg's own).
std::string EncodeRaw(const std::vector<uint8_t>& samples, int width, int height, int components,
                      int colorSpace, bool adobeMarker, bool progressive = false, int quality = 100,
                      int hSampling = 0, int vSampling = 0);

// The markers of a JPEG up to its first scan, in order, and their payloads.
struct Segment {
    uint8_t marker;
    std::string payload;
};
std::vector<Segment> Segments(const std::string& jpeg);
// The JPEG without its COM segments.
std::string WithoutComments(const std::string& jpeg);
// Every quantization table entry, with its precision in bits.
struct QuantTable {
    int bits;
    std::vector<int> entries;
};
std::vector<QuantTable> QuantTables(const std::string& jpeg);

// A binary PPM of the bitmap (24-bit), and the samples of a PPM or PGM.
std::string ToPpm(const Bitmap& bitmap);
struct Pnm {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> samples;  // red, green, blue (or gray), rows top-down
};
Pnm ParsePnm(const std::string& bytes);

// Runs a shell command and returns what it printed; fails the test on a
// non-zero exit.
std::string Run(const std::string& command);

// The largest difference of a sample between two 24-bit pictures of equal size.
int MaxDifference(const Bitmap& a, const Bitmap& b);
double MeanDifference(const Bitmap& a, const Bitmap& b);

}  // namespace zorvik::test

// libjpeg-turbo's own coders (djpeg, cjpeg) serve as the reference in some
// tests; scripts/setup.sh installs them. Without them such a test says so.
#define ZORVIK_NEED_JPEG_TOOLS()                                                                      \
    do {                                                                                              \
        if (std::string(ZORVIK_DJPEG).empty() || std::string(ZORVIK_CJPEG).empty())                   \
            GTEST_SKIP() << "djpeg and cjpeg are not installed (Debian package libjpeg-turbo-progs)"; \
    } while (false)
