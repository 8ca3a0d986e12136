// Calls a decode routine's dispatch entry the way a careful caller would, with a
// destination whose bytes beyond each row's real size and around the image are guard
// bytes, a misplaceable line buffer and a chosen start position, and collects what it wrote.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "decoders/common/pixel_formats.h"
#include "decoders/common/routine_entries.h"

namespace nacre::test {

inline constexpr uint8_t kGuard = 0xA5;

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
    uint8_t* base = buffer.data() + margin;
    base += (16 - (reinterpret_cast<uintptr_t>(base) & 15)) & 15;
    base += o.dstPhase;

    // Exactly the family's line-buffer size from lineStart, guard bytes around it.
    const size_t lineBytes = LineBufferBytesOf(routine.source, width);
    std::vector<uint8_t> line(lineBytes + 16 + 64, kGuard);
    uint8_t* lineStart = line.data() + ((16 - (reinterpret_cast<uintptr_t>(line.data()) & 15)) & 15) +
                         o.lineBufferPhase;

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
                          o.knownLength ? source.data() + source.size() : nullptr};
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

}  // namespace nacre::test
