// The 8-bit 4:2:2 progressive sources "BYRY" and "C82p": frames written bit by bit from
// the row syntax, worked bytes of the destinations, every routine against rows built from
// the pictures the test encoder coded, alpha-dropping routines against their counterparts,
// the read bound, the row-size test and the line-buffer bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <memory>
#include <string>
#include <vector>

#include "decode_harness.h"
#include "frame_bits.h"
#include "decoders/common/ycc_to_rgb.h"
#include "support/test_encoder.h"

namespace nacre::test {
namespace {

using testenc::Picture;
using testenc::RowKind;
using Sample4 = std::array<uint16_t, 4>;  // Y, Cb, Cr, A

constexpr Source kPlain = Source::kYCbCr8bv422p;
constexpr Source kAlpha = Source::kYCbCrA8bv4224p;

std::vector<const RoutineRow*> ScalarRoutinesOf(Source s)
{
    std::vector<const RoutineRow*> rows;
    for (const RoutineRow& r : kRoutineRows)
        if (r.source == s && !r.sse) rows.push_back(&r);
    return rows;
}

// Whether a routine of the alpha source reconstructs alpha (its destination stores it).
bool KeepsAlpha(const RoutineRow& r) { return Info(r.source).alpha && Info(r.dst).alphaSlot != AlphaSlot::kNone; }

uint32_t LineBufferBytes(const RoutineRow& r, uint32_t width)
{
    return KeepsAlpha(r) ? NacreYCbCrA8bv4224pLineBufferBytes(width) : NacreYCbCr8bv422pLineBufferBytes(width);
}

Picture PictureOf(int width, const std::vector<Sample4>& pixels)
{
    Picture p = testenc::MakePicture(width, int(pixels.size()) / width);
    for (size_t i = 0; i < pixels.size(); ++i)
        for (int c = 0; c < testenc::kChannels; ++c) p.samples[i * testenc::kChannels + size_t(c)] = pixels[i][size_t(c)];
    return p;
}

// Decodes an encoder frame of the routine's source and checks the stored position and the
// guard bytes (the position only when the frame stays within the read bound).
DecodeResult DecodePicture(const RoutineRow& routine, const Picture& picture, const std::vector<RowKind>& rows,
                           const DecodeOptions& options = {}, const testenc::EncodeOptions& encode = {})
{
    const auto frame = testenc::EncodeFrame(Info(routine.source).code, picture, rows, encode);
    DecodeResult r = Decode(routine, picture.width, picture.height, frame.bytes, options);
    EXPECT_TRUE(r.guardsIntact) << routine.name;
    if (r.status != kDecodeErrSourceRange) {
        EXPECT_EQ(r.wordIndex, int32_t(frame.EndWordIndex())) << routine.name;
        EXPECT_EQ(r.bitOffset, frame.EndBitOffset()) << routine.name;
    }
    return r;
}

DecodeResult DecodeRawRow(Source s, Dst d, int width, const std::vector<Sample4>& pixels, ColorSpace cs = 0,
                          uint32_t opaqueAlpha = 1)
{
    DecodeOptions o;
    o.colorSpace = cs;
    o.opaqueAlpha = opaqueAlpha;
    o.rowPadding = 8;
    const Picture p = PictureOf(width, pixels);
    return DecodePicture(ScalarRoutine(s, d), p, testenc::AllRows(p.height, RowKind::Raw), o);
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

struct Pair {
    uint32_t y0, cb, y1, cr, a0, a1;
};
struct Pixel {
    uint32_t y, cbSum, crSum, a;
};

// The pairs of row y as the encoder codes them: chroma of the first pixel, and an odd
// width's last pair repeating its pixel.
std::vector<Pair> PairsOf(const Picture& p, int y)
{
    std::vector<Pair> pairs;
    for (int x = 0; x < p.width; x += 2) {
        const int x1 = std::min(x + 1, p.width - 1);
        pairs.push_back({p.At(x, y, testenc::kY), p.At(x, y, testenc::kCb), p.At(x1, y, testenc::kY),
                         p.At(x, y, testenc::kCr), p.A(x, y), p.A(x1, y)});
    }
    return pairs;
}

std::vector<Pixel> PixelsOf(const std::vector<Pair>& pairs, int width)
{
    std::vector<Pixel> pixels;
    for (size_t k = 0; k < pairs.size(); ++k) {
        const Pair& a = pairs[k];
        pixels.push_back({a.y0, 2 * a.cb, 2 * a.cr, a.a0});
        if (int(2 * k + 1) >= width) break;
        const Pair& b = k + 1 < pairs.size() ? pairs[k + 1] : a;
        pixels.push_back({a.y1, a.cb + b.cb, a.cr + b.cr, a.a1});
    }
    return pixels;
}

void Push16(std::vector<uint8_t>& out, uint32_t v, bool bigEndian)
{
    out.push_back(uint8_t(bigEndian ? v >> 8 : v));
    out.push_back(uint8_t(bigEndian ? v : v >> 8));
}
void Push32(std::vector<uint8_t>& out, uint32_t v, bool bigEndian)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (bigEndian ? 24 - 8 * i : 8 * i)));
}

