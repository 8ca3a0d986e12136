// The Y'CbCr-to-RGB conversions and the alpha range expansion: the worked values of every
// variant under each colour space, and the rounding and clamping rules they show.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>

#include "decoders/common/ycc_to_rgb.h"

namespace nacre {
namespace {

struct Triple {
    int32_t y, cb, cr;
};

std::string Name(const Triple& t, ColorSpace cs)
{
    return std::to_string(t.y) + "," + std::to_string(t.cb) + "," + std::to_string(t.cr) + " colorSpace " +
           std::to_string(cs);
}

TEST(YccToRgb, WorkedValuesOfEveryVariant)
{
    struct Case {
        Triple in;
        ColorSpace cs;
        RgbValues rgb8, vrgb, studio10, full9;
    };
    const Case cases[] = {
        {{16, 128, 128}, 0, {0, 0, 0}, {16, 16, 16}, {64, 64, 64}, {0, 0, 0}},
        {{235, 128, 128}, 0, {255, 255, 255}, {235, 235, 235}, {940, 940, 940}, {511, 511, 511}},
        {{255, 128, 128}, 0, {255, 255, 255}, {254, 254, 254}, {1019, 1019, 1019}, {511, 511, 511}},
        {{0, 128, 128}, 0, {0, 0, 0}, {1, 1, 1}, {4, 4, 4}, {0, 0, 0}},
        {{81, 90, 240}, 0, {255, 0, 0}, {235, 16, 15}, {940, 65, 60}, {511, 0, 0}},
        {{81, 90, 240}, 1, {255, 25, 0}, {254, 37, 12}, {1016, 149, 48}, {511, 49, 0}},
        {{173, 42, 146}, 2, {215, 195, 4}, {201, 184, 19}, {803, 735, 78}, {431, 391, 8}},
        {{16, 128, 127}, 1, {0, 0, 0}, {14, 17, 16}, {59, 65, 64}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.in, c.cs));
        const LumaWeights k = YccCoefficients(c.cs, 8);
        EXPECT_EQ(NacreYCbCrToRGB8(c.in.y, c.in.cb, c.in.cr, k), c.rgb8);
        EXPECT_EQ(NacreYCbCrToVRGB(c.in.y, c.in.cb, c.in.cr, k), c.vrgb);
        EXPECT_EQ(NacreYCbCrToStudioRGB10(c.in.y, c.in.cb, c.in.cr, k), c.studio10);
        EXPECT_EQ(NacreYCbCrToFullRGB9(c.in.y, c.in.cb, c.in.cr, k), c.full9);
    }
    // Neutral inputs give the same result under every colour space.
    for (ColorSpace cs : {0, 1, 2}) {
        const LumaWeights k = YccCoefficients(cs, 8);
        EXPECT_EQ(NacreYCbCrToRGB8(235, 128, 128, k), (RgbValues{255, 255, 255})) << cs;
        EXPECT_EQ(NacreYCbCrToFullRGB9(16, 128, 128, k), (RgbValues{0, 0, 0})) << cs;
        EXPECT_EQ(NacreYCbCrToStudioRGB10(0, 128, 128, k), (RgbValues{4, 4, 4})) << cs;
    }
}

// Green comes from the rounded, unclamped red and blue; divisions truncate towards zero
// after adding half ('VRGB' rounds half away from zero); clamps come last.
TEST(YccToRgb, RoundingAndClampingRules)
{
    using Variant = RgbValues (*)(int32_t, int32_t, int32_t, const YccToRgbCoefficients&);
    const Variant rgb8 = &NacreYCbCrToRGB8<8>, vrgb = &NacreYCbCrToVRGB, studio = &NacreYCbCrToStudioRGB10,
                  full9 = &NacreYCbCrToFullRGB9;
    struct Case {
        const char* what;
        Variant variant;
        Triple in;
        ColorSpace cs;
        RgbValues out;
    };
    const Case cases[] = {
        {"grey input, green from the rounded red and blue", rgb8, {18, 128, 128}, 0, {2, 3, 2}},
        {"grey input, 9-bit", full9, {126, 128, 128}, 0, {257, 256, 257}},
        {"unclamped red -108 enters green", rgb8, {16, 128, 60}, 0, {0, 54, 0}},
        {"'VRGB' red -1384 / 112 rounds half away from zero to -12", vrgb, {16, 128, 120}, 1, {4, 19, 16}},
        {"studio 4·X + 56 = -636 truncates to -5, green from -5", studio, {16, 128, 127}, 1, {59, 65, 64}},
        {"'VRGB' of the same pixel rounds red to -2", vrgb, {16, 128, 127}, 1, {14, 17, 16}},
        {"9-bit red and blue clamp, green from -410 and -519", full9, {16, 0, 0}, 0, {0, 301, 0}},
        {"9-bit red -2 before the clamp, green 1", full9, {16, 128, 127}, 0, {0, 1, 0}},
        {"worked 9-bit pixel", full9, {100, 90, 170}, 0, {331, 157, 42}},
        {"worked 8-bit pixel 0", rgb8, {100, 90, 170}, 0, {165, 78, 21}},
        {"worked 8-bit pixel 1", rgb8, {110, 90, 170}, 0, {177, 90, 32}},
        {"'VRGB' blue below 16 survives to the clamp", vrgb, {81, 90, 240}, 0, {235, 16, 15}},
        {"'VRGB' red above 235 survives to the clamp", vrgb, {81, 90, 240}, 1, {254, 37, 12}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.variant(c.in.y, c.in.cb, c.in.cr, YccCoefficients(c.cs, 8)), c.out) << c.what;

    // The two rules part for negative numerators: -692 / 112 is -6.18.
    EXPECT_EQ(DivideAddHalfTruncating(-692, 112), -5);
    EXPECT_EQ(DivideRoundHalfAway(-692, 112), -6);
    EXPECT_EQ(DivideAddHalfTruncating(692, 112), 6);
    EXPECT_EQ(DivideRoundHalfAway(692, 112), 6);
    EXPECT_EQ(DivideRoundHalfAway(-56, 112), -1);
    EXPECT_EQ(DivideAddHalfTruncating(-56, 112), 0);
}

// colorSpace is compared as a whole value: 1 and 2 pick their own sets, everything
// else Rec. 601.
TEST(YccToRgb, CoefficientSetByColorSpace)
{
    EXPECT_EQ(YccCoefficients(1, 8), (LumaWeights{46, 158, 15}));
    EXPECT_EQ(YccCoefficients(2, 8), (LumaWeights{46, 154, 19}));
    for (ColorSpace cs : {0, 3, 4, 0x101, 0x102, -1, INT32_MIN}) {
        EXPECT_EQ(YccCoefficients(cs, 8), (LumaWeights{65, 130, 24})) << cs;
        EXPECT_EQ(YccCoefficients(cs, 10), (LumaWeights{261, 516, 99})) << cs;
    }
    EXPECT_EQ(YccCoefficients(1, 10), (LumaWeights{186, 627, 63}));
    EXPECT_EQ(YccCoefficients(2, 10), (LumaWeights{185, 615, 76}));
    const Triple orange{173, 42, 146};
    const auto at = [&](ColorSpace cs) {
        return NacreYCbCrToRGB8(orange.y, orange.cb, orange.cr, YccCoefficients(cs, 8));
    };
    EXPECT_NE(at(0), at(1));
    EXPECT_NE(at(0), at(2));
    EXPECT_NE(at(1), at(2));
}

// The 10-bit form of the 8-bit full-range conversion: every constant scaled with the depth.
TEST(YccToRgb, TenBitSourcesToRGB8)
{
    for (ColorSpace cs : {0, 1, 2}) {
        const LumaWeights k = YccCoefficients(cs, 10);
        EXPECT_EQ(NacreYCbCrToRGB8<10>(64, 512, 512, k), (RgbValues{0, 0, 0})) << cs;
        EXPECT_EQ(NacreYCbCrToRGB8<10>(940, 512, 512, k), (RgbValues{255, 255, 255})) << cs;
        EXPECT_EQ(NacreYCbCrToRGB8<10>(1023, 512, 512, k), (RgbValues{255, 255, 255})) << cs;
    }
    // X_R = 448·(Y − 64) + (876 − Kr)·(Cr − 512), R = (85·X_R + 65408) / 130816, green from
    // the rounded red and blue: Y 692, Cb 168, Cr 584.
    EXPECT_EQ(NacreYCbCrToRGB8<10>(692, 168, 584, YccCoefficients(0, 10)), (RgbValues{212, 201, 9}));
    EXPECT_EQ(NacreYCbCrToRGB8<10>(692, 168, 584, YccCoefficients(1, 10)), (RgbValues{215, 192, 1}));
    EXPECT_EQ(NacreYCbCrToRGB8<10>(692, 168, 584, YccCoefficients(2, 10)), (RgbValues{215, 195, 4}));
}

TEST(YccToRgb, AlphaRangeExpansion)
{
    const std::array<std::array<uint32_t, 3>, 11> cases{{
        // A, 8-bit, 9-bit
        {0, 0, 0},
        {15, 0, 0},
        {16, 0, 0},
        {17, 1, 2},
        {125, 127, 254},
        {126, 128, 257},
        {234, 254, 509},
        {235, 255, 511},
        {236, 255, 511},
        {255, 255, 511},
        {128, 130, 261},
    }};
    for (const auto& c : cases) {
        EXPECT_EQ(AlphaVideoToFull8(c[0]), c[1]) << c[0];
        EXPECT_EQ(AlphaVideoToFull9(c[0]), c[2]) << c[0];
    }
    // Nearest-integer rounding of 255·(A − 16) / 219: no value falls on a half.
    for (uint32_t a = 16; a <= 235; ++a) EXPECT_EQ(AlphaVideoToFull8(a), (255 * (a - 16) + 109) / 219) << a;
}

}  // namespace
}  // namespace nacre

