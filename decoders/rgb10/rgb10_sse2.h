// SSE2 pieces shared by the RGB 10-bit routines into 32, 'F210', 'F10k' and 'b64a': a
// pixel is four 16-bit lanes (A, R, G, B) and a vector two pixels; a block of four
// pixels, two vectors, is packed into the destination's bytes as the scalar writer
// stores them.
#pragma once

#include <cstdint>

#include "decoders/common/sse2.h"
#include "decoders/rgb10/rgb10_core.h"

namespace nacre::rgb10 {

// The residuals of the next coded pixel as its four 16-bit lanes (Rgb10ResidualLanes), in
// the low half of a vector, read as the scalar twin reads them.
template <class Codes, bool kAlpha, bool kKeepAlpha, class Reader>
NACRE_SSE2 NACRE_ALWAYS_INLINE __m128i ReadResidualLanes(Reader& reader)
{
    const auto d = Rgb10Syntax<Codes, kAlpha>::template ReadCoded<kKeepAlpha>(reader);
    return _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(d.Ar())), _mm_cvtsi32_si128(int(d.Gb())));
}

NACRE_SSE2 inline __m128i Lanes(const Rgb10Pixel& p)
{
    return _mm_set_epi16(0, 0, 0, 0, short(p.b), short(p.g), short(p.r), short(p.a));
}
NACRE_SSE2 inline Rgb10Pixel PixelOf(__m128i v)
{
    return {uint32_t(_mm_extract_epi16(v, 1)), uint32_t(_mm_extract_epi16(v, 2)), uint32_t(_mm_extract_epi16(v, 3)),
            uint32_t(_mm_extract_epi16(v, 0))};
}

// The lanes that a block keeps: all four where the destination takes the source's alpha,
// else R, G and B (the alpha lane cleared, to be filled at the store).
template <bool kKeepAlpha>
NACRE_SSE2 inline __m128i SampleLanes()
{
    return kKeepAlpha ? _mm_set1_epi16(0x03FF) : _mm_set1_epi64x(0x03FF03FF03FF0000);
}

// 'F210' and 'F10k': the lanes multiplied into place, so that byte k of a big-endian
// pixel word is the low byte of lane k OR the high byte of lane k + 1 (lane 0 is
// multiplied by 0, so nothing reaches over from the next pixel).
NACRE_SSE2 inline __m128i PackedWords(__m128i pixels, __m128i multipliers)
{
    const __m128i m = _mm_mullo_epi16(pixels, multipliers);
    return _mm_or_si128(_mm_and_si128(m, _mm_set1_epi16(0x00FF)), _mm_srli_si128(_mm_srli_epi16(m, 8), 2));
}

// 'b64a': every 10-bit lane in the top of its 16-bit word, stored big-endian.
NACRE_SSE2 inline __m128i BigEndianWords(__m128i pixels)
{
    const __m128i v = _mm_slli_epi16(pixels, 6);
    return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
}

// Four pixels, v01 then v23, stored at `out` as the scalar writer of D stores them; a
// source without alpha (kAlpha false) fills the alpha slot opaque or transparent. Stores
// are unaligned-safe.
template <Dst D, bool kAlpha>
NACRE_SSE2 inline void StoreRgb10Block(uint8_t* out, __m128i v01, __m128i v23, bool opaque)
{
    static_assert(D == Dst::k32 || D == Dst::kF210 || D == Dst::kF10k || D == Dst::kb64a);
    __m128i* dst = reinterpret_cast<__m128i*>(out);
    if constexpr (D == Dst::k32) {
        const __m128i fill = _mm_set1_epi32(!kAlpha && opaque ? 0xFF : 0);
        const __m128i bytes = _mm_packus_epi16(_mm_srli_epi16(v01, 2), _mm_srli_epi16(v23, 2));
        _mm_storeu_si128(dst, _mm_or_si128(bytes, fill));
    } else if constexpr (D == Dst::kF210 || D == Dst::kF10k) {
        const __m128i multipliers =
            D == Dst::kF210 ? _mm_set1_epi64x(0x0001000400100000) : _mm_set1_epi64x(0x0004001000400000);
        _mm_storeu_si128(dst, _mm_packus_epi16(PackedWords(v01, multipliers), PackedWords(v23, multipliers)));
    } else {
        // Built from 32-bit words: a 64-bit value made at 32 bits would go through memory.
        const int alphaFill = !kAlpha && opaque ? 0x03FF : 0;
        const __m128i fill = _mm_setr_epi32(alphaFill, 0, alphaFill, 0);
        _mm_storeu_si128(dst, BigEndianWords(_mm_or_si128(v01, fill)));
        _mm_storeu_si128(dst + 1, BigEndianWords(_mm_or_si128(v23, fill)));
    }
}

}  // namespace nacre::rgb10
