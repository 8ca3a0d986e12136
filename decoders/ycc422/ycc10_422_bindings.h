// The bindings of the 10-bit 4:2:2 sources' scalar routines (Ycc422Binding): the progressive
// and the interlaced core at 10 bits joined to each destination's writer, and the SSE2
// stage of the whole routine that the 32-bit build's routines into 32 and 'b64a' take.
#pragma once

#include <type_traits>

#include "decoders/common/packed_vector_rows.h"
#include "decoders/common/routine_frame.h"
#include "decoders/ycc422/ycbcr10bv422i_family.h"
#include "decoders/ycc422/ycbcr10bv422p_family.h"
#include "decoders/ycc422/ycc422_writers.h"
#include "decoders/ycc422/ycc422i_core.h"
#include "decoders/ycc422/ycc422p_core.h"

namespace nacre::ycc422 {

// In the 32-bit build the routines into 32 and 'b64a' take an SSE2 stage of the whole routine
// on a processor with SSE2 (vector_rows_stage.h, instantiated in ycc422_stages_sse2.cpp),
// whose writer's runs go in lanes inline, in split blocks, as where SSE2 is the baseline,
// rather than a call to the writer's stage a run: progressive, the same core; interlaced, a
// core that rebuilds the coded rows four pairs at a time in lanes, alpha kept beside luma,
// and hands them to the writer a block at a time (the scalar core keeps the predictions and
// the reader's state in the general registers, too few at 32 bits). Their plain form, which
// only a processor without SSE2 runs, has a writer with no lane path.
template <template <Source, Dst, bool> class Binding, Source S, Dst D, bool kVector>
using Ycc10x422Stage = WholeRoutineStage<Binding, S, D, kVector, D == Dst::k32 || D == Dst::kb64a>;

// The interlaced core: in that stage the one that rebuilds the coded rows in lanes
// (ycc10_422_blocks_sse2.h, included by the stage file alone), else the scalar core.
template <class Traits, AlphaMode kAlphaMode>
class Ycc10InterlacedBlocksCore;
template <bool kBlocks>
struct Ycc10x422iCore {
    template <class Traits, AlphaMode kAlphaMode>
    using Of = std::conditional_t<kBlocks, Ycc10InterlacedBlocksCore<Traits, kAlphaMode>,
                                  Ycc422InterlacedCore<Traits, kAlphaMode>>;
};

template <Source S, Dst D, bool kVector = false>
struct YCbCr10bv422pBinding
    : Ycc10x422Stage<YCbCr10bv422pBinding, S, D, kVector>,
      Ycc422Binding<YCbCr10bv422pTraits<Info(S).alpha>, Ycc422ProgressiveCore, D,
                    kStageRunLanes<Ycc10x422Stage<YCbCr10bv422pBinding, S, D, kVector>>> {};

template <Source S, Dst D, bool kVector = false>
struct YCbCr10bv422iBinding
    : Ycc10x422Stage<YCbCr10bv422iBinding, S, D, kVector>,
      Ycc422Binding<YCbCr10bv422iTraits<Info(S).alpha>,
                    Ycc10x422iCore<Ycc10x422Stage<YCbCr10bv422iBinding, S, D, kVector>::kVectorRows>::template Of,
                    D, kStageRunLanes<Ycc10x422Stage<YCbCr10bv422iBinding, S, D, kVector>>> {};

}  // namespace nacre::ycc422
