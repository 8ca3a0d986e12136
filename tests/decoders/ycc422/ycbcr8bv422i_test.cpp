// The 8-bit 4:2:2 interlaced sources "BYRy" and "C82i", the reduced-precision routine and
// the 8bw sources "Ybyr" and "YbYr": frames written bit by bit from the row syntax, the
// worked figures, every routine against its progressive sibling's routine of the same
// destination on the same picture (whose writers the progressive tests pin down), the row
// starts, the read bound, truncated frames, and the dispatchers.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <string>
#include <vector>

#include "decode_harness.h"
#include "frame_bits.h"
#include "support/test_encoder.h"

namespace nacre::test {
namespace {

using testenc::Picture;
using testenc::RowKind;

constexpr Source kPlain = Source::kYCbCr8bv422i;
constexpr Source kAlpha = Source::kYCbCrA8bv4224i;
constexpr Source kBwInterlaced = Source::kYCbCr8bw422i;
constexpr Source kBwProgressive = Source::kYCbCr8bw422p;
// The 10-bit interlaced sources, whose own tests are in ycbcr10bv422i_test.cpp, share the
// tests against the progressive siblings, the truncated frames and the dispatchers.
constexpr Source k10Plain = Source::kYCbCr10bv422i;
constexpr Source k10Alpha = Source::kYCbCrA10bv4224i;

// The routine no dispatcher reaches, as a row the harness can call.
const RoutineRow kReducedPrecision{"NacreYCbCr8bv422irTo2vuyDecode", kPlain, Dst::k2vuy, false,
                                   &entry::NacreYCbCr8bv422irTo2vuyDecode, 16, 3, kDecodeErrDestRange};

Source ProgressiveSibling(Source s)
{
    switch (s) {
    case kAlpha: return Source::kYCbCrA8bv4224p;
    case k10Plain: return Source::kYCbCr10bv422p;
    case k10Alpha: return Source::kYCbCrA10bv4224p;
    default: return Source::kYCbCr8bv422p;
    }
}

std::string Code(Source s, testenc::CodeId id, uint32_t symbol)
{
    return Bits(testenc::CodewordOf(testenc::FamilyFor(Info(s).code), id, symbol));
}

// ---------------------------------------------------------------------------
// Worked figures

// Width 2, height 2: row 0 coded with symbols 0, 0, 0, 0; row 1 coded with 1, 255, 0, 0,
// starting from the first pair of row 0.
TEST(YCbCr8bv422i, WorkedTwoByTwoInto2vuy)
{
    for (const RoutineRow* r : {&ScalarRoutine(kPlain, Dst::k2vuy), &RoutineNamed("NacreYCbCr8bv422iTo2vuyDecodeSSE")}) {
        if (SkippedWithoutSse2(*r)) continue;
        const auto d = Decode(*r, 2, 2, BodyFromBits("0 000 0 000 0 0 001 111 000 0"), AtWordZero());
        EXPECT_EQ(d.status, kDecodeOK) << r->name;
        EXPECT_EQ(d.image, (std::vector<uint8_t>{0x80, 0x7D, 0x80, 0x7D, 0x7F, 0x7E, 0x80, 0x7E})) << r->name;
        EXPECT_EQ(d.wordIndex, 0) << r->name;
        EXPECT_EQ(d.bitOffset, 20u) << r->name;
    }
    // Started at word 5 bit 0 and at word 0 bit 192 of the same body placed five words later.
    std::vector<uint8_t> later(20, 0);
    const auto body = BodyFromBits("0 000 0 000 0 0 001 111 000 0");
    later.insert(later.end(), body.begin(), body.end());
    DecodeOptions o;
    o.wordIndex = 0;
    o.bitOffset = 160;
    const auto d = Decode(ScalarRoutine(kPlain, Dst::k2vuy), 2, 2, later, o);
    EXPECT_EQ(d.wordIndex, 5);
    EXPECT_EQ(d.bitOffset, 20u);
}

// A coded row after a raw row starts from the raw row's first pair: Y0 (not Y1), Cb, Cr.
TEST(YCbCr8bv422i, CodedRowStartsFromTheFirstPairAbove)
{
    // Row 0 raw: Y0 10, Cb 20, Y1 30, Cr 40. Row 1 coded, all residuals 0.
    const auto d = Decode(ScalarRoutine(kPlain, Dst::kyuvs), 1, 2,
                          BodyFromBits("1 00001010 00010100 00011110 00101000 0 000 0 000 0"), AtWordZero());
    EXPECT_EQ(d.image, (std::vector<uint8_t>{10, 20, 30, 40, 10, 20, 10, 40}));
    // Wrap-around: prediction 3 with symbol 255 gives 2; 250 with symbol 10 gives 4.
    const std::string row1 = "0" + Code(kPlain, testenc::CodeId::Primary, 255) + Code(kPlain, testenc::CodeId::Secondary, 10) +
                             Code(kPlain, testenc::CodeId::Primary, 0) + Code(kPlain, testenc::CodeId::Secondary, 0);
    const auto w = Decode(ScalarRoutine(kPlain, Dst::kyuvs), 1, 2,
                          BodyFromBits("1 00000011 11111010 00000000 00000000 " + row1), AtWordZero());
    EXPECT_EQ(std::vector<uint8_t>(w.image.begin() + 4, w.image.end()), (std::vector<uint8_t>{2, 4, 2, 0}));
}

// The worked body of "C82i": row 0 raw, row 1 coded from the constants, not from row 0.
TEST(YCbCrA8bv4224i, WorkedTwoByTwo)
{
    const std::vector<uint8_t> body{0xE4, 0x1E, 0x2D, 0x69, 0x23, 0x50, 0x07, 0xBC};
    const auto decode = [&](Dst d) { return Decode(ScalarRoutine(kAlpha, d), 2, 2, body, AtWordZero()); };
    const auto r408 = decode(Dst::kr408);
    EXPECT_EQ(r408.status, kDecodeOK);
    EXPECT_EQ(r408.image, (std::vector<uint8_t>{0xD6, 0x2C, 0x5A, 0xA0, 0xE2, 0x36, 0x5A, 0xA0, 0x7F, 0x6E, 0x7F, 0x81,
                                                0x7F, 0x6D, 0x7F, 0x81}));
    EXPECT_EQ(r408.wordIndex, 2);
    EXPECT_EQ(r408.bitOffset, 0u);
    EXPECT_EQ(decode(Dst::kUYVY).image, (std::vector<uint8_t>{0x3C, 0xA0, 0x46, 0x5A, 0x7E, 0x81, 0x7D, 0x7F}));
    const auto v416 = LE16(decode(Dst::kV416).image);
    EXPECT_EQ(std::vector<uint32_t>(v416.begin(), v416.begin() + 8),
              (std::vector<uint32_t>{0xA000, 0x5A00, 0x3C00, 0xC800, 0xA000, 0x5A00, 0x4600, 0xD200}));
    // Every routine of the source ends where the others end, alpha or not.
    for (const RoutineRow* r : RoutinesOf({kAlpha}, true)) {
        if (SkippedWithoutSse2(*r)) continue;
        const auto d = Decode(*r, 2, 2, body, AtWordZero());
        EXPECT_EQ(d.status, kDecodeOK) << r->name;
        EXPECT_EQ(d.wordIndex, 2) << r->name;
        EXPECT_EQ(d.bitOffset, 0u) << r->name;
    }
}

// Codes of 16 bits throughout (1 + 96·P bits a row) outgrow the bound: P = 2, height 10
// fails after the seventh row at bit 1351; P = 1 fits at height 2, fails after the last
// row at height 3.
TEST(YCbCrA8bv4224i, LongCodesPassTheBound)
{
    const std::string p = Code(kAlpha, testenc::CodeId::Primary, 128);
    const std::string s = Code(kAlpha, testenc::CodeId::Secondary, 128);
    ASSERT_EQ(p.size() + s.size(), 32u);
    const std::string pair = s + p + s + s + p + s;
    struct Case {
        int width, height;
        DecodeStatus status;
        int rowsWritten;
    };
    for (const Case c : {Case{4, 10, kDecodeErrSourceRange, 7}, Case{2, 2, kDecodeOK, 2},
                         Case{2, 3, kDecodeErrSourceRange, 3}}) {
        std::string row = "0";
        for (int k = 0; k < (c.width + 1) / 2; ++k) row += pair;
        std::string bits;
        for (int y = 0; y < c.height; ++y) bits += row;
        DecodeOptions o = AtWordZero();
        const auto d = Decode(ScalarRoutine(kAlpha, Dst::k2vuy), c.width, c.height, BodyFromBits(bits), o);
        EXPECT_EQ(d.status, c.status) << c.width << "x" << c.height;
        const uint64_t end = uint64_t(c.rowsWritten) * row.size();
        EXPECT_EQ(uint64_t(d.wordIndex) * 32 + d.bitOffset, end) << c.width << "x" << c.height;
        const size_t written = size_t(c.rowsWritten) * size_t(RealRowBytes(Dst::k2vuy, c.width));
        for (size_t i = 0; i < d.image.size(); ++i) EXPECT_EQ(d.image[i] == kGuard, i >= written) << i;
    }
}

// ---------------------------------------------------------------------------
// Every routine against its progressive sibling

// The image the progressive sibling's routine of the same destination decodes from the
// same picture (its own frame): the writers are shared, so the images must agree.
std::vector<uint8_t> SiblingImage(const RoutineRow& routine, const Picture& picture, const DecodeOptions& o)
{
    const Source sibling = ProgressiveSibling(routine.source);
    const auto frame = testenc::EncodeFrame(Info(sibling).code, picture, testenc::MixedRows(picture.height, 1));
    DecodeOptions plain;
    plain.colorSpace = o.colorSpace;
    plain.opaqueAlpha = o.opaqueAlpha;
    const auto r = Decode(ScalarRoutine(sibling, routine.dst), picture.width, picture.height, frame.bytes, plain);
    EXPECT_EQ(r.status, kDecodeOK);
    return r.image;
}

class EveryInterlacedRoutine : public ::testing::TestWithParam<const RoutineRow*> {};

TEST_P(EveryInterlacedRoutine, DecodesWhatTheEncoderCoded)
{
    const RoutineRow& routine = *GetParam();
    if (SkippedWithoutSse2(routine)) return;
    testenc::TestRandom random(std::hash<std::string>{}(routine.name));
    int variant = 0;
    // Widths about the upsampler's runs of 16 pixels and past the writer's of 64.
    for (int width : {1, 2, 3, 5, 8, 16, 17, 31, 32, 33, 34, 38, 67}) {
        for (int height : {1, 4}) {
            ++variant;
            const bool noise = variant % 3 == 0;  // raw rows only, so the frame stays within the bound
            const int depth = Info(routine.source).bitDepth;
            const Picture picture = noise ? testenc::MakeNoisePicture(width, height, random.Below(1000), depth)
                                          : testenc::MakeSyntheticPicture(width, height, random.Below(1000), depth);
            const auto rows = noise ? testenc::AllRows(height, RowKind::Raw) : testenc::MixedRows(height, variant);
            DecodeOptions o;
            o.colorSpace = ColorSpace(random.Below(4));
            // A transparent fill differs from the progressive sibling's in the 10-bit
            // family ('VUYA', 'v408': 0, not 16), which its own tests check.
            o.opaqueAlpha = random.Below(2) || depth == 10 ? 1 : 0x100;
            o.bottomUp = variant % 2 == 0;
            o.rowPadding = int32_t(random.Below(3)) * 8;  // a multiple of every mask, SSE2 'v216' 7 included
            testenc::EncodeOptions e;
            e.startBit = variant % 5 == 0 ? 45 : 0;
            o.bitOffset = e.startBit;
            const auto frame = testenc::EncodeFrame(Info(routine.source).code, picture, rows, e);
            const auto r = Decode(routine, width, height, frame.bytes, o);
            SCOPED_TRACE(std::string(routine.name) + " " + std::to_string(width) + "x" + std::to_string(height));
            EXPECT_EQ(r.status, kDecodeOK);
            EXPECT_TRUE(r.guardsIntact);
            EXPECT_EQ(r.wordIndex, int32_t(frame.EndWordIndex()));
            EXPECT_EQ(r.bitOffset, frame.EndBitOffset());
            EXPECT_EQ(r.image, SiblingImage(routine, picture, o));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ycc422i, EveryInterlacedRoutine,
                         ::testing::ValuesIn(RoutinesOf({kPlain, kAlpha, k10Plain, k10Alpha}, true)),
                         [](const auto& info) { return std::string(info.param->name); });

TEST(YCbCr8bv422i, TwentyFiveRoutinesASourceAndThreeSse2)
{
    EXPECT_EQ(RoutinesOf({kPlain}, false).size(), 25u);
    EXPECT_EQ(RoutinesOf({kAlpha}, false).size(), 25u);
    EXPECT_EQ(RoutinesOf({kPlain, kAlpha}, true).size(), 56u);
}

// A frame cut short stops at the row that runs past its end, rows before it written.
TEST(YCbCr8bv422i, TruncatedFramesStopAtTheRowThatRunsPastTheirEnd)
{
    for (const RoutineRow* routine : RoutinesOf({kPlain, kAlpha, kBwInterlaced, kBwProgressive, k10Plain, k10Alpha}, true)) {
        if (SkippedWithoutSse2(*routine)) continue;
        const int width = 40, height = 4;
        const Picture picture = testenc::MakeSyntheticPicture(width, height, 6, Info(routine->source).bitDepth);
        const auto frame = testenc::EncodeFrame(Info(routine->source).code, picture, testenc::MixedRows(height, 6));
        const auto whole = Decode(*routine, width, height, frame.bytes);
        ASSERT_EQ(whole.status, kDecodeOK) << routine->name;
        const size_t realRow = whole.image.size() / height;
        for (size_t cut : TruncationCuts(frame)) {
            const int failing = FirstRowPastCut(frame, cut);
            const auto r = Decode(*routine, width, height, std::vector<uint8_t>(frame.bytes.begin(), frame.bytes.begin() + long(cut)));
            SCOPED_TRACE(std::string(routine->name) + " cut " + std::to_string(cut));
            EXPECT_EQ(r.status, failing < height ? kDecodeErrSourceRange : kDecodeOK);
            EXPECT_TRUE(std::equal(whole.image.begin(), whole.image.begin() + long(size_t(failing) * realRow),
                                   r.image.begin()));
            EXPECT_TRUE(r.guardsIntact);
        }
    }
}

// The sources reach every routine through their component's dispatcher and the universal
// one, the SSE2 routines under the SSE2 gate, and 'b64a' from a legacy host by the 'L64A'
// routine: the bytes of the routine called directly.
TEST(YCbCr8bv422i, ReachedThroughTheDispatchers)
{
    const int width = 40, height = 3;
    for (const RoutineRow* routine : RoutinesOf({kPlain, kAlpha, k10Plain, k10Alpha}, false)) {
        const Picture picture = testenc::MakeSyntheticPicture(width, height, 8, Info(routine->source).bitDepth);
        const NacreDispatcher family =
            Info(routine->source).bitDepth == 10 ? kNacreDispatchYCbCr10bv422 : kNacreDispatchYCbCr8bv422;
        const auto frame = testenc::EncodeFrame(Info(routine->source).code, picture, testenc::MixedRows(height, 4));
        const size_t realRow = size_t(RealRowBytes(routine->dst, width));
        const size_t rowBytes = (realRow + 15) / 16 * 16;
        DecodeOptions o;
        o.rowPadding = int32_t(rowBytes - realRow);
        const auto direct = Decode(*routine, width, height, frame.bytes, o);
        const auto legacy = routine->dst == Dst::kb64a
                                ? Decode(ScalarRoutine(routine->source, Dst::kL64A), width, height, frame.bytes, o)
                                : direct;
        for (NacreDispatcher which : {NacreDispatcher(kNacreDispatchUniversal), family})
            for (DecodeFlags flags : {0u, 3u, 7u}) {
                const auto r =
                    DecodeThroughDispatcher(which, routine->source, routine->dst, width, height, frame.bytes, flags);
                SCOPED_TRACE(std::string(routine->name) + " flags " + std::to_string(flags));
                EXPECT_EQ(r.status, kDecodeOK);
                EXPECT_EQ(r.wordIndex, int32_t(frame.EndWordIndex()));
                EXPECT_EQ(r.image, flags & kDecodeFlagLegacyHost ? legacy.image : direct.image);
            }
    }
}

// ---------------------------------------------------------------------------
// The reduced-precision routine

// Rows of every precision, raw and coded, from the encoder's reduced-precision rows: the
// bytes are those of the picture with each row's dropped bits cleared.
TEST(YCbCr8bv422ir, DecodesEveryPrecision)
{
    for (int width : {1, 6, 33}) {
        const int height = 16;
        Picture picture = testenc::MakeSyntheticPicture(width, height, uint32_t(width));
        testenc::EncodeOptions e;
        std::vector<RowKind> rows;
        for (int y = 0; y < height; ++y) {
            const int dropped = y % 8;
            e.reducedPrecision.push_back(dropped);
            rows.push_back(y < 8 ? RowKind::Raw : RowKind::Coded);
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < testenc::kChannels; ++c) picture.At(x, y, c) &= uint16_t(0xFF << dropped);
        }
        const auto frame = testenc::EncodeFrame(Info(kPlain).code, picture, rows, e);
        const auto r = Decode(kReducedPrecision, width, height, frame.bytes);
        EXPECT_EQ(r.status, kDecodeOK);
        EXPECT_EQ(r.wordIndex, int32_t(frame.EndWordIndex()));
        EXPECT_EQ(r.bitOffset, frame.EndBitOffset());
        // The same picture through the plain stream at full precision.
        const auto full = Decode(ScalarRoutine(kPlain, Dst::k2vuy), width, height,
                                 testenc::EncodeFrame(Info(kPlain).code, picture, rows).bytes);
        ASSERT_EQ(full.status, kDecodeOK);
        for (size_t i = 0; i < r.image.size(); ++i)
            ASSERT_EQ(r.image[i], full.image[i]) << "width " << width << " byte " << i;
    }
}

TEST(YCbCr8bv422ir, HeadersAndRowStarts)
{
    struct Case {
        std::string bits;
        std::vector<uint8_t> pair;  // '2vuy' bytes of the one pair
    };
    const Case cases[] = {
        // B = 0: "0" coded, from 125, 128, 128 even below another row (tested below).
        {"0 000 0 000 0", {128, 125, 128, 125}},
        // "10": raw at full precision.
        {"10 00001010 00010100 00011110 00101000", {20, 10, 40, 30}},
        // B = 1 raw: 7-bit samples, 28 bits a pair.
        {"1110 0000101 0001010 0001111 0010100", {20, 10, 40, 30}},
        // B = 7 raw: 1-bit samples: bytes 0 or 128.
        {"111111111111111 0 1 0 1 1", {0, 128, 128, 128}},
        // B = 7 coded, all residuals 0: luma 125 >> 7 = 0, chroma 128 >> 7 = 1, written << 7.
        {"11111111111111 0 000 0 000 0", {128, 0, 128, 0}},
    };
    for (const Case& c : cases) {
        const auto d = Decode(kReducedPrecision, 1, 1, BodyFromBits(c.bits), AtWordZero());
        EXPECT_EQ(d.status, kDecodeOK) << c.bits;
        EXPECT_EQ(d.image, c.pair) << c.bits;
        EXPECT_EQ(uint64_t(d.wordIndex) * 32 + d.bitOffset,
                  uint64_t(std::count_if(c.bits.begin(), c.bits.end(), [](char ch) { return ch != ' '; })))
            << c.bits;
    }
    // A coded row below a raw row starts from the constants, not from the pair above.
    const auto two = Decode(kReducedPrecision, 1, 2, BodyFromBits("10 00001010 00010100 00011110 00101000 0 000 0 000 0"),
                            AtWordZero());
    EXPECT_EQ(two.image, (std::vector<uint8_t>{20, 10, 40, 30, 128, 125, 128, 125}));
}

// Sixteen one-bits or more make no row: rows above stay, the row is not written, and the
// routine ends with the source-range status after the 16 bits.
TEST(YCbCr8bv422ir, OverlongHeaderIsAnError)
{
    for (const std::string ones : {"1111111111111111", "11111111111111111111111111111111"}) {
        const auto d =
            Decode(kReducedPrecision, 2, 3, BodyFromBits("10 00001010 00010100 00011110 00101000 " + ones + "0 000 0 000 0"),
                   AtWordZero());
        EXPECT_EQ(d.status, kDecodeErrSourceRange);
        EXPECT_EQ(uint64_t(d.wordIndex) * 32 + d.bitOffset, 34u + 16u);
        EXPECT_EQ(std::vector<uint8_t>(d.image.begin(), d.image.begin() + 4), (std::vector<uint8_t>{20, 10, 40, 30}));
        for (size_t i = 4; i < d.image.size(); ++i) EXPECT_EQ(d.image[i], kGuard);
        EXPECT_TRUE(d.guardsIntact);
    }
}

// ---------------------------------------------------------------------------
// The 8bw sources

// 'yuvu' holds the pairs as coded, chroma as two's-complement bytes: every row kind, every
// width, both variants, through the routine and through both dispatchers that take them.
TEST(YCbCr8bw422, RoundTripsIntoYuvu)
{
    for (Source s : {kBwInterlaced, kBwProgressive})
        for (int width : {1, 2, 7, 40, 161}) {
            const int height = 6;
            const Picture picture = testenc::MakeSyntheticPicture(width, height, uint32_t(width) + 1);
            std::vector<uint8_t> expected;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; x += 2)
                    for (uint16_t v : {picture.At(x, y, testenc::kY), picture.At(x, y, testenc::kCb),
                                       picture.At(std::min(x + 1, width - 1), y, testenc::kY), picture.At(x, y, testenc::kCr)})
                        expected.push_back(uint8_t(v));
            for (const auto& rows : {testenc::AllRows(height, RowKind::Raw), testenc::AllRows(height, RowKind::Coded),
                                     testenc::MixedRows(height, uint32_t(width))}) {
                const auto frame = testenc::EncodeFrame(Info(s).code, picture, rows);
                const auto r = Decode(ScalarRoutine(s, Dst::kyuvu), width, height, frame.bytes);
                SCOPED_TRACE(std::string(Info(s).name) + " width " + std::to_string(width));
                EXPECT_EQ(r.status, kDecodeOK);
                EXPECT_EQ(r.image, expected);
                EXPECT_EQ(r.wordIndex, int32_t(frame.EndWordIndex()));
                EXPECT_EQ(r.bitOffset, frame.EndBitOffset());
                for (NacreDispatcher which : {kNacreDispatchUniversal, kNacreDispatchYCbCr8bw422}) {
                    const int32_t rowBytes = 4 * ((width + 1) / 2);
                    std::vector<uint8_t> dst(size_t(rowBytes) * height), line(NacreYCbCr8bw422pLineBufferBytes(width));
                    int32_t wordIndex = 0;
                    uint32_t bitOffset = 0;
                    EXPECT_EQ(NacreDecodeFrameWithLength(which, Info(Dst::kyuvu).code, width, height, rowBytes, dst.data(),
                                                         0, &wordIndex, &bitOffset, frame.bytes.data(), 7, line.data(),
                                                         frame.bytes.size()),
                              kDecodeOK);
                    EXPECT_EQ(dst, expected);
                }
            }
        }
}

// The progressive variant halves the chroma difference as signed bytes: left 0x7F over
// above-left 0x80 (above 0x00) predicts 0x7F, left 0x80 over 0x7F predicts 0x80.
TEST(YCbCr8bw422p, ChromaHalvedAsSignedBytes)
{
    const std::string zeroPair = Code(kBwProgressive, testenc::CodeId::Primary, 0) +
                                 Code(kBwProgressive, testenc::CodeId::Secondary, 0) +
                                 Code(kBwProgressive, testenc::CodeId::Primary, 0) +
                                 Code(kBwProgressive, testenc::CodeId::Secondary, 0);
    struct Case {
        uint8_t left, aboveLeft, expected;
    };
    for (const Case c : {Case{0x7F, 0x80, 0x7F}, Case{0x80, 0x7F, 0x80}, Case{0x10, 0x20, 0xF8}}) {
        // Row 0 raw: pair 0 Cb aboveLeft, pair 1 Cb 0 (all else 0). Row 1 coded: pair 0 Cb
        // predicted from the value above, residual left − aboveLeft; pair 1 all residuals 0.
        const std::string raw = "1 00000000 " + std::bitset<8>(c.aboveLeft).to_string() +
                                " 00000000 00000000 00000000 00000000 00000000 00000000";
        const std::string coded = "0" + Code(kBwProgressive, testenc::CodeId::Primary, 0) +
                                  Code(kBwProgressive, testenc::CodeId::Secondary, uint8_t(c.left - c.aboveLeft)) +
                                  Code(kBwProgressive, testenc::CodeId::Primary, 0) +
                                  Code(kBwProgressive, testenc::CodeId::Secondary, 0) + zeroPair;
        const auto d = Decode(ScalarRoutine(kBwProgressive, Dst::kyuvu), 4, 2, BodyFromBits(raw + coded), AtWordZero());
        EXPECT_EQ(d.status, kDecodeOK);
        EXPECT_EQ(d.image[9], c.left);
        EXPECT_EQ(d.image[13], c.expected) << int(c.left) << " over " << int(c.aboveLeft);
    }
}

// Width 16, height 4, every residual 128: all four rows decode, then status 4 after the
// last; at height 9 the same rows give status 4 after the sixth.
TEST(YCbCr8bw422, LongCodesPassTheBound)
{
    for (Source s : {kBwInterlaced, kBwProgressive}) {
        const std::string p = Code(s, testenc::CodeId::Primary, 128);
        const std::string q = Code(s, testenc::CodeId::Secondary, 128);
        EXPECT_EQ(p.size() + q.size(), s == kBwInterlaced ? 31u : 32u);
        std::string row = "0";
        for (int k = 0; k < 8; ++k) row += p + q + p + q;
        for (const auto& [height, rowsWritten] : {std::pair{4, 4}, std::pair{9, 6}}) {
            std::string bits;
            for (int y = 0; y < height; ++y) bits += row;
            const auto d = Decode(ScalarRoutine(s, Dst::kyuvu), 16, height, BodyFromBits(bits), AtWordZero());
            EXPECT_EQ(d.status, kDecodeErrSourceRange) << Info(s).name << " height " << height;
            EXPECT_EQ(uint64_t(d.wordIndex) * 32 + d.bitOffset, uint64_t(rowsWritten) * row.size());
            for (size_t i = 0; i < d.image.size(); ++i) ASSERT_EQ(d.image[i] == kGuard, i >= size_t(32 * rowsWritten));
        }
    }
}

// 'yuvu' asks for 4-byte alignment: rows of 4·P + 4 bytes give no warning, 4·P + 2 give 17.
TEST(YCbCr8bw422, RowBytesAlignment)
{
    const Picture picture = testenc::MakeSyntheticPicture(6, 2, 3);
    for (Source s : {kBwInterlaced, kBwProgressive}) {
        const auto frame = testenc::EncodeFrame(Info(s).code, picture, RowKind::Coded);
        DecodeOptions o;
        o.rowPadding = 4;
        EXPECT_EQ(Decode(ScalarRoutine(s, Dst::kyuvu), 6, 2, frame.bytes, o).status, kDecodeOK);
        o.rowPadding = 2;
        const auto warned = Decode(ScalarRoutine(s, Dst::kyuvu), 6, 2, frame.bytes, o);
        EXPECT_EQ(warned.status, kDecodeWarnRowBytesAlign);
        EXPECT_EQ(warned.wordIndex, int32_t(frame.EndWordIndex()));
        o.rowPadding = -2;
        EXPECT_EQ(Decode(ScalarRoutine(s, Dst::kyuvu), 6, 2, frame.bytes, o).status, kDecodeErrRowBytes);
    }
}

}  // namespace
}  // namespace nacre::test
