// What every scalar routine of the 10-bit RGB sources is made of: the 10-bit core with
// the scan's codes and row rule (progressive or interlaced, with or without alpha) joined
// to the destination's writer.
//
// In the 32-bit build the routines into '2vuy' and 'v210' take an SSE2 stage of the whole
// routine on a processor with SSE2 (vector_rows_stage.h, instantiated in
// rgb10_stages_sse2.cpp): the same core with its coded rows' predictor lanes in a vector
// register (kVector, Rgb10Core's kVectorLanes), which leaves the general registers to the
// bit reader. Elsewhere, and with kVector = false in any build, the plain core decodes.
#pragma once

#include <type_traits>

#include "decoders/common/packed_vector_rows.h"
#include "decoders/common/rgb_source_writer.h"
#include "decoders/rgb10/rgb10_core.h"
#include "decoders/rgb10/rgb10_samples.h"
#include "decoders/rgb10/rgb10bfi_codes.h"
#include "decoders/rgb10/rgb10bfp_codes.h"

namespace nacre::rgb10 {

// The residual codes of a scan.
template <bool kProgressive>
using Rgb10Codes = std::conditional_t<kProgressive, Rgb10ProgressiveCodes, Rgb10InterlacedCodes>;

// The routine a processor without SSE2 runs there has a writer with no lane path at all: a
// writer that can take its runs' SSE2 stage, even one never taken, measured 6 to 7 % slower
// without SSE2 than the plain writer.
template <Source S, Dst D, bool kVector = false>
struct Rgb10Binding : WholeRoutineStage<Rgb10Binding, S, D, kVector, D == Dst::k2vuy || D == Dst::kv210> {
    using Stage = WholeRoutineStage<Rgb10Binding, S, D, kVector, D == Dst::k2vuy || D == Dst::kv210>;
    using Core = Rgb10Core<Rgb10Codes<Info(S).progressive>, Info(S).alpha, Info(S).progressive, Stage::kVectorRows>;
    using Writer = RgbSourceWriter<D, Rgb10Samples, Info(S).alpha, !Stage::kRoutineStage>;
};

}  // namespace nacre::rgb10
