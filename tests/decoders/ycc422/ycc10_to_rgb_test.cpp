// The conversions of 10-bit Y'CbCr samples: the worked values of every precision under the
// colour spaces, the rounding rules each one shows, and the alpha mappings.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "decoders/common/ycc10_to_rgb.h"
#include "exhaustive.h"

namespace nacre {
namespace {

struct Triple {
    int32_t y, cb, cr;
};

enum Form { kRgb8, kVrgb, kStudio10, kFull10, kFull12 };

RgbValues Convert(Form f, const Triple& t, ColorSpace cs)
{
    const YccToRgbCoefficients k = YccCoefficients(cs, 10);
    switch (f) {
    case kRgb8: return Ycc10RgbSamples::Convert<RgbScale::k8>(t.y, t.cb, t.cr, k);
    case kVrgb: return Ycc10RgbSamples::Convert<RgbScale::kVideo8>(t.y, t.cb, t.cr, k);
    case kStudio10: return Ycc10RgbSamples::Convert<RgbScale::kStudio10>(t.y, t.cb, t.cr, k);
    case kFull10: return Ycc10RgbSamples::Convert<RgbScale::kFull10>(t.y, t.cb, t.cr, k);
    case kFull12: return Ycc10RgbSamples::Convert<RgbScale::k16>(t.y, t.cb, t.cr, k);
    }
    return {};
}

TEST(Ycc10ToRgb, WorkedValues)
{
    struct Case {
        const char* what;
        Form form;
        Triple in;
        ColorSpace cs;
        RgbValues out;
    };
    const Case cases[] = {
        // Neutral chroma, Rec. 709: black, white, above white, below black.
        {"8-bit black", kRgb8, {64, 512, 512}, 1, {0, 0, 0}},
        {"'VRGB' black", kVrgb, {64, 512, 512}, 1, {16, 16, 16}},
        {"8-bit white", kRgb8, {940, 512, 512}, 1, {255, 255, 255}},
        {"'VRGB' white", kVrgb, {940, 512, 512}, 1, {235, 235, 235}},
        {"8-bit above white clamps", kRgb8, {1023, 512, 512}, 1, {255, 255, 255}},
        {"'VRGB' above white clamps from 256", kVrgb, {1023, 512, 512}, 1, {254, 254, 254}},
        {"8-bit Y 0", kRgb8, {0, 512, 512}, 1, {0, 0, 0}},
        {"'VRGB' Y 0 clamps from 0", kVrgb, {0, 512, 512}, 1, {1, 1, 1}},
        {"'VRGB' Y 8", kVrgb, {8, 512, 512}, 1, {2, 2, 2}},
        // Y 502: green from the rounded red and blue.
        {"8-bit mid grey", kRgb8, {502, 512, 512}, 0, {128, 127, 128}},
        {"8-bit mid grey, Rec. 709", kRgb8, {502, 512, 512}, 1, {128, 127, 128}},
        {"'VRGB' mid grey", kVrgb, {502, 512, 512}, 2, {126, 125, 126}},
        {"8-bit green from the unclamped red", kRgb8, {940, 512, 1023}, 1, {255, 187, 255}},
        {"'VRGB' green from the unclamped red", kVrgb, {940, 512, 1023}, 1, {254, 177, 235}},
        {"8-bit red -39142 divides to 0, not -1", kRgb8, {64, 512, 510}, 0, {0, 0, 0}},
        {"'VRGB' of the same pixel", kVrgb, {64, 512, 510}, 0, {15, 17, 16}},
        {"'VRGB' red -0.5 rounds to -1", kVrgb, {62, 512, 512}, 1, {15, 16, 15}},
        {"'VRGB' red 1.5 rounds to 2", kVrgb, {66, 512, 512}, 1, {17, 16, 17}},
        {"8-bit Y 66", kRgb8, {66, 512, 512}, 1, {1, 0, 1}},
        // 10-bit studio and full range.
        {"studio black", kStudio10, {64, 512, 512}, 1, {64, 64, 64}},
        {"full black", kFull10, {64, 512, 512}, 1, {0, 0, 0}},
        {"studio white", kStudio10, {940, 512, 512}, 1, {940, 940, 940}},
        {"full white", kFull10, {940, 512, 512}, 1, {1023, 1023, 1023}},
        {"studio above white", kStudio10, {1023, 512, 512}, 1, {1019, 1019, 1019}},
        {"studio Y 0", kStudio10, {0, 512, 512}, 1, {4, 4, 4}},
        {"full Y 0", kFull10, {0, 512, 512}, 1, {0, 0, 0}},
        {"studio mid grey", kStudio10, {502, 512, 512}, 0, {502, 502, 502}},
        {"full mid grey", kFull10, {502, 512, 512}, 0, {512, 511, 512}},
        {"studio red clamped from 1727", kStudio10, {940, 512, 1023}, 1, {1019, 707, 940}},
        {"full red clamped", kFull10, {940, 512, 1023}, 1, {1023, 750, 1023}},
        {"full red -23, blue -4 truncate to 0", kFull10, {60, 512, 500}, 0, {0, 4, 0}},
        {"studio red 172.5 rounds to 173", kStudio10, {64, 512, 624}, 1, {237, 13, 64}},
        {"studio red -58.5 rounds to -59", kStudio10, {178, 512, 400}, 1, {5, 229, 178}},
        // 12-bit (the 16-bit formats).
        {"12-bit black", kFull12, {64, 512, 512}, 2, {0, 0, 0}},
        {"12-bit white", kFull12, {940, 512, 512}, 0, {4095, 4095, 4095}},
        {"12-bit above white", kFull12, {1023, 512, 512}, 1, {4095, 4095, 4095}},
        {"12-bit Y 0", kFull12, {0, 512, 512}, 1, {0, 0, 0}},
        {"12-bit mid grey", kFull12, {502, 512, 512}, 1, {2048, 2047, 2048}},
        {"12-bit green from red -3285, Rec. 601", kFull12, {64, 512, 0}, 0, {0, 0x67E, 0}},
        {"12-bit green from the unclamped red, Rec. 709", kFull12, {64, 512, 0}, 1, {0, 0x445, 0}},
        {"12-bit green from the unclamped red, SMPTE 240M", kFull12, {64, 512, 0}, 2, {0, 0x456, 0}},
        {"12-bit red -6937 divides to 0", kFull12, {68, 512, 509}, 0, {0, 0x1C, 0x13}},
    };
    for (const Case& c : cases) EXPECT_EQ(Convert(c.form, c.in, c.cs), c.out) << c.what;
}

// Every colorSpace but 1 and 2 is Rec. 601.
TEST(Ycc10ToRgb, OtherColorSpacesAreRec601)
{
    const Triple orange{692, 168, 584};
    for (Form f : {kRgb8, kVrgb, kStudio10, kFull10, kFull12})
        for (ColorSpace cs : {3, 4, -1, 257}) EXPECT_EQ(Convert(f, orange, cs), Convert(f, orange, 0)) << cs;
    EXPECT_NE(Convert(kFull12, orange, 1), Convert(kFull12, orange, 0));
}

TEST(Ycc10ToRgb, AlphaMappings)
{
    struct Case {
        uint32_t a, alpha8, alpha16;
    };
    const Case cases[] = {{0, 0, 0},          {63, 0, 0},         {64, 0, 0},         {65, 0, 0x0050},
                          {66, 1, 0x0090},    {67, 1, 0x00E0},    {502, 128, 0x8000}, {938, 254, 0xFF60},
                          {939, 255, 0xFFA0}, {940, 255, 0xFFF0}, {941, 255, 0xFFF0}, {1023, 255, 0xFFF0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Ycc10RgbSamples::Alpha8(c.a), c.alpha8) << c.a;
        EXPECT_EQ(Ycc10RgbSamples::Alpha16(c.a), c.alpha16) << c.a;
        EXPECT_EQ(VideoYcc10Samples::Alpha<Dst::kr408>(c.a), c.alpha8) << c.a;
    }
    EXPECT_EQ(VideoYcc10Samples::Alpha<Dst::kVUYA>(3), 0u);
    EXPECT_EQ(VideoYcc10Samples::Alpha<Dst::kv408>(1023), 255u);
    EXPECT_EQ(VideoYcc10Samples::Alpha<Dst::kV416>(1023), 0xFFC0u);
}

// 4:4:4 slots: truncated 8-bit values, 'r408' luma above black with no upper clamp, the
// chroma of an odd pixel the 10-bit rounded mean taken to each precision.
TEST(Ycc10ToYcc444, SamplesAtEachPrecision)
{
    using S = VideoYcc10Samples;
    EXPECT_EQ(S::Luma<Dst::kr408>(64), 0u);
    EXPECT_EQ(S::Luma<Dst::kr408>(67), 0u);
    EXPECT_EQ(S::Luma<Dst::kr408>(68), 1u);
    EXPECT_EQ(S::Luma<Dst::kr408>(940), 219u);
    EXPECT_EQ(S::Luma<Dst::kr408>(1023), 239u);
    EXPECT_EQ(S::Luma<Dst::kVUYA>(1023), 255u);
    EXPECT_EQ(S::Luma<Dst::kv410>(1023), 1023u);
    EXPECT_EQ(S::Luma<Dst::kV416>(1023), 0xFFC0u);
    // Chroma 511 and 512 between two pairs.
    EXPECT_EQ(S::Chroma<Dst::kv410>(511 + 512), 512u);
    EXPECT_EQ(S::Chroma<Dst::kV416>(511 + 512), 0x8000u);
    EXPECT_EQ(S::Chroma<Dst::kv408>(511 + 512), 128u);
    // 0 and 4: (0 + 4 + 1) >> 3, not the mean of the 8-bit values 0 and 1.
    EXPECT_EQ(S::Chroma<Dst::kVUYA>(0 + 4), 0u);
    EXPECT_EQ(S::Chroma<Dst::kr408>(0 + 4), 0u);
}


// ---- the run conversion of 10-bit sources ----
//
// Why YccToRgbRun is exact at 10 bits: every step before a division is integer arithmetic in
// 32-bit lanes whose bounds the class asserts (X below 2^20, xMul·X + half below 2^31, the
// 16-bit multipliers, the samples times a factor of xMul and R, B, Y − 64 within 16 bits),
// so each numerator equals the per-pixel
// one; a numerator beyond 2^23 is first shifted by the divisor's power of two with the
// truncating shift, and trunc(trunc(n / 2^s) / d) = trunc(n / (2^s·d)). What is left is the
// float step trunc(float(m) · ReciprocalAtOrAbove(d)), which DivisionsAreExactForEveryNumerator
// checks for every m the conversion can form, under every rounding mode, as it checks the
// red and blue divided in doubles (xMul too large to fold) for every X. The slice tests then
// compare whole conversions with the per-pixel one, which catches wiring faults.

template <RgbScale S>
using Run10 = YccToRgbRun<ycc_detail::Form10Of<S>()>;

#if defined(__SSE2__)
// trunc(m / d) by the lane routine for every |m| <= bound, under every rounding mode; with a
// form, the two compared after its offset and clamp (where the float step is exact only
// below 2^22 and passes the clamp beyond it: kGreenClamped).
void ExpectQuotientsExact(int32_t d, int32_t bound, const ycc_detail::Form* clampedTo = nullptr)
{
    const auto at = [&](int32_t q) {
        return clampedTo ? int32_t(ClampTo(q + clampedTo->offset, clampedTo->lo, clampedTo->hi)) : q;
    };
    const __m128 reciprocal = _mm_set1_ps(ReciprocalAtOrAbove(d));
    const int32_t step = 4 * test::kCubeStride;
    for (int mode : test::kRoundingModes)
        test::UnderRoundingMode(mode, [&] {
            for (int32_t m = -bound; m <= bound; m += step) {
                alignas(16) int32_t q[4];
                const __m128i n = _mm_setr_epi32(m, m + 1, m + 2, m + 3);
                _mm_store_si128(reinterpret_cast<__m128i*>(q), TruncatingQuotientLanes<0>(n, reciprocal));
                for (int32_t j = 0; j < 4; ++j)
                    if (at(q[j]) != at((m + j) / d))
                        FAIL() << "divisor " << d << " numerator " << m + j << " mode " << mode;
            }
        });
}

template <RgbScale S>
void ExpectDivisionsExact()
{
    using R = Run10<S>;
    constexpr ycc_detail::Form f = ycc_detail::Form10Of<S>();
    if constexpr (!R::kRedBlueWide) ExpectQuotientsExact(R::kRedBlueDivisor, R::kRedBlueQuotientBound);
    if constexpr (!R::kGreenWide)
        for (ColorSpace cs : {0, 1, 2})
            ExpectQuotientsExact(YccCoefficients(cs, 10).kg, int32_t(R::kGreenBound), R::kGreenClamped ? &f : nullptr);
}

// The double division over the whole 32-bit range, a lattice of it and every numerator
// around the multiples of the divisor near the ends.
TEST(YccToRgbRun10, WideDivisionsTruncateTowardsZero)
{
    for (int32_t d : {130816, 627, 615, 516})
        for (int mode : test::kRoundingModes)
            test::UnderRoundingMode(mode, [&] {
                const __m128d reciprocal = _mm_set1_pd(ReciprocalAboveWide(d));
                std::vector<int64_t> starts;
                for (int64_t m = INT32_MIN; m + 8 <= INT32_MAX; m += 99991) starts.push_back(m);
                for (int64_t q : {int64_t(0), int64_t(INT32_MAX) / d, -int64_t(INT32_MAX) / d})
                    starts.push_back(q * d - 4);
                for (int64_t m : starts) {
                    alignas(16) int32_t out[4];
                    const __m128i n = _mm_setr_epi32(int32_t(m), int32_t(m + 1), int32_t(m + 2), int32_t(m + 3));
                    _mm_store_si128(reinterpret_cast<__m128i*>(out), TruncatingQuotientLanesWide(n, reciprocal));
                    for (int32_t j = 0; j < 4; ++j)
                        ASSERT_EQ(out[j], int32_t((m + j) / d)) << "divisor " << d << " numerator " << m + j;
                }
            });
}

// Where xMul does not fold, red and blue are (xMul·X + half) / xDiv in doubles: every X the
// conversion can form, under every rounding mode.
template <RgbScale S>
void ExpectScaledQuotientsExact()
{
    using R = Run10<S>;
    static_assert(R::kMulInDoubles);
    constexpr ycc_detail::Form f = ycc_detail::Form10Of<S>();
    for (int mode : test::kRoundingModes)
        test::UnderRoundingMode(mode, [&] {
            for (int32_t x = -int32_t(R::kXLimit); x <= int32_t(R::kXLimit); x += 4) {
                alignas(16) int32_t q[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(q),
                                R::ScaledQuotientLanes(_mm_setr_epi32(x, x + 1, x + 2, x + 3)));
                for (int32_t j = 0; j < 4; ++j)
                    if (q[j] != (f.xMul * (x + j) + f.xDiv / 2) / f.xDiv)
                        FAIL() << "precision " << int(S) << " X " << x + j << " mode " << mode;
            }
        });
}

TEST(YccToRgbRun10, DivisionsAreExactForEveryNumerator)
{
    // 8-bit and full 10-bit fold xMul with a factor on the samples; 12-bit divides red and
    // blue in doubles, and green in floats exact up to its clamp.
    static_assert(!Run10<RgbScale::k8>::kRedBlueWide && !Run10<RgbScale::kFull10>::kRedBlueWide);
    static_assert(Run10<RgbScale::k16>::kGreenClamped);
    ExpectScaledQuotientsExact<RgbScale::k16>();
    ExpectDivisionsExact<RgbScale::k8>();
    ExpectDivisionsExact<RgbScale::kVideo8>();
    ExpectDivisionsExact<RgbScale::kStudio10>();
    ExpectDivisionsExact<RgbScale::kFull10>();
    ExpectDivisionsExact<RgbScale::k16>();
}

// The truncating shift before the float step, around the multiples of 2^8 on both sides.
TEST(YccToRgbRun10, ShiftedQuotientTruncatesTowardsZero)
{
    const __m128 reciprocal = _mm_set1_ps(ReciprocalAtOrAbove(511));
    for (int32_t base : {0, 130816, -130816, 1000 * 130816, -1000 * 130816, 9000 * 130816, -9000 * 130816})
        for (int32_t m = base - 600; m <= base + 600; m += 4) {
            alignas(16) int32_t q[4];
            const __m128i n = _mm_setr_epi32(m, m + 1, m + 2, m + 3);
            _mm_store_si128(reinterpret_cast<__m128i*>(q), TruncatingQuotientLanes<8>(n, reciprocal));
            for (int32_t j = 0; j < 4; ++j) ASSERT_EQ(q[j], (m + j) / 130816) << m + j;
        }
}

TEST(YccToRgbRun10, AlphaLanesEqualTheExpansionForEverySample)
{
    uint16_t a[1024];
    for (int i = 0; i < 1024; ++i) a[i] = uint16_t(i);
    for (int mode : test::kRoundingModes)
        test::UnderRoundingMode(mode, [&] {
            for (int i = 0; i < 1024; i += 8) {
                uint16_t full8[8], full16[8];
                const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(full8), Ycc10RgbSamples::Alpha8Lanes(samples));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(full16), Ycc10RgbSamples::Alpha16Lanes(samples));
                for (int j = 0; j < 8; ++j) {
                    ASSERT_EQ(full8[j], Ycc10RgbSamples::Alpha8(uint32_t(i + j))) << "mode " << mode << " A " << i + j;
                    ASSERT_EQ(full16[j], Ycc10RgbSamples::Alpha16(uint32_t(i + j))) << "mode " << mode << " A " << i + j;
                }
            }
        });
}
#endif

