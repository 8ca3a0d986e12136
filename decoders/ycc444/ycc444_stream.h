// The 8-bit Y'CbCr 4:4:4 sources as the 8-bit RGB cores read them: progressive " YbR"
// (YCbCr8bu444p), " YBR" (YCbCr8bv444p), "AYbR" (YCbCrA8bu4444p), "AYBR" (YCbCrA8bv4444p)
// and interlaced " ybR" (YCbCr8bu444i), " yBR" (YCbCr8bv444i), "AybR" (YCbCrA8bu4444i),
// "AyBR" (YCbCrA8bv4444i). A raw pixel is (A,) Y, Cb, Cr at 8 bits; a coded one is
// (A secondary,) Y primary, Cb and Cr secondary, each residual added to its own sample's
// prediction (no channel differences). The scans differ in their codes and predictors and
// in where the alpha of a coded first row starts. Row-start values (Cb, Cr 128):
//   bu  Y 110, A 128 progressive but 110 interlaced
//   bv  Y 125, A 125
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/nacre_decoder.h"
#include "decoders/common/bit_reader.h"
#include "decoders/rgb8/rgb8bfp_core.h"
#include "decoders/ycc444/ycc444i_codes.h"
#include "decoders/ycc444/ycc444p_codes.h"

namespace nacre::ycc444 {

template <bool kAlphaSource, bool kBu, bool kProgressiveSource>
struct Ycc444Stream {
    static constexpr bool kProgressive = kProgressiveSource;
    static constexpr bool kAlpha = kAlphaSource;
    static constexpr uint32_t kBuRowStartAlpha = kProgressive ? 128 : 110;
    static constexpr rgb8::Rgb8Pixel kRowStartPixel{kBu ? 110u : 125u, 128, 128, kBu ? kBuRowStartAlpha : 125u};

    using PrimaryCode = std::conditional_t<kProgressive, YCbCr8b444pPrimaryCode, YCbCr8b444iPrimaryCode>;
    using SecondaryCode = std::conditional_t<kProgressive, YCbCr8b444pSecondaryCode, YCbCr8b444iSecondaryCode>;

    static uint32_t MaxFrameBytes(uint32_t w, uint32_t h)
    {
        if constexpr (kAlpha) return kBu ? NacreYCbCrA8bu4444MaxFrameBytes(w, h) : NacreYCbCrA8bv4444MaxFrameBytes(w, h);
        else return kBu ? NacreYCbCr8bu444MaxFrameBytes(w, h) : NacreYCbCr8bv444MaxFrameBytes(w, h);
    }
    // Four bytes a pixel of the row above, with or without alpha.
    static uint32_t LineBufferBytes(uint32_t w)
        requires kProgressive
    {
        if constexpr (kAlpha) return kBu ? NacreYCbCrA8bu4444pLineBufferBytes(w) : NacreYCbCrA8bv4444pLineBufferBytes(w);
        else return kBu ? NacreYCbCr8bu444pLineBufferBytes(w) : NacreYCbCr8bv444pLineBufferBytes(w);
    }
    // The longest codeword of either scan is 16 bits.
    static uint64_t MaxRowBits(uint32_t w) { return 1 + uint64_t(w) * (kAlpha ? 64 : 48); }

    static NACRE_ALWAYS_INLINE rgb8::Rgb8Residuals ReadResiduals(BitReader& reader)
    {
        return rgb8::ReadRgb8StreamResiduals<kAlpha, PrimaryCode, SecondaryCode>(reader);
    }
    using Codes = rgb8::Rgb8PixelCodes<kAlpha, PrimaryCode, SecondaryCode>;
    static constexpr unsigned kPixelsPerRefill = Codes::kPixelsPerRefill;
    template <class Reader>
    static NACRE_ALWAYS_INLINE rgb8::Rgb8Residuals ReadResidualsInGroup(Reader& reader)
    {
        return Codes::ReadInGroup(reader);
    }
};

template <bool kAlpha, bool kBu>
using Ycc444ProgressiveStream = Ycc444Stream<kAlpha, kBu, true>;
template <bool kAlpha, bool kBu>
using Ycc444InterlacedStream = Ycc444Stream<kAlpha, kBu, false>;

}  // namespace nacre::ycc444
