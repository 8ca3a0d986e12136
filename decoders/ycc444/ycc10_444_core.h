// The 10-bit pixel core as the 10-bit Y'CbCr 4:4:4 sources run it. A row is decoded without
// handing anything over pixel by pixel, only storing each pixel's line-buffer record, and
// the records go to the writer whole (Ycc444Front::PutRecords) a short run at a time: a
// progressive row's from the line buffer, an interlaced row's (which keeps no line buffer)
// from a run buffer of the core's. The decoding loop then holds nothing of the writer's,
// and the RGB-type writers convert the records as whole runs. Into a writer that takes no
// records the rows are the 10-bit core's own.
//
// The run is short (kRun) so that the processor converts one run while it still decodes
// the next: the decoding waits on its chain of codeword lookups and leaves room beside it.
// On the photo, runs of 16 pixels decode into 32 about 11 % faster than whole rows, and
// into 'b64a' about 10 % faster than runs of 64; runs of 12 measured slower (a run should
// hold whole blocks of eight of the RGB-type writers) and of 24 no faster.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "decoders/rgb10/rgb10_core.h"

namespace nacre::ycc444 {

template <class Codes, bool kAlpha, bool kProgressiveScan>
class Ycc10x444Core : public rgb10::Rgb10Core<Codes, kAlpha, kProgressiveScan> {
    using Base = rgb10::Rgb10Core<Codes, kAlpha, kProgressiveScan>;
    using Record = rgb10::Rgb10Record;
    static constexpr uint32_t kRun = 16;

    // What the core's pixel loops hand their pixels to when the records are all the writer
    // needs: nothing.
    template <bool kSourceAlpha>
    struct RecordsOnly {
        static constexpr bool kUsesSourceAlpha = kSourceAlpha;
        template <class Pixel>
        void Put(const Pixel&)
        {
        }
    };

public:
    explicit Ycc10x444Core(const DecodeCall& c)
        : Base(c),
          records_(kProgressiveScan ? reinterpret_cast<Record*>(AlignLineBuffer4(c.lineBuffer)) : nullptr),
          width_(uint32_t(c.width))
    {
    }

    template <class Writer>
    inline void DecodeRow(BitReader& reader, Writer& writer, bool firstRow)
    {
        if constexpr (requires { requires Writer::kTakesRecords; }) {
            using Runs = rgb10::Rgb10Runs<Codes, kAlpha, kAlpha && Writer::kUsesSourceAlpha>;
            RecordsOnly<Writer::kUsesSourceAlpha> none;
            // Where the records of the run at column x go: the line buffer, or the run buffer.
            const auto at = [&](uint32_t x) {
                if constexpr (kProgressiveScan) return records_ + x;
                else return +run_;
            };
            reader.Refill();
            if (reader.Read(1)) {
                for (uint32_t x = 0, n; x < width_; x += n) {
                    n = std::min(width_ - x, kRun);
                    Runs::template Raw<true>(reader, none, at(x), n);
                    writer.PutRecords(at(x), n);
                }
            } else if (!kProgressiveScan || firstRow) {
                rgb10::Rgb10Pixel p = rgb10::RowStartPixel<Codes>();
                for (uint32_t x = 0, n; x < width_; x += n) {
                    n = std::min(width_ - x, kRun);
                    Runs::template Left<true>(reader, none, at(x), n, p);
                    writer.PutRecords(at(x), n);
                }
            } else {
                rgb10::Rgb10Pixel left = Runs::FromRecord(records_[0]), aboveLeft = left;
                for (uint32_t x = 0, n; x < width_; x += n) {
                    n = std::min(width_ - x, kRun);
                    Runs::Gradient(reader, none, at(x), n, left, aboveLeft);
                    writer.PutRecords(at(x), n);
                }
            }
        } else {
            Base::DecodeRow(reader, writer, firstRow);
        }
    }

private:
    struct NoRun {};

    Record* records_;  // the line buffer (progressive scan only)
    uint32_t width_;
    [[no_unique_address]] std::conditional_t<kProgressiveScan, NoRun, Record[kRun]> run_;
};

}  // namespace nacre::ycc444
