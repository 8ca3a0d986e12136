// The dispatchers' choice of routine, for the dispatchers and their tests.
#pragma once

#include "core/nacre_decoder.h"
#include "decoders/common/routine_entries.h"

namespace nacre {

// The routine that serves (destination, folded source) under these flags, row bytes and
// destination address: the pair's scalar routine, its SSE2 routine through the SSE2 gate,
// or for 'b64a' with kDecodeFlagLegacyHost the source's 'L64A' routine. Null when no
// routine serves the pair.
const RoutineRow* SelectRoutine(uint32_t dstPixelFormat, Source source, DecodeFlags flags, int32_t rowBytes,
                                const void* dst);

}  // namespace nacre
