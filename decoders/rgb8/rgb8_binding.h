// What every scalar routine of the 8-bit RGB sources is made of: the source's decoding core
// (progressive or interlaced, with or without alpha) joined to the destination's writer.
//
// Where SSE2 is the baseline (the 64-bit builds), a routine of a progressive source into a
// destination that has no SSE2 routine of its own and whose writer takes packed runs
// decodes its rows with the packed SSE2 core, four pixels a step, and hands the writer the
// same runs; in the 32-bit build those into the main destinations do so through the
// routine's SSE2 stage (packed_vector_rows.h). The interlaced rows, predicted from the left
// alone, measured 1 to 5 % slower in lanes than plain, and stay plain. Elsewhere (and the
// routines that have an SSE2 twin, which must stay the plain reference) the plain cores
// decode; kVector = false asks for them in any build, as the tests do to hold both to the
// same bytes, status and read position.
#pragma once

#include <type_traits>

#include "decoders/common/packed_vector_rows.h"
#include "decoders/common/rgb_source_writer.h"
#include "decoders/rgb8/rgb8_samples.h"
#include "decoders/rgb8/rgb8bfi_core.h"
#include "decoders/rgb8/rgb8bfp_core.h"

#if defined(__SSE2__)
#include "decoders/rgb8/rgb8_sse2.h"
#endif

namespace nacre::rgb8 {

#if defined(__SSE2__)
template <Source S>
using Rgb8VectorStream = Rgb8pSse2Stream<Info(S).alpha>;
#else
template <Source S>
using Rgb8VectorStream = void;
#endif

// In the 32-bit build the interlaced sources' routines into '2vuy' and 'v210' take an SSE2
// stage of the whole routine too (rgb8_stages_sse2.cpp): their plain core and the writer's
// lane path compiled together for SSE2, which measured 5 % faster than the writer's stage
// called run by run. Their plain form, which only a processor without SSE2 runs, has a
// writer with no lane path.
template <Source S, Dst D>
inline constexpr bool kInterlacedRoutineStage = kSse2Stages && !Info(S).progressive && (D == Dst::k2vuy || D == Dst::kv210);

template <Source S, Dst D, bool kVector = kVectorDecodeBuild>
struct Rgb8Binding {
    static constexpr bool kInterlacedStage = kInterlacedRoutineStage<S, D>;
    using Writer = RgbSourceWriter<D, Rgb8Samples, Info(S).alpha, !kInterlacedStage || kVector>;
    using PlainCore = std::conditional_t<Info(S).progressive, Rgb8ProgressiveCore<Info(S).alpha>,
                                         Rgb8InterlacedCore<Info(S).alpha>>;
    struct Rows : PackedRowsCore<S, D, Writer, PlainCore, Rgb8VectorStream<S>, kVector> {
        static constexpr bool kVectorRowsStage =
            PackedRowsCore<S, D, Writer, PlainCore, Rgb8VectorStream<S>, kVector>::kVectorRowsStage || kInterlacedStage;
    };
    static constexpr bool kVectorRows = Rows::kVectorRows || (kVector && kInterlacedStage);
    using Core = typename Rows::Core;
    static constexpr bool kRoutineStage = Rows::kVectorRowsStage && !kVectorRows;
    static DecodeStatus RoutineSse2(const RoutineInfo& info, const DecodeCall& c) { return VectorRowsSse2<Rgb8Binding, S, D>(info, c); }
};

}  // namespace nacre::rgb8
