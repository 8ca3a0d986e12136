// SSE2 routines of the 10-bit 4:2:2 progressive sources into 'UYVY', 'yuvs', '2vuy', 'v216'
// and 'v210'. They read the stream as their scalar twins do (alpha codewords and fields only
// stepped over); the first row, raw rows and rows narrower than 16 pairs go pair by pair,
// and the later coded rows are rebuilt several pairs at a time in 16-bit lanes: the luma
// chain in lane 0, the two chroma chains in lanes 0 and 1, the codes of the next block
// resolved before the current one is rebuilt.
//
// Into the pair formats the line buffer holds the previous row as 16-bit samples, Y0, Cb,
// Y1, Cr a pair, at the phase of the destination's blocks of four pairs. Into 'v210' it
// holds the previous row as the destination's own words, and a block is one group of
// three pairs, whose above values are unpacked from one 16-byte load and whose samples are
// packed into one 16-byte store.
#include <cstring>

#include "decoders/common/sse2.h"
#include "decoders/ycc422/ycbcr10bv422p_family.h"
#include "decoders/ycc422/ycc10_sse2.h"
#include "decoders/ycc422/ycc422_sse2_lanes.h"
#include "decoders/ycc422/ycc422p_core.h"

namespace nacre::ycc422 {
namespace {

constexpr uint32_t kMinVectorPairs = 16;

// The chains' carried state from the scalar pairs (left and above-left: Y1 in lane 0,
// Cb and Cr in lanes 0 and 1, zero above) and back.
struct Carry {
    __m128i leftY, leftC, aboveLeftY, aboveLeftC;
};
NACRE_SSE2 inline Carry CarryIn(const Ycc422Pair& left, const Ycc422Pair& aboveLeft)
{
    return {_mm_cvtsi32_si128(int(left.y1)), _mm_cvtsi32_si128(int(ChromaWord(left))),
            _mm_cvtsi32_si128(int(aboveLeft.y1)), _mm_cvtsi32_si128(int(ChromaWord(aboveLeft)))};
}
NACRE_SSE2 inline Ycc422Pair PairOfLanes(__m128i y, __m128i c)
{
    const uint32_t chroma = uint32_t(_mm_cvtsi128_si32(c));
    return Ycc422Pair{0, chroma & 0xFFFF, uint32_t(_mm_cvtsi128_si32(y)) & 0xFFFF, chroma >> 16, 0, 0};
}

// ---- the pair formats ----

template <class Traits, Dst D>
class Ycc10PairSse2Core : public Ycc422Stream<Traits> {
    using Stream = Ycc422Stream<Traits>;
    static_assert(Traits::kDepth == 10 && (D == Dst::kUYVY || D == Dst::kyuvs || D == Dst::k2vuy || D == Dst::kv216));
    static constexpr uint32_t kDstPairBytes = Info(D).unitBytes;  // 4, or 8 for 'v216'
    static constexpr uint32_t kLinePairBytes = 8;

public:
    static uint32_t LineBufferBytes(uint32_t w) { return Stream::SourceLineBufferBytes(w); }

    explicit Ycc10PairSse2Core(const DecodeCall& c)
        : pairs_(CodedPairs(uint32_t(c.width))),
          // The line buffer advances 8 bytes a pair: at the phase of 8/kDstPairBytes times dst.
          line_(PlaceSse2LineBuffer(c.lineBuffer,
                                    c.dst + (kDstPairBytes == 4 ? (reinterpret_cast<uintptr_t>(c.dst) & 15) : 0),
                                    kLinePairBytes * uint64_t(pairs_), LineBufferBytes(uint32_t(c.width)))),
          head_(Sse2HeadUnits(c.dst, kDstPairBytes, pairs_, kMinVectorPairs))
    {
    }

    uint64_t LineBufferUsed() const { return kLinePairBytes * uint64_t(pairs_); }

    template <class Target>
    NACRE_FLATTEN NACRE_SSE2 void DecodeRow(BitReader& reader, Target& target, bool firstRow)
    {
        DecodeRowInBlocks<Stream>(*this, reader, target.row, firstRow, head_, pairs_);
    }

