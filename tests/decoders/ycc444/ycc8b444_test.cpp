// The 8-bit Y'CbCr 4:4:4 sources, progressive " YbR", " YBR", "AYbR", "AYBR" and
// interlaced " ybR", " yBR", "AybR", "AyBR": every routine against rows built here from the
// pictures the test encoder coded, frames written bit by bit from the row syntax of each
// scan, every codeword of the interlaced codes, the worked values of the luma and alpha
// mappings and of the conversions, the read bound, truncated frames, the size functions and
// the dispatchers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "decode_harness.h"
#include "frame_bits.h"
#include "ycc_expected.h"
#include "decoders/common/ycc_to_rgb.h"
#include "support/test_encoder.h"

namespace nacre::test {
namespace {

using testenc::Picture;
using testenc::RowKind;
using Sample4 = std::array<uint16_t, 4>;  // Y, Cb, Cr, A as coded

constexpr Source kSources[] = {Source::kYCbCr8bu444p,   Source::kYCbCr8bv444p,   Source::kYCbCrA8bu4444p,
                               Source::kYCbCrA8bv4444p, Source::kYCbCr8bu444i,   Source::kYCbCr8bv444i,
                               Source::kYCbCrA8bu4444i, Source::kYCbCrA8bv4444i};

bool IsBu(Source s)
{
    return s == Source::kYCbCr8bu444p || s == Source::kYCbCrA8bu4444p || s == Source::kYCbCr8bu444i ||
           s == Source::kYCbCrA8bu4444i;
}


std::vector<const RoutineRow*> ScalarRoutines()
{
    std::vector<const RoutineRow*> rows;
    for (const RoutineRow& r : kRoutineRows)
        if (!r.sse && std::find(std::begin(kSources), std::end(kSources), r.source) != std::end(kSources))
            rows.push_back(&r);
    return rows;
}



// One raw row of pixels into destination d.
std::vector<uint8_t> RawRow(Source s, Dst d, const std::vector<Sample4>& pixels, ColorSpace cs = 0,
                            uint32_t opaqueAlpha = 1)
{
    DecodeOptions o;
    o.colorSpace = cs;
    o.opaqueAlpha = opaqueAlpha;
    o.rowPadding = 8;
    const Picture p = PictureOfPixels(int(pixels.size()), pixels);
    const auto r = DecodeEncoded(ScalarRoutine(s, d), p, {RowKind::Raw}, o);
    EXPECT_EQ(r.status, kDecodeOK);
    return r.image;
}

int32_t TruncClamp(int32_t n, int32_t d, int32_t hi) { return std::clamp(n / d, 0, hi); }

// ---------------------------------------------------------------------------
// The bytes of a destination row, from the formats' layouts and the two source kinds'
// luma and alpha rules as written down here.
std::vector<uint8_t> ExpectedRow(Source s, Dst d, const Picture& p, int row, ColorSpace cs, uint32_t oa)
{
    const bool bu = IsBu(s), alpha = Info(s).alpha, opaque = (oa & 0xFF) != 0;
    const auto Y = [&](int x) { return uint32_t(p.At(x, row, testenc::kY)); };
    const auto Cb = [&](int x) { return uint32_t(p.At(x, row, testenc::kCb)); };
    const auto Cr = [&](int x) { return uint32_t(p.At(x, row, testenc::kCr)); };
    const auto video = [&](uint32_t y) { return bu ? std::min(y + 16, 254u) : y; };
    std::vector<uint8_t> out;
    std::vector<ExpectedPair> pairs;
    for (int x = 0; x < p.width; x += 2) {
        const int l = x == 0 ? 0 : x - 1, r = std::min(x + 1, p.width - 1);
        pairs.push_back({video(Y(x)), (Cb(l) + 2 * Cb(x) + Cb(r) + 2) >> 2, video(Y(r)), (Cr(l) + 2 * Cr(x) + Cr(r) + 2) >> 2});
    }
    if (PushPairRow(d, pairs, out)) return out;

    const YccToRgbCoefficients k = YccCoefficients(cs, 8);
    for (int x = 0; x < p.width; ++x) {
        const uint32_t a = p.A(x, row);
        const uint32_t a8 = !alpha ? (opaque ? 255 : 0) : bu ? a : uint32_t(TruncClamp(255 * (int32_t(a) - 16) + 109, 219, 255));
        const uint32_t a16 = !alpha ? (opaque ? 0xFF80 : 0)
                             : bu   ? (2 * a + a / 128) * 128
                                    : uint32_t(TruncClamp(511 * (int32_t(a) - 16) + 109, 219, 511)) * 128;
        const uint32_t aVideo = !alpha ? (opaque ? 235 : 16) : bu ? (219 * a + 126) / 255 + 16 : a;
        const uint32_t aV416 = !alpha ? (opaque ? 0xEB00 : 0x1000) : bu ? ((876 * a + 126) / 255 + 64) * 64 : 256 * a;
        const uint32_t y = Y(x), cb = Cb(x), cr = Cr(x), vy = video(y);
        const uint32_t yo = bu ? y : y >= 16 ? y - 16 : 0;  // luma above black, 'r408'
        // The conversions start from luma above black: bu Y as coded, bv Y − 16.
        const int32_t ys = int32_t(bu ? y + 16 : y);
        const auto bytes = [&](std::initializer_list<uint32_t> v) {
            for (uint32_t b : v) out.push_back(uint8_t(b));
        };
        switch (d) {
        case Dst::kr408: bytes({a8, yo, cb, cr}); break;
        case Dst::kVUYA: bytes({cr, cb, vy, aVideo}); break;
        case Dst::kv408: bytes({cb, vy, cr, aVideo}); break;
        case Dst::kv410: Push32(out, 4 * cr << 22 | 4 * vy << 12 | 4 * cb << 2, false); break;
        case Dst::kV416:
            for (uint32_t v : {256 * cr, 256 * cb, 256 * vy, aV416}) Push16(out, v, false);
            break;
        default:
            if (!PushRgbTypePixel(d, ys, int32_t(cb), int32_t(cr), a8, a16, k, out))
                ADD_FAILURE() << "no expectation for " << Info(d).name;
        }
    }
    return out;
}

std::vector<uint8_t> ExpectedImage(const RoutineRow& r, const Picture& p, const DecodeOptions& o)
{
    return ImageOfRows(p.height, [&](int y) { return ExpectedRow(r.source, r.dst, p, y, o.colorSpace, o.opaqueAlpha); });
}

class EveryRoutine : public ::testing::TestWithParam<const RoutineRow*> {};

TEST_P(EveryRoutine, DecodesWhatTheEncoderCoded)
{
    const RoutineRow& routine = *GetParam();
    CheckVariedRoundTrips(routine, {1, 2, 3, 4, 5, 6, 7, 9, 16, 33},
                          [&](const Picture& p, const DecodeOptions& o) { return ExpectedImage(routine, p, o); });
}

INSTANTIATE_TEST_SUITE_P(Ycc8b444, EveryRoutine, ::testing::ValuesIn(ScalarRoutines()),
                         [](const auto& info) { return std::string(info.param->name); });

TEST(YCbCr8b444, TwentyFiveRoutinesASource)
{
    for (Source s : kSources) {
        size_t n = 0;
        for (const RoutineRow* r : ScalarRoutines()) n += r->source == s;
        EXPECT_EQ(n, 25u) << Info(s).name;
    }
}

// ---------------------------------------------------------------------------
// Frames written bit by bit

// A frame header then the body of `text`.
std::vector<uint8_t> FrameFromBits(const std::string& text)
{
    const auto header = testenc::FrameHeader(0);
    std::vector<uint8_t> frame(header.begin(), header.end());
    const auto body = BodyFromBits(text);
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

// An all-zero body of width 4 and height 2: two coded rows of zero residuals, 5 bits a
// pixel (000 for Y, 0 for Cb and Cr), 42 bits from word 5 bit 0 to word 6 bit 10; every
// pixel is the row-start value.
TEST(YCbCr8b444p, AllZeroBodyDecodesToTheRowStartValues)
{
    const auto frame = FrameFromBits(std::string(42, '0'));
    for (Source s : {Source::kYCbCr8bu444p, Source::kYCbCr8bv444p}) {
        const auto r = Decode(ScalarRoutine(s, Dst::kUYVY), 4, 2, frame);
        EXPECT_EQ(r.status, kDecodeOK);
        EXPECT_EQ(r.wordIndex, 6);
        EXPECT_EQ(r.bitOffset, 10u);
        const uint8_t y = s == Source::kYCbCr8bu444p ? 0x7E : 0x7D;
        std::vector<uint8_t> image;
        for (int i = 0; i < 8; ++i) image.insert(image.end(), {y, 0x80});
        EXPECT_EQ(r.image, image);
    }
    // With alpha, 6 bits a pixel (alpha 0 first): 50 bits; "AYbR" alpha 128 in 'r408', "AYBR" 125 in 'VUYA'.
    const auto alphaFrame = FrameFromBits(std::string(50, '0'));
    const auto ar408 = Decode(ScalarRoutine(Source::kYCbCrA8bu4444p, Dst::kr408), 4, 2, alphaFrame);
    EXPECT_EQ(ar408.bitOffset, 18u);
    EXPECT_EQ(std::vector<uint8_t>(ar408.image.begin(), ar408.image.begin() + 4), (std::vector<uint8_t>{128, 110, 128, 128}));
    const auto vuya = Decode(ScalarRoutine(Source::kYCbCrA8bv4444p, Dst::kVUYA), 4, 2, alphaFrame);
    EXPECT_EQ(std::vector<uint8_t>(vuya.image.begin(), vuya.image.begin() + 4), (std::vector<uint8_t>{128, 128, 125, 125}));
}

// The gradient floors: left 0, above 0, aboveLeft 255 give floor(−510 / 4) = −128, so 128.
// A raw row (255, 255, 255), (0, 0, 0), then a coded row of residuals 1, 1, 1 and 0, 0, 0.
TEST(YCbCr8b444p, GradientPredictorFloorsNegativeSums)
{
    const auto& primary = testenc::CodewordOf(testenc::FamilyFor(Info(Source::kYCbCr8bv444p).code), testenc::CodeId::Primary, 1);
    ASSERT_EQ(primary.length, 3);  // 001; the secondary code's 1 is 10
    const std::string raw = "1" + std::string(24, '1') + std::string(24, '0');
    const auto frame = FrameFromBits(raw + "0" + "001" + "10" + "10" + "000" + "0" + "0");
    const auto r = Decode(ScalarRoutine(Source::kYCbCr8bv444p, Dst::kv408), 2, 2, frame);
    EXPECT_EQ(r.status, kDecodeOK);
    EXPECT_EQ(std::vector<uint8_t>(r.image.begin() + 8, r.image.end()),
              (std::vector<uint8_t>{0, 0, 0, 235, 128, 128, 128, 235}));
}

TEST(YCbCr8b444p, SizeFunctions)
{
    EXPECT_EQ(NacreYCbCr8bv444MaxFrameBytes(0, 5), 0u);
    EXPECT_EQ(NacreYCbCr8bv444MaxFrameBytes(1, 1), 14u);
    EXPECT_EQ(NacreYCbCr8bu444MaxFrameBytes(4, 2), 53u);
    EXPECT_EQ(NacreYCbCr8bv444MaxFrameBytes(1920, 1080), 6232459u);
    EXPECT_EQ(NacreYCbCr8bu444pLineBufferBytes(1920), 7692u);
    EXPECT_EQ(NacreYCbCrA8bu4444MaxFrameBytes(1, 1), 4u + 8u + 1u + 4u);
    EXPECT_EQ(NacreYCbCrA8bv4444pLineBufferBytes(3), 24u);
}

// ---------------------------------------------------------------------------
// Worked values of the writers

// bu luma 0, 238, 239, 255 and bv luma 0, 16, 17, 255 through the Y'CbCr formats.
TEST(YCbCr8b444p, LumaOfTheTwoKinds)
{
    const std::vector<Sample4> bu{{0, 128, 128, 0}, {238, 128, 128, 0}, {239, 128, 128, 0}, {255, 128, 128, 0}};
    EXPECT_EQ(RawRow(Source::kYCbCr8bu444p, Dst::kv408, bu),
              (std::vector<uint8_t>{128, 16, 128, 235, 128, 254, 128, 235, 128, 254, 128, 235, 128, 254, 128, 235}));
    const auto r408 = RawRow(Source::kYCbCr8bu444p, Dst::kr408, bu);
    EXPECT_EQ((std::vector<uint8_t>{r408[1], r408[5], r408[9], r408[13]}), (std::vector<uint8_t>{0, 238, 239, 255}));
    const auto v416 = LE16(RawRow(Source::kYCbCr8bu444p, Dst::kV416, bu));
    EXPECT_EQ((std::vector<uint32_t>{v416[2], v416[6], v416[10], v416[14]}),
              (std::vector<uint32_t>{0x1000, 0xFE00, 0xFE00, 0xFE00}));
    const auto uyvy = RawRow(Source::kYCbCr8bu444p, Dst::kUYVY, bu);
    EXPECT_EQ(uyvy, (std::vector<uint8_t>{16, 128, 254, 128, 254, 128, 254, 128}));

    const std::vector<Sample4> bv{{0, 128, 128, 0}, {16, 128, 128, 0}, {17, 128, 128, 0}, {255, 255, 255, 0}};
    const auto bvr408 = RawRow(Source::kYCbCr8bv444p, Dst::kr408, bv);
    EXPECT_EQ((std::vector<uint8_t>{bvr408[1], bvr408[5], bvr408[9], bvr408[13]}), (std::vector<uint8_t>{0, 0, 1, 239}));
    const auto v410 = RawRow(Source::kYCbCr8bv444p, Dst::kv410, bv);
    EXPECT_EQ(uint32_t(v410[12] | v410[13] << 8 | v410[14] << 16 | uint32_t(v410[15]) << 24),
              1020u << 22 | 1020u << 12 | 1020u << 2);
}

// Alpha of the four-channel sources: bu full range, bv video range.
TEST(YCbCrA8b4444p, AlphaOfTheTwoKinds)
{
    const auto alphaBytes = [](Source s, Dst d, std::vector<uint16_t> as, size_t at) {
        std::vector<Sample4> px;
        for (uint16_t a : as) px.push_back({100, 128, 128, a});
        const auto row = RawRow(s, d, px);
        std::vector<uint32_t> out;
        const size_t unit = row.size() / as.size();
        for (size_t i = 0; i < as.size(); ++i) out.push_back(row[i * unit + at]);
        return out;
    };
    EXPECT_EQ(alphaBytes(Source::kYCbCrA8bu4444p, Dst::kVUYA, {0, 128, 255}, 3), (std::vector<uint32_t>{16, 126, 235}));
    EXPECT_EQ(alphaBytes(Source::kYCbCrA8bv4444p, Dst::kr408, {0, 16, 17, 126, 235, 255}, 0),
              (std::vector<uint32_t>{0, 0, 1, 128, 255, 255}));
    EXPECT_EQ(alphaBytes(Source::kYCbCrA8bv4444p, Dst::kVRGB, {17, 50, 234}, 0), (std::vector<uint32_t>{1, 40, 254}));
    EXPECT_EQ(alphaBytes(Source::kYCbCrA8bu4444p, Dst::kBGRA, {0, 255}, 3), (std::vector<uint32_t>{0, 255}));
    const auto words = [](Source s, Dst d, std::vector<uint16_t> as, size_t word) {
        std::vector<Sample4> px;
        for (uint16_t a : as) px.push_back({100, 128, 128, a});
        const auto w = LE16(RawRow(s, d, px));
        std::vector<uint32_t> out;
        for (size_t i = 0; i < as.size(); ++i) out.push_back(w[i * 4 + word]);
        return out;
    };
    EXPECT_EQ(words(Source::kYCbCrA8bu4444p, Dst::kV416, {0, 255}, 3), (std::vector<uint32_t>{0x1000, 0xEB00}));
    EXPECT_EQ(words(Source::kYCbCrA8bu4444p, Dst::kA46L, {0, 127, 128, 255}, 3),
              (std::vector<uint32_t>{0, 0x7F00, 0x8080, 0xFF80}));
    EXPECT_EQ(words(Source::kYCbCrA8bv4444p, Dst::kL64A, {16, 17, 126, 234, 235}, 0),
              (std::vector<uint32_t>{0, 0x0100, 0x8080, 0xFE80, 0xFF80}));
}

// The 4:2:2 filter: Cb 0, 0, 255, 255 give 0 and 191; an odd width repeats its last pixel.
TEST(YCbCr8b444p, CositedChromaFilter)
{
    const auto yuvs = RawRow(Source::kYCbCr8bv444p, Dst::kyuvs, {{16, 0, 128, 0}, {17, 0, 128, 0}, {18, 255, 128, 0},
                                                                   {19, 255, 128, 0}, {20, 40, 128, 0}});
    EXPECT_EQ(yuvs, (std::vector<uint8_t>{16, 0, 17, 128, 18, 191, 19, 128, 20, (255 + 3 * 40 + 2) / 4, 20, 128}));
    // Width 1: the pixel's own chroma; 'v210' stores two words, the second holding Y1 = Y0.
    const auto v210 = RawRow(Source::kYCbCr8bu444p, Dst::kv210, {{0, 255, 1, 0}});
    EXPECT_EQ(v210, (std::vector<uint8_t>{0xFC, 0x03, 0x41, 0x00, 0x40, 0x00, 0x00, 0x00}));
}

// Worked conversions: black and white of both kinds, the unclamped red in green, half away
// from zero in 'VRGB', and a bu luma beyond white.
TEST(YCbCr8b444p, WorkedConversions)
{
    const auto word = [](Source s, Dst d, Sample4 px, ColorSpace cs = 0) { return RawRow(s, d, {px}, cs); };
    for (ColorSpace cs : {0, 1, 2}) {
        EXPECT_EQ(word(Source::kYCbCr8bu444p, Dst::kS210, {0, 128, 128, 0}, cs), (std::vector<uint8_t>{4, 1, 0, 0x40}));
        EXPECT_EQ(word(Source::kYCbCr8bv444p, Dst::kS10k, {16, 128, 128, 0}, cs), (std::vector<uint8_t>{0x10, 4, 1, 0}));
        EXPECT_EQ(word(Source::kYCbCr8bu444p, Dst::kS210, {219, 128, 128, 0}, cs),
                  (std::vector<uint8_t>{0x3A, 0xCE, 0xB3, 0xAC}));
        EXPECT_EQ(word(Source::kYCbCr8bv444p, Dst::kF10k, {235, 128, 128, 0}, cs),
                  (std::vector<uint8_t>{0xFF, 0xBF, 0xEF, 0xF8}));
        EXPECT_EQ(word(Source::kYCbCr8bu444p, Dst::k24, {0, 128, 128, 0}, cs), word(Source::kYCbCr8bv444p, Dst::k24, {16, 128, 128, 0}, cs));
    }
    EXPECT_EQ(word(Source::kYCbCr8bu444p, Dst::k24, {230, 128, 128, 0}), (std::vector<uint8_t>{255, 255, 255}));
    // Rec. 601: red before its clamp is −204 and enters green.
    EXPECT_EQ(word(Source::kYCbCr8bv444p, Dst::k24, {16, 128, 0, 0}), (std::vector<uint8_t>{0, 102, 0}));
    EXPECT_EQ(word(Source::kYCbCr8bv444p, Dst::kVRGB, {16, 128, 0, 0}), (std::vector<uint8_t>{255, 1, 104, 16}));
    EXPECT_EQ(word(Source::kYCbCr8bv444p, Dst::kVRGB, {19, 128, 133, 0}), (std::vector<uint8_t>{255, 26, 15, 19}));
    EXPECT_EQ(word(Source::kYCbCr8bu444p, Dst::kVRGB, {5, 128, 124, 0}), (std::vector<uint8_t>{255, 15, 24, 21}));
    EXPECT_EQ(word(Source::kYCbCr8bu444p, Dst::kVRGB, {0, 128, 129, 0}), (std::vector<uint8_t>{255, 17, 15, 16}));
    EXPECT_EQ(word(Source::kYCbCr8bu444p, Dst::kVRGB, {240, 128, 128, 0}), (std::vector<uint8_t>{255, 254, 254, 254}));
    // Truncation and the unclamped red at 10 bits, Rec. 709: 'S210' 59, 65, 64; 'F210' 0, 2, 0.
    const auto fields = [](const std::vector<uint8_t>& b) {
        const uint32_t w = uint32_t(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
        return std::array<uint32_t, 3>{w >> 20 & 1023, w >> 10 & 1023, w & 1023};
    };
    EXPECT_EQ(fields(word(Source::kYCbCr8bu444p, Dst::kS210, {0, 128, 127, 0}, 1)), (std::array<uint32_t, 3>{59, 65, 64}));
    EXPECT_EQ(fields(word(Source::kYCbCr8bv444p, Dst::kF210, {16, 128, 127, 0}, 1)), (std::array<uint32_t, 3>{0, 2, 0}));
    EXPECT_EQ(fields(word(Source::kYCbCr8bu444p, Dst::kS210, {255, 128, 255, 0}, 0)),
              (std::array<uint32_t, 3>{1019, 735, 1019}));
    EXPECT_EQ(fields(word(Source::kYCbCr8bu444p, Dst::kF210, {255, 128, 255, 0}, 0)),
              (std::array<uint32_t, 3>{1022, 784, 1022}));
}

// ---------------------------------------------------------------------------
// The interlaced scan, bit by bit

std::string Code(Source s, testenc::CodeId id, uint32_t symbol)
{
    return Bits(testenc::CodewordOf(testenc::FamilyFor(Info(s).code), id, symbol));
}

// The first four bytes of an all-zero body of width 4 and height 2 (5 bits a coded pixel,
// 6 with alpha): the row-start values. "AybR" alpha starts at 110, where "AYbR" starts at 128.
TEST(YCbCr8b444i, AllZeroBodyDecodesToTheRowStartValues)
{
    struct Case {
        Source source;
        Dst dst;
        std::vector<uint8_t> first;
        uint32_t bitOffset;
    };
    const Case cases[] = {
        {Source::kYCbCr8bu444i, Dst::kUYVY, {126, 128, 126, 128}, 10},   // luma 110 + 16
        {Source::kYCbCr8bv444i, Dst::kUYVY, {125, 128, 125, 128}, 10},
        {Source::kYCbCr8bu444i, Dst::kr408, {255, 110, 128, 128}, 10},
        {Source::kYCbCrA8bu4444i, Dst::kr408, {110, 110, 128, 128}, 18},
        {Source::kYCbCrA8bu4444p, Dst::kr408, {128, 110, 128, 128}, 18},
        {Source::kYCbCrA8bv4444i, Dst::kVUYA, {128, 128, 125, 125}, 18},
        {Source::kYCbCrA8bv4444i, Dst::kr408, {127, 109, 128, 128}, 18},  // (109·255 + 109) / 219
        {Source::kYCbCrA8bu4444i, Dst::k2vuy, {128, 126, 128, 126}, 18},  // alpha read, dropped
    };
    for (const Case& c : cases) {
        const size_t bits = Info(c.source).alpha ? 50 : 42;
        const auto r = Decode(ScalarRoutine(c.source, c.dst), 4, 2, BodyFromBits(std::string(bits, '0')), AtWordZero());
        SCOPED_TRACE(Info(c.source).name + std::string(" into ") + Info(c.dst).name);
        EXPECT_EQ(r.status, kDecodeOK);
        EXPECT_EQ(r.wordIndex, 1);
        EXPECT_EQ(r.bitOffset, c.bitOffset);
        EXPECT_EQ(std::vector<uint8_t>(r.image.begin(), r.image.begin() + 4), c.first);
        // Every row starts again from the row-start values: the second row equals the first.
        const size_t half = r.image.size() / 2;
        EXPECT_TRUE(std::equal(r.image.begin(), r.image.begin() + long(half), r.image.begin() + long(half)));
    }
}

// Each row starts from the first pixel of the row above, raw or coded, never from that
// row's last pixel nor from the row-start values; residual 255 (primary 111, secondary 11)
// subtracts 1. " yBR" into 'v408' (Cb, Y', Cr, alpha 235), width 2, height 4.
TEST(YCbCr8b444i, EachRowStartsFromTheFirstPixelOfTheRowAbove)
{
    const Source s = Source::kYCbCr8bv444i;
    using testenc::CodeId;
    const auto pixel = [&](uint32_t y, uint32_t cb, uint32_t cr) {
        return Code(s, CodeId::Primary, y) + Code(s, CodeId::Secondary, cb) + Code(s, CodeId::Secondary, cr);
    };
    const std::string bits = "0" + pixel(1, 255, 0) + pixel(1, 1, 255)      // 126 127 128, 127 128 127
                             + "0" + pixel(0, 0, 0) + pixel(255, 0, 0)       // 126 127 128, 125 127 128
                             + "1" + "00001010" "00010100" "00011110" "00101000" "00110010" "00111100"
                             + "0" + pixel(0, 0, 0) + pixel(2, 0, 0);        // 10 20 30, 12 20 30
    EXPECT_EQ(pixel(1, 255, 0), "001" "11" "0");
    const auto r = Decode(ScalarRoutine(s, Dst::kv408), 2, 4, BodyFromBits(bits), AtWordZero());
    EXPECT_EQ(r.status, kDecodeOK);
    EXPECT_EQ(uint64_t(r.wordIndex) * 32 + r.bitOffset, bits.size());
    EXPECT_EQ(r.image, (std::vector<uint8_t>{127, 126, 128, 235, 128, 127, 127, 235,   //
                                             127, 126, 128, 235, 127, 125, 128, 235,   //
                                             20, 10, 30, 235, 50, 40, 60, 235,         //
                                             20, 10, 30, 235, 20, 12, 30, 235}));

    // Alpha follows the same rule: "AybR" alpha 110 + 1 in row 0, then 111 again in row 1.
    const Source a = Source::kYCbCrA8bu4444i;
    const std::string alphaBits = "0" + Code(a, CodeId::Secondary, 1) + pixel(0, 0, 0) + "0" + "0" + pixel(0, 0, 0);
    const auto ar = Decode(ScalarRoutine(a, Dst::kr408), 1, 2, BodyFromBits(alphaBits), AtWordZero());
    EXPECT_EQ(ar.status, kDecodeOK);
    EXPECT_EQ(ar.image, (std::vector<uint8_t>{111, 110, 128, 128, 111, 110, 128, 128}));
}

// Width 8 of 16-bit residuals only (symbol 128 in both codes): 385 bits a row. Three rows,
// 1155 bits, outgrow the read bound of 125 bytes after the last row: status 4 with every row
// written and the position word 36, bit 3. Two rows, 770 bits, stay within 101 bytes.
TEST(YCbCr8b444i, SixteenBitResidualsPastTheBoundAfterTheLastRow)
{
    const Source s = Source::kYCbCr8bv444i;
    using testenc::CodeId;
    std::string row = "0";
    for (int x = 0; x < 8; ++x)
        row += Code(s, CodeId::Primary, 128) + Code(s, CodeId::Secondary, 128) + Code(s, CodeId::Secondary, 128);
    ASSERT_EQ(row.size(), 385u);
    // Every sample moves by 128 from the pixel before: the row's first pixel from the row
    // above's, so Y' 253 and Cb, Cr 0 where row + column is even, 125 and 128 where odd.
    const auto expected = [](int height) {
        std::vector<uint8_t> image;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool even = (x + y) % 2 == 0;
                image.insert(image.end(), {uint8_t(even ? 0 : 128), uint8_t(even ? 253 : 125), uint8_t(even ? 0 : 128), 235});
            }
        return image;
    };
    EXPECT_EQ(NacreYCbCr8bv444MaxFrameBytes(8, 3), 125u);
    EXPECT_EQ(NacreYCbCr8bv444MaxFrameBytes(8, 2), 101u);
    const auto three = Decode(ScalarRoutine(s, Dst::kv408), 8, 3, BodyFromBits(row + row + row), AtWordZero());
    EXPECT_EQ(three.status, kDecodeErrSourceRange);
    EXPECT_EQ(three.wordIndex, 36);
    EXPECT_EQ(three.bitOffset, 3u);
    EXPECT_EQ(three.image, expected(3));
    const auto two = Decode(ScalarRoutine(s, Dst::kv408), 8, 2, BodyFromBits(row + row), AtWordZero());
    EXPECT_EQ(two.status, kDecodeOK);
    EXPECT_EQ(two.wordIndex, 24);
    EXPECT_EQ(two.bitOffset, 2u);
    EXPECT_EQ(two.image, expected(2));
}

// Coded rows that take every symbol of both interlaced codes in every channel (residual x,
// 255 − x, 7·x and 3·x at column x, other multiples in the second row), decoded losslessly
// into each source's own 4:4:4 format.
TEST(YCbCr8b444i, EveryCodewordOfBothCodes)
{
    for (Source s : {Source::kYCbCr8bu444i, Source::kYCbCr8bv444i, Source::kYCbCrA8bu4444i, Source::kYCbCrA8bv4444i}) {
        Picture p = testenc::MakePicture(256, 2);
        const testenc::SourceFamily& family = testenc::FamilyFor(Info(s).code);
        for (int y = 0; y < 2; ++y) {
            const uint32_t k[4] = {y ? 5u : 1u, y ? 11u : 255u, y ? 9u : 7u, y ? 13u : 3u};  // residual k·x (slot 1: −x in row 0)
            for (int ch = 0; ch < testenc::kChannels; ++ch) {
                uint32_t v = y ? p.At(0, 0, ch) : family.channels[size_t(ch)].rowStartValue;
                for (int x = 0; x < 256; ++x) p.At(x, y, ch) = uint16_t(v = (v + k[ch] * uint32_t(x)) & 255);
            }
        }
        const RoutineRow& routine = ScalarRoutine(s, IsBu(s) ? Dst::kr408 : Dst::kv408);
        const auto r = DecodeEncoded(routine, p, testenc::AllRows(2, RowKind::Coded));
        EXPECT_EQ(r.status, kDecodeOK) << routine.name;
        EXPECT_EQ(r.image, ExpectedImage(routine, p, {})) << routine.name;
    }
}

// The worked conversions of "AyBR" (video-range alpha) into the RGB-type formats.
TEST(YCbCrA8bv4444i, WorkedConversions)
{
    const auto row = [](Dst d, Sample4 px, ColorSpace cs) { return RawRow(Source::kYCbCrA8bv4444i, d, {px}, cs); };
    const auto fields = [](const std::vector<uint8_t>& b) {
        const uint32_t w = uint32_t(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
        return std::array<uint32_t, 3>{w >> 20 & 1023, w >> 10 & 1023, w & 1023};
    };
    using Bytes = std::vector<uint8_t>;
    using Fields = std::array<uint32_t, 3>;
    // Y' 0, Cb 0, Cr 0 under Rec. 601: green from the unclamped, negative red and blue.
    const Sample4 low{0, 0, 0, 126};
    EXPECT_EQ(row(Dst::k24, low, 0), (Bytes{0, 131, 0}));
    EXPECT_EQ(row(Dst::kVRGB, low, 0), (Bytes{128, 1, 129, 1}));
    EXPECT_EQ(fields(row(Dst::kS210, low, 0)), (Fields{4, 516, 4}));
    EXPECT_EQ(fields(row(Dst::kF210, low, 0)), (Fields{0, 526, 0}));
    EXPECT_EQ(LE16(row(Dst::kL64A, low, 0)), (std::vector<uint32_t>{257 * 128, 0, 263 * 128, 0}));
    // Y' 255, Cb 255, Cr 255 under Rec. 709.
    const Sample4 high{255, 255, 255, 255};
    EXPECT_EQ(row(Dst::kRGBA, high, 1), (Bytes{255, 186, 255, 255}));
    EXPECT_EQ(row(Dst::kVRGB, high, 1), (Bytes{255, 254, 176, 254}));
    EXPECT_EQ(fields(row(Dst::kS210, high, 1)), (Fields{1019, 704, 1019}));
    // Black and white, any colour space.
    for (ColorSpace cs : {0, 1, 2}) {
        EXPECT_EQ(row(Dst::k24BG, {16, 128, 128, 16}, cs), (Bytes{0, 0, 0}));
        EXPECT_EQ(row(Dst::kVRGB, {16, 128, 128, 16}, cs), (Bytes{0, 16, 16, 16}));
        EXPECT_EQ(fields(row(Dst::kS210, {16, 128, 128, 0}, cs)), (Fields{64, 64, 64}));
        EXPECT_EQ(row(Dst::kABGR, {235, 128, 128, 235}, cs), (Bytes{255, 255, 255, 255}));
        EXPECT_EQ(row(Dst::kVRGB, {235, 128, 128, 235}, cs), (Bytes{255, 235, 235, 235}));
        EXPECT_EQ(fields(row(Dst::kS210, {235, 128, 128, 0}, cs)), (Fields{940, 940, 940}));
        EXPECT_EQ(fields(row(Dst::kF210, {235, 128, 128, 0}, cs)), (Fields{1022, 1022, 1022}));
        EXPECT_EQ(LE16(row(Dst::kA46L, {235, 128, 128, 235}, cs)), (std::vector<uint32_t>{65408, 65408, 65408, 65408}));
    }
    // A grey is not always neutral: Y' 18 gives green 3 under Rec. 601 (and every value that
    // is neither 1 nor 2), 2 under Rec. 709 and SMPTE 240M.
    for (ColorSpace cs : {0, 3, 4, -1}) EXPECT_EQ(row(Dst::k24, {18, 128, 128, 0}, cs), (Bytes{2, 3, 2})) << cs;
    for (ColorSpace cs : {1, 2}) EXPECT_EQ(row(Dst::k24, {18, 128, 128, 0}, cs), (Bytes{2, 2, 2})) << cs;
}

// ---------------------------------------------------------------------------
// Bad input

// Coded noise (long codewords everywhere) outgrows the worst-case size: status 4 after the
// row that crosses it, every row up to it as the encoder coded it, the position after it.
TEST(YCbCr8b444, CodedNoiseStopsAfterTheRowThatCrossesTheBound)
{
    for (Source s : kSources) {
        const int width = 40, height = 6;
        const Picture picture = testenc::MakeNoisePicture(width, height, 11);
        const auto frame = testenc::EncodeFrame(Info(s).code, picture, RowKind::Coded);
        const uint32_t bound = Info(s).alpha ? NacreYCbCrA8bv4444MaxFrameBytes(width, height)
                                             : NacreYCbCr8bv444MaxFrameBytes(width, height);
        const int failing = frame.FirstRowPastReadBound(bound);
        ASSERT_GE(failing, 0);
        for (Dst d : {Dst::k2vuy, Dst::kv210, Dst::kr408, Dst::kVUYA, Dst::k32, Dst::kb64a}) {
            const RoutineRow& routine = ScalarRoutine(s, d);
            ExpectStoppedAfterRow(Decode(routine, width, height, frame.bytes), routine, frame, failing,
                                  ExpectedImage(routine, picture, {}), width);
        }
    }
}

// A frame cut short: bytes past its real end read as zeros, and the row that needed them
// ends in status 4 with the rows before it written. Every routine, so AddressSanitizer
// watches each writer and the core past the end.
TEST(YCbCr8b444, TruncatedFramesStopAtTheRowThatRunsPastTheirEnd)
{
    for (const RoutineRow* routine : ScalarRoutines())
        CheckTruncatedFrames(*routine, {13}, [&](const Picture& p) { return ExpectedImage(*routine, p, {}); });
}

// Rows shorter than the bytes a routine stores are refused with 10 before anything is read
// or written, although the validator's bit count lets them through.
TEST(YCbCr8b444, RowsShorterThanTheStoredBytesAreRefused)
{
    const Picture picture = testenc::MakeSyntheticPicture(3, 2, 5);
    for (const RoutineRow* routine : {&ScalarRoutine(Source::kYCbCr8bv444p, Dst::k2vuy), &ScalarRoutine(Source::kYCbCr8bu444p, Dst::kv210),
                                      &ScalarRoutine(Source::kYCbCr8bu444p, Dst::kV416), &ScalarRoutine(Source::kYCbCrA8bv4444p, Dst::kb64a),
                                      &ScalarRoutine(Source::kYCbCrA8bu4444p, Dst::kVRGB),
                                      &ScalarRoutine(Source::kYCbCr8bu444i, Dst::kUYVY), &ScalarRoutine(Source::kYCbCr8bv444i, Dst::kv410),
                                      &ScalarRoutine(Source::kYCbCrA8bu4444i, Dst::kY216), &ScalarRoutine(Source::kYCbCrA8bv4444i, Dst::kA46L)}) {
        const auto frame = testenc::EncodeFrame(Info(routine->source).code, picture, RowKind::Coded);
        DecodeOptions o;
        o.rowPadding = -1;
        const auto r = Decode(*routine, 3, 2, frame.bytes, o);
        EXPECT_EQ(r.status, kDecodeErrRowBytes) << routine->name;
        EXPECT_EQ(r.wordIndex, 5) << routine->name;
        EXPECT_TRUE(r.guardsIntact);
    }
}

// ---------------------------------------------------------------------------
// Dispatch

// The component's dispatcher and the universal one take each source under either byte
// order of its code, and serve 'b64a' with the 'L64A' routine for a legacy host.
TEST(YCbCr8b444, ReachedThroughTheDispatchersUnderBothCodeOrders)
{
    const int width = 9, height = 3;
    const Picture picture = testenc::MakeSyntheticPicture(width, height, 8);
    const uint32_t reversed[] = {FourBytes("RbY "), FourBytes("RBY "), FourBytes("RbYA"), FourBytes("RBYA"),
                                 FourBytes("Rby "), FourBytes("RBy "), FourBytes("RbyA"), FourBytes("RByA")};
    static_assert(std::size(reversed) == std::size(kSources));
    for (size_t i = 0; i < std::size(kSources); ++i) {
        const Source s = kSources[i];
        struct Case {
            Dst asked, served;
            DecodeFlags flags;
        };
        for (const Case c : {Case{Dst::kv408, Dst::kv408, 0}, Case{Dst::kb64a, Dst::kb64a, 0},
                             Case{Dst::kb64a, Dst::kL64A, kDecodeFlagLegacyHost}}) {
            const auto expected = ExpectedImage(ScalarRoutine(s, c.served), picture, {});
            for (uint32_t code : {Info(s).code, reversed[i]}) {
                testenc::EncodeOptions e;
                e.headerCode = code;
                const auto frame = testenc::EncodeFrame(Info(s).code, picture, testenc::MixedRows(height, 3), e);
                for (NacreDispatcher which : {kNacreDispatchUniversal, kNacreDispatchYCbCr8bv444}) {
                    const auto r = DecodeThroughDispatcher(which, s, c.asked, width, height, frame.bytes, c.flags);
                    EXPECT_EQ(r.status, kDecodeOK) << Info(s).name << " " << Info(c.asked).name;
                    EXPECT_EQ(r.wordIndex, int32_t(frame.EndWordIndex()));
                    EXPECT_EQ(r.image, expected) << Info(s).name << " " << Info(c.asked).name << " flags " << c.flags;
                }
            }
        }
    }
}

}  // namespace
}  // namespace nacre::test