// The bytes a row of destination d holds, from the formats' layouts as written down here.
std::vector<uint8_t> ExpectedRow(Dst d, bool alphaSource, const Picture& p, int y, ColorSpace cs, uint32_t oa)
{
    const bool opaque = (oa & 0xFF) != 0;
    const std::vector<Pair> pairs = PairsOf(p, y);
    std::vector<uint8_t> out;
    switch (d) {
    case Dst::kUYVY:
    case Dst::kyuvs:
    case Dst::k2vuy:
        for (const Pair& q : pairs) {
            const std::array<uint32_t, 4> b = d == Dst::kUYVY   ? std::array<uint32_t, 4>{q.y0, q.cr, q.y1, q.cb}
                                              : d == Dst::kyuvs ? std::array<uint32_t, 4>{q.y0, q.cb, q.y1, q.cr}
                                                                : std::array<uint32_t, 4>{q.cb, q.y0, q.cr, q.y1};
            for (uint32_t v : b) out.push_back(uint8_t(v));
        }
        return out;
    case Dst::kv216:
    case Dst::kY216:
        for (const Pair& q : pairs)
            for (uint32_t v : {q.cb, q.y0, q.cr, q.y1}) Push16(out, v << (d == Dst::kv216 ? 8 : 6), false);
        return out;
    case Dst::kv210: {
        std::vector<uint32_t> samples;
        for (const Pair& q : pairs) samples.insert(samples.end(), {q.cb, q.y0, q.cr, q.y1});
        for (size_t i = 0; i < samples.size(); i += 3) {
            uint32_t w = 0;
            for (size_t j = 0; j < 3 && i + j < samples.size(); ++j) w |= 4 * samples[i + j] << (10 * j);
            Push32(out, w, false);
        }
        return out;
    }
    default:
        break;
    }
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
        case Dst::kVRGB: bytes({a8, v8.r, v8.g, v8.b}); break;
        case Dst::k24BG: bytes({c8.b, c8.g, c8.r}); break;
        case Dst::k24: bytes({c8.r, c8.g, c8.b}); break;
        case Dst::kBGRA: bytes({c8.b, c8.g, c8.r, a8}); break;
        case Dst::kRGBA: bytes({c8.r, c8.g, c8.b, a8}); break;
        case Dst::kABGR: bytes({a8, c8.b, c8.g, c8.r}); break;
        case Dst::k32: bytes({a8, c8.r, c8.g, c8.b}); break;
        case Dst::kS210: Push32(out, s10.r << 20 | s10.g << 10 | s10.b, true); break;
        case Dst::kS10k: Push32(out, s10.r << 22 | s10.g << 12 | s10.b << 2, true); break;
        case Dst::kF210: Push32(out, 2 * f9.r << 20 | 2 * f9.g << 10 | 2 * f9.b, true); break;
        case Dst::kF10k: Push32(out, 2 * f9.r << 22 | 2 * f9.g << 12 | 2 * f9.b << 2, true); break;
        case Dst::kA46L:
            for (uint32_t v : {f9.b << 7, f9.g << 7, f9.r << 7, a16}) Push16(out, v, false);
            break;
        case Dst::kL64A:
            for (uint32_t v : {a16, f9.r << 7, f9.g << 7, f9.b << 7}) Push16(out, v, false);
            break;
        case Dst::kb64a:
            for (uint32_t v : {a16, f9.r << 7, f9.g << 7, f9.b << 7}) Push16(out, v, true);
            break;
        default: ADD_FAILURE() << "no expectation for " << Info(d).name;
        }
    }
    return out;
}

std::vector<uint8_t> ExpectedImage(const RoutineRow& r, const Picture& p, const DecodeOptions& o)
{
    std::vector<uint8_t> image;
    for (int y = 0; y < p.height; ++y) {
        const auto row = ExpectedRow(r.dst, Info(r.source).alpha, p, y, o.colorSpace, o.opaqueAlpha);
        image.insert(image.end(), row.begin(), row.end());
    }
    return image;
}

