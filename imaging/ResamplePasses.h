// The pixel work of ResampleBitmap: both passes over 24-bit bitmaps with
// weight tables already built. Integer only.
#pragma once

#include "imaging/ZorvikProcs.h"

namespace zorvik {

// Which code does the two passes. Best is the fastest this processor runs;
// the others name one path each, so that tests and benchmarks can check and
// time every path the processor has. All give the same bytes.
enum class ResampleKernel {
    Best,
    Plain,   // plain C++, for every processor
    Avx2,    // 256-bit vectors: x86-64 with AVX2
    Avx512,  // 512-bit vectors: x86-64 with AVX-512 F and BW
};

// Whether this processor runs `kernel` (Best and Plain: always).
bool ResampleKernelRuns(ResampleKernel kernel);

// The path Best stands for from now on, in every thread: Best again for the
// fastest one. For tests and benchmarks only; throws std::invalid_argument
// for a path this processor does not run.
void SetResampleKernel(ResampleKernel kernel);

// The path Best stands for now: never Best itself.
ResampleKernel ChosenResampleKernel();

// Writes every pixel of dest from source: each source row is resampled along
// the row with `horizontal` (one list per destination column) and clamped to
// bytes, then the destination rows are formed from those rows with `vertical`
// (one list per destination row). The sizes must match the tables. Throws
// std::invalid_argument for a kernel this processor does not run.
void ResampleTwoPass(const Bitmap& source, Bitmap& dest, const WeightTable& horizontal,
                     const WeightTable& vertical, ResampleKernel kernel = ResampleKernel::Best);

}  // namespace zorvik
