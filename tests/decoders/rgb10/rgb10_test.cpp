// The RGB 10-bit routines, progressive ("RGBX", "ARGX") and interlaced ("rGBX", "ArGX"):
// each scan's worked frames (written bit by bit), the writers' worked pixels through both
// scans, round trips through the test encoder into every destination that keeps the ten
// bits, raw and coded rows against each other in every routine and the interlaced routines
// against the progressive ones, frames that run past their bound or their end, and the
// progressive line buffer's bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "decode_harness.h"
#include "rgb8/rgb8_expected.h"
#include "support/test_encoder.h"

namespace nacre::test {
namespace {

using testenc::Picture;
using testenc::RowKind;

constexpr Source kSources[] = {Source::kRGB10bfp, Source::kRGBA10bfp, Source::kRGB10bfi, Source::kRGBA10bfi};

// The three-channel source of the same scan.
Source RgbOfScan(Source s) { return Info(s).progressive ? Source::kRGB10bfp : Source::kRGB10bfi; }

const RoutineRow& RoutineFor(Source s, Dst d, bool sse = false)
{
    for (const RoutineRow& r : kRoutineRows)
        if (r.source == s && r.dst == d && r.sse == sse) return r;
    throw std::invalid_argument(std::string("no routine from ") + Info(s).name + " to " + Info(d).name);
}

std::vector<const RoutineRow*> FamilyRoutines(bool sse)
{
    std::vector<const RoutineRow*> rows;
    for (const RoutineRow& r : kRoutineRows)
        if (std::find(std::begin(kSources), std::end(kSources), r.source) != std::end(kSources) && r.sse == sse)
            rows.push_back(&r);
    return rows;
}

uint32_t MaxFrameBytesOf(Source s, int width, int height)
{
    return Info(s).alpha ? NacreRGBA10bfMaxFrameBytes(uint32_t(width), uint32_t(height))
                         : NacreRGB10bfMaxFrameBytes(uint32_t(width), uint32_t(height));
}

// A frame of the row plan that stays within the worst-case frame size: while a row carries
// the frame past it, the last coded row up to that one is stored raw, as an encoder would
// store a row that codes longer than it is. (Left prediction codes the steep ramps of a
// narrow synthetic picture in longer codewords than its raw samples.)
testenc::EncodedFrame FrameWithinBound(Source s, const Picture& picture, std::vector<RowKind> rows,
                                       const testenc::EncodeOptions& options = {})
{
    const uint32_t bound = MaxFrameBytesOf(s, picture.width, picture.height);
    for (;;) {
        auto frame = testenc::EncodeFrame(Info(s).code, picture, rows, options);
        int row = frame.FirstRowPastReadBound(bound);
        if (row < 0) return frame;
        while (rows[size_t(row)] == RowKind::Raw) --row;  // raw rows alone stay within the bound
        rows[size_t(row)] = RowKind::Raw;
    }
}

// A frame of the source whose body is the given bits ('0' and '1', spaces ignored).
std::vector<uint8_t> FrameOfBits(Source s, const std::string& bits, uint64_t* bodyBits = nullptr)
{
    testenc::BitWriter out;
    for (uint8_t byte : testenc::FrameHeader(Info(s).code)) out.Put(byte, 8);
    uint64_t n = 0;
    for (char ch : bits)
        if (ch != ' ') out.Put(ch == '1', 1), ++n;
    out.PadTo(32);
    if (bodyBits) *bodyBits = n;
    return out.bytes;
}

Picture PictureOf(int width, int height, std::array<uint16_t, 4> argb)
{
    return testenc::MakeSolidPicture(width, height, {argb[1], argb[2], argb[3], argb[0]}, 10);
}

uint32_t BE16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t LE16(const uint8_t* p) { return uint32_t(p[1]) << 8 | p[0]; }
uint32_t BE32(const uint8_t* p) { return BE16(p) << 16 | BE16(p + 2); }

// The samples (A, R, G, B) of one pixel of a destination that keeps all ten bits; A is -1
// where the format has no alpha. Bits below and above the samples must be zero.
std::array<int, 4> SamplesOf(Dst d, const uint8_t* p)
{
    std::array<uint32_t, 4> v{};  // A, R, G, B as stored
    uint32_t spare = 0;
    switch (d) {
    case Dst::kF210: {
        const uint32_t w = BE32(p);
        EXPECT_EQ(w >> 30, 0u);
        return {-1, int(w >> 20 & 1023), int(w >> 10 & 1023), int(w & 1023)};
    }
    case Dst::kF10k: {
        const uint32_t w = BE32(p);
        EXPECT_EQ(w & 3, 0u);
        return {-1, int(w >> 22), int(w >> 12 & 1023), int(w >> 2 & 1023)};
    }
    case Dst::kb48r: v = {0, BE16(p), BE16(p + 2), BE16(p + 4)}; break;
    case Dst::kb64a: v = {BE16(p), BE16(p + 2), BE16(p + 4), BE16(p + 6)}; break;
    case Dst::kL64A: v = {LE16(p), LE16(p + 2), LE16(p + 4), LE16(p + 6)}; break;
    case Dst::kA46L: v = {LE16(p + 6), LE16(p + 4), LE16(p + 2), LE16(p)}; break;
    default: throw std::invalid_argument("not a 10-bit lossless destination");
    }
    for (uint32_t x : v) spare |= x & 63;
    EXPECT_EQ(spare, 0u) << "bits below a 16-bit sample";
    return {d == Dst::kb48r ? -1 : int(v[0] >> 6), int(v[1] >> 6), int(v[2] >> 6), int(v[3] >> 6)};
}

// Every pixel of a decoded image, as samples.
std::vector<std::array<int, 4>> ImageSamples(Dst d, const std::vector<uint8_t>& image)
{
    std::vector<std::array<int, 4>> pixels;
    for (size_t i = 0; i < image.size(); i += Info(d).unitBytes) pixels.push_back(SamplesOf(d, &image[i]));
    return pixels;
}

// ---------------------------------------------------------------------------
// Size functions

TEST(RGB10bfpSizes, WorkedFigures)
{
    EXPECT_EQ(NacreRGB10bfMaxFrameBytes(1, 1), 14u);
    EXPECT_EQ(NacreRGB10bfMaxFrameBytes(2, 1), 24u);
    EXPECT_EQ(NacreRGB10bfMaxFrameBytes(1, 2), 18u);
    EXPECT_EQ(NacreRGB10bfMaxFrameBytes(0, 7), 0u);
    EXPECT_EQ(NacreRGB10bfMaxFrameBytes(7, 0), 0u);
    EXPECT_LT(NacreRGB10bfMaxFrameBytes(16384, 16384), (30ull * 16384 * 16384 / 8) / 2);  // wraps
    EXPECT_EQ(NacreRGBA10bfMaxFrameBytes(1, 1), 18u);
    EXPECT_EQ(NacreRGBA10bfMaxFrameBytes(2, 3), 51u);
    EXPECT_EQ(NacreRGBA10bfMaxFrameBytes(1920, 1080), 10383499u);
    EXPECT_EQ(NacreRGBA10bfMaxFrameBytes(0, 5), 0u);
    EXPECT_EQ(NacreRGB10bfpLineBufferBytes(1), 32u);
    EXPECT_EQ(NacreRGBA10bfpLineBufferBytes(1920), 15384u);
}

// ---------------------------------------------------------------------------
// The stream, from frames written bit by bit

TEST(RGB10bfpStream, CodedPixelOfOneByOneFrame)
{
    // d1 = 5 (001011), d2 = 1023 (1111), d3 = 2 (0011) over the row start 512.
    uint64_t bits = 0;
    const auto frame = FrameOfBits(Source::kRGB10bfp, "0 001011 1111 0011", &bits);
    const auto r = Decode(RoutineFor(Source::kRGB10bfp, Dst::kF210), 1, 1, frame);
    EXPECT_EQ(r.status, kDecodeOK);
    EXPECT_EQ(ImageSamples(Dst::kF210, r.image), (std::vector<std::array<int, 4>>{{-1, 517, 516, 518}}));
    EXPECT_EQ(r.wordIndex, 5);
    EXPECT_EQ(r.bitOffset, bits);
}

struct HandFrame {
    const char* what;
    Source source;
    int width, height;
    const char* bits;
    std::vector<std::array<int, 4>> pixels;  // A, R, G, B; A 1023 (the opaque fill) without source alpha
};

void PrintTo(const HandFrame& f, std::ostream* os) { *os << f.what; }

class RGB10HandFrames : public ::testing::TestWithParam<HandFrame> {};

TEST_P(RGB10HandFrames, DecodeToTheirPixels)
{
    const HandFrame& f = GetParam();
    uint64_t bits = 0;
    const auto frame = FrameOfBits(f.source, f.bits, &bits);
    for (Dst d : {Dst::kb64a, Dst::kL64A}) {
        const auto r = Decode(RoutineFor(f.source, d), f.width, f.height, frame);
        EXPECT_EQ(r.status, kDecodeOK);
        EXPECT_EQ(ImageSamples(d, r.image), f.pixels) << Info(d).name;
        EXPECT_EQ(uint64_t(r.wordIndex - 5) * 32 + r.bitOffset, bits);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Progressive, RGB10HandFrames,
    ::testing::Values(
        HandFrame{"GradientOfANegativeSumFloors", Source::kRGB10bfp, 2, 2,
                  // raw (1023, 1023, 1023) (0, 0, 0); coded: d1 = 1 over the pixel above, then
                  // zero residuals where left 0, above 0, aboveLeft 1023 predict 512
                  "1 1111111111 1111111111 1111111111 0000000000 0000000000 0000000000"
                  " 0 00010 000 000 0000 000 000",
                  {{1023, 1023, 1023, 1023}, {1023, 0, 0, 0}, {1023, 0, 0, 0}, {1023, 512, 512, 512}}},
        HandFrame{"GradientIsNotClamped", Source::kRGB10bfp, 2, 2,
                  // raw (0, 0, 0) (1023, 1023, 1023); coded: d1 = 1023 over the pixel above,
                  // then left 1023, above 1023, aboveLeft 0 predict 1534 mod 1024 = 510
                  "1 0000000000 0000000000 0000000000 1111111111 1111111111 1111111111"
                  " 0 11111 000 000 0000 000 000",
                  {{1023, 0, 0, 0}, {1023, 1023, 1023, 1023}, {1023, 1023, 1023, 1023}, {1023, 510, 510, 510}}},
        HandFrame{"ResidualsWrap", Source::kRGB10bfp, 2, 1,
                  // d1 = 1023, d2 = 1, d3 = 1023: (511, 512, 511), then d1 = 1: (512, 513, 512)
                  "0 11111 0010 1111 00010 000 000",
                  {{1023, 511, 512, 511}, {1023, 512, 513, 512}}},
        HandFrame{"ZeroResidualsOfAFirstRow", Source::kRGBA10bfp, 2, 1, "0 000 0000 000 000 000 0000 000 000",
                  {{512, 512, 512, 512}, {512, 512, 512, 512}}},
        HandFrame{"CodedRowAfterARawRow", Source::kRGBA10bfp, 2, 2,
                  "1 0000000000 0000000000 0000000000 0000000000"
                  " 1111111111 1111111111 1111111111 1111111111"
                  " 0 000 0000 000 000 000 0000 000 000",
                  {{0, 0, 0, 0}, {1023, 1023, 1023, 1023}, {0, 0, 0, 0}, {767, 767, 767, 767}}},
        HandFrame{"GradientBelowZeroPredictsTheTopValue", Source::kRGBA10bfp, 2, 2,
                  "1 0000000001 0000000001 0000000001 0000000001"
                  " 0000000000 0000000000 0000000000 0000000000"
                  " 0 1111 11111 000 000 000 0000 000 000",
                  {{1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1023, 1023, 1023, 1023}}},
        HandFrame{"ColumnZeroIsTheValueAbove", Source::kRGBA10bfp, 1, 3,
                  "1 0101010101 0011001100 1110001110 0000011111 0 000 0000 000 000 0 000 0000 000 000",
                  {{341, 204, 910, 31}, {341, 204, 910, 31}, {341, 204, 910, 31}}}),
    [](const auto& info) { return std::string(info.param.what); });

// Interlaced: every coded row is predicted from the left, starting from 512 in every
// channel, whatever row comes before it.
INSTANTIATE_TEST_SUITE_P(
    Interlaced, RGB10HandFrames,
    ::testing::Values(
        HandFrame{"ZeroResidualsTakeFifteenBits", Source::kRGB10bfi, 2, 1, "0 000 00 00 000 00 00",
                  {{1023, 512, 512, 512}, {1023, 512, 512, 512}}},
        HandFrame{"ZeroResidualsWithAlphaTakeNineBits", Source::kRGBA10bfi, 1, 1, "0 00 000 00 00",
                  {{512, 512, 512, 512}}},
        HandFrame{"WorkedCodedPixel", Source::kRGB10bfi, 1, 1, "0 1111 00 010", {{1023, 511, 511, 512}}},
        HandFrame{"SixteenBitCodewords", Source::kRGB10bfi, 1, 1,
                  // d1 = d2 = d3 = 512: R = 1024, G = 1536, B = 2048, each modulo 1024
                  "0 1000111111001001 1001111111011001 1001111111011001", {{1023, 0, 512, 0}}},
        HandFrame{"ResidualsWrapAndCarryAlongTheRow", Source::kRGBA10bfi, 2, 1,
                  // a = 1022, d1 = 1021, d2 = 1023, d3 = 4; then a = 2, d1 = 3, d2 = d3 = 0
                  "0 1101 1101 111 100000 0110 0100 00 00", {{510, 509, 508, 512}, {512, 512, 511, 515}}},
        HandFrame{"CodedRowAfterARawRowStartsFrom512", Source::kRGB10bfi, 2, 2,
                  "1 0000000000 0000000000 0000000000 1111111111 1111111111 1111111111"
                  " 0 000 00 00 000 00 00",
                  {{1023, 0, 0, 0}, {1023, 1023, 1023, 1023}, {1023, 512, 512, 512}, {1023, 512, 512, 512}}},
        HandFrame{"IdenticalCodedRowsGiveIdenticalRows", Source::kRGBA10bfi, 1, 3,
                  "0 010 0010 00 00 0 010 0010 00 00 1 0000000001 0000000010 0000000011 0000000100",
                  {{513, 513, 513, 513}, {513, 513, 513, 513}, {1, 2, 3, 4}}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(RGB10Stream, StartPositionAndStoredPosition)
{
    // A bit offset of 32 or more moves the start word on; 31 makes the row flag the last
    // bit of the start word. The stored position is the next unread bit's.
    const Picture picture = testenc::MakeSyntheticPicture(3, 1, 7, 10);  // one raw row: 91 bits
    for (Source s : {Source::kRGB10bfp, Source::kRGB10bfi})
        for (uint32_t startBit : {0u, 5u, 31u, 37u, 64u}) {
            testenc::EncodeOptions eo;
            eo.startBit = startBit;
            const auto frame = testenc::EncodeFrame(Info(s).code, picture, RowKind::Raw, eo);
            DecodeOptions o;
            o.bitOffset = startBit;
            const auto r = Decode(RoutineFor(s, Dst::kb48r), 3, 1, frame.bytes, o);
            EXPECT_EQ(r.status, kDecodeOK);
            EXPECT_EQ(uint32_t(r.wordIndex), frame.EndWordIndex()) << startBit;
            EXPECT_EQ(r.bitOffset, frame.EndBitOffset()) << startBit;
        }
    // A raw row of two RGBA pixels is 81 bits: from word 5, bit 0 to word 7, bit 17.
    const auto frame = FrameOfBits(Source::kRGBA10bfp, std::string(1 + 2 * 40, '1') + std::string(19, '0'));
    const auto r = Decode(RoutineFor(Source::kRGBA10bfp, Dst::kb64a), 2, 1, frame);
    EXPECT_EQ(r.wordIndex, 7);
    EXPECT_EQ(r.bitOffset, 17u);
}

// ---------------------------------------------------------------------------
// Writers: worked pixels

struct WorkedPixel {
    Source source;
    std::array<uint16_t, 4> argb;
    Dst dst;
    std::vector<uint8_t> bytes;
    uint32_t opaqueAlpha = 1;
    ColorSpace colorSpace = kColorSpaceRec601;
};

std::string Describe(const WorkedPixel& w)
{
    return std::string(Info(w.source).name) + " (" + std::to_string(w.argb[0]) + ", " + std::to_string(w.argb[1]) +
           ", " + std::to_string(w.argb[2]) + ", " + std::to_string(w.argb[3]) + ") into " + Info(w.dst).name +
           " opaqueAlpha " + std::to_string(w.opaqueAlpha) + " colorSpace " + std::to_string(w.colorSpace);
}

// Decodes a 2 x 2 picture of the pixel from raw rows, coded rows (left and gradient
// predicted) and a mix, and expects every pixel (or pair) to be the worked bytes.
void ExpectWorkedPixel(const WorkedPixel& w)
{
    SCOPED_TRACE(Describe(w));
    const Picture picture = PictureOf(2, 2, w.argb);
    for (const auto& rows : {testenc::AllRows(2, RowKind::Raw), testenc::AllRows(2, RowKind::Coded),
                             std::vector<RowKind>{RowKind::Raw, RowKind::Coded}}) {
        const auto frame = testenc::EncodeFrame(Info(w.source).code, picture, rows);
        DecodeOptions o;
        o.opaqueAlpha = w.opaqueAlpha;
        o.colorSpace = w.colorSpace;
        const auto r = Decode(RoutineFor(w.source, w.dst), 2, 2, frame.bytes, o);
        ASSERT_EQ(r.status, kDecodeOK);
        ASSERT_TRUE(r.guardsIntact);
        ASSERT_EQ(r.image.size() % w.bytes.size(), 0u);
        for (size_t i = 0; i < r.image.size(); i += w.bytes.size())
            EXPECT_EQ(std::vector<uint8_t>(r.image.begin() + i, r.image.begin() + i + w.bytes.size()), w.bytes);
    }
}

// The writers' worked figures, through the routines of each scan: (RGB source, RGBA source).
class RGB10ScanWriters : public ::testing::TestWithParam<std::pair<Source, Source>> {};

TEST_P(RGB10ScanWriters, WorkedPixelsIntoEveryRgbFormat)
{
    const auto [rgb, rgba] = GetParam();
    const std::array<uint16_t, 4> p{0, 512, 256, 1000}, white{0, 1023, 1023, 1023}, black{0, 0, 0, 0},
        odd{0, 675, 1016, 3}, withAlpha{700, 1023, 512, 675};
    const WorkedPixel cases[] = {
        {rgb, p, Dst::kL565, {0x1F, 0x82}},
        {rgb, p, Dst::kL555, {0x1F, 0x41}},
        {rgb, p, Dst::k16, {0x41, 0x1F}},
        {rgb, p, Dst::kVRGB, {0xFF, 0x7E, 0x47, 0xE6}},
        {rgb, p, Dst::k24BG, {0xFA, 0x40, 0x80}},
        {rgb, p, Dst::k24, {0x80, 0x40, 0xFA}},
        {rgb, p, Dst::kBGRA, {0xFA, 0x40, 0x80, 0xFF}},
        {rgb, p, Dst::kRGBA, {0x80, 0x40, 0xFA, 0xFF}},
        {rgb, p, Dst::kABGR, {0xFF, 0xFA, 0x40, 0x80}},
        {rgb, p, Dst::k32, {0xFF, 0x80, 0x40, 0xFA}},
        {rgb, p, Dst::kF210, {0x20, 0x04, 0x03, 0xE8}},
        {rgb, p, Dst::kS210, {0x1F, 0x64, 0x6F, 0x98}},
        {rgb, p, Dst::kF10k, {0x80, 0x10, 0x0F, 0xA0}},
        {rgb, p, Dst::kS10k, {0x7D, 0x91, 0xBE, 0x60}},
        {rgb, p, Dst::kb48r, {0x80, 0x00, 0x40, 0x00, 0xFA, 0x00}},
        {rgb, p, Dst::kA46L, {0x00, 0xFA, 0x00, 0x40, 0x00, 0x80, 0xC0, 0xFF}},
        {rgb, p, Dst::kL64A, {0xC0, 0xFF, 0x00, 0x80, 0x00, 0x40, 0x00, 0xFA}},
        {rgb, p, Dst::kb64a, {0xFF, 0xC0, 0x80, 0x00, 0x40, 0x00, 0xFA, 0x00}},
        {rgb, white, Dst::kL565, {0xFF, 0xFF}},
        {rgb, white, Dst::kL555, {0xFF, 0x7F}},
        {rgb, white, Dst::k16, {0x7F, 0xFF}},
        {rgb, white, Dst::kVRGB, {0xFF, 0xEB, 0xEB, 0xEB}},
        {rgb, white, Dst::kF210, {0x3F, 0xFF, 0xFF, 0xFF}},
        {rgb, white, Dst::kF10k, {0xFF, 0xFF, 0xFF, 0xFC}},
        {rgb, white, Dst::kS210, {0x3A, 0xCE, 0xB3, 0xAC}},
        {rgb, white, Dst::kS10k, {0xEB, 0x3A, 0xCE, 0xB0}},
        {rgb, white, Dst::kb48r, {0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0}},
        {rgb, white, Dst::kb64a, {0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0}},
        {rgb, black, Dst::kVRGB, {0xFF, 0x10, 0x10, 0x10}},
        {rgb, black, Dst::kS210, {0x04, 0x01, 0x00, 0x40}},
        {rgb, black, Dst::kS10k, {0x10, 0x04, 0x01, 0x00}},
        {rgb, black, Dst::k32, {0xFF, 0, 0, 0}},
        {rgb, black, Dst::kA46L, {0, 0, 0, 0, 0, 0, 0xC0, 0xFF}},
        // The fixed-point video levels: 675 gives 160 and 1016 gives 233.
        {rgb, odd, Dst::kVRGB, {0xFF, 0xA0, 0xE9, 0x11}},
        {rgb, odd, Dst::k24, {0xA8, 0xFE, 0x00}},
        // Only the low byte of opaqueAlpha counts.
        {rgb, p, Dst::kVRGB, {0x00, 0x7E, 0x47, 0xE6}, 0x100},
        {rgb, p, Dst::k32, {0x00, 0x80, 0x40, 0xFA}, 0},
        {rgb, p, Dst::kBGRA, {0xFA, 0x40, 0x80, 0xFF}, 0x2FF},
        {rgb, p, Dst::kb64a, {0x00, 0x00, 0x80, 0x00, 0x40, 0x00, 0xFA, 0x00}, 0x100},
        {rgb, p, Dst::kL64A, {0xC0, 0xFF, 0x00, 0x80, 0x00, 0x40, 0x00, 0xFA}, 0xFF},
        // A four-channel pixel: alpha A >> 2 in 8-bit slots, A << 6 in 16-bit ones.
        {rgba, withAlpha, Dst::kL565, {0x15, 0xFC}},
        {rgba, withAlpha, Dst::kL555, {0x15, 0x7E}},
        {rgba, withAlpha, Dst::k16, {0x7E, 0x15}},
        {rgba, withAlpha, Dst::kVRGB, {0xAF, 0xEB, 0x7E, 0xA0}},
        {rgba, withAlpha, Dst::k24BG, {0xA8, 0x80, 0xFF}},
        {rgba, withAlpha, Dst::k24, {0xFF, 0x80, 0xA8}},
        {rgba, withAlpha, Dst::kBGRA, {0xA8, 0x80, 0xFF, 0xAF}},
        {rgba, withAlpha, Dst::kRGBA, {0xFF, 0x80, 0xA8, 0xAF}},
        {rgba, withAlpha, Dst::kABGR, {0xAF, 0xA8, 0x80, 0xFF}},
        {rgba, withAlpha, Dst::k32, {0xAF, 0xFF, 0x80, 0xA8}},
        {rgba, withAlpha, Dst::kS210, {0x3A, 0xC7, 0xDA, 0x82}},
        {rgba, withAlpha, Dst::kF210, {0x3F, 0xF8, 0x02, 0xA3}},
        {rgba, withAlpha, Dst::kS10k, {0xEB, 0x1F, 0x6A, 0x08}},
        {rgba, withAlpha, Dst::kF10k, {0xFF, 0xE0, 0x0A, 0x8C}},
        {rgba, withAlpha, Dst::kb48r, {0xFF, 0xC0, 0x80, 0x00, 0xA8, 0xC0}},
        {rgba, withAlpha, Dst::kA46L, {0xC0, 0xA8, 0x00, 0x80, 0xC0, 0xFF, 0x00, 0xAF}},
        {rgba, withAlpha, Dst::kL64A, {0x00, 0xAF, 0xC0, 0xFF, 0x00, 0x80, 0xC0, 0xA8}},
        {rgba, withAlpha, Dst::kb64a, {0xAF, 0x00, 0xFF, 0xC0, 0x80, 0x00, 0xA8, 0xC0}},
    };
    for (const WorkedPixel& w : cases) ExpectWorkedPixel(w);
}

std::vector<uint8_t> LE16s(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> out;
    for (uint32_t w : words) out.insert(out.end(), {uint8_t(w), uint8_t(w >> 8)});
    return out;
}
std::vector<uint8_t> V410(uint32_t cr, uint32_t y, uint32_t cb)
{
    const uint32_t w = cr << 22 | y << 12 | cb << 2;
    return {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
}

TEST_P(RGB10ScanWriters, WorkedYccPixels)
{
    const auto [rgb, rgba] = GetParam();
    struct Row {
        std::array<uint16_t, 4> argb;
        ColorSpace cs;
        std::vector<uint8_t> r408, vuya, v408, v410, v416;
    };
    // R, G, B with the opaque fill; colour spaces 0 Rec. 601, 1 Rec. 709, 2 SMPTE 240M.
    const Row table[] = {
        {{0, 0, 0, 0}, 1, {255, 0, 128, 128}, {128, 128, 16, 235}, {128, 16, 128, 235}, V410(512, 64, 512),
         LE16s({0x8000, 0x8000, 0x1000, 0xEB00})},
        {{0, 1023, 1023, 1023}, 2, {255, 219, 128, 128}, {128, 128, 235, 235}, {128, 235, 128, 235},
         V410(512, 940, 512), LE16s({0x8000, 0x8000, 0xEB00, 0xEB00})},
        {{0, 512, 512, 512}, 0, {255, 110, 128, 128}, {128, 128, 126, 235}, {128, 126, 128, 235},
         V410(512, 502, 512), LE16s({0x8000, 0x8000, 0x7DA0, 0xEB00})},
        {{0, 1023, 0, 0}, 0, {255, 65, 91, 240}, {240, 91, 81, 235}, {91, 81, 240, 235}, V410(960, 325, 362),
         LE16s({0xF000, 0x5A40, 0x5170, 0xEB00})},
        {{0, 1023, 0, 0}, 1, {255, 46, 103, 240}, {240, 103, 62, 235}, {103, 62, 240, 235}, V410(960, 250, 410),
         LE16s({0xF000, 0x6660, 0x3E80, 0xEB00})},
        {{0, 1023, 0, 0}, 2, {255, 46, 102, 240}, {240, 102, 62, 235}, {102, 62, 240, 235}, V410(960, 249, 408),
         LE16s({0xF000, 0x6600, 0x3E60, 0xEB00})},
        {{0, 0, 0, 1023}, 0, {255, 24, 240, 111}, {111, 240, 40, 235}, {240, 40, 111, 235}, V410(440, 163, 960),
         LE16s({0x6DD0, 0xF000, 0x28F0, 0xEB00})},
        {{0, 1023, 1023, 0}, 1, {255, 204, 16, 138}, {138, 16, 220, 235}, {16, 220, 138, 235}, V410(553, 877, 64),
         LE16s({0x8A40, 0x1000, 0xDB40, 0xEB00})},
        {{0, 0, 1023, 1023}, 1, {255, 173, 153, 16}, {16, 153, 189, 235}, {153, 189, 16, 235}, V410(64, 754, 614),
         LE16s({0x1000, 0x99A0, 0xBC80, 0xEB00})},
    };
    for (const Row& row : table) {
        ExpectWorkedPixel({rgb, row.argb, Dst::kr408, row.r408, 1, row.cs});
        ExpectWorkedPixel({rgb, row.argb, Dst::kVUYA, row.vuya, 1, row.cs});
        ExpectWorkedPixel({rgb, row.argb, Dst::kv408, row.v408, 1, row.cs});
        ExpectWorkedPixel({rgb, row.argb, Dst::kv410, row.v410, 1, row.cs});
        ExpectWorkedPixel({rgb, row.argb, Dst::kV416, row.v416, 1, row.cs});
        // Opaque source alpha gives the opaque fill; 'v410' drops it.
        std::array<uint16_t, 4> opaque = row.argb;
        opaque[0] = 1023;
        for (Dst d : {Dst::kr408, Dst::kVUYA, Dst::kv408, Dst::kv410, Dst::kV416}) {
            const std::vector<uint8_t>& bytes = d == Dst::kr408   ? row.r408
                                                : d == Dst::kVUYA ? row.vuya
                                                : d == Dst::kv408 ? row.v408
                                                : d == Dst::kv410 ? row.v410
                                                                  : row.v416;
            ExpectWorkedPixel({rgba, opaque, d, bytes, 1, row.cs});
        }
    }
    // Transparent fills; colour spaces other than 1 and 2 are Rec. 601.
    const std::array<uint16_t, 4> red{0, 1023, 0, 0};
    ExpectWorkedPixel({rgb, red, Dst::kr408, {0, 65, 91, 240}, 0x100, 3});
    ExpectWorkedPixel({rgb, red, Dst::kVUYA, {240, 91, 81, 16}, 0, 4});
    ExpectWorkedPixel({rgb, red, Dst::kv408, {91, 81, 240, 16}, 0x100, -1});
    ExpectWorkedPixel({rgb, red, Dst::kV416, LE16s({0xF000, 0x5A40, 0x5170, 0x1000}), 0x100, 257});
    // Source alpha: r408 the top 8 bits, VUYA and v408 8-bit video levels, V416 12-bit ones.
    const std::pair<uint16_t, uint8_t> r408Alpha[] = {{3, 0}, {4, 1}, {1020, 255}};
    for (auto [a, v] : r408Alpha) ExpectWorkedPixel({rgba, {a, 0, 0, 0}, Dst::kr408, {v, 0, 128, 128}});
    const std::pair<uint16_t, uint8_t> videoAlpha[] = {{2, 16}, {3, 17}, {512, 126}, {1021, 235}};
    for (auto [a, v] : videoAlpha) ExpectWorkedPixel({rgba, {a, 0, 0, 0}, Dst::kVUYA, {128, 128, 16, v}});
    for (auto [a, v] : videoAlpha) ExpectWorkedPixel({rgba, {a, 0, 0, 0}, Dst::kv408, {128, 16, 128, v}});
    const std::pair<uint16_t, uint32_t> deepAlpha[] = {{0, 0x1000}, {1, 0x1030}, {512, 0x7DA0}, {1023, 0xEB00}};
    for (auto [a, v] : deepAlpha)
        ExpectWorkedPixel({rgba, {a, 0, 0, 0}, Dst::kV416, LE16s({0x8000, 0x8000, 0x1000, v})});
    // 4:2:2 at 10 and 12 bits: one pixel is a pair with its own chroma.
    const std::array<uint16_t, 4> white{0, 1023, 1023, 1023}, black{0, 0, 0, 0};
    ExpectWorkedPixel({rgb, white, Dst::kv216, LE16s({32768, 60160, 32768, 60160})});
    ExpectWorkedPixel({rgb, white, Dst::kY216, LE16s({8192, 15040, 8192, 15040})});
    ExpectWorkedPixel({rgba, white, Dst::kv216, LE16s({32768, 60160, 32768, 60160})});
    ExpectWorkedPixel({rgb, black, Dst::kv210, {0x00, 0x02, 0x01, 0x20, 0x40, 0x00, 0x00, 0x00}, 1, 1});
    ExpectWorkedPixel({rgb, {0, 512, 512, 512}, Dst::k2vuy, {128, 126, 128, 126}});
}

INSTANTIATE_TEST_SUITE_P(BothScans, RGB10ScanWriters,
                         ::testing::Values(std::pair{Source::kRGB10bfp, Source::kRGBA10bfp},
                                           std::pair{Source::kRGB10bfi, Source::kRGBA10bfi}),
                         [](const auto& info) { return std::string(Info(info.param.first).progressive ? "Progressive" : "Interlaced"); });

TEST(RGB10Writers, UyvyRowOfWhiteBlackRed)
{
    Picture picture = testenc::MakePicture(3, 1, 10);
    for (int c = 0; c < 3; ++c) picture.At(0, 0, c) = 1023;
    picture.R(2, 0) = 1023;
    for (Source s : kSources)
        for (RowKind kind : {RowKind::Raw, RowKind::Coded}) {
            const auto frame = testenc::EncodeFrame(Info(s).code, picture, kind);
            const auto r = Decode(RoutineFor(s, Dst::kUYVY), 3, 1, frame.bytes);
            EXPECT_EQ(r.status, kDecodeOK);
            EXPECT_EQ(r.image, (std::vector<uint8_t>{0xEB, 0x80, 0x10, 0x80, 0x51, 0xD4, 0x51, 0x64}));
            EXPECT_TRUE(r.guardsIntact);
        }
}

// Every routine into the 4:2:2 destinations against rows built here from the per-pixel
// conversion and the 4:2:2 rules: widths around the runs of pixels the core hands the writers
// and they convert at a time (24) and around 96, and ending a 'v210' row in each phase, both
// scans, raw and coded rows.
TEST(RGB10Writers, Every422RoutineMatchesThePixelConversion)
{
    testenc::TestRandom random(422);
    for (Source s : kSources)
        for (Dst d : {Dst::kUYVY, Dst::kyuvs, Dst::k2vuy, Dst::kv210, Dst::kY216, Dst::kv216})
            for (int width : {1, 2, 3, 4, 5, 6, 7, 23, 24, 25, 47, 49, 95, 96, 97, 98, 191, 193}) {
                const int height = 3;
                const Picture picture = testenc::MakeSyntheticPicture(width, height, random.Below(1000), 10);
                const auto frame = FrameWithinBound(s, picture, testenc::MixedRows(height, random.Below(1000)));
                DecodeOptions o;
                o.colorSpace = ColorSpace(width % 3);
                const auto r = Decode(RoutineFor(s, d), width, height, frame.bytes, o);
                SCOPED_TRACE(std::string(Info(s).name) + " into " + Info(d).name + " width " + std::to_string(width));
                ASSERT_EQ(r.status, kDecodeOK);
                ASSERT_TRUE(r.guardsIntact);
                EXPECT_EQ(r.image, ExpectedYccImage<10>(d, Info(s).alpha, picture, o.colorSpace, o.opaqueAlpha));
            }
}

// ---------------------------------------------------------------------------
// Round trips

TEST(RGB10RoundTrip, LosslessDestinationsGiveBackEverySample)
{
    testenc::TestRandom random(1010);
    for (Source s : kSources)
        for (Dst d : {Dst::kF210, Dst::kF10k, Dst::kb48r, Dst::kA46L, Dst::kL64A, Dst::kb64a})
            for (int width : {1, 2, 3, 7, 16, 17, 33}) {
                const int height = 5;
                const Picture picture = testenc::MakeSyntheticPicture(width, height, random.Below(1000), 10);
                testenc::EncodeOptions eo;
                eo.startBit = random.Below(70);
                const auto frame = FrameWithinBound(s, picture, testenc::MixedRows(height, random.Below(1000)), eo);
                DecodeOptions o;
                o.bitOffset = eo.startBit;
                o.bottomUp = random.Below(2);
                o.lineBufferPhase = random.Below(4);
                o.rowPadding = int32_t(random.Below(3) * 4);
                const auto r = Decode(RoutineFor(s, d), width, height, frame.bytes, o);
                SCOPED_TRACE(std::string(Info(s).name) + " into " + Info(d).name + " width " + std::to_string(width));
                ASSERT_EQ(r.status, kDecodeOK);
                ASSERT_TRUE(r.guardsIntact);
                EXPECT_EQ(uint32_t(r.wordIndex), frame.EndWordIndex());
                EXPECT_EQ(r.bitOffset, frame.EndBitOffset());
                const auto samples = ImageSamples(d, r.image);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        const std::array<int, 4>& got = samples[size_t(y * width + x)];
                        const int alpha = got[0] < 0 ? -1 : Info(s).alpha ? picture.A(x, y) : 1023;
                        ASSERT_EQ(got, (std::array<int, 4>{alpha, picture.R(x, y), picture.G(x, y), picture.B(x, y)}))
                            << "pixel " << x << ", " << y;
                    }
            }
}

// Coded rows reconstruct exactly the samples raw rows carry, so every routine writes the
// same image from a frame of mixed rows as from one of raw rows, and the RGBA source
// writes what the RGB source writes wherever the destination has no alpha slot.
TEST(RGB10RoundTrip, EveryRoutineWritesCodedRowsAsRawRows)
{
    testenc::TestRandom random(99);
    for (const RoutineRow* routine : FamilyRoutines(false)) {
        for (int width : {1, 6, 9}) {
            const int height = 4;
            const Picture picture = testenc::MakeSyntheticPicture(width, height, random.Below(1000), 10);
            DecodeOptions o;
            o.colorSpace = ColorSpace(random.Below(3));
            o.opaqueAlpha = random.Below(2) ? 1 : 0x100;
            o.bottomUp = random.Below(2);
            const auto raw = testenc::EncodeFrame(Info(routine->source).code, picture, RowKind::Raw);
            const auto mixed = FrameWithinBound(routine->source, picture, testenc::MixedRows(height, random.Below(1000)));
            const auto a = Decode(*routine, width, height, raw.bytes, o);
            const auto b = Decode(*routine, width, height, mixed.bytes, o);
            SCOPED_TRACE(std::string(routine->name) + " width " + std::to_string(width));
            ASSERT_EQ(a.status, kDecodeOK);
            ASSERT_EQ(b.status, kDecodeOK);
            ASSERT_TRUE(a.guardsIntact && b.guardsIntact);
            EXPECT_EQ(a.image, b.image);
            EXPECT_EQ(uint32_t(b.wordIndex), mixed.EndWordIndex());
            EXPECT_EQ(b.bitOffset, mixed.EndBitOffset());
            const Source rgbSource = RgbOfScan(routine->source);
            if (Info(routine->source).alpha && Info(routine->dst).alphaSlot == AlphaSlot::kNone) {
                const auto rgb = FrameWithinBound(rgbSource, picture, testenc::AllRows(height, RowKind::Coded));
                EXPECT_EQ(Decode(RoutineFor(rgbSource, routine->dst), width, height, rgb.bytes, o).image, a.image);
            }
            // The interlaced routines write what the progressive routine of the same
            // destination writes for the same picture.
            if (!Info(routine->source).progressive) {
                const Source progressive = Info(routine->source).alpha ? Source::kRGBA10bfp : Source::kRGB10bfp;
                const auto frame = FrameWithinBound(progressive, picture, testenc::AllRows(height, RowKind::Coded));
                EXPECT_EQ(Decode(RoutineFor(progressive, routine->dst), width, height, frame.bytes, o).image, a.image);
            }
        }
    }
}

// Pixels of the longest codewords followed by pixels whose codewords fill the lookup
// windows: every routine, scalar and SSE2, writes from the coded row what it writes from
// the raw one, and stops where the row ends.
TEST(RGB10RoundTrip, LongCodewordsThenFullWindows)
{
    for (bool sse : {false, true})
        for (const RoutineRow* routine : FamilyRoutines(sse)) {
            if (SkippedWithoutSse2(*routine)) continue;
            const int width = 64;
            for (uint32_t seed = 0; seed < 8; ++seed) {
                const Picture picture = testenc::MakeAlternatingStepsPicture(width, seed, true);
                const auto raw = testenc::EncodeFrame(Info(routine->source).code, picture, RowKind::Raw);
                const auto coded = testenc::EncodeFrame(Info(routine->source).code, picture, RowKind::Coded);
                const auto a = Decode(*routine, width, 1, raw.bytes);
                const auto b = Decode(*routine, width, 1, coded.bytes);
                SCOPED_TRACE(std::string(routine->name) + " seed " + std::to_string(seed));
                ASSERT_EQ(b.status, a.status);
                ASSERT_TRUE(a.guardsIntact && b.guardsIntact);
                EXPECT_EQ(a.image, b.image);
                EXPECT_EQ(uint32_t(b.wordIndex), coded.EndWordIndex());
                EXPECT_EQ(b.bitOffset, coded.EndBitOffset());
            }
        }
}

// ---------------------------------------------------------------------------
// SSE2 routines at any alignment: the vector blocks give back every sample (the
// pictures hold the gradient's negative and overflowing sums: columns alternating 0 and
// 1023 above a row of zeros, then of 1023s), and equal their scalar twins, whatever the
// phases of the destination and the line buffer.

Picture ExtremePicture(int width, int height)
{
    Picture p = testenc::MakePicture(width, height, 10);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) p.At(x, y, c) = y % 3 == 0 ? ((x + c) % 2) * 1023 : (y % 3 == 1 ? 0 : 1023);
    return p;
}

TEST(RGB10Sse2, AnyAlignmentGivesTheSamplesAndTheTwinsBytes)
{
    testenc::TestRandom random(16);
    for (const RoutineRow* sse : FamilyRoutines(true)) {
        if (SkippedWithoutSse2(*sse)) continue;
        const RoutineRow& scalar = RoutineFor(sse->source, sse->dst);
        for (int width : {16, 19, 23, 37}) {
            const int height = 6;
            for (const Picture& picture : {ExtremePicture(width, height),
                                           testenc::MakeNoisePicture(width, height, random.Below(100), 10)}) {
                const auto frame = testenc::EncodeFrame(Info(sse->source).code, picture,
                                                        std::vector<RowKind>{RowKind::Raw, RowKind::Coded, RowKind::Coded,
                                                                             RowKind::Coded, RowKind::Raw, RowKind::Coded});
                for (uint32_t dstPhase = 0; dstPhase < 16; ++dstPhase) {
                    DecodeOptions o;
                    o.dstPhase = dstPhase;
                    o.lineBufferPhase = random.Below(16);
                    o.rowPadding = int32_t(random.Below(3) * 8);
                    o.bottomUp = random.Below(2);
                    o.opaqueAlpha = random.Below(2) ? 1 : 0;
                    const auto a = Decode(scalar, width, height, frame.bytes, o);
                    const auto b = Decode(*sse, width, height, frame.bytes, o);
                    SCOPED_TRACE(std::string(sse->name) + " width " + std::to_string(width) + " dst phase " +
                                 std::to_string(dstPhase) + " line phase " + std::to_string(o.lineBufferPhase));
                    ASSERT_TRUE(b.status == a.status || b.status == kDecodeWarnDestAlign ||
                                b.status == kDecodeWarnRowBytesAlign)
                        << a.status << " vs " << b.status;
                    ASSERT_EQ(a.image, b.image);
                    ASSERT_TRUE(b.guardsIntact);
                    ASSERT_EQ(a.wordIndex, b.wordIndex);
                    ASSERT_EQ(a.bitOffset, b.bitOffset);
                    if (sse->dst == Dst::k32) continue;
                    const auto samples = ImageSamples(sse->dst, b.image);
                    for (int i = 0; i < width * height; ++i) {
                        const int x = i % width, y = i / width;
                        ASSERT_EQ(samples[size_t(i)][1], picture.R(x, y)) << x << ", " << y;
                        ASSERT_EQ(samples[size_t(i)][2], picture.G(x, y)) << x << ", " << y;
                        ASSERT_EQ(samples[size_t(i)][3], picture.B(x, y)) << x << ", " << y;
                    }
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Frames that run past their bound or their end

TEST(RGB10Frames, SourceRangeAfterTheRowThatPassesTheBound)
{
    testenc::TestRandom random(4);
    for (Source s : kSources)
        for (int width : {1, 2, 5, 40}) {
            const int height = 6;
            const Picture picture = testenc::MakeNoisePicture(width, height, random.Below(1000), 10);
            const auto coded = testenc::EncodeFrame(Info(s).code, picture, RowKind::Coded);
            const auto raw = testenc::EncodeFrame(Info(s).code, picture, RowKind::Raw);
            const uint32_t bound = MaxFrameBytesOf(s, width, height);
            const int failing = coded.FirstRowPastReadBound(bound);
            ASSERT_GE(failing, 0) << "noise should outgrow the worst case";
            for (Dst d : {Dst::kb64a, Dst::k2vuy}) {
                const RoutineRow& routine = RoutineFor(s, d);
                const auto r = Decode(routine, width, height, coded.bytes);
                const auto whole = Decode(routine, width, height, raw.bytes);
                SCOPED_TRACE(std::string(routine.name) + " width " + std::to_string(width));
                EXPECT_EQ(r.status, kDecodeErrSourceRange);
                const uint64_t end = coded.rowEndBits[size_t(failing)];
                EXPECT_EQ(uint64_t(r.wordIndex - 5) * 32 + r.bitOffset, end);
                const size_t written = size_t(RealRowBytes(d, width)) * size_t(failing + 1);
                EXPECT_TRUE(std::equal(r.image.begin(), r.image.begin() + written, whole.image.begin()));
                EXPECT_TRUE(std::all_of(r.image.begin() + written, r.image.end(), [](uint8_t b) { return b == kGuard; }));
            }
        }
}

TEST(RGB10Frames, TruncatedFramesEndInSourceRange)
{
    // Cut anywhere in the body; the routines read nothing past the cut (AddressSanitizer
    // watches) and fail after the first row that needed bits beyond it, unless only the
    // padding of the last word was cut.
    const Picture picture = testenc::MakeSyntheticPicture(13, 4, 5, 10);
    for (Source s : kSources) {
        const auto frame = testenc::EncodeFrame(Info(s).code, picture, testenc::MixedRows(4, 8));
        for (size_t cut = 20; cut < frame.bytes.size(); cut += 3) {
            const std::vector<uint8_t> truncated(frame.bytes.begin(), frame.bytes.begin() + cut);
            for (const RoutineRow* routine : FamilyRoutines(false)) {
                if (routine->source != s) continue;
                const auto r = Decode(*routine, 13, 4, truncated);
                const bool needed = 8 * uint64_t(cut) < 8 * testenc::kHeaderBytes + frame.endBit;
                ASSERT_EQ(r.status, needed ? kDecodeErrSourceRange : kDecodeOK) << routine->name << " cut " << cut;
                ASSERT_TRUE(r.guardsIntact);
            }
        }
    }
}

TEST(RGB10Frames, MisalignedArgumentsWarnAndStillDecodeEveryRow)
{
    const Picture picture = testenc::MakeSyntheticPicture(5, 3, 3, 10);
    for (Source s : {Source::kRGB10bfp, Source::kRGB10bfi}) {
        const auto frame = testenc::EncodeFrame(Info(s).code, picture, testenc::MixedRows(3, 2));
        for (Dst d : {Dst::kL565, Dst::k24, Dst::kb64a, Dst::kv210}) {
            const RoutineRow& routine = RoutineFor(s, d);
            const auto aligned = Decode(routine, 5, 3, frame.bytes);
            DecodeOptions o;
            o.dstPhase = 1;
            const auto r = Decode(routine, 5, 3, frame.bytes, o);
            EXPECT_EQ(r.status, Info(d).alignMask ? kDecodeWarnDestAlign : kDecodeOK) << routine.name;
            EXPECT_EQ(r.image, aligned.image) << routine.name;
            EXPECT_TRUE(r.guardsIntact);
        }
    }
}

// Frames of raw rows take exactly height x (bits of a raw pixel x width + 1) bits and stay
// within the worst-case frame size, in both scans.
TEST(RGB10Frames, RawFramesTakeTheirExactBitsWithinTheBound)
{
    for (Source s : kSources)
        for (int width : {1, 3, 8, 77}) {
            const int height = 5;
            const auto frame = testenc::EncodeFrame(Info(s).code, testenc::MakeNoisePicture(width, height, 3, 10),
                                                    RowKind::Raw);
            const uint64_t bits = uint64_t(height) * (uint64_t(Info(s).alpha ? 40 : 30) * uint64_t(width) + 1);
            ASSERT_EQ(frame.endBit, bits);
            const auto r = Decode(RoutineFor(s, Dst::kb64a), width, height, frame.bytes);
            EXPECT_EQ(r.status, kDecodeOK) << Info(s).name << " width " << width;
            EXPECT_EQ(uint64_t(r.wordIndex - 5) * 32 + r.bitOffset, bits);
        }
}

// ---------------------------------------------------------------------------
// The line buffer: every routine, scalar and SSE2, uses no byte of it beyond the
// 8 x width + 24 its size function gives, wherever the caller's buffer starts.

TEST(RGB10bfpLineBuffer, StaysWithinItsSizeFunction)
{
    constexpr uint8_t kLineGuard = 0x5A;
    testenc::TestRandom random(77);
    std::vector<const RoutineRow*> routines = FamilyRoutines(false);
    for (const RoutineRow* r : FamilyRoutines(true)) routines.push_back(r);
    for (const RoutineRow* routine : routines) {
        if (!Info(routine->source).progressive || SkippedWithoutSse2(*routine)) continue;
        for (int width : {1, 16, 21}) {
            const int height = 3;
            const Picture picture = testenc::MakeSyntheticPicture(width, height, random.Below(100), 10);
            const auto frame = testenc::EncodeFrame(Info(routine->source).code, picture, RowKind::Coded);
            const size_t bytes = size_t(NacreRGB10bfpLineBufferBytes(uint32_t(width)));
            const size_t rowBytes = (size_t(RealRowBytes(routine->dst, width)) + 15) & ~size_t(15);
            for (uint32_t linePhase = 0; linePhase < 16; ++linePhase)
                for (uint32_t dstPhase : {0u, 4u, 8u, 12u}) {
                    std::vector<uint8_t> line(bytes + 96, kLineGuard);
                    uint8_t* start = Align16(line.data() + 32) + linePhase;
                    std::vector<uint8_t> image(rowBytes * size_t(height) + 32);
                    uint8_t* dst = Align16(image.data()) + dstPhase;
                    int32_t wordIndex = 5;
                    uint32_t bitOffset = 0;
                    const DecodeCall call{width,      height,    int32_t(rowBytes), dst,
                                          0,          &wordIndex, &bitOffset,       frame.bytes.data(),
                                          start,      1,          frame.bytes.size()};
                    const DecodeStatus status = routine->entry(call);
                    ASSERT_TRUE(status == kDecodeOK || status == kDecodeWarnDestAlign) << routine->name << " " << status;
                    for (const uint8_t* p = line.data(); p < line.data() + line.size(); ++p) {
                        if (p >= start && p < start + bytes) continue;
                        ASSERT_EQ(*p, kLineGuard) << routine->name << " width " << width << " line phase " << linePhase
                                                  << " byte " << (p - start);
                    }
                }
        }
    }
}

}  // namespace
}  // namespace nacre::test
