// SSE2 routines of the 8-bit 4:2:2 progressive sources into 'UYVY', 'yuvs' and '2vuy'. They
// read the stream as their scalar twins do (alpha codewords and bytes only stepped over);
// the first row, raw rows and rows narrower than 16 pairs go pair by pair, and the later
// coded rows are rebuilt four pairs (16 destination bytes) at a time in 16-bit lanes: the
// luma chain in lane 0, the two chroma chains in lanes 0 and 1. The line buffer holds the
// previous row as the destination's own bytes, at the destination's 16-byte phase where
// it fits, so a block of the row above is one load.
#include <cstring>

#include "decoders/common/sse2.h"
#include "decoders/ycc422/ycbcr8bv422p_family.h"
#include "decoders/ycc422/ycc422_sse2.h"
#include "decoders/ycc422/ycc422p_core.h"

namespace nacre::ycc422 {
namespace {

// The predictions split into what depends on the left neighbour (the serial chain, one
// step a sample) and what does not (all lanes at once, off the chain). Sums wrap modulo
// 2^16 and shift logically: a negative value v becomes v + 65536, whose shift adds a
// multiple of 256, so the masked low byte is that of the floor division.
//
// Luma, gradient over the full-resolution sequence: floor((3·left + 3·above −
// 2·aboveLeft) / 4) + residual = floor((3·left + terms) / 4) with terms = 3·above −
// 2·aboveLeft + 4·residual, where a lane's aboveLeft is the lane below's above (lane 0:
// the carried one, `aboveLeft0`, zero in the other lanes).
NACRE_SSE2 inline __m128i LumaTerms(__m128i above, __m128i aboveLeft0, __m128i residual)
{
    const __m128i aboveLeft = _mm_or_si128(_mm_slli_si128(above, 2), aboveLeft0);
    const __m128i threeAbove = _mm_add_epi16(above, _mm_add_epi16(above, above));
    return _mm_add_epi16(_mm_sub_epi16(threeAbove, _mm_add_epi16(aboveLeft, aboveLeft)), _mm_slli_epi16(residual, 2));
}
NACRE_SSE2 inline __m128i LumaStep(__m128i left, __m128i terms, __m128i lowBytes)
{
    const __m128i t = _mm_add_epi16(_mm_add_epi16(left, left), _mm_add_epi16(left, terms));
    return _mm_and_si128(_mm_srli_epi16(t, 2), lowBytes);
}
// Chroma, half-gradient over the pair sequence, both channels in two lanes:
// floor((left − aboveLeft) / 2) + above + residual.
NACRE_SSE2 inline __m128i ChromaStep(__m128i left, __m128i aboveLeft, __m128i aboveAndResidual, __m128i lowBytes)
{
    const __m128i half = _mm_srli_epi16(_mm_sub_epi16(left, aboveLeft), 1);
    return _mm_and_si128(_mm_add_epi16(half, aboveAndResidual), lowBytes);
}
// The low kLaneBytes of `v` joined to `gathered` from the top.
template <int kLaneBytes>
NACRE_SSE2 inline __m128i Gather(__m128i gathered, __m128i v)
{
    return _mm_or_si128(_mm_srli_si128(gathered, kLaneBytes), _mm_slli_si128(v, 16 - kLaneBytes));
}

template <class Traits, Dst D>
class Ycc422ProgressiveSse2Core : public Ycc422Stream<Traits> {
    using Stream = Ycc422Stream<Traits>;
    static_assert(Traits::kDepth == 8 && (D == Dst::kUYVY || D == Dst::kyuvs || D == Dst::k2vuy));
    static constexpr uint32_t kMinVectorPairs = 16;

public:
    // The line-buffer size of the source; with alpha it is the larger size that the
    // routines keeping alpha use, as the stored pairs here are 4 bytes either way.
    static uint32_t LineBufferBytes(uint32_t w)
    {
        return Traits::kAlpha ? Traits::AlphaLineBufferBytes(w) : Traits::LineBufferBytes(w);
    }

    explicit Ycc422ProgressiveSse2Core(const DecodeCall& c)
        : pairs_(CodedPairs(uint32_t(c.width))),
          line_(PlaceSse2LineBuffer(c.lineBuffer, c.dst, 4 * uint64_t(pairs_), LineBufferBytes(uint32_t(c.width)))),
          head_(Sse2HeadUnits(c.dst, 4, pairs_, kMinVectorPairs))
    {
    }

    uint64_t LineBufferUsed() const { return 4 * uint64_t(pairs_); }

