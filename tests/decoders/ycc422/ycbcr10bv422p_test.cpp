// The 10-bit 4:2:2 progressive sources YCbCr10bv422p and "CA2p": frames written bit by bit
// from the row syntax (row-start values, the read bound with every codeword 16 bits long),
// worked pixels of every destination kind, and the expected rows from which the shared
// tests of the 4:2:2 progressive families check every routine against the test encoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "decoders/common/predictors.h"
#include "decoders/common/ycc10_to_rgb.h"
#include "decoders/ycc422/ycc422p_core.h"
#include "ycc422p_test_support.h"

namespace nacre::test {

// The bytes a row of destination d holds for a 10-bit 4:2:2 source.
std::vector<uint8_t> ExpectedRow10(Dst d, bool alphaSource, const Picture& p, int y, ColorSpace cs, uint32_t oa)
{
    const std::vector<Pair> pairs = PairsOf(p, y);
    if (Info(d).unit != Unit::kPixel) return ExpectedPairRow(d, pairs, 10);
    return ExpectedPixelRow10(d, alphaSource, PixelsOf(pairs, p.width), cs, oa);
}

namespace {

constexpr Source kPlain = Source::kYCbCr10bv422p;
constexpr Source kAlpha = Source::kYCbCrA10bv4224p;

std::string Codeword(Source s, testenc::CodeId id, uint32_t symbol)
{
    return Bits(testenc::CodewordOf(testenc::FamilyFor(Info(s).code), id, symbol));
}

// A coded row of `pairs` pairs whose every codeword is the 16-bit one of symbol 512.
std::string LongCodedRow(Source s, int pairs)
{
    const std::string p = Codeword(s, testenc::CodeId::Primary, 512), c = Codeword(s, testenc::CodeId::Secondary, 512);
    EXPECT_EQ(p.size(), 16u);
    EXPECT_EQ(c.size(), 16u);
    std::string row = "0";
    for (int k = 0; k < pairs; ++k) row += Info(s).alpha ? c + p + c + c + p + c : p + c + p + c;
    return row;
}

DecodeResult DecodeBits(Source s, Dst d, int width, int height, const std::string& bits, ColorSpace cs = 0)
{
    DecodeOptions o;
    o.wordIndex = 0;
    o.colorSpace = cs;
    return Decode(ScalarRoutine(s, d), width, height, BodyFromBits(bits), o);
}

// A coded first row of zero residuals gives the row-start values: Y 502, Cb 512, Cr 512
// (and alpha 502); the residual 0 is 4 bits in the primary code and 2 in the secondary.
TEST(YCbCr10bv422p, CodedFirstRowOfZeroResiduals)
{
    const std::string plain = "0 0000 00 0000 00";
    const std::string alpha = "0 00 0000 00 00 0000 00";
    for (Source s : {kPlain, kAlpha}) {
        const std::string& bits = s == kAlpha ? alpha : plain;
        SCOPED_TRACE(Info(s).name);
        const auto uyvy = DecodeBits(s, Dst::kUYVY, 2, 1, bits);
        EXPECT_EQ(uyvy.status, kDecodeOK);
        EXPECT_EQ(uyvy.image, (std::vector<uint8_t>{0x7D, 0x80, 0x7D, 0x80}));
        EXPECT_EQ(uyvy.bitOffset, bits.size() - std::count(bits.begin(), bits.end(), ' '));
        EXPECT_EQ(DecodeBits(s, Dst::kyuvs, 2, 1, bits).image, (std::vector<uint8_t>{0x7D, 0x80, 0x7D, 0x80}));
        EXPECT_EQ(DecodeBits(s, Dst::k2vuy, 2, 1, bits).image, (std::vector<uint8_t>{0x80, 0x7D, 0x80, 0x7D}));
        EXPECT_EQ(LE16(DecodeBits(s, Dst::kv216, 2, 1, bits).image),
                  (std::vector<uint32_t>{0x8000, 0x7D80, 0x8000, 0x7D80}));
        EXPECT_EQ(LE16(DecodeBits(s, Dst::kY216, 2, 1, bits).image),
                  (std::vector<uint32_t>{0x2000, 0x1F60, 0x2000, 0x1F60}));
        EXPECT_EQ(DecodeBits(s, Dst::kv210, 2, 1, bits).image,
                  (std::vector<uint8_t>{0x00, 0xDA, 0x07, 0x20, 0xF6, 0x01, 0x00, 0x00}));
        // colorSpace 0: 32 and 'VRGB' (with alpha 502 from the alpha source, 0x80).
        const uint8_t a = s == kAlpha ? 0x80 : 0xFF;
        EXPECT_EQ(DecodeBits(s, Dst::k32, 2, 1, bits).image, (std::vector<uint8_t>{a, 0x80, 0x7F, 0x80, a, 0x80, 0x7F, 0x80}));
        EXPECT_EQ(DecodeBits(s, Dst::kVRGB, 2, 1, bits).image,
                  (std::vector<uint8_t>{a, 0x7E, 0x7D, 0x7E, a, 0x7E, 0x7D, 0x7E}));
        EXPECT_EQ(DecodeBits(s, Dst::kBGRA, 2, 1, bits).image,
                  (std::vector<uint8_t>{0x80, 0x7F, 0x80, a, 0x80, 0x7F, 0x80, a}));
    }
    // The 16-bit formats from the alpha source: R 0x8000, G 0x7FF0, B 0x8000, A 0x8000.
    EXPECT_EQ(DecodeBits(kAlpha, Dst::kA46L, 1, 1, alpha).image,
              (std::vector<uint8_t>{0x00, 0x80, 0xF0, 0x7F, 0x00, 0x80, 0x00, 0x80}));
    EXPECT_EQ(DecodeBits(kAlpha, Dst::kL64A, 1, 1, alpha).image,
              (std::vector<uint8_t>{0x00, 0x80, 0x00, 0x80, 0xF0, 0x7F, 0x00, 0x80}));
    EXPECT_EQ(DecodeBits(kAlpha, Dst::kb64a, 1, 1, alpha).image,
              (std::vector<uint8_t>{0x80, 0x00, 0x80, 0x00, 0x7F, 0xF0, 0x80, 0x00}));
    // ... and from the source without alpha, whose alpha is the opaque 0xFFF0.
    EXPECT_EQ(DecodeBits(kPlain, Dst::kb64a, 1, 1, plain).image,
              (std::vector<uint8_t>{0xFF, 0xF0, 0x80, 0x00, 0x7F, 0xF0, 0x80, 0x00}));
    EXPECT_EQ(DecodeBits(kPlain, Dst::kA46L, 1, 1, plain).image,
              (std::vector<uint8_t>{0x00, 0x80, 0xF0, 0x7F, 0x00, 0x80, 0xF0, 0xFF}));
    EXPECT_EQ(DecodeBits(kPlain, Dst::kL64A, 1, 1, plain).image,
              (std::vector<uint8_t>{0xF0, 0xFF, 0x00, 0x80, 0xF0, 0x7F, 0x00, 0x80}));
}

// Every codeword 16 bits long: width 4, height 3 takes 129 bits a row (193 with alpha);
// after the third row the next bit is bit 3 of word 12 (18), and 4·12 + 4 = 52 > 51
// (4·18 + 4 = 76 > 74): status 4 with all three rows written.
TEST(YCbCr10bv422p, LongCodewordsEndInTheSourceRangeStatus)
{
    struct Case {
        Source source;
        int32_t word;
        uint32_t bound;
    };
    for (const Case c : {Case{kPlain, 12, NacreYCbCr10bv422MaxFrameBytes(4, 3)},
                         Case{kAlpha, 18, NacreYCbCrA10bv4224MaxFrameBytes(4, 3)}}) {
        const std::string row = LongCodedRow(c.source, 2);
        EXPECT_EQ(row.size(), c.source == kAlpha ? 193u : 129u);
        EXPECT_EQ(c.bound, c.source == kAlpha ? 74u : 51u);
        for (Dst d : {Dst::kUYVY, Dst::kv210, Dst::kv216, Dst::kVUYA, Dst::kv410, Dst::kb64a}) {
            const auto r = DecodeBits(c.source, d, 4, 3, row + row + row);
            EXPECT_EQ(r.status, kDecodeErrSourceRange) << Info(d).name;
            EXPECT_EQ(r.wordIndex, c.word) << Info(d).name;
            EXPECT_EQ(r.bitOffset, 3u) << Info(d).name;
            EXPECT_TRUE(r.guardsIntact);
            // Every row written: the last row is not the guard pattern.
            const size_t realRow = size_t(RealRowBytes(d, 4));
            EXPECT_NE(std::vector<uint8_t>(r.image.end() - long(realRow), r.image.end()),
                      std::vector<uint8_t>(realRow, kGuard));
        }
    }
    // Taller frames fail after the eighth row; rows 9 and 10 stay unwritten.
    struct Tall {
        Source source;
        int width;
    };
    for (const Tall t : {Tall{kPlain, 2}, Tall{kAlpha, 1}}) {
        std::string bits;
        for (int y = 0; y < 10; ++y) bits += LongCodedRow(t.source, 1);
        const auto r = DecodeBits(t.source, Dst::k2vuy, t.width, 10, bits);
        EXPECT_EQ(r.status, kDecodeErrSourceRange);
        EXPECT_EQ(uint64_t(r.wordIndex) * 32 + r.bitOffset, 8 * (bits.size() / 10));
        EXPECT_NE(r.image[7 * 4], kGuard);
        EXPECT_EQ(std::vector<uint8_t>(r.image.begin() + 8 * 4, r.image.end()), std::vector<uint8_t>(8, kGuard));
    }
}

// The same through every SSE2 routine and its twin: width 64, height 4, reading from word 5,
// 2049 bits a row (3073 with alpha); after the fourth row the next bit is bit 4 of word
// 261 (389), beyond 20 + 901 (20 + 1349) bytes: status 4 with every row written.
TEST(YCbCr10bv422p, LongCodewordsThroughTheSse2Routines)
{
    for (const RoutineRow& routine : kRoutineRows) {
        if (!routine.sse || (routine.source != kPlain && routine.source != kAlpha)) continue;
        const std::string row = LongCodedRow(routine.source, 32);
        EXPECT_EQ(row.size(), routine.source == kAlpha ? 3073u : 2049u);
        std::vector<uint8_t> frame(20, 0);
        const auto body = BodyFromBits(row + row + row + row);
        frame.insert(frame.end(), body.begin(), body.end());
        DecodeOptions o;
        o.rowPadding = WholeBlockPadding(RealRowBytes(routine.dst, 64));
        for (const RoutineRow* r : {&routine, &RoutineNamed(std::string(routine.name, std::strlen(routine.name) - 3).c_str())}) {
            if (SkippedWithoutSse2(*r)) continue;
            const auto result = Decode(*r, 64, 4, frame, o);
            EXPECT_EQ(result.status, kDecodeErrSourceRange) << r->name;
            EXPECT_EQ(result.wordIndex, routine.source == kAlpha ? 389 : 261) << r->name;
            EXPECT_EQ(result.bitOffset, 4u) << r->name;
            EXPECT_NE(result.image.back(), kGuard) << r->name;
        }
    }
    EXPECT_EQ(NacreYCbCr10bv422MaxFrameBytes(64, 4), 901u);
    EXPECT_EQ(NacreYCbCrA10bv4224MaxFrameBytes(64, 4), 1349u);
}

// Sums wrap modulo 1024 and the predictors floor: a raw row, then a coded row predicted
// from it. Pair 0: Y0 = 1000 + 100 wraps to 76; Y1's prediction floors the negative
// (3·76 + 3·3 − 2·1000) / 4; pair 1's Cb = 10 + floor((0 − 3) / 2) = 8.
TEST(YCbCr10bv422p, PredictionsWrapAndFloor)
{
    const auto ten = [](uint32_t v) {
        std::string s;
        for (int i = 9; i >= 0; --i) s += (v >> i & 1) ? '1' : '0';
        return s;
    };
    const auto P = testenc::CodeId::Primary;
    const auto S = testenc::CodeId::Secondary;
    // Row 0 raw: pair 0 (Y0 1000, Cb 3, Y1 3, Cr 0), pair 1 (Y0 3, Cb 10, Y1 3, Cr 0).
    std::string bits = "1" + ten(1000) + ten(3) + ten(3) + ten(0) + ten(3) + ten(10) + ten(3) + ten(0);
    // Row 1 coded. Pair 0: Y0 residual 100 on the prediction 1000 (the Y0 above), Cb left
    // at 0 (residual -3 on the Cb above, 3), Y1 residual on floor((3·76 + 3·3 − 2·1000) / 4).
    const uint32_t y1Prediction = uint32_t((3 * 76 + 3 * 3 - 2 * 1000) >> 2) & 1023;  // floor of a negative sum
    bits += "0" + Codeword(kPlain, P, 100) + Codeword(kPlain, S, 1021) + Codeword(kPlain, P, (1022 - y1Prediction) & 1023) +
            Codeword(kPlain, S, 0);
    // Pair 1: all residuals 0; Cb = 10 + floor((0 − 3) / 2) = 8.
    bits += Codeword(kPlain, P, 0) + Codeword(kPlain, S, 0) + Codeword(kPlain, P, 0) + Codeword(kPlain, S, 0);
    const auto r = DecodeBits(kPlain, Dst::kv216, 4, 2, bits);
    EXPECT_EQ(r.status, kDecodeOK);
    const auto row1 = LE16(std::vector<uint8_t>(r.image.begin() + 16, r.image.end()));
    EXPECT_EQ(row1[0] >> 6, 0u);    // Cb of pair 0
    EXPECT_EQ(row1[1] >> 6, 76u);   // Y0: 1000 + 100 wraps
    EXPECT_EQ(row1[3] >> 6, 1022u); // Y1
    EXPECT_EQ(row1[4] >> 6, 8u);    // Cb of pair 1: above 10, left 0, aboveLeft 3
}

// A raw row of width 4, Rec. 709: pairs (Y0 500, Cb 600, Y1 500, Cr 512) and (500, 607,
// 500, 512); pixel 1 takes Cb 604, the rounded-up mean, pixel 3 pair 1's own 607.
TEST(YCbCr10bv422p, OddPixelsTakeTheRoundedMeanOfTwoPairs)
{
    const std::vector<Sample4> pixels = {{500, 600, 512, 0}, {500, 600, 512, 0}, {500, 607, 512, 0}, {500, 607, 512, 0}};
    const auto rgb = DecodeRawRow(kPlain, Dst::k24, 4, pixels, 1).image;
    EXPECT_EQ(rgb, (std::vector<uint8_t>{127, 122, 173, 127, 122, 176, 127, 122, 177, 127, 122, 177}));
    const auto vrgb = DecodeRawRow(kPlain, Dst::kVRGB, 4, pixels, 1).image;
    EXPECT_EQ(vrgb, (std::vector<uint8_t>{255, 125, 121, 165, 255, 125, 121, 167, 255, 125, 121, 168, 255, 125, 121, 168}));
    const auto b64a = DecodeRawRow(kPlain, Dst::kb64a, 4, pixels, 1).image;
    const uint16_t blue[] = {0xAE10, 0xB030, 0xB1C0, 0xB1C0}, green[] = {0x7AB0, 0x7A80, 0x7A50, 0x7A50};
    for (int x = 0; x < 4; ++x) {
        const uint8_t* px = b64a.data() + 8 * x;
        EXPECT_EQ(px[2] << 8 | px[3], 0x7F60) << x;
        EXPECT_EQ(px[4] << 8 | px[5], green[x]) << x;
        EXPECT_EQ(px[6] << 8 | px[7], blue[x]) << x;
    }
    // 'S210': Cb 600 and 603, mean 602.
    const std::vector<Sample4> studio = {{500, 600, 512, 0}, {500, 600, 512, 0}, {500, 603, 512, 0}, {500, 603, 512, 0}};
    const auto s210 = DecodeRawRow(kPlain, Dst::kS210, 4, studio, 1).image;
    const uint32_t b[] = {660, 663, 665, 665}, g[] = {484, 484, 483, 483};
    for (int x = 0; x < 4; ++x) {
        const uint8_t* w = s210.data() + 4 * x;
        const uint32_t word = uint32_t(w[0]) << 24 | w[1] << 16 | w[2] << 8 | w[3];
        EXPECT_EQ(word, 500u << 20 | g[x] << 10 | b[x]) << x;
    }
    // 8-bit 4:4:4 slots of an odd pixel between chroma 0 and 4 hold 0; 'v410' the mean 2.
    const std::vector<Sample4> low = {{64, 0, 511, 0}, {64, 0, 511, 0}, {64, 4, 512, 0}, {64, 4, 512, 0}};
    EXPECT_EQ(DecodeRawRow(kPlain, Dst::kv408, 4, low).image[4], 0);
    EXPECT_EQ(DecodeRawRow(kPlain, Dst::kv408, 4, low).image[6], 128);
    const auto v410 = DecodeRawRow(kPlain, Dst::kv410, 4, low).image;
    const uint32_t w1 = v410[4] | v410[5] << 8 | v410[6] << 16 | uint32_t(v410[7]) << 24;
    EXPECT_EQ(w1, 512u << 22 | 64u << 12 | 2u << 2);
}

// The alpha source: each pixel keeps its own alpha (never averaged), mapped per format.
TEST(YCbCrA10bv4224p, AlphaOfEveryPixel)
{
    // Width 4: alpha 64, 65, 502, 939 over neutral grey 502.
    const std::vector<Sample4> pixels = {{502, 512, 512, 64}, {502, 512, 512, 65}, {502, 512, 512, 502},
                                         {502, 512, 512, 939}};
    const auto l64a = DecodeRawRow(kAlpha, Dst::kL64A, 4, pixels).image;
    const uint16_t expected[] = {0x0000, 0x0050, 0x8000, 0xFFA0};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(l64a[8 * x] | l64a[8 * x + 1] << 8, expected[x]) << x;
        EXPECT_EQ(l64a[8 * x + 2] | l64a[8 * x + 3] << 8, 0x8000) << x;
        EXPECT_EQ(l64a[8 * x + 4] | l64a[8 * x + 5] << 8, 0x7FF0) << x;
    }
    // Width 2 with alpha 66 and 940: 1 and 255 in every 8-bit format with an alpha slot.
    const std::vector<Sample4> pair = {{502, 512, 512, 66}, {502, 512, 512, 940}};
    for (Dst d : {Dst::kVRGB, Dst::k32, Dst::kABGR, Dst::kr408}) {
        const auto img = DecodeRawRow(kAlpha, d, 2, pair).image;
        EXPECT_EQ(img[0], 1) << Info(d).name;
        EXPECT_EQ(img[4], 255) << Info(d).name;
    }
    for (Dst d : {Dst::kBGRA, Dst::kRGBA, Dst::kVUYA, Dst::kv408}) {
        const auto img = DecodeRawRow(kAlpha, d, 2, pair).image;
        EXPECT_EQ(img[3], d == Dst::kVUYA || d == Dst::kv408 ? 66 / 4 : 1) << Info(d).name;
        EXPECT_EQ(img[7], d == Dst::kVUYA || d == Dst::kv408 ? 235 : 255) << Info(d).name;
    }
    // Width 3: pixel 1 takes alpha 900 (0xF440), pixel 2 alpha 300 (0x44F0); 700 gives no pixel.
    const std::vector<Sample4> three = {{502, 512, 512, 100}, {502, 512, 512, 900}, {502, 512, 512, 300}};
    const Picture p = PictureOf(3, three, 10);
    const auto frame = testenc::EncodeFrame(Info(kAlpha).code, p, RowKind::Raw);
    const auto r = Decode(ScalarRoutine(kAlpha, Dst::kb64a), 3, 1, frame.bytes);
    EXPECT_EQ(r.image[8] << 8 | r.image[9], 0xF440);
    EXPECT_EQ(r.image[16] << 8 | r.image[17], 0x44F0);
}

// Without alpha the slots take the fill of a non-zero low byte of opaqueAlpha.
TEST(YCbCr10bv422p, OpaqueAlphaFills)
{
    const std::vector<Sample4> pixels = {{502, 512, 512, 0}, {502, 512, 512, 0}};
    EXPECT_EQ(DecodeRawRow(kPlain, Dst::kr408, 2, pixels).image[0], 255);
    EXPECT_EQ(DecodeRawRow(kPlain, Dst::kVUYA, 2, pixels).image[3], 235);
    EXPECT_EQ(DecodeRawRow(kPlain, Dst::kv408, 2, pixels).image[3], 235);
    EXPECT_EQ(LE16(DecodeRawRow(kPlain, Dst::kV416, 2, pixels).image)[3], 0xEB00u);
    EXPECT_EQ(DecodeRawRow(kPlain, Dst::kVRGB, 2, pixels).image[0], 255);
    EXPECT_EQ(DecodeRawRow(kPlain, Dst::kRGBA, 2, pixels).image[3], 255);
    EXPECT_EQ(LE16(DecodeRawRow(kPlain, Dst::kL64A, 2, pixels).image)[0], 0xFFF0u);
}


// The scalar 4:2:2 cores predict two samples a 32-bit word (Ycc422PackedLanes). Each lane
// must give the one-sample predictor's value for every input: the gradient depends on
// left + above and aboveLeft, the half-gradient on left, aboveLeft and above, the left
// prediction on left and the residual, so the loops
// below cover every value they can take at 8 and 10 bits (signed chroma included), with
// the other lane and the residuals varied alongside.
template <int kBits, bool kSigned>
struct LaneTraits {
    static constexpr int kDepth = kBits;
    static constexpr bool kSignedChroma = kSigned;
};

template <class Traits>
void ExpectPackedLanesExact()
{
    using Lanes = ycc422::Ycc422PackedLanes<Traits>;
    constexpr uint32_t m = (1u << Traits::kDepth) - 1, f = ycc422::ChromaSignFlip<Traits>();
    const auto word = [](uint32_t lo, uint32_t hi) { return lo | hi << 16; };
    uint32_t failures = 0;
    for (uint32_t sum = 0; sum <= 2 * m; ++sum) {
        const uint32_t left = std::min(sum, m), above = sum - left;
        for (uint32_t aboveLeft = 0; aboveLeft <= m; ++aboveLeft) {
            // The other lane: the mirrored inputs, so both lanes meet every extreme. The
            // residual goes into the sum before the shift, so its extremes are tried too.
            for (const uint32_t r : {(sum * 7 + aboveLeft * 3) & m, 0u, m}) {
                const uint32_t got = Lanes::Gradient(word(left, m - left), word(above, m - above),
                                                     word(aboveLeft, m - aboveLeft), word(r, m - r));
                failures += (got & 0xFFFF) != ((GradientPredictor(left, above, aboveLeft) + r) & m);
                failures += (got >> 16) != ((GradientPredictor(m - left, m - above, m - aboveLeft) + m - r) & m);
            }
        }
    }
    for (uint32_t left = 0; left <= m; ++left) {
        for (uint32_t aboveLeft = 0; aboveLeft <= m; ++aboveLeft) {
            const uint32_t above = (left * 5 + aboveLeft) & m, r = (left + aboveLeft * 11) & m;
            const uint32_t got = Lanes::HalfGradient(word(left, m - left), word(above, m - above),
                                                     word(aboveLeft, m - aboveLeft), word(r, m - r));
            const auto expected = [&](uint32_t l, uint32_t a, uint32_t al, uint32_t res) {
                return (ycc422::HalfGradientPredictor(l ^ f, a, al ^ f) + res) & m;
            };
            failures += (got & 0xFFFF) != expected(left, above, aboveLeft, r);
            failures += (got >> 16) != expected(m - left, m - above, m - aboveLeft, m - r);
        }
    }
    for (uint32_t left = 0; left <= m; ++left)
        for (uint32_t r = 0; r <= m; ++r) {
            const uint32_t got = Lanes::Left(word(left, m - left), word(r, m - r));
            failures += (got & 0xFFFF) != ((left + r) & m);
            failures += (got >> 16) != ((2 * m - left - r) & m);
        }
    EXPECT_EQ(failures, 0u) << Traits::kDepth << " bits";
}

TEST(Ycc422PackedLanes, EqualTheOneSamplePredictorsForEveryInput)
{
    ExpectPackedLanesExact<LaneTraits<10, false>>();
    ExpectPackedLanesExact<LaneTraits<8, false>>();
    ExpectPackedLanesExact<LaneTraits<8, true>>();
}

}  // namespace
}  // namespace nacre::test