class EveryRoutine : public ::testing::TestWithParam<const RoutineRow*> {};

TEST_P(EveryRoutine, DecodesWhatTheEncoderCoded)
{
    const RoutineRow& routine = *GetParam();
    testenc::TestRandom random(std::hash<std::string>{}(routine.name));
    const ColorSpace spaces[] = {0, 1, 2, 3, 0x101};
    const uint32_t alphas[] = {1, 0, 0x100, 0xFF};
    int variant = 0;
    for (int width : {1, 2, 3, 4, 5, 6, 7, 9, 16, 33, 38, 64, 65, 130, 131}) {  // runs of 64 pixels and their ends
        for (int height : {1, 3}) {
            ++variant;
            const bool noise = variant % 3 == 0;  // raw rows only, so the frame stays within the bound
            const Picture picture = noise ? testenc::MakeNoisePicture(width, height, random.Below(1000))
                                          : testenc::MakeSyntheticPicture(width, height, random.Below(1000));
            const auto rows = noise ? testenc::AllRows(height, RowKind::Raw) : testenc::MixedRows(height, variant);
            DecodeOptions o;
            o.colorSpace = spaces[random.Below(5)];
            o.opaqueAlpha = alphas[random.Below(4)];
            o.bottomUp = variant % 2 == 0;
            o.rowPadding = int32_t(random.Below(4)) * 2;
            o.dstPhase = variant % 4 == 1 ? 2 : 0;
            o.lineBufferPhase = random.Below(4);
            testenc::EncodeOptions e;
            e.startBit = variant % 5 == 0 ? 45 : 0;
            o.bitOffset = e.startBit;
            SCOPED_TRACE(std::string(routine.name) + " " + std::to_string(width) + "x" + std::to_string(height) +
                         " colorSpace " + std::to_string(o.colorSpace));
            const auto r = DecodePicture(routine, picture, rows, o, e);
            const uint64_t rowBytes = RealRowBytes(routine.dst, width) + uint64_t(o.rowPadding);
            const DecodeStatus expected = (o.dstPhase & routine.alignMask)  ? kDecodeWarnDestAlign
                                          : (rowBytes & routine.alignMask) ? kDecodeWarnRowBytesAlign
                                                                           : kDecodeOK;
            EXPECT_EQ(r.status, expected);
            EXPECT_EQ(r.image, ExpectedImage(routine, picture, o));
        }
    }
}

std::vector<const RoutineRow*> BothSources()
{
    auto rows = ScalarRoutinesOf(kPlain);
    const auto alpha = ScalarRoutinesOf(kAlpha);
    rows.insert(rows.end(), alpha.begin(), alpha.end());
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Ycc422p, EveryRoutine, ::testing::ValuesIn(BothSources()),
                         [](const auto& info) { return std::string(info.param->name); });

TEST(YCbCr8bv422p, TwentyFiveRoutinesASource)
{
    EXPECT_EQ(ScalarRoutinesOf(kPlain).size(), 25u);
    EXPECT_EQ(ScalarRoutinesOf(kAlpha).size(), 25u);
}

// Larger frames of every row kind through the two lossless pair formats.
TEST(YCbCr8bv422p, RoundTripsThroughLosslessPairFormats)
{
    for (Source s : {kPlain, kAlpha})
        for (Dst d : {Dst::k2vuy, Dst::kv216})
            for (int width : {1, 63, 64, 200}) {
                const int height = 12;
                const Picture picture = testenc::MakeSyntheticPicture(width, height, uint32_t(width));
                for (const auto& rows : {testenc::AllRows(height, RowKind::Raw),
                                         testenc::AllRows(height, RowKind::Coded), testenc::MixedRows(height, 9)}) {
                    const RoutineRow& routine = ScalarRoutine(s, d);
                    const auto r = DecodePicture(routine, picture, rows);
                    EXPECT_EQ(r.status, kDecodeOK) << routine.name << " " << width;
                    EXPECT_EQ(r.image, ExpectedImage(routine, picture, {})) << routine.name << " " << width;
                }
                // An all-raw frame takes exactly h·(1 + 32·P) bits (48 with alpha).
                const auto raw = testenc::EncodeFrame(Info(s).code, picture, RowKind::Raw);
                EXPECT_EQ(raw.BodyBits(), uint64_t(height) * (1 + (s == kAlpha ? 48 : 32) * ((width + 1) / 2)));
            }
}

