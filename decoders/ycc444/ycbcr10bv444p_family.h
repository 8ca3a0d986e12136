// The 10-bit Y'CbCr 4:4:4 progressive sources, "YBR\n" (YCbCr10bv444p) and "CA4p"
// (YCbCrA10bv4444p), as the 10-bit pixel core and the 4:4:4 writers see them. A raw pixel
// is (A,) Y', Cb, Cr at 10 bits; a coded one is (A secondary,) Y' primary, Cb and Cr
// secondary, each residual added to its own sample's prediction.
#pragma once

#include <cstdint>

#include "core/nacre_decoder.h"
#include "decoders/rgb10/rgb10_core.h"
#include "decoders/ycc444/ycbcr10bv444p_codes.h"
#include "decoders/ycc444/ycc10_444_core.h"
#include "decoders/ycc444/ycc444_writers.h"

namespace nacre::ycc444 {

// These sources' own size functions, over the 10-bit pixel core's row sizes.
template <bool kAlpha>
struct YCbCr10bv444pSizes : rgb10::Rgb10Sizes<kAlpha, true> {
    static uint32_t MaxFrameBytes(uint32_t w, uint32_t h)
    {
        return kAlpha ? NacreYCbCrA10bv4444MaxFrameBytes(w, h) : NacreYCbCr10bv444MaxFrameBytes(w, h);
    }
    static uint32_t LineBufferBytes(uint32_t w)
    {
        return kAlpha ? NacreYCbCrA10bv4444pLineBufferBytes(w) : NacreYCbCr10bv444pLineBufferBytes(w);
    }
};

// The 10-bit pixel core with these sources' codes, bound by their own size functions.
template <bool kAlpha, bool kVectorLanes = false>
struct YCbCr10bv444pCore : Ycc10x444Core<YCbCr10bv444pCodes, kAlpha, true, kVectorLanes> {
    using Ycc10x444Core<YCbCr10bv444pCodes, kAlpha, true, kVectorLanes>::Ycc10x444Core;

    static uint32_t MaxFrameBytes(uint32_t w, uint32_t h) { return YCbCr10bv444pSizes<kAlpha>::MaxFrameBytes(w, h); }
    static uint32_t LineBufferBytes(uint32_t w) { return YCbCr10bv444pSizes<kAlpha>::LineBufferBytes(w); }
};

template <Source S, Dst D, bool kVector = kVectorDecodeBuild>
struct YCbCr10bv444pBinding : Ycc10x444Lanes<YCbCr10bv444pBinding, S, D, kVector> {
    static constexpr bool kAlpha = Info(S).alpha;
    using Core = YCbCr10bv444pCore<kAlpha, Ycc10x444Lanes<YCbCr10bv444pBinding, S, D, kVector>::kVectorRows>;
    using Writer = Ycc444SourceWriter<D, Video10Kind, kAlpha>;
};

}  // namespace nacre::ycc444
