// The RGB to Y'CbCr conversion and the Y'CbCr destinations of the 8-bit RGB sources:
// worked values, and every routine against rows built from the formats' layouts.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <vector>

#include "decode_harness.h"
#include "decoders/common/rgb_to_ycc.h"
#include "support/test_encoder.h"
#include "rgb8_expected.h"

namespace nacre::test {
namespace {

using testenc::Picture;
using testenc::RowKind;
using Rgba = std::array<uint16_t, 4>;

// The fourth sample is alpha, and it is 0 in all of these colours. An alpha of 255 or 235 in the
// result of an " RGB" routine can therefore come only from the opaqueAlpha fill, never from the
// picture.
constexpr Rgba kBlack{0, 0, 0, 0}, kWhite{255, 255, 255, 0};
constexpr Rgba kRed{255, 0, 0, 0}, kGreen{0, 255, 0, 0}, kBlue{0, 0, 255, 0};

// colorSpace values that are not 1 or 2, all of which give Rec. 601.
constexpr ColorSpace kOtherColorSpaces[] = {0, 3, 4, -1, 7, 0x101, 0x102, INT32_MIN};

// Builds a picture one row high, with one column for each entry of pixels and the samples copied
// channel by channel.
Picture RowPicture(const std::vector<Rgba>& pixels)
{
    Picture p = testenc::MakePicture(int(pixels.size()), 1);
    for (size_t x = 0; x < pixels.size(); ++x)
        for (int c = 0; c < testenc::kChannels; ++c) p.At(int(x), 0, c) = pixels[x][size_t(c)];
    return p;
}

// Encodes the picture for the routine's own source, decodes it, and checks that reading stopped
// exactly where the encoder did and that the guard bytes survived. The status is left to the
// caller, because a misaligned destination gives a warning and still a full image.
DecodeResult DecodePicture(const RoutineRow& routine, const Picture& picture, const std::vector<RowKind>& rows,
                           const DecodeOptions& options = {})
{
    const auto frame = testenc::EncodeFrame(Info(routine.source).code, picture, rows);
    DecodeResult r = Decode(routine, picture.width, picture.height, frame.bytes, options);
    EXPECT_EQ(r.wordIndex, int32_t(frame.EndWordIndex())) << routine.name;
    EXPECT_EQ(r.bitOffset, frame.EndBitOffset()) << routine.name;
    EXPECT_TRUE(r.guardsIntact) << routine.name;
    return r;
}

// The row is stored raw, so the worked values below depend on conversion and packing but not on
// residual coding. The 8 bytes of padding do not appear in the returned image. The status is not
// checked here.
DecodeResult DecodeRow(Source s, Dst d, const std::vector<Rgba>& pixels, ColorSpace cs = 0, uint32_t opaqueAlpha = 1)
{
    DecodeOptions o;
    o.colorSpace = cs;
    o.opaqueAlpha = opaqueAlpha;
    o.rowPadding = 8;
    return DecodePicture(ScalarRoutine(s, d), RowPicture(pixels), {RowKind::Raw}, o);
}

// Joins bytes in pairs, low byte first; an odd last byte would be dropped. The words are widened
// to 32 bits so they compare directly with expected values computed by shifts and products.
std::vector<uint32_t> LE16Words(const std::vector<uint8_t>& bytes)
{
    std::vector<uint32_t> words;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) words.push_back(bytes[i] | bytes[i + 1] << 8);
    return words;
}

// The three 10-bit fields of each little-endian word, bits 0-9 first.
std::vector<std::array<uint32_t, 3>> Fields10(const std::vector<uint8_t>& bytes)
{
    std::vector<std::array<uint32_t, 3>> fields;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        // The top byte is cast before its shift because a byte of 128 or more, promoted to int and
        // shifted by 24, would reach the sign bit. The two bits above the third field must be
        // zero.
        const uint32_t w = bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 | uint32_t(bytes[i + 3]) << 24;
        EXPECT_EQ(w >> 30, 0u);
        fields.push_back({w & 0x3FF, (w >> 10) & 0x3FF, (w >> 20) & 0x3FF});
    }
    return fields;
}

