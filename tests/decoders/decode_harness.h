// Calls a decode routine's dispatch entry the way a careful caller would, with a
// destination whose bytes beyond each row's real size and around the image are guard
// bytes, a misplaceable line buffer and a chosen start position, and collects what it wrote.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/nacre_decoder.h"
#include "decoders/common/pixel_formats.h"
#include "decoders/common/routine_entries.h"
#include "support/test_encoder.h"

namespace nacre::test {

inline constexpr uint8_t kGuard = 0xA5;

// The first multiple of 16 at or above p.
inline uint8_t* Align16(uint8_t* p) { return p + ((16 - (reinterpret_cast<uintptr_t>(p) & 15)) & 15); }

// Line-buffer bytes a progressive source's routines may use at a width (0 for interlaced ones).
inline uint32_t LineBufferBytesOf(Source s, int32_t width)
{
    const uint32_t w = uint32_t(width);
    switch (s) {
    case Source::kRGB8bfp: return NacreRGB8bfpLineBufferBytes(w);
    case Source::kRGBA8bfp: return NacreRGBA8bfpLineBufferBytes(w);
    case Source::kRGB10bfp: return NacreRGB10bfpLineBufferBytes(w);
    case Source::kRGBA10bfp: return NacreRGBA10bfpLineBufferBytes(w);
    case Source::kYCbCr8bv422p: return NacreYCbCr8bv422pLineBufferBytes(w);
    case Source::kYCbCrA8bv4224p: return NacreYCbCrA8bv4224pLineBufferBytes(w);
    case Source::kYCbCr10bv422p: return NacreYCbCr10bv422pLineBufferBytes(w);
    case Source::kYCbCrA10bv4224p: return NacreYCbCrA10bv4224pLineBufferBytes(w);
    case Source::kYCbCr8bw422p: return NacreYCbCr8bw422pLineBufferBytes(w);
    case Source::kYCbCr8bv444p: return NacreYCbCr8bv444pLineBufferBytes(w);
    case Source::kYCbCr8bu444p: return NacreYCbCr8bu444pLineBufferBytes(w);
    case Source::kYCbCrA8bv4444p: return NacreYCbCrA8bv4444pLineBufferBytes(w);
    case Source::kYCbCrA8bu4444p: return NacreYCbCrA8bu4444pLineBufferBytes(w);
    case Source::kYCbCr10bv444p: return NacreYCbCr10bv444pLineBufferBytes(w);
    case Source::kYCbCrA10bv4444p: return NacreYCbCrA10bv4444pLineBufferBytes(w);
    default: return 0;
    }
}

// The worst-case frame size of a source at a width and height (the exported 32-bit value).
inline uint32_t MaxFrameBytesOf(Source s, uint32_t w, uint32_t h)
{
    switch (s) {
    case Source::kRGB8bfp: case Source::kRGB8bfi: return NacreRGB8bfMaxFrameBytes(w, h);
    case Source::kRGBA8bfp: case Source::kRGBA8bfi: return NacreRGBA8bfMaxFrameBytes(w, h);
    case Source::kRGB10bfp: case Source::kRGB10bfi: return NacreRGB10bfMaxFrameBytes(w, h);
    case Source::kRGBA10bfp: case Source::kRGBA10bfi: return NacreRGBA10bfMaxFrameBytes(w, h);
    case Source::kYCbCr8bv444p: case Source::kYCbCr8bv444i: return NacreYCbCr8bv444MaxFrameBytes(w, h);
    case Source::kYCbCrA8bv4444p: case Source::kYCbCrA8bv4444i: return NacreYCbCrA8bv4444MaxFrameBytes(w, h);
    case Source::kYCbCr8bu444p: case Source::kYCbCr8bu444i: return NacreYCbCr8bu444MaxFrameBytes(w, h);
    case Source::kYCbCrA8bu4444p: case Source::kYCbCrA8bu4444i: return NacreYCbCrA8bu4444MaxFrameBytes(w, h);
    case Source::kYCbCr10bv444p: case Source::kYCbCr10bv444i: return NacreYCbCr10bv444MaxFrameBytes(w, h);
    case Source::kYCbCrA10bv4444p: case Source::kYCbCrA10bv4444i: return NacreYCbCrA10bv4444MaxFrameBytes(w, h);
    case Source::kYCbCr8bv422p: case Source::kYCbCr8bv422i: return NacreYCbCr8bv422MaxFrameBytes(w, h);
    case Source::kYCbCrA8bv4224p: case Source::kYCbCrA8bv4224i: return NacreYCbCrA8bv4224MaxFrameBytes(w, h);
    case Source::kYCbCr10bv422p: case Source::kYCbCr10bv422i: return NacreYCbCr10bv422MaxFrameBytes(w, h);
    case Source::kYCbCrA10bv4224p: case Source::kYCbCrA10bv4224i: return NacreYCbCrA10bv4224MaxFrameBytes(w, h);
    case Source::kYCbCr8bw422p: case Source::kYCbCr8bw422i: return NacreYCbCr8bw422MaxFrameBytes(w, h);
    default: return 0;
    }
}

struct DecodeOptions {
    int32_t rowPadding = 0;     // bytes between the real row size and |rowBytes|
    bool bottomUp = false;      // negative rowBytes
    uint32_t dstPhase = 0;      // dst this many bytes past a 16-byte boundary
    uint32_t lineBufferPhase = 0;
    ColorSpace colorSpace = kColorSpaceRec601;
    uint32_t opaqueAlpha = 1;
    int32_t wordIndex = 5;      // body of a frame made by the test encoder
    uint32_t bitOffset = 0;
    bool knownLength = true;    // pass the frame's real end (the length-aware path)
};

// The row padding that makes rows of realRow bytes whole 16-byte blocks, as the SSE2
// routines take them in vectors.
inline int32_t WholeBlockPadding(size_t realRow) { return int32_t((16 - realRow % 16) % 16); }

struct DecodeResult {
    DecodeStatus status = -1;
    int32_t wordIndex = 0;
    uint32_t bitOffset = 0;
    std::vector<uint8_t> image;  // each row's real bytes, top row first
    bool guardsIntact = true;    // nothing written outside the rows' real bytes
    bool lineGuardsIntact = true;  // nothing written outside the family's line-buffer size
};

inline DecodeResult Decode(const RoutineRow& routine, int32_t width, int32_t height,
                           const std::vector<uint8_t>& frame, const DecodeOptions& o = {})
{
    const size_t realRow = size_t(RealRowBytes(routine.dst, width));
    const size_t rowBytes = realRow + size_t(o.rowPadding);
    const size_t margin = 64;
    std::vector<uint8_t> buffer(2 * margin + rowBytes * size_t(height) + 16, kGuard);
    uint8_t* base = Align16(buffer.data() + margin) + o.dstPhase;

    // Exactly the family's line-buffer size from lineStart, guard bytes around it.
    const size_t lineBytes = LineBufferBytesOf(routine.source, width);
    std::vector<uint8_t> line(lineBytes + 16 + 64, kGuard);
    uint8_t* lineStart = Align16(line.data()) + o.lineBufferPhase;

    // The frame in its own allocation: reading past its end is a fault under ASan.
    std::vector<uint8_t> source(frame);
    source.shrink_to_fit();

    DecodeResult r;
    r.wordIndex = o.wordIndex;
    r.bitOffset = o.bitOffset;
    const DecodeCall call{width,
                          height,
                          int32_t(o.bottomUp ? -int64_t(rowBytes) : int64_t(rowBytes)),
                          base,
                          o.colorSpace,
                          &r.wordIndex,
                          &r.bitOffset,
                          source.data(),
                          lineStart,
                          o.opaqueAlpha,
                          o.knownLength ? std::optional<uint64_t>(source.size()) : std::nullopt};
    r.status = routine.entry(call);

    for (int32_t y = 0; y < height; ++y) {
        const int32_t stored = o.bottomUp ? height - 1 - y : y;
        const uint8_t* row = base + size_t(stored) * rowBytes;
        r.image.insert(r.image.end(), row, row + realRow);
        for (size_t i = realRow; i < rowBytes; ++i) r.guardsIntact &= row[i] == kGuard;
    }
    for (const uint8_t* p = buffer.data(); p < base; ++p) r.guardsIntact &= *p == kGuard;
    for (const uint8_t* p = base + rowBytes * size_t(height); p < buffer.data() + buffer.size(); ++p)
        r.guardsIntact &= *p == kGuard;
    for (const uint8_t* p = line.data(); p < lineStart; ++p) r.lineGuardsIntact &= *p == kGuard;
    for (const uint8_t* p = lineStart + lineBytes; p < line.data() + line.size(); ++p)
        r.lineGuardsIntact &= *p == kGuard;
    return r;
}

inline const RoutineRow& RoutineNamed(const char* name)
{
    for (const RoutineRow& r : kRoutineRows)
        if (std::strcmp(r.name, name) == 0) return r;
    throw std::invalid_argument(name);
}

// The scalar routine of a (source, destination) pair.
inline const RoutineRow& ScalarRoutine(Source s, Dst d)
{
    for (const RoutineRow& r : kRoutineRows)
        if (r.source == s && r.dst == d && !r.sse) return r;
    throw std::invalid_argument(std::string("no routine from ") + Info(s).name + " to " + Info(d).name);
}

// The routines of the sources in table order, their SSE2 routines too when asked.
inline std::vector<const RoutineRow*> RoutinesOf(std::initializer_list<Source> sources, bool withSse)
{
    std::vector<const RoutineRow*> rows;
    for (const RoutineRow& r : kRoutineRows)
        for (Source s : sources)
            if (r.source == s && (withSse || !r.sse)) rows.push_back(&r);
    return rows;
}

// SSE2 routines run only on a processor with SSE2, which the dispatchers ask for the same
// way. A test that calls one directly leaves it out on a processor without (a 32-bit one):
// true for such a routine, and the test ends as skipped once the rest of it has run.
inline void NoteSse2RoutineLeftOut(const char* name)
{
    GTEST_SKIP() << name << " left out: this processor has no SSE2";
}
inline bool SkippedWithoutSse2(const RoutineRow& r)
{
    if (!r.sse || NacreHasIntegerSSE()) return false;
    NoteSse2RoutineLeftOut(r.name);
    return true;
}

// Options for a frame body that starts at word 0 (a body written bit by bit, no header).
inline DecodeOptions AtWordZero()
{
    DecodeOptions o;
    o.wordIndex = 0;
    return o;
}

// A picture of `width` pixels a row from its pixels' four samples each, in picture-slot order.
inline testenc::Picture PictureOfPixels(int width, const std::vector<std::array<uint16_t, 4>>& pixels)
{
    testenc::Picture p = testenc::MakePicture(width, int(pixels.size()) / width);
    for (size_t i = 0; i < pixels.size(); ++i)
        for (int c = 0; c < testenc::kChannels; ++c) p.samples[i * testenc::kChannels + size_t(c)] = pixels[i][size_t(c)];
    return p;
}

// A whole frame decoded through a dispatcher the way a host calls it: the frame's exact
// length, colour space 0, a 16-byte-aligned destination with rows padded to a multiple of
// 16 (so the SSE2 gate opens under flags 3), and the source's line buffer (none for an
// interlaced source). `image` holds each row's real bytes, top row first.
struct DispatchedDecode {
    DecodeStatus status = -1;
    int32_t wordIndex = 0;
    uint32_t bitOffset = 0;
    std::vector<uint8_t> image;
};

inline DispatchedDecode DecodeThroughDispatcher(NacreDispatcher which, Source source, Dst asked, int32_t width,
                                                int32_t height, const std::vector<uint8_t>& frame, DecodeFlags flags)
{
    const size_t realRow = size_t(RealRowBytes(asked, width));
    const size_t rowBytes = (realRow + 15) / 16 * 16;
    std::vector<uint8_t> dst(rowBytes * size_t(height) + 16);
    uint8_t* base = Align16(dst.data());
    const size_t lineBytes = LineBufferBytesOf(source, width);
    std::vector<uint8_t> line(lineBytes + 16);
    uint8_t* lineStart = Align16(line.data());
    DispatchedDecode r;
    r.status = NacreDecodeFrameWithLength(which, Info(asked).code, width, height, int32_t(rowBytes), base, 0,
                                          &r.wordIndex, &r.bitOffset, frame.data(), flags,
                                          lineBytes ? lineStart : nullptr, frame.size());
    for (int32_t y = 0; y < height; ++y)
        r.image.insert(r.image.end(), base + size_t(y) * rowBytes, base + size_t(y) * rowBytes + realRow);
    return r;
}

// Decodes an encoder frame of the routine's source and checks the guard bytes and the stored
// position (the position only when the frame stays within the read bound).
inline DecodeResult DecodeEncoded(const RoutineRow& routine, const testenc::Picture& picture,
                                  const std::vector<testenc::RowKind>& rows, const DecodeOptions& options = {},
                                  const testenc::EncodeOptions& encode = {})
{
    const auto frame = testenc::EncodeFrame(Info(routine.source).code, picture, rows, encode);
    DecodeResult r = Decode(routine, picture.width, picture.height, frame.bytes, options);
    EXPECT_TRUE(r.guardsIntact) << routine.name;
    EXPECT_TRUE(r.lineGuardsIntact) << routine.name;
    if (r.status != kDecodeErrSourceRange) {
        EXPECT_EQ(r.wordIndex, int32_t(frame.EndWordIndex())) << routine.name;
        EXPECT_EQ(r.bitOffset, frame.EndBitOffset()) << routine.name;
    }
    return r;
}

// One case of a routine's randomised round trip, varied by `variant` and drawn from
// `random`: a synthetic picture with mixed rows, or every third case a noise picture with
// raw rows only (so the frame stays within the read bound); every colour space and
// opaqueAlpha low byte, both row orders, padded rows, misaligned destinations and line
// buffers, and a start bit past the first word.
struct VariedCase {
    testenc::Picture picture;
    std::vector<testenc::RowKind> rows;
    DecodeOptions options;
    testenc::EncodeOptions encode;
};

inline VariedCase VariedDecodeCase(testenc::TestRandom& random, int variant, int width, int height, int depth = 8)
{
    static constexpr ColorSpace kSpaces[] = {0, 1, 2, 3, 0x101};
    static constexpr uint32_t kAlphas[] = {1, 0, 0x100, 0xFF};
    const bool noise = variant % 3 == 0;
    VariedCase c{noise ? testenc::MakeNoisePicture(width, height, random.Below(1000), depth)
                       : testenc::MakeSyntheticPicture(width, height, random.Below(1000), depth),
                 noise ? testenc::AllRows(height, testenc::RowKind::Raw) : testenc::MixedRows(height, uint32_t(variant)),
                 {},
                 {}};
    DecodeOptions& o = c.options;
    o.colorSpace = kSpaces[random.Below(5)];
    o.opaqueAlpha = kAlphas[random.Below(4)];
    o.bottomUp = variant % 2 == 0;
    o.rowPadding = int32_t(random.Below(4)) * 2;
    o.dstPhase = variant % 4 == 1 ? 2 : 0;
    o.lineBufferPhase = random.Below(4);
    c.encode.startBit = variant % 5 == 0 ? 45 : 0;
    o.bitOffset = c.encode.startBit;
    return c;
}

// The status of a whole decode with these options: the validator's alignment warning, if any.
inline DecodeStatus AlignmentStatus(const RoutineRow& routine, int32_t width, const DecodeOptions& o)
{
    const uint64_t rowBytes = RealRowBytes(routine.dst, width) + uint64_t(o.rowPadding);
    return (o.dstPhase & routine.alignMask)  ? kDecodeWarnDestAlign
           : (rowBytes & routine.alignMask) ? kDecodeWarnRowBytesAlign
                                             : kDecodeOK;
}

// The rows row(y) gives for y = 0 .. height − 1, one after another.
template <class Row>
std::vector<uint8_t> ImageOfRows(int height, Row&& row)
{
    std::vector<uint8_t> image;
    for (int y = 0; y < height; ++y) {
        const std::vector<uint8_t> r = row(y);
        image.insert(image.end(), r.begin(), r.end());
    }
    return image;
}

// Every VariedDecodeCase of a routine at these widths and heights 1 and 3, with pictures at
// the source's sample depth: the alignment status, the position and guards (DecodeEncoded),
// and the image expected(picture, options).
template <class Expected>
void CheckVariedRoundTrips(const RoutineRow& routine, std::initializer_list<int> widths, Expected&& expected)
{
    testenc::TestRandom random(std::hash<std::string>{}(routine.name));
    int variant = 0;
    for (int width : widths) {
        for (int height : {1, 3}) {
            const VariedCase c = VariedDecodeCase(random, ++variant, width, height, Info(routine.source).bitDepth);
            SCOPED_TRACE(std::string(routine.name) + " " + std::to_string(width) + "x" + std::to_string(height) +
                         " colorSpace " + std::to_string(c.options.colorSpace));
            const DecodeResult r = DecodeEncoded(routine, c.picture, c.rows, c.options, c.encode);
            EXPECT_EQ(r.status, AlignmentStatus(routine, width, c.options));
            EXPECT_EQ(r.image, expected(c.picture, c.options));
        }
    }
}

// A decode that stopped with status 4 after row `failing` of an encoded frame: the position
// after that row, the rows up to it as `expected` holds them, nothing written after them.
inline void ExpectStoppedAfterRow(const DecodeResult& r, const RoutineRow& routine, const testenc::EncodedFrame& frame,
                                  int failing, const std::vector<uint8_t>& expected, int32_t width)
{
    EXPECT_EQ(r.status, kDecodeErrSourceRange) << routine.name;
    const uint64_t end = frame.rowEndBits[size_t(failing)];
    EXPECT_EQ(r.wordIndex, int32_t(testenc::kBodyWordIndex + end / 32)) << routine.name;
    EXPECT_EQ(r.bitOffset, uint32_t(end % 32)) << routine.name;
    const size_t written = size_t(failing + 1) * size_t(RealRowBytes(routine.dst, width));
    EXPECT_EQ(std::vector<uint8_t>(r.image.begin(), r.image.begin() + long(written)),
              std::vector<uint8_t>(expected.begin(), expected.begin() + long(written)))
        << routine.name;
    for (size_t i = written; i < r.image.size(); ++i) ASSERT_EQ(r.image[i], kGuard) << routine.name;
    EXPECT_TRUE(r.guardsIntact);
}

// The first row of an encoded frame that needs bytes at or past `cut` bytes from the frame's
// start (the frame's row count when none does).
inline int FirstRowPastCut(const testenc::EncodedFrame& frame, size_t cut)
{
    for (size_t y = 0; y < frame.rowEndBits.size(); ++y)
        if (8 * testenc::kHeaderBytes + frame.rowEndBits[y] > 8 * cut) return int(y);
    return int(frame.rowEndBits.size());
}

// Where the truncated-frame tests cut a frame: inside the first row, a third of the way into
// the body and just before its end (sizes all, so that the list is one type at 32 bits too).
inline std::array<size_t, 3> TruncationCuts(const testenc::EncodedFrame& frame)
{
    const size_t bodyBytes = size_t(frame.endBit / 8);
    return {21, 20 + bodyBytes / 3, 20 + bodyBytes};
}

// Frames of mixed rows of the routine's source, 4 rows at each of these widths, cut inside
// the first row, a third of the way in and just before the end: bytes past the cut read as
// zeros, the row that needed them ends in status 4, the rows before it are written as
// expected(picture) holds them, and nothing is written outside the rows or the line buffer.
// Rows are padded to a multiple of 16 bytes, so SSE2 routines take their vector path.
template <class Expected>
void CheckTruncatedFrames(const RoutineRow& routine, std::initializer_list<int> widths, Expected&& expected)
{
    if (SkippedWithoutSse2(routine)) return;
    for (int width : widths) {
        const int height = 4;
        const testenc::Picture picture =
            testenc::MakeSyntheticPicture(width, height, 6, Info(routine.source).bitDepth);
        const auto frame = testenc::EncodeFrame(Info(routine.source).code, picture, testenc::MixedRows(height, 6));
        const std::vector<uint8_t> image = expected(picture);
        const size_t realRow = image.size() / size_t(height);
        for (size_t cut : TruncationCuts(frame)) {
            const std::vector<uint8_t> truncated(frame.bytes.begin(), frame.bytes.begin() + long(cut));
            const int failing = FirstRowPastCut(frame, cut);
            DecodeOptions o;
            o.rowPadding = WholeBlockPadding(realRow);
            const DecodeResult r = Decode(routine, width, height, truncated, o);
            SCOPED_TRACE(std::string(routine.name) + " width " + std::to_string(width) + " cut " +
                         std::to_string(cut));
            EXPECT_EQ(r.status, failing < height ? kDecodeErrSourceRange : kDecodeOK);
            EXPECT_TRUE(std::equal(image.begin(), image.begin() + long(size_t(failing) * realRow), r.image.begin()));
            EXPECT_TRUE(r.guardsIntact);
            EXPECT_TRUE(r.lineGuardsIntact);
        }
    }
}

}  // namespace nacre::test
