// Line-buffer size of the RGB 8-bit progressive sources (unsigned 32-bit arithmetic, as
// the contract fixes it). The worst-case frame sizes are in decoders/common/worst_case_sizes.h.
#pragma once

#include <cstdint>

namespace nacre::rgb8 {

constexpr uint32_t RGB8bfpLineBufferBytes(uint32_t width) { return 4 * width + 12; }

}  // namespace nacre::rgb8
