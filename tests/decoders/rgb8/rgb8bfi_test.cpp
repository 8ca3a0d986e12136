// The RGB 8-bit interlaced sources (" rGB" and "ArGB"): worked frames, round trips through
// the test encoder, and every routine against the progressive family's routine of the
// same destination on the same picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "decode_harness.h"
#include "support/test_encoder.h"
#include "rgb8_expected.h"

namespace nacre::test {
namespace {

using testenc::Picture;
using testenc::RowKind;

std::vector<uint8_t> FrameOf(Source s, const std::vector<uint8_t>& body)
{
    const auto header = testenc::FrameHeader(Info(s).code);
    std::vector<uint8_t> frame((header.size() + body.size() + 3) / 4 * 4, 0);
    std::copy(header.begin(), header.end(), frame.begin());
    std::copy(body.begin(), body.end(), frame.begin() + std::ptrdiff_t(header.size()));
    return frame;
}

// A frame of `height` coded rows of `width` pixels whose every residual is 128: the
// longest codewords of both codes.
std::vector<uint8_t> AllResiduals128(Source s, int width, int height)
{
    const testenc::SourceFamily& family = testenc::FamilyFor(Info(s).code);
    testenc::BitWriter bits;
    for (int y = 0; y < height; ++y) {
        bits.Put(0, 1);
        for (int x = 0; x < width; ++x)
            for (const testenc::StreamField& field : family.fields)
                bits.PutCodeword(testenc::CodewordOf(family, field.code, 128));
    }
    bits.PadTo(32);
    return FrameOf(s, bits.bytes);
}

// ---------------------------------------------------------------------------
// Worked frames

TEST(RGB8bfi, WorkedTwoByTwoFrame)
{
    // Row 0 raw (255, 0, 128), (1, 2, 3); row 1 coded, every residual 0: both pixels
    // start from the first pixel of the row above. 60 bits: word 6, bit 28.
    const auto frame = FrameOf(Source::kRGB8bfi, {0xFF, 0x80, 0x40, 0x00, 0x81, 0x01, 0x80, 0x00});
    for (bool bottomUp : {false, true}) {
        DecodeOptions o;
        o.bottomUp = bottomUp;
        o.rowPadding = 4;
        const DecodeResult r = Decode(ScalarRoutine(Source::kRGB8bfi, Dst::k24), 2, 2, frame, o);
        EXPECT_EQ(r.status, kDecodeOK);
        EXPECT_EQ(r.image, (std::vector<uint8_t>{255, 0, 128, 1, 2, 3, 255, 0, 128, 255, 0, 128}));
        EXPECT_EQ(r.wordIndex, 6);
        EXPECT_EQ(r.bitOffset, 28u);
        EXPECT_TRUE(r.guardsIntact);
    }
}

// Every residual 128 takes the longest codewords (47 bits a pixel, 63 with alpha): a 7 x 3
// frame outgrows the worst-case size in its last row and ends in 4 with every row written.
TEST(RGB8bfi, LongestCodewordsPassTheBoundInTheLastRow)
{
    struct Case {
        Source source;
        Dst dst;
        int32_t endWord;  // from the body's first word
        uint32_t endBit;
    };
    for (const Case& c : {Case{Source::kRGB8bfi, Dst::k24, 30, 30}, Case{Source::kRGBA8bfi, Dst::kRGBA, 41, 14}}) {
        SCOPED_TRACE(Info(c.source).name);
        const DecodeResult r = Decode(ScalarRoutine(c.source, c.dst), 7, 3, AllResiduals128(c.source, 7, 3));
        EXPECT_EQ(r.status, kDecodeErrSourceRange);
        EXPECT_EQ(r.wordIndex, 5 + c.endWord);
        EXPECT_EQ(r.bitOffset, c.endBit);
        // Each residual 128 flips R and B (G + 2·128 is G) between 0 and 128; alpha
        // follows R; a row starts from the first pixel of the row above.
        const size_t bpp = Info(c.dst).unitBytes;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x) {
                const uint8_t flip = (x + y) % 2 ? 128 : 0;
                const uint8_t* px = &r.image[(size_t(y) * 7 + size_t(x)) * bpp];
                EXPECT_EQ(px[0], flip);
                EXPECT_EQ(px[1], 128);
                EXPECT_EQ(px[2], flip);
                if (bpp == 4) {
                    EXPECT_EQ(px[3], flip);
                }
            }
    }
}

TEST(RGB8bfi, ZeroResidualFirstRowIsMidGrey)
{
    struct Case {
        Source source;
        Dst dst;
        int bitsPerPixel;
    };
    for (const Case& c : {Case{Source::kRGB8bfi, Dst::k24, 5}, Case{Source::kRGBA8bfi, Dst::kRGBA, 6}}) {
        const Picture picture = testenc::MakeSolidPicture(9, 1, {128, 128, 128, 128});
        const auto frame = testenc::EncodeFrame(Info(c.source).code, picture, RowKind::Coded);
        EXPECT_EQ(frame.endBit, uint64_t(1 + 9 * c.bitsPerPixel));
        const DecodeResult r = Decode(ScalarRoutine(c.source, c.dst), 9, 1, frame.bytes);
        EXPECT_EQ(r.image, std::vector<uint8_t>(9 * Info(c.dst).unitBytes, 128));
        EXPECT_EQ(uint64_t(r.wordIndex - 5) * 32 + r.bitOffset, uint64_t(1 + 9 * c.bitsPerPixel));
    }
}

// *bitOffset 37 from word 4 starts at bit 5 of word 5; a warning (dst one byte past a
// multiple of 4) is returned after a complete decode; a refusal touches nothing.
TEST(RGB8bfi, StartPositionWarningsAndRefusals)
{
    const Picture picture = testenc::MakeSyntheticPicture(5, 3, 9);
    testenc::EncodeOptions eo;
    eo.startBit = 5;
    const auto frame = testenc::EncodeFrame(Info(Source::kRGB8bfi).code, picture, testenc::MixedRows(3, 2), eo);
    const RoutineRow& routine = ScalarRoutine(Source::kRGB8bfi, Dst::kBGRA);
    DecodeOptions o;
    o.wordIndex = 4;
    o.bitOffset = 37;
    const DecodeResult plain = Decode(routine, 5, 3, frame.bytes, o);
    EXPECT_EQ(plain.status, kDecodeOK);
    EXPECT_EQ(plain.wordIndex, int32_t(frame.EndWordIndex()));
    EXPECT_EQ(plain.bitOffset, frame.EndBitOffset());
    o.dstPhase = 1;
    const DecodeResult warned = Decode(routine, 5, 3, frame.bytes, o);
    EXPECT_EQ(warned.status, kDecodeWarnDestAlign);
    EXPECT_EQ(warned.image, plain.image);
    EXPECT_TRUE(warned.guardsIntact);

    std::vector<uint8_t> dst(64, kGuard);
    int32_t wordIndex = 5;
    uint32_t bitOffset = 3;
    const DecodeCall refused{0, 3, 64, dst.data(), 0, &wordIndex, &bitOffset, frame.bytes.data(), nullptr, 1,
                             frame.bytes.size()};
    EXPECT_EQ(routine.entry(refused), kDecodeErrWidth);
    EXPECT_EQ(dst, std::vector<uint8_t>(64, kGuard));
    EXPECT_EQ(wordIndex, 5);
    EXPECT_EQ(bitOffset, 3u);
}

// ---------------------------------------------------------------------------
// Round trips


struct Frame {
    Picture picture;
    std::vector<RowKind> rows;
};

// Odd and even widths, raw and coded rows mixed (a coded row after a coded row and after a
// raw one), smooth and noisy pictures (noise takes long codewords; two coded rows of it
// still fit the worst-case frame size).
std::vector<Frame> TestFrames()
{
    std::vector<Frame> frames;
    for (int width : {1, 2, 7, 16, 33}) {
        const int height = 2 + width % 5;
        frames.push_back({testenc::MakeSyntheticPicture(width, height, uint32_t(width)),
                          testenc::MixedRows(height, uint32_t(width) + 1)});
        frames.push_back({testenc::MakeNoisePicture(width, 2, uint32_t(width) * 7), testenc::AllRows(2, RowKind::Coded)});
    }
    return frames;
}

DecodeResult DecodeFrame(const RoutineRow& routine, const Frame& f, const DecodeOptions& o)
{
    const auto frame = testenc::EncodeFrame(Info(routine.source).code, f.picture, f.rows);
    DecodeResult r = Decode(routine, f.picture.width, f.picture.height, frame.bytes, o);
    EXPECT_EQ(r.status, kDecodeOK);
    EXPECT_EQ(r.wordIndex, int32_t(frame.EndWordIndex()));
    EXPECT_EQ(r.bitOffset, frame.EndBitOffset());
    EXPECT_TRUE(r.guardsIntact);
    return r;
}

TEST(RGB8bfi, RoundTripsIntoLosslessDestinations)
{
    for (Source s : {Source::kRGB8bfi, Source::kRGBA8bfi})
        for (Dst d : kLossless)
            for (const Frame& f : TestFrames()) {
                const RoutineRow& routine = ScalarRoutine(s, d);
                SCOPED_TRACE(testing::Message() << routine.name << " width " << f.picture.width);
                DecodeOptions o;
                o.bottomUp = f.picture.width % 2 == 1;
                o.rowPadding = 8;
                EXPECT_EQ(DecodeFrame(routine, f, o).image, LosslessImage(d, Info(s).alpha, f.picture));
            }
}

// The writers are the progressive family's: every interlaced routine writes what the
// progressive routine of the same destination writes for the same picture, and the
// Y'CbCr destinations what their layouts give.
TEST(RGB8bfi, EveryRoutineWritesAsTheProgressiveFamily)
{
    int n = 0;
    for (const RoutineRow& routine : kRoutineRows) {
        if (routine.sse || (routine.source != Source::kRGB8bfi && routine.source != Source::kRGBA8bfi)) continue;
        const Source twin = routine.source == Source::kRGB8bfi ? Source::kRGB8bfp : Source::kRGBA8bfp;
        const RoutineRow& progressive = ScalarRoutine(twin, routine.dst);
        for (const Frame& f : TestFrames()) {
            SCOPED_TRACE(testing::Message() << routine.name << " width " << f.picture.width);
            DecodeOptions o;
            o.colorSpace = ColorSpace(n % 4);
            o.opaqueAlpha = n % 3 ? 1 : 0x100;
            o.bottomUp = n % 2;
            o.rowPadding = 4 * (n % 3);
            ++n;
            const std::vector<uint8_t> image = DecodeFrame(routine, f, o).image;
            EXPECT_EQ(image, DecodeFrame(progressive, f, o).image);
            if (!IsRgbType(routine.dst)) {
                EXPECT_EQ(image, ExpectedYccImage(routine.dst, Info(routine.source).alpha, f.picture, o.colorSpace,
                                                  o.opaqueAlpha));
            }
        }
    }
    EXPECT_EQ(n / int(TestFrames().size()), 58);
}

// "ArGB" into a destination without an alpha slot writes what " rGB" writes for the same
// R, G, B, whatever the alpha; every destination of "ArGB" stops at the same position.
TEST(RGBA8bfi, AlphaIsReadEverywhereAndWrittenOnlyToAlphaSlots)
{
    Picture picture = testenc::MakeSyntheticPicture(11, 5, 21);
    Picture otherAlpha = picture;
    testenc::TestRandom random(8);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 11; ++x) otherAlpha.A(x, y) = uint16_t(random.Below(256));
    const auto rows = testenc::MixedRows(5, 4);
    for (const RoutineRow& routine : kRoutineRows) {
        if (routine.sse || routine.source != Source::kRGBA8bfi || Info(routine.dst).alphaSlot != AlphaSlot::kNone)
            continue;
        SCOPED_TRACE(routine.name);
        const DecodeOptions o;
        const auto rgb = DecodeFrame(ScalarRoutine(Source::kRGB8bfi, routine.dst), {picture, rows}, o).image;
        EXPECT_EQ(DecodeFrame(routine, {picture, rows}, o).image, rgb);
        EXPECT_EQ(DecodeFrame(routine, {otherAlpha, rows}, o).image, rgb);
    }
}

