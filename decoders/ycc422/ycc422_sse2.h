// Pieces of the SSE2 routines of the 8-bit 4:2:2 sources into 'UYVY', 'yuvs' and '2vuy',
// progressive and interlaced alike: a pair as one word in the destination's byte order,
// four pairs' residuals gathered in a register, and the split of destination bytes into
// 16-bit luma and chroma lanes and back.
#pragma once

#include <cstring>

#include "decoders/common/sse2.h"
#include "decoders/ycc422/ycc422p_core.h"

namespace nacre::ycc422 {

inline uint32_t LoadWord(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;  // little-endian machine: byte 0 in the low bits
}

// A pair in the destination's byte order, as one little-endian word, and back.
template <Dst D>
inline uint32_t PackPair(const Ycc422Pair& p)
{
    uint8_t bytes[4];
    StoreYccPair<D>(bytes, p.y0, p.cb, p.y1, p.cr);
    return LoadWord(bytes);
}
template <Dst D>
inline Ycc422Pair UnpackPair(uint32_t v)
{
    const uint32_t b0 = v & 255, b1 = (v >> 8) & 255, b2 = (v >> 16) & 255, b3 = v >> 24;
    if constexpr (D == Dst::kUYVY) return Ycc422Pair{b0, b3, b2, b1, 0, 0};
    else if constexpr (D == Dst::kyuvs) return Ycc422Pair{b0, b1, b2, b3, 0, 0};
    else return Ycc422Pair{b1, b0, b3, b2, 0, 0};  // '2vuy'
}

// Luma and chroma of up to four pairs in destination byte order, each zero-extended in a
// 16-bit lane: luma in pixel order, chroma two lanes a pair in the destination's order.
template <Dst D>
NACRE_SSE2 inline __m128i LumaLanes(__m128i bytes, __m128i lowBytes)
{
    if constexpr (D == Dst::k2vuy) return _mm_srli_si128(_mm_andnot_si128(lowBytes, bytes), 1);
    else return _mm_and_si128(bytes, lowBytes);
}
template <Dst D>
NACRE_SSE2 inline __m128i ChromaLanes(__m128i bytes, __m128i lowBytes)
{
    if constexpr (D == Dst::k2vuy) return _mm_and_si128(bytes, lowBytes);
    else return _mm_srli_si128(_mm_andnot_si128(lowBytes, bytes), 1);
}
// Luma and chroma lanes back into destination bytes.
template <Dst D>
NACRE_SSE2 inline __m128i Interleave(__m128i luma, __m128i chroma)
{
    if constexpr (D == Dst::k2vuy) return _mm_or_si128(chroma, _mm_slli_si128(luma, 1));
    else return _mm_or_si128(luma, _mm_slli_si128(chroma, 1));
}

// The residuals of four coded pairs in stream order (Y0, Cb, Y1, Cr; alpha resolved and
// left out), as 16 bytes: eight runs, Y0 Cb and Y1 Cr without alpha, A0 Y0 Cb and A1 Y1 Cr
// with it, a refill before every four (the pairs' refills of Ycc422PackedResiduals).
// Gathered in registers (a 16-byte load of fresh 4-byte stores would stall).
template <class Traits, class Reader>
NACRE_SSE2 inline __m128i BlockStreamResiduals(Reader& reader)
{
    using R = Ycc422PackedResiduals<Traits>;
    using P = typename Traits::PrimaryCode;
    using S = typename Traits::SecondaryCode;
    uint32_t half[8];  // Y0 | Cb << 8, or Y1 | Cr << 8
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
        if (i % 4 == 0) reader.Refill();
        if constexpr (Traits::kAlpha) half[i] = R::template Run<S, P, S>(reader) >> 8;
        else half[i] = R::template Run<P, S>(reader);
    }
    const __m128i p0 = _mm_cvtsi32_si128(int(half[0] | half[1] << 16));
    const __m128i p1 = _mm_cvtsi32_si128(int(half[2] | half[3] << 16));
    const __m128i p2 = _mm_cvtsi32_si128(int(half[4] | half[5] << 16));
    const __m128i p3 = _mm_cvtsi32_si128(int(half[6] | half[7] << 16));
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(p0, p1), _mm_unpacklo_epi32(p2, p3));
}

// Chroma lanes in stream order (Cb, Cr a pair) in destination D's order: 'UYVY' carries Cr
// before Cb.
template <Dst D>
NACRE_SSE2 inline __m128i ChromaInDstOrder(__m128i chroma)
{
    if constexpr (D == Dst::kUYVY) return _mm_shufflehi_epi16(_mm_shufflelo_epi16(chroma, 0xB1), 0xB1);
    else return chroma;
}

}  // namespace nacre::ycc422