// ---------------------------------------------------------------------------
// The conversion

using Triple = std::array<uint32_t, 3>;  // Y', Cb, Cr

// Converts one pixel from kIn-bit samples to kOut-bit Y'CbCr, and also checks that yo is Y'
// without its black offset. That offset is 16 at 8 bits, 64 at 10 and 256 at 12, so red under Rec.
// 601 at 10 bits has y 325 and yo 261.
template <int kIn, int kOut>
Triple Convert(ColorSpace cs, uint32_t r, uint32_t g, uint32_t b)
{
    const YccSample s = RgbToYcc<kIn, kOut>(cs)(r, g, b);
    EXPECT_EQ(s.y, s.yo + (16u << (kOut - 8)));
    return {s.y, s.cb, s.cr};
}

TEST(RgbToYcc, PrimariesUnderEachMatrix)
{
    struct Case {
        ColorSpace cs;
        Rgba colour;
        Triple at8, at10;
    };
    // Under each matrix the Y' steps of the three primaries above black add up to the step of
    // white. For colorSpace 0 at 8 bits they are 65 + 130 + 24 = 219, which is 235 - 16. Pure red
    // reaches the top of Cr and pure blue the top of Cb, 240 or 960.
    const Case cases[] = {
        {1, kRed, {62, 103, 240}, {250, 410, 960}},     {1, kGreen, {174, 41, 26}, {691, 166, 105}},
        {1, kBlue, {31, 240, 118}, {127, 960, 471}},    {2, kRed, {62, 102, 240}, {249, 408, 960}},
        {2, kGreen, {170, 42, 28}, {679, 168, 113}},    {2, kBlue, {35, 240, 116}, {140, 960, 463}},
        {0, kRed, {81, 91, 240}, {325, 362, 960}},      {0, kGreen, {146, 53, 33}, {580, 214, 136}},
        {0, kBlue, {40, 240, 111}, {163, 960, 440}},
    };
    for (const Case& c : cases) {
        std::vector<ColorSpace> spaces{c.cs};
        // The rows with colorSpace 0 run again for each value that must fall back to Rec. 601.
        // 0x101 and 0x102 are among them because their low bytes are 1 and 2: a selector that
        // looked only at the low byte would pick the wrong matrix.
        if (c.cs == 0) spaces.assign(std::begin(kOtherColorSpaces), std::end(kOtherColorSpaces));
        for (ColorSpace cs : spaces) {
            SCOPED_TRACE(testing::Message() << "colorSpace " << cs << " pixel " << c.colour[0] << "," << c.colour[1]
                                            << "," << c.colour[2]);
            EXPECT_EQ((Convert<8, 8>(cs, c.colour[0], c.colour[1], c.colour[2])), c.at8);
            EXPECT_EQ((Convert<8, 10>(cs, c.colour[0], c.colour[1], c.colour[2])), c.at10);
        }
    }
}