    // What CodedRowInBlocks asks of the core.
    inline void Store(uint8_t* row, uint32_t k, const Ycc422Pair& p)
    {
        const uint16_t samples[4] = {uint16_t(p.y0), uint16_t(p.cb), uint16_t(p.y1), uint16_t(p.cr)};
        std::memcpy(line_ + kLinePairBytes * size_t(k), samples, sizeof samples);
        constexpr int kShift = D == Dst::kv216 ? 6 : 0, kDrop = D == Dst::kv216 ? 0 : 2;
        StoreYccPair<D>(row + kDstPairBytes * size_t(k), p.y0 << kShift >> kDrop, p.cb << kShift >> kDrop,
                        p.y1 << kShift >> kDrop, p.cr << kShift >> kDrop);
    }
    inline Ycc422Pair Above(uint32_t k) const
    {
        uint16_t s[4];
        std::memcpy(s, line_ + kLinePairBytes * size_t(k), sizeof s);
        return Ycc422Pair{s[0], s[1], s[2], s[3], 0, 0};
    }

    // Blocks of four pairs from pair k on: 32 line-buffer bytes (two loads, split into luma
    // and chroma lanes) and 16 or 32 destination bytes each.
    NACRE_SSE2 void Blocks(BitReader& rowReader, uint8_t* row, uint32_t& k, Ycc422Pair& leftPair,
                           Ycc422Pair& aboveLeftPair)
    {
        BitReader reader = OwnReader(rowReader);
        const __m128i mask = _mm_set1_epi16(0x03FF), low16 = _mm_set1_epi32(0xFFFF);
        Carry carry = CarryIn(leftPair, aboveLeftPair);
        ResidualLanes residuals = ReadBlockResiduals<Traits, 4>(reader);
        __m128i aY = _mm_setzero_si128(), aC = _mm_setzero_si128();
        for (;;) {
            auto* line = reinterpret_cast<__m128i*>(line_ + kLinePairBytes * size_t(k));
            const __m128i a0 = _mm_loadu_si128(line), a1 = _mm_loadu_si128(line + 1);
            const ResidualLanes current = residuals;
            const bool more = k + 8 <= pairs_;
            if (more) residuals = ReadBlockResiduals<Traits, 4>(reader);

            aY = _mm_packs_epi32(_mm_and_si128(a0, low16), _mm_and_si128(a1, low16));
            aC = _mm_packs_epi32(_mm_srli_epi32(a0, 16), _mm_srli_epi32(a1, 16));
            const auto block = ReconstructPairs<4>(aY, aC, current.luma, current.chroma, carry.leftY, carry.leftC,
                                                   carry.aboveLeftY, carry.aboveLeftC, mask);
            _mm_storeu_si128(line, _mm_unpacklo_epi16(block.luma, block.chroma));
            _mm_storeu_si128(line + 1, _mm_unpackhi_epi16(block.luma, block.chroma));
            StoreYcc10Block<D>(row + kDstPairBytes * size_t(k), block.luma, block.chroma);
            k += 4;
            if (!more) break;
        }
        leftPair = PairOfLanes(carry.leftY, carry.leftC);
        aboveLeftPair = PairOfLanes(carry.aboveLeftY, carry.aboveLeftC);
        rowReader = reader;
    }

private:
    uint32_t pairs_;
    uint8_t* line_;
    uint32_t head_;
};

// ---- 'v210' ----

template <class Traits, Dst D>
class Ycc10V210Sse2Core : public Ycc422Stream<Traits> {
    using Stream = Ycc422Stream<Traits>;
    static_assert(Traits::kDepth == 10 && D == Dst::kv210);

public:
    static uint32_t LineBufferBytes(uint32_t w) { return Stream::SourceLineBufferBytes(w); }

    explicit Ycc10V210Sse2Core(const DecodeCall& c)
        : pairs_(CodedPairs(uint32_t(c.width))),
          rowBytes_(4 * ((4 * uint64_t(pairs_) + 2) / 3)),
          line_(PlaceSse2LineBuffer(c.lineBuffer, c.dst, rowBytes_, LineBufferBytes(uint32_t(c.width)))),
          groups_(pairs_ < kMinVectorPairs ? 0 : (pairs_ - 2) / 3)
    {
    }

    uint64_t LineBufferUsed() const { return rowBytes_; }

