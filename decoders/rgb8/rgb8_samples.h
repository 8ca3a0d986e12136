// How an 8-bit RGB sample maps to each RGB-type destination's precision. Divisions
// truncate; adding 127 before dividing by 255 rounds to nearest (no ties occur).
// Y'CbCr destinations convert 8-bit samples; the 16-bit ones carry the 10-bit conversion.
#pragma once

#include <cstdint>

#include "decoders/common/pixel_formats.h"

namespace nacre::rgb8 {

struct Rgb8Samples {
    static constexpr int kBits = 8;
    static constexpr int kDeepYccBits = 10;
    static constexpr uint32_t kAlphaFullScale16 = 0xFF00;
    // The cores hand the writers their pixels packed (PutPacked8, PutPacked8Run).
    static constexpr bool kPackedPixels = true;

    template <RgbScale S>
    static inline uint32_t Map(uint32_t x)
    {
        if constexpr (S == RgbScale::k555) return x >> 3;
        else if constexpr (S == RgbScale::k565) return x >> 2;
        else if constexpr (S == RgbScale::k8) return x;
        else if constexpr (S == RgbScale::kVideo8) return (219 * x + 127) / 255 + 16;
        else if constexpr (S == RgbScale::kStudio10) return (876 * x + 127) / 255 + 64;
        else if constexpr (S == RgbScale::kFull10) return x << 2;
        else if constexpr (S == RgbScale::k16) return x << 8;
        else static_assert(S == RgbScale::k8, "not an RGB scale");
    }
    static inline uint32_t Alpha8(uint32_t a) { return a; }
    static inline uint32_t Alpha16(uint32_t a) { return a << 8; }
};

}  // namespace nacre::rgb8
