/*
 * Decides which of Highway's compiled targets the kernels may use, by narrowing the process-wide
 * set that Highway reports as supported. The functions that list, choose and force targets first
 * take one mutex and then read ZORVIK_SIMD, so its choice is settled before they act. Finding out
 * what the processor runs means lifting the current restriction, after which each of them sets one
 * again.
 */
#include "imaging/SimdTargets.h"

#include <hwy/highway.h>
#include <hwy/targets.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

namespace zorvik {
namespace {

// HWY_TARGETS is what this library's kernels are compiled for: every file
// with kernels is built with the same Highway settings as this one.
constexpr int64_t Compiled = HWY_TARGETS;

// The lambda takes unsigned char because tolower is undefined for negative values other than EOF.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The targets this processor runs, whatever was forced before.
int64_t Runnable()
{
    // Zero lifts the restriction, so the next call reports what the processor has. Callers must
    // hold the mutex and then set the target they want in force.
    hwy::SetSupportedTargetsForTest(0);
    return hwy::SupportedTargets() & Compiled;
}

std::string Names(int64_t targets)
{
    std::string names;
    // rest & -rest isolates the lowest set bit and rest &= rest - 1 clears it: 12 gives 4, then 8.
    for (int64_t rest = targets; rest != 0; rest &= rest - 1)
        names += (names.empty() ? "" : ", ") + SimdTargetName(rest & -rest);
    return names;
}

std::mutex forcing;
int64_t fromEnvironment = 0;  // the target ZORVIK_SIMD names, 0 for none
bool environmentRead = false;

void ReadEnvironment()
{
    if (environmentRead)
        return;
    environmentRead = true;
    const char* asked = std::getenv("ZORVIK_SIMD");
    if (asked == nullptr || *asked == '\0')
        return;
    const int64_t runnable = Runnable();
    std::string name = Lower(asked);
    for (int64_t rest = Compiled; rest != 0; rest &= rest - 1) {
        const int64_t target = rest & -rest;
        // The name scalar matches either of Highway's two fallback targets, whichever was compiled
        // in.
        if (SimdTargetName(target) == name || (name == "scalar" && (target & (HWY_EMU128 | HWY_SCALAR)))) {
            if ((runnable & target) == 0)
                throw std::invalid_argument("ZORVIK_SIMD=" + std::string(asked) +
                                            ": this processor does not run it; it runs " + Names(runnable));
            fromEnvironment = target;
            hwy::SetSupportedTargetsForTest(target);
            return;
        }
    }
    throw std::invalid_argument("ZORVIK_SIMD=" + std::string(asked) +
                                ": no such target; this processor runs " + Names(runnable));
}

}  // namespace

std::vector<int64_t> SimdTargetsRun()
{
    const std::lock_guard<std::mutex> lock(forcing);
    ReadEnvironment();
    const int64_t runnable = Runnable();
    // Afterwards the environment's choice is in force, even if ForceSimdTarget had set another
    // target.
    hwy::SetSupportedTargetsForTest(fromEnvironment);
    std::vector<int64_t> targets;
    // Highway gives better targets lower bits.
    for (int64_t rest = runnable; rest != 0; rest &= rest - 1)
        targets.push_back(rest & -rest);
    return targets;
}

std::string SimdTargetName(int64_t target) { return Lower(hwy::TargetName(target)); }

int64_t ChosenSimdTarget()
{
    const std::lock_guard<std::mutex> lock(forcing);
    ReadEnvironment();
    const int64_t supported = hwy::SupportedTargets() & Compiled;
    // The lowest bit is the best target; with one target forced, it is that one.
    return supported & -supported;
}

void ForceSimdTarget(int64_t target)
{
    const std::lock_guard<std::mutex> lock(forcing);
    ReadEnvironment();
    if (target == 0) {
        hwy::SetSupportedTargetsForTest(fromEnvironment);
        return;
    }
    const int64_t runnable = Runnable();
    hwy::SetSupportedTargetsForTest(fromEnvironment);
    // A single bit is required: 12 & 11 is 8, so a mask of two targets is refused. The
    // environment's choice was put back just above and stays in force after the throw.
    if ((target & (target - 1)) != 0 || (runnable & target) == 0)
        throw std::invalid_argument("vector kernels: this processor does not run the target asked for");
    hwy::SetSupportedTargetsForTest(target);
}

}  // namespace zorvik
