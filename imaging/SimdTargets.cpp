#include "imaging/SimdTargets.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

#if HWY_ARCH_X86
#include <cpuid.h>
#elif HWY_ARCH_ARM_A64 && defined(__linux__)
#include <sys/auxv.h>
#include <sys/prctl.h>
#endif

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

// The targets this processor runs.
int64_t Runnable() { return CpuTargets() & Compiled; }

#if HWY_ARCH_X86
struct CpuId {
    uint32_t a = 0, b = 0, c = 0, d = 0;
};

CpuId Leaf(uint32_t leaf, uint32_t subleaf = 0)
{
    CpuId r;
    if (__get_cpuid_count(leaf, subleaf, &r.a, &r.b, &r.c, &r.d) == 0)
        return {};
    return r;
}

bool All(uint32_t bits, uint32_t wanted) { return (bits & wanted) == wanted; }
constexpr uint32_t Bit(int n) { return 1u << n; }

// Each target's instructions, as Highway's code for it uses them, and the
// registers the system saves for them (XCR0: the AVX state, then the
// AVX-512 mask and upper registers).
int64_t X86Targets()
{
    int64_t targets = 0;
    const CpuId one = Leaf(1), seven = Leaf(7), extended = Leaf(0x80000001u);
    const bool sse4 = All(one.c, Bit(0) | Bit(1) | Bit(9) | Bit(19) | Bit(20) | Bit(23) | Bit(25));
    if (!sse4)
        return targets;
    targets |= HWY_SSE4 | HWY_SSSE3;
    if (!All(one.c, Bit(27)))  // no XGETBV: the system saves no vector state beyond SSE
        return targets;
    uint32_t xcr0 = 0, xcr0High = 0;
    __asm__ volatile("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
    const bool avxSaved = All(xcr0, 0x6), avx512Saved = All(xcr0, 0xE6);
    const bool avx2 = avxSaved && All(one.c, Bit(12) | Bit(22) | Bit(28) | Bit(29)) &&
                      All(seven.b, Bit(3) | Bit(5) | Bit(8)) && All(extended.c, Bit(5));
    if (!avx2)
        return targets;
    targets |= HWY_AVX2;
    const bool avx3 = avx512Saved && All(seven.b, Bit(16) | Bit(17) | Bit(30) | Bit(31));
    if (!avx3)
        return targets;
    targets |= HWY_AVX3;
    if (All(seven.c, Bit(1) | Bit(6) | Bit(8) | Bit(9) | Bit(10) | Bit(11) | Bit(12) | Bit(14)))
        targets |= HWY_AVX3_DL;
    return targets;
}
#endif

#if HWY_ARCH_ARM_A64 && defined(__linux__)
// NEON with its AES instructions, SVE and SVE2 as the system reports them;
// the fixed-length SVE targets where the vectors have their length.
int64_t ArmTargets()
{
    constexpr unsigned long HwcapAes = 1ul << 3, HwcapSve = 1ul << 22, Hwcap2Sve2 = 1ul << 1;
    const unsigned long hwcap = getauxval(AT_HWCAP), hwcap2 = getauxval(AT_HWCAP2);
    int64_t targets = 0;
    if ((hwcap & HwcapAes) == 0)
        return targets;
    targets |= HWY_NEON;
    if ((hwcap & HwcapSve) == 0)
        return targets;
    targets |= HWY_SVE;
    const int length = prctl(PR_SVE_GET_VL, 0, 0, 0, 0);
    const int bytes = length < 0 ? 0 : (length & PR_SVE_VL_LEN_MASK);
    if (bytes == 32)
        targets |= HWY_SVE_256;
    if ((hwcap2 & Hwcap2Sve2) != 0) {
        targets |= HWY_SVE2;
        if (bytes == 16)
            targets |= HWY_SVE2_128;
    }
    return targets;
}
#endif

hwy::ChosenTarget chosenKernels;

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
int64_t forced = 0;           // the target ForceSimdTarget set, 0 for none
bool environmentRead = false;

void ReadEnvironment()
{
    if (environmentRead)
        return;
    environmentRead = true;
    chosenKernels.Update(CpuTargets());
    const char* asked = std::getenv("ZORVIK_SIMD");
    if (asked == nullptr || *asked == '\0')
        return;
    const int64_t runnable = Runnable();
    std::string name = Lower(asked);
    for (int64_t rest = Compiled; rest != 0; rest &= rest - 1) {
        const int64_t target = rest & -rest;
        if (SimdTargetName(target) == name || (name == "scalar" && (target & (HWY_EMU128 | HWY_SCALAR)))) {
            if ((runnable & target) == 0)
                throw std::invalid_argument("ZORVIK_SIMD=" + std::string(asked) +
                                            ": this processor does not run it; it runs " + Names(runnable));
            fromEnvironment = target;
            chosenKernels.Update(target);
            return;
        }
    }
    throw std::invalid_argument("ZORVIK_SIMD=" + std::string(asked) +
                                ": no such target; this processor runs " + Names(runnable));
}

}  // namespace

int64_t CpuTargets()
{
    // The fallbacks run everywhere; the static target is what the compiler
    // was allowed to assume of every processor the program runs on.
    int64_t targets = HWY_EMU128 | HWY_SCALAR | HWY_STATIC_TARGET;
#if HWY_ARCH_X86
    static const int64_t x86 = X86Targets();
    targets |= x86;
#elif HWY_ARCH_ARM_A64 && defined(__linux__)
    static const int64_t arm = ArmTargets();
    targets |= arm;
#endif
    return targets;
}

hwy::ChosenTarget& ChosenKernels()
{
    if (!chosenKernels.IsInitialized()) {
        const std::lock_guard<std::mutex> lock(forcing);
        ReadEnvironment();
    }
    return chosenKernels;
}

std::vector<int64_t> SimdTargetsRun()
{
    const std::lock_guard<std::mutex> lock(forcing);
    ReadEnvironment();
    const int64_t runnable = Runnable();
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
    const int64_t supported = forced != 0 ? forced : fromEnvironment != 0 ? fromEnvironment : Runnable();
    return supported & -supported;
}

void ForceSimdTarget(int64_t target)
{
    const std::lock_guard<std::mutex> lock(forcing);
    ReadEnvironment();
    if (target == 0) {
        forced = 0;
        chosenKernels.Update(fromEnvironment != 0 ? fromEnvironment : CpuTargets());
        return;
    }
    const int64_t runnable = Runnable();
    if ((target & (target - 1)) != 0 || (runnable & target) == 0)
        throw std::invalid_argument("vector kernels: this processor does not run the target asked for");
    forced = target;
    chosenKernels.Update(target);
}

}  // namespace zorvik