// Equal R, G and B must give chroma exactly at its midpoint under each matrix, with Y' rounded to
// nearest. An 8-bit 128 gives 16 + 128 * 219 / 255 = 125.9, so 126.
TEST(RgbToYcc, GreysAreNeutralUnderEveryColorSpace)
{
    for (ColorSpace cs : {0, 1, 2, 3, 4, -1, 0x101}) {
        SCOPED_TRACE(cs);
        EXPECT_EQ((Convert<8, 8>(cs, 0, 0, 0)), (Triple{16, 128, 128}));
        EXPECT_EQ((Convert<8, 8>(cs, 255, 255, 255)), (Triple{235, 128, 128}));
        EXPECT_EQ((Convert<8, 8>(cs, 128, 128, 128)), (Triple{126, 128, 128}));
        EXPECT_EQ((Convert<8, 10>(cs, 0, 0, 0)), (Triple{64, 512, 512}));
        EXPECT_EQ((Convert<8, 10>(cs, 255, 255, 255)), (Triple{940, 512, 512}));
        EXPECT_EQ((Convert<8, 10>(cs, 128, 128, 128)), (Triple{504, 512, 512}));
        EXPECT_EQ((Convert<10, 12>(cs, 0, 0, 0)), (Triple{256, 2048, 2048}));
        EXPECT_EQ((Convert<10, 12>(cs, 1023, 1023, 1023)), (Triple{3760, 2048, 2048}));
        EXPECT_EQ((Convert<10, 8>(cs, 512, 512, 512)), (Triple{126, 128, 128}));
        // A 10-bit 512 is a slightly smaller part of full scale than an 8-bit 128 (512/1023
        // against 128/255), so Y' is 502 here and 504 above.
        EXPECT_EQ((Convert<10, 10>(cs, 512, 512, 512)), (Triple{502, 512, 512}));
        EXPECT_EQ((Convert<10, 12>(cs, 512, 512, 512)), (Triple{2010, 2048, 2048}));
    }
}

// The 10-bit RGB families convert 10-bit samples at 8, 10 and 12 bits.
TEST(RgbToYcc, TenBitSamples)
{
    struct Case {
        ColorSpace cs;
        std::array<uint32_t, 3> rgb;
        Triple at8, at10, at12;
    };
    // Full-scale red and blue give the same 8-bit and 10-bit results as 255 does in the 8-bit
    // test. Yellow and cyan reach the other end of the chroma range: Cb falls to 16, 64 and 256
    // for yellow, and Cr does the same for cyan.
    const Case cases[] = {
        {0, {1023, 0, 0}, {81, 91, 240}, {325, 362, 960}, {1303, 1444, 3840}},
        {1, {1023, 0, 0}, {62, 103, 240}, {250, 410, 960}, {1000, 1638, 3840}},
        {2, {1023, 0, 0}, {62, 102, 240}, {249, 408, 960}, {998, 1632, 3840}},
        {0, {0, 0, 1023}, {40, 240, 111}, {163, 960, 440}, {655, 3840, 1757}},
        {1, {1023, 1023, 0}, {220, 16, 138}, {877, 64, 553}, {3508, 256, 2212}},
        {1, {0, 1023, 1023}, {189, 153, 16}, {754, 614, 64}, {3016, 2458, 256}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "colorSpace " << c.cs << " pixel " << c.rgb[0] << "," << c.rgb[1] << ","
                                        << c.rgb[2]);
        EXPECT_EQ((Convert<10, 8>(c.cs, c.rgb[0], c.rgb[1], c.rgb[2])), c.at8);
        EXPECT_EQ((Convert<10, 10>(c.cs, c.rgb[0], c.rgb[1], c.rgb[2])), c.at10);
        EXPECT_EQ((Convert<10, 12>(c.cs, c.rgb[0], c.rgb[1], c.rgb[2])), c.at12);
    }
}

// Alpha is scaled from full range to the range of Y', rounded to nearest and without a colorSpace.
// At 10 bits 254 gives 64 + 254 * 876 / 255 = 936.6, so 937.
TEST(RgbToYcc, VideoAlpha)
{
    struct Case {
        uint32_t a, at8, at10;
    };
    for (const Case& c : {Case{0, 16, 64}, {1, 17, 67}, {128, 126, 504}, {254, 234, 937}, {255, 235, 940}}) {
        EXPECT_EQ((RgbToYcc<8, 8>::VideoAlpha(c.a)), c.at8) << c.a;
        EXPECT_EQ((RgbToYcc<8, 10>::VideoAlpha(c.a)), c.at10) << c.a;
    }
    // In this loop the last number of each case is the 12-bit result, although its field is called
    // at10. An alpha of 2 gives 256 + 2 * 3504 / 1023 = 262.9, so 263, while at 8 bits it still
    // rounds down to 16.
    for (const Case& c : {Case{0, 16, 256}, {2, 16, 263}, {1, 16, 259}, {3, 17, 266}, {512, 126, 2010},
                          {1021, 235, 3753}, {1023, 235, 3760}}) {
        EXPECT_EQ((RgbToYcc<10, 8>::VideoAlpha(c.a)), c.at8) << c.a;
        EXPECT_EQ((RgbToYcc<10, 12>::VideoAlpha(c.a)), c.at10) << c.a;
    }
}

