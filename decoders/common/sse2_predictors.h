// The left and gradient predictors in 16-bit lanes, for the SSE2 routines: each lane holds one sample
// zero-extended, and `mask` keeps the sample's bits (0x00FF or 0x03FF in every lane).
// Sums and differences wrap modulo 2^16 and are shifted logically: a negative value v
// becomes v + 65536, whose shift by 2 adds 2^14, a multiple of 1024, so the masked low
// bits equal those of the floor division.
#pragma once

#include <emmintrin.h>

#include "decoders/common/sse2.h"

namespace nacre {

// Two neighbouring pixels p (low half) and q (high half) of a left-predicted row, from the
// residuals of p and q (each in the low half of r0, r1) and the pixel before p (`left`, in
// both halves): p = left + r0 and q = left + r0 + r1, masked. `mask` keeps the sample bits
// (a multiple of 2^16 vanishes under it, so lane sums may wrap) and may clear unused lanes.
NACRE_SSE2 inline __m128i LeftPair(__m128i left, __m128i r0, __m128i r1, __m128i mask)
{
    const __m128i sums = _mm_add_epi16(_mm_unpacklo_epi64(r0, r1), _mm_slli_si128(r0, 8));
    return _mm_and_si128(_mm_add_epi16(sums, left), mask);
}

// floor((3·left + 3·above − 2·aboveLeft) / 4) + residual, masked.
NACRE_SSE2 inline __m128i GradientLanes(__m128i left, __m128i above, __m128i aboveLeft, __m128i residual,
                                        __m128i mask)
{
    __m128i t = _mm_add_epi16(left, above);
    t = _mm_add_epi16(t, _mm_add_epi16(t, t));
    t = _mm_sub_epi16(t, _mm_add_epi16(aboveLeft, aboveLeft));
    return _mm_and_si128(_mm_add_epi16(_mm_srli_epi16(t, 2), residual), mask);
}

// The part of a gradient step that does not depend on the pixel to the left:
// 3·above − 2·aboveLeft + 4·residual. Adding 4·residual before the shift by 2 adds exactly
// the residual after it.
NACRE_SSE2 inline __m128i GradientTerms(__m128i above, __m128i aboveLeft, __m128i residual)
{
    const __m128i a3 = _mm_add_epi16(above, _mm_add_epi16(above, above));
    return _mm_add_epi16(_mm_sub_epi16(a3, _mm_add_epi16(aboveLeft, aboveLeft)), _mm_slli_epi16(residual, 2));
}

// floor((3·left + terms) / 4), masked: the one step of a gradient chain that waits for the
// pixel to its left (`mask` may also clear lanes the caller does not use).
NACRE_SSE2 inline __m128i GradientStep(__m128i left, __m128i terms, __m128i mask)
{
    const __m128i t = _mm_add_epi16(_mm_add_epi16(left, left), _mm_add_epi16(left, terms));
    return _mm_and_si128(_mm_srli_epi16(t, 2), mask);
}

// Two neighbouring pixels p (low half) and q (high half) of a gradient row, four 16-bit
// lanes a pixel: `left` and `aboveLeft` hold p's neighbours in their low halves, `above`
// the previous row's p and q. Only two steps depend on `left`.
NACRE_SSE2 inline __m128i GradientPair(__m128i left, __m128i aboveLeft, __m128i above, __m128i residual,
                                       __m128i mask)
{
    // q's above-left is p's above.
    const __m128i terms = GradientTerms(above, _mm_unpacklo_epi64(aboveLeft, above), residual);
    const __m128i p = GradientStep(left, terms, mask);
    // Again with p as q's left in the high half.
    return GradientStep(_mm_unpacklo_epi64(left, p), terms, mask);
}

}  // namespace nacre
