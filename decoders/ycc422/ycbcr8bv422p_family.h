// The 8-bit video-range 4:2:2 progressive sources, "BYRY" (YCbCr8bv422p) and "C82p"
// (YCbCrA8bv4224p, two alpha samples a pair), as the 4:2:2 core and writers see them.
#pragma once

#include <cstdint>

#include "core/nacre_decoder.h"
#include "decoders/common/ycc_pixel_writers.h"
#include "decoders/common/ycc_to_rgb.h"
#include "decoders/ycc422/ycbcr8bv422p_codes.h"

namespace nacre::ycc422 {

template <bool kAlphaSource>
struct YCbCr8bv422pTraits {
    using Sample = uint8_t;
    static constexpr int kDepth = 8;
    static constexpr bool kAlpha = kAlphaSource;
    // Row-start values of a coded first row.
    static constexpr uint32_t kLumaStart = 125;
    static constexpr uint32_t kChromaStart = 128;
    static constexpr uint32_t kAlphaStart = 125;
    using PrimaryCode = YCbCr8bv422pPrimaryCode;
    using SecondaryCode = YCbCr8bv422pSecondaryCode;
    using YccSamples = VideoYcc8Samples;
    using RgbSamples = YccRgbSamples;

    // Four bytes a pair; routines that keep alpha six.
    static uint32_t LineBufferBytes(uint32_t w) { return NacreYCbCr8bv422pLineBufferBytes(w); }
    static uint32_t AlphaLineBufferBytes(uint32_t w) { return NacreYCbCrA8bv4224pLineBufferBytes(w); }
};

}  // namespace nacre::ycc422
