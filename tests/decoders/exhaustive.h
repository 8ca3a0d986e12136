// Shared by the exhaustive checks of the run conversions: how densely an input cube is
// walked, and the rounding modes the processor may have been left in by a host.
#pragma once

#include <cfenv>

namespace nacre::test {

// Without optimisation (the sanitizer build) a lattice of the cube stands in for all of it.
#if defined(__SANITIZE_ADDRESS__)
#define NACRE_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NACRE_TEST_SANITIZED 1
#endif
#endif
#if defined(NACRE_TEST_SANITIZED)
inline constexpr int kCubeStride = 7;
#else
inline constexpr int kCubeStride = 1;
#endif

inline constexpr int kRoundingModes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};

// Runs f with the processor's rounding mode set to `mode`, then restores the mode.
template <class F>
void UnderRoundingMode(int mode, F&& f)
{
    const int saved = std::fegetround();
    std::fesetround(mode);
    f();
    std::fesetround(saved);
}

}  // namespace nacre::test
