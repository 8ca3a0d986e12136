// The line-buffer and worst-case frame sizes of the families that Preflight and
// BeginBand size line buffers by: worked figures, zero sizes and 32-bit wrap.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/nacre_decoder.h"

namespace {

// Compares worked sizes, then zero dimensions, then families that must agree, and last a size too
// large for 32 bits.
TEST(SizeFunctions, WorstCaseFrameSizes)
{
    // For RGB10bf the size is ((30h + 48)w + h + 7) / 8 + 4, where the 7 rounds bits up to whole
    // bytes. At 1x1 that is 86 / 8 = 10, plus 4 = 14. The rows 2x1 (24) and 1x2 (18) differ, so
    // swapped arguments would show.
    const struct {
        const char* name;
        uint32_t (*f)(uint32_t, uint32_t);
        uint32_t width, height, bytes;
    } rows[] = {
        {"RGB10bf", NacreRGB10bfMaxFrameBytes, 1, 1, 14},
        {"RGB10bf", NacreRGB10bfMaxFrameBytes, 2, 1, 24},
        {"RGB10bf", NacreRGB10bfMaxFrameBytes, 1, 2, 18},
        {"RGBA10bf", NacreRGBA10bfMaxFrameBytes, 1, 1, 18},
        {"RGBA10bf", NacreRGBA10bfMaxFrameBytes, 2, 3, 51},
        {"RGBA10bf", NacreRGBA10bfMaxFrameBytes, 1920, 1080, 10383499},
        {"YCbCrA8bv4224", NacreYCbCrA8bv4224MaxFrameBytes, 720, 486, 1054145},
        {"YCbCrA8bv4224", NacreYCbCrA8bv4224MaxFrameBytes, 1, 1, 23},
        {"YCbCrA10bv4224", NacreYCbCrA10bv4224MaxFrameBytes, 1, 1, 24},
        {"YCbCrA10bv4224", NacreYCbCrA10bv4224MaxFrameBytes, 4, 3, 74},
        {"YCbCrA10bv4224", NacreYCbCrA10bv4224MaxFrameBytes, 64, 4, 1349},
        {"YCbCr8bw422", NacreYCbCr8bw422MaxFrameBytes, 1, 1, 17},
        {"YCbCr8bw422", NacreYCbCr8bw422MaxFrameBytes, 3, 2, 37},
        {"YCbCr8bu444", NacreYCbCr8bu444MaxFrameBytes, 720, 486, 1054145},
        {"YCbCrA8bu4444", NacreYCbCrA8bu4444MaxFrameBytes, 1, 1, 17},
        {"YCbCrA8bv4444", NacreYCbCrA8bv4444MaxFrameBytes, 1920, 1080, 4 * 1920 * 1080 + 8 * 1920 + 135 + 4},
        {"YCbCrA10bv4444", NacreYCbCrA10bv4444MaxFrameBytes, 2, 3, 51},
        {"YCbCrA10bv4444", NacreYCbCrA10bv4444MaxFrameBytes, 1920, 1080, 10383499},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.f(row.width, row.height), row.bytes) << row.name << " " << row.width << "x" << row.height;
        // Zero is a case of its own: the formula alone would give RGB10bf 5 bytes for 0x1 and 10
        // for 1x0.
        EXPECT_EQ(row.f(0, row.height), 0u) << row.name;
        EXPECT_EQ(row.f(row.width, 0), 0u) << row.name;
    }
    // The families that share a count give the same sizes.
    for (uint32_t w : {1u, 7u, 720u, 1921u})
        for (uint32_t h : {1u, 9u, 1080u}) {
            // The odd sizes are there to show any difference in rounding between the two functions
            // of a pair.
            EXPECT_EQ(NacreYCbCr8bu444MaxFrameBytes(w, h), NacreYCbCr8bv444MaxFrameBytes(w, h));
            EXPECT_EQ(NacreYCbCrA8bv4444MaxFrameBytes(w, h), NacreYCbCrA8bu4444MaxFrameBytes(w, h));
            EXPECT_EQ(NacreYCbCr8bw422MaxFrameBytes(w, h), NacreYCbCr8bv422MaxFrameBytes(w, h));
        }
    // Unsigned 32-bit arithmetic: 16384 x 16384 wraps to less than half its true value.
    const uint64_t w = 16384, h = 16384, unwrapped = ((30 * h + 48) * w + h + 7) / 8 + 4;
    // The true size is 1006733316 bytes. The bit count, about 8.05 thousand million, passes 2^32
    // once, and what is left gives 469862404, below half of that.
    EXPECT_LT(uint64_t(NacreRGB10bfMaxFrameBytes(16384, 16384)), unwrapped / 2);
    // Pins the exact wrapped value, so widening the function to 64 bits would fail here. The
    // unsigned operands make the expected value wrap in a defined way.
    EXPECT_EQ(NacreRGB10bfMaxFrameBytes(16384, 16384),
              uint32_t(((uint32_t(30 * 16384 + 48) * 16384u) + 16384u + 7u) / 8u + 4u));
}

