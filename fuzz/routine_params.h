// The parameter block in front of the frame bytes of a fuzz_routines input.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decoders/common/routine_entries.h"

namespace nacre::fuzz {

// The routines fuzz_routines calls, by index: every line of the routine tables, then the
// routines no dispatcher reaches.
inline constexpr size_t kTableRoutines = sizeof(kRoutineRows) / sizeof(kRoutineRows[0]);
inline constexpr size_t kFuzzedRoutines = kTableRoutines + sizeof(kDirectRoutineRows) / sizeof(kDirectRoutineRows[0]);
inline const RoutineRow& FuzzedRoutine(size_t index)
{
    return index < kTableRoutines ? kRoutineRows[index] : kDirectRoutineRows[index - kTableRoutines];
}

struct RoutineParams {
    uint16_t routine;     // FuzzedRoutine's index, modulo kFuzzedRoutines
    uint16_t width;       // signed
    uint8_t height;       // minus 2
    uint8_t rowBytes;     // the stride: see FuzzStride
    uint8_t phases;       // bits 0-3 destination, 4-7 line buffer
    uint8_t srcPhase;     // modulo 8
    uint8_t colorSpace;   // index into a table of valid and odd values
    uint8_t opaqueAlpha;  // 0, 1 or the byte itself
    uint8_t wordIndex;    // minus 1, modulo 8 (a frame made by the test encoder starts at 5)
    uint8_t bitOffset;    // modulo 64
    uint8_t fill;         // the bytes that follow the input up to the documented end

    template <class F>
    void Fields(F&& f)
    {
        f(routine), f(width), f(height), f(rowBytes), f(phases), f(srcPhase), f(colorSpace), f(opaqueAlpha),
            f(wordIndex), f(bitOffset), f(fill);
    }
};

}  // namespace nacre::fuzz
