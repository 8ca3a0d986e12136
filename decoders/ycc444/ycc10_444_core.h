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
#pragma once

#include <cstdint>

#include "decoders/rgb10/rgb10_core.h"

namespace nacre::ycc444 {

template <class Codes, bool kAlpha, bool kProgressiveScan>
class Ycc10x444Core : public rgb10::Rgb10Core<Codes, kAlpha, kProgressiveScan> {
    using Base = rgb10::Rgb10Core<Codes, kAlpha, kProgressiveScan>;
    using Record = rgb10::Rgb10Record;
    static constexpr uint32_t kRun = 16;

public:
    explicit Ycc10x444Core(const DecodeCall& c) : Base(c) {}

    template <class Writer>
    inline void DecodeRow(BitReader& reader, Writer& writer, bool firstRow)
    {
        if constexpr (requires { requires Writer::kTakesRecords; }) {
            Base::template DecodeRowInRuns<kRun, kAlpha && Writer::kUsesSourceAlpha>(
                reader, firstRow,
                [&](const Record* records, uint32_t n) NACRE_ALWAYS_INLINE_LAMBDA { writer.PutRecords(records, n); });
        } else {
            Base::DecodeRow(reader, writer, firstRow);
        }
    }
};

}  // namespace nacre::ycc444
