// The 8bw 4:2:2 sources, "YbYr" (YCbCr8bw422p) and "Ybyr" (YCbCr8bw422i): 8-bit Y'CbCr
// whose chroma is a two's-complement byte (0 is no colour), written to 'yuvu' as it is.
// A coded first row starts from Y' 128 and chroma 0; later coded rows of the interlaced
// variant start from the first pair of the row above, those of the progressive variant
// take the gradient and the half-gradient, the chroma halved as signed bytes.
#pragma once

#include "core/nacre_decoder.h"
#include "decoders/ycc422/ycbcr8bv422p_family.h"
#include "decoders/ycc422/ycbcr8bw422_codes.h"

namespace nacre::ycc422 {

template <bool kProgressive>
struct YCbCr8bw422Traits : YCbCr8bv422pTraits<false> {
    static constexpr uint32_t kLumaStart = 128;
    static constexpr uint32_t kChromaStart = 0;
    static constexpr bool kSignedChroma = true;
    static constexpr bool kRowStartFromAbove = true;
    using PrimaryCode = std::conditional_t<kProgressive, YCbCr8bw422pPrimaryCode, YCbCr8bw422iPrimaryCode>;
    using SecondaryCode = std::conditional_t<kProgressive, YCbCr8bw422pSecondaryCode, YCbCr8bw422iSecondaryCode>;

    static uint32_t LineBufferBytes(uint32_t w) { return NacreYCbCr8bw422pLineBufferBytes(w); }
};

}  // namespace nacre::ycc422
