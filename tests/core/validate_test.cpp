/*
 * Pins the order in which the three argument validators test their input, and the arithmetic of
 * the frame and line buffer sizes. Each validator case starts from valid arguments, changes a few,
 * and goes through all three wrappers, so one row shows where the variants agree and where the
 * line buffer or the SSE2 row test sets them apart. The size tests compare against literal figures
 * or formulas written out by hand.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/nacre_decoder.h"

namespace {

// Aligned to 16 so that the unchanged arguments pass with status 0 in all three validators;
// misaligned cases are then made by offsetting these addresses.
alignas(16) uint8_t gDst[64];
alignas(16) uint8_t gSrc[64];
alignas(16) uint8_t gLine[64];
alignas(4) int32_t gWordIndex;
alignas(4) uint32_t gBitOffset;

// The defaults fit exactly: 4 pixels of 32 bits are 16 bytes, so rowBytes 15 is already too short.
// Cases use designated initializers, which must name the fields in the order declared here.
struct Args {
    int32_t width = 4, height = 4, rowBytes = 16;
    const void* dst = gDst;
    const int32_t* wordIndex = &gWordIndex;
    const uint32_t* bitOffset = &gBitOffset;
    const void* src = gSrc;
    const void* lineBuffer = gLine;
    uint32_t alignMask = 3;
    int32_t bitsPerPixel = 32;
};

// Takes no line buffer, so a.lineBuffer is ignored and a null one still expects 0 here.
DecodeStatus Plain(const Args& a)
{
    return NacreValidateDecodeArgs("t", a.bitsPerPixel, a.alignMask, a.width, a.height, a.rowBytes, a.dst,
                                   a.wordIndex, a.bitOffset, a.src);
}
DecodeStatus WithLine(const Args& a)
{
    return NacreValidateDecodeArgsWithLineBuffer("t", a.bitsPerPixel, a.alignMask, a.width, a.height, a.rowBytes,
                                                 a.dst, a.wordIndex, a.bitOffset, a.src, a.lineBuffer);
}
DecodeStatus Sse(const Args& a)
{
    return NacreValidateDecodeArgsSSE("t", a.bitsPerPixel, a.alignMask, a.width, a.height, a.rowBytes, a.dst,
                                      a.wordIndex, a.bitOffset, a.src, a.lineBuffer);
}

TEST(Validators, FirstFailingTestDecides)
{
    // Two bytes past an aligned address sets a bit that alignMask 3 tests, while alignMask 0 lets
    // it pass.
    const auto misaligned = [](const void* p) { return static_cast<const uint8_t*>(p) + 2; };
    struct Case {
        const char* what;
        Args args;
        DecodeStatus plain, withLine, sse;
    };
    // Breaks several rules at once, so status 8 shows that the width is tested before the height
    // and the pointers.
    Args nothing{.width = 0, .height = 0, .dst = nullptr, .wordIndex = nullptr, .bitOffset = nullptr,
                 .src = nullptr, .lineBuffer = nullptr};
    // Statuses 8 to 15 outrank the alignment warnings 16 to 20: with src misaligned and the line
    // buffer null, Plain gives 20 but the other two give 15. The SSE2 row test does not depend on
    // alignMask: 4100 is a multiple of 4 but not of 16, so only that column expects 17, and
    // rowBytes 13 gets 17 even with mask 0.
    const Case cases[] = {
        {"valid", {}, 0, 0, 0},
        {"width 0, height 0, all null", nothing, 8, 8, 8},
        {"height 0", {.height = 0}, 9, 9, 9},
        {"rows too short for the bits", {.rowBytes = 15}, 10, 10, 10},
        {"negative rows long enough", {.rowBytes = -16}, 0, 0, 0},
        {"null dst and null src", {.dst = nullptr, .src = nullptr}, 11, 11, 11},
        {"null wordIndex", {.wordIndex = nullptr}, 12, 12, 12},
        {"null bitOffset", {.bitOffset = nullptr}, 13, 13, 13},
        {"null src", {.src = nullptr}, 14, 14, 14},
        {"null line buffer", {.lineBuffer = nullptr}, 0, 15, 15},
        {"dst misaligned", {.dst = misaligned(gDst)}, 16, 16, 16},
        {"dst and rowBytes misaligned: first warning wins", {.rowBytes = 18, .dst = misaligned(gDst)}, 16, 16, 16},
        {"rowBytes misaligned", {.rowBytes = 18}, 17, 17, 17},
        {"wordIndex pointer misaligned", {.wordIndex = reinterpret_cast<const int32_t*>(misaligned(&gWordIndex))},
         18, 18, 18},
        {"bitOffset pointer misaligned",
         {.bitOffset = reinterpret_cast<const uint32_t*>(misaligned(&gBitOffset))}, 19, 19, 19},
        {"src misaligned", {.src = misaligned(gSrc)}, 20, 20, 20},
        {"src misaligned and null line buffer", {.src = misaligned(gSrc), .lineBuffer = nullptr}, 20, 15, 15},
        {"width 0 and null line buffer", {.width = 0, .lineBuffer = nullptr}, 8, 8, 8},
        {"rowBytes 4100: not a multiple of 16", {.rowBytes = 4100}, 0, 0, 17},
        {"an earlier warning stands over the SSE2 row test", {.rowBytes = 4100, .dst = misaligned(gDst)}, 16, 16,
         16},
        {"rowBytes -4096", {.rowBytes = -4096}, 0, 0, 0},
        {"products do not overflow", {.width = 0x7FFFFFFF, .rowBytes = 0x7FFFFFFF}, 10, 10, 10},
        {"alignMask 0 asks nothing", {.rowBytes = 13, .dst = misaligned(gDst), .alignMask = 0, .bitsPerPixel = 24},
         0, 0, 17},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Plain(c.args), c.plain) << c.what;
        EXPECT_EQ(WithLine(c.args), c.withLine) << c.what;
        EXPECT_EQ(Sse(c.args), c.sse) << c.what;
    }
}

TEST(ReportDecodeError, ReturnsItsStatus)
{
    for (DecodeStatus s : {2, 3, 4, 5}) EXPECT_EQ(NacreReportDecodeError("NacreRGB8bfpToRGBDecode", s), s);
}

TEST(SizeFunctions, WorkedFigures)
{
    // Worked figures, and products that pass 2^32: the sizes are computed in unsigned 32-bit
    // arithmetic, wrap included (65536 x 65536 frames leave only the margins).
    struct Case {
        const char* what;
        uint32_t (*size)(uint32_t, uint32_t);
        uint32_t width, height, bytes;
    } cases[] = {
        {"RGB8bf 720x486", NacreRGB8bfMaxFrameBytes, 720, 486, 1054145},
        {"RGB8bf 1920x1080", NacreRGB8bfMaxFrameBytes, 1920, 1080, 6232459},
        {"YCbCr8bv422 720x486", NacreYCbCr8bv422MaxFrameBytes, 720, 486, 702785},
        {"YCbCr8bv444 wraps", NacreYCbCr8bv444MaxFrameBytes, 65536, 65536, 401412},
        {"YCbCr10bv444 wraps", NacreYCbCr10bv444MaxFrameBytes, 65536, 65536, 401412},
        {"YCbCr8bv422 wraps", NacreYCbCr8bv422MaxFrameBytes, 65536, 65536, 270340},
        {"YCbCr10bv422 wraps", NacreYCbCr10bv422MaxFrameBytes, 65536, 65536, 270340},
    };
    // In the 65536 x 65536 case of YCbCr8bv444 the pixel bits, 24 * 2^32, wrap to 0, which leaves
    // (48 * 65536 + 65536 + 7) / 8 + 4 = 401412.
    for (const Case& c : cases) EXPECT_EQ(c.size(c.width, c.height), c.bytes) << c.what;

    EXPECT_EQ(NacreRGB8bfMaxFrameBytes(5, 4), 95u);
    EXPECT_EQ(NacreRGBA8bfMaxFrameBytes(5, 4), 125u);
    EXPECT_EQ(NacreRGB8bfMaxFrameBytes(0, 4), 0u);
    EXPECT_EQ(NacreRGBA8bfMaxFrameBytes(5, 0), 0u);
    // Both line buffer figures fit 4 bytes per pixel plus 12, so a width of 0 still needs 12
    // bytes.
    EXPECT_EQ(NacreRGB8bfpLineBufferBytes(0), 12u);
    EXPECT_EQ(NacreRGBA8bfpLineBufferBytes(100), 412u);
    // 1920x1080 frames of the Y'CbCr families: all-raw bodies plus their margins.
    EXPECT_EQ(NacreYCbCr8bv422MaxFrameBytes(1920, 1080), 135u + 4 * 1080 * 960 + 8 * 960 + 4);
    // An odd width rounds up to whole pixel pairs: 3 pixels count as 2 pairs, giving 297 / 8 = 37,
    // plus 4 = 41 bytes.
    EXPECT_EQ(NacreYCbCr10bv422MaxFrameBytes(3, 2), (2 + 40 * 2 * 2 + 64 * 2 + 7) / 8 + 4u);
    EXPECT_EQ(NacreYCbCr8bv444MaxFrameBytes(5, 4), 95u);
    EXPECT_EQ(NacreYCbCr10bv444MaxFrameBytes(2, 3), ((30 * 3 + 48) * 2 + 3 + 7) / 8 + 4u);
    // A zero in either dimension must give 0, not the margins alone.
    for (auto f : {NacreYCbCr8bv422MaxFrameBytes, NacreYCbCr10bv422MaxFrameBytes, NacreYCbCr8bv444MaxFrameBytes,
                   NacreYCbCr10bv444MaxFrameBytes}) {
        EXPECT_EQ(f(0, 7), 0u);
        EXPECT_EQ(f(7, 0), 0u);
    }
}

}  // namespace
