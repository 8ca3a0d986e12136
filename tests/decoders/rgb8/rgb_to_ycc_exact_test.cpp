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

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "decoders/common/rgb_to_ycc.h"
#include "decoders/common/ycc_writers.h"
#include "decoders/rgb10/rgb10_samples.h"
#include "decoders/rgb8/rgb8_samples.h"
#include "support/test_pictures.h"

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

// The run conversion (packed pixels, as the cores hand them to the 4:2:2 writers) against
// the per-pixel one. Its quotients go through one rounded float product each, so it is held
// to the per-pixel conversion under every rounding mode the processor may have been left in
// by a host: every 8-bit pixel, and for 10-bit samples a lattice of the cube (every division
// of the lane form is checked over its whole domain below). Without optimisation (the
// sanitizer build) a lattice of the 8-bit cube too.

template <int kIn, int kOut>
void ExpectRunConversionExact(int32_t stride)
{
    using Run = RgbToYccRun<kIn, kOut>;
    constexpr int32_t kMax = (1 << kIn) - 1;
    constexpr int32_t n = kMax + 1;
    std::vector<typename Run::Packed> packed(n);
    std::vector<uint16_t> y(n), cb(n), cr(n);
    std::vector<YccSample> expected(n);
    auto next = [stride](int32_t v) { return v < kMax && v + stride > kMax ? kMax : v + stride; };
    for (ColorSpace cs : {0, 1, 2}) {
        const RgbToYcc<kIn, kOut> pixel(cs);
        const Run run(cs);
        for (int32_t red = 0; red <= kMax; red = next(red))
            for (int32_t green = 0; green <= kMax; green = next(green)) {
                // Every blue of the row; the alpha lane holds junk the conversion must ignore.
                for (int32_t i = 0; i < n; ++i) {
                    packed[size_t(i)] = Run::Pack(uint32_t(red), uint32_t(green), uint32_t(i)) |
                                        (kIn == 8 ? typename Run::Packed(uint32_t(i) << 24) : typename Run::Packed(i));
                    expected[size_t(i)] = pixel(uint32_t(red), uint32_t(green), uint32_t(i));
                }
                for (int mode : kRoundingModes) {
                    UnderRoundingMode(mode, [&] { run(packed.data(), uint32_t(n), y.data(), cb.data(), cr.data()); });
                    for (size_t i = 0; i < size_t(n); ++i)
                        if (y[i] != expected[i].y || cb[i] != expected[i].cb || cr[i] != expected[i].cr)
                            FAIL() << kIn << "-bit samples at " << kOut << " bits, colorSpace " << cs
                                   << ", rounding mode " << mode << ", pixel " << red << "," << green << "," << i;
                }
            }
    }
}

TEST(RgbToYccRun, EqualsThePixelConversionForEveryEightBitPixel)
{
    ExpectRunConversionExact<8, 8>(kCubeStride);
    ExpectRunConversionExact<8, 10>(kCubeStride);
}

TEST(RgbToYccRun, EqualsThePixelConversionForTenBitPixels)
{
    ExpectRunConversionExact<10, 8>(kCubeStride * 7);
    ExpectRunConversionExact<10, 10>(kCubeStride * 7);
    ExpectRunConversionExact<10, 12>(kCubeStride * 31);  // pixel by pixel: the reciprocals fall short at 12 bits
}

// The rescale's multiply-add-shift, where one is found, against the pixel path's rescale
// for every sample.
template <int kIn, int kOut>
void ExpectRescaleStepExact()
{
    constexpr RescaleStep step = ExactRescaleStep<kIn, kOut>();
    if constexpr (step.mul != 0)
        for (uint32_t x = 0; x <= uint32_t(RgbToYcc<kIn, kOut>::kMax); ++x)
            ASSERT_EQ((int64_t(x) * step.mul + step.add) >> step.shift, int64_t(RgbToYcc<kIn, kOut>::Rescale(x)))
                << kIn << "-bit samples at " << kOut << " bits, sample " << x;
}