// Every Y' and Cr against the per-pixel conversion, for Cb at the ends, around black, centre
// and white and at every 127th level between, each matrix and precision.
template <RgbScale S>
void ExpectRunSliceExact()
{
    std::vector<uint16_t> y(1024), cb(1024), cr(1024), r(1024), g(1024), b(1024);
    for (int i = 0; i < 1024; ++i) cr[size_t(i)] = uint16_t(i);
    std::vector<int> blues{0, 1, 63, 64, 65, 511, 512, 513, 939, 940, 941, 1022, 1023};
    for (int c = 30; c < 1024; c += 127) blues.push_back(c);
    for (ColorSpace cs : {0, 1, 2}) {
        const YccToRgbCoefficients k = YccCoefficients(cs, 10);
        const Run10<S> run(k);
        for (int blue : blues)
            for (int luma = 0; luma < 1024; luma += test::kCubeStride) {
                for (int i = 0; i < 1024; ++i) y[size_t(i)] = uint16_t(luma), cb[size_t(i)] = uint16_t(blue);
                run(y.data(), cb.data(), cr.data(), 1024, r.data(), g.data(), b.data());
                for (int i = 0; i < 1024; ++i)
                    if (RgbValues{r[size_t(i)], g[size_t(i)], b[size_t(i)]} !=
                        Ycc10RgbSamples::Convert<S>(luma, blue, i, k))
                        FAIL() << "precision " << int(S) << " colorSpace " << cs << " pixel " << luma << "," << blue
                               << "," << i;
            }
    }
}

