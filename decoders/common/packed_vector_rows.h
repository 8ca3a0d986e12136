// The vector decode of the scalar routines of the progressive sources of three 8-bit
// samples a pixel, four with alpha (the 8-bit RGB and Y'CbCr 4:4:4[:4] sources).
//
// Where SSE2 is the baseline (the 64-bit builds), such a routine into a destination that
// has no SSE2 routine of its own, and whose writer takes packed 8-bit runs, decodes its rows
// with the packed progressive SSE2 core, four pixels a step, and hands the writer the same
// runs the plain core would. In the 32-bit build the routines of that kind into the main
// destinations (32, '2vuy', 'v210', 'b64a') do the same through an SSE2 stage of the whole
// routine (sse2_stages.h; the family's stage file compiles each of them a second time, which
// is why the others stay plain), taken on a processor with SSE2. Elsewhere (and the routines
// that have an SSE2 twin, which must stay the plain reference) the source's plain core
// decodes; kVector = false asks for it in any build, as the tests do to hold both to the
// same bytes, status and read position.
#pragma once

#include <type_traits>

#include "core/nacre_decoder.h"
#include "decoders/common/pixel_formats.h"
#include "decoders/common/sse2_stages.h"
#include "decoders/rgb8/rgb8bfp_core.h"

#if defined(__SSE2__)
#include "decoders/common/sse2_packed_entries.h"
#include "decoders/common/sse2_packed_progressive.h"
#endif

namespace nacre {

// Whether any family's table has an SSE2 routine of source s into destination d.
constexpr bool HasSse2Routine(Source s, Dst d)
{
    struct Line {
        Source source;
        Dst dst;
    };
    constexpr Line kLines[] = {
#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask, ...) {Source::k##source, Dst::k##dst},
#define NACRE_ROUTINE_DIRECT(name, source, part, dst, sig, bpp, mask)
#include "core/routine_tables.def"
#undef NACRE_ROUTINE
#undef NACRE_ROUTINE_SSE
#undef NACRE_ROUTINE_DIRECT
    };
    for (const Line& l : kLines)
        if (l.source == s && l.dst == d) return true;
    return false;
}

#if defined(__SSE2__)
inline constexpr bool kVectorDecodeBuild = true;

// The packed progressive SSE2 core over VectorStream joined to Writer: entries in the plain
// cores' order (the stream's r, g, b, a from the low byte; a 0 without alpha), handed over
// in the writer's runs.
template <class VectorStream, class Writer>
class PackedProgressiveRunCore
    : public PackedProgressiveSse2Core<VectorStream, PackedRgbaLayout, WriterRunOutput<Writer>> {
    using Base = PackedProgressiveSse2Core<VectorStream, PackedRgbaLayout, WriterRunOutput<Writer>>;

public:
    explicit PackedProgressiveRunCore(const DecodeCall& c) : Base(c, 0, WriterRunOutput<Writer>{}) {}
};
#else
inline constexpr bool kVectorDecodeBuild = false;
#endif

// The destinations every family is held to QOI's decode time in.
constexpr bool IsMainDestination(Dst d) { return d == Dst::k32 || d == Dst::k2vuy || d == Dst::kv210 || d == Dst::kb64a; }

// The core of a scalar routine of source S into destination D: PlainCore, or where kVector
// asks for it and the routine qualifies (progressive source, a writer that takes packed
// runs, no SSE2 routine of S into D) the packed progressive SSE2 core over VectorStream (a
// stream with ReadResidualBlock; any type in a build without SSE2, which never uses it).
template <Source S, Dst D, class Writer, class PlainCore, class VectorStream, bool kVector>
struct PackedRowsCore {
    static constexpr bool kQualifies = Info(S).progressive && rgb8::TakesPacked8Runs<Writer> && !HasSse2Routine(S, D);
#if defined(__SSE2__)
    static constexpr bool kVectorRows = kVector && kQualifies;
    using Core = std::conditional_t<kVectorRows, PackedProgressiveRunCore<VectorStream, Writer>, PlainCore>;
#else
    static constexpr bool kVectorRows = false;
    using Core = PlainCore;
#endif
    // Whether the 32-bit build's routine decodes in lanes through its SSE2 stage.
    static constexpr bool kVectorRowsStage = kSse2Stages && kQualifies && IsMainDestination(D);
};

// The 32-bit build's SSE2 stage of the whole routine of S into D of a family whose
// Binding<S, D, kVector> has kVectorRowsStage (vector_rows_stage.h, instantiated in the
// family's *_rows_sse2.cpp or *_stages_sse2.cpp).
struct RoutineInfo;
struct DecodeCall;
template <template <Source, Dst, bool> class Binding, Source S, Dst D>
DecodeStatus VectorRowsSse2(const RoutineInfo& info, const DecodeCall& c);

// The choice of that stage, for a family's binding Binding<S, D, kVector> to derive from.
// kHasStage: the 32-bit build's routine of S into D takes the stage on a processor with SSE2
// (kRoutineStage, RunBinding), the stage being the binding with kVector = true (kVectorRows:
// the stage's form of the core and writer). kInlineWhereBaseline: where SSE2 is the baseline,
// such a routine takes the stage's form inline.
template <template <Source, Dst, bool> class Binding, Source S, Dst D, bool kVector, bool kHasStage,
          bool kInlineWhereBaseline = false>
struct WholeRoutineStage {
    struct Rows {
        // Whether the 32-bit build's routine runs whole in its SSE2 stage.
        static constexpr bool kVectorRowsStage = kSse2Stages && kHasStage;
    };
    static constexpr bool kVectorRows =
        kVector && (kSse2Baseline ? kInlineWhereBaseline && kHasStage : Rows::kVectorRowsStage);
    static constexpr bool kRoutineStage = Rows::kVectorRowsStage && !kVectorRows;
    static DecodeStatus RoutineSse2(const RoutineInfo& info, const DecodeCall& c)
    {
        return VectorRowsSse2<Binding, S, D>(info, c);
    }
};

}  // namespace nacre