TEST(RescaleStep, EqualsTheRescaleForEverySample)
{
    static_assert(ExactRescaleStep<8, 10>().mul != 0 && ExactRescaleStep<10, 8>().mul != 0);
    ExpectRescaleStepExact<8, 8>();
    ExpectRescaleStepExact<8, 10>();
    ExpectRescaleStepExact<10, 8>();
    ExpectRescaleStepExact<10, 10>();
}

#if defined(__SSE2__)
// The lane form's floor division: for every divisor of every matrix and every numerator the
// conversion can form for it (all of them integers below 2^24, exact in a float), the
// truncated product with the reciprocal is the quotient, under every rounding mode. Together
// with the numerators being formed exactly this is the whole conversion's exactness.
template <int kIn, int kOut>
void ExpectLaneDivisionsExact(int32_t stride)
{
    using Lanes = RgbToYccLanes<kIn, kOut>;
    using Pixel = RgbToYcc<kIn, kOut>;
    for (LumaMatrix m : kLumaMatrices) {
        const typename Lanes::Divisors d = Lanes::DivisorsOf(m);
        const struct {
            int32_t divisor;
            uint32_t maxNumerator;
        } divisions[] = {{d.luma, Pixel::kLumaNumeratorMax},
                         {d.third, Pixel::kRescaleNumeratorMax},
                         {d.blue, Pixel::kChromaNumeratorMax},
                         {d.red, Pixel::kChromaNumeratorMax}};
        for (const auto& division : divisions) {
            const __m128 reciprocal = _mm_set1_ps(ReciprocalAtOrAbove(division.divisor));
            for (int mode : kRoundingModes) {
                uint32_t wrong = 0, first = 0;
                UnderRoundingMode(mode, [&] {
                    for (uint32_t n = 0; n <= division.maxNumerator; n += 4 * uint32_t(stride)) {
                        const __m128i numerators = _mm_add_epi32(_mm_set1_epi32(int(n)), _mm_setr_epi32(0, 1, 2, 3));
                        alignas(16) int32_t q[4];
                        _mm_store_si128(reinterpret_cast<__m128i*>(q), Lanes::Floor(_mm_cvtepi32_ps(numerators), reciprocal));
                        for (uint32_t k = 0; k < 4; ++k)
                            if (n + k <= division.maxNumerator && q[k] != int32_t((n + k) / uint32_t(division.divisor)))
                                first = wrong++ == 0 ? n + k : first;
                    }
                });
                ASSERT_EQ(wrong, 0u) << kIn << "-bit samples at " << kOut << " bits, matrix " << int(m) << ", divisor "
                                     << division.divisor << ", rounding mode " << mode << ", first at " << first;
            }
        }
    }
}

TEST(RgbToYccLanes, FloorIsTheQuotientOverEveryDivisionsDomain)
{
    ExpectLaneDivisionsExact<8, 8>(kCubeStride);
    ExpectLaneDivisionsExact<8, 10>(kCubeStride);
    ExpectLaneDivisionsExact<10, 8>(kCubeStride);
    ExpectLaneDivisionsExact<10, 10>(kCubeStride);
}
#endif

// The 4:2:2 writer works its runs in vector lanes in the 64-bit builds (whole runs converted
// in groups of six pixels, 'v210' blocks and pairs made lane-wise) and pixel by pixel in the
// build without SSE2. Both paths, held to each other here: every destination the lanes take,
// 8- and 10-bit samples (junk in the alpha lanes), rows around the runs of 24 and ending in
// each 'v210' phase, pixels handed over in runs of the core's size, in short runs and one by
// one, under every matrix.

