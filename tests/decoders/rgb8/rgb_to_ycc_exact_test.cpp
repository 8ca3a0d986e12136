// The RGB to Y'CbCr conversion computes its quotients by multiply-and-shift. These tests
// hold it to the plain formula, written here with ordinary truncating divisions and the
// published weight table, at every combination of input depth and output precision a
// family uses and under every matrix:
//   - each division over its whole domain: every luma numerator the weights can form,
//     every sample of the rescale and the video alpha, every difference X' − Yo of each
//     chroma channel;
//   - that no input gives a difference outside that domain (Yo rises with every sample,
//     so the extremes of X' − Yo lie at the corners, checked for every X);
//   - the whole conversion of every 8-bit pixel, and of a lattice of 10-bit pixels.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "decoders/common/rgb_to_ycc.h"

namespace nacre::test {
namespace {

struct Plain {
    int32_t yo, y, cb, cr;
    friend bool operator==(const Plain&, const Plain&) = default;
};

// Kr, Kg, Kb per matrix at the luma scales 219, 876 and 3504.
constexpr std::array<std::array<LumaWeights, 3>, 3> kWeightTable{{
    {{{65, 130, 24}, {261, 516, 99}, {1047, 2058, 399}}},   // Rec. 601
    {{{46, 158, 15}, {186, 627, 63}, {744, 2508, 252}}},    // Rec. 709
    {{{46, 154, 19}, {185, 615, 76}, {742, 2458, 304}}},    // SMPTE 240M
}};

template <int kIn, int kOut>
struct PlainConversion {
    static constexpr int32_t kUp = kOut - 8;
    static constexpr int32_t M = (1 << kIn) - 1, kThird = M / 3, S = 219 << kUp;
    static constexpr int32_t kGain = 112 << kUp, kCentre = 128 << kUp, kBlack = 16 << kUp;

    LumaWeights w;
    int32_t db, dr;

    explicit PlainConversion(LumaMatrix m) : w(kWeightTable[size_t(m)][size_t(kUp / 2)]), db(S - w.kb), dr(S - w.kr) {}

    int32_t Yo(int32_t r, int32_t g, int32_t b) const { return (w.kr * r + w.kg * g + w.kb * b + M / 2) / M; }
    static int32_t Rescale(int32_t x) { return (x * (S / 3) + kThird / 2) / kThird; }
    static int32_t Chroma(int32_t difference, int32_t d) { return (difference * kGain + d * kCentre + (d >> 1)) / d; }
    static int32_t VideoAlpha(int32_t a) { return (a * S + M / 2 - 1) / M + kBlack; }

