// What the SSE2 routines of the 8-bit Y'CbCr 4:4:4[:4] sources, progressive and interlaced,
// share around the packed 8-bit SSE2 cores: the stream with its four-pixel residual block,
// the entry layouts, the Output of the 4:2:2 destinations and the choice of all three for a
// source and destination. Into 'r408' and 'v408' an entry is the destination's own pixel.
// Into the 4:2:2 formats it holds the pixel's first chroma, luma and second chroma in the
// pair's chroma order (alpha, when the source has it, is decoded but never used), a block
// is eight pixels, and the luma rule and the chroma filter run over the whole block in
// 16-bit lanes: four pairs, one 16-byte store.
#pragma once

#include <cstdint>
#include <type_traits>

#include "decoders/common/sse2.h"
#include "decoders/common/sse2_packed_entries.h"
#include "decoders/rgb8/rgb8_sse2.h"
#include "decoders/ycc422/ycc422_sse2.h"
#include "decoders/ycc444/ycc444_stream.h"
#include "decoders/ycc444/ycc444_writers.h"

namespace nacre::ycc444 {

template <bool kAlpha, bool kBu, bool kProgressive>
struct Ycc444Sse2Stream : Ycc444Stream<kAlpha, kBu, kProgressive> {
    using Base = Ycc444Stream<kAlpha, kBu, kProgressive>;
    template <unsigned kFirst = 0, class Reader>
    NACRE_SSE2 static NACRE_ALWAYS_INLINE __m128i ReadResidualBlock(Reader& reader)
    {
        return rgb8::ReadRgb8PackedResidualBlock<kAlpha, typename Base::PrimaryCode, typename Base::SecondaryCode, kFirst>(
            reader);
    }
};

// Entries of Y' (the stream's r), Cb (g), Cr (b) and alpha: 'v408' stores Cb, Y', Cr, A, and
// the entries of 'yuvs' and '2vuy' follow it; those of 'UYVY' hold Cr first. 'r408' (A, Y',
// Cb, Cr) is the stream's own order.
using CbYCrALayout = SampleLayout<3, 1, 0, 2>;
using CrYCbALayout = SampleLayout<3, 1, 2, 0>;

// The luma a 4:2:2 format takes: a bu source's Y + 16, 254 at most (BuVideoLuma).
template <bool kBu>
inline uint32_t PairLuma(uint32_t y)
{
    return kBu ? BuVideoLuma(y + 16) : y;
}

// Pairs of a 4:2:2 destination from entries c0, Y', c1 (byte 3 unused), c0 and c1 the
// pair's chroma in its byte order. Pair k carries the luma of pixels 2k and 2k + 1 and
// (C(2k − 1) + 2·C(2k) + C(2k + 1) + 2) >> 2 of each chroma; C(−1) is C(0), and an odd
// width's last pair repeats its pixel.
template <Dst D, bool kBu>
class PairOutput {
    static constexpr uint32_t kChroma = 0x00FF00FF;  // c0 and c1 of an entry, each in a 16-bit lane

public:
    static constexpr uint32_t kBlockPixels = 8;
    static constexpr uint32_t kEntryPhase = 2;  // an entry a pixel, 2 bytes of the pair
    // Pairs one at a time up to the destination's first 16-byte boundary, at least one, so
    // that the first block's left chroma comes from a pair already written; every pair of
    // a row under 16 pairs.
    static uint32_t HeadPixels(const void* dst, uint32_t width)
    {
        const uint32_t pairs = (width + 1) / 2;
        if (pairs < 16) return width;
        const uint32_t head = Sse2HeadUnits(dst, 4, pairs, 16);
        return 2 * (head ? head : 4);
    }

    explicit PairOutput(uint32_t width) : width_(width) {}

    void BeginRow(uint8_t* row) { row_ = row; }
    void EndRow()
    {
        if (width_ & 1) WritePair(width_ >> 1, first_);
    }

    inline void Pixel(uint32_t x, uint32_t entry)
    {
        if (x & 1) {
            WritePair(x >> 1, entry);
        } else {
            first_ = entry;
            if (x == 0) leftChroma_ = entry & kChroma;
        }
    }

