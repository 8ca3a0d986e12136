// What every scalar routine of the 8-bit RGB sources is made of: the source's decoding core
// (progressive or interlaced, with or without alpha) joined to the destination's writer.
//
// Where SSE2 is the baseline (the 64-bit builds), a routine of a progressive source into a
// destination that has no SSE2 routine of its own and whose writer takes packed runs
// decodes its rows with the packed SSE2 core, four pixels a step, and hands the writer the
// same runs. The interlaced rows, predicted from the left alone, measured 1 to 5 % slower
// in lanes than plain, and stay plain. Elsewhere (the 32-bit build, and the routines that
// have an SSE2 twin, which must stay the plain reference) the plain cores decode;
// kVector = false asks for them in any build, as the tests do to hold both to the same
// bytes, status and read position.
#pragma once

#include <cstddef>
#include <type_traits>

#include "decoders/common/rgb_source_writer.h"
#include "decoders/rgb8/rgb8_samples.h"
#include "decoders/rgb8/rgb8bfi_core.h"
#include "decoders/rgb8/rgb8bfp_core.h"

#if defined(__SSE2__)
#include "decoders/common/sse2_packed_progressive.h"
#include "decoders/rgb8/rgb8_sse2.h"
#endif

namespace nacre::rgb8 {

// Whether the family's table has an SSE2 routine of source S into destination D.
constexpr bool HasSse2Routine(Source s, Dst d)
{
    struct Line {
        Source source;
        Dst dst;
    };
    constexpr Line kLines[] = {
#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask, ...) {Source::k##source, Dst::k##dst},
#include "decoders/rgb8/rgb8bfi_routines.def"
#include "decoders/rgb8/rgb8bfp_routines.def"
#undef NACRE_ROUTINE
#undef NACRE_ROUTINE_SSE
    };
    for (const Line& l : kLines)
        if (l.source == s && l.dst == d) return true;
    return false;
}

#if defined(__SSE2__)
inline constexpr bool kVectorDecodeBuild = true;

// The packed progressive SSE2 core of source S joined to Writer: entries in the plain
// cores' order (R, G, B, A from the low byte; A 0 without alpha), handed over in the
// writer's runs.
template <Source S, class Writer>
class Rgb8VectorCore
    : public PackedProgressiveSse2Core<Rgb8pSse2Stream<Info(S).alpha>, PackedRgbaLayout, WriterRunOutput<Writer>> {
    using Base = PackedProgressiveSse2Core<Rgb8pSse2Stream<Info(S).alpha>, PackedRgbaLayout, WriterRunOutput<Writer>>;

public:
    explicit Rgb8VectorCore(const DecodeCall& c) : Base(c, 0, WriterRunOutput<Writer>{}) {}
};
#else
inline constexpr bool kVectorDecodeBuild = false;
#endif

template <Source S, Dst D, bool kVector = kVectorDecodeBuild>
struct Rgb8Binding {
    using Writer = RgbSourceWriter<D, Rgb8Samples, Info(S).alpha>;
    using PlainCore = std::conditional_t<Info(S).progressive, Rgb8ProgressiveCore<Info(S).alpha>,
                                         Rgb8InterlacedCore<Info(S).alpha>>;
#if defined(__SSE2__)
    static constexpr bool kVectorRows =
        kVector && Info(S).progressive && TakesPacked8Runs<Writer> && !HasSse2Routine(S, D);
    using Core = std::conditional_t<kVectorRows, Rgb8VectorCore<S, Writer>, PlainCore>;
#else
    static constexpr bool kVectorRows = false;
    using Core = PlainCore;
#endif
};

}  // namespace nacre::rgb8
