// SSE2 routines of the 8-bit 4:2:2 interlaced sources into 'UYVY', 'yuvs' and '2vuy'. They
// read the stream as their scalar twins do (alpha codewords and bytes only stepped over).
// Raw rows, rows narrower than 16 pairs and the pairs before the destination's first
// 16-byte boundary and after the last whole block go pair by pair; the rest of a coded row
// is rebuilt four pairs (16 destination bytes) at a time: the residuals in the
// destination's byte order, split into luma and chroma lanes, turned into samples by
// running sums (left prediction along the row) from the carried predictors, and joined
// back into one store.
#include <cstring>

#include "decoders/common/sse2.h"
#include "decoders/ycc422/ycbcr8bv422i_family.h"
#include "decoders/ycc422/ycc422_sse2.h"
#include "decoders/ycc422/ycc422_sse2_lanes.h"
#include "decoders/ycc422/ycc422i_core.h"

namespace nacre::ycc422 {
namespace {

template <class Traits, Dst D>
class Ycc422InterlacedSse2Core : public Ycc422InterlacedRows<Traits> {
    using Stream = Ycc422Stream<Traits>;
    static_assert(Traits::kDepth == 8 && (D == Dst::kUYVY || D == Dst::kyuvs || D == Dst::k2vuy));
    static constexpr uint32_t kMinVectorPairs = 16;

public:
    explicit Ycc422InterlacedSse2Core(const DecodeCall& c)
        : pairs_(CodedPairs(uint32_t(c.width))), head_(Sse2HeadUnits(c.dst, 4, pairs_, kMinVectorPairs))
    {
    }

    template <class Target>
    NACRE_FLATTEN NACRE_SSE2 void DecodeRow(BitReader& reader, Target& target, bool /*firstRow*/)
    {
        uint8_t* row = target.row;
        this->DecodeInterlacedRow(
            reader, pairs_, [&](uint32_t k, const Ycc422Pair& p) { Store(row, k, p); },
            [&](const Ycc422Pair& start) { CodedRow(reader, row, start); });
    }

private:
    static inline void Store(uint8_t* row, uint32_t k, const Ycc422Pair& p)
    {
        const uint32_t v = PackPair<D>(p);
        std::memcpy(row + 4 * size_t(k), &v, 4);
    }

    // One pair as the scalar twin reconstructs it; `left` becomes that pair.
    static inline void ScalarPair(BitReader& reader, uint8_t* row, uint32_t k, Ycc422Pair& left)
    {
        left = Stream::template PredictLeft<false>(left, Stream::ReadResiduals(reader));
        Store(row, k, left);
    }

    NACRE_SSE2 void CodedRow(BitReader& reader, uint8_t* row, Ycc422Pair left)
    {
        uint32_t k = 0;
        for (; k < head_; ++k) {
            ScalarPair(reader, row, k, left);
            if (k == 0) this->KeepRowStart(left);
        }
        if (k + 4 <= pairs_) {
            const Ycc422Pair first = Blocks(reader, row, k, left);
            if (head_ == 0) this->KeepRowStart(first);
        }
        for (; k < pairs_; ++k) ScalarPair(reader, row, k, left);
    }

    // Blocks of four pairs from pair k on, as long as whole blocks remain. The lanes follow
    // the stream order ('yuvs'): luma in pixel order, chroma Cb, Cr, Cb, ...; the carried
    // predictors (luma in lane 0, Cb and Cr in lanes 0 and 1) come from the pair before,
    // `left`, which leaves as the last pair written. Returns the first pair written.
    NACRE_SSE2 Ycc422Pair Blocks(BitReader& rowReader, uint8_t* row, uint32_t& k, Ycc422Pair& left)
    {
        Ycc422Pair first{};
        WithOwnReader(rowReader, [&](auto& reader) NACRE_ALWAYS_INLINE_LAMBDA NACRE_SSE2 {
            const __m128i lowBytes = _mm_set1_epi16(0x00FF);
            __m128i luma = _mm_cvtsi32_si128(int(left.y1));
            __m128i chroma = _mm_cvtsi32_si128(int(left.cb | left.cr << 16));
            const uint32_t firstBlock = k;
            do {
                const __m128i residuals = BlockStreamResiduals<Traits>(reader);
                luma = RunningSums<2>(_mm_add_epi16(LumaLanes<Dst::kyuvs>(residuals, lowBytes), luma));
                chroma = RunningSums<4>(_mm_add_epi16(ChromaLanes<Dst::kyuvs>(residuals, lowBytes), chroma));
                luma = _mm_and_si128(luma, lowBytes);
                chroma = _mm_and_si128(chroma, lowBytes);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * size_t(k)), Interleave<D>(luma, ChromaInDstOrder<D>(chroma)));
                if (k == firstBlock)
                    first = Ycc422Pair{uint32_t(_mm_extract_epi16(luma, 0)), uint32_t(_mm_extract_epi16(chroma, 0)), 0,
                                       uint32_t(_mm_extract_epi16(chroma, 1)), 0, 0};
                luma = _mm_srli_si128(luma, 14);
                chroma = _mm_srli_si128(chroma, 12);
                k += 4;
            } while (k + 4 <= pairs_);
            left = Ycc422Pair{0, uint32_t(_mm_extract_epi16(chroma, 0)), uint32_t(_mm_cvtsi128_si32(luma)),
                              uint32_t(_mm_extract_epi16(chroma, 1)), 0, 0};
        });
        return first;
    }

    uint32_t pairs_;
    uint32_t head_;
};

template <Source S, Dst D>
using YCbCr8bv422iSse2Core = Ycc422InterlacedSse2Core<YCbCr8bv422iTraits<Info(S).alpha>, D>;

}  // namespace
}  // namespace nacre::ycc422

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask) \
    NACRE_DEFINE_SSE_ROUTINE(nacre::Sse2Binding<nacre::ycc422::YCbCr8bv422iSse2Core>::Of, source, part, dst, sig, bpp, mask)
#include "decoders/ycc422/ycbcr8bv422i_routines.def"
