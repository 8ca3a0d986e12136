// SSE2 routines of the 10-bit 4:2:2 interlaced sources into 'UYVY', 'yuvs', '2vuy', 'v216'
// and 'v210'. They read the stream as their scalar twins do (alpha codewords and fields
// only stepped over). Raw rows, rows narrower than 16 pairs, the pairs before the
// destination's first 16-byte boundary and those after the last whole block go pair by
// pair through the scalar twin's pair writer; the rest of a coded row is rebuilt a block
// at a time (four pairs, or one 'v210' group of three) in 16-bit lanes: the residuals
// split into luma and chroma lanes, turned into samples by running sums (left prediction
// along the row) from the carried predictors, and stored whole.
#include <type_traits>

#include "decoders/common/sse2.h"
#include "decoders/ycc422/ycbcr10bv422i_family.h"
#include "decoders/ycc422/ycc10_sse2.h"
#include "decoders/ycc422/ycc422_sse2_lanes.h"
#include "decoders/ycc422/ycc422_writers.h"
#include "decoders/ycc422/ycc422i_core.h"

namespace nacre::ycc422 {
namespace {

template <class Traits, Dst D>
class Ycc10InterlacedSse2Core : public Ycc422InterlacedRows<Traits> {
    using Stream = Ycc422Stream<Traits>;
    static_assert(Traits::kDepth == 10 && !Traits::kRowStartFromAbove);
    static_assert(D == Dst::kUYVY || D == Dst::kyuvs || D == Dst::k2vuy || D == Dst::kv216 || D == Dst::kv210);
    static constexpr bool kV210 = D == Dst::kv210;
    // Pairs a block; destination bytes a pair and a block.
    static constexpr uint32_t kBlockPairs = kV210 ? 3 : 4;
    static constexpr uint32_t kPairBytes = kV210 ? 0 : Info(D).unitBytes;
    static constexpr uint32_t kBlockBytes = kV210 ? 16 : 4 * kPairBytes;
    static constexpr uint32_t kMinVectorPairs = 16;

public:
    explicit Ycc10InterlacedSse2Core(const DecodeCall& c)
        : pairs_(CodedPairs(uint32_t(c.width))),
          head_(kV210 ? 0 : Sse2HeadUnits(c.dst, kPairBytes, pairs_, kMinVectorPairs)),
          // A block follows a block that starts at pair e while e + 8 <= P; 'v210' groups
          // start at pair 0 of rows of 16 pairs or more.
          blocks_(pairs_ < kMinVectorPairs || head_ + kBlockPairs > pairs_
                      ? 0
                      : kV210 ? (pairs_ - 2) / 3 : (pairs_ - head_) / 4),
          pairs_out_(c)
    {
    }

    template <class Target>
    NACRE_FLATTEN NACRE_SSE2 void DecodeRow(BitReader& reader, Target& target, bool /*firstRow*/)
    {
        uint8_t* row = target.row;
        pairs_out_.BeginRow(row);
        this->DecodeInterlacedRow(
            reader, pairs_, [&](uint32_t, const Ycc422Pair& p) { pairs_out_.Put(p); },
            [&](const Ycc422Pair& start) { CodedRow(reader, row, start); });
        pairs_out_.EndRow();
    }

private:
    inline void ScalarPair(BitReader& reader, Ycc422Pair& left)
    {
        left = Stream::template PredictLeft<false>(left, Stream::ReadResiduals(reader));
        pairs_out_.Put(left);
    }

    NACRE_SSE2 void CodedRow(BitReader& reader, uint8_t* row, Ycc422Pair left)
    {
        if (blocks_ == 0) {
            for (uint32_t k = 0; k < pairs_; ++k) ScalarPair(reader, left);
            return;
        }
        for (uint32_t k = 0; k < head_; ++k) ScalarPair(reader, left);
        Blocks(reader, row + size_t(head_) * kPairBytes, left);
        // The tail from the end of the last block; a 'v210' tail starts a new group.
        const uint32_t done = head_ + blocks_ * kBlockPairs;
        pairs_out_.BeginRow(row + size_t(head_) * kPairBytes + size_t(blocks_) * kBlockBytes);
        for (uint32_t k = done; k < pairs_; ++k) ScalarPair(reader, left);
    }

    // The row's blocks from `out` on. The carried predictors (luma in lane 0, Cb and Cr in
    // lanes 0 and 1) come from the pair before, `left`, which leaves as the last pair
    // rebuilt. The codes of the next block are resolved before the current one is rebuilt.
    NACRE_SSE2 void Blocks(BitReader& rowReader, uint8_t* out, Ycc422Pair& left)
    {
        WithOwnReader(rowReader, [&](auto& reader) NACRE_ALWAYS_INLINE_LAMBDA NACRE_SSE2 {
            constexpr int kLastLuma = 2 * int(kBlockPairs) - 1;
            const __m128i mask = _mm_set1_epi16(0x03FF);
            [[maybe_unused]] V210Lanes v210;
            if constexpr (kV210) v210 = MakeV210Lanes();
            __m128i luma = _mm_cvtsi32_si128(int(left.y1));
            __m128i chroma = _mm_cvtsi32_si128(int(left.cb | left.cr << 16));
            ResidualLanes residuals = ReadBlockResiduals<Traits, kBlockPairs>(reader);
            for (uint32_t b = 0; b < blocks_; ++b, out += kBlockBytes) {
                const ResidualLanes current = residuals;
                if (b + 1 < blocks_) residuals = ReadBlockResiduals<Traits, kBlockPairs>(reader);
                luma = _mm_and_si128(RunningSums<2>(_mm_add_epi16(current.luma, luma)), mask);
                chroma = _mm_and_si128(RunningSums<4>(_mm_add_epi16(current.chroma, chroma)), mask);
                if constexpr (kV210) _mm_storeu_si128(reinterpret_cast<__m128i*>(out), PackV210(luma, chroma, v210));
                else StoreYcc10Block<D>(out, luma, chroma);
                luma = _mm_srli_si128(_mm_slli_si128(luma, 14 - 2 * kLastLuma), 14);
                chroma = _mm_srli_si128(_mm_slli_si128(chroma, 16 - 4 * kBlockPairs), 12);
            }
            const uint32_t c = uint32_t(_mm_cvtsi128_si32(chroma));
            left = Ycc422Pair{0, c & 0xFFFF, uint32_t(_mm_cvtsi128_si32(luma)) & 0xFFFF, c >> 16, 0, 0};
        });
    }

    uint32_t pairs_;
    uint32_t head_;
    uint32_t blocks_;
    PairWriter<D, Traits::kDepth> pairs_out_;
};

template <Source S, Dst D>
using YCbCr10bv422iSse2Core = Ycc10InterlacedSse2Core<YCbCr10bv422iTraits<Info(S).alpha>, D>;

}  // namespace
}  // namespace nacre::ycc422

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask) \
    NACRE_DEFINE_SSE_ROUTINE(nacre::Sse2Binding<nacre::ycc422::YCbCr10bv422iSse2Core>::Of, source, part, dst, sig, bpp, mask)
#include "decoders/ycc422/ycbcr10bv422i_routines.def"