    template <class Target>
    [[gnu::flatten]] NACRE_SSE2 void DecodeRow(BitReader& reader, Target& target, bool firstRow)
    {
        uint8_t* row = target.row;
        Stream::template DecodeRowWith<false>(
            reader, pairs_, firstRow, [&](uint32_t k, const Ycc422Pair& p) { Store(row, k, p); },
            [&] { CodedRow(reader, row); });
    }

private:
    inline void Store(uint8_t* row, uint32_t k, const Ycc422Pair& p)
    {
        const uint32_t v = PackPair<D>(p);
        std::memcpy(row + 4 * size_t(k), &v, 4);
        std::memcpy(line_ + 4 * size_t(k), &v, 4);
    }
    inline Ycc422Pair Above(uint32_t k) const { return UnpackPair<D>(LoadWord(line_ + 4 * size_t(k))); }

    // One pair of a later coded row, as the scalar twin reconstructs it.
    inline void ScalarPair(BitReader& reader, uint8_t* row, uint32_t k, Ycc422Pair& left, Ycc422Pair& aboveLeft)
    {
        const Ycc422Pair above = Above(k);
        left = Stream::template PredictGradient<false>(left, above, aboveLeft, Stream::ReadResiduals(reader));
        aboveLeft = above;
        Store(row, k, left);
    }

    NACRE_SSE2 void CodedRow(BitReader& reader, uint8_t* row)
    {
        Ycc422Pair left = Stream::FirstColumn(Above(0));
        Ycc422Pair aboveLeft = left;
        uint32_t k = 0;
        for (; k < head_; ++k) ScalarPair(reader, row, k, left, aboveLeft);
        if (k + 4 <= pairs_) Blocks(reader, row, k, left, aboveLeft);
        for (; k < pairs_; ++k) ScalarPair(reader, row, k, left, aboveLeft);
    }

    // Blocks of four pairs from pair k on. The carried state (left and above-left luma in
    // lane 0, chroma in lanes 0 and 1) enters from the scalar pairs before and leaves for
    // those after; the codes of the next block are resolved before the current one is
    // rebuilt, in stream order, so the lookups overlap the lane arithmetic.
    NACRE_SSE2 void Blocks(BitReader& reader, uint8_t* row, uint32_t& k, Ycc422Pair& leftPair,
                           Ycc422Pair& aboveLeftPair)
    {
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

        __m128i residuals = BlockResiduals<Stream, D>(reader);
        __m128i above = _mm_setzero_si128(), out = _mm_setzero_si128();
        for (;;) {
            above = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line_ + 4 * size_t(k)));
            const __m128i current = residuals;
            const bool more = k + 8 <= pairs_;
            if (more) residuals = BlockResiduals<Stream, D>(reader);

            const __m128i aY = LumaLanes<D>(above, lowBytes), aC = ChromaLanes<D>(above, lowBytes);
            __m128i lumaTerms = LumaTerms(aY, aboveLeftY, LumaLanes<D>(current, lowBytes));
            __m128i chromaAboveLeft = _mm_or_si128(_mm_slli_si128(aC, 4), aboveLeftC);
            __m128i chromaTerms = _mm_add_epi16(aC, ChromaLanes<D>(current, lowBytes));
            // Eight luma steps, and a chroma step (both channels) after each pair's second luma.
            __m128i luma = _mm_setzero_si128(), chroma = _mm_setzero_si128();
#pragma GCC unroll 8
            for (int i = 0; i < 8; ++i) {
                leftY = LumaStep(leftY, lumaTerms, lowBytes);
                luma = Gather<2>(luma, leftY);
                lumaTerms = _mm_srli_si128(lumaTerms, 2);
                if (i % 2 == 1) {
                    leftC = ChromaStep(leftC, chromaAboveLeft, chromaTerms, lowBytes);
                    chroma = Gather<4>(chroma, leftC);
                    chromaAboveLeft = _mm_srli_si128(chromaAboveLeft, 4);
                    chromaTerms = _mm_srli_si128(chromaTerms, 4);
                }
            }
            aboveLeftY = _mm_srli_si128(aY, 14);
            aboveLeftC = _mm_srli_si128(aC, 12);
            out = Interleave<D>(luma, chroma);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * size_t(k)), out);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(line_ + 4 * size_t(k)), out);
            k += 4;
            if (!more) break;
        }
        leftPair = UnpackPair<D>(uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(out, 12))));
        aboveLeftPair = UnpackPair<D>(uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(above, 12))));
    }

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
