// The 10-bit Y'CbCr 4:4:4 sources: every routine, progressive ("YBR\n", "CA4p") and
// interlaced (79 42 52 0A, "CA4i"), against rows built here from the pictures the test
// encoder coded, truncated frames and the dispatchers; then the progressive sources' frames
// written bit by bit from the row syntax (row-start values, the read bound with every
// codeword 16 bits long) and the worked values of the writers. The interlaced sources' own
// row syntax is tested in ycbcr10bv444i_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ycc444/ycbcr10bv444_test_support.h"

namespace nacre::test {
namespace {

constexpr Source kPlain = Source::kYCbCr10bv444p;
constexpr Source kAlpha = Source::kYCbCrA10bv4444p;
constexpr Source kPlainInterlaced = Source::kYCbCr10bv444i;
constexpr Source kAlphaInterlaced = Source::kYCbCrA10bv4444i;
constexpr Source kSources[] = {kPlain, kAlpha, kPlainInterlaced, kAlphaInterlaced};

std::vector<const RoutineRow*> ScalarRoutines()
{
    return RoutinesOf({kPlain, kAlpha, kPlainInterlaced, kAlphaInterlaced}, false);
}

class EveryTenBit444Routine : public ::testing::TestWithParam<const RoutineRow*> {};

TEST_P(EveryTenBit444Routine, DecodesWhatTheEncoderCoded)
{
    const RoutineRow& routine = *GetParam();
    CheckVariedRoundTrips(routine, {1, 2, 3, 4, 5, 7, 9, 16, 33, 141},
                          [&](const Picture& p, const DecodeOptions& o) { return ExpectedImage(routine, p, o); });
}

INSTANTIATE_TEST_SUITE_P(YCbCr10bv444, EveryTenBit444Routine, ::testing::ValuesIn(ScalarRoutines()),
                         [](const auto& info) { return std::string(info.param->name); });

TEST(YCbCr10bv444, TwentyFiveRoutinesASource)
{
    for (Source s : kSources) {
        size_t n = 0;
        for (const RoutineRow* r : ScalarRoutines()) n += r->source == s;
        EXPECT_EQ(n, 25u) << Info(s).name;
    }
}

// ---------------------------------------------------------------------------
// Frames written bit by bit

// A coded first row of zero residuals gives the row-start values Y' 502, Cb 512, Cr 512
// (and A 502): residual 0 is 4 bits in the primary code and 2 in the secondary.
TEST(YCbCr10bv444p, CodedFirstRowOfZeroResidualsGivesTheRowStartValues)
{
    const std::string plain = "0 0000 00 00";
    const std::string alpha = "0 00 0000 00 00";
    for (Source s : {kPlain, kAlpha}) {
        SCOPED_TRACE(Info(s).name);
        const std::string& bits = s == kAlpha ? alpha : plain;
        const auto v410 = DecodeBits(s, Dst::kv410, 1, 1, bits);
        EXPECT_EQ(v410.status, kDecodeOK);
        EXPECT_EQ(v410.bitOffset, uint32_t(bits.size() - std::count(bits.begin(), bits.end(), ' ')));
        EXPECT_EQ(v410.image, (std::vector<uint8_t>{0x00, 0x68, 0x1F, 0x80}));  // 512 << 22 | 502 << 12 | 512 << 2
        // 'S210' 502 each; 'F210' R 512, G 511, B 512; 16-bit R 0x8000, G 0x7FF0, B 0x8000.
        EXPECT_EQ(DecodeBits(s, Dst::kS210, 1, 1, bits).image, (std::vector<uint8_t>{0x1F, 0x67, 0xD9, 0xF6}));
        EXPECT_EQ(DecodeBits(s, Dst::kF210, 1, 1, bits).image, (std::vector<uint8_t>{0x20, 0x07, 0xFE, 0x00}));
        const uint8_t a = s == kAlpha ? 0x80 : 0xFF;  // A 502 gives 0x8000
        EXPECT_EQ(DecodeBits(s, Dst::kb64a, 1, 1, bits).image,
                  (std::vector<uint8_t>{a, uint8_t(s == kAlpha ? 0x00 : 0xF0), 0x80, 0x00, 0x7F, 0xF0, 0x80, 0x00}));
        if (s == kPlain) {
            EXPECT_EQ(DecodeBits(s, Dst::kv408, 1, 1, bits).image, (std::vector<uint8_t>{128, 125, 128, 235}));
            EXPECT_EQ(DecodeBits(s, Dst::kr408, 1, 1, bits).image, (std::vector<uint8_t>{255, 109, 128, 128}));
            EXPECT_EQ(DecodeBits(s, Dst::kr408, 1, 1, bits, 0, 0x100).image, (std::vector<uint8_t>{0, 109, 128, 128}));
        } else {
            EXPECT_EQ(DecodeBits(s, Dst::kv408, 1, 1, bits).image, (std::vector<uint8_t>{128, 125, 128, 125}));
            EXPECT_EQ(DecodeBits(s, Dst::kr408, 1, 1, bits).image, (std::vector<uint8_t>{128, 109, 128, 128}));
        }
    }
}

// The 4:2:2 filter on raw rows: Cb alternating 0, 1023 gives 256 and then 512 at an even
// width; at width 3 the last pair repeats its pixel, and 'v210' writes three words.
TEST(YCbCr10bv444p, ChromaFilterOfTheFourTwoTwoFormats)
{
    const auto raw = [](std::initializer_list<uint32_t> cbs) {
        std::string bits = "1";
        for (uint32_t cb : cbs) bits += RawPixel(940, cb, 512);
        return bits;
    };
    const auto even = DecodeBits(kPlain, Dst::kv216, 4, 1, raw({0, 1023, 0, 1023}));
    EXPECT_EQ(LE16(even.image), (std::vector<uint32_t>{256 << 6, 940 << 6, 512 << 6, 940 << 6, 512 << 6, 940 << 6,
                                                       512 << 6, 940 << 6}));
    const auto odd = DecodeBits(kPlain, Dst::kv210, 3, 1, raw({0, 1023, 0}));
    ASSERT_EQ(odd.image.size(), 12u);
    std::vector<uint32_t> words;
    for (size_t i = 0; i < 12; i += 4)
        words.push_back(odd.image[i] | odd.image[i + 1] << 8 | odd.image[i + 2] << 16 | uint32_t(odd.image[i + 3]) << 24);
    // The second pair is pixel 2 twice: Cb (1023 + 3·0 + 2) >> 2; word 2 holds Cr_1 and Y'3 = Y'2 alone.
    EXPECT_EQ(words, (std::vector<uint32_t>{256 | 940 << 10 | 512 << 20, 940 | 256 << 10 | 940 << 20, 512 | 940 << 10}));
}

// Black and white through the studio and full 10-bit formats under every matrix, and the
// unclamped red reaching green.
TEST(YCbCr10bv444p, WorkedConversions)
{
    const auto one = [](uint32_t y, uint32_t cb, uint32_t cr) { return "1" + RawPixel(y, cb, cr); };
    for (ColorSpace cs : {0, 1, 2, 257}) {
        EXPECT_EQ(DecodeBits(kPlain, Dst::kS210, 1, 1, one(64, 512, 512), cs).image, (std::vector<uint8_t>{0x04, 0x01, 0x00, 0x40}));
        EXPECT_EQ(DecodeBits(kPlain, Dst::kS10k, 1, 1, one(64, 512, 512), cs).image, (std::vector<uint8_t>{0x10, 0x04, 0x01, 0x00}));
        EXPECT_EQ(DecodeBits(kPlain, Dst::kS210, 1, 1, one(940, 512, 512), cs).image, (std::vector<uint8_t>{0x3A, 0xCE, 0xB3, 0xAC}));
        EXPECT_EQ(DecodeBits(kPlain, Dst::kS10k, 1, 1, one(940, 512, 512), cs).image, (std::vector<uint8_t>{0xEB, 0x3A, 0xCE, 0xB0}));
        EXPECT_EQ(DecodeBits(kPlain, Dst::kF210, 1, 1, one(940, 512, 512), cs).image, (std::vector<uint8_t>{0x3F, 0xFF, 0xFF, 0xFF}));
    }
    // Y' 940, Cb 512, Cr 1023 under Rec. 709: full 10-bit R 1023, G 750, B 1023.
    EXPECT_EQ(DecodeBits(kPlain, Dst::kF210, 1, 1, one(940, 512, 1023), 1).image,
              (std::vector<uint8_t>{0x3F, 0xFB, 0xBB, 0xFF}));
    // Rec. 601 truncation into green: Y' 64, Cb 512, Cr 500 gives 0, 2, 0 in 8 bits.
    EXPECT_EQ(DecodeBits(kPlain, Dst::k24, 1, 1, one(64, 512, 500)).image, (std::vector<uint8_t>{0, 2, 0}));
}

// Width 4, height 3, three coded rows whose every codeword is 16 bits long (193 bits a
// row): after the third row the word holding the next bit ends 76 bytes in, beyond the
// bound of 74, so all three rows are written and the status is 4.
TEST(YCbCr10bv444p, ReadBoundWithEveryCodewordSixteenBitsLong)
{
    const std::string p = Codeword(kPlain, testenc::CodeId::Primary, 512);
    const std::string c = Codeword(kPlain, testenc::CodeId::Secondary, 512);
    ASSERT_EQ(p.size(), 16u);
    ASSERT_EQ(c.size(), 16u);
    std::string row = "0";
    for (int x = 0; x < 4; ++x) row += p + c + c;
    EXPECT_EQ(NacreYCbCr10bv444MaxFrameBytes(4, 3), 74u);
    const auto r = DecodeBits(kPlain, Dst::kv410, 4, 3, row + row + row + std::string(64, '0'));
    EXPECT_EQ(r.status, kDecodeErrSourceRange);
    EXPECT_EQ(r.wordIndex, 579 / 32);
    EXPECT_EQ(r.bitOffset, 579u % 32);
    EXPECT_EQ(std::count(r.image.begin(), r.image.end(), kGuard) < long(r.image.size()), true);
    EXPECT_EQ(NacreYCbCrA10bv4444MaxFrameBytes(1, 1), (40 + 64 + 1 + 7) / 8 + 4u);
    EXPECT_EQ(NacreYCbCr10bv444pLineBufferBytes(100), 824u);
    EXPECT_EQ(NacreYCbCrA10bv4444pLineBufferBytes(100), 824u);
}

// A frame cut short: bytes past its real end read as zeros, and the row that needed them
// ends in status 4 with the rows before it written. Every routine, so AddressSanitizer
// watches each writer and the core past the end; rows of 37 pixels are cut inside the
// core's runs of records, after whole ones and in its last, short one.
TEST(YCbCr10bv444, TruncatedFramesStopAtTheRowThatRunsPastTheirEnd)
{
    for (const RoutineRow* routine : ScalarRoutines())
        CheckTruncatedFrames(*routine, {13, 37}, [&](const Picture& p) { return ExpectedImage(*routine, p, {}); });
}

// Both dispatchers take the sources without alpha under either byte order of their codes,
// and "CA4p" and "CA4i"; a legacy host's 'b64a' is served by the 'L64A' routine.
TEST(YCbCr10bv444, ReachedThroughTheDispatchers)
{
    const int width = 9, height = 3;
    const Picture picture = testenc::MakeSyntheticPicture(width, height, 8, 10);
    struct Case {
        Dst asked, served;
        DecodeFlags flags;
    };
    for (Source s : kSources) {
        for (const Case c : {Case{Dst::kv410, Dst::kv410, 0}, Case{Dst::kv210, Dst::kv210, 0},
                             Case{Dst::kb64a, Dst::kb64a, 0}, Case{Dst::kb64a, Dst::kL64A, kDecodeFlagLegacyHost}}) {
            const auto expected = ExpectedImage(ScalarRoutine(s, c.served), picture, {});
            std::vector<uint32_t> codes{Info(s).code};
            if (s == kPlain) codes.push_back(FourBytes("\nRBY"));
            if (s == kPlainInterlaced) codes.push_back(FourBytes("\nRBy"));
            for (uint32_t code : codes) {
                testenc::EncodeOptions e;
                e.headerCode = code;
                const auto frame = testenc::EncodeFrame(Info(s).code, picture, testenc::MixedRows(height, 3), e);
                for (NacreDispatcher which : {kNacreDispatchUniversal, kNacreDispatchYCbCr10bv444}) {
                    const auto r = DecodeThroughDispatcher(which, s, c.asked, width, height, frame.bytes, c.flags);
                    EXPECT_EQ(r.status, kDecodeOK) << Info(s).name << " " << Info(c.asked).name;
                    EXPECT_EQ(r.wordIndex, int32_t(frame.EndWordIndex()));
                    EXPECT_EQ(r.image, expected) << Info(s).name << " " << Info(c.asked).name << " flags " << c.flags;
                }
            }
        }
    }
}


// The SSE2 routines decode the coded picture through their vector blocks (widths with and
// without a tail, an odd one, coded rows after a coded and after a raw row) and add only
// the warnings of their own argument checks: for the progressive sources 17 for a row
// pitch off 16 bytes (not 'v210', which validates as its scalar twin does), for the
// interlaced ones 17 for a 'v216' pitch off 8 bytes; 16 for a 'v216' destination off 8 bytes.
TEST(YCbCr10bv444, SseRoutinesDecodeThePictureAndWarnAsTheirChecksSay)
{
    struct Case {
        uint32_t dstPhase;
        bool offPitch;
    };
    for (const RoutineRow* routine : RoutinesOf({kPlain, kAlpha, kPlainInterlaced, kAlphaInterlaced}, true)) {
        if (!routine->sse || SkippedWithoutSse2(*routine)) continue;
        const bool v216 = routine->dst == Dst::kv216;
        const bool warnsOffPitch = Info(routine->source).progressive ? routine->dst != Dst::kv210 : v216;
        for (int width : {40, 43, 64}) {
            const Picture picture = testenc::MakeSyntheticPicture(width, 4, 11, 10);
            const size_t realRow = size_t(RealRowBytes(routine->dst, width));
            for (const Case c : {Case{0, false}, Case{0, true}, Case{4, false}}) {
                DecodeOptions o;
                o.dstPhase = c.dstPhase;
                o.rowPadding = WholeBlockPadding(realRow) + (c.offPitch ? 4 : 0);
                SCOPED_TRACE(std::string(routine->name) + " width " + std::to_string(width) + " phase " +
                             std::to_string(c.dstPhase) + (c.offPitch ? " pitch off 16" : ""));
                const auto r = DecodeEncoded(*routine, picture, {RowKind::Coded, RowKind::Coded, RowKind::Raw, RowKind::Coded}, o);
                const DecodeStatus warning = c.offPitch && warnsOffPitch ? kDecodeWarnRowBytesAlign
                                             : c.dstPhase == 4 && v216   ? kDecodeWarnDestAlign
                                                                         : kDecodeOK;
                EXPECT_EQ(r.status, warning);
                EXPECT_EQ(r.image, ExpectedImage(*routine, picture, o));
            }
        }
    }
}

// Pixels of the longest codewords followed by pixels whose codewords fill the lookup
// windows: every routine, scalar and SSE2, writes the picture, and stops where its row ends.
TEST(YCbCr10bv444, LongCodewordsThenFullWindows)
{
    for (bool sse : {false, true})
        for (const RoutineRow* routine : RoutinesOf({kPlain, kAlpha, kPlainInterlaced, kAlphaInterlaced}, sse)) {
            if (routine->sse != sse || SkippedWithoutSse2(*routine)) continue;
            for (uint32_t seed = 0; seed < 8; ++seed) {
                const Picture picture = testenc::MakeAlternatingStepsPicture(64, seed, false);
                SCOPED_TRACE(std::string(routine->name) + " seed " + std::to_string(seed));
                const auto r = DecodeEncoded(*routine, picture, {RowKind::Coded}, {});
                EXPECT_EQ(r.status, kDecodeOK);
                EXPECT_EQ(r.image, ExpectedImage(*routine, picture, {}));
            }
        }
}

}  // namespace
}  // namespace nacre::test
