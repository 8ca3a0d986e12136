/*
 * Checks the decoders that turn RGB8bfp and RGBA8bfp frames into packed RGB pixel layouts. Frames
 * are either spelled out bit by bit or encoded from pictures, then passed to a decode routine
 * looked up by name, and the returned pixels, status and end position are compared with expected
 * values. Frame bodies start at word 5, after a 20-byte header, so positions are checked as a
 * 32-bit word index plus a bit offset. The last test calls the routines directly, because it
 * carries one position from call to call and passes arguments that must be refused.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "decode_harness.h"
#include "support/test_encoder.h"

namespace nacre::test {
namespace {

using testenc::Picture;
using testenc::RowKind;

// A frame body from a string of '0' and '1' (spaces ignored), after a 20-byte header.
std::vector<uint8_t> BodyFromBits(const std::string& bits)
{
    // Twenty header bytes are five 32-bit words, which is why the tests expect the body to begin
    // at word index 5. An empty bit string yields the header alone.
    std::vector<uint8_t> frame(20, 0);
    int n = 0;
    for (char ch : bits) {
        if (ch == ' ') continue;
        // A fresh zero byte is appended before every eighth bit, so only the '1' bits need
        // writing. Spaces are skipped before n advances and therefore never shift a bit.
        if (n % 8 == 0) frame.push_back(0);
        // Bits fill each byte from the top: n = 9 sets 0x40 in the second body byte.
        if (ch == '1') frame.back() |= uint8_t(0x80 >> (n % 8));
        ++n;
    }
    while (frame.size() % 4) frame.push_back(0);
    // The zero padding makes the frame a whole number of 32-bit words, so a reader that fetches
    // full words stays inside the vector.
    return frame;
}

// Builds a name on the pattern of NacreRGB8bfpToRGBDecode and looks it up. The result is the name
// held by the entry found, not the local buffer, which the next call overwrites.
const char* Routine(Source s, const char* part)
{
    static std::string name;
    name = std::string("Nacre") + Info(s).name + "To" + part + "Decode";
    return RoutineNamed(name.c_str()).name;
}

TEST(RGB8bfp, WorkedFirstRowExample)
{
    // Coded row: 001 111 00 -> d1 = 1, d2 = 255, d3 = 0; then 000 00 00 repeats the pixel.
    const auto frame = BodyFromBits("0 001 111 00 000 00 00");
    // The first body bit, 0, marks the row as coded. With all residuals zero, the second pixel
    // takes the value of its left neighbour, hence 129, 128, 128 twice.
    const auto r = Decode(RoutineNamed("NacreRGB8bfpToRGBDecode"), 2, 1, frame);
    EXPECT_EQ(r.status, kDecodeOK);
    EXPECT_EQ(r.image, (std::vector<uint8_t>{129, 128, 128, 129, 128, 128}));
    EXPECT_EQ(r.wordIndex, 5);
    // One flag bit, 3 + 3 + 2 bits for the first pixel and 3 + 2 + 2 for the second make 16, so
    // decoding stops halfway through word 5. The padding after it must not be counted.
    EXPECT_EQ(r.bitOffset, 16u);
    EXPECT_TRUE(r.guardsIntact);
}

TEST(RGB8bfp, GradientPredictionFloorsAndWraps)
{
    // Raw row (0,0,0) (255,...) ; second row: column 0 raw-predicted... use two coded rows over a raw row:
    // row 0 raw: pixel0 = (255,255,255), pixel1 = (0,0,0); row 1 coded, all residuals zero:
    // column 0 = above = 255; column 1: left 255, above 0, aboveLeft 255 -> floor(255/4) = 63...
    // Checked against GradientPredictor's rule: (3*255 + 3*0 - 2*255) >> 2 = 63.
    const auto frame = BodyFromBits(
        "1 11111111 11111111 11111111 00000000 00000000 00000000"
        " 0 000 00 00 000 00 00");
    // The raw row takes 1 + 6 * 8 = 49 bits and the coded row 1 + 2 * 7 = 15, so the body fills
    // exactly two words.
    const auto r = Decode(RoutineNamed("NacreRGB8bfpToRGBDecode"), 2, 2, frame);
    EXPECT_EQ(r.status, kDecodeOK);
    EXPECT_EQ(r.image, (std::vector<uint8_t>{255, 255, 255, 0, 0, 0, 255, 255, 255, 63, 63, 63}));
}

// One raw row of the given pixels (A, R, G, B), decoded into `part`.
std::vector<uint8_t> RawPixels(Source s, const char* part, const std::vector<std::array<uint8_t, 4>>& pixels,
                               uint32_t opaqueAlpha = 1)
{
    // Each entry is ordered A, R, G, B. A raw row stores samples directly, so a mismatch here
    // points at the destination writer and not at prediction or residual decoding.
    Picture p = testenc::MakePicture(int(pixels.size()), 1);
    for (size_t x = 0; x < pixels.size(); ++x) {
        p.A(int(x), 0) = pixels[x][0];
        p.R(int(x), 0) = pixels[x][1];
        p.G(int(x), 0) = pixels[x][2];
        p.B(int(x), 0) = pixels[x][3];
    }
    const auto frame = testenc::EncodeFrame(Info(s).code, p, RowKind::Raw);
    DecodeOptions o;
    o.opaqueAlpha = opaqueAlpha;
    const auto r = Decode(RoutineNamed(Routine(s, part)), int32_t(pixels.size()), 1, frame.bytes, o);
    // These have to be EXPECT checks, since gtest's ASSERT macros return without a value and
    // cannot be used in a function that returns one.
    EXPECT_EQ(r.status, kDecodeOK) << part;
    EXPECT_TRUE(r.guardsIntact) << part;
    return r.image;
}

using Bytes = std::vector<uint8_t>;

TEST(RGB8bfp, ValueMappingOfTheRgbDestinations)
{
    const auto S = Source::kRGB8bfp;
    // Full red and blue give 31 << 10 | 31 = 0x7C1F, stored high byte first. The L variants hold
    // the same kind of value with its low byte first.
    EXPECT_EQ(RawPixels(S, "B555", {{0, 255, 0, 255}}), (Bytes{0x7C, 0x1F}));
    EXPECT_EQ(RawPixels(S, "L555", {{0, 255, 0, 255}}), (Bytes{0x1F, 0x7C}));
    EXPECT_EQ(RawPixels(S, "L565", {{0, 255, 0, 255}}), (Bytes{0x1F, 0xF8}));
    // Samples are cut, not rounded: 0x87 >> 3 = 16, 0x43 >> 2 = 16 and 0x21 >> 3 = 4, giving
    // 0x8204. Rounding 0x43 to six bits would give 17.
    EXPECT_EQ(RawPixels(S, "L565", {{0, 0x87, 0x43, 0x21}}), (Bytes{0x04, 0x82}));
    EXPECT_EQ(RawPixels(S, "L555", {{0, 0x87, 0x43, 0x21}}), (Bytes{0x04, 0x41}));
    // Each sample becomes 255 << 2 = 1020 in a ten-bit field below two unused top bits. The S210
    // row below holds 940 in the same fields, the top of the studio range.
    EXPECT_EQ(RawPixels(S, "F210", {{0, 255, 255, 255}}), (Bytes{0x3F, 0xCF, 0xF3, 0xFC}));
    EXPECT_EQ(RawPixels(S, "S210", {{0, 255, 255, 255}}), (Bytes{0x3A, 0xCE, 0xB3, 0xAC}));
    // Here the unused two bits are at the bottom: red 1020 sits in bits 31 to 22, and blue 1
    // becomes 4 in bits 11 to 2, which reads as 0x10 in the last byte.
    EXPECT_EQ(RawPixels(S, "F10k", {{0, 255, 0, 1}}), (Bytes{0xFF, 0x00, 0x00, 0x10}));
    // Sixteen-bit samples are the eight-bit value in the high byte with a zero low byte, so 255
    // becomes 0xFF00 and not 0xFFFF.
    EXPECT_EQ(RawPixels(S, "b48r", {{0, 1, 2, 255}}), (Bytes{1, 0, 2, 0, 255, 0}));
    EXPECT_EQ(RawPixels(S, "RGB", {{0, 1, 2, 3}}), (Bytes{1, 2, 3}));
    EXPECT_EQ(RawPixels(S, "BGR", {{0, 1, 2, 3}}), (Bytes{3, 2, 1}));
    EXPECT_EQ(RawPixels(S, "_RGB", {{0, 1, 2, 3}}), (Bytes{255, 1, 2, 3}));
    EXPECT_EQ(RawPixels(S, "BGR_", {{0, 1, 2, 3}}), (Bytes{3, 2, 1, 255}));
    EXPECT_EQ(RawPixels(S, "RGB_", {{0, 1, 2, 3}}), (Bytes{1, 2, 3, 255}));
    EXPECT_EQ(RawPixels(S, "_BGR", {{0, 1, 2, 3}}), (Bytes{255, 3, 2, 1}));
    EXPECT_EQ(RawPixels(S, "b64_", {{0, 1, 2, 3}}), (Bytes{0xFF, 0, 1, 0, 2, 0, 3, 0}));
    EXPECT_EQ(RawPixels(S, "L64_", {{0, 1, 2, 3}}), (Bytes{0, 0xFF, 0, 1, 0, 2, 0, 3}));
    EXPECT_EQ(RawPixels(S, "_46L", {{0, 1, 2, 3}}), (Bytes{0, 3, 0, 2, 0, 1, 0, 0xFF}));

    // 'VRGB' and 'S210' round 219x/255 and 876x/255 to nearest.
    const uint8_t xs[] = {0, 1, 2, 127, 128, 254, 255};
    // The inputs sit where truncating and rounding differ: 219 * 128 / 255 is 109.93, so the video
    // result is 16 + 110 = 126, while 127 gives 109.07 and 125.
    const uint16_t video[] = {16, 17, 18, 125, 126, 234, 235};
    const uint16_t studio[] = {64, 67, 71, 500, 504, 937, 940};
    for (size_t i = 0; i < std::size(xs); ++i) {
        const Bytes v = RawPixels(S, "_VRGB", {{0, xs[i], 0, 0}});
        EXPECT_EQ(v[1], video[i]) << int(xs[i]);
        const Bytes s = RawPixels(S, "S10k", {{0, 0, 0, xs[i]}});
        // Blue occupies bits 11 to 2 of the big-endian word, so the last two bytes are enough. An
        // input of 2 gives 6.87, rounded to 7, and 64 + 7 = 71.
        EXPECT_EQ(((s[2] << 8 | s[3]) >> 2) & 1023, studio[i]) << int(xs[i]);
    }
}

TEST(RGB8bfp, AlphaFillsAndSourceAlpha)
{
    struct Case {
        uint32_t opaqueAlpha;
        // Only the low byte of opaqueAlpha counts, and any nonzero value there means a full 255:
        // 0x100 fills with 0, while 0x201 fills with 255 rather than 1.
        uint8_t fill;
    } cases[] = {{1, 255}, {0, 0}, {0x100, 0}, {2, 255}, {0x201, 255}};
    for (const Case& c : cases) {
        EXPECT_EQ(RawPixels(Source::kRGB8bfp, "_RGB", {{0, 9, 9, 9}}, c.opaqueAlpha)[0], c.fill) << c.opaqueAlpha;
        EXPECT_EQ(RawPixels(Source::kRGB8bfp, "b64_", {{0, 9, 9, 9}}, c.opaqueAlpha)[0], c.fill) << c.opaqueAlpha;
    }
    // 'VRGB' from "ARGB" keeps alpha at full range while the colours move to video levels.
    EXPECT_EQ(RawPixels(Source::kRGBA8bfp, "AVRGB", {{7, 0, 0, 0}}), (Bytes{7, 16, 16, 16}));
    EXPECT_EQ(RawPixels(Source::kRGBA8bfp, "b64a", {{7, 1, 2, 3}}), (Bytes{7, 0, 1, 0, 2, 0, 3, 0}));
    EXPECT_EQ(RawPixels(Source::kRGBA8bfp, "A46L", {{7, 1, 2, 3}}), (Bytes{0, 3, 0, 2, 0, 1, 0, 7}));
}

// Reads (A, R, G, B) back from a lossless destination's bytes, independently of the writers.
struct Lossless {
    const char* rgbPart;   // routine part from " RGB"
    const char* rgbaPart;  // routine part from "ARGB"
    int pixelBytes;
    // When false, read returns 0 in the alpha slot, and the round-trip test expects 0 there too.
    bool hasAlpha;
    std::array<uint8_t, 4> (*read)(const uint8_t*);
};
// High byte of a big-endian 16-bit sample. The zero low byte is not looked at here; the value
// mapping test covers it.
uint8_t Hi(const uint8_t* p) { return p[0]; }
// Destinations that keep all eight bits of every colour sample, so a decode can be compared with
// the source picture exactly. Layouts that cut samples or rescale them to video levels cannot be
// listed.
const Lossless kLossless[] = {
    {"RGB", "RGB", 3, false, [](const uint8_t* p) { return std::array<uint8_t, 4>{0, p[0], p[1], p[2]}; }},
    {"BGR", "BGR", 3, false, [](const uint8_t* p) { return std::array<uint8_t, 4>{0, p[2], p[1], p[0]}; }},
    {"_RGB", "ARGB", 4, true, [](const uint8_t* p) { return std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]}; }},
    {"BGR_", "BGRA", 4, true, [](const uint8_t* p) { return std::array<uint8_t, 4>{p[3], p[2], p[1], p[0]}; }},
    {"RGB_", "RGBA", 4, true, [](const uint8_t* p) { return std::array<uint8_t, 4>{p[3], p[0], p[1], p[2]}; }},
    {"_BGR", "ABGR", 4, true, [](const uint8_t* p) { return std::array<uint8_t, 4>{p[0], p[3], p[2], p[1]}; }},
    {"b48r", "b48r", 6, false,
     [](const uint8_t* p) { return std::array<uint8_t, 4>{0, Hi(p), Hi(p + 2), Hi(p + 4)}; }},
    {"b64_", "b64a", 8, true,
     [](const uint8_t* p) { return std::array<uint8_t, 4>{Hi(p), Hi(p + 2), Hi(p + 4), Hi(p + 6)}; }},
    {"L64_", "L64A", 8, true,
     [](const uint8_t* p) { return std::array<uint8_t, 4>{p[1], p[3], p[5], p[7]}; }},
    {"_46L", "A46L", 8, true,
     [](const uint8_t* p) { return std::array<uint8_t, 4>{p[7], p[5], p[3], p[1]}; }},
    {"F210", "F210", 4, false,
     [](const uint8_t* p) {
         const uint32_t w = uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
         // The shifts skip the two low bits of each ten-bit field, and the cast drops the fields
         // above. Red lies in bits 29 to 20, so w >> 22 leaves its upper eight bits.
         return std::array<uint8_t, 4>{0, uint8_t(w >> 22), uint8_t(w >> 12), uint8_t(w >> 2)};
     }},
    {"F10k", "F10k", 4, false,
     [](const uint8_t* p) {
         const uint32_t w = uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
         return std::array<uint8_t, 4>{0, uint8_t(w >> 24), uint8_t(w >> 14), uint8_t(w >> 4)};
     }},
};

// Encodes each picture as raw, coded and mixed rows and decodes it into every lossless layout,
// varying row padding, direction and line buffer phase. Besides the pixels, it checks the end
// position and that nothing was written outside the buffers.
TEST(RGB8bfp, RoundTripsThroughEveryLosslessDestination)
{
    testenc::TestRandom random(11);
    for (Source s : {Source::kRGB8bfp, Source::kRGBA8bfp}) {
        for (int32_t width = 1; width <= 70; width += 1 + int32_t(random.Below(3))) {
            const int32_t height = 1 + int32_t(random.Below(5));
            const Picture picture = random.Below(3) == 0 ? testenc::MakeNoisePicture(width, height, width)
                                                         : testenc::MakeSyntheticPicture(width, height, width);
            std::vector<std::vector<RowKind>> plans = {testenc::AllRows(height, RowKind::Raw),
                                                       testenc::AllRows(height, RowKind::Coded),
                                                       testenc::MixedRows(height, uint32_t(width))};
            for (const auto& plan : plans) {
                const auto frame = testenc::EncodeFrame(Info(s).code, picture, plan);
                // Generous bound: noise frames may end in status 4 with every row written.
                const int pastBound = frame.FirstRowPastReadBound(
                    s == Source::kRGB8bfp ? NacreRGB8bfMaxFrameBytes(uint32_t(width), uint32_t(height))
                                          : NacreRGBA8bfMaxFrameBytes(uint32_t(width), uint32_t(height)));
                for (const Lossless& l : kLossless) {
                    DecodeOptions o;
                    o.rowPadding = 4 * int32_t(random.Below(3));
                    o.bottomUp = random.Below(2);
                    o.lineBufferPhase = random.Below(4);
                    const auto r = Decode(RoutineNamed(Routine(s, Info(s).alpha ? l.rgbaPart : l.rgbPart)), width,
                                          height, frame.bytes, o);
                    SCOPED_TRACE(std::string(l.rgbPart) + " width " + std::to_string(width));
                    ASSERT_TRUE(r.guardsIntact);
                    ASSERT_TRUE(r.lineGuardsIntact);
                    // The row that runs past the read bound is still written in full before the
                    // status is returned, so it is compared too. A negative pastBound means every
                    // row stayed within the bound.
                    const int rows = pastBound < 0 ? height : pastBound + 1;
                    if (pastBound < 0) {
                        ASSERT_EQ(r.status, kDecodeOK);
                        ASSERT_EQ(r.wordIndex, int32_t(frame.EndWordIndex()));
                        ASSERT_EQ(r.bitOffset, frame.EndBitOffset());
                    } else {
                        ASSERT_EQ(r.status, kDecodeErrSourceRange);
                        const uint64_t end = frame.rowEndBits[size_t(pastBound)];
                        // The reported position is the end of the offending row, counted from word
                        // 5: a row ending at bit 100 gives word 8, bit offset 4.
                        ASSERT_EQ(r.wordIndex, int32_t(5 + end / 32));
                        ASSERT_EQ(r.bitOffset, uint32_t(end % 32));
                    }
                    for (int32_t y = 0; y < rows; ++y)
                        for (int32_t x = 0; x < width; ++x) {
                            // Indexing without padding relies on r.image holding tight rows from
                            // top to bottom, whatever rowPadding and bottomUp were used.
                            const auto px = l.read(&r.image[size_t(y * width + x) * size_t(l.pixelBytes)]);
                            // Three cases: 0 where the layout has no alpha, the picture's own
                            // alpha where the source carries it, and otherwise the opaque fill.
                            const uint8_t a = !l.hasAlpha ? 0 : Info(s).alpha ? uint8_t(picture.A(x, y)) : 255;
                            ASSERT_EQ(px, (std::array<uint8_t, 4>{a, uint8_t(picture.R(x, y)),
                                                                  uint8_t(picture.G(x, y)), uint8_t(picture.B(x, y))}))
                                << "pixel " << x << "," << y;
                        }
                }
            }
        }
    }
}

TEST(RGB8bfp, AlphaSourceIntoDestinationsWithoutAlphaReadsTheSameBits)
{
    const Picture picture = testenc::MakeSyntheticPicture(23, 6, 5);
    const auto frame = testenc::EncodeFrame(FourBytes("ARGB"), picture, testenc::MixedRows(6, 2));
    // The ARGB decode sets the reference end position. A destination without alpha must still
    // consume the alpha bits, or every later sample would be read from the wrong place.
    const auto withAlpha = Decode(RoutineNamed("NacreRGBA8bfpToARGBDecode"), 23, 6, frame.bytes);
    for (const char* part : {"RGB", "L565", "S210", "b48r"}) {
        const auto r = Decode(RoutineNamed(Routine(Source::kRGBA8bfp, part)), 23, 6, frame.bytes);
        EXPECT_EQ(r.status, kDecodeOK);
        EXPECT_EQ(r.wordIndex, withAlpha.wordIndex) << part;
        EXPECT_EQ(r.bitOffset, withAlpha.bitOffset) << part;
    }
}

TEST(RGB8bfp, StartPositionsAndTheSourceRangeBoundary)
{
    // A bit offset of 32 or more moves whole words: 37 starts at bit 5 of word 6.
    const Picture picture = testenc::MakeSyntheticPicture(5, 3, 8);
    // The offsets cover both ends of a word and whole-word moves: 95 is two words and 31 bits, so
    // that body starts at the last bit of word 7.
    for (uint32_t start : {0u, 1u, 31u, 32u, 37u, 95u}) {
        testenc::EncodeOptions o;
        o.startBit = start;
        const auto frame = testenc::EncodeFrame(FourBytes(" RGB"), picture, testenc::MixedRows(3, 4), o);
        DecodeOptions d;
        d.bitOffset = start;
        const auto r = Decode(RoutineNamed("NacreRGB8bfpToRGBDecode"), 5, 3, frame.bytes, d);
        EXPECT_EQ(r.status, kDecodeOK) << start;
        EXPECT_EQ(r.wordIndex, int32_t(frame.EndWordIndex())) << start;
        EXPECT_EQ(r.bitOffset, frame.EndBitOffset()) << start;
    }

    // The bound L = start word + MaxFrameBytes: the last row ending with its next unread bit in
    // the word at L - 4 passes; one bit later (the word at L) gives 4 with every row written.
    // Find a noise frame whose body ends within 32 bits short of 8 L, then shift its start.
    for (uint32_t seed = 0;; ++seed) {
        const int32_t w = 3, h = 5;
        const uint64_t boundBits = 8 * uint64_t(NacreRGB8bfMaxFrameBytes(w, h));
        const Picture noise = testenc::MakeNoisePicture(w, h, seed);
        const auto plan = testenc::MixedRows(h, seed);
        const auto probe = testenc::EncodeFrame(FourBytes(" RGB"), noise, plan);
        // Keeps only bodies that end 1 to 32 bits short of the bound, so the start computed next
        // falls between 0 and 31 and stays within word 5.
        if (probe.BodyBits() > boundBits - 1 || probe.BodyBits() + 31 < boundBits - 1) continue;
        const uint32_t start = uint32_t(boundBits - 1 - probe.BodyBits());
        for (uint32_t extra : {0u, 1u}) {
            testenc::EncodeOptions o;
            o.startBit = start + extra;
            const auto frame = testenc::EncodeFrame(FourBytes(" RGB"), noise, plan, o);
            DecodeOptions d;
            d.bitOffset = start + extra;
            d.wordIndex = 5;
            const auto r = Decode(RoutineNamed("NacreRGB8bfpToRGBDecode"), w, h, frame.bytes, d);
            // The bound counts from the word the body starts in (word 5 here).
            const uint64_t endFromWord5 = frame.endBit;
            // Dividing before multiplying gives the byte offset of the word holding the next
            // unread bit. If the bound were 100 bytes, an end at bit 799 would give 96 and bit 800
            // would give 100.
            EXPECT_EQ(endFromWord5 / 32 * 4, extra ? boundBits / 8 : boundBits / 8 - 4);
            EXPECT_EQ(r.status, extra ? kDecodeErrSourceRange : kDecodeOK);
            // 160 is the five header words in bits, which turns the position counted from word 5
            // into one counted from the frame's start.
            EXPECT_EQ(uint64_t(r.wordIndex) * 32 + r.bitOffset, 160 + endFromWord5);
        }
        break;
    }
}

TEST(RGB8bfp, RefusalsAndRowSizeTest)
{
    const Picture picture = testenc::MakeSyntheticPicture(100, 2, 1);
    const auto frame = testenc::EncodeFrame(FourBytes(" RGB"), picture, RowKind::Coded);
    // Sized for the widest layout used here, 100 pixels of 8 bytes over two rows; the narrower
    // calls reuse it.
    std::vector<uint8_t> dst(800 * 2);
    alignas(16) uint8_t line[512];
    int32_t wordIndex = 5;
    uint32_t bitOffset = 0;
    // 'b64a' from a source without alpha: 400-byte rows pass the validator (30 bits a pixel)
    // but not the row-size test (800 bytes a row).
    EXPECT_EQ(NacreRGB8bfpTob64_Decode(100, 2, 400, dst.data(), &wordIndex, &bitOffset, frame.bytes.data(), line, 1),
              kDecodeErrRowBytes);
    // A refusal must leave the position untouched. The next call depends on that, because it
    // decodes the same frame without resetting it.
    EXPECT_EQ(wordIndex, 5);
    // A negative row size is accepted when its magnitude covers the row, here exactly 100 * 8
    // bytes.
    EXPECT_EQ(NacreRGB8bfpTob64_Decode(100, 2, -800, dst.data(), &wordIndex, &bitOffset, frame.bytes.data(), line,
                                       1),
              kDecodeOK);
    // The successful decode moved both values to the end of the body, so they are set back before
    // the frame is read again.
    wordIndex = 5, bitOffset = 0;
    EXPECT_EQ(NacreRGB8bfpToRGBDecode(100, 2, 300, dst.data(), &wordIndex, &bitOffset, frame.bytes.data(), nullptr),
              kDecodeErrNullLineBuffer);
    // A warning is returned after a whole decode.
    EXPECT_EQ(NacreRGB8bfpToRGBDecode(100, 2, 300, dst.data() + 1, &wordIndex, &bitOffset, frame.bytes.data(), line),
              kDecodeOK);  // alignMask 0: no warning for 24
    wordIndex = 5, bitOffset = 0;
    // 402 bytes cover the 400-byte row, so the row-size test passes. Neither the destination
    // offset of 2 nor the row step is a multiple of four, which a four-byte pixel layout reports
    // as a warning and not as a refusal.
    EXPECT_EQ(NacreRGB8bfpTo_RGBDecode(100, 2, 402, dst.data() + 2, &wordIndex, &bitOffset, frame.bytes.data(),
                                       line, 1),
              kDecodeWarnDestAlign);
}

}  // namespace
}  // namespace nacre::test