// Every input lands inside the video ranges, so no writer needs to clamp (a value out
// of range would spill into a neighbouring packed field).
template <int kIn, int kOut>
void ExpectInRangeOverCube(uint32_t stride)
{
    // The 8-bit limits are shifted left by up to suit the output depth. At 10 bits Y' must lie in
    // 64 to 940 and chroma in 64 to 960.
    const uint32_t max = (1u << kIn) - 1, up = kOut - 8;
    for (ColorSpace cs : {0, 1, 2}) {
        const RgbToYcc<kIn, kOut> convert(cs);
        for (uint32_t r = 0; r <= max; r += stride)
            for (uint32_t g = 0; g <= max; g += stride)
                for (uint32_t b = 0; b <= max; b += stride) {
                    const YccSample s = convert(r, g, b);
                    // A fatal assertion, so a broken conversion reports its first bad pixel and
                    // leaves the function instead of failing for a large part of the cube.
                    ASSERT_TRUE(s.y >= 16u << up && s.y <= 235u << up && s.cb >= 16u << up && s.cb <= 240u << up &&
                                s.cr >= 16u << up && s.cr <= 240u << up)
                        << kIn << "->" << kOut << " cs " << cs << " " << r << "," << g << "," << b;
                }
    }
}

// Each stride must divide the largest sample, or the loops would miss the full-scale corners where
// the extremes lie: 255 = 3 * 85 and 1023 = 31 * 33.
TEST(RgbToYcc, StaysInsideTheVideoRanges)
{
    ExpectInRangeOverCube<8, 8>(3);
    ExpectInRangeOverCube<8, 10>(3);
    ExpectInRangeOverCube<10, 8>(31);
    ExpectInRangeOverCube<10, 10>(31);
    ExpectInRangeOverCube<10, 12>(31);
}

// ---------------------------------------------------------------------------
// Worked rows

const std::vector<Rgba> kRedBlueGreen{kRed, kBlue, kGreen};

// Chroma of a pair is taken at its first pixel with weights 1, 2, 1 over the pixels around it, the
// edge pixels repeated and halves rounded up. Cb of the first pair is (3 * 91 + 240) / 4 = 128.25,
// so 128. For the second, blue lies to the left and green is repeated to the right: (240 + 3 * 53)
// / 4 = 99.75, so 100. A plain average of each pair would fail here.
TEST(RGB8bfpToYcc, WorkedPairsOfRedBlueGreen)
{
    // Pairs (Y'0, Y'1, Cb, Cr) = (81, 40, 128, 208), (146, 146, 100, 53); at 10 bits
    // (325, 163, 512, 830), (580, 580, 401, 212).
    EXPECT_EQ(DecodeRow(Source::kRGB8bfp, Dst::kUYVY, kRedBlueGreen).image,
              (std::vector<uint8_t>{81, 208, 40, 128, 146, 53, 146, 100}));
    EXPECT_EQ(DecodeRow(Source::kRGB8bfp, Dst::kyuvs, kRedBlueGreen).image,
              (std::vector<uint8_t>{81, 128, 40, 208, 146, 100, 146, 53}));
    EXPECT_EQ(DecodeRow(Source::kRGB8bfp, Dst::k2vuy, kRedBlueGreen).image,
              (std::vector<uint8_t>{128, 81, 208, 40, 100, 146, 53, 146}));
    // The 10-bit samples in the order Cb, Y'0, Cr, Y'1. 'Y216' holds them shifted left by 4 and
    // 'v216' by 6, so 325 becomes 5200 in one and 20800 in the other.
    const std::vector<uint32_t> words{512, 325, 830, 163, 401, 580, 212, 580};
    std::vector<uint32_t> y216, v216;
    for (uint32_t w : words) y216.push_back(w * 16), v216.push_back(w * 64);
    EXPECT_EQ(LE16Words(DecodeRow(Source::kRGB8bfp, Dst::kY216, kRedBlueGreen).image), y216);
    EXPECT_EQ(LE16Words(DecodeRow(Source::kRGB8bfp, Dst::kv216, kRedBlueGreen).image), v216);
}

