// SSE2 routines of the 8-bit 4:2:2 progressive sources into 'UYVY', 'yuvs' and '2vuy'. They
// read the stream as their scalar twins do (alpha codewords and bytes only stepped over);
// the first row, raw rows and rows narrower than 16 pairs go pair by pair, and the later
// coded rows are rebuilt four pairs (16 destination bytes) at a time in 16-bit lanes: the
// luma chain in lane 0, the two chroma chains in lanes 0 and 1. The line buffer holds the
// previous row as the destination's own bytes, at the destination's 16-byte phase where
// it fits, so a block of the row above is one load.
#include <cstring>

#include "decoders/common/sse2.h"
#include "decoders/ycc422/ycc422_sse2.h"
#include "decoders/ycc422/ycc422_sse2_lanes.h"
#include "decoders/ycc422/ycbcr8bv422p_family.h"
#include "decoders/ycc422/ycc422p_core.h"

namespace nacre::ycc422 {
namespace {

template <class Traits, Dst D>
class Ycc422ProgressiveSse2Core : public Ycc422Stream<Traits> {
    using Stream = Ycc422Stream<Traits>;
    static_assert(Traits::kDepth == 8 && (D == Dst::kUYVY || D == Dst::kyuvs || D == Dst::k2vuy));
    static constexpr uint32_t kMinVectorPairs = 16;

public:
    static uint32_t LineBufferBytes(uint32_t w) { return Stream::SourceLineBufferBytes(w); }

    explicit Ycc422ProgressiveSse2Core(const DecodeCall& c)
        : pairs_(CodedPairs(uint32_t(c.width))),
          line_(PlaceSse2LineBuffer(c.lineBuffer, c.dst, 4 * uint64_t(pairs_), LineBufferBytes(uint32_t(c.width)))),
          head_(Sse2HeadUnits(c.dst, 4, pairs_, kMinVectorPairs))
    {
    }

    uint64_t LineBufferUsed() const { return 4 * uint64_t(pairs_); }

    template <class Target>
    NACRE_FLATTEN NACRE_SSE2 void DecodeRow(BitReader& reader, Target& target, bool firstRow)
    {
        DecodeRowInBlocks<Stream>(*this, reader, target.row, firstRow, head_, pairs_);
    }

    // What CodedRowInBlocks asks of the core.
    inline void Store(uint8_t* row, uint32_t k, const Ycc422Pair& p)
    {
        const uint32_t v = PackPair<D>(p);
        std::memcpy(row + 4 * size_t(k), &v, 4);
        std::memcpy(line_ + 4 * size_t(k), &v, 4);
    }
    inline Ycc422Pair Above(uint32_t k) const { return UnpackPair<D>(LoadWord(line_ + 4 * size_t(k))); }

    // Blocks of four pairs from pair k on. The carried state (left and above-left luma in
    // lane 0, chroma in lanes 0 and 1) enters from the scalar pairs before and leaves for
    // those after; the codes of the next block are resolved before the current one is
    // rebuilt, in stream order, so the lookups overlap the lane arithmetic.
    NACRE_SSE2 void Blocks(BitReader& rowReader, uint8_t* row, uint32_t& k, Ycc422Pair& leftPair,
                           Ycc422Pair& aboveLeftPair)
    {
        BitReader reader = OwnReader(rowReader);
        const __m128i lowBytes = _mm_set1_epi16(0x00FF);
        const __m128i carried = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(PackPair<D>(leftPair))),
                                                   _mm_cvtsi32_si128(int(PackPair<D>(aboveLeftPair))));
        // Luma lanes 1 and 3 are the Y1 of the left and of the above-left pair, chroma lanes
        // 0-1 and 2-3 their chroma. The carried above-left values stand alone in the low
        // lanes (the others zero); of the left values only the low lanes are ever read.
        const __m128i carriedLuma = _mm_srli_si128(LumaLanes<D>(carried, lowBytes), 2);
        const __m128i carriedChroma = ChromaLanes<D>(carried, lowBytes);
        __m128i leftY = carriedLuma;
        __m128i aboveLeftY = _mm_srli_si128(carriedLuma, 4);
        __m128i leftC = carriedChroma;
        __m128i aboveLeftC = _mm_srli_si128(carriedChroma, 4);

        __m128i residuals = BlockStreamResiduals<Traits>(reader);
        __m128i above = _mm_setzero_si128(), out = _mm_setzero_si128();
        for (;;) {
            above = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line_ + 4 * size_t(k)));
            const __m128i current = residuals;
            const bool more = k + 8 <= pairs_;
            if (more) residuals = BlockStreamResiduals<Traits>(reader);

            const __m128i aY = LumaLanes<D>(above, lowBytes), aC = ChromaLanes<D>(above, lowBytes);
            const auto block = ReconstructPairs<4>(aY, aC, LumaLanes<Dst::kyuvs>(current, lowBytes),
                                                   ChromaInDstOrder<D>(ChromaLanes<Dst::kyuvs>(current, lowBytes)),
                                                   leftY, leftC, aboveLeftY, aboveLeftC, lowBytes);
            out = Interleave<D>(block.luma, block.chroma);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * size_t(k)), out);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(line_ + 4 * size_t(k)), out);
            k += 4;
            if (!more) break;
        }
        leftPair = UnpackPair<D>(uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(out, 12))));
        aboveLeftPair = UnpackPair<D>(uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(above, 12))));
        rowReader = reader;
    }

private:
    uint32_t pairs_;
    uint8_t* line_;
    uint32_t head_;
};

template <Source S, Dst D>
using YCbCr8bv422pSse2Core = Ycc422ProgressiveSse2Core<YCbCr8bv422pTraits<Info(S).alpha>, D>;

}  // namespace
}  // namespace nacre::ycc422

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask) \
    NACRE_DEFINE_SSE_ROUTINE(nacre::Sse2Binding<nacre::ycc422::YCbCr8bv422pSse2Core>::Of, source, part, dst, sig, bpp, mask)
#include "decoders/ycc422/ycbcr8bv422p_routines.def"
