// A run of codewords resolved by one lookup gives what single lookups give: the same
// symbols and the same bits consumed, for every 16-bit start of the window, on the 12-bit
// window and on wider ones; so does one code looked up on a wider window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "decoders/common/residual_code.h"
#include "decoders/rgb10/rgb10_core.h"
#include "decoders/rgb10/rgb10bfi_codes.h"
#include "decoders/rgb10/rgb10bfp_codes.h"
#include "decoders/rgb8/rgb8bfi_codes.h"
#include "decoders/rgb8/rgb8bfp_codes.h"
#include "decoders/rgb8/rgb8bfp_core.h"
#include "decoders/ycc422/ycbcr10bv422i_codes.h"
#include "decoders/ycc422/ycbcr10bv422p_codes.h"
#include "decoders/ycc422/ycbcr8bv422p_codes.h"
#include "decoders/ycc444/ycbcr10bv444i_codes.h"
#include "decoders/ycc444/ycbcr10bv444p_codes.h"
#include "decoders/ycc444/ycc444i_codes.h"
#include "decoders/ycc444/ycc444p_codes.h"

namespace nacre {
namespace {

template <size_t N>
auto ToTuple(uint32_t (&a)[N])
{
    return [&]<size_t... I>(std::index_sequence<I...>) { return std::tie(a[I]...); }(std::make_index_sequence<N>{});
}

template <unsigned kWindow, class... Codes>
void ExpectSameAsSingleLookupsIn()
{
    for (uint32_t top = 0; top < (1u << 16); ++top) {
        // The 16 bits under test, then a second 16-bit pattern derived from them.
        const uint32_t next = (top * 40503u) >> 3 & 0xFFFF;
        const std::vector<uint8_t> bytes{uint8_t(top >> 8), uint8_t(top), uint8_t(next >> 8), uint8_t(next), 0x5A,
                                         0xC3, 0x96, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0};
        BitReader a(bytes.data(), bytes.size(), 0, 0), b(bytes.data(), bytes.size(), 0, 0);
        uint32_t got[sizeof...(Codes)] = {};
        std::apply(
            [&](auto&... out) {
                if constexpr (sizeof...(Codes) == 1) ((out = WindowedResidualCode<kWindow, Codes>::Decode(a)), ...);
                else WindowedResidualRun<kWindow, Codes...>::Decode(a, out...);
            },
            ToTuple(got));
        const uint32_t expected[] = {(b.Refill(), Codes::Decode(b))...};
        for (size_t i = 0; i < sizeof...(Codes); ++i) ASSERT_EQ(got[i], expected[i]) << top;
        ASSERT_EQ(a.BitPosition(), b.BitPosition()) << top;
    }
}

template <class... Codes>
void ExpectSameAsSingleLookups()
{
    ExpectSameAsSingleLookupsIn<kFastBits, Codes...>();
}

TEST(ResidualRun, EqualsSingleLookups)
{
    using P = ycc422::YCbCr8bv422pPrimaryCode;
    using S = ycc422::YCbCr8bv422pSecondaryCode;
    ExpectSameAsSingleLookups<P, S>();
    ExpectSameAsSingleLookups<S, P>();
    ExpectSameAsSingleLookups<S, S>();
    ExpectSameAsSingleLookups<rgb8::RGB8bfpPrimaryCode, rgb8::RGB8bfpSecondaryCode, rgb8::RGB8bfpSecondaryCode>();
    using Rgb10 = rgb10::Rgb10ProgressiveCodes;
    ExpectSameAsSingleLookups<Rgb10::Secondary, Rgb10::Secondary>();
    using Rgb10i = rgb10::Rgb10InterlacedCodes;
    ExpectSameAsSingleLookups<Rgb10i::Secondary, Rgb10i::Secondary>();
}

TEST(ResidualRun, OnAWiderWindowEqualsSingleLookups)
{
    using Rgb10i = rgb10::Rgb10InterlacedCodes;
    ExpectSameAsSingleLookupsIn<13, Rgb10i::Secondary, Rgb10i::Secondary>();
    ExpectSameAsSingleLookupsIn<14, Rgb10i::Secondary, Rgb10i::Secondary>();
    ExpectSameAsSingleLookupsIn<16, Rgb10i::Secondary, Rgb10i::Secondary>();
    ExpectSameAsSingleLookupsIn<13, Rgb10i::Primary, Rgb10i::Secondary>();
    ExpectSameAsSingleLookupsIn<13, rgb8::RGB8bfpPrimaryCode, rgb8::RGB8bfpSecondaryCode, rgb8::RGB8bfpSecondaryCode>();
    ExpectSameAsSingleLookupsIn<14, rgb8::RGB8bfpPrimaryCode, rgb8::RGB8bfpSecondaryCode, rgb8::RGB8bfpSecondaryCode>();
    ExpectSameAsSingleLookupsIn<14, rgb8::RGB8bfiPrimaryCode, rgb8::RGB8bfiSecondaryCode, rgb8::RGB8bfiSecondaryCode>();
    // The run the 10-bit interlaced core reads: as wide as its codes ask.
    static_assert(rgb10::Rgb10PairRun<Rgb10i>::kWindowBits == Rgb10i::kPairWindowBits);
}

// A run behind a codeword that is almost always symbol 0 (an alpha), for every 16-bit start
// of the window: the one lookup resolves the lead and the run exactly where the lead is
// symbol 0 and the run fits the window after it, and then gives what single lookups give,
// with the same bits consumed.
template <unsigned kWindow, class Lead, class... Codes>
void ExpectZeroLedRunEqualsSingleLookups()
{
    using Run = WindowedResidualRun<kWindow, Codes...>;
    using Lookup = ZeroLedResidualRun<Lead, Run>;
    constexpr uint32_t kSymbolMask = (1u << Lookup::kSymbolBits) - 1;
    for (uint32_t top = 0; top < (1u << 16); ++top) {
        const std::vector<uint8_t> bytes{uint8_t(top >> 8), uint8_t(top), 0x5A, 0xC3, 0x96, 0x0F, 0x3C, 0xA5,
                                         0,                 0,            0,    0,    0,    0,    0,    0};
        BitReader a(bytes.data(), bytes.size(), 0, 0), b(bytes.data(), bytes.size(), 0, 0);
        const uint32_t e = Lookup::EntryAt(a);
        const uint32_t lead = Lead::Decode(b);
        const uint64_t runStart = b.BitPosition();
        const uint32_t expected[] = {(b.Refill(), Codes::Decode(b))...};
        ASSERT_EQ(e != 0, lead == 0 && b.BitPosition() - runStart <= Run::kWindowBits) << top;
        if (e == 0) continue;
        Lookup::Consume(a, e);
        uint32_t symbols = Lookup::Symbols(e);
        for (const uint32_t s : expected) {
            ASSERT_EQ(symbols & kSymbolMask, s) << top;
            symbols >>= Lookup::kSymbolBits;
        }
        ASSERT_EQ(a.BitPosition(), b.BitPosition()) << top;
    }
}

TEST(ResidualRun, ZeroLedRunEqualsSingleLookups)
{
    using P = ycc422::YCbCr10bv422pPrimaryCode;
    using S = ycc422::YCbCr10bv422pSecondaryCode;
    ExpectZeroLedRunEqualsSingleLookups<kFastBits, S, P, S>();
    ExpectZeroLedRunEqualsSingleLookups<14, S, P, S>();
    using Pi = ycc422::YCbCr10bv422iPrimaryCode;
    using Si = ycc422::YCbCr10bv422iSecondaryCode;
    ExpectZeroLedRunEqualsSingleLookups<14, Si, Pi, Si>();
    ExpectZeroLedRunEqualsSingleLookups<16, Si, Pi, Si>();
}

// One code on a wider first level: the codewords that fit the window, and those that pass
// it through the code's own second level.
TEST(ResidualRun, OneCodeOnAWiderWindowEqualsItsOwnLookup)
{
    using Rgb10i = rgb10::Rgb10InterlacedCodes;
    ExpectSameAsSingleLookupsIn<kFastBits, Rgb10i::Primary>();
    ExpectSameAsSingleLookupsIn<15, Rgb10i::Primary>();
    ExpectSameAsSingleLookupsIn<16, Rgb10i::Primary>();
    ExpectSameAsSingleLookupsIn<13, rgb8::RGB8bfpSecondaryCode>();
    static_assert(rgb10::Rgb10PrimaryCode<Rgb10i>::kWindowBits == Rgb10i::kPrimaryWindowBits);
}

// The 8-bit pixel codewords read in groups after one refill (ForEachCodedPixel) equal the
// codewords read one at a time, each after a refill of its own: the same residuals and the
// same position after every pixel. Random bits put many pixels off the one-lookup path (long
// codewords, alpha not zero, right after one another); sparse bits keep most on it.
template <class Codes>
struct GroupedStream {
    static constexpr unsigned kPixelsPerRefill = Codes::kPixelsPerRefill;
    static rgb8::Rgb8Residuals ReadResidualsInGroup(BitReader& r) { return Codes::ReadInGroup(r); }
};

template <bool kAlpha, class Primary, class Secondary>
void ExpectGroupedReadsEqualSingleReads()
{
    using Codes = rgb8::Rgb8PixelCodes<kAlpha, Primary, Secondary>;
    using Stream = GroupedStream<Codes>;
    uint32_t state = 12345;
    const auto random = [&] { return state = state * 1664525u + 1013904223u, state >> 24; };
    for (const bool sparse : {false, true}) {
        std::vector<uint8_t> bytes(8192);
        for (uint8_t& b : bytes) b = uint8_t(sparse ? random() & random() & random() : random());
        constexpr uint32_t kPixels = 1001;  // ends with a partial group
        BitReader grouped(bytes.data(), bytes.size(), 0, 0), single(bytes.data(), bytes.size(), 0, 0);
        uint32_t count = 0;
        rgb8::ForEachCodedPixel<Stream>(grouped, kPixels, [&](uint32_t x, const rgb8::Rgb8Residuals& got) {
            ASSERT_EQ(x, count++);
            const rgb8::Rgb8Residuals expected = Codes::Read(single);
            ASSERT_EQ(got.a, expected.a) << x;
            ASSERT_EQ(got.r, expected.r) << x;
            ASSERT_EQ(got.g, expected.g) << x;
            ASSERT_EQ(got.b, expected.b) << x;
            ASSERT_EQ(grouped.BitPosition(), single.BitPosition()) << x;
        });
        EXPECT_EQ(count, kPixels);
    }
}

// Every source's 8-bit pixel codes, with alpha and without:
// check.template operator()<kAlpha, Primary, Secondary>() for each.
template <class Check>
void ForEachRgb8PixelCodes(Check&& check)
{
    using namespace rgb8;
    using namespace ycc444;
    for (const bool alpha : {false, true}) {
        const auto both = [&]<class Primary, class Secondary>() {
            if (alpha) check.template operator()<true, Primary, Secondary>();
            else check.template operator()<false, Primary, Secondary>();
        };
        both.template operator()<RGB8bfpPrimaryCode, RGB8bfpSecondaryCode>();
        both.template operator()<RGB8bfiPrimaryCode, RGB8bfiSecondaryCode>();
        both.template operator()<YCbCr8b444pPrimaryCode, YCbCr8b444pSecondaryCode>();
        both.template operator()<YCbCr8b444iPrimaryCode, YCbCr8b444iSecondaryCode>();
    }
}

TEST(Rgb8PixelCodes, GroupedReadsEqualSingleReads)
{
    ForEachRgb8PixelCodes([]<bool kAlpha, class Primary, class Secondary>() {
        ExpectGroupedReadsEqualSingleReads<kAlpha, Primary, Secondary>();
    });
}

// The 8-bit pixel's run taken by its lengths' table (Run::Take): for every 16-bit start,
// where d1 d2 d3 fit the window together, the symbols and bits consumed of the three
// codewords looked up one at a time; where they do not, nothing consumed.
template <class Primary, class Secondary>
void ExpectTakenRunsEqualSingleLookups()
{
    using Codes = rgb8::Rgb8PixelCodes<false, Primary, Secondary>;
    uint32_t taken = 0;
    for (uint32_t top = 0; top < (1u << 16); ++top) {
        const uint32_t next = (top * 40503u) >> 3 & 0xFFFF;
        const std::vector<uint8_t> bytes{uint8_t(top >> 8), uint8_t(top), uint8_t(next >> 8), uint8_t(next), 0x5A,
                                         0xC3, 0x96, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0};
        BitReader a(bytes.data(), bytes.size(), 0, 0), b(bytes.data(), bytes.size(), 0, 0);
        uint32_t entry = 0;
        const bool took = Codes::Run::Take(a, entry);
        const uint32_t d1 = Primary::Decode(b), d2 = Secondary::Decode(b), d3 = Secondary::Decode(b);
        ASSERT_EQ(took, b.BitPosition() <= Codes::Run::kWindowBits) << top;
        if (took) {
            ++taken;
            ASSERT_EQ(entry >> 8, d1 | d2 << 8 | d3 << 16) << top;
            ASSERT_EQ(a.BitPosition(), b.BitPosition()) << top;
        } else {
            ASSERT_EQ(a.BitPosition(), 0u) << top;
        }
    }
    EXPECT_GT(taken, 0u);
}

TEST(Rgb8PixelCodes, TakenRunsEqualSingleLookups)
{
    using namespace rgb8;
    using namespace ycc444;
    ExpectTakenRunsEqualSingleLookups<RGB8bfpPrimaryCode, RGB8bfpSecondaryCode>();
    ExpectTakenRunsEqualSingleLookups<RGB8bfiPrimaryCode, RGB8bfiSecondaryCode>();
    ExpectTakenRunsEqualSingleLookups<YCbCr8b444pPrimaryCode, YCbCr8b444pSecondaryCode>();
    ExpectTakenRunsEqualSingleLookups<YCbCr8b444iPrimaryCode, YCbCr8b444iSecondaryCode>();
}

// A pixel read as the cores read it (Rgb8PixelCodes::Read: the whole run in one lookup, or
// the codewords at its front from the run's entry and the rest after a refill), for every
// 16-bit start and several continuations: the codewords looked up one at a time, the same
// position. Without alpha the start is the run's window, so every count of codewords at the
// front (none, one, two, all three) comes up.
template <bool kAlpha, class Primary, class Secondary>
void ExpectPixelReadsEqualSingleLookups()
{
    using Codes = rgb8::Rgb8PixelCodes<kAlpha, Primary, Secondary>;
    using Run = typename Codes::Run;
    uint32_t fronts[4] = {};
    for (uint32_t top = 0; top < (1u << 16); ++top) {
        if (const size_t w = top >> (16 - Run::kWindowBits); !kAlpha)
            ++fronts[Run::kLengths[w] != 0 ? 3 : Run::kTable[w] >> Run::kFrontShift & 3];
        for (const uint32_t next : {0u, 0xFFFFu, (top * 40503u) >> 3 & 0xFFFF}) {
            const std::vector<uint8_t> bytes{uint8_t(top >> 8), uint8_t(top), uint8_t(next >> 8), uint8_t(next),
                                             0x5A, 0xC3, 0x96, 0x0F, 0x3C, 0xA5, 0, 0, 0, 0, 0, 0, 0, 0};
            BitReader a(bytes.data(), bytes.size(), 0, 0), b(bytes.data(), bytes.size(), 0, 0);
            const rgb8::Rgb8Residuals got = Codes::Read(a);
            const uint32_t alpha = kAlpha ? (b.Refill(), Secondary::Decode(b)) : 0;
            const uint32_t d1 = (b.Refill(), Primary::Decode(b));
            const uint32_t d2 = (b.Refill(), Secondary::Decode(b));
            const uint32_t d3 = (b.Refill(), Secondary::Decode(b));
            ASSERT_EQ(got.a, alpha) << top << ' ' << next;
            ASSERT_EQ(got.r, d1) << top << ' ' << next;
            ASSERT_EQ(got.g, d2) << top << ' ' << next;
            ASSERT_EQ(got.b, d3) << top << ' ' << next;
            ASSERT_EQ(a.BitPosition(), b.BitPosition()) << top << ' ' << next;
        }
    }
    // No codeword at the front only where d1 may be longer than the window.
    const bool longFirst = *std::max_element(Primary::kLengths.begin(), Primary::kLengths.end()) > Run::kWindowBits;
    if (!kAlpha)
        for (uint32_t front = 0; front < 4; ++front) EXPECT_EQ(fronts[front] > 0, front > 0 || longFirst) << front;
}

TEST(Rgb8PixelCodes, PixelReadsEqualSingleLookups)
{
    ForEachRgb8PixelCodes([]<bool kAlpha, class Primary, class Secondary>() {
        ExpectPixelReadsEqualSingleLookups<kAlpha, Primary, Secondary>();
    });
}

// The 10-bit pixel syntax: the d2 d3 run's lanes equal the two codewords read alone, for
// every 16-bit start; and pixels read as the core reads them (d1 looked up before the
// refill, a zero alpha's codeword and d1 in one window) equal the codewords read one at a
// time, each after a refill of its own: the same lanes and the same position after every
// pixel. Random bits put many pixels off the fast paths (long codewords, alpha not zero,
// runs that do not fit), sparse bits keep most on them.
template <class Codes>
uint32_t ExpectedPairLanes(uint32_t d2, uint32_t d3)
{
    return d2 | (rgb10::kSumsResiduals<Codes> ? (d2 + d3) & 1023 : d3) << 16;
}

template <class Codes>
void ExpectPairLanesEqualSingleLookups()
{
    using Pair = rgb10::Rgb10PairLanes<Codes>;
    for (uint32_t top = 0; top < (1u << 16); ++top) {
        const uint32_t next = (top * 40503u) >> 3 & 0xFFFF;
        const std::vector<uint8_t> bytes{uint8_t(top >> 8), uint8_t(top), uint8_t(next >> 8), uint8_t(next), 0x5A,
                                         0xC3, 0x96, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0};
        BitReader a(bytes.data(), bytes.size(), 0, 0), b(bytes.data(), bytes.size(), 0, 0);
        const uint32_t got = Pair::Decode(a);
        const uint32_t d2 = Codes::Secondary::Decode(b);
        b.Refill();
        ASSERT_EQ(got, ExpectedPairLanes<Codes>(d2, Codes::Secondary::Decode(b))) << top;
        ASSERT_EQ(a.BitPosition(), b.BitPosition()) << top;
    }
}

template <class Codes, bool kAlpha, bool kKeepAlpha>
void ExpectPixelReadsEqualSingleReads()
{
    using Syntax = rgb10::Rgb10Syntax<Codes, kAlpha>;
    uint32_t state = 2024;
    const auto random = [&] { return state = state * 1664525u + 1013904223u, state >> 24; };
    for (const bool sparse : {false, true}) {
        std::vector<uint8_t> bytes(16384);
        for (uint8_t& b : bytes) b = uint8_t(sparse ? random() & random() & random() : random());
        BitReader pixels(bytes.data(), bytes.size(), 0, 0), single(bytes.data(), bytes.size(), 0, 0);
        const auto read = [&](auto code) { return single.Refill(), decltype(code)::Decode(single); };
        for (uint32_t x = 0; x < 2000; ++x) {
            const auto got = Syntax::template ReadCoded<kKeepAlpha>(pixels);
            const uint32_t a = kAlpha ? read(typename Codes::Secondary{}) : 0;
            const uint32_t d1 = read(typename Codes::Primary{});
            const uint32_t d2 = read(typename Codes::Secondary{});
            const uint32_t d3 = read(typename Codes::Secondary{});
            const uint32_t lanes = ExpectedPairLanes<Codes>(d2, d3) + (rgb10::kSumsResiduals<Codes> ? d1 * 0x10001 : 0);
            ASSERT_EQ(got.Ar(), (kKeepAlpha ? a : 0) | d1 << 16) << x;
            ASSERT_EQ(got.Gb(), lanes) << x;
            ASSERT_EQ(got.Word(), got.Ar() | uint64_t(lanes) << 32) << x;
            ASSERT_EQ(pixels.BitPosition(), single.BitPosition()) << x;
        }
    }
}

template <class Codes>
void ExpectTenBitPixelSyntax()
{
    ExpectPairLanesEqualSingleLookups<Codes>();
    ExpectPixelReadsEqualSingleReads<Codes, false, false>();
    ExpectPixelReadsEqualSingleReads<Codes, true, false>();
    ExpectPixelReadsEqualSingleReads<Codes, true, true>();
}

TEST(Rgb10Syntax, PixelReadsEqualSingleReads)
{
    ExpectTenBitPixelSyntax<rgb10::Rgb10ProgressiveCodes>();
    ExpectTenBitPixelSyntax<rgb10::Rgb10InterlacedCodes>();
    ExpectTenBitPixelSyntax<ycc444::YCbCr10bv444pCodes>();
    ExpectTenBitPixelSyntax<ycc444::YCbCr10bv444iCodes>();
}

}  // namespace
}  // namespace nacre