TEST(RGB8bfpToYcc, WorkedPixelsOfRedBlueGreen)
{
    // 'r408' puts alpha first and at full range, and stores Y' without the offset of 16, so red
    // has 65 where the two formats below have 81. Those two put alpha last, at video range.
    EXPECT_EQ(DecodeRow(Source::kRGB8bfp, Dst::kr408, kRedBlueGreen).image,
              (std::vector<uint8_t>{255, 65, 91, 240, 255, 24, 240, 111, 255, 130, 53, 33}));
    EXPECT_EQ(DecodeRow(Source::kRGB8bfp, Dst::kVUYA, kRedBlueGreen).image,
              (std::vector<uint8_t>{240, 91, 81, 235, 111, 240, 40, 235, 33, 53, 146, 235}));
    EXPECT_EQ(DecodeRow(Source::kRGB8bfp, Dst::kv408, kRedBlueGreen).image,
              (std::vector<uint8_t>{91, 81, 240, 235, 240, 40, 111, 235, 53, 146, 33, 235}));
    // 'v410' fields from bit 2: Cb, Y', Cr; bits 1-0 zero.
    std::vector<std::array<uint32_t, 3>> v410;
    const auto bytes = DecodeRow(Source::kRGB8bfp, Dst::kv410, kRedBlueGreen).image;
    for (size_t i = 0; i < bytes.size(); i += 4) {
        const uint32_t w = bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 | uint32_t(bytes[i + 3]) << 24;
        EXPECT_EQ(w & 3, 0u);
        // Fields are collected from the top of the word down, so each triple in the expectation
        // reads Cr, Y', Cb.
        v410.push_back({w >> 22, (w >> 12) & 0x3FF, (w >> 2) & 0x3FF});
    }
    EXPECT_EQ(v410, (std::vector<std::array<uint32_t, 3>>{{960, 325, 362}, {440, 163, 960}, {136, 580, 214}}));
    std::vector<uint32_t> v416;
    // The samples are in the order Cr, Cb, Y', alpha, each a 10-bit value in the top bits of its
    // word. The opaque alpha 940 becomes 0xEB00.
    for (uint32_t v : {960, 362, 325, 940, 440, 960, 163, 940, 136, 214, 580, 940}) v416.push_back(v << 6);
    EXPECT_EQ(LE16Words(DecodeRow(Source::kRGB8bfp, Dst::kV416, kRedBlueGreen).image), v416);
}

