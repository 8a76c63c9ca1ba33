// Which vector instruction set the vector kernels run on. Each kernel is
// compiled once for several (Highway's targets) and the best one this
// processor runs is chosen at run time. The environment variable ZORVIK_SIMD
// (a target's name: avx3_dl, avx3, avx2, sse4, emu128 or scalar, neon, sve,
// ...) forces one for the whole process; tests and benchmarks can also force
// each target in turn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorvik {

// Highway's bit for each target that the kernels were compiled for and this
// processor runs, best first.
std::vector<int64_t> SimdTargetsRun();

// The target's name as ZORVIK_SIMD takes it, in lower case ("avx2").
std::string SimdTargetName(int64_t target);

// The target the kernels run on now. Reads ZORVIK_SIMD the first time;
// throws std::invalid_argument when it names a target that is unknown or
// that this processor does not run.
int64_t ChosenSimdTarget();

// Makes the kernels run on `target` from now on, in every thread (for tests
// and benchmarks); 0 goes back to ZORVIK_SIMD's choice, or the best. Throws
// std::invalid_argument for a target not in SimdTargetsRun().
void ForceSimdTarget(int64_t target);

}  // namespace zorvik
