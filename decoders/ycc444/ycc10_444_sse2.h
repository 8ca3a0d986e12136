// Pieces of the SSE2 routines of the 10-bit Y'CbCr 4:4:4 sources, progressive and
// interlaced: a pixel is four 16-bit lanes (A, Y', Cb, Cr, the 10-bit pixel core's record
// layout) and a vector two pixels. A block of such vectors is stored into the Y'CbCr
// destinations that have SSE2 routines, byte for byte as the scalar writers store it:
// 'v410' and 'v408' four pixels at a time, the 4:2:2 formats ('UYVY', 'yuvs', '2vuy',
// 'v216') four pairs, 'v210' one group of three pairs.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "decoders/common/pixel_formats.h"
#include "decoders/common/sse2.h"
#include "decoders/ycc422/ycc10_sse2.h"

namespace nacre::ycc444 {

// The pixels a block of destination D holds, and the bytes it stores.
template <Dst D>
inline constexpr uint32_t kBlockPixels = D == Dst::kv210 ? 6 : Info(D).unit == Unit::kPair ? 8 : 4;
template <Dst D>
inline constexpr uint32_t kBlockBytes = D == Dst::kv216 ? 32 : 16;

// Two 32-bit lanes of a, then two of b, picked by kImm (the two-source shuffle of SSE).
template <int kImm>
NACRE_SSE2 inline __m128i ShuffleWords(__m128i a, __m128i b)
{
    return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), kImm));
}

// 'v410': Cr << 22 | Y' << 12 | Cb << 2 per pixel. A multiply-add puts Y' << 12 in a
// pixel's first 32-bit lane and Cb << 2 in its second, where Cr · 64 in the top 16 bits
// is Cr << 22; the two lanes of each pixel are then added.
NACRE_SSE2 inline void StoreV410Block(uint8_t* out, __m128i v01, __m128i v23)
{
    const __m128i factors = _mm_setr_epi16(0, 4096, 4, 0, 0, 4096, 4, 0);
    const __m128i crFactor = _mm_setr_epi16(0, 0, 0, 64, 0, 0, 0, 64);
    const __m128i t01 = _mm_add_epi32(_mm_madd_epi16(v01, factors), _mm_mullo_epi16(v01, crFactor));
    const __m128i t23 = _mm_add_epi32(_mm_madd_epi16(v23, factors), _mm_mullo_epi16(v23, crFactor));
    const __m128i words = _mm_add_epi32(ShuffleWords<_MM_SHUFFLE(2, 0, 2, 0)>(t01, t23),
                                        ShuffleWords<_MM_SHUFFLE(3, 1, 3, 1)>(t01, t23));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), words);
}

// 'v408': the bytes Cb, Y', Cr, A of each pixel, the samples' top 8 bits; `alpha` holds
// the alpha byte of every pixel (the fill of a source without alpha, else zero, the alpha
// lanes then carrying the source's own).
NACRE_SSE2 inline __m128i CbYCrA(__m128i v)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 3, 1, 2)), _MM_SHUFFLE(0, 3, 1, 2));
}
NACRE_SSE2 inline void StoreV408Block(uint8_t* out, __m128i v01, __m128i v23, __m128i alpha)
{
    const __m128i bytes = _mm_packus_epi16(_mm_srli_epi16(CbYCrA(v01), 2), _mm_srli_epi16(CbYCrA(v23), 2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(bytes, alpha));
}

// Up to four pairs of pixel vectors taken apart for the 4:2:2 formats: luma in pixel
// order in 16-bit lanes; the chroma (Cb, Cr as one 32-bit lane) of the even pixels and of
// the odd ones.
struct PairLanes {
    __m128i luma, even, odd;
};
NACRE_SSE2 inline PairLanes SplitPairs(__m128i v0, __m128i v1, __m128i v2, __m128i v3)
{
    // A vector's 32-bit lanes: A | Y' << 16 and Cb | Cr << 16 of its two pixels.
    const __m128i ay01 = ShuffleWords<_MM_SHUFFLE(2, 0, 2, 0)>(v0, v1);
    const __m128i ay23 = ShuffleWords<_MM_SHUFFLE(2, 0, 2, 0)>(v2, v3);
    const __m128i c01 = ShuffleWords<_MM_SHUFFLE(3, 1, 3, 1)>(v0, v1);
    const __m128i c23 = ShuffleWords<_MM_SHUFFLE(3, 1, 3, 1)>(v2, v3);
    return {_mm_packs_epi32(_mm_srli_epi32(ay01, 16), _mm_srli_epi32(ay23, 16)),
            ShuffleWords<_MM_SHUFFLE(2, 0, 2, 0)>(c01, c23),
            ShuffleWords<_MM_SHUFFLE(3, 1, 3, 1)>(c01, c23)};
}

// The 4:2:2 chroma of the pairs, (left + 2·C0 + C1 + 2) >> 2 in each chroma lane, where
// left is the chroma of the pixel before the pair: for the first pair `before` (Cb, Cr in
// the low 32-bit lane), for the others the odd pixel of the pair before.
NACRE_SSE2 inline __m128i FilterPairChroma(const PairLanes& p, __m128i before)
{
    const __m128i left = _mm_or_si128(_mm_slli_si128(p.odd, 4), before);
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(left, p.odd), _mm_add_epi16(p.even, p.even));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(2)), 2);
}

// The chroma of a pixel vector's second pixel alone in the low 32-bit lane: the `before`
// of the next pairs.
NACRE_SSE2 inline __m128i SecondPixelChroma(__m128i v) { return _mm_srli_si128(v, 12); }

// Four pairs (v0 to v3) into 'UYVY', 'yuvs', '2vuy' or 'v216'.
template <Dst D>
NACRE_SSE2 inline void StorePairBlock(uint8_t* out, const __m128i (&v)[4], __m128i before)
{
    const PairLanes p = SplitPairs(v[0], v[1], v[2], v[3]);
    ycc422::StoreYcc10Block<D>(out, p.luma, FilterPairChroma(p, before));
}

// Three pairs (v0 to v2) into one 'v210' group.
NACRE_SSE2 inline void StoreV210Group(uint8_t* out, const __m128i (&v)[3], __m128i before,
                                      const ycc422::V210Lanes& lanes)
{
    const PairLanes p = SplitPairs(v[0], v[1], v[2], _mm_setzero_si128());
    const __m128i packed = ycc422::PackV210(p.luma, FilterPairChroma(p, before), lanes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), packed);
}

}  // namespace nacre::ycc444