    Plain operator()(int32_t r, int32_t g, int32_t b) const
    {
        const int32_t yo = Yo(r, g, b);
        return {yo, yo + kBlack, Chroma(Rescale(b) - yo, db), Chroma(Rescale(r) - yo, dr)};
    }
};

template <int kIn, int kOut>
Plain Converted(const RgbToYcc<kIn, kOut>& convert, int32_t r, int32_t g, int32_t b)
{
    const YccSample s = convert(uint32_t(r), uint32_t(g), uint32_t(b));
    return {int32_t(s.yo), int32_t(s.y), int32_t(s.cb), int32_t(s.cr)};
}

template <int kIn, int kOut>
void ExpectDivisionsExact()
{
    using Conv = RgbToYcc<kIn, kOut>;
    using Ref = PlainConversion<kIn, kOut>;
    SCOPED_TRACE(testing::Message() << kIn << "-bit samples at " << kOut << " bits");

    // Yo's division by M, for every numerator Kr·R + Kg·G + Kb·B + M / 2 can take.
    ASSERT_EQ(Conv::kLumaNumeratorMax, uint32_t(Ref::S * Ref::M + Ref::M / 2));
    for (uint32_t n = 0; n <= Conv::kLumaNumeratorMax; ++n)
        ASSERT_EQ(Conv::kLumaDivision(n), n / uint32_t(Ref::M)) << n;

    for (int32_t x = 0; x <= Ref::M; ++x) {
        ASSERT_EQ(int32_t(Conv::Rescale(uint32_t(x))), Ref::Rescale(x)) << x;
        ASSERT_EQ(int32_t(Conv::VideoAlpha(uint32_t(x))), Ref::VideoAlpha(x)) << x;
    }

    for (LumaMatrix m : kLumaMatrices) {
        const Ref ref(m);
        const typename Conv::Coefficients k = Conv::CoefficientsOf(m);
        ASSERT_EQ(WeightsAt(m, Ref::S), ref.w);
        SCOPED_TRACE(testing::Message() << "matrix " << int(m));

        // The differences X' − Yo that occur: Yo never falls as a sample rises, so for
        // each X the lowest difference has the other two samples at M and the highest
        // has them at 0.
        for (int32_t x = 0; x <= Ref::M; ++x) {
            ASSERT_GE(Ref::Rescale(x) - ref.Yo(Ref::M, Ref::M, x), -ref.db) << x;
            ASSERT_LE(Ref::Rescale(x) - ref.Yo(0, 0, x), Ref::S) << x;
            ASSERT_GE(Ref::Rescale(x) - ref.Yo(x, Ref::M, Ref::M), -ref.dr) << x;
            ASSERT_LE(Ref::Rescale(x) - ref.Yo(x, 0, 0), Ref::S) << x;
        }
        // Each chroma channel over every difference it can be given.
        for (int32_t d = -ref.db; d <= Ref::S; ++d) ASSERT_EQ(int32_t(k.cb(d)), Ref::Chroma(d, ref.db)) << d;
        for (int32_t d = -ref.dr; d <= Ref::S; ++d) ASSERT_EQ(int32_t(k.cr(d)), Ref::Chroma(d, ref.dr)) << d;
    }
}

// Every pixel of the cube whose coordinates are multiples of `stride`, and those with M as
// a coordinate; stride 1 is every pixel. A stride prime to M (1023 = 3·11·31) lets the luma
// sums reach every remainder modulo M, where the rounding of Yo shows.
template <int kIn, int kOut>
void ExpectConversionOverCube(int32_t stride)
{
    using Ref = PlainConversion<kIn, kOut>;
    SCOPED_TRACE(testing::Message() << kIn << "-bit samples at " << kOut << " bits, stride " << stride);
    auto next = [stride](int32_t v) { return v < Ref::M && v + stride > Ref::M ? Ref::M : v + stride; };
    for (ColorSpace cs : {0, 1, 2}) {
        const RgbToYcc<kIn, kOut> fast(cs);
        const Ref ref(MatrixOf(cs));
        for (int32_t r = 0; r <= Ref::M; r = next(r))
            for (int32_t g = 0; g <= Ref::M; g = next(g))
                for (int32_t b = 0; b <= Ref::M; b = next(b))
                    if (Converted(fast, r, g, b) != ref(r, g, b))
                        FAIL() << "colorSpace " << cs << " pixel " << r << "," << g << "," << b;
    }
}

TEST(RgbToYccExact, EveryDivisionOverItsDomain)
{
    ExpectDivisionsExact<8, 8>();
    ExpectDivisionsExact<8, 10>();
    ExpectDivisionsExact<10, 8>();
    ExpectDivisionsExact<10, 10>();
    ExpectDivisionsExact<10, 12>();
}

TEST(RgbToYccExact, EveryEightBitPixelAtEightBits) { ExpectConversionOverCube<8, 8>(1); }
TEST(RgbToYccExact, EveryEightBitPixelAtTenBits) { ExpectConversionOverCube<8, 10>(1); }

TEST(RgbToYccExact, TenBitPixelsAtEachPrecision)
{
    ExpectConversionOverCube<10, 8>(7);
    ExpectConversionOverCube<10, 10>(7);
    ExpectConversionOverCube<10, 12>(7);
}

}  // namespace
}  // namespace nacre::test

#include <vector>

#include "exhaustive.h"

namespace nacre::test {
namespace {

// The run conversion against the per-pixel one for every 8-bit pixel and matrix, under each
// rounding mode the processor may have been left in (its quotients go through one rounded
// float product each). Without optimisation (the sanitizer build) a lattice of the cube.

template <int kOut>
void ExpectRunConversionExact()
{
    std::vector<uint8_t> r(256), g(256), b(256);
    std::vector<uint16_t> y(256), cb(256), cr(256);
    std::vector<YccSample> expected(256);
    for (int i = 0; i < 256; ++i) b[size_t(i)] = uint8_t(i);
    for (ColorSpace cs : {0, 1, 2}) {
        const RgbToYcc<8, kOut> pixel(cs);
        const RgbToYccRow8<kOut> run(cs);
        for (int red = 0; red < 256; red += kCubeStride)
            for (int green = 0; green < 256; green += kCubeStride) {
                for (int i = 0; i < 256; ++i) {
                    r[size_t(i)] = uint8_t(red), g[size_t(i)] = uint8_t(green);
                    expected[size_t(i)] = pixel(uint32_t(red), uint32_t(green), uint32_t(i));
                }
                for (int mode : kRoundingModes) {
                    UnderRoundingMode(mode, [&] { run(r.data(), g.data(), b.data(), 256, y.data(), cb.data(), cr.data()); });
                    for (size_t i = 0; i < 256; ++i)
                        if (y[i] != expected[i].y || cb[i] != expected[i].cb || cr[i] != expected[i].cr)
                            FAIL() << kOut << " bits, colorSpace " << cs << ", rounding mode " << mode << ", pixel "
                                   << red << "," << green << "," << i;
                }
            }
    }
}

TEST(RgbToYccRow8, EqualsThePixelConversionForEveryPixel)
{
    ExpectRunConversionExact<8>();
    ExpectRunConversionExact<10>();
}

}  // namespace
}  // namespace nacre::test
