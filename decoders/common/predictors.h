// Sample predictors. Arithmetic wraps modulo 2^bits; nothing is clamped.
#pragma once

#include <cstdint>

namespace nacre {

// floor((3·left + 3·above − 2·aboveLeft) / 4), low bits only. The sum is formed in
// unsigned 32-bit arithmetic and shifted logically: for a negative sum that adds 2^30,
// which vanishes modulo 2^bits, so the low bits equal those of the floor division.
inline uint32_t GradientPredictor(uint32_t left, uint32_t above, uint32_t aboveLeft)
{
    return (3 * left + 3 * above - 2 * aboveLeft) >> 2;
}

// The pixel to the left (or the row-start value for the first pixel of a row).
inline uint32_t LeftPredictor(uint32_t left) { return left; }

}  // namespace nacre
