// The 10-bit Y'CbCr 4:4:4 interlaced sources (79 42 52 0A and "CA4i"): frames written bit
// by bit from the row syntax (every coded row from the row-start values, wrapping, the
// stored position, the read bound) and the worked values of the writers through these
// sources' routines. Every routine against the test encoder, truncated frames and the
// dispatchers are tested with the progressive sources in ycbcr10bv444p_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ycc444/ycbcr10bv444_test_support.h"

namespace nacre::test {
namespace {

using testenc::CodeId;

constexpr Source kPlain = Source::kYCbCr10bv444i;
constexpr Source kAlpha = Source::kYCbCrA10bv4444i;

std::vector<uint32_t> LE32(const std::vector<uint8_t>& b)
{
    std::vector<uint32_t> w;
    for (size_t i = 0; i + 3 < b.size(); i += 4) w.push_back(b[i] | b[i + 1] << 8 | b[i + 2] << 16 | uint32_t(b[i + 3]) << 24);
    return w;
}

uint32_t V410(uint32_t y, uint32_t cb, uint32_t cr) { return cr << 22 | y << 12 | cb << 2; }

// A coded pixel's codewords in stream order: (A,) Y', Cb, Cr.
std::string CodedPixel(Source s, uint32_t y, uint32_t cb, uint32_t cr, uint32_t a = 0)
{
    std::string bits = Info(s).alpha ? Codeword(s, CodeId::Secondary, a) : "";
    return bits + Codeword(s, CodeId::Primary, y) + Codeword(s, CodeId::Secondary, cb) +
           Codeword(s, CodeId::Secondary, cr);
}

uint64_t Position(const DecodeResult& r) { return uint64_t(r.wordIndex) * 32 + r.bitOffset; }

// ---------------------------------------------------------------------------
// Row syntax and prediction

// A coded row of zero symbols is Y' 502, Cb 512, Cr 512 (A 502) in every pixel, 7 bits a
// pixel (9 with alpha); a raw row carries its samples plainly in 30 bits a pixel (40); a
// coded row after it starts again from the row-start values.
TEST(YCbCr10bv444i, EveryCodedRowStartsFromTheRowStartValues)
{
    for (Source s : {kPlain, kAlpha}) {
        SCOPED_TRACE(Info(s).name);
        const bool alpha = Info(s).alpha;
        const std::string zero = "0" + CodedPixel(s, 0, 0, 0) + CodedPixel(s, 0, 0, 0);
        ASSERT_EQ(zero.size(), alpha ? 19u : 15u);
        const std::string raw = "1" + RawPixel(64, 100, 900, alpha ? 940 : -1) + RawPixel(1023, 0, 7, alpha ? 0 : -1);
        ASSERT_EQ(raw.size(), alpha ? 81u : 61u);
        const std::string bits = zero + raw + zero;

        const auto v410 = DecodeBits(s, Dst::kv410, 2, 3, bits);
        EXPECT_EQ(v410.status, kDecodeOK);
        EXPECT_EQ(Position(v410), bits.size());
        const uint32_t start = V410(502, 512, 512);
        EXPECT_EQ(LE32(v410.image), (std::vector<uint32_t>{start, start, V410(64, 100, 900), V410(1023, 0, 7), start, start}));

        // 'V416' shows alpha: A 502 from the row start, the raw row's own, or the opaque fill.
        const auto v416 = DecodeBits(s, Dst::kV416, 2, 3, bits);
        const auto a = [&](uint32_t fromSource) { return alpha ? fromSource * 64 : 0xEB00u; };
        const std::vector<uint32_t> zeroPixel{512 * 64, 512 * 64, 502 * 64, a(502)};
        std::vector<uint32_t> expected;
        for (const auto& px : {zeroPixel, zeroPixel, {900 * 64, 100 * 64, 64 * 64, a(940)}, {7 * 64, 0, 1023 * 64, a(0)},
                               zeroPixel, zeroPixel})
            expected.insert(expected.end(), px.begin(), px.end());
        EXPECT_EQ(LE16(v416.image), expected);
    }
}

// Each channel wraps modulo 1024 on its own: symbol 1023 takes 1 away, a sum past 1023
// starts again at 0; no residual reaches another channel.
TEST(YCbCr10bv444i, LeftPredictionWrapsPerChannel)
{
    for (Source s : {kPlain, kAlpha}) {
        SCOPED_TRACE(Info(s).name);
        const std::string bits = "0" + CodedPixel(s, 1023, 1, 1023, 1023) + CodedPixel(s, 522, 1023, 2, 523) +
                                 CodedPixel(s, 1, 0, 1023, 1);
        const auto v410 = DecodeBits(s, Dst::kv410, 3, 1, bits);
        EXPECT_EQ(v410.status, kDecodeOK);
        EXPECT_EQ(Position(v410), bits.size());
        EXPECT_EQ(LE32(v410.image), (std::vector<uint32_t>{V410(501, 513, 511), V410(1023, 512, 513), V410(0, 512, 512)}));
        if (Info(s).alpha) {
            const auto v408 = DecodeBits(s, Dst::kv408, 3, 1, bits);  // A 501, 0, 1 as A >> 2
            EXPECT_EQ(v408.image, (std::vector<uint8_t>{128, 125, 127, 125, 128, 255, 128, 0, 128, 0, 128, 0}));
        }
    }
}

// The start position is the word index plus the bit offset's whole words: word 1 bit 40,
// word 0 bit 72 and word 2 bit 8 are the same bit. The stored position is the bit after
// the last row, a bit offset below 32.
TEST(YCbCr10bv444i, StartAndStoredPosition)
{
    const std::string body = std::string(72, '0') + "1" + RawPixel(64, 512, 512) + RawPixel(940, 512, 512) + "0" +
                             CodedPixel(kPlain, 0, 0, 0) + CodedPixel(kPlain, 0, 0, 0);
    for (const auto& [wordIndex, bitOffset] : {std::pair{2, 8u}, std::pair{1, 40u}, std::pair{0, 72u}}) {
        DecodeOptions o = AtWordZero();
        o.wordIndex = wordIndex;
        o.bitOffset = bitOffset;
        const auto r = Decode(ScalarRoutine(kPlain, Dst::k24), 2, 2, BodyFromBits(body), o);
        EXPECT_EQ(r.status, kDecodeOK);
        EXPECT_EQ(r.wordIndex, 4);  // bit 72 + 61 + 15 = 148
        EXPECT_EQ(r.bitOffset, 20u);
        EXPECT_EQ(r.image, (std::vector<uint8_t>{0, 0, 0, 255, 255, 255, 128, 127, 128, 128, 127, 128}));
    }
}

// Rows whose every codeword is 16 bits long outgrow the worst-case frame size: at width 4
// and height 10 the position after row 8 passes the bound (so rows 9 and 10 are not
// written); at height 3 only the last row does, and all three are written. Status 4 either
// way, with the position after the failing row.
TEST(YCbCr10bv444i, ReadBoundWithEveryCodewordSixteenBitsLong)
{
    struct Case {
        Source source;
        int height, rowsWritten;
    };
    for (const Case c : {Case{kPlain, 10, 8}, Case{kAlpha, 10, 8}, Case{kPlain, 3, 3}, Case{kAlpha, 3, 3}}) {
        SCOPED_TRACE(std::string(Info(c.source).name) + " height " + std::to_string(c.height));
        const int width = 4;
        std::string row = "0";
        for (int x = 0; x < width; ++x) row += CodedPixel(c.source, 512, 512, 512, 512);
        ASSERT_EQ(row.size(), Info(c.source).alpha ? 257u : 193u);
        std::string bits;
        for (int y = 0; y < c.height; ++y) bits += row;
        const auto r = DecodeBits(c.source, Dst::kv410, width, c.height, bits + std::string(64, '0'));
        EXPECT_EQ(r.status, kDecodeErrSourceRange);
        EXPECT_EQ(Position(r), uint64_t(c.rowsWritten) * row.size());
        // 502 + 512 and 512 + 512 in the even pixels, back to the row-start values in the odd ones.
        const std::vector<uint32_t> written{V410(1014, 0, 0), V410(502, 512, 512), V410(1014, 0, 0), V410(502, 512, 512)};
        const auto words = LE32(r.image);
        for (int y = 0; y < c.height; ++y) {
            const std::vector<uint32_t> got(words.begin() + 4 * y, words.begin() + 4 * y + 4);
            EXPECT_EQ(got, y < c.rowsWritten ? written : std::vector<uint32_t>(4, 0xA5A5A5A5u)) << "row " << y;
        }
        EXPECT_TRUE(r.guardsIntact);
    }
}

// ---------------------------------------------------------------------------
// Worked values of the writers, through one raw pixel of each source (alpha 940 where
// the source has it, which every alpha slot stores as opaque)

std::string OnePixel(Source s, uint32_t y, uint32_t cb, uint32_t cr)
{
    return "1" + RawPixel(y, cb, cr, Info(s).alpha ? 940 : -1);
}

// R, G and B at each destination's precision (12 bits for the 16-bit formats), green from
// the unclamped, truncated red and blue; every colorSpace but 1 and 2 is Rec. 601.
TEST(YCbCr10bv444i, WorkedConversions)
{
    struct Case {
        uint32_t y, cb, cr;
        ColorSpace cs;
        Dst dst;
        RgbValues rgb;
    };
    const Case cases[] = {
        {64, 512, 512, 1, Dst::k24, {0, 0, 0}},
        {940, 512, 512, 2, Dst::kb64a, {4095, 4095, 4095}},
        {502, 512, 512, 0, Dst::k24, {128, 127, 128}},
        {502, 512, 512, 0, Dst::kF210, {512, 511, 512}},
        {502, 512, 512, 0, Dst::kb64a, {2048, 2047, 2048}},
        {502, 512, 512, 0, Dst::kS210, {502, 502, 502}},
        {502, 512, 512, 0, Dst::kVRGB, {126, 125, 126}},
        {0, 0, 0, 0, Dst::k24, {0, 134, 0}},
        {0, 0, 0, 3, Dst::k24, {0, 134, 0}},
        {0, 0, 0, 4, Dst::k24, {0, 134, 0}},
        {0, 0, 0, -1, Dst::k24, {0, 134, 0}},
        {0, 0, 0, 1000, Dst::k24, {0, 134, 0}},
        {0, 0, 0, 1, Dst::k24, {0, 76, 0}},
        {0, 0, 0, 2, Dst::k24, {0, 83, 0}},
        {0, 0, 0, 0, Dst::kS10k, {4, 526, 4}},
        {0, 0, 0, 0, Dst::kVRGB, {1, 132, 1}},
        {0, 0, 7, 0, Dst::k24BG, {0, 132, 0}},
        {1023, 1023, 1023, 0, Dst::kRGBA, {255, 127, 255}},
        {1023, 1023, 1023, 0, Dst::kS210, {1019, 498, 1019}},
        {1023, 1023, 1023, 0, Dst::kVRGB, {254, 125, 254}},
        {64, 512, 1023, 0, Dst::k32, {204, 0, 0}},
        {64, 512, 1023, 0, Dst::kS210, {765, 4, 64}},
        {64, 512, 1023, 0, Dst::kVRGB, {191, 1, 16}},
        {64, 512, 1023, 1, Dst::kABGR, {229, 0, 0}},
        {64, 512, 1023, 1, Dst::kS10k, {851, 4, 64}},
    };
    for (const Case& c : cases) {
        const bool wide = Info(c.dst).rgbScale == RgbScale::k16;
        std::vector<uint8_t> expected;
        PushRgbPixel(expected, c.dst, wide ? RgbValues{c.rgb.r * 16, c.rgb.g * 16, c.rgb.b * 16} : c.rgb,
                     wide ? 0xFFF0 : 255);
        for (Source s : {kPlain, kAlpha}) {
            const auto r = DecodeBits(s, c.dst, 1, 1, OnePixel(s, c.y, c.cb, c.cr), c.cs);
            EXPECT_EQ(r.status, kDecodeOK);
            EXPECT_EQ(r.image, expected) << Info(s).name << " " << Info(c.dst).name << " " << c.y << "/" << c.cb << "/"
                                         << c.cr << " colorSpace " << c.cs;
        }
    }
    // The 10-bit words as bytes: studio black and white in 'S210' and 'S10k'.
    EXPECT_EQ(DecodeBits(kPlain, Dst::kS210, 1, 1, OnePixel(kPlain, 64, 512, 512)).image,
              (std::vector<uint8_t>{0x04, 0x01, 0x00, 0x40}));
    EXPECT_EQ(DecodeBits(kPlain, Dst::kS210, 1, 1, OnePixel(kPlain, 940, 512, 512)).image,
              (std::vector<uint8_t>{0x3A, 0xCE, 0xB3, 0xAC}));
    EXPECT_EQ(DecodeBits(kAlpha, Dst::kS10k, 1, 1, OnePixel(kAlpha, 940, 512, 512)).image,
              (std::vector<uint8_t>{0xEB, 0x3A, 0xCE, 0xB0}));
}

// Alpha of the four-channel source in every kind of slot: full range at 8 bits ('BGRA',
// 'r408') and 16 bits ('A46L'), A >> 2 in 'v408', A × 64 in 'V416'.
TEST(YCbCr10bv444i, AlphaInEverySlot)
{
    struct Case {
        uint32_t a, full8;
        int32_t full16;  // -1: no worked value
    };
    const Case cases[] = {{0, 0, 0},      {64, 0, 0},    {65, 0, 0x0050},  {66, 1, -1},      {500, 127, -1},
                          {502, 128, 0x8000}, {938, 254, -1}, {939, 255, 0xFFA0}, {940, 255, 0xFFF0}, {1023, 255, 0xFFF0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("A " + std::to_string(c.a));
        const std::string bits = "1" + RawPixel(940, 512, 512, int32_t(c.a));
        EXPECT_EQ(DecodeBits(kAlpha, Dst::kBGRA, 1, 1, bits).image[3], c.full8);
        EXPECT_EQ(DecodeBits(kAlpha, Dst::kr408, 1, 1, bits).image, (std::vector<uint8_t>{uint8_t(c.full8), 219, 128, 128}));
        EXPECT_EQ(DecodeBits(kAlpha, Dst::kv408, 1, 1, bits).image[3], c.a >> 2);
        EXPECT_EQ(LE16(DecodeBits(kAlpha, Dst::kV416, 1, 1, bits).image)[3], c.a * 64);
        if (c.full16 >= 0) EXPECT_EQ(LE16(DecodeBits(kAlpha, Dst::kA46L, 1, 1, bits).image)[3], uint32_t(c.full16));
    }
    // 'r408' luma is Y' above black: 64 gives 0, 68 gives 1.
    EXPECT_EQ(DecodeBits(kAlpha, Dst::kr408, 1, 1, "1" + RawPixel(64, 512, 512, 940)).image[1], 0);
    EXPECT_EQ(DecodeBits(kAlpha, Dst::kr408, 1, 1, "1" + RawPixel(68, 512, 512, 940)).image[1], 1);
}

// Chroma 1023 throughout a row of width 7 fills every 4:2:2 format's chroma with its
// largest value; 'v210' takes 24 bytes (a group of three pairs, then one of one pair).
TEST(YCbCr10bv444i, FullChromaInTheFourTwoTwoFormats)
{
    std::string bits = "1";
    for (int x = 0; x < 7; ++x) bits += RawPixel(940, 1023, 1023);
    EXPECT_EQ(DecodeBits(kPlain, Dst::k2vuy, 7, 1, bits).image,
              (std::vector<uint8_t>{255, 235, 255, 235, 255, 235, 255, 235, 255, 235, 255, 235, 255, 235, 255, 235}));
    EXPECT_EQ(LE16(DecodeBits(kPlain, Dst::kY216, 7, 1, bits).image)[0], 16368u);
    EXPECT_EQ(LE16(DecodeBits(kPlain, Dst::kv216, 7, 1, bits).image)[2], 65472u);
    const auto v210 = LE32(DecodeBits(kPlain, Dst::kv210, 7, 1, bits).image);
    EXPECT_EQ(v210, (std::vector<uint32_t>{1023 | 940 << 10 | 1023 << 20, 940 | 1023 << 10 | 940 << 20,
                                           1023 | 940 << 10 | 1023 << 20, 940 | 1023 << 10 | 940 << 20,
                                           1023 | 940 << 10 | 1023 << 20, 940}));
}

}  // namespace
}  // namespace nacre::test