template <Dst D, class Samples, bool kRunsInLanes>
std::vector<uint8_t> Ycc422Row(ColorSpace cs, const std::vector<uint64_t>& pixels, uint32_t handOver)
{
    using Writer = Ycc422Writer<D, Samples, kRunsInLanes>;
    DecodeCall call{};
    call.width = int32_t(pixels.size());
    call.colorSpace = cs;
    Writer writer(call);
    std::vector<uint8_t> row(8 * pixels.size() + 128, 0xA5);
    for (int pass = 0; pass < 2; ++pass) {  // twice: a row's state must not leak into the next
        writer.BeginRow(row.data());
        for (size_t x = 0; x < pixels.size();) {
            const uint32_t n = uint32_t(std::min<size_t>(handOver, pixels.size() - x));
            if constexpr (Samples::kBits == 8) {
                std::vector<uint32_t> packed(n);
                for (uint32_t i = 0; i < n; ++i) packed[i] = uint32_t(pixels[x + i]);
                if (handOver == 1) writer.PutPacked8(packed[0]);
                else writer.PutPacked8Run(reinterpret_cast<const uint8_t*>(packed.data()), n);
            } else {
                if (handOver == 1) writer.PutPacked10(pixels[x]);
                else writer.PutPacked10Run(pixels.data() + x, n);
            }
            x += n;
        }
        writer.EndRow();
    }
    return row;
}

template <Dst D, class Samples>
void ExpectLanesMatchThePlainPath()
{
    testenc::TestRandom random(static_cast<uint64_t>(D) * 31 + Samples::kBits);
    constexpr uint32_t kMax = (1u << Samples::kBits) - 1;
    for (uint32_t width : {1u, 2u, 5u, 6u, 7u, 23u, 24u, 25u, 30u, 47u, 48u, 49u, 50u, 71u, 72u, 96u, 99u, 121u})
        for (ColorSpace cs : {0, 1, 2}) {
            std::vector<uint64_t> pixels(width);
            for (uint64_t& p : pixels) {
                // Extremes often, so that the conversion's corners reach the filter and the packing.
                auto sample = [&] { return random.Below(4) == 0 ? kMax * random.Below(2) : random.Below(kMax + 1); };
                const uint32_t r = sample(), g = sample(), b = sample(), junk = random.Below(kMax + 1);
                p = Samples::kBits == 8 ? uint64_t(r | g << 8 | b << 16 | junk << 24)
                                        : (uint64_t(junk) | uint64_t(r) << 16 | uint64_t(g) << 32 | uint64_t(b) << 48);
            }
            for (uint32_t handOver : {24u, 7u, 1u}) {
                SCOPED_TRACE(std::string(Info(D).name) + " from " + std::to_string(Samples::kBits) + "-bit samples, width " +
                             std::to_string(width) + ", colorSpace " + std::to_string(cs) + ", handed over by " +
                             std::to_string(handOver));
                ASSERT_EQ((Ycc422Row<D, Samples, true>(cs, pixels, handOver)),
                          (Ycc422Row<D, Samples, false>(cs, pixels, handOver)));
            }
        }
}

TEST(Ycc422Writer, LanesGiveThePlainPathsBytes)
{
    ExpectLanesMatchThePlainPath<Dst::kv210, rgb8::Rgb8Samples>();
    ExpectLanesMatchThePlainPath<Dst::k2vuy, rgb8::Rgb8Samples>();
    ExpectLanesMatchThePlainPath<Dst::kUYVY, rgb8::Rgb8Samples>();
    ExpectLanesMatchThePlainPath<Dst::kyuvs, rgb8::Rgb8Samples>();
    for (auto expect : {ExpectLanesMatchThePlainPath<Dst::kv210, rgb10::Rgb10Samples>,
                        ExpectLanesMatchThePlainPath<Dst::k2vuy, rgb10::Rgb10Samples>,
                        ExpectLanesMatchThePlainPath<Dst::kUYVY, rgb10::Rgb10Samples>,
                        ExpectLanesMatchThePlainPath<Dst::kyuvs, rgb10::Rgb10Samples>,
                        ExpectLanesMatchThePlainPath<Dst::kv216, rgb10::Rgb10Samples>})
        expect();
}

}  // namespace
}  // namespace nacre::test