// An alpha-dropping routine writes what its counterpart writes for the same Y'CbCr
// samples, whatever the alpha, and ends where the alpha-keeping routines end.
TEST(YCbCrA8bv4224p, AlphaDroppingRoutinesEqualTheirCounterparts)
{
    for (const RoutineRow* dropping : ScalarRoutinesOf(kAlpha)) {
        if (KeepsAlpha(*dropping)) continue;
        const RoutineRow& counterpart = ScalarRoutine(kPlain, dropping->dst);
        for (int width : {1, 2, 5, 8, 21}) {
            const int height = 4;
            Picture picture = testenc::MakeSyntheticPicture(width, height, uint32_t(width) + 3);
            const Picture alpha = testenc::MakeNoisePicture(width, height, uint32_t(width) + 4);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) picture.A(x, y) = alpha.A(x, y);
            const auto rows = testenc::MixedRows(height, uint32_t(width));
            DecodeOptions o;
            o.colorSpace = width % 3;
            const auto a = DecodePicture(*dropping, picture, rows, o);
            const auto b = DecodePicture(counterpart, picture, rows, o);
            const auto keeping = DecodePicture(ScalarRoutine(kAlpha, Dst::kV416), picture, rows, o);
            EXPECT_EQ(a.status, kDecodeOK);
            EXPECT_EQ(a.image, b.image) << dropping->name << " " << width;
            EXPECT_EQ(a.wordIndex, keeping.wordIndex);
            EXPECT_EQ(a.bitOffset, keeping.bitOffset);
        }
    }
}

// Frames of coded noise outgrow the worst-case size: status 4 after the row that crosses
// it, every row up to it written, the position after that row.
TEST(YCbCr8bv422p, CodedNoiseStopsAfterTheRowThatCrossesTheBound)
{
    for (Source s : {kPlain, kAlpha}) {
        const int width = 40, height = 6;
        const Picture picture = testenc::MakeNoisePicture(width, height, 11);
        const auto frame = testenc::EncodeFrame(Info(s).code, picture, RowKind::Coded);
        const uint32_t bound =
            s == kAlpha ? NacreYCbCrA8bv4224MaxFrameBytes(width, height) : NacreYCbCr8bv422MaxFrameBytes(width, height);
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
TEST(YCbCr8bv422p, TruncatedFramesStopAtTheRowThatRunsPastTheirEnd)
{
    for (const RoutineRow& routine : kRoutineRows) {
        if (routine.source != kPlain && routine.source != kAlpha) continue;
        for (int width : {5, 40}) {
            const int height = 4;
            const Picture picture = testenc::MakeSyntheticPicture(width, height, 6);
            const auto frame = testenc::EncodeFrame(Info(routine.source).code, picture, testenc::MixedRows(height, 6));
            const auto expected = ExpectedImage(routine, picture, {});
            const size_t realRow = expected.size() / size_t(height);
            for (size_t cut : {size_t(21), size_t(20) + (frame.endBit / 8) / 3, size_t(20) + frame.endBit / 8}) {
                const std::vector<uint8_t> truncated(frame.bytes.begin(), frame.bytes.begin() + long(cut));
                int failing = height;
                for (int y = 0; y < height; ++y)
                    if (8 * testenc::kHeaderBytes + frame.rowEndBits[size_t(y)] > 8 * cut) {
                        failing = y;
                        break;
                    }
                DecodeOptions o;
                o.rowPadding = int32_t((16 - realRow % 16) % 16);
                const auto r = Decode(routine, width, height, truncated, o);
                SCOPED_TRACE(std::string(routine.name) + " width " + std::to_string(width) + " cut " +
                             std::to_string(cut));
                EXPECT_EQ(r.status, failing < height ? kDecodeErrSourceRange : kDecodeOK);
                EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + long(size_t(failing) * realRow),
                                       r.image.begin()));
                EXPECT_TRUE(r.guardsIntact);
            }
        }
    }
}

