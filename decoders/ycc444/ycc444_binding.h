// What every scalar routine of the 8-bit Y'CbCr 4:4:4 sources is made of: the 8-bit RGB
// core of the source's scan (progressive or interlaced) reading these sources' stream,
// joined to one of the 8-bit 4:4:4 writers. Where SSE2 is the baseline, a progressive
// source into a destination without an SSE2 routine of its own decodes its rows in lanes
// (packed_vector_rows.h), in the 32-bit build those into the main destinations through the
// routine's SSE2 stage; kVector = false asks for the plain core in any build.
#pragma once

#include <type_traits>

#include "decoders/common/packed_vector_rows.h"
#include "decoders/rgb8/rgb8bfi_core.h"
#include "decoders/rgb8/rgb8bfp_core.h"
#include "decoders/ycc444/ycc444_stream.h"
#include "decoders/ycc444/ycc444_writers.h"

#if defined(__SSE2__)
#include "decoders/ycc444/ycc444_sse2.h"
#endif

namespace nacre::ycc444 {

#if defined(__SSE2__)
template <Source S>
using Ycc444VectorStream = Ycc444Sse2Stream<Info(S).alpha, IsBu(S), Info(S).progressive>;
#else
template <Source S>
using Ycc444VectorStream = void;
#endif

template <Source S, Dst D, bool kVector = kVectorDecodeBuild>
struct Ycc444Binding {
    static constexpr bool kAlpha = Info(S).alpha;
    static constexpr bool kProgressive = Info(S).progressive;
    using Stream = Ycc444Stream<kAlpha, IsBu(S), kProgressive>;
    using Writer = Ycc444SourceWriter<D, SourceKind<IsBu(S)>, kAlpha>;
    using PlainCore = std::conditional_t<kProgressive, rgb8::Rgb8ProgressiveCore<kAlpha, Stream>,
                                         rgb8::Rgb8InterlacedCore<kAlpha, Stream>>;
    using Rows = PackedRowsCore<S, D, Writer, PlainCore, Ycc444VectorStream<S>, kVector>;
    static constexpr bool kVectorRows = Rows::kVectorRows;
    using Core = typename Rows::Core;
    static constexpr bool kRoutineStage = Rows::kVectorRowsStage && !kVectorRows;
    static DecodeStatus RoutineSse2(const RoutineInfo& info, const DecodeCall& c) { return VectorRowsSse2<Ycc444Binding, S, D>(info, c); }
};

}  // namespace nacre::ycc444
