// Line-buffer size of the 10-bit sources whose pixels are coded whole (RGB[A] and
// Y'CbCr[A] 4:4:4[:4]): unsigned 32-bit arithmetic, wrap included, as the contract
// fixes it. The worst-case frame sizes are in decoders/common/worst_case_sizes.h.
#pragma once

#include <cstdint>

namespace nacre::rgb10 {

// Three or four 16-bit samples a pixel of the row above, and the slack of the
// SSE2 variants.
constexpr uint32_t LineBufferBytes(uint32_t width) { return 8 * width + 24; }

}  // namespace nacre::rgb10