TEST(RGB8bfpToYcc, WorkedV210Rows)
{
    using Words = std::vector<std::array<uint32_t, 3>>;
    // Three pixels make two pairs, the last green repeated, and so eight samples: Cb, Y', Cr, Y'
    // twice. They fill two words and two fields of a third, whose last field must be zero.
    EXPECT_EQ(Fields10(DecodeRow(Source::kRGB8bfp, Dst::kv210, kRedBlueGreen, 0).image),
              (Words{{512, 325, 830}, {163, 401, 580}, {212, 580, 0}}));
    EXPECT_EQ(Fields10(DecodeRow(Source::kRGB8bfp, Dst::kv210, kRedBlueGreen, 1).image),
              (Words{{548, 250, 838}, {127, 365, 691}, {197, 691, 0}}));
    for (ColorSpace cs : kOtherColorSpaces)
        EXPECT_EQ(Fields10(DecodeRow(Source::kRGB8bfp, Dst::kv210, kRedBlueGreen, cs).image),
                  (Words{{512, 325, 830}, {163, 401, 580}, {212, 580, 0}}))
            << cs;
    // A single pixel still writes a whole pair: its Y' appears twice, the second time in the next
    // word, and the two fields left over are zero.
    EXPECT_EQ(Fields10(DecodeRow(Source::kRGB8bfp, Dst::kv210, {kBlack}).image), (Words{{512, 64, 512}, {64, 0, 0}}));
    EXPECT_EQ(Fields10(DecodeRow(Source::kRGB8bfp, Dst::kv210, {kWhite}).image),
              (Words{{512, 940, 512}, {940, 0, 0}}));
}

TEST(RGB8bfpToYcc, OpaqueAlphaFillsByItsLowByte)
{
    struct Case {
        uint32_t opaqueAlpha;
        bool opaque;
    };
    // Only the low byte of opaqueAlpha decides: 0x201 fills opaque, while 0x100 is nonzero as a
    // whole and still fills transparent. colorSpace differs, since there the whole value counts.
    for (const Case& c : {Case{1, true}, {2, true}, {0xFF, true}, {0x201, true}, {0, false}, {0x100, false}}) {
        SCOPED_TRACE(c.opaqueAlpha);
        EXPECT_EQ(DecodeRow(Source::kRGB8bfp, Dst::kr408, {kWhite}, 0, c.opaqueAlpha).image[0], c.opaque ? 255 : 0);
        EXPECT_EQ(DecodeRow(Source::kRGB8bfp, Dst::kVUYA, {kWhite}, 0, c.opaqueAlpha).image[3], c.opaque ? 235 : 16);
        EXPECT_EQ(DecodeRow(Source::kRGB8bfp, Dst::kv408, {kWhite}, 0, c.opaqueAlpha).image[3], c.opaque ? 235 : 16);
        // White has chroma 512 << 6 = 0x8000 and Y' 940 << 6 = 0xEB00. The transparent fill is
        // video black, 64 << 6 = 0x1000, and not zero.
        EXPECT_EQ(LE16Words(DecodeRow(Source::kRGB8bfp, Dst::kV416, {kWhite}, 0, c.opaqueAlpha).image),
                  (std::vector<uint32_t>{0x8000, 0x8000, 0xEB00, c.opaque ? 0xEB00u : 0x1000u}));
    }
}

TEST(RGBA8bfpToYcc, SourceAlphaAtEachSlotsScale)
{
    std::vector<Rgba> row;
    for (uint16_t a : {0, 1, 128, 254, 255}) row.push_back({255, 255, 255, a});
    std::vector<uint8_t> r408, vuya;
    for (size_t x = 0; x < row.size(); ++x) {
        r408.push_back(DecodeRow(Source::kRGBA8bfp, Dst::kr408, row).image[4 * x]);
        vuya.push_back(DecodeRow(Source::kRGBA8bfp, Dst::kVUYA, row).image[4 * x + 3]);
    }
    EXPECT_EQ(r408, (std::vector<uint8_t>{0, 1, 128, 254, 255}));
    EXPECT_EQ(vuya, (std::vector<uint8_t>{16, 17, 126, 234, 235}));
    const auto v408 = DecodeRow(Source::kRGBA8bfp, Dst::kv408, row).image;
    const auto v416 = LE16Words(DecodeRow(Source::kRGBA8bfp, Dst::kV416, row).image);
    for (size_t x = 0; x < row.size(); ++x) {
        EXPECT_EQ(v408[4 * x + 3], vuya[x]);
        // 'V416' alpha is converted at 10 bits, not widened from the 8-bit result. Alpha 1 gives
        // 67 << 6 = 0x10C0, where the 8-bit 17 moved up by 8 would give 0x1100.
        EXPECT_EQ(v416[4 * x + 3], (std::array<uint32_t, 5>{0x1000, 0x10C0, 0x7E00, 0xEA40, 0xEB00}[x]));
    }
}

