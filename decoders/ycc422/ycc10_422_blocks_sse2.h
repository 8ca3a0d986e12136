// The core of the 32-bit build's SSE2 stages of the 10-bit interlaced 4:2:2 routines into
// the upsampled destinations (ycc10_422_bindings.h).
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <type_traits>

#include "decoders/common/sse2.h"
#include "decoders/ycc422/ycc10_sse2.h"
#include "decoders/ycc422/ycc422_sse2_lanes.h"
#include "decoders/ycc422/ycc422i_core.h"
#include "decoders/ycc422/ycc422p_core.h"

namespace nacre::ycc422 {

// A coded row's pairs rebuilt a block of four at a time by running sums (left prediction
// along the row, as the SSE2 routines into the pair formats do), alpha beside luma where
// the writer stores it, and handed to the ChromaUpsampler a block at a time
// (PutBlockInGroup); raw rows and the pairs after the row's last whole group of eight go
// pair by pair, as the scalar core's do.
template <class Traits, AlphaMode kAlphaMode>
class Ycc10InterlacedBlocksCore : public Ycc422InterlacedRows<Traits> {
    using Stream = Ycc422Stream<Traits>;
    static_assert(Traits::kDepth == 10 && !Traits::kRowStartFromAbove &&
                  (kAlphaMode == AlphaMode::kAbsent) == !Traits::kAlpha);
    static constexpr bool kKeepAlpha = kAlphaMode == AlphaMode::kKept;
    static constexpr uint32_t kGroupPairs = 8;

public:
    explicit Ycc10InterlacedBlocksCore(const DecodeCall& c) : pairs_(CodedPairs(uint32_t(c.width))) {}

    template <class Writer>
    NACRE_FLATTEN NACRE_SSE2 void DecodeRow(BitReader& reader, Writer& writer, bool /*firstRow*/)
    {
        const auto put = [&](const Ycc422Pair& p) NACRE_ALWAYS_INLINE_LAMBDA {
            const Ycc422Words w = PackedPair<kKeepAlpha>(p);
            writer.PutWords(w.luma0, w.luma1, w.chroma);
        };
        this->DecodeInterlacedRow(
            reader, pairs_, [&](uint32_t, const Ycc422Pair& p) { put(p); },
            [&](Ycc422Pair left) {
                uint32_t k = 0;
                if (pairs_ >= kGroupPairs) Groups(reader, writer, k, left);
                for (; k < pairs_; ++k) {
                    left = Stream::template PredictLeft<kKeepAlpha>(left, Stream::ReadResiduals(reader));
                    put(left);
                }
            });
    }

private:
    // Whole groups of eight pairs from pair k (0) on, two blocks of four each; `left`
    // enters as the pair before and leaves as the last pair rebuilt.
    template <class Writer>
    NACRE_SSE2 void Groups(BitReader& rowReader, Writer& writer, uint32_t& k, Ycc422Pair& left)
    {
        BitReader reader = OwnReader(rowReader);
        const __m128i mask = _mm_set1_epi16(0x03FF);
        __m128i luma = _mm_cvtsi32_si128(int(left.y1)), chroma = _mm_cvtsi32_si128(int(ChromaWord(left)));
        __m128i alpha = _mm_cvtsi32_si128(int(left.a1));
        ResidualLanes residuals = ReadBlockResiduals<Traits, 4, kKeepAlpha>(reader);
        const auto block = [&]<uint32_t J>(std::integral_constant<uint32_t, J>, bool next) NACRE_ALWAYS_INLINE_LAMBDA {
            const ResidualLanes current = residuals;
            if (next) residuals = ReadBlockResiduals<Traits, 4, kKeepAlpha>(reader);
            luma = _mm_and_si128(RunningSums<2>(_mm_add_epi16(current.luma, luma)), mask);
            chroma = _mm_and_si128(RunningSums<4>(_mm_add_epi16(current.chroma, chroma)), mask);
            if constexpr (kKeepAlpha) alpha = _mm_and_si128(RunningSums<2>(_mm_add_epi16(current.alpha, alpha)), mask);
            writer.template PutBlockInGroup<J>(luma, kKeepAlpha ? alpha : _mm_setzero_si128(), chroma);
            // The last pair's Y1 (A1) and Cb, Cr into lane 0.
            luma = _mm_srli_si128(luma, 14);
            alpha = _mm_srli_si128(alpha, 14);
            chroma = _mm_srli_si128(chroma, 12);
        };
        for (;;) {
            const bool more = k + 2 * kGroupPairs <= pairs_;
            block(std::integral_constant<uint32_t, 0>{}, true);
            block(std::integral_constant<uint32_t, 1>{}, more);
            k += kGroupPairs;
            if (!more) break;
        }
        const uint32_t c = uint32_t(_mm_cvtsi128_si32(chroma));
        left = Ycc422Pair{0, c & 0xFFFF, uint32_t(_mm_cvtsi128_si32(luma)) & 0xFFFF, c >> 16, 0,
                          uint32_t(_mm_cvtsi128_si32(alpha)) & 0xFFFF};
        rowReader = reader;
    }

    uint32_t pairs_;
};

}  // namespace nacre::ycc422
