// The 10-bit video-range 4:2:2 interlaced sources, YCbCr10bv422i (A2 59 52 79) and "CA2i"
// (YCbCrA10bv4224i), as the 4:2:2 interlaced core and the writers see them: the samples,
// sizes, row-start values and conversions of their progressive siblings, with codes of
// their own. Every coded row starts from the constants (luma and alpha 502, chroma 512);
// a transparent fill of the 8-bit video alpha slot ('VUYA', 'v408') is 0, not 16.
#pragma once

#include "decoders/ycc422/ycbcr10bv422i_codes.h"
#include "decoders/ycc422/ycbcr10bv422p_family.h"

namespace nacre::ycc422 {

struct InterlacedYcc10Samples : VideoYcc10Samples {
    static constexpr uint32_t kVideo8Transparent = 0;
};

template <bool kAlphaSource>
struct YCbCr10bv422iTraits : YCbCr10bv422pTraits<kAlphaSource> {
    using PrimaryCode = YCbCr10bv422iPrimaryCode;
    using SecondaryCode = YCbCr10bv422iSecondaryCode;
    using YccSamples = InterlacedYcc10Samples;
    static constexpr bool kRowStartFromAbove = false;
    // The residual runs' window (Ycc422PackedResiduals::RunWord): these codes' pairs pass 14
    // bits more often than the progressive ones', and the alpha-led runs refill every pair
    // whatever their window, so with alpha the runs take the widest.
    static constexpr unsigned kRunWindowBits = kAlphaSource ? 16 : 14;
};

}  // namespace nacre::ycc422