// ---------------------------------------------------------------------------
// Every routine into every Y'CbCr destination

const Dst kYccDestinations[] = {Dst::kUYVY, Dst::kyuvs, Dst::k2vuy, Dst::kv210, Dst::kY216, Dst::kv216,
                                Dst::kr408, Dst::kVUYA, Dst::kv408, Dst::kv410, Dst::kV416};

// Widths 1 to 14 end a 'v210' row in each phase of its group; odd widths repeat the
// last pixel in the last pair; the wider ones end rows at and around multiples of 32 pixels,
// the runs of 96 pixels the 4:2:2 writers convert at a time among them. Guard bytes after each row's real size must survive.
TEST(RGB8ToYcc, EveryRoutineMatchesTheLayouts)
{
    // Options are picked from the width by remainders with different divisors, so they vary in
    // different combinations from width to width. Adding or removing a width changes which
    // combinations run.
    const ColorSpace spaces[] = {0, 1, 2, 3, 4, -1, 0x101};
    const uint32_t fills[] = {1, 0x100, 2, 0};
    for (Source s : {Source::kRGB8bfp, Source::kRGBA8bfp}) {
        for (Dst d : kYccDestinations) {
            const RoutineRow& routine = ScalarRoutine(s, d);
            for (int width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 63, 64, 65, 66, 95, 96, 97, 98, 129, 131, 191, 193}) {
                const int height = 3 + width % 3;
                const Picture picture = testenc::MakeSyntheticPicture(width, height, uint32_t(width * 31 + int(d)));
                DecodeOptions o;
                o.colorSpace = spaces[size_t(width) % std::size(spaces)];
                o.opaqueAlpha = fills[size_t(width) % std::size(fills)];
                o.bottomUp = width % 2 == 0;
                // A misaligned base or row step is only a warning: the frame still decodes.
                o.rowPadding = 4 * (width % 3) + (width % 7 == 3 ? 2 : 0);
                o.dstPhase = width % 5 == 0 ? 2 : 4 * uint32_t(width % 4);
                // A misaligned base is reported ahead of a misaligned row step. Width 10 has both
                // (padding 6, phase 2) and expects the base warning; width 3 has only the row step
                // (padding 2, phase 12). Testing the padding alone is enough because the real row
                // size of each of these destinations is a multiple of 4.
                const DecodeStatus expected = o.dstPhase % 4   ? kDecodeWarnDestAlign
                                              : o.rowPadding % 4 ? kDecodeWarnRowBytesAlign
                                                                 : kDecodeOK;
                SCOPED_TRACE(testing::Message() << routine.name << " width " << width << " colorSpace " << o.colorSpace);
                const DecodeResult r = DecodePicture(routine, picture, testenc::MixedRows(height, uint32_t(width)), o);
                EXPECT_EQ(r.status, expected);
                // The expectation is built from the picture itself and not from another routine,
                // so an error shared by all the writers would still show.
                EXPECT_EQ(r.image, ExpectedYccImage(d, Info(s).alpha, picture, o.colorSpace, o.opaqueAlpha));
            }
        }
    }
}