namespace nacre {
namespace {

TEST(TruncatingDivisor, EqualsCsDivisionForEveryGreenWeight)
{
    // Every Kg a call can use, over every numerator a conversion can form (and beyond).
    for (ColorSpace cs : {kColorSpaceRec601, kColorSpaceRec709, kColorSpaceSMPTE240M})
        for (int bits : {8, 10}) {
            const TruncatingDivisor d(YccCoefficients(cs, bits).kg);
            for (int32_t n = -(1 << 22); n <= (1 << 22); ++n) ASSERT_EQ(d.Divide(n), n / d.d) << n;
            for (int32_t n : {(1 << 28) - 1, -(1 << 28) + 1, (1 << 28) - d.d, 123456789})
                ASSERT_EQ(d.Divide(n), n / d.d) << n;
        }
}

}  // namespace
}  // namespace nacre

#include <vector>

#include "exhaustive.h"

namespace nacre {
namespace {

// The run conversion against the per-pixel one for every 8-bit Y', Cb, Cr, every precision
// and matrix, under each rounding mode the processor may have been left in (the quotients
// go through one rounded float product).
template <RgbScale S>
void ExpectRowConversionExact()
{
    std::vector<uint8_t> y(256), cb(256), cr(256);
    std::vector<uint16_t> r(256), g(256), b(256);
    std::vector<RgbValues> expected(256);
    for (int i = 0; i < 256; ++i) cr[size_t(i)] = uint8_t(i);
    for (ColorSpace cs : {0, 1, 2}) {
        const YccToRgbCoefficients k = YccCoefficients(cs, 8);
        const YccToRgbRow8<S> row(k);
        for (int luma = 0; luma < 256; luma += test::kCubeStride)
            for (int blue = 0; blue < 256; blue += test::kCubeStride) {
                for (int i = 0; i < 256; ++i) {
                    y[size_t(i)] = uint8_t(luma), cb[size_t(i)] = uint8_t(blue);
                    expected[size_t(i)] = YCbCrToRgbAt<S>(luma, blue, i, k);
                }
                for (int mode : test::kRoundingModes) {
                    test::UnderRoundingMode(mode, [&] { row(y.data(), cb.data(), cr.data(), 256, r.data(), g.data(), b.data()); });
                    for (int i = 0; i < 256; ++i)
                        if (RgbValues{r[size_t(i)], g[size_t(i)], b[size_t(i)]} != expected[size_t(i)])
                            FAIL() << "precision " << int(S) << " colorSpace " << cs << " rounding mode " << mode
                                   << " pixel " << luma << "," << blue << "," << i;
                }
            }
    }
}

TEST(YccToRgbRow8, EqualsThePixelConversionForEveryInput)
{
    ExpectRowConversionExact<RgbScale::k8>();
    ExpectRowConversionExact<RgbScale::kVideo8>();
    ExpectRowConversionExact<RgbScale::kStudio10>();
    ExpectRowConversionExact<RgbScale::kFull10>();
}

// A run that is not a whole number of blocks converts the same as its pixels one by one.
TEST(YccToRgbRow8, PartialBlocks)
{
    const YccToRgbCoefficients k = YccCoefficients(1, 8);
    const YccToRgbRow8<RgbScale::k8> row(k);
    uint8_t y[16], cb[16], cr[16];
    uint16_t r[16], g[16], b[16];
    for (uint32_t n : {1u, 7u, 9u}) {
        for (uint32_t i = 0; i < 16; ++i) y[i] = uint8_t(16 + 13 * i), cb[i] = uint8_t(250 - 11 * i), cr[i] = uint8_t(7 * i);
        row(y, cb, cr, n, r, g, b);
        for (uint32_t i = 0; i < n; ++i)
            EXPECT_EQ((RgbValues{r[i], g[i], b[i]}), NacreYCbCrToRGB8(y[i], cb[i], cr[i], k)) << n << " " << i;
    }
}

}  // namespace
}  // namespace nacre

#if defined(__SSE2__)
namespace nacre {
namespace {

TEST(YccToRgbRow8, AlphaLanesEqualTheExpansionForEverySample)
{
    uint8_t a[256];
    for (int i = 0; i < 256; ++i) a[i] = uint8_t(i);
    for (int mode : test::kRoundingModes)
        test::UnderRoundingMode(mode, [&] {
            for (int i = 0; i < 256; i += 8) {
                uint16_t full8[8], full9[8];
                const __m128i lanes =
                    _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + i)), _mm_setzero_si128());
                _mm_storeu_si128(reinterpret_cast<__m128i*>(full8), AlphaVideoToFullLanes<255>(lanes));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(full9), AlphaVideoToFullLanes<511>(lanes));
                for (int j = 0; j < 8; ++j) {
                    ASSERT_EQ(full8[j], AlphaVideoToFull8(uint32_t(i + j))) << "mode " << mode << " A " << i + j;
                    ASSERT_EQ(full9[j], AlphaVideoToFull9(uint32_t(i + j))) << "mode " << mode << " A " << i + j;
                }
            }
        });
}

}  // namespace
}  // namespace nacre
#endif
