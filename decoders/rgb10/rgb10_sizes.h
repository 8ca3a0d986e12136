// Size functions of the 10-bit sources whose pixels are coded whole (RGB[A] and
// Y'CbCr[A] 4:4:4[:4]): unsigned 32-bit arithmetic, wrap included, as the
// contract fixes them.
#pragma once

#include <cstdint>

namespace nacre::rgb10 {

// A frame body whose rows are all raw (one flag bit a row, `bitsPerPixel` a
// pixel), plus `columnBits` a column, rounded up to whole bytes, plus one word.
constexpr uint32_t MaxFrameBytes(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t columnBits)
{
    if (width == 0 || height == 0) return 0;
    return ((bitsPerPixel * height + columnBits) * width + height + 7) / 8 + 4;
}

// Three or four 16-bit samples a pixel of the row above, and the slack of the
// SSE2 variants.
constexpr uint32_t LineBufferBytes(uint32_t width) { return 8 * width + 24; }

}  // namespace nacre::rgb10
