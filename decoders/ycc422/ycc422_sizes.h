// Line-buffer sizes of the Y'CbCr 4:2:2 sources, counted in pixel pairs: unsigned
// 32-bit arithmetic, wrap included, as the contract fixes them. The worst-case frame
// sizes are in decoders/common/worst_case_sizes.h.
#pragma once

#include <algorithm>
#include <cstdint>

#include "decoders/common/worst_case_sizes.h"

namespace nacre::ycc422 {

using nacre::CodedPairs;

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
