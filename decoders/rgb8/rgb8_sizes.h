// Size functions of the RGB 8-bit sources (unsigned 32-bit arithmetic, as the contract
// fixes them: the worst-case sizes are all-raw bodies plus one row of the longest
// codewords and one word).
#pragma once

#include <cstdint>

namespace nacre::rgb8 {

constexpr uint32_t MaxFrameBytes(uint32_t width, uint32_t height, uint32_t bytesPerPixel)
{
    if (width == 0 || height == 0) return 0;
    return bytesPerPixel * width * height + 2 * bytesPerPixel * width + (height + 7) / 8 + 4;
}
constexpr uint32_t RGB8bfMaxFrameBytes(uint32_t w, uint32_t h) { return MaxFrameBytes(w, h, 3); }
constexpr uint32_t RGBA8bfMaxFrameBytes(uint32_t w, uint32_t h) { return MaxFrameBytes(w, h, 4); }
constexpr uint32_t RGB8bfpLineBufferBytes(uint32_t width) { return 4 * width + 12; }

}  // namespace nacre::rgb8
