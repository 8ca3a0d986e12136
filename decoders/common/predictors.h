// Sample predictors. Arithmetic wraps modulo 2^bits; nothing is clamped.
#pragma once

#include <cstdint>

#include "decoders/common/register_width.h"

namespace nacre {

// f(words...) on 64-bit words of lanes that never carry or borrow across bit 32: as it
// stands where general registers are 64 bits wide; where they are 32 bits wide, on the low
// and the high halves apart (f then takes 32-bit words), which gives the same bits without
// the carries, borrows and multi-word products of 64-bit arithmetic there. Constants that f
// forms from its word type truncate to the half.
template <class F, class... Words>
inline uint64_t OnLaneWords(F&& f, Words... words)
{
    if constexpr (kNarrowRegisters) {
        const uint32_t low = f(uint32_t(words)...), high = f(uint32_t(words >> 32)...);
        return low | uint64_t(high) << 32;
    } else {
        return f(words...);
    }
}

// floor((3·left + 3·above − 2·aboveLeft) / 4), low bits only. The sum is formed in
// unsigned 32-bit arithmetic and shifted logically: for a negative sum that adds 2^30,
// which vanishes modulo 2^bits, so the low bits equal those of the floor division.
inline uint32_t GradientPredictor(uint32_t left, uint32_t above, uint32_t aboveLeft)
{
    return (3 * left + 3 * above - 2 * aboveLeft) >> 2;
}

// Four 8-bit samples packed in a word (byte k the sample of channel k) predicted at once.
// The word is split into its even bytes (channels 0 and 2) and its odd bytes (1 and 3),
// each sample in a 16-bit lane of a 32-bit word, where the gradient sum has room:
// 3·left + 3·above − 2·aboveLeft + 1024 lies in [514, 2554] in every lane, so no lane
// borrows from or carries into the next, and the 1024 adds 256 after the shift, which
// vanishes modulo 256. The shift moves two bits of the upper lane into bits 14-15 of the
// lower one; the final mask clears them. Plain 32-bit arithmetic throughout.
struct PackedGradient8 {
    static constexpr uint32_t kLanes = 0x00FF00FF;
    static uint32_t EvenLanes(uint32_t packed) { return packed & kLanes; }
    static uint32_t OddLanes(uint32_t packed) { return (packed >> 8) & kLanes; }
    static uint32_t Join(uint32_t even, uint32_t odd) { return even | odd << 8; }
    // floor((3·left + 3·above − 2·aboveLeft) / 4) + residual modulo 256 in both lanes
    // (residual lanes below 2^14).
    static uint32_t Lanes(uint32_t left, uint32_t above, uint32_t aboveLeft, uint32_t residual)
    {
        return (((3 * (left + above) - 2 * aboveLeft + 0x04000400) >> 2) + residual) & kLanes;
    }
};

// The pixel to the left (or the row-start value for the first pixel of a row).
inline uint32_t LeftPredictor(uint32_t left) { return left; }

}  // namespace nacre