// The alpha of "ARGB" frames reaches no 4:2:2 destination nor 'v410': two frames that
// differ only in alpha decode to the bytes of the " RGB" routine.
TEST(RGB8ToYcc, AlphaChangesNothingWithoutAnAlphaSlot)
{
    const int width = 9, height = 4;
    Picture picture = testenc::MakeSyntheticPicture(width, height, 5);
    Picture otherAlpha = picture;
    testenc::TestRandom random(17);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) otherAlpha.A(x, y) = uint16_t(random.Below(256));
    // One row pattern serves all three decodes, so the frames of the two "ARGB" pictures differ
    // only through alpha.
    const auto rows = testenc::MixedRows(height, 3);
    for (Dst d : {Dst::kUYVY, Dst::kyuvs, Dst::k2vuy, Dst::kv210, Dst::kY216, Dst::kv216, Dst::kv410}) {
        SCOPED_TRACE(Info(d).name);
        DecodeOptions o;
        o.colorSpace = 1;
        const auto rgb = DecodePicture(ScalarRoutine(Source::kRGB8bfp, d), picture, rows, o).image;
        EXPECT_EQ(DecodePicture(ScalarRoutine(Source::kRGBA8bfp, d), picture, rows, o).image, rgb);
        // The changed alpha gives a different stream, and DecodePicture also checks the end
        // position. The routine must therefore read through alpha correctly even though it stores
        // none of it.
        EXPECT_EQ(DecodePicture(ScalarRoutine(Source::kRGBA8bfp, d), otherAlpha, rows, o).image, rgb);
    }
}

// The validator counts information bits; rows shorter than what the writer stores are
// refused with 10 before anything is read or written.
TEST(RGB8ToYcc, RowsShorterThanTheRealRowSizeAreRefused)
{
    struct Case {
        Dst d;
        int32_t width, rowBytes;
        DecodeStatus status;
    };
    // The refused '2vuy' and 'v210' sizes are just large enough for the information bits: 3 pixels
    // of 16 bits take 6 bytes, and 1 and 6 pixels of 20 bits take 3 and 15. The writers store
    // whole pairs or words, 8, 8 and 16 bytes, which the accepted cases give them.
    const Case cases[] = {
        {Dst::k2vuy, 3, 6, kDecodeErrRowBytes}, {Dst::k2vuy, 3, 8, kDecodeOK},
        {Dst::kv210, 1, 3, kDecodeErrRowBytes}, {Dst::kv210, 1, 8, kDecodeOK},
        {Dst::kv210, 6, 15, kDecodeErrRowBytes}, {Dst::kv210, 6, 16, kDecodeOK},
        {Dst::kv216, 3, 8, kDecodeErrRowBytes}, {Dst::kY216, 4, 16, kDecodeOK},
        {Dst::kV416, 2, 12, kDecodeErrRowBytes}, {Dst::kr408, 3, 11, kDecodeErrRowBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Info(c.d).name << " width " << c.width << " rowBytes " << c.rowBytes);
        const Picture picture = testenc::MakeSyntheticPicture(c.width, 2, 1);
        const auto frame = testenc::EncodeFrame(Info(Source::kRGB8bfp).code, picture, RowKind::Coded);
        // 64 bytes hold the two rows of the largest accepted case, 2 * 16. The call is built by
        // hand so that rowBytes can be smaller than a real row.
        std::vector<uint8_t> dst(64, kGuard), line(64);
        int32_t wordIndex = 5;
        uint32_t bitOffset = 0;
        const DecodeCall call{c.width, 2, c.rowBytes, dst.data(), 0, &wordIndex, &bitOffset, frame.bytes.data(),
                              line.data(), 1, frame.bytes.size()};
        EXPECT_EQ(ScalarRoutine(Source::kRGB8bfp, c.d).entry(call), c.status);
        // After a refusal the whole buffer must still hold guard bytes and the read position must
        // not have moved, so a caller can correct rowBytes and call again.
        if (c.status != kDecodeOK) {
            EXPECT_EQ(dst, std::vector<uint8_t>(64, kGuard));
            EXPECT_EQ(wordIndex, 5);
        }
    }
}

}  // namespace
}  // namespace nacre::test
