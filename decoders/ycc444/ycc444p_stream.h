// The 8-bit Y'CbCr 4:4:4 progressive sources as the progressive core of the 8-bit RGB
// sources reads them: " YbR" (YCbCr8bu444p), " YBR" (YCbCr8bv444p), "AYbR"
// (YCbCrA8bu4444p) and "AYBR" (YCbCrA8bv4444p). A raw pixel is (A,) Y, Cb, Cr at 8 bits;
// a coded one is (A secondary,) Y primary, Cb and Cr secondary, each residual added to its
// own sample's prediction (no channel differences). Row-start values of a coded first row:
//   " YbR" Y 110   " YBR" Y 125   "AYbR" A 128, Y 110   "AYBR" A 125, Y 125   (Cb, Cr 128)
#pragma once

#include <cstdint>

#include "core/nacre_decoder.h"
#include "decoders/common/bit_reader.h"
#include "decoders/rgb8/rgb8bfp_core.h"
#include "decoders/ycc444/ycc444p_codes.h"

namespace nacre::ycc444 {

template <bool kAlphaSource, bool kBu>
struct Ycc444ProgressiveStream {
    static constexpr bool kProgressive = true;
    static constexpr bool kAlpha = kAlphaSource;
    static constexpr rgb8::Rgb8Pixel kRowStartPixel{kBu ? 110u : 125u, 128, 128, kBu ? 128u : 125u};

    static uint32_t MaxFrameBytes(uint32_t w, uint32_t h)
    {
        if constexpr (kAlpha) return kBu ? NacreYCbCrA8bu4444MaxFrameBytes(w, h) : NacreYCbCrA8bv4444MaxFrameBytes(w, h);
        else return kBu ? NacreYCbCr8bu444MaxFrameBytes(w, h) : NacreYCbCr8bv444MaxFrameBytes(w, h);
    }
    // Four bytes a pixel of the row above, with or without alpha.
    static uint32_t LineBufferBytes(uint32_t w)
    {
        if constexpr (kAlpha) return kBu ? NacreYCbCrA8bu4444pLineBufferBytes(w) : NacreYCbCrA8bv4444pLineBufferBytes(w);
        else return kBu ? NacreYCbCr8bu444pLineBufferBytes(w) : NacreYCbCr8bv444pLineBufferBytes(w);
    }
    // The longest codeword is 16 bits.
    static uint64_t MaxRowBits(uint32_t w) { return 1 + uint64_t(w) * (kAlpha ? 64 : 48); }

    static NACRE_ALWAYS_INLINE rgb8::Rgb8Residuals ReadResiduals(BitReader& reader)
    {
        return rgb8::ReadRgb8StreamResiduals<kAlpha, YCbCr8b444pPrimaryCode, YCbCr8b444pSecondaryCode>(reader);
    }
};

}  // namespace nacre::ycc444
