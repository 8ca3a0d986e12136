// Worst-case frame sizes of every source: a body whose rows are all raw (one flag bit a
// row), the extra a row of the longest codewords may take beyond it, and one word. One
// formula for each way the families code their units, written once for both widths:
//   uint32_t  the exported size functions' values, wrap included (callers rely on them);
//   uint64_t  the true sizes, which bound reading and never wrap for int32 dimensions.
#pragma once

#include <cstdint>

#include "core/source_formats.h"

namespace nacre {

// 8-bit sources that code whole pixels of `bytesPerPixel` bytes.
template <class U>
constexpr U PixelFrameBytes8(U width, U height, U bytesPerPixel)
{
    if (width == 0 || height == 0) return 0;
    return bytesPerPixel * width * height + 2 * bytesPerPixel * width + (height + 7) / 8 + 4;
}

// 10-bit sources that code whole pixels: `bitsPerPixel` a raw pixel, `columnBits` a column
// beyond, rounded up to whole bytes.
template <class U>
constexpr U PixelFrameBytes10(U width, U height, U bitsPerPixel, U columnBits)
{
    if (width == 0 || height == 0) return 0;
    return ((bitsPerPixel * height + columnBits) * width + height + 7) / 8 + 4;
}

// Pairs that a row of `width` pixels codes: an odd width carries one pair more.
template <class U>
constexpr U CodedPairs(U width)
{
    return (width + 1) / 2;
}

// 8-bit 4:2:2 sources: `bytesPerPair` a raw pair, twice that a pair beyond.
template <class U>
constexpr U PairFrameBytes8(U width, U height, U bytesPerPair)
{
    if (width == 0 || height == 0) return 0;
    const U pairs = CodedPairs(width);
    return (height + 7) / 8 + bytesPerPair * height * pairs + 2 * bytesPerPair * pairs + 4;
}

// 10-bit 4:2:2 sources: the same count in bits (`pairBits` a raw pair, `extraPairBits` a
// pair beyond), rounded up to whole bytes.
template <class U>
constexpr U PairFrameBytes10(U width, U height, U pairBits, U extraPairBits)
{
    if (width == 0 || height == 0) return 0;
    const U pairs = CodedPairs(width);
    return (height + pairBits * height * pairs + extraPairBits * pairs + 7) / 8 + 4;
}

// The worst-case frame size of a source (both scans of a source share it).
template <class U>
constexpr U WorstCaseFrameBytes(Source s, U w, U h)
{
    using S = Source;
    switch (s) {
    case S::kRGB8bfp: case S::kRGB8bfi:
    case S::kYCbCr8bv444p: case S::kYCbCr8bv444i:
    case S::kYCbCr8bu444p: case S::kYCbCr8bu444i:
        return PixelFrameBytes8<U>(w, h, 3);
    case S::kRGBA8bfp: case S::kRGBA8bfi:
    case S::kYCbCrA8bv4444p: case S::kYCbCrA8bv4444i:
    case S::kYCbCrA8bu4444p: case S::kYCbCrA8bu4444i:
        return PixelFrameBytes8<U>(w, h, 4);
    case S::kRGB10bfp: case S::kRGB10bfi:
    case S::kYCbCr10bv444p: case S::kYCbCr10bv444i:
        return PixelFrameBytes10<U>(w, h, 30, 48);
    case S::kRGBA10bfp: case S::kRGBA10bfi:
    case S::kYCbCrA10bv4444p: case S::kYCbCrA10bv4444i:
        return PixelFrameBytes10<U>(w, h, 40, 64);
    case S::kYCbCr8bv422p: case S::kYCbCr8bv422i:
    case S::kYCbCr8bw422p: case S::kYCbCr8bw422i:  // the 8bw sources code a pair in 32 bits too
        return PairFrameBytes8<U>(w, h, 4);
    case S::kYCbCrA8bv4224p: case S::kYCbCrA8bv4224i:
        return PairFrameBytes8<U>(w, h, 6);
    case S::kYCbCr10bv422p: case S::kYCbCr10bv422i:
        return PairFrameBytes10<U>(w, h, 40, 64);
    case S::kYCbCrA10bv4224p: case S::kYCbCrA10bv4224i:
        return PairFrameBytes10<U>(w, h, 60, 96);
    case S::kCount: break;
    }
    return 0;
}

}  // namespace nacre
