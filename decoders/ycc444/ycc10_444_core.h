// The 10-bit pixel core as the 10-bit Y'CbCr 4:4:4 sources run it. A row is decoded without
// handing anything over pixel by pixel, only storing each pixel's line-buffer record, and
// the records go to the writer whole (Ycc444Front::PutRecords) a short run at a time
// (Rgb10Core::DecodeRowInRuns): a progressive row's from the line buffer, an interlaced
// row's (which keeps no line buffer) from a run buffer of the core's. The decoding loop then holds nothing of the writer's,
// and the RGB-type writers convert the records as whole runs. Into a writer that takes no
// records the rows are the 10-bit core's own.
//
// The run is short (kRun) so that the processor converts one run while it still decodes
// the next: the decoding waits on its chain of codeword lookups and leaves room beside it.
// On the photo, runs of 16 pixels decode into 32 about 11 % faster than whole rows, and
// into 'b64a' about 10 % faster than runs of 64; runs of 12 measured slower (a run should
// hold whole blocks of eight of the RGB-type writers) and of 24 no faster.
//
// kVectorLanes: the coded rows keep their predictor lanes in a vector register
// (Rgb10Core::DecodeRowInLanes), which at 32 bits leaves the general registers to the bit
// reader; only a translation unit compiled with SSE2 asks for it (Ycc10x444Lanes).
#pragma once

#include <cstdint>

#include "decoders/common/packed_vector_rows.h"
#include "decoders/rgb10/rgb10_core.h"

namespace nacre::ycc444 {

template <class Codes, bool kAlpha, bool kProgressiveScan, bool kVectorLanes = false>
class Ycc10x444Core : public rgb10::Rgb10Core<Codes, kAlpha, kProgressiveScan, kVectorLanes> {
    using Base = rgb10::Rgb10Core<Codes, kAlpha, kProgressiveScan, kVectorLanes>;
    using Record = rgb10::Rgb10Record;
    static constexpr uint32_t kRun = 16;

public:
    explicit Ycc10x444Core(const DecodeCall& c) : Base(c) {}

    template <class Writer>
    inline void DecodeRow(BitReader& reader, Writer& writer, bool firstRow)
    {
        if constexpr (requires { requires Writer::kTakesRecords; }) {
            const auto hand = [&](const Record* records, uint32_t n) NACRE_ALWAYS_INLINE_LAMBDA {
                writer.PutRecords(records, n);
            };
#if defined(__SSE2__)
            if constexpr (kVectorLanes) {
                Base::template DecodeRowInLanes<kRun, kAlpha && Writer::kUsesSourceAlpha>(reader, firstRow, hand);
                return;
            }
#endif
            Base::template DecodeRowInRuns<kRun, kAlpha && Writer::kUsesSourceAlpha>(reader, firstRow, hand);
        } else {
            Base::DecodeRow(reader, writer, firstRow);
        }
    }
};

// What the bindings of the 10-bit 4:4:4 sources share: the routines into 32 and 'b64a' keep
// their coded rows' predictor lanes in a vector register (kVectorRows): inline where SSE2 is
// the baseline (about 3 % faster there), and in the 32-bit build through an SSE2 stage of the
// whole routine on a processor with SSE2 (vector_rows_stage.h, instantiated in
// ycbcr10bv444_stages_sse2.cpp, Binding<S, D, true>). Elsewhere, and with kVector = false in
// any build, the plain core decodes. The routines into the Y'CbCr destinations, to which the
// SSE2 routines are held, stay plain.
template <template <Source, Dst, bool> class Binding, Source S, Dst D, bool kVector>
using Ycc10x444Lanes = WholeRoutineStage<Binding, S, D, kVector, D == Dst::k32 || D == Dst::kb64a, true>;

}  // namespace nacre::ycc444
