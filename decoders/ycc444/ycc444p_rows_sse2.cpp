// The 32-bit build's SSE2 stages of the whole scalar routines of the 8-bit Y'CbCr 4:4:4[:4]
// progressive sources into the main destinations that have no SSE2 routine (32, 'v210',
// 'b64a'): their rows decoded in lanes by the packed progressive SSE2 core, as the 64-bit
// build decodes them (decoders/common/packed_vector_rows.h). Compiled for SSE2 in that build
// alone, in parts, one source each (nacre_routine_parts in decoders/CMakeLists.txt).
#include "decoders/ycc444/ycc444_binding.h"

static_assert(nacre::kSse2Stages, "the stage files belong to the 32-bit build");
#if !defined(__SSE2__)
#error "a stage file is compiled for SSE2"
#endif

template <nacre::Source S, nacre::Dst D>
DecodeStatus nacre::ycc444::Ycc444VectorRowsSse2(const RoutineInfo& info, const DecodeCall& c)
{
    using B = Ycc444Binding<S, D, true>;
    static_assert(B::kVectorRows && B::Rows::kVectorRowsStage);
    return RunRoutine<typename B::Core, typename B::Writer>(info, c);
}

#define NACRE_YCC444_ROWS(source)                                                                         \
    NACRE_IN_PART_##source(NACRE_YCC444_ROWS_INTO(source, k32) NACRE_YCC444_ROWS_INTO(source, kv210)      \
                               NACRE_YCC444_ROWS_INTO(source, kb64a))
#define NACRE_YCC444_ROWS_INTO(source, dst)                                                               \
    template DecodeStatus nacre::ycc444::Ycc444VectorRowsSse2<nacre::Source::k##source, nacre::Dst::dst>( \
        const nacre::RoutineInfo&, const nacre::DecodeCall&);
NACRE_YCC444_ROWS(YCbCr8bv444p)
NACRE_YCC444_ROWS(YCbCrA8bv4444p)
NACRE_YCC444_ROWS(YCbCr8bu444p)
NACRE_YCC444_ROWS(YCbCrA8bu4444p)
