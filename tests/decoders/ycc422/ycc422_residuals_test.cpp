// The residuals of the 4:2:2 coded pairs as the cores read them, the scalar cores' packed
// words (Ycc422PackedResiduals::ReadWordsAt: runs of two or three codewords, alpha-led runs,
// a refill every one or two pairs) and the 10-bit SSE2 blocks' pair words
// (PackedPairWords::PairAt), equal the codewords read one at a time, each after a refill of
// its own: the same residuals and the same position after every pair. Random bits put many
// pairs off the one-lookup paths (long codewords, alpha not zero, one right after another);
// sparse bits keep most on them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "decoders/ycc422/ycbcr10bv422i_family.h"
#include "decoders/ycc422/ycbcr10bv422p_family.h"
#include "decoders/ycc422/ycbcr8bv422p_family.h"
#include "decoders/ycc422/ycc10_sse2.h"
#include "decoders/ycc422/ycc422p_core.h"

namespace nacre::ycc422 {
namespace {

template <class Traits>
void ExpectPairReadsEqualSingleReadsIn(const std::vector<uint8_t>& bytes)
{
    using Primary = typename Traits::PrimaryCode;
    using Secondary = typename Traits::SecondaryCode;
    BitReader pairs(bytes.data(), bytes.size(), 0, 0), withoutAlpha(bytes.data(), bytes.size(), 0, 0),
        words(bytes.data(), bytes.size(), 0, 0), single(bytes.data(), bytes.size(), 0, 0);
    const auto read = [&](auto code) { return single.Refill(), decltype(code)::Decode(single); };
    for (uint32_t k = 0; 96 * (k + 1) < 8 * bytes.size(); ++k) {
        // With alpha, the alpha lanes filled (a routine that keeps it) and left zero.
        const Ycc422Words got = Ycc422PackedResiduals<Traits>::template ReadWordsAt<Traits::kAlpha>(pairs, k);
        Ycc422Pair e{};
        if (Traits::kAlpha) e.a0 = read(Secondary{});
        e.y0 = read(Primary{}), e.cb = read(Secondary{});
        if (Traits::kAlpha) e.a1 = read(Secondary{});
        e.y1 = read(Primary{}), e.cr = read(Secondary{});
        ASSERT_EQ(got.luma0, e.y0 | e.a0 << 16) << k;
        ASSERT_EQ(got.luma1, e.y1 | e.a1 << 16) << k;
        ASSERT_EQ(got.chroma, e.cb | e.cr << 16) << k;
        ASSERT_EQ(pairs.BitPosition(), single.BitPosition()) << k;
        if constexpr (Traits::kAlpha) {
            const Ycc422Words dropped = Ycc422PackedResiduals<Traits>::template ReadWordsAt<false>(withoutAlpha, k);
            ASSERT_EQ(dropped.luma0, e.y0) << k;
            ASSERT_EQ(dropped.luma1, e.y1) << k;
            ASSERT_EQ(dropped.chroma, e.cb | e.cr << 16) << k;
            ASSERT_EQ(withoutAlpha.BitPosition(), single.BitPosition()) << k;
        }
        if constexpr (Traits::kDepth == 10) {
            uint32_t alpha = 0;
            const PairWordsOf10 word = PackedPairWords<Traits>::PairAt(words, k, alpha);
            ASSERT_EQ(word.first, e.y0 | e.cb << 10) << k;
            ASSERT_EQ(word.second, e.y1 | e.cr << 10) << k;
            ASSERT_EQ(alpha, Traits::kAlpha ? e.a0 | e.a1 << 16 : 0) << k;
            ASSERT_EQ(words.BitPosition(), single.BitPosition()) << k;
        }
    }
}

// A codeword: its length (in the code's lengths) and its bits.
struct Codeword {
    const uint8_t* lengths;
    uint16_t code;
};
template <class Code>
Codeword CodewordOf(uint32_t symbol)
{
    static constexpr auto kCodes = OrderPreservingCodewords(Code::kLengths);
    return {&Code::kLengths[symbol], kCodes[symbol]};
}
// The codewords' bits, then `fill` bytes of `fillByte`.
std::vector<uint8_t> BytesOf(const std::vector<Codeword>& codewords, size_t fill, uint8_t fillByte)
{
    std::vector<uint8_t> bytes;
    uint64_t acc = 0;
    unsigned n = 0;
    for (const Codeword& c : codewords) {
        acc = acc << *c.lengths | c.code, n += *c.lengths;
        for (; n >= 8; n -= 8) bytes.push_back(uint8_t(acc >> (n - 8)));
    }
    if (n) bytes.push_back(uint8_t(acc << (8 - n)));
    bytes.insert(bytes.end(), fill, fillByte);
    return bytes;
}

// The symbol of the first codeword of `Code` that is `length` bits long.
template <class Code>
uint32_t SymbolOfLength(unsigned length)
{
    for (uint32_t v = 0; v < Code::kSymbols; ++v)
        if (Code::kLengths[v] == length) return v;
    ADD_FAILURE() << "no codeword of " << length << " bits";
    return 0;
}

template <class Traits>
void ExpectRandomPairReadsEqualSingleReads()
{
    uint32_t state = 4242;
    const auto random = [&] { return state = state * 1664525u + 1013904223u, state >> 24; };
    for (const bool sparse : {false, true}) {
        std::vector<uint8_t> bytes(40000);
        for (uint8_t& b : bytes) b = uint8_t(sparse ? random() & random() & random() : random());
        ExpectPairReadsEqualSingleReadsIn<Traits>(bytes);
    }
}

template <class Traits>
void ExpectPairReadsEqualSingleReads()
{
    using Primary = typename Traits::PrimaryCode;
    using Secondary = typename Traits::SecondaryCode;
    ExpectRandomPairReadsEqualSingleReads<Traits>();
    // Pairs of 16-bit codewords, each followed by runs that fill the one-lookup window to
    // the last bit (after one another, the counted bits run lowest).
    using Codes = Ycc422PackedResiduals<Traits>;
    const unsigned lumaBits = Traits::kAlpha ? 8 : 5;
    const Codeword zero = CodewordOf<Secondary>(0), longLuma = CodewordOf<Primary>(SymbolOfLength<Primary>(16)),
                   longChroma = CodewordOf<Secondary>(SymbolOfLength<Secondary>(16)),
                   luma = CodewordOf<Primary>(SymbolOfLength<Primary>(lumaBits)),
                   chroma = CodewordOf<Secondary>(SymbolOfLength<Secondary>(Codes::kRunWindow - lumaBits));
    std::vector<Codeword> codewords;
    const auto run = [&](const Codeword& y, const Codeword& c) {
        if (Traits::kAlpha) codewords.push_back(zero);
        codewords.push_back(y), codewords.push_back(c);
    };
    for (int i = 0; i < 8; ++i) {
        run(longLuma, longChroma);
        for (int r = 0; r < 7; ++r) run(luma, chroma);
    }
    ExpectPairReadsEqualSingleReadsIn<Traits>(BytesOf(codewords, 64, 0));
}

TEST(Ycc422Residuals, TenBitPairReadsEqualSingleReads)
{
    ExpectPairReadsEqualSingleReads<YCbCr10bv422pTraits<false>>();
    ExpectPairReadsEqualSingleReads<YCbCr10bv422pTraits<true>>();
    ExpectPairReadsEqualSingleReads<YCbCr10bv422iTraits<false>>();
    ExpectPairReadsEqualSingleReads<YCbCr10bv422iTraits<true>>();
}

TEST(Ycc422Residuals, EightBitPairReadsEqualSingleReads)
{
    ExpectRandomPairReadsEqualSingleReads<YCbCr8bv422pTraits<false>>();
    ExpectRandomPairReadsEqualSingleReads<YCbCr8bv422pTraits<true>>();
}

}  // namespace
}  // namespace nacre::ycc422
