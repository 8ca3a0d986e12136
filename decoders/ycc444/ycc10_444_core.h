// The 10-bit pixel core as the 10-bit Y'CbCr 4:4:4 sources run it. A row is decoded without
// handing anything over pixel by pixel, only storing each pixel's line-buffer record, and
// the records go to the writer whole (Ycc444Front::PutRecords): a progressive row's from the
// line buffer at the row's end, an interlaced row's (which keeps no line buffer) from a run
// buffer of the core's, a run at a time. The decoding loop then holds nothing of the
// writer's, and the RGB-type writers convert the records as whole runs. Into a writer that
// takes no records the rows are the 10-bit core's own.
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
    static constexpr uint32_t kRun = 64;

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
            RecordsOnly<Writer::kUsesSourceAlpha> none;
            if constexpr (kProgressiveScan) {
                Base::DecodeRow(reader, none, firstRow);
                writer.PutRecords(records_, width_);
            } else {
                using Runs = rgb10::Rgb10Runs<Codes, kAlpha, kAlpha && Writer::kUsesSourceAlpha>;
                reader.Refill();
                if (reader.Read(1)) {
                    for (uint32_t x = 0, n; x < width_; x += n) {
                        n = std::min(width_ - x, kRun);
                        Runs::template Raw<true>(reader, none, run_, n);
                        writer.PutRecords(run_, n);
                    }
                } else {
                    rgb10::Rgb10Pixel p = rgb10::RowStartPixel<Codes>();
                    for (uint32_t x = 0, n; x < width_; x += n) {
                        n = std::min(width_ - x, kRun);
                        Runs::template Left<true>(reader, none, run_, n, p);
                        writer.PutRecords(run_, n);
                    }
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
