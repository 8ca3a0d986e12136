// Dispatch entries of every named routine: the same routine called with a DecodeCall,
// which may carry the frame's real end. Declared from the families' routine tables.
#pragma once

#include "decoders/common/routine_frame.h"

namespace nacre::entry {
#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask) \
    DecodeStatus Nacre##source##To##part##Decode(const nacre::DecodeCall&);
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask, ...) \
    DecodeStatus Nacre##source##To##part##DecodeSSE(const nacre::DecodeCall&);
#define NACRE_ROUTINE_DIRECT(name, source, part, dst, sig, bpp, mask) \
    DecodeStatus Nacre##name##To##part##Decode(const nacre::DecodeCall&);
#include "core/routine_tables.def"
#undef NACRE_ROUTINE
#undef NACRE_ROUTINE_SSE
#undef NACRE_ROUTINE_DIRECT
}  // namespace nacre::entry

namespace nacre {

// One line of a routine table, as data: what the dispatchers and the tests walk.
struct RoutineRow {
    const char* name;
    Source source;
    Dst dst;
    bool sse;
    RoutineEntry entry;
    int32_t bitsPerPixel;
    uint32_t alignMask;
    DecodeStatus destRangeStatus;  // what the destination-span check reports: 2, or 5 where the line says so
    uint32_t dispatchDstAlign = 16;  // an SSE2 routine: the multiple dst must be for the dispatchers to call it
};

inline constexpr RoutineRow kRoutineRows[] = {
#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask)                                                  \
    {"Nacre" #source "To" #part "Decode", Source::k##source, Dst::k##dst, false,                         \
     &entry::Nacre##source##To##part##Decode, bpp, mask, kDecodeErrDestRange},
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask, ...)                                         \
    {"Nacre" #source "To" #part "DecodeSSE", Source::k##source, Dst::k##dst, true,                       \
     &entry::Nacre##source##To##part##DecodeSSE, bpp, mask, SseLineOptions{__VA_ARGS__}.destRangeStatus,   \
     SseLineOptions{__VA_ARGS__}.dispatchDstAlign},
#include "core/routine_tables.def"
#undef NACRE_ROUTINE
#undef NACRE_ROUTINE_SSE
};

// The lines of the routines no dispatcher reaches, as rows of the same kind (callers that
// walk every named routine, such as the fuzz targets, take both tables).
inline constexpr RoutineRow kDirectRoutineRows[] = {
#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask, ...)
#define NACRE_ROUTINE_DIRECT(name, source, part, dst, sig, bpp, mask)                                     \
    {"Nacre" #name "To" #part "Decode", Source::k##source, Dst::k##dst, false,                            \
     &entry::Nacre##name##To##part##Decode, bpp, mask, kDecodeErrDestRange},
#include "core/routine_tables.def"
#undef NACRE_ROUTINE
#undef NACRE_ROUTINE_SSE
#undef NACRE_ROUTINE_DIRECT
};

}  // namespace nacre
