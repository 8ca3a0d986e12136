// The reconstruction steps of the 4:2:2 SSE2 routines, in 16-bit lanes, for every depth: each lane holds one sample zero-extended and `mask` keeps the sample's bits
// (0x00FF or 0x03FF in every lane).
//
// The predictions split into what depends on the left neighbour (the serial chain, one
// step a sample) and what does not (all lanes at once, off the chain). Sums wrap modulo
// 2^16 and shift logically: a negative value v becomes v + 65536, whose shift adds a
// multiple of 2^14 (2^15 for the halving), so the masked low bits are those of the floor
// division.
#pragma once

#include <emmintrin.h>

#include "decoders/common/sse2.h"
#include "decoders/ycc422/ycc422p_core.h"

namespace nacre::ycc422 {

// Left prediction along a row (the interlaced sources): each 16-bit lane plus every lane a
// multiple of kStrideBytes / 2 lanes below it, the luma lanes one lane apart (stride 2),
// each chroma channel two lanes apart (stride 4).
template <int kStrideBytes>
NACRE_SSE2 inline __m128i RunningSums(__m128i v)
{
    if constexpr (kStrideBytes <= 2) v = _mm_add_epi16(v, _mm_slli_si128(v, 2));
    v = _mm_add_epi16(v, _mm_slli_si128(v, 4));
    return _mm_add_epi16(v, _mm_slli_si128(v, 8));
}

// Luma, gradient over the full-resolution sequence: floor((3·left + 3·above −
// 2·aboveLeft) / 4) + residual = floor((3·left + terms) / 4) with terms = 3·above −
// 2·aboveLeft + 4·residual, where a lane's aboveLeft is the lane below's above (lane 0:
// the carried one, `aboveLeft0`, zero in the other lanes).
NACRE_SSE2 inline __m128i LumaTerms(__m128i above, __m128i aboveLeft0, __m128i residual)
{
    const __m128i aboveLeft = _mm_or_si128(_mm_slli_si128(above, 2), aboveLeft0);
    const __m128i threeAbove = _mm_add_epi16(above, _mm_add_epi16(above, above));
    return _mm_add_epi16(_mm_sub_epi16(threeAbove, _mm_add_epi16(aboveLeft, aboveLeft)), _mm_slli_epi16(residual, 2));
}
NACRE_SSE2 inline __m128i LumaStep(__m128i left, __m128i terms, __m128i mask)
{
    const __m128i t = _mm_add_epi16(_mm_add_epi16(left, left), _mm_add_epi16(left, terms));
    return _mm_and_si128(_mm_srli_epi16(t, 2), mask);
}
// Chroma, half-gradient over the pair sequence, both channels in two lanes:
// floor((left − aboveLeft) / 2) + above + residual.
NACRE_SSE2 inline __m128i ChromaStep(__m128i left, __m128i aboveLeft, __m128i aboveAndResidual, __m128i mask)
{
    const __m128i half = _mm_srli_epi16(_mm_sub_epi16(left, aboveLeft), 1);
    return _mm_and_si128(_mm_add_epi16(half, aboveAndResidual), mask);
}
// Samples that stand in lane 0 of vectors s[0], s[1], ... (one luma sample, or kLaneBytes =
// 4: a pair's two chroma samples) side by side from lane 0 up, by a tree of unpacks
// (n − 1 of them for n vectors, where joining each into an accumulator takes two shifts
// and an or). Lanes past the n samples are left undefined.
template <int kLaneBytes, int kCount>
NACRE_SSE2 inline __m128i SideBySide(const __m128i (&s)[kCount])
{
    static_assert(kLaneBytes == 2 || kLaneBytes == 4);
    static_assert(kCount >= 2 && kCount * kLaneBytes <= 16 && kCount * kLaneBytes > 8);
    __m128i q[4];
    if constexpr (kLaneBytes == 2) {
        // Pairs of samples into 32-bit lanes, then as chroma.
        __m128i d[4];
        for (int i = 0; i < (kCount + 1) / 2; ++i)
            d[i] = 2 * i + 1 < kCount ? _mm_unpacklo_epi16(s[2 * i], s[2 * i + 1]) : s[2 * i];
        for (int i = 0; i < (kCount + 3) / 4; ++i)
            q[i] = 4 * i + 2 < kCount ? _mm_unpacklo_epi32(d[2 * i], d[2 * i + 1]) : d[2 * i];
    } else {
        for (int i = 0; i < (kCount + 1) / 2; ++i)
            q[i] = 2 * i + 1 < kCount ? _mm_unpacklo_epi32(s[2 * i], s[2 * i + 1]) : s[2 * i];
    }
    return _mm_unpacklo_epi64(q[0], q[1]);
}

// Reconstructs kPairs consecutive pairs of a coded row (4 pairs, or 3 for a 'v210' group):
// luma in pixel order in the lanes of `aboveY` and `residualY`, both chroma channels of
// each pair side by side in `aboveC` and `residualC`. The chains enter in lane 0 (luma:
// leftY; chroma: lanes 0 and 1 of leftC), with the above-left values of the first pair in
// aboveLeftY and aboveLeftC (zero in the other lanes), and leave there for what follows:
// leftY and leftC become the last pair's, aboveLeftY and aboveLeftC its above values. The
// samples come back in lanes 0 up (luma 2·kPairs of them, chroma 2·kPairs; with 3 pairs
// the top two lanes undefined).
//
// Each step works lane 0 only (the chain's one step a sample, with the terms of the
// sample moved down to it off the chain); the block's samples are put side by side once,
// after the chain (SideBySide).
template <int kPairs>
struct ReconstructedLanes {
    __m128i luma, chroma;
};
template <int kPairs>
NACRE_SSE2 inline ReconstructedLanes<kPairs> ReconstructPairs(__m128i aboveY, __m128i aboveC, __m128i residualY,
                                                              __m128i residualC, __m128i& leftY, __m128i& leftC,
                                                              __m128i& aboveLeftY, __m128i& aboveLeftC, __m128i mask)
{
    static_assert(kPairs == 3 || kPairs == 4);
    __m128i lumaTerms = LumaTerms(aboveY, aboveLeftY, residualY);
    __m128i chromaAboveLeft = _mm_or_si128(_mm_slli_si128(aboveC, 4), aboveLeftC);
    __m128i chromaTerms = _mm_add_epi16(aboveC, residualC);
    __m128i luma[2 * kPairs], chroma[kPairs];
    // 2·kPairs luma steps, and a chroma step (both channels) after each pair's second luma.
#pragma GCC unroll 8
    for (int i = 0; i < 2 * kPairs; ++i) {
        leftY = luma[i] = LumaStep(leftY, lumaTerms, mask);
        lumaTerms = _mm_srli_si128(lumaTerms, 2);
        if (i % 2 == 1) {
            leftC = chroma[i / 2] = ChromaStep(leftC, chromaAboveLeft, chromaTerms, mask);
            chromaAboveLeft = _mm_srli_si128(chromaAboveLeft, 4);
            chromaTerms = _mm_srli_si128(chromaTerms, 4);
        }
    }
    // The last pair's above values, alone in the low lanes.
    aboveLeftY = _mm_srli_si128(_mm_slli_si128(aboveY, 16 - 4 * kPairs), 14);
    aboveLeftC = _mm_srli_si128(_mm_slli_si128(aboveC, 16 - 4 * kPairs), 12);
    return {SideBySide<2>(luma), SideBySide<4>(chroma)};
}

// A later coded row of a 4:2:2 SSE2 core: `head` pairs one at a time, then blocks from
// there while four pairs remain, the rest one at a time, the predictor state running on
// across the three. The core gives Above(k) (pair k of the row above), Store(row, k, pair)
// and Blocks(reader, row, k, left, aboveLeft), which advances k past its blocks.
template <class Stream, class Core>
NACRE_SSE2 inline void CodedRowInBlocks(Core& core, BitReader& reader, uint8_t* row, uint32_t head, uint32_t pairs)
{
    const auto scalarPair = [&](uint32_t k, Ycc422Pair& left, Ycc422Pair& aboveLeft) {
        const Ycc422Pair above = core.Above(k);
        left = Stream::template PredictGradient<false>(left, above, aboveLeft, Stream::ReadResiduals(reader));
        aboveLeft = above;
        core.Store(row, k, left);
    };
    Ycc422Pair left = Stream::FirstColumn(core.Above(0));
    Ycc422Pair aboveLeft = left;
    uint32_t k = 0;
    for (; k < head; ++k) scalarPair(k, left, aboveLeft);
    if (k + 4 <= pairs) core.Blocks(reader, row, k, left, aboveLeft);
    for (; k < pairs; ++k) scalarPair(k, left, aboveLeft);
}


// One row of such a core: the first row and raw rows pair by pair through Store, later
// coded rows by CodedRowInBlocks.
template <class Stream, class Core>
NACRE_SSE2 inline void DecodeRowInBlocks(Core& core, BitReader& reader, uint8_t* row, bool firstRow, uint32_t head,
                                         uint32_t pairs)
{
    Stream::template DecodeRowWith<false>(
        reader, pairs, firstRow, [&](uint32_t k, const Ycc422Pair& p) { core.Store(row, k, p); },
        [&] { CodedRowInBlocks<Stream>(core, reader, row, head, pairs); });
}

}  // namespace nacre::ycc422
