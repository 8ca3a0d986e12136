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

// Cb and Cr of a pair as one 32-bit word, Cb in the low lane.
inline uint32_t ChromaWord(const Ycc422Pair& p) { return p.cb | p.cr << 16; }

// With alpha kept, `alpha` holds each pair's A0 and A1 side by side (else zero).
struct ResidualLanes {
    __m128i luma, chroma, alpha;
};

// The residuals of coded pairs as the SSE2 blocks take them: each pair as two words of two
// 10-bit symbols, Y0 | Cb << 10 and Y1 | Cr << 10, which is how a run's lookup entry holds
// them, so a pair that takes the one-lookup path is never split into samples and joined
// again. The codewords, refills and bits consumed are Ycc422PackedResiduals::ReadWordsAt's.
//
// Without alpha each run's lookup is split in two (Run::Take): its length from a table of
// one byte an entry, which alone stands between one lookup and the next and stays in the
// first-level cache (a quarter of the run table's size), and its symbols from the run
// table at the same index, off that chain, where a cache miss delays no later lookup.
template <class Traits>
struct PackedPairWords {
    using Codes = Ycc422PackedResiduals<Traits>;
    using Run = WindowedResidualRun<Codes::kRunWindow, typename Traits::PrimaryCode, typename Traits::SecondaryCode>;

    // A run of two codewords as Ycc422PackedResiduals::RunWord gives it, the same bits read.
    template <class Reader>
    NACRE_ALWAYS_INLINE static uint32_t RunWord(Reader& reader)
    {
        if (uint32_t e; Run::Take(reader, e)) [[likely]] return Run::Symbols(e);
        return Codes::template WordOneByOne<typename Traits::PrimaryCode, typename Traits::SecondaryCode>(reader);
    }

    // Pair k of a run of coded pairs; its alpha residuals as the word A0 | A1 << 16 into
    // `alpha` (read by the routines that keep alpha, stepped over by the others).
    template <class Reader>
    NACRE_ALWAYS_INLINE static PairWordsOf10 PairAt(Reader& reader, uint32_t k, uint32_t& alpha)
    {
        if (k % Codes::kPairsPerRefill == 0) reader.Refill();
        if constexpr (Traits::kAlpha) {
            uint32_t a0, a1;
            const PairWordsOf10 words = Codes::PairWords(reader, a0, a1);
            alpha = a0 | a1 << 16;
            return words;
        } else {
            alpha = 0;
            const uint32_t first = RunWord(reader);
            return {first, RunWord(reader)};
        }
    }
};

// The residuals of kPairs pairs (4, or 3 for a 'v210' group) of a run of coded pairs in
// registers: luma in pixel order, both chroma channels of each pair side by side, and
// where kWithAlpha the alpha residuals in pixel order.
template <class Traits, int kPairs, bool kWithAlpha = false, class Reader>
NACRE_SSE2 inline ResidualLanes ReadBlockResiduals(Reader& reader)
{
    static_assert(kPairs == 3 || kPairs == 4);
    using Words = PackedPairWords<Traits>;
    uint32_t a[4] = {};
    const PairWordsOf10 p0 = Words::PairAt(reader, 0, a[0]);
    const PairWordsOf10 p1 = Words::PairAt(reader, 1, a[1]);
    const PairWordsOf10 p2 = Words::PairAt(reader, 2, a[2]);
    const PairWordsOf10 p3 = kPairs == 4 ? Words::PairAt(reader, 3, a[3]) : PairWordsOf10{0, 0};
    const __m128i low = VectorOfWords(p0.first, p0.second, p1.first, p1.second);
    const __m128i high = VectorOfWords(p2.first, p2.second, p3.first, p3.second);
    const __m128i sample = _mm_set1_epi32(1023);
    return {_mm_packs_epi32(_mm_and_si128(low, sample), _mm_and_si128(high, sample)),
            _mm_packs_epi32(_mm_srli_epi32(low, 10), _mm_srli_epi32(high, 10)),
            kWithAlpha ? VectorOfWords(a[0], a[1], a[2], a[3]) : _mm_setzero_si128()};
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
