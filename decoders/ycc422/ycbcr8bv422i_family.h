// The 8-bit video-range 4:2:2 interlaced sources, "BYRy" (YCbCr8bv422i) and "C82i"
// (YCbCrA8bv4224i), as the 4:2:2 interlaced core and the writers see them: the samples,
// sizes and row-start values of their progressive siblings, with codes of their own.
// A coded row of "BYRy" after the first starts from the first pair of the row above;
// every coded row of "C82i" starts from the constants.
#pragma once

#include "decoders/ycc422/ycbcr8bv422i_codes.h"
#include "decoders/ycc422/ycbcr8bv422p_family.h"

namespace nacre::ycc422 {

template <bool kAlphaSource>
struct YCbCr8bv422iTraits : YCbCr8bv422pTraits<kAlphaSource> {
    using PrimaryCode = YCbCr8bv422iPrimaryCode;
    using SecondaryCode = YCbCr8bv422iSecondaryCode;
    static constexpr bool kRowStartFromAbove = !kAlphaSource;
};

}  // namespace nacre::ycc422
