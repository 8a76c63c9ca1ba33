// Little CMS runs a transform between two RGB matrix-shaper profiles on 8-bit
// samples through three small tables per channel: a curve from the sample to
// a 1.14 fixed-point linear value, a 3x3 fixed-point matrix with an offset,
// and a curve from the clipped 1.14 result back to a sample. It walks them
// one pixel at a time behind a generic per-pixel loop; MatrixShaper keeps
// the same tables and runs them on whole rows, up to eight pixels at a time
// (sixty-four with AVX-512 VBMI), giving the same bytes several times faster.
//
// The tables are taken from Little CMS while it builds the transform (an
// optimisation plug-in that looks at the joined pipeline and declines, so
// Little CMS goes on as it would) and computed the way Little CMS computes
// them; a probe through both decides whether they may be used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace zorvik {

// The code that runs the tables: the vector kernel, compiled by Highway for
// each target and run on the one chosen for the process (SimdTargets.h), or
// the plain loop, one pixel at a time (the yardstick the tests hold the
// kernel to). Both give the same bytes.
enum class ShaperKernel {
    Vector,
    Plain,
};

class MatrixShaper {
public:
    // Runs `count` blue-green-red pixels from `in` to `out`, which may be the
    // same memory.
    void ToBgr(const uint8_t* in, uint8_t* out, std::size_t count,
               ShaperKernel kernel = ShaperKernel::Vector) const;

    // Tables as Little CMS builds them; filled by MatrixShaperContext.
    struct Tables {
        int32_t toLinear[3][256];  // red, green, blue sample -> 1.14
        int32_t matrix[3][3];      // rows: red, green, blue out; columns: red, green, blue in
        int32_t offset[3];         // 1.14, rounding included
        // 1.14 (0..16384) -> sample; int32 so that vector gathers read them.
        // Padded to a multiple of 8 entries.
        int32_t toSample[3][16392];
    };
    explicit MatrixShaper(std::unique_ptr<Tables> tables);
    ~MatrixShaper();
    MatrixShaper(const MatrixShaper&) = delete;
    MatrixShaper& operator=(const MatrixShaper&) = delete;

    // Whether the vector kernel may run the tables with byte and word
    // permutes on AVX-512 VBMI (Highway's AVX3_DL target): the first curves
    // within 0..32767, the coefficients and offsets within 16 bits, the last
    // curves never falling and rising by few steps per run of values (the
    // kernel gathers from the tables otherwise).
    bool Permutable() const { return permutable_ != nullptr; }

    struct PermutableTables;

private:
    std::unique_ptr<Tables> tables_;
    std::unique_ptr<PermutableTables> permutable_;  // nullptr when the tables do not allow it
};

// A Little CMS context in which the making of an 8-bit RGB-to-RGB transform
// leaves its matrix-shaper tables behind. Profiles and transforms used with
// it must be opened and made in Handle(), and freed before it.
class MatrixShaperContext {
public:
    MatrixShaperContext();
    ~MatrixShaperContext();
    MatrixShaperContext(const MatrixShaperContext&) = delete;
    MatrixShaperContext& operator=(const MatrixShaperContext&) = delete;

    void* Handle() const { return context_; }  // cmsContext; nullptr if Little CMS failed

    // The tables of the transform last made in this context, if Little CMS
    // made it a matrix-shaper and the tables give the transform's own bytes
    // on a probe through the colour cube; else nullptr. `transform` is that
    // transform (cmsHTRANSFORM, 8-bit blue-green-red in and out).
    std::unique_ptr<MatrixShaper> Take(void* transform);

    // Filled by the plug-in while a transform is made; emptied by Take.
    struct Capture {
        std::unique_ptr<MatrixShaper::Tables> tables;
    };

private:
    void* context_ = nullptr;
    Capture capture_;
};

}  // namespace zorvik