    NACRE_SSE2 inline void Block(uint32_t x, const __m128i* entries)
    {
        __m128i luma = _mm_packs_epi32(_mm_srli_epi32(_mm_slli_epi32(entries[0], 16), 24),
                                       _mm_srli_epi32(_mm_slli_epi32(entries[1], 16), 24));
        if constexpr (kBu) luma = _mm_min_epi16(_mm_add_epi16(luma, _mm_set1_epi16(16)), _mm_set1_epi16(254));
        // c0 and c1 of pixels 0 to 7, then of the even and the odd pixels; the left
        // neighbours are the odd ones a pixel up, the first from the pair before.
        const __m128 c0123 = _mm_castsi128_ps(_mm_and_si128(entries[0], _mm_set1_epi32(int(kChroma))));
        const __m128 c4567 = _mm_castsi128_ps(_mm_and_si128(entries[1], _mm_set1_epi32(int(kChroma))));
        const __m128i even = _mm_castps_si128(_mm_shuffle_ps(c0123, c4567, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128i odd = _mm_castps_si128(_mm_shuffle_ps(c0123, c4567, _MM_SHUFFLE(3, 1, 3, 1)));
        const __m128i left = _mm_or_si128(_mm_slli_si128(odd, 4), _mm_cvtsi32_si128(int(leftChroma_)));
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(left, odd), _mm_add_epi16(_mm_add_epi16(even, even), _mm_set1_epi16(2)));
        leftChroma_ = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(odd, 12)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row_ + 2 * size_t(x)),
                         ycc422::Interleave<D>(luma, _mm_srli_epi16(sum, 2)));
    }

private:
    inline void WritePair(uint32_t k, uint32_t second)
    {
        const uint32_t chroma =
            ((leftChroma_ + 2 * (first_ & kChroma) + (second & kChroma) + 0x00020002) >> 2) & kChroma;
        leftChroma_ = second & kChroma;
        const uint32_t c0 = chroma & 255, c1 = chroma >> 16;
        StoreYccPair<D>(row_ + 4 * size_t(k), PairLuma<kBu>((first_ >> 8) & 255), D == Dst::kUYVY ? c1 : c0,
                        PairLuma<kBu>((second >> 8) & 255), D == Dst::kUYVY ? c0 : c1);
    }

    uint32_t width_;
    uint8_t* row_ = nullptr;
    uint32_t first_ = 0;       // the even pixel of the pair under way
    uint32_t leftChroma_ = 0;  // C(2k − 1): c0 and c1 of the pixel before the pair
};

// The stream, layout and output of source S into destination D and the core over them (a
// packed 8-bit SSE2 core, CoreOf<Stream, Layout, Output>).
template <template <class, class, class> class CoreOf, Source S, Dst D>
struct Ycc444Sse2Parts {
    static constexpr bool kAlpha = Info(S).alpha;
    static constexpr bool kPairs = Info(D).unit == Unit::kPair;
    static_assert(kPairs || D == Dst::kr408 || D == Dst::kv408);
    using Stream = Ycc444Sse2Stream<kAlpha, IsBu(S), Info(S).progressive>;
    using Layout = std::conditional_t<D == Dst::kr408, StreamOrderLayout,
                                      std::conditional_t<D == Dst::kUYVY, CrYCbALayout, CbYCrALayout>>;
    using Output = std::conditional_t<kPairs, PairOutput<D, IsBu(S)>, PixelEntryOutput>;
    using Core = CoreOf<Stream, Layout, Output>;

    // The alpha byte of a source without alpha into 'r408' or 'v408', as the scalar twin fills it.
    static uint32_t Fill(const DecodeCall& c)
    {
        if constexpr (kAlpha || kPairs) {
            return 0;
        } else {
            using Samples = typename SourceKind<IsBu(S)>::YccSamples;
            return YccAlphaFill<Samples>(Info(D).alphaSlot, c.opaqueAlpha) << (8 * Layout::kAlphaPos);
        }
    }
    static Output MakeOutput(const DecodeCall& c)
    {
        if constexpr (kPairs) return Output(uint32_t(c.width));
        else return Output{};
    }
};

// The SSE2 core of source S into destination D over a packed 8-bit SSE2 core: the routine
// tables name Sse2Binding<Ycc444Sse2<CoreOf>::Core>::Of.
template <template <class, class, class> class CoreOf>
struct Ycc444Sse2 {
    template <Source S, Dst D>
    class Core : public Ycc444Sse2Parts<CoreOf, S, D>::Core {
        using P = Ycc444Sse2Parts<CoreOf, S, D>;

    public:
        explicit Core(const DecodeCall& c) : P::Core(c, P::Fill(c), P::MakeOutput(c)) {}
    };
};

}  // namespace nacre::ycc444