// Rows shorter than the bytes a routine stores are refused with 10 before anything is
// read or written, although the validator's bit count lets them through.
TEST(YCbCr8bv422p, RowsShorterThanTheStoredBytesAreRefused)
{
    const Picture picture = testenc::MakeSyntheticPicture(3, 2, 5);
    struct Case {
        Source source;
        Dst dst;
    };
    for (const Case c : {Case{kPlain, Dst::k2vuy}, Case{kPlain, Dst::kv210}, Case{kPlain, Dst::kb64a},
                         Case{kAlpha, Dst::kV416}, Case{kAlpha, Dst::kY216}}) {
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
TEST(YCbCr8bv422p, ReachedThroughTheDispatchers)
{
    const int width = 40, height = 3;
    const Picture picture = testenc::MakeSyntheticPicture(width, height, 8);
    for (const RoutineRow* routine : BothSources()) {
        const auto frame = testenc::EncodeFrame(Info(routine->source).code, picture, testenc::MixedRows(height, 4));
        const auto expected = ExpectedImage(*routine, picture, {});
        const size_t realRow = expected.size() / height;
        const size_t rowBytes = (realRow + 15) / 16 * 16;
        for (NacreDispatcher which : {kNacreDispatchUniversal, kNacreDispatchYCbCr8bv422})
            for (DecodeFlags flags : {0u, 3u}) {
                std::vector<uint8_t> dst(rowBytes * height + 16), line(16 * width + 64);
                uint8_t* base = dst.data() + ((16 - (reinterpret_cast<uintptr_t>(dst.data()) & 15)) & 15);
                int32_t wordIndex = 0;
                uint32_t bitOffset = 0;
                const DecodeStatus status =
                    NacreDecodeFrameWithLength(which, Info(routine->dst).code, width, height, int32_t(rowBytes), base,
                                               0, &wordIndex, &bitOffset, frame.bytes.data(), flags, line.data(),
                                               frame.bytes.size());
                EXPECT_EQ(status, kDecodeOK) << routine->name;
                EXPECT_EQ(wordIndex, int32_t(frame.EndWordIndex())) << routine->name;
                for (int y = 0; y < height; ++y)
                    EXPECT_TRUE(std::equal(expected.begin() + long(size_t(y) * realRow),
                                           expected.begin() + long(size_t(y + 1) * realRow),
                                           base + size_t(y) * rowBytes))
                        << routine->name << " row " << y << " flags " << flags;
            }
    }
}

// Every routine stays inside its line-buffer size, counted from lineBuffer: the buffer
// here ends exactly there (AddressSanitizer sees any byte beyond), at each phase mod 4 and
// each destination phase mod 16. The alpha-dropping scalar routines of the alpha source
// keep to the smaller size of the source without alpha; its SSE2 routines, which store
// 4 bytes a pair too, check against the size of their own source.
TEST(YCbCr8bv422p, LineBufferStaysWithinItsSize)
{
    std::vector<const RoutineRow*> routines;
    for (const RoutineRow& r : kRoutineRows)
        if (r.source == kPlain || r.source == kAlpha) routines.push_back(&r);
    for (const RoutineRow* routine : routines)
        for (int width : {1, 2, 7, 30, 31, 38, 64}) {
            const int height = 3;
            const Picture picture = testenc::MakeSyntheticPicture(width, height, 2);
            const auto frame = testenc::EncodeFrame(Info(routine->source).code, picture, testenc::MixedRows(height, 3));
            const auto expected = ExpectedImage(*routine, picture, {});
            const size_t bytes = routine->sse && routine->source == kAlpha
                                     ? NacreYCbCrA8bv4224pLineBufferBytes(uint32_t(width))
                                     : LineBufferBytes(*routine, uint32_t(width));
            const size_t rowBytes = expected.size() / size_t(height);
            for (uint32_t phase = 0; phase < 4; ++phase) {
                const std::unique_ptr<uint8_t[]> line(new uint8_t[bytes + phase]);
                std::vector<uint8_t> dst(expected.size() + 16);
                int32_t wordIndex = 5;
                uint32_t bitOffset = 0;
                const DecodeCall call{width,     height,     int32_t(rowBytes), dst.data() + 4 * phase,
                                      0,         &wordIndex, &bitOffset,        frame.bytes.data(),
                                      line.get() + phase, 1, frame.bytes.data() + frame.bytes.size()};
                const DecodeStatus status = routine->entry(call);
                EXPECT_EQ(status, routine->sse && rowBytes % 16 ? kDecodeWarnRowBytesAlign : kDecodeOK)
                    << routine->name;
                EXPECT_EQ(std::vector<uint8_t>(dst.begin() + 4 * phase, dst.begin() + 4 * phase + long(expected.size())),
                          expected)
                    << routine->name << " width " << width << " phase " << phase;
            }
        }
}

}  // namespace
}  // namespace nacre::test