    template <class Target>
    NACRE_FLATTEN NACRE_SSE2 void DecodeRow(BitReader& reader, Target& target, bool firstRow)
    {
        uint8_t* row = target.row;
        out_.Begin(row);
        line_out_.Begin(line_);
        Stream::template DecodeRowWith<false>(
            reader, pairs_, firstRow, [&](uint32_t, const Ycc422Pair& p) { Store(p); },
            [&] { CodedRow(reader, row); });
        out_.Finish();
        line_out_.Finish();
    }

private:
    inline void Store(const Ycc422Pair& p)
    {
        out_.PutPair(p.cb, p.y0, p.cr, p.y1);
        line_out_.PutPair(p.cb, p.y0, p.cr, p.y1);
    }
    inline uint32_t LineWord(size_t i) const
    {
        uint32_t w;
        std::memcpy(&w, line_ + 4 * i, 4);
        return w;
    }
    // Pair k of the row above, out of the words that hold it.
    inline Ycc422Pair Above(uint32_t k) const
    {
        const size_t w = 4 * size_t(k / 3) + k % 3;
        const uint32_t a = LineWord(w), b = LineWord(w + 1);
        switch (k % 3) {
        case 0: return Ycc422Pair{(a >> 10) & 1023, a & 1023, b & 1023, (a >> 20) & 1023, 0, 0};
        case 1: return Ycc422Pair{(a >> 20) & 1023, (a >> 10) & 1023, (b >> 10) & 1023, b & 1023, 0, 0};
        default: return Ycc422Pair{b & 1023, (a >> 20) & 1023, (b >> 20) & 1023, (b >> 10) & 1023, 0, 0};
        }
    }

    // Pairs from k on with the scalar steps. They take their above values from the line
    // buffer's words, which the packers overwrite from k on only as whole words complete,
    // one word behind the pair that reads: a pair reads the words it will write, and the
    // packer writes a word once the pair that completes it has read it.
    inline void ScalarPairs(BitReader& reader, uint32_t k, Ycc422Pair& left, Ycc422Pair& aboveLeft)
    {
        for (; k < pairs_; ++k) {
            const Ycc422Pair above = Above(k);
            left = Stream::template PredictGradient<false>(left, above, aboveLeft, Stream::ReadResiduals(reader));
            aboveLeft = above;
            Store(left);
        }
    }

    NACRE_SSE2 void CodedRow(BitReader& reader, uint8_t* row)
    {
        Ycc422Pair left = Stream::FirstColumn(Above(0));
        Ycc422Pair aboveLeft = left;
        if (groups_ > 0) {
            Groups(reader, row, left, aboveLeft);
            out_.Begin(row + 16 * size_t(groups_));
            line_out_.Begin(line_ + 16 * size_t(groups_));
        }
        ScalarPairs(reader, 3 * groups_, left, aboveLeft);
    }

    // The row's vector groups, pairs 0 to 3·groups − 1.
    NACRE_SSE2 void Groups(BitReader& rowReader, uint8_t* row, Ycc422Pair& leftPair, Ycc422Pair& aboveLeftPair)
    {
        BitReader reader = OwnReader(rowReader);
        const V210Lanes lanes = MakeV210Lanes();
        const __m128i mask = _mm_setr_epi16(0x3FF, 0x3FF, 0x3FF, 0x3FF, 0x3FF, 0x3FF, 0, 0);
        Carry carry = CarryIn(leftPair, aboveLeftPair);
        ResidualLanes residuals = ReadBlockResiduals<Traits, 3>(reader);
        for (uint32_t g = 0; g < groups_; ++g) {
            auto* line = reinterpret_cast<__m128i*>(line_ + 16 * size_t(g));
            const __m128i words = _mm_loadu_si128(line);
            const ResidualLanes current = residuals;
            if (g + 1 < groups_) residuals = ReadBlockResiduals<Traits, 3>(reader);

            __m128i aY, aC;
            UnpackV210(words, lanes, aY, aC);
            const auto group = ReconstructPairs<3>(aY, aC, current.luma, current.chroma, carry.leftY, carry.leftC,
                                                   carry.aboveLeftY, carry.aboveLeftC, mask);
            const __m128i packed = PackV210(group.luma, group.chroma, lanes);
            _mm_storeu_si128(line, packed);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 16 * size_t(g)), packed);
        }
        leftPair = PairOfLanes(carry.leftY, carry.leftC);
        aboveLeftPair = PairOfLanes(carry.aboveLeftY, carry.aboveLeftC);
        rowReader = reader;
    }

    uint32_t pairs_;
    uint64_t rowBytes_;
    uint8_t* line_;
    uint32_t groups_;
    V210RowPacker out_, line_out_;
};

template <Source S, Dst D>
using YCbCr10bv422pSse2Core =
    std::conditional_t<D == Dst::kv210, Ycc10V210Sse2Core<YCbCr10bv422pTraits<Info(S).alpha>, Dst::kv210>,
                       Ycc10PairSse2Core<YCbCr10bv422pTraits<Info(S).alpha>, D == Dst::kv210 ? Dst::kv216 : D>>;

}  // namespace
}  // namespace nacre::ycc422

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask) \
    NACRE_DEFINE_SSE_ROUTINE(nacre::Sse2Binding<nacre::ycc422::YCbCr10bv422pSse2Core>::Of, source, part, dst, sig, bpp, mask)
#include "decoders/ycc422/ycbcr10bv422p_routines.def"
