// How a 10-bit RGB sample maps to each RGB-type destination's precision. Reductions to
// 8, 6 and 5 bits truncate; 16-bit values are the sample in the top ten bits (so the
// opaque alpha is 0xFFC0, what 1023 gives); the video and studio levels are fixed-point
// forms that bind as they stand (the video one differs from rounding 16 + 219x/1023 to
// nearest at x = 675 and x = 1016, which give 160 and 233). Y'CbCr destinations convert
// 10-bit samples; the 16-bit ones carry the 12-bit conversion.
#pragma once

#include <cstdint>

#include "decoders/common/pixel_formats.h"

namespace nacre::rgb10 {

struct Rgb10Samples {
    static constexpr int kBits = 10;
    static constexpr int kDeepYccBits = 12;
    static constexpr uint32_t kAlphaFullScale16 = 1023 << 6;

    template <RgbScale S>
    static inline uint32_t Map(uint32_t x)
    {
        if constexpr (S == RgbScale::k555) return x >> 5;
        else if constexpr (S == RgbScale::k565) return x >> 4;
        else if constexpr (S == RgbScale::k8) return x >> 2;
        else if constexpr (S == RgbScale::kVideo8) return 16 + ((x * 56118 + 131072) >> 18);
        else if constexpr (S == RgbScale::kStudio10) return 64 + ((x * 224475 + 131072) >> 18);
        else if constexpr (S == RgbScale::kFull10) return x;
        else if constexpr (S == RgbScale::k16) return x << 6;
        else static_assert(S == RgbScale::k8, "not an RGB scale");
    }
    static inline uint32_t Alpha8(uint32_t a) { return a >> 2; }
    static inline uint32_t Alpha16(uint32_t a) { return a << 6; }
};

}  // namespace nacre::rgb10