TEST(YccToRgbRun10, EqualsThePixelConversionOnASlice)
{
    ExpectRunSliceExact<RgbScale::k8>();
    ExpectRunSliceExact<RgbScale::kVideo8>();
    ExpectRunSliceExact<RgbScale::kStudio10>();
    ExpectRunSliceExact<RgbScale::kFull10>();
    ExpectRunSliceExact<RgbScale::k16>();
}

// A run that is not a whole number of blocks converts the same as its pixels one by one.
TEST(YccToRgbRun10, PartialBlocks)
{
    const YccToRgbCoefficients k = YccCoefficients(1, 10);
    const Run10<RgbScale::k16> run(k);
    uint16_t y[16], cb[16], cr[16], r[16], g[16], b[16];
    for (uint32_t n : {1u, 7u, 9u}) {
        for (uint32_t i = 0; i < 16; ++i)
            y[i] = uint16_t(64 + 53 * i), cb[i] = uint16_t(1000 - 43 * i), cr[i] = uint16_t(29 * i);
        run(y, cb, cr, n, r, g, b);
        for (uint32_t i = 0; i < n; ++i)
            EXPECT_EQ((RgbValues{r[i], g[i], b[i]}), NacreYCbCr10ToFullRGB12(y[i], cb[i], cr[i], k)) << n << " " << i;
    }
}

}  // namespace
}  // namespace nacre
