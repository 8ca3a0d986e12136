// The 10-bit video-range 4:2:2 progressive sources, YCbCr10bv422p and "CA2p"
// (YCbCrA10bv4224p, two alpha samples a pair), as the 4:2:2 core and writers see them.
#pragma once

#include <cstdint>

#include "core/nacre_decoder.h"
#include "decoders/common/ycc10_to_rgb.h"
#include "decoders/ycc422/ycbcr10bv422p_codes.h"

namespace nacre::ycc422 {

template <bool kAlphaSource>
struct YCbCr10bv422pTraits {
    using Sample = uint16_t;
    static constexpr int kDepth = 10;
    static constexpr bool kAlpha = kAlphaSource;
    // Row-start values of a coded first row.
    static constexpr uint32_t kLumaStart = 502;
    static constexpr uint32_t kChromaStart = 512;
    static constexpr uint32_t kAlphaStart = 502;
    using PrimaryCode = YCbCr10bv422pPrimaryCode;
    using SecondaryCode = YCbCr10bv422pSecondaryCode;
    using YccSamples = VideoYcc10Samples;
    using RgbSamples = Ycc10RgbSamples;

    static uint32_t MaxFrameBytes(uint32_t w, uint32_t h)
    {
        return kAlpha ? NacreYCbCrA10bv4224MaxFrameBytes(w, h) : NacreYCbCr10bv422MaxFrameBytes(w, h);
    }
    // Eight bytes a pair; routines that keep alpha twelve.
    static uint32_t LineBufferBytes(uint32_t w) { return NacreYCbCr10bv422pLineBufferBytes(w); }
    static uint32_t AlphaLineBufferBytes(uint32_t w) { return NacreYCbCrA10bv4224pLineBufferBytes(w); }
};

}  // namespace nacre::ycc422
