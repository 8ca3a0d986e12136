// Pieces of the SSE2 routines of the 10-bit 4:2:2 sources, progressive and interlaced:
// a block's residuals gathered in 16-bit lanes, a block of four pairs stored into the pair
// formats, and a 'v210' group of three pairs packed into (and unpacked from) its four words.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "decoders/common/pixel_formats.h"
#include "decoders/common/sse2.h"
#include "decoders/ycc422/ycc422p_core.h"

namespace nacre::ycc422 {

// Luma (Y0, Y1) and chroma (Cb, Cr) of a pair as one 32-bit word each, low lane first.
inline uint32_t LumaWord(const Ycc422Pair& p) { return p.y0 | p.y1 << 16; }
inline uint32_t ChromaWord(const Ycc422Pair& p) { return p.cb | p.cr << 16; }

struct ResidualLanes {
    __m128i luma, chroma;
};

// The residuals of kPairs pairs, each pair resolved by read(reader) in stream order, gathered
// in registers: luma in pixel order, both chroma channels of each pair side by side.
template <int kPairs, class ReadPair>
NACRE_SSE2 inline ResidualLanes GatherBlockResiduals(BitReader& reader, ReadPair&& read)
{
    static_assert(kPairs == 3 || kPairs == 4);
    const Ycc422Pair r0 = read(reader);
    const Ycc422Pair r1 = read(reader);
    const Ycc422Pair r2 = read(reader);
    uint64_t yHigh = LumaWord(r2), cHigh = ChromaWord(r2);
    if constexpr (kPairs == 4) {
        const Ycc422Pair r3 = read(reader);
        yHigh |= uint64_t(LumaWord(r3)) << 32, cHigh |= uint64_t(ChromaWord(r3)) << 32;
    }
    return {_mm_set_epi64x(int64_t(yHigh), int64_t(LumaWord(r0) | uint64_t(LumaWord(r1)) << 32)),
            _mm_set_epi64x(int64_t(cHigh), int64_t(ChromaWord(r0) | uint64_t(ChromaWord(r1)) << 32))};
}
template <class Stream, int kPairs>
NACRE_SSE2 inline ResidualLanes ReadBlockResiduals(BitReader& reader)
{
    uint32_t k = 0;
    return GatherBlockResiduals<kPairs>(reader, [&k](BitReader& r) { return Stream::ReadResidualsAt(r, k++); });
}

// Four pairs' 10-bit samples (luma in pixel order, chroma Cb, Cr a pair) into destination
// D: 'UYVY', 'yuvs', '2vuy' (the top 8 bits, one 16-byte store) or 'v216' (two).
template <Dst D>
NACRE_SSE2 inline void StoreYcc10Block(uint8_t* out, __m128i luma, __m128i chroma)
{
    auto* p = reinterpret_cast<__m128i*>(out);
    if constexpr (D == Dst::kv216) {
        _mm_storeu_si128(p, _mm_slli_epi16(_mm_unpacklo_epi16(chroma, luma), 6));
        _mm_storeu_si128(p + 1, _mm_slli_epi16(_mm_unpackhi_epi16(chroma, luma), 6));
    } else {
        __m128i lo, hi;
        if constexpr (D == Dst::k2vuy) {
            lo = _mm_unpacklo_epi16(chroma, luma), hi = _mm_unpackhi_epi16(chroma, luma);
        } else {
            // 'UYVY' carries Cr before Cb.
            const __m128i c = D == Dst::kUYVY ? _mm_shufflehi_epi16(_mm_shufflelo_epi16(chroma, 0xB1), 0xB1) : chroma;
            lo = _mm_unpacklo_epi16(luma, c), hi = _mm_unpackhi_epi16(luma, c);
        }
        _mm_storeu_si128(p, _mm_packus_epi16(_mm_srli_epi16(lo, 2), _mm_srli_epi16(hi, 2)));
    }
}


// A group of three pairs as its four 'v210' words and back: word 0 = Cb0, Y0, Cr0;
// word 1 = Y1, Cb1, Y2; word 2 = Cr1, Y3, Cb2; word 3 = Y4, Cr2, Y5 (bits 0-9, 10-19,
// 20-29). Luma lanes Y0..Y5 and chroma lanes Cb0, Cr0, Cb1, Cr1, Cb2, Cr2 are scaled so
// that each sample lands at its field when the lanes are moved into place: a field at
// bit 20 is a 16-bit lane's value times 16 in the upper half of its word, a field at bit
// 10 a value times 4 in the upper half moved down (or in the lower half moved up) a byte.
struct V210Lanes {
    __m128i wordsOneThree, wordsZeroTwo;  // all ones in the 32-bit words named
    __m128i lumaScale, chromaScale;       // (4, 1, 16, 4, 1, 16, 0, 0), (1, 16, 4, 1, 16, 4, 0, 0)
    __m128i lumaUnscale, chromaUnscale;   // the factors to 16 times each: (4, 16, 1, ...), (16, 1, 4, ...)
    __m128i fields0And20, field10;        // 0x3FF at bits 0-9 and 20-29, at bits 10-19
};

NACRE_SSE2 inline V210Lanes MakeV210Lanes()
{
    V210Lanes l;
    l.wordsOneThree = _mm_setr_epi32(0, -1, 0, -1);
    l.wordsZeroTwo = _mm_setr_epi32(-1, 0, -1, 0);
    l.lumaScale = _mm_setr_epi16(4, 1, 16, 4, 1, 16, 0, 0);
    l.chromaScale = _mm_setr_epi16(1, 16, 4, 1, 16, 4, 0, 0);
    l.lumaUnscale = _mm_setr_epi16(4, 16, 1, 4, 16, 1, 0, 0);
    l.chromaUnscale = _mm_setr_epi16(16, 1, 4, 16, 1, 4, 0, 0);
    l.fields0And20 = _mm_set1_epi32(0x3FF003FF);
    l.field10 = _mm_set1_epi32(0x000FFC00);
    return l;
}

NACRE_SSE2 inline __m128i PackV210(__m128i luma, __m128i chroma, const V210Lanes& l)
{
    // (0, 4Y0, Y1, 16Y2, 0, 4Y3, Y4, 16Y5): words 1 and 3 whole, words 0 and 2 a byte down.
    __m128i y = _mm_slli_si128(_mm_mullo_epi16(luma, l.lumaScale), 2);
    y = _mm_shufflehi_epi16(y, _MM_SHUFFLE(2, 1, 0, 3));
    y = _mm_or_si128(_mm_and_si128(y, l.wordsOneThree), _mm_and_si128(_mm_srli_epi32(y, 8), l.wordsZeroTwo));
    // (Cb0, 16Cr0, 4Cb1, 0, Cr1, 16Cb2, 4Cr2, 0): words 0 and 2 whole, words 1 and 3 a byte up.
    __m128i c = _mm_slli_si128(_mm_mullo_epi16(chroma, l.chromaScale), 2);
    c = _mm_shufflelo_epi16(c, _MM_SHUFFLE(0, 3, 2, 1));
    c = _mm_or_si128(_mm_and_si128(c, l.wordsZeroTwo), _mm_and_si128(_mm_slli_epi32(c, 8), l.wordsOneThree));
    return _mm_or_si128(y, c);
}

NACRE_SSE2 inline void UnpackV210(__m128i words, const V210Lanes& l, __m128i& luma, __m128i& chroma)
{
    const __m128i lumaFields = _mm_or_si128(_mm_and_si128(words, _mm_and_si128(l.fields0And20, l.wordsOneThree)),
                                            _mm_slli_epi32(_mm_and_si128(words, _mm_and_si128(l.field10, l.wordsZeroTwo)), 8));
    const __m128i y = _mm_srli_si128(_mm_shufflehi_epi16(lumaFields, _MM_SHUFFLE(0, 3, 2, 1)), 2);
    luma = _mm_srli_epi16(_mm_mullo_epi16(y, l.lumaUnscale), 4);
    const __m128i chromaFields = _mm_or_si128(_mm_and_si128(words, _mm_and_si128(l.fields0And20, l.wordsZeroTwo)),
                                              _mm_srli_epi32(_mm_and_si128(words, _mm_and_si128(l.field10, l.wordsOneThree)), 8));
    const __m128i c = _mm_srli_si128(_mm_shufflelo_epi16(chromaFields, _MM_SHUFFLE(2, 1, 0, 3)), 2);
    chroma = _mm_srli_epi16(_mm_mullo_epi16(c, l.chromaUnscale), 4);
}

}  // namespace nacre::ycc422
