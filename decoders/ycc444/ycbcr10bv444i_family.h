// The 10-bit Y'CbCr 4:4:4 interlaced sources, YCbCr10bv444i (79 42 52 0A) and "CA4i"
// (YCbCrA10bv4444i): the pixel syntax of the progressive sources with codes of their own,
// every coded row predicted from the left from the row-start values, no row depending on
// another. The 10-bit pixel core's interlaced scan joined to the 4:4:4 writers at 10 bits.
#pragma once

#include "decoders/rgb10/rgb10_core.h"
#include "decoders/ycc444/ycbcr10bv444i_codes.h"
#include "decoders/ycc444/ycc10_444_core.h"
#include "decoders/ycc444/ycc444_writers.h"

namespace nacre::ycc444 {

template <Source S, Dst D, bool kVector = kVectorDecodeBuild>
struct YCbCr10bv444iBinding : Ycc10x444Lanes<YCbCr10bv444iBinding, S, D, kVector> {
    static constexpr bool kAlpha = Info(S).alpha;
    using Core = Ycc10x444Core<YCbCr10bv444iCodes, kAlpha, false,
                               Ycc10x444Lanes<YCbCr10bv444iBinding, S, D, kVector>::kVectorRows>;
    using Writer = Ycc444SourceWriter<D, Video10Kind, kAlpha>;
};

}  // namespace nacre::ycc444
