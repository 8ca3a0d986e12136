// Size functions of the Y'CbCr 4:2:2 sources, counted in pixel pairs: unsigned
// 32-bit arithmetic, wrap included, as the contract fixes them.
#pragma once

#include <algorithm>
#include <cstdint>

namespace nacre::ycc422 {

// Pairs that a row of `width` pixels codes: an odd width carries one pair more.
constexpr uint32_t CodedPairs(uint32_t width) { return (width + 1) / 2; }

// 8-bit sources: all-raw rows of `bytesPerPair` a pair plus one flag bit a row,
// twice `bytesPerPair` a pair beyond, and one word.
constexpr uint32_t MaxFrameBytes8(uint32_t width, uint32_t height, uint32_t bytesPerPair)
{
    if (width == 0 || height == 0) return 0;
    const uint32_t pairs = CodedPairs(width);
    return (height + 7) / 8 + bytesPerPair * height * pairs + 2 * bytesPerPair * pairs + 4;
}

// 10-bit sources: the same count in bits (`pairBits` a raw pair, `extraPairBits`
// a pair beyond), rounded up to whole bytes.
constexpr uint32_t MaxFrameBytes10(uint32_t width, uint32_t height, uint32_t pairBits, uint32_t extraPairBits)
{
    if (width == 0 || height == 0) return 0;
    const uint32_t pairs = CodedPairs(width);
    return (height + pairBits * height * pairs + extraPairBits * pairs + 7) / 8 + 4;
}

// 10-bit progressive sources keep `bytesPerPair` a whole pair (width / 2 pairs)
// and 3 pairs of slack; the 'v210' writers keep a row of 'v210' words, rounded up
// to 128 bytes, in the same buffer, so the larger of the two counts.
constexpr uint32_t LineBufferBytes10(uint32_t width, uint32_t bytesPerPair)
{
    const uint32_t wholePairs = width / 2;
    const uint32_t v210Bytes = 4 * ((4 * wholePairs + 2) / 3);
    const uint32_t v210Rounded = (v210Bytes + 127) & ~uint32_t{127};
    return std::max(bytesPerPair * wholePairs + 3 * bytesPerPair, v210Rounded);
}

}  // namespace nacre::ycc422
