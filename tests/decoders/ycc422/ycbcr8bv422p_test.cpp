// The 8-bit 4:2:2 progressive sources "BYRY" and "C82p": frames written bit by bit from
// the row syntax and worked bytes of the destinations. Then, for every progressive 4:2:2
// source (8 and 10 bits): every routine against rows built from the pictures the test
// encoder coded, alpha-dropping routines against their counterparts, the read bound, the
// row-size test, the dispatchers and the line-buffer bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <memory>
#include <string>
#include <vector>

#include "decoders/common/ycc_to_rgb.h"
#include "ycc422p_test_support.h"

namespace nacre::test {
namespace {

constexpr Source kPlain = Source::kYCbCr8bv422p;
constexpr Source kAlpha = Source::kYCbCrA8bv4224p;

// The shared tests below cover every progressive 4:2:2 source: 8 and 10 bits, each
// without and with alpha.
constexpr Source kSources[] = {kPlain, kAlpha, Source::kYCbCr10bv422p, Source::kYCbCrA10bv4224p};
constexpr Source PlainOf(Source s) { return s == kAlpha ? kPlain : s == Source::kYCbCrA10bv4224p ? Source::kYCbCr10bv422p : s; }
constexpr bool IsFamilySource(Source s) { return std::find(std::begin(kSources), std::end(kSources), s) != std::end(kSources); }
int DepthOf(Source s) { return Info(s).bitDepth; }

uint32_t MaxFrameBytesOf(Source s, uint32_t width, uint32_t height)
{
    switch (s) {
    case kPlain: return NacreYCbCr8bv422MaxFrameBytes(width, height);
    case kAlpha: return NacreYCbCrA8bv4224MaxFrameBytes(width, height);
    case Source::kYCbCr10bv422p: return NacreYCbCr10bv422MaxFrameBytes(width, height);
    default: return NacreYCbCrA10bv4224MaxFrameBytes(width, height);
    }
}

// The line-buffer size a scalar routine keeps to: its own source's where it keeps alpha,
// the source without alpha's otherwise.
uint32_t LineBufferBytes(const RoutineRow& r, uint32_t width)
{
    return KeepsAlpha(r) ? LineBufferBytesOf(r.source, int32_t(width)) : LineBufferBytesOf(PlainOf(r.source), int32_t(width));
}

// ---------------------------------------------------------------------------
// Frames written bit by bit

// A coded first row whose residuals are all 0 is 3 bits a luma codeword and 1 bit a chroma
// (and alpha) codeword, and gives the row-start values in every pair.
TEST(YCbCr8bv422p, CodedFirstRowOfZeroResiduals)
{
    DecodeOptions o;
    o.wordIndex = 0;
    const auto plain = Decode(ScalarRoutine(kPlain, Dst::k2vuy), 4, 1, BodyFromBits("0 000 0 000 0 000 0 000 0"), o);
    EXPECT_EQ(plain.status, kDecodeOK);
    EXPECT_EQ(plain.image, (std::vector<uint8_t>{128, 125, 128, 125, 128, 125, 128, 125}));
    EXPECT_EQ(plain.bitOffset, 17u);  // 1 + 8·P

    const auto alpha = Decode(ScalarRoutine(kAlpha, Dst::kVUYA), 3, 1, BodyFromBits("0 0 000 0 0 000 0 0 000 0 0 000 0"), o);
    EXPECT_EQ(alpha.status, kDecodeOK);
    EXPECT_EQ(alpha.image, (std::vector<uint8_t>{128, 128, 125, 125, 128, 128, 125, 125, 128, 128, 125, 125}));
    EXPECT_EQ(alpha.bitOffset, 21u);  // 1 + 10·P

    // The test encoder writes the same bits for the same picture.
    const auto frame = testenc::EncodeFrame(Info(kPlain).code, testenc::MakeSolidPicture(4, 1, {125, 128, 128, 0}),
                                            RowKind::Coded);
    EXPECT_EQ(std::vector<uint8_t>(frame.bytes.begin() + 20, frame.bytes.end()),
              BodyFromBits("0 000 0 000 0 000 0 000 0"));
}

// Width 1, height 3, every residual 128 (16 bits in both codes): 195 bits, so after the last
// row the next bit is in word 6 and 4·6 + 4 = 28 exceeds NacreYCbCr8bv422MaxFrameBytes(1, 3)
// = 25: status 4 with all three rows written, position word 6, bit 3.
TEST(YCbCr8bv422p, LongCodesEndInTheSourceRangeStatus)
{
    const auto& family = testenc::FamilyFor(Info(kPlain).code);
    const std::string p = Bits(testenc::CodewordOf(family, testenc::CodeId::Primary, 128));
    const std::string s = Bits(testenc::CodewordOf(family, testenc::CodeId::Secondary, 128));
    ASSERT_EQ(p.size() + s.size(), 32u);
    const std::string row = "0" + p + s + p + s;
    DecodeOptions o;
    o.wordIndex = 0;
    const auto r = Decode(ScalarRoutine(kPlain, Dst::k2vuy), 1, 3, BodyFromBits(row + row + row), o);
    EXPECT_EQ(NacreYCbCr8bv422MaxFrameBytes(1, 3), 25u);
    EXPECT_EQ(r.status, kDecodeErrSourceRange);
    EXPECT_EQ(r.wordIndex, 6);
    EXPECT_EQ(r.bitOffset, 3u);
    // Row 0 from the row-start values; later rows by the gradient and the half-gradient.
    EXPECT_EQ(r.image, (std::vector<uint8_t>{0, 253, 0, 125, 128, 125, 128, 189, 0, 253, 0, 141}));
    EXPECT_TRUE(r.guardsIntact);
}

// Prediction of a coded row after a raw row: the half-gradient floors (−3 / 2 gives −2),
// and the gradient floors a negative sum (−510 / 4 gives −128).
TEST(YCbCr8bv422p, PredictorsFloorNegativeValues)
{
    const auto& family = testenc::FamilyFor(Info(kPlain).code);
    const auto code = [&](testenc::CodeId id, uint32_t v) { return Bits(testenc::CodewordOf(family, id, v)); };
    const auto P = testenc::CodeId::Primary;
    const auto S = testenc::CodeId::Secondary;
    struct Case {
        uint32_t leftChroma, aboveLeftChroma, expected;
    };
    for (const Case c : {Case{10, 13, 98}, Case{13, 10, 101}}) {
        // Row 0 raw: pair 0 (Y0 0, Cb aboveLeft, Y1 255, Cr 0), pair 1 (Y0 0, Cb 100, Y1 0, Cr 100).
        std::string bits = "1 00000000 " + std::bitset<8>(c.aboveLeftChroma).to_string() +
                           " 11111111 00000000 00000000 01100100 00000000 01100100";
        // Row 1 coded. Pair 0: Y0 0 (prediction 0), Cb left (prediction aboveLeft),
        // Y1 0 (prediction (0 + 765 − 0) >> 2 = 191, residual 65), Cr 0.
        bits += " 0" + code(P, 0) + code(S, (c.leftChroma - c.aboveLeftChroma) & 255) + code(P, 65) + code(S, 0);
        // Pair 1, all residuals 0: Y0 = (3·0 + 3·0 − 2·255) >> 2 = 128 (mod 256),
        // Cb = 100 + floor((left − aboveLeft) / 2), Y1 = (3·128 + 0 − 0) >> 2 = 96, Cr 100.
        bits += code(P, 0) + code(S, 0) + code(P, 0) + code(S, 0);
        DecodeOptions o;
        o.wordIndex = 0;
        const auto r = Decode(ScalarRoutine(kPlain, Dst::kyuvs), 4, 2, BodyFromBits(bits), o);
        EXPECT_EQ(r.status, kDecodeOK);
        const std::vector<uint8_t> row1(r.image.begin() + 8, r.image.end());
        EXPECT_EQ(row1, (std::vector<uint8_t>{0, uint8_t(c.leftChroma), 0, 0, 128, uint8_t(c.expected), 96, 100}));
    }
}

// ---------------------------------------------------------------------------
// Worked bytes

TEST(YCbCr8bv422p, PairFormatsStoreTheWholeLastPair)
{
    // Width 1: the pair's second luma is stored too. The encoder repeats the last pixel,
    // so write the pair by hand: Y0 10, Cb 20, Y1 30, Cr 40.
    DecodeOptions o;
    o.wordIndex = 0;
    const auto body = BodyFromBits("1 00001010 00010100 00011110 00101000");
    EXPECT_EQ(Decode(ScalarRoutine(kPlain, Dst::kUYVY), 1, 1, body, o).image, (std::vector<uint8_t>{10, 40, 30, 20}));
    EXPECT_EQ(Decode(ScalarRoutine(kPlain, Dst::kyuvs), 1, 1, body, o).image, (std::vector<uint8_t>{10, 20, 30, 40}));
    EXPECT_EQ(Decode(ScalarRoutine(kPlain, Dst::k2vuy), 1, 1, body, o).image, (std::vector<uint8_t>{20, 10, 40, 30}));
    EXPECT_EQ(LE16(Decode(ScalarRoutine(kPlain, Dst::kv216), 1, 1, body, o).image),
              (std::vector<uint32_t>{20 << 8, 10 << 8, 40 << 8, 30 << 8}));
    EXPECT_EQ(LE16(Decode(ScalarRoutine(kPlain, Dst::kY216), 1, 1, body, o).image),
              (std::vector<uint32_t>{20 << 6, 10 << 6, 40 << 6, 30 << 6}));
    // The luma beyond the image is also what the next row predicts from: a coded row of
    // zero residuals takes Y1 = (3·10 + 3·30 − 2·10) / 4 = 25 ('r408' writes only the
    // pixel: Y0 − 16 clamped at 0, and the chroma).
    const auto twoRows = BodyFromBits("1 00001010 00010100 00011110 00101000 0 000 0 000 0");
    EXPECT_EQ(Decode(ScalarRoutine(kPlain, Dst::kUYVY), 1, 2, twoRows, o).image,
              (std::vector<uint8_t>{10, 40, 30, 20, 10, 40, 25, 20}));
    EXPECT_EQ(Decode(ScalarRoutine(kPlain, Dst::kr408), 1, 1, body, o).image, (std::vector<uint8_t>{255, 0, 20, 40}));

    // 255 in the deep pair formats.
    const auto white = DecodeRawRow(kPlain, Dst::kY216, 2, {{255, 255, 255, 0}, {255, 0, 0, 0}});
    EXPECT_EQ(LE16(white.image), (std::vector<uint32_t>{0x3FC0, 0x3FC0, 0x3FC0, 0x3FC0}));
    EXPECT_EQ(LE16(DecodeRawRow(kPlain, Dst::kv216, 2, {{255, 255, 255, 0}, {255, 0, 0, 0}}).image),
              (std::vector<uint32_t>{0xFF00, 0xFF00, 0xFF00, 0xFF00}));
}

TEST(YCbCr8bv422p, V210PartialGroups)
{
    // Pairs (Y0, Cb, Y1, Cr) = (1, 2, 3, 4), (5, 6, 7, 8), (9, 10, 11, 12).
    const std::vector<Sample4> pixels{{1, 2, 4, 0}, {3, 0, 0, 0}, {5, 6, 8, 0},
                                      {7, 0, 0, 0}, {9, 10, 12, 0}, {11, 0, 0, 0}};
    const auto word = [](uint32_t a, uint32_t b, uint32_t c) { return 4 * a | 4 * b << 10 | 4 * c << 20; };
    const std::vector<uint32_t> all{word(2, 1, 4), word(3, 6, 5), word(8, 7, 10), word(9, 12, 11)};
    struct Case {
        int width;
        size_t words;
        uint32_t last;  // the last word, partly filled
    };
    for (const Case c : {Case{1, 2, word(1, 0, 0)}, Case{3, 3, word(8, 5, 0)}, Case{5, 4, word(9, 12, 9)},
                         Case{6, 4, word(9, 12, 11)}}) {
        const std::vector<Sample4> row(pixels.begin(), pixels.begin() + c.width);
        const auto r = DecodeRawRow(kPlain, Dst::kv210, c.width, row);
        EXPECT_EQ(r.status, kDecodeOK);
        ASSERT_EQ(r.image.size(), 4 * c.words) << c.width;
        std::vector<uint32_t> words;
        for (size_t i = 0; i < r.image.size(); i += 4)
            words.push_back(r.image[i] | r.image[i + 1] << 8 | r.image[i + 2] << 16 | uint32_t(r.image[i + 3]) << 24);
        std::vector<uint32_t> expected(all.begin(), all.begin() + long(c.words) - 1);
        expected.push_back(c.last);
        EXPECT_EQ(words, expected) << c.width;
    }
    // An odd width's last pair carries the luma beyond the image: the encoder repeats the
    // last pixel there (5 at width 3, 9 at width 5).
    EXPECT_EQ(RealRowBytes(Dst::kv210, 720), 1920u);
}

// 4:4:4 pixels between pairs take the rounded mean of the two pairs' chroma.
TEST(YCbCr8bv422p, UpsampledChromaOfTheFourFourFourFormats)
{
    // Width 3: pair 0 chroma 10, pair 1 chroma 13; pixel 1 lies between them.
    const std::vector<Sample4> row{{50, 10, 10, 0}, {60, 0, 0, 0}, {70, 13, 13, 0}};
    for (Dst d : {Dst::kr408, Dst::kVUYA, Dst::kv408}) {
        const auto r = DecodeRawRow(kPlain, d, 3, row);
        const size_t chroma = d == Dst::kv408 ? 0 : d == Dst::kVUYA ? 0 : 2;
        EXPECT_EQ(r.image[4 + chroma], 12) << Info(d).name;
        EXPECT_EQ(r.image[chroma], 10) << Info(d).name;
        EXPECT_EQ(r.image[8 + chroma], 13) << Info(d).name;
    }
    const auto v410 = DecodeRawRow(kPlain, Dst::kv410, 3, row).image;
    const uint32_t pixel1 = v410[4] | v410[5] << 8 | v410[6] << 16 | uint32_t(v410[7]) << 24;
    EXPECT_EQ(pixel1, 46u << 22 | 240u << 12 | 46u << 2);
    EXPECT_EQ(LE16(DecodeRawRow(kPlain, Dst::kV416, 3, row).image),
              (std::vector<uint32_t>{0x0A00, 0x0A00, 50 << 8, 0xEB00, 0x0B80, 0x0B80, 60 << 8, 0xEB00, 0x0D00,
                                     0x0D00, 70 << 8, 0xEB00}));
    // 'V416' from the alpha source: 255 and 254 give 0xFF00, then 0xFE80; alpha A·256.
    EXPECT_EQ(LE16(DecodeRawRow(kAlpha, Dst::kV416, 3, {{16, 255, 0, 20}, {16, 0, 0, 30}, {16, 254, 0, 40}}).image),
              (std::vector<uint32_t>{0, 0xFF00, 16 << 8, 20 << 8, 0x0000, 0xFE80, 16 << 8, 30 << 8, 0, 0xFE00,
                                     16 << 8, 40 << 8}));
    // 'r408' luma: Y − 16, 0 at and below 16, no upper clamp.
    const auto r408 = DecodeRawRow(kPlain, Dst::kr408, 6, {{16, 128, 128, 0}, {10, 0, 0, 0}, {17, 128, 128, 0},
                                                          {235, 0, 0, 0}, {255, 128, 128, 0}, {255, 0, 0, 0}});
    for (size_t x = 0; x < 6; ++x) EXPECT_EQ(r408.image[4 * x + 1], (std::array<int, 6>{0, 0, 1, 219, 239, 239}[x]));
    // 'r408' from the alpha source expands alpha to full range.
    const auto ar408 = DecodeRawRow(kAlpha, Dst::kr408, 3, {{125, 128, 128, 125}, {255, 0, 0, 255}, {16, 128, 128, 16}});
    EXPECT_EQ(ar408.image, (std::vector<uint8_t>{127, 109, 128, 128, 255, 239, 128, 128, 0, 0, 128, 128}));
}

// Alpha slots of routines whose source has no alpha: opaque for a non-zero low byte.
TEST(YCbCr8bv422p, OpaqueAlphaFills)
{
    struct Case {
        Dst dst;
        size_t at;     // byte offset of the alpha slot in the first pixel
        bool wide;     // 16-bit slot
        uint32_t opaque, transparent;
    };
    const Case cases[] = {
        {Dst::kr408, 0, false, 255, 0},   {Dst::kVUYA, 3, false, 235, 16},  {Dst::kv408, 3, false, 235, 16},
        {Dst::kV416, 6, true, 0xEB00, 0x1000}, {Dst::kVRGB, 0, false, 255, 0}, {Dst::kBGRA, 3, false, 255, 0},
        {Dst::kRGBA, 3, false, 255, 0},   {Dst::kABGR, 0, false, 255, 0},   {Dst::k32, 0, false, 255, 0},
        {Dst::kA46L, 6, true, 0xFF80, 0}, {Dst::kL64A, 0, true, 0xFF80, 0}, {Dst::kb64a, 0, true, 0x80FF, 0},
    };
    for (const Case& c : cases)
        for (uint32_t oa : {1u, 0xFFu, 0x101u, 0u, 0x100u}) {
            const auto r = DecodeRawRow(kPlain, c.dst, 1, {{100, 90, 170, 0}}, 0, oa);
            const uint32_t a = c.wide ? uint32_t(r.image[c.at] | r.image[c.at + 1] << 8) : r.image[c.at];
            EXPECT_EQ(a, (oa & 0xFF) ? c.opaque : c.transparent) << Info(c.dst).name << " opaqueAlpha " << oa;
        }
}

TEST(YCbCr8bv422p, TenBitRgbWords)
{
    struct Case {
        Sample4 pixel;
        ColorSpace cs;
        std::array<uint8_t, 4> s210, s10k, f210, f10k;
    };
    const Case cases[] = {
        {{235, 128, 128, 0}, 0, {0x3A, 0xCE, 0xB3, 0xAC}, {0xEB, 0x3A, 0xCE, 0xB0}, {0x3F, 0xEF, 0xFB, 0xFE},
         {0xFF, 0xBF, 0xEF, 0xF8}},
        {{16, 128, 128, 0}, 0, {0x04, 0x01, 0x00, 0x40}, {0x10, 0x04, 0x01, 0x00}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{255, 128, 128, 0}, 0, {0x3F, 0xBF, 0xEF, 0xFB}, {0xFE, 0xFF, 0xBF, 0xEC}, {0x3F, 0xEF, 0xFB, 0xFE},
         {0xFF, 0xBF, 0xEF, 0xF8}},
        {{0, 128, 128, 0}, 0, {0x00, 0x40, 0x10, 0x04}, {0x01, 0x00, 0x40, 0x10}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{81, 90, 240, 0}, 0, {0x3A, 0xC1, 0x04, 0x3C}, {0xEB, 0x04, 0x10, 0xF0}, {0x3F, 0xE0, 0x00, 0x00},
         {0xFF, 0x80, 0x00, 0x00}},
        {{126, 128, 128, 0}, 0, {0x1F, 0x87, 0xE1, 0xF8}, {0x7E, 0x1F, 0x87, 0xE0}, {0x20, 0x28, 0x02, 0x02},
         {0x80, 0xA0, 0x08, 0x08}},
    };
    for (const Case& c : cases)
        for (Source s : {kPlain, kAlpha}) {
            const auto bytes = [&](Dst d) {
                const auto img = DecodeRawRow(s, d, 1, {c.pixel}, c.cs).image;
                return std::array<uint8_t, 4>{img[0], img[1], img[2], img[3]};
            };
            SCOPED_TRACE(std::to_string(c.pixel[0]) + (s == kAlpha ? " with alpha" : ""));
            EXPECT_EQ(bytes(Dst::kS210), c.s210);
            EXPECT_EQ(bytes(Dst::kS10k), c.s10k);
            EXPECT_EQ(bytes(Dst::kF210), c.f210);
            EXPECT_EQ(bytes(Dst::kF10k), c.f10k);
        }
    // Studio red −5 under Rec. 709, green formed from it.
    EXPECT_EQ(DecodeRawRow(kPlain, Dst::kS210, 1, {{16, 128, 127, 0}}, 1).image,
              (std::vector<uint8_t>{0x03, 0xB1, 0x04, 0x40}));
}

TEST(YCbCr8bv422p, SixteenBitWordsOfTheWorkedPixel)
{
    // Y' 100, Cb 90, Cr 170 under Rec. 601: 9-bit R 331, G 157, B 42.
    EXPECT_EQ(DecodeRawRow(kPlain, Dst::kA46L, 1, {{100, 90, 170, 0}}).image,
              (std::vector<uint8_t>{0x00, 0x15, 0x80, 0x4E, 0x80, 0xA5, 0x80, 0xFF}));
    EXPECT_EQ(DecodeRawRow(kPlain, Dst::kL64A, 1, {{100, 90, 170, 0}}).image,
              (std::vector<uint8_t>{0x80, 0xFF, 0x80, 0xA5, 0x80, 0x4E, 0x00, 0x15}));
    EXPECT_EQ(DecodeRawRow(kPlain, Dst::kb64a, 1, {{100, 90, 170, 0}}).image,
              (std::vector<uint8_t>{0xFF, 0x80, 0xA5, 0x80, 0x4E, 0x80, 0x15, 0x00}));
    // The grey Y' 126 is not three equal words; Y' 16 with zero chroma gives green 0x9680.
    EXPECT_EQ(LE16(DecodeRawRow(kPlain, Dst::kL64A, 1, {{126, 128, 128, 0}}).image),
              (std::vector<uint32_t>{0xFF80, 0x8080, 0x8000, 0x8080}));
    EXPECT_EQ(LE16(DecodeRawRow(kPlain, Dst::kL64A, 1, {{16, 0, 0, 0}}).image),
              (std::vector<uint32_t>{0xFF80, 0, 0x9680, 0}));
    // From the alpha source the alpha word is the 9-bit expansion shifted by 7.
    const auto alphaWord = [](uint16_t a) {
        return LE16(DecodeRawRow(kAlpha, Dst::kL64A, 1, {{235, 128, 128, a}}).image)[0];
    };
    EXPECT_EQ(alphaWord(0), 0u);
    EXPECT_EQ(alphaWord(16), 0u);
    EXPECT_EQ(alphaWord(17), 0x0100u);
    EXPECT_EQ(alphaWord(235), 0xFF80u);
    EXPECT_EQ(alphaWord(255), 0xFF80u);
}

// One pair at width 2 under Rec. 601, Y0 100, Cb 90, Y1 110, Cr 170, A0 125, A1 235:
// both pixels share the chroma and keep their own alpha.
TEST(YCbCrA8bv4224p, WorkedPairIntoEightBitRgb)
{
    const std::vector<Sample4> pair{{100, 90, 170, 125}, {110, 0, 0, 235}};
    struct Case {
        Dst dst;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {Dst::k24BG, {0x15, 0x4E, 0xA5, 0x20, 0x5A, 0xB1}},
        {Dst::k24, {0xA5, 0x4E, 0x15, 0xB1, 0x5A, 0x20}},
        {Dst::kBGRA, {0x15, 0x4E, 0xA5, 0x7F, 0x20, 0x5A, 0xB1, 0xFF}},
        {Dst::kRGBA, {0xA5, 0x4E, 0x15, 0x7F, 0xB1, 0x5A, 0x20, 0xFF}},
        {Dst::kABGR, {0x7F, 0x15, 0x4E, 0xA5, 0xFF, 0x20, 0x5A, 0xB1}},
        {Dst::k32, {0x7F, 0xA5, 0x4E, 0x15, 0xFF, 0xB1, 0x5A, 0x20}},
    };
    for (const Case& c : cases) {
        // Two rows: the second coded from the first, predicted to the same samples.
        const Picture p = PictureOf(2, {pair[0], pair[1], pair[0], pair[1]});
        const auto r = DecodePicture(ScalarRoutine(kAlpha, c.dst), p, {RowKind::Raw, RowKind::Coded});
        EXPECT_EQ(r.status, kDecodeOK);
        std::vector<uint8_t> twice = c.bytes;
        twice.insert(twice.end(), c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(r.image, twice) << Info(c.dst).name;
    }
}

// A coded first row of zero residuals into the deep RGB formats from the alpha source:
// Y 125, Cb = Cr = 128, A 125.
TEST(YCbCrA8bv4224p, RowStartValuesIntoDeepRgb)
{
    const Picture p = testenc::MakeSolidPicture(2, 1, {125, 128, 128, 125});
    const auto fields = [](const std::vector<uint8_t>& b) {
        const uint32_t w = uint32_t(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
        return std::array<uint32_t, 3>{w >> 20 & 1023, w >> 10 & 1023, w & 1023};
    };
    for (ColorSpace cs : {0, 1, 2, 3, 4}) {
        DecodeOptions o;
        o.colorSpace = cs;
        const auto s210 = DecodePicture(ScalarRoutine(kAlpha, Dst::kS210), p, {RowKind::Coded}, o);
        EXPECT_EQ(fields(s210.image), (std::array<uint32_t, 3>{500, 500, 500})) << cs;
        const auto f210 = DecodePicture(ScalarRoutine(kAlpha, Dst::kF210), p, {RowKind::Coded}, o);
        const bool rec601 = cs != 1 && cs != 2;
        EXPECT_EQ(fields(f210.image), (std::array<uint32_t, 3>{508, rec601 ? 510u : 508u, 508})) << cs;
        const auto a46l = DecodePicture(ScalarRoutine(kAlpha, Dst::kA46L), p, {RowKind::Coded}, o);
        EXPECT_EQ(LE16(a46l.image)[3], 0x7F00u) << cs;
    }
    // Black and white.
    const auto word = [](Dst d, uint16_t y) {
        return DecodeRawRow(kAlpha, d, 1, {{y, 128, 128, 235}}).image;
    };
    EXPECT_EQ(word(Dst::kS210, 235), (std::vector<uint8_t>{0x3A, 0xCE, 0xB3, 0xAC}));
    EXPECT_EQ(word(Dst::kF210, 235), (std::vector<uint8_t>{0x3F, 0xEF, 0xFB, 0xFE}));
    EXPECT_EQ(word(Dst::kb64a, 235), (std::vector<uint8_t>{0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x80}));
    EXPECT_EQ(word(Dst::kS210, 16), (std::vector<uint8_t>{0x04, 0x01, 0x00, 0x40}));
    EXPECT_EQ(word(Dst::kb64a, 16), (std::vector<uint8_t>{0xFF, 0x80, 0, 0, 0, 0, 0, 0}));
}

// ---------------------------------------------------------------------------
// Every routine against rows built from the coded picture

// The bytes a row of destination d holds, from the formats' layouts as written down here.
std::vector<uint8_t> ExpectedRow(Dst d, bool alphaSource, const Picture& p, int y, ColorSpace cs, uint32_t oa)
{
    const bool opaque = (oa & 0xFF) != 0;
    const std::vector<Pair> pairs = PairsOf(p, y);
    if (Info(d).unit != Unit::kPixel) return ExpectedPairRow(d, pairs, 8);
    std::vector<uint8_t> out;
    const LumaWeights k = YccCoefficients(cs, 8);
    for (const Pixel& px : PixelsOf(pairs, p.width)) {
        const uint32_t cb = (px.cbSum + 1) / 2, cr = (px.crSum + 1) / 2;
        const uint32_t a8 = alphaSource ? AlphaVideoToFull8(px.a) : opaque ? 255 : 0;
        const uint32_t a16 = alphaSource ? AlphaVideoToFull9(px.a) * 128 : opaque ? 0xFF80 : 0;
        const RgbValues c8 = NacreYCbCrToRGB8(int32_t(px.y), int32_t(cb), int32_t(cr), k);
        const RgbValues v8 = NacreYCbCrToVRGB(int32_t(px.y), int32_t(cb), int32_t(cr), k);
        const RgbValues s10 = NacreYCbCrToStudioRGB10(int32_t(px.y), int32_t(cb), int32_t(cr), k);
        const RgbValues f9 = NacreYCbCrToFullRGB9(int32_t(px.y), int32_t(cb), int32_t(cr), k);
        const auto bytes = [&](std::initializer_list<uint32_t> v) {
            for (uint32_t b : v) out.push_back(uint8_t(b));
        };
        switch (Info(d).rgbScale) {
        case RgbScale::k8: PushRgbPixel(out, d, c8, a8); continue;
        case RgbScale::kVideo8: PushRgbPixel(out, d, v8, a8); continue;
        case RgbScale::kStudio10: PushRgbPixel(out, d, s10, 0); continue;
        case RgbScale::kFull10: PushRgbPixel(out, d, {2 * f9.r, 2 * f9.g, 2 * f9.b}, 0); continue;
        case RgbScale::k16: PushRgbPixel(out, d, {f9.r << 7, f9.g << 7, f9.b << 7}, a16); continue;
        default: break;
        }
        switch (d) {
        case Dst::kr408: bytes({a8, px.y > 16 ? px.y - 16 : 0, cb, cr}); break;
        case Dst::kVUYA: bytes({cr, cb, px.y, alphaSource ? px.a : opaque ? 235u : 16u}); break;
        case Dst::kv408: bytes({cb, px.y, cr, alphaSource ? px.a : opaque ? 235u : 16u}); break;
        case Dst::kv410: Push32(out, 2 * px.crSum << 22 | 4 * px.y << 12 | 2 * px.cbSum << 2, false); break;
        case Dst::kV416:
            for (uint32_t v : {128 * px.crSum, 128 * px.cbSum, 256 * px.y,
                               alphaSource ? 256 * px.a : opaque ? 0xEB00u : 0x1000u})
                Push16(out, v, false);
            break;
        default: ADD_FAILURE() << "no expectation for " << Info(d).name;
        }
    }
    return out;
}

std::vector<uint8_t> ExpectedImage(const RoutineRow& r, const Picture& p, const DecodeOptions& o)
{
    return ImageOfRows(p.height, [&](int y) {
        return DepthOf(r.source) == 10 ? ExpectedRow10(r.dst, Info(r.source).alpha, p, y, o.colorSpace, o.opaqueAlpha)
                                       : ExpectedRow(r.dst, Info(r.source).alpha, p, y, o.colorSpace, o.opaqueAlpha);
    });
}

class EveryRoutine : public ::testing::TestWithParam<const RoutineRow*> {};

TEST_P(EveryRoutine, DecodesWhatTheEncoderCoded)
{
    const RoutineRow& routine = *GetParam();
    // The upsampler's runs of 16 pixels, the writer's of 64, and their ends.
    CheckVariedRoundTrips(routine, {1, 2, 3, 4, 5, 6, 7, 9, 16, 17, 31, 32, 33, 34, 38, 64, 65, 130, 131},
                          [&](const Picture& p, const DecodeOptions& o) { return ExpectedImage(routine, p, o); });
}

std::vector<const RoutineRow*> AllSources()
{
    std::vector<const RoutineRow*> rows;
    for (Source s : kSources) {
        const auto own = ScalarRoutinesOf(s);
        rows.insert(rows.end(), own.begin(), own.end());
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Ycc422p, EveryRoutine, ::testing::ValuesIn(AllSources()),
                         [](const auto& info) { return std::string(info.param->name); });

TEST(Ycc422p, TwentyFiveRoutinesASource)
{
    for (Source s : kSources) EXPECT_EQ(ScalarRoutinesOf(s).size(), 25u) << Info(s).name;
}

// Larger frames of every row kind through the two lossless pair formats.
TEST(Ycc422p, RoundTripsThroughThePairFormats)
{
    for (Source s : kSources)
        for (Dst d : {Dst::k2vuy, Dst::kv216, Dst::kv210})
            for (int width : {1, 63, 64, 200}) {
                const int height = 12;
                const Picture picture = testenc::MakeSyntheticPicture(width, height, uint32_t(width), DepthOf(s));
                for (const auto& rows : {testenc::AllRows(height, RowKind::Raw),
                                         testenc::AllRows(height, RowKind::Coded), testenc::MixedRows(height, 9)}) {
                    const RoutineRow& routine = ScalarRoutine(s, d);
                    const auto r = DecodePicture(routine, picture, rows);
                    EXPECT_EQ(r.status, kDecodeOK) << routine.name << " " << width;
                    EXPECT_EQ(r.image, ExpectedImage(routine, picture, {})) << routine.name << " " << width;
                }
                // An all-raw frame takes exactly h·(1 + 4·depth·P) bits (6·depth with alpha).
                const auto raw = testenc::EncodeFrame(Info(s).code, picture, RowKind::Raw);
                const uint64_t pairBits = uint64_t(Info(s).alpha ? 6 : 4) * uint64_t(DepthOf(s));
                EXPECT_EQ(raw.BodyBits(), uint64_t(height) * (1 + pairBits * uint64_t((width + 1) / 2)));
            }
}

// Alpha that repeats block after block, as an opaque picture's does: a writer that keeps
// its last block's expansion must expand again every block that differs from it, wholly or
// in one lane, in the same row or the next, and a first block of zeros (equal to nothing
// expanded yet). Every routine that keeps alpha, progressive and interlaced.
TEST(Ycc422p, AlphaRepeatedAndChangedBlockByBlock)
{
    struct Pattern {
        const char* name;
        uint16_t (*alpha)(int x, int y);
    };
    const Pattern patterns[] = {
        {"opaque", [](int, int) -> uint16_t { return 940; }},
        {"zero then above white", [](int x, int) -> uint16_t { return x < 16 ? 0 : 1023; }},
        {"one lane of every other block", [](int x, int) -> uint16_t { return x % 16 == 13 ? 939 : 940; }},
        {"each row its own", [](int, int y) -> uint16_t { return uint16_t(64 + 300 * y); }},
        {"a ramp each block", [](int x, int) -> uint16_t { return uint16_t(64 + 110 * (x % 8)); }},
        {"the ramp raised from x 24", [](int x, int) -> uint16_t { return uint16_t(64 + 110 * (x % 8) + (x >= 24)); }},
    };
    for (Source source : {Source::kYCbCrA10bv4224p, Source::kYCbCrA10bv4224i})
        for (const RoutineRow* routine : ScalarRoutinesOf(source)) {
            if (!KeepsAlpha(*routine)) continue;
            for (int width : {45, 70})
                for (const Pattern& pattern : patterns) {
                    const int height = 3;
                    Picture picture = testenc::MakeSyntheticPicture(width, height, uint32_t(width), 10);
                    for (int y = 0; y < height; ++y)
                        for (int x = 0; x < width; ++x) picture.A(x, y) = pattern.alpha(x, y);
                    const auto r = DecodePicture(*routine, picture, testenc::MixedRows(height, uint32_t(width)));
                    EXPECT_EQ(r.status, kDecodeOK) << routine->name << " " << pattern.name << " " << width;
                    EXPECT_EQ(r.image, ExpectedImage(ScalarRoutine(Source::kYCbCrA10bv4224p, routine->dst), picture, {}))
                        << routine->name << " " << pattern.name << " " << width;
                }
        }
}

// An alpha-dropping routine writes what its counterpart writes for the same Y'CbCr
// samples, whatever the alpha, and ends where the alpha-keeping routines end.
TEST(Ycc422p, AlphaDroppingRoutinesEqualTheirCounterparts)
{
    for (Source source : {kAlpha, Source::kYCbCrA10bv4224p})
    for (const RoutineRow* dropping : ScalarRoutinesOf(source)) {
        if (KeepsAlpha(*dropping)) continue;
        const RoutineRow& counterpart = ScalarRoutine(PlainOf(source), dropping->dst);
        for (int width : {1, 2, 5, 8, 21}) {
            const int height = 4;
            Picture picture = testenc::MakeSyntheticPicture(width, height, uint32_t(width) + 3, DepthOf(source));
            const Picture alpha = testenc::MakeNoisePicture(width, height, uint32_t(width) + 4, DepthOf(source));
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) picture.A(x, y) = alpha.A(x, y);
            const auto rows = testenc::MixedRows(height, uint32_t(width));
            DecodeOptions o;
            o.colorSpace = width % 3;
            const auto a = DecodePicture(*dropping, picture, rows, o);
            const auto b = DecodePicture(counterpart, picture, rows, o);
            const auto keeping = DecodePicture(ScalarRoutine(source, Dst::kV416), picture, rows, o);
            EXPECT_EQ(a.status, kDecodeOK);
            EXPECT_EQ(a.image, b.image) << dropping->name << " " << width;
            EXPECT_EQ(a.wordIndex, keeping.wordIndex);
            EXPECT_EQ(a.bitOffset, keeping.bitOffset);
        }
    }
}

// Frames of coded noise outgrow the worst-case size: status 4 after the row that crosses
// it, every row up to it written, the position after that row.
TEST(Ycc422p, CodedNoiseStopsAfterTheRowThatCrossesTheBound)
{
    for (Source s : kSources) {
        const int width = 40, height = 6;
        const Picture picture = testenc::MakeNoisePicture(width, height, 11, DepthOf(s));
        const auto frame = testenc::EncodeFrame(Info(s).code, picture, RowKind::Coded);
        const uint32_t bound = MaxFrameBytesOf(s, width, height);
        const int failing = frame.FirstRowPastReadBound(bound);
        ASSERT_GE(failing, 0);
        for (Dst d : {Dst::k2vuy, Dst::kv210, Dst::kVUYA, Dst::kb64a}) {
            const RoutineRow& routine = ScalarRoutine(s, d);
            const auto r = Decode(routine, width, height, frame.bytes);
            EXPECT_EQ(r.status, kDecodeErrSourceRange) << routine.name;
            const uint64_t end = frame.rowEndBits[size_t(failing)];
            EXPECT_EQ(r.wordIndex, int32_t(testenc::kBodyWordIndex + end / 32)) << routine.name;
            EXPECT_EQ(r.bitOffset, uint32_t(end % 32)) << routine.name;
            const auto expected = ExpectedImage(routine, picture, {});
            const size_t written = size_t(failing + 1) * size_t(RealRowBytes(d, width));
            EXPECT_EQ(std::vector<uint8_t>(r.image.begin(), r.image.begin() + long(written)),
                      std::vector<uint8_t>(expected.begin(), expected.begin() + long(written)))
                << routine.name;
            for (size_t i = written; i < r.image.size(); ++i) ASSERT_EQ(r.image[i], kGuard) << routine.name;
            EXPECT_TRUE(r.guardsIntact);
        }
    }
}

// A frame cut short: bytes past its real end read as zeros (never touched; the harness
// keeps the frame in an allocation of its own size), and the row that needed them ends in
// status 4 with the rows before it written.
TEST(Ycc422p, TruncatedFramesStopAtTheRowThatRunsPastTheirEnd)
{
    for (const RoutineRow& routine : kRoutineRows)
        if (IsFamilySource(routine.source))
            CheckTruncatedFrames(routine, {5, 40}, [&](const Picture& p) { return ExpectedImage(routine, p, {}); });
}

// Rows shorter than the bytes a routine stores are refused with 10 before anything is
// read or written, although the validator's bit count lets them through.
TEST(Ycc422p, RowsShorterThanTheStoredBytesAreRefused)
{
    struct Case {
        Source source;
        Dst dst;
    };
    for (const Case c : {Case{kPlain, Dst::k2vuy}, Case{kPlain, Dst::kv210}, Case{kPlain, Dst::kb64a},
                         Case{kAlpha, Dst::kV416}, Case{kAlpha, Dst::kY216}, Case{Source::kYCbCr10bv422p, Dst::kv216},
                         Case{Source::kYCbCr10bv422p, Dst::kv410}, Case{Source::kYCbCrA10bv4224p, Dst::kA46L}}) {
        const Picture picture = testenc::MakeSyntheticPicture(3, 2, 5, DepthOf(c.source));
        const RoutineRow& routine = ScalarRoutine(c.source, c.dst);
        const auto frame = testenc::EncodeFrame(Info(c.source).code, picture, RowKind::Coded);
        DecodeOptions o;
        o.rowPadding = -2;
        const auto r = Decode(routine, 3, 2, frame.bytes, o);
        EXPECT_EQ(r.status, kDecodeErrRowBytes) << routine.name;
        EXPECT_EQ(r.wordIndex, 5) << routine.name;
        EXPECT_TRUE(r.guardsIntact);
        o.rowPadding = 0;
        EXPECT_EQ(Decode(routine, 3, 2, frame.bytes, o).status, kDecodeOK) << routine.name;
    }
}

// Both sources reach every routine through their component's dispatcher and the universal
// one, the SSE2 routines under the SSE2 gate, and decode what the routines decode.
TEST(Ycc422p, ReachedThroughTheDispatchers)
{
    const int width = 40, height = 3;
    for (const RoutineRow* routine : AllSources()) {
        const Picture picture = testenc::MakeSyntheticPicture(width, height, 8, DepthOf(routine->source));
        const NacreDispatcher family = DepthOf(routine->source) == 10 ? kNacreDispatchYCbCr10bv422 : kNacreDispatchYCbCr8bv422;
        const auto frame = testenc::EncodeFrame(Info(routine->source).code, picture, testenc::MixedRows(height, 4));
        const auto expected = ExpectedImage(*routine, picture, {});
        for (NacreDispatcher which : {NacreDispatcher(kNacreDispatchUniversal), family})
            for (DecodeFlags flags : {0u, 3u}) {
                const auto r =
                    DecodeThroughDispatcher(which, routine->source, routine->dst, width, height, frame.bytes, flags);
                EXPECT_EQ(r.status, kDecodeOK) << routine->name;
                EXPECT_EQ(r.wordIndex, int32_t(frame.EndWordIndex())) << routine->name;
                EXPECT_EQ(r.image, expected) << routine->name << " flags " << flags;
            }
    }
}

// Every routine stays inside its line-buffer size, counted from lineBuffer: the buffer
// here ends exactly there (AddressSanitizer sees any byte beyond), at each phase mod 4 and
// each destination phase mod 16. The alpha-dropping scalar routines of an alpha source
// keep to the smaller size of the source without alpha; its SSE2 routines, which store
// no alpha either, check against the size of their own source.
TEST(Ycc422p, LineBufferStaysWithinItsSize)
{
    std::vector<const RoutineRow*> routines;
    for (const RoutineRow& r : kRoutineRows)
        if (IsFamilySource(r.source) && !SkippedWithoutSse2(r)) routines.push_back(&r);
    for (const RoutineRow* routine : routines)
        for (int width : {1, 2, 7, 30, 31, 38, 64}) {
            const int height = 3;
            const Picture picture = testenc::MakeSyntheticPicture(width, height, 2, DepthOf(routine->source));
            const auto frame = testenc::EncodeFrame(Info(routine->source).code, picture, testenc::MixedRows(height, 3));
            const auto expected = ExpectedImage(*routine, picture, {});
            const size_t bytes = routine->sse ? LineBufferBytesOf(routine->source, width)
                                              : LineBufferBytes(*routine, uint32_t(width));
            const size_t rowBytes = expected.size() / size_t(height);
            for (uint32_t phase = 0; phase < 4; ++phase) {
                const std::unique_ptr<uint8_t[]> line(new uint8_t[bytes + phase]);
                std::vector<uint8_t> dst(expected.size() + 16);
                int32_t wordIndex = 5;
                uint32_t bitOffset = 0;
                const DecodeCall call{width,     height,     int32_t(rowBytes), dst.data() + 4 * phase,
                                      0,         &wordIndex, &bitOffset,        frame.bytes.data(),
                                      line.get() + phase, 1, frame.bytes.size()};
                const DecodeStatus status = routine->entry(call);
                const bool dstOff = (reinterpret_cast<uintptr_t>(call.dst) & routine->alignMask) != 0;  // 'v216': 8
                EXPECT_EQ(status, dstOff ? kDecodeWarnDestAlign
                                  : routine->sse && rowBytes % 16 ? kDecodeWarnRowBytesAlign
                                                                  : kDecodeOK)
                    << routine->name;
                EXPECT_EQ(std::vector<uint8_t>(dst.begin() + 4 * phase, dst.begin() + 4 * phase + long(expected.size())),
                          expected)
                    << routine->name << " width " << width << " phase " << phase;
            }
        }
}

}  // namespace
}  // namespace nacre::test
