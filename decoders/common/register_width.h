// What the target's general registers hold, for the code shapes that depend on it.
#pragma once

#include <cstdint>

namespace nacre {

// Whether general registers are narrower than 64 bits (i686): a 64-bit value then takes two
// of them, and its shifts, sums and products become instruction sequences.
inline constexpr bool kNarrowRegisters = sizeof(uintptr_t) < sizeof(uint64_t);

}  // namespace nacre
