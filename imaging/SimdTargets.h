// Which vector instruction set the vector kernels run on. Each kernel is
// compiled once for several (Highway's targets) and the best one this
// processor runs is chosen at run time. The environment variable ZORVIK_SIMD
// (a target's name: avx3_dl, avx3, avx2, sse4, emu128 or scalar, neon, sve,
// ...) forces one for the whole process; tests and benchmarks can also force
// each target in turn.
//
// The choice is this program's own (CpuTargets: what the processor and the
// system run), not Highway's library: the kernels need only Highway's headers,
// and a run pays for no library it does not use (Highway's calibrates its
// timers when it is loaded).
#pragma once

#include <hwy/highway.h>
#include <hwy/targets.h>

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

// Highway's bits of the targets this processor runs, the fallbacks included,
// as the processor's identification and the system's saved registers say.
int64_t CpuTargets();

// The kernels' choice, read by ZORVIK_DISPATCH; set up by the first call
// from ZORVIK_SIMD or the best target (a ZORVIK_SIMD that cannot be honoured
// raises std::invalid_argument, as ChosenSimdTarget does).
hwy::ChosenTarget& ChosenKernels();

}  // namespace zorvik

// ZORVIK_EXPORT(F), at namespace scope after the per-target definitions of
// F (foreach_target.h), makes the table of F's versions, one per compiled
// target, in the order Highway's ChosenTarget indexes them; ZORVIK_DISPATCH(F)
// is the version for the chosen target.
#define ZORVIK_EXPORT(FUNC)                                       \
    static decltype(&HWY_STATIC_DISPATCH(FUNC)) const HWY_CONCAT( \
        FUNC, ZorvikTable)[HWY_MAX_DYNAMIC_TARGETS + 2] = {       \
        HWY_CHOOSE_FALLBACK(FUNC), HWY_CHOOSE_TARGET_LIST(FUNC), HWY_CHOOSE_FALLBACK(FUNC)}
#define ZORVIK_DISPATCH(FUNC) (*(HWY_CONCAT(FUNC, ZorvikTable)[::zorvik::ChosenKernels().GetIndex()]))
