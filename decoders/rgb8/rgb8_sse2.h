// SSE2 pieces shared by the RGB 8-bit routines into 32 (bytes A, R, G, B).
#pragma once

#include <cstdint>

#include "decoders/common/sse2.h"
#include "decoders/rgb8/rgb8bfp_core.h"

namespace nacre::rgb8 {

// The residuals of the next four coded pixels, read one pixel after the other in stream
// order, as 16 bytes in the order of destination 32 (a, R, G, B a pixel; a is 0 without
// alpha), the channel differences undone bytewise for all four pixels at once:
// a, d1, d1 + d2, d1 + d2 + d3, each modulo 256.
template <bool kAlpha, class Primary = RGB8bfpPrimaryCode, class Secondary = RGB8bfpSecondaryCode>
NACRE_SSE2 NACRE_ALWAYS_INLINE __m128i ReadRgb8ResidualBlock(BitReader& reader)
{
    // Gathered in registers: four 4-byte stores read back as one 16-byte load would stall.
    __m128i pixel[4];
    for (__m128i& p : pixel) {
        const Rgb8Residuals d = ReadRgb8StreamResiduals<kAlpha, Primary, Secondary>(reader);
        p = _mm_cvtsi32_si128(int(d.a | d.r << 8 | d.g << 16 | d.b << 24));
    }
    const __m128i redMask = _mm_set1_epi32(0x0000FF00), greenMask = _mm_set1_epi32(0x00FF0000);
    __m128i res = _mm_unpacklo_epi64(_mm_unpacklo_epi32(pixel[0], pixel[1]), _mm_unpacklo_epi32(pixel[2], pixel[3]));
    res = _mm_add_epi8(res, _mm_slli_si128(_mm_and_si128(res, redMask), 1));
    return _mm_add_epi8(res, _mm_slli_si128(_mm_and_si128(res, greenMask), 1));
}

}  // namespace nacre::rgb8
