// A run of codewords resolved by one lookup gives what single lookups give: the same
// symbols and the same bits consumed, for every 16-bit start of the window, on the 12-bit
// window and on wider ones; so does one code looked up on a wider window.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "decoders/common/residual_code.h"
#include "decoders/rgb10/rgb10_core.h"
#include "decoders/rgb10/rgb10bfi_codes.h"
#include "decoders/rgb10/rgb10bfp_codes.h"
#include "decoders/rgb8/rgb8bfp_codes.h"
#include "decoders/ycc422/ycbcr8bv422p_codes.h"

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
    // The run the 10-bit interlaced core reads: as wide as its codes ask.
    static_assert(rgb10::Rgb10PairRun<Rgb10i>::kWindowBits == Rgb10i::kPairWindowBits);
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

}  // namespace
}  // namespace nacre