// A frame cut short anywhere after its header: no routine reads past the cut (the cut
// frame is its own allocation, so a read past it is a fault under AddressSanitizer), and
// the row that runs past it ends the call with 4 (a cut in the padding after the last
// row costs nothing).
TEST(RGB8bfi, FramesCutShortEndInStatus4)
{
    for (const RoutineRow& routine : kRoutineRows) {
        if ((routine.source != Source::kRGB8bfi && routine.source != Source::kRGBA8bfi) || SkippedWithoutSse2(routine))
            continue;
        const Picture picture = testenc::MakeSyntheticPicture(19, 3, 6);
        const auto frame = testenc::EncodeFrame(Info(routine.source).code, picture, testenc::MixedRows(3, 5));
        for (size_t length = testenc::kHeaderBytes; length < frame.bytes.size(); length += 5) {
            SCOPED_TRACE(testing::Message() << routine.name << " cut at " << length);
            DecodeOptions o;
            o.rowPadding = 16 - RealRowBytes(routine.dst, 19) % 16;
            const std::vector<uint8_t> cut(frame.bytes.begin(), frame.bytes.begin() + std::ptrdiff_t(length));
            const DecodeResult r = Decode(routine, 19, 3, cut, o);
            const bool bodyCut = 8 * length < 8 * testenc::kHeaderBytes + frame.endBit;
            EXPECT_EQ(r.status, bodyCut ? kDecodeErrSourceRange : kDecodeOK);
            EXPECT_TRUE(r.guardsIntact);
        }
    }
}

}  // namespace
}  // namespace nacre::test
