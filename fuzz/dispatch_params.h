// The parameter block in front of the frame bytes of a fuzz_dispatch input.
#pragma once

#include <cstdint>

namespace nacre::fuzz {

inline constexpr uint64_t kMaxDestinationBytes = 4u << 20;

struct DispatchParams {
    uint8_t which;             // dispatcher + 1, modulo 10
    uint8_t dstIndex;          // catalogue index, modulo its size + 1 (the last: a format none serves)
    uint16_t width;            // signed
    uint8_t height;            // minus 2
    uint8_t rowBytes;          // the stride: see FuzzStride
    uint8_t phases;            // bits 0-3 destination, 4-7 line buffer
    uint8_t flagsAndSrcPhase;  // bits 0-2 flags, 5-7 source phase
    uint8_t colorSpace;        // index into a table of valid and odd values
    uint8_t lineBufferMode;    // 3 (modulo 4): none
    uint8_t bitOffset;         // modulo 40
    uint8_t wordIndex;         // words in front of the frame, modulo 3

    template <class F>
    void Fields(F&& f)
    {
        f(which), f(dstIndex), f(width), f(height), f(rowBytes), f(phases), f(flagsAndSrcPhase), f(colorSpace),
            f(lineBufferMode), f(bitOffset), f(wordIndex);
    }
};

}  // namespace nacre::fuzz
