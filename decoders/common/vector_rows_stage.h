// The 32-bit build's SSE2 stage of a whole scalar routine: the family's binding with
// kVector = true in the routine frame, which a processor with SSE2 runs in place of the plain
// routine (RunBinding, B::kRoutineStage). In it the rows go in lanes (the 8-bit progressive
// sources' PackedRowsCore::kVectorRowsStage), or the core keeps its predictor lanes in a
// vector register (RGB 10-bit, 10-bit 4:4:4), or only the writer's lane code is inline (10-bit
// 4:2:2, RGB 8-bit interlaced). Included only by the families' SSE2 stage files
// (*_rows_sse2.cpp, compiled in parts, one source each: nacre_routine_parts in
// decoders/CMakeLists.txt; *_stages_sse2.cpp), which instantiate it with
// NACRE_VECTOR_ROWS_STAGE(S).
#pragma once

#include "decoders/common/sse2_stage_file.h"
#include "decoders/common/packed_vector_rows.h"
#include "decoders/common/routine_frame.h"

template <template <nacre::Source, nacre::Dst, bool> class Binding, nacre::Source S, nacre::Dst D>
DecodeStatus nacre::VectorRowsSse2(const RoutineInfo& info, const DecodeCall& c)
{
    using B = Binding<S, D, true>;
    static_assert(B::kVectorRows && B::Rows::kVectorRowsStage);
    return RunRoutine<typename B::Core, typename B::Writer>(info, c);
}

// The stage of Binding's routine of `source` into `dst` (a Dst enumerator: k2vuy, ...).
#define NACRE_VECTOR_ROWS_STAGE(Binding, source, dst)                                                  \
    template DecodeStatus nacre::VectorRowsSse2<Binding, nacre::Source::k##source, nacre::Dst::dst>(  \
        const nacre::RoutineInfo&, const nacre::DecodeCall&);

// The stages of Binding's routines of `source` into three destinations, in the source's part.
#define NACRE_VECTOR_ROWS_STAGES(Binding, source, dst0, dst1, dst2)                                  \
    NACRE_IN_PART_##source(NACRE_VECTOR_ROWS_STAGE(Binding, source, dst0)                            \
                               NACRE_VECTOR_ROWS_STAGE(Binding, source, dst1)                        \
                                   NACRE_VECTOR_ROWS_STAGE(Binding, source, dst2))
