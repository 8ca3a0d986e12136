// What every scalar routine of the 10-bit RGB sources is made of: the 10-bit core with
// the scan's codes and row rule (progressive or interlaced, with or without alpha) joined
// to the destination's writer.
#pragma once

#include <type_traits>

#include "decoders/common/rgb_source_writer.h"
#include "decoders/common/routine_frame.h"
#include "decoders/common/sse2_stages.h"
#include "decoders/rgb10/rgb10_core.h"
#include "decoders/rgb10/rgb10_samples.h"
#include "decoders/rgb10/rgb10bfi_codes.h"
#include "decoders/rgb10/rgb10bfp_codes.h"

namespace nacre::rgb10 {

// The residual codes of a scan.
template <bool kProgressive>
using Rgb10Codes = std::conditional_t<kProgressive, Rgb10ProgressiveCodes, Rgb10InterlacedCodes>;

// In the 32-bit build a routine of an interlaced source into a 4:2:2 destination chooses its
// writer's lane path once a call (sse2_stages.h), as the routine stages do: with SSE2 the
// writer that converts its runs through the SSE2 stage (RoutineSse2), without it the writer
// that has no lane path at all. A single writer testing its choice at every run measured 6 to
// 7 % slower on a processor without SSE2 than the plain writer. The progressive sources keep
// the single writer: their routines into 'v210' measured 10 % slower with SSE2 when chosen
// once a call.
template <Source S, Dst D>
struct Rgb10Binding {
    using Core = Rgb10Core<Rgb10Codes<Info(S).progressive>, Info(S).alpha, Info(S).progressive>;
    using LaneWriter = RgbSourceWriter<D, Rgb10Samples, Info(S).alpha>;
    using PlainWriter = RgbSourceWriter<D, Rgb10Samples, Info(S).alpha, false>;
    static constexpr bool kRoutineStage = kSse2Stages && !Info(S).progressive && !std::is_same_v<LaneWriter, PlainWriter>;
    using Writer = std::conditional_t<kRoutineStage, PlainWriter, LaneWriter>;
    static DecodeStatus RoutineSse2(const RoutineInfo& info, const DecodeCall& c)
    {
        return RunRoutine<Core, LaneWriter>(info, c);
    }
};

}  // namespace nacre::rgb10
