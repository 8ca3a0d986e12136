// What the target's general registers hold, for the code shapes that depend on it.
#pragma once

#include <cstdint>

namespace nacre {

// Whether general registers are narrower than 64 bits (i686): a 64-bit value then takes two
// of them, and its shifts, sums and products become instruction sequences.
inline constexpr bool kNarrowRegisters = sizeof(uintptr_t) < sizeof(uint64_t);

// An entry of a table narrower than 32 bits, as a 32-bit value for good. Where registers are
// few (i686) the compiler may keep such an entry as the narrow value it loaded and spill it
// at that width, then read the slot back as 32 bits: a load wider than the store before it
// cannot take its bytes from that store and waits for it to land, on the chain from one
// codeword to the next. The empty asm makes the widened value the one that lives on.
template <class Narrow>
inline uint32_t Widened(Narrow entry)
{
    uint32_t v = entry;
#if defined(__i386__)
    asm("" : "+r"(v));
#endif
    return v;
}

}  // namespace nacre