// Checks chosen widths around the points where a size changes, then compares the two 10-bit 4:2:2
// families with their formula over a whole range.
TEST(SizeFunctions, LineBufferSizes)
{
    // Neighbouring widths show how each family treats an odd pixel. YCbCr8bv422p rounds pairs
    // down, so 1920 and 1921 both give 960 * 4 + 12 = 3852. YCbCr8bw422p rounds up: 2046 gives
    // 1023 * 4 + 12 = 4104 and 2047 gives 4108.
    const struct {
        const char* name;
        uint32_t (*f)(uint32_t);
        uint32_t width, bytes;
    } rows[] = {
        {"RGB10bfp", NacreRGB10bfpLineBufferBytes, 1, 32},
        {"RGBA10bfp", NacreRGBA10bfpLineBufferBytes, 1, 32},
        {"RGBA10bfp", NacreRGBA10bfpLineBufferBytes, 1920, 15384},
        {"YCbCr8bv422p", NacreYCbCr8bv422pLineBufferBytes, 1, 12},
        {"YCbCr8bv422p", NacreYCbCr8bv422pLineBufferBytes, 1920, 3852},
        {"YCbCr8bv422p", NacreYCbCr8bv422pLineBufferBytes, 1921, 3852},
        {"YCbCrA8bv4224p", NacreYCbCrA8bv4224pLineBufferBytes, 1, 18},
        {"YCbCrA8bv4224p", NacreYCbCrA8bv4224pLineBufferBytes, 2, 24},
        {"YCbCrA8bv4224p", NacreYCbCrA8bv4224pLineBufferBytes, 3, 24},
        {"YCbCrA8bv4224p", NacreYCbCrA8bv4224pLineBufferBytes, 720, 2178},
        {"YCbCrA8bv4224p", NacreYCbCrA8bv4224pLineBufferBytes, 1920, 5778},
        {"YCbCrA8bv4224p", NacreYCbCrA8bv4224pLineBufferBytes, 1921, 5778},
        {"YCbCr10bv422p", NacreYCbCr10bv422pLineBufferBytes, 1, 24},
        {"YCbCr10bv422p", NacreYCbCr10bv422pLineBufferBytes, 2, 128},
        {"YCbCr10bv422p", NacreYCbCr10bv422pLineBufferBytes, 27, 128},
        {"YCbCr10bv422p", NacreYCbCr10bv422pLineBufferBytes, 28, 136},
        {"YCbCr10bv422p", NacreYCbCr10bv422pLineBufferBytes, 40, 184},
        {"YCbCrA10bv4224p", NacreYCbCrA10bv4224pLineBufferBytes, 1, 36},
        {"YCbCrA10bv4224p", NacreYCbCrA10bv4224pLineBufferBytes, 2, 128},
        {"YCbCrA10bv4224p", NacreYCbCrA10bv4224pLineBufferBytes, 15, 128},
        {"YCbCrA10bv4224p", NacreYCbCrA10bv4224pLineBufferBytes, 16, 132},
        {"YCbCrA10bv4224p", NacreYCbCrA10bv4224pLineBufferBytes, 40, 276},
        {"YCbCr8bw422p", NacreYCbCr8bw422pLineBufferBytes, 1, 16},
        {"YCbCr8bw422p", NacreYCbCr8bw422pLineBufferBytes, 2, 16},
        {"YCbCr8bw422p", NacreYCbCr8bw422pLineBufferBytes, 3, 20},
        {"YCbCr8bw422p", NacreYCbCr8bw422pLineBufferBytes, 4, 20},
        {"YCbCr8bw422p", NacreYCbCr8bw422pLineBufferBytes, 2046, 4104},
        {"YCbCr8bw422p", NacreYCbCr8bw422pLineBufferBytes, 2047, 4108},
        {"YCbCr8bu444p", NacreYCbCr8bu444pLineBufferBytes, 1920, 7692},
        {"YCbCr8bv444p", NacreYCbCr8bv444pLineBufferBytes, 1920, 7692},
        {"YCbCrA8bu4444p", NacreYCbCrA8bu4444pLineBufferBytes, 1, 16},
        {"YCbCrA8bv4444p", NacreYCbCrA8bv4444pLineBufferBytes, 4101, 16416},
        {"YCbCr10bv444p", NacreYCbCr10bv444pLineBufferBytes, 2049, 16416},
        {"YCbCrA10bv4444p", NacreYCbCrA10bv4444pLineBufferBytes, 2050, 16424},
    };
    for (const auto& row : rows) EXPECT_EQ(row.f(row.width), row.bytes) << row.name << " " << row.width;
    // Every width: the larger of the pair entries with their slack and the 'v210' row rounded up to 128 bytes.
    for (uint32_t w = 1; w < 5000; ++w) {
        // A pair has four components and 'v210' packs three into a four-byte word, so + 2 before
        // the division rounds up to whole words. Width 40 has 20 pairs: 80 components, 27 words,
        // 108 bytes, rounded to 128. At width 1 there are no pairs and the row counts as 0.
        const uint32_t pairs = w / 2, v210 = (4 * ((4 * pairs + 2) / 3) + 127) / 128 * 128;
        // The larger side changes more than once. At 27 both are 128, at 28 the entries win with
        // 136, but at 50 they need 224 while the row's 136 bytes round up to 256. The table stops
        // at 40, so only this loop covers that.
        EXPECT_EQ(NacreYCbCr10bv422pLineBufferBytes(w), std::max(8 * pairs + 24, v210)) << w;
        // With alpha a pair takes 12 bytes and the slack is 36, so the entries overtake sooner:
        // 120 against 128 at width 15, and 132 at width 16.
        EXPECT_EQ(NacreYCbCrA10bv4224pLineBufferBytes(w), std::max(12 * pairs + 36, v210)) << w;
    }
}

}  // namespace
