// Writers of the Y'CbCr 4:2:2 sources: every reconstructed pixel pair goes whole to the
// 4:2:2 destinations (PairWriter), or through the chroma upsampling (ChromaUpsampler) to
// the pixel writers of the 4:4:4 and RGB-type destinations.
#pragma once

#include <cstdint>
#include <type_traits>

#include "decoders/common/pixel_formats.h"
#include "decoders/common/routine_frame.h"
#include "decoders/common/ycc_pixel_writers.h"
#include "decoders/ycc422/ycc422p_core.h"

namespace nacre::ycc422 {

// A pair stored whole, as soon as it is decoded; an odd width's last pair too, with the
// luma beyond the image. Samples at kDepth bits reach 'v210' as 10-bit values, 'v216' at
// the top of its 16-bit words and 'Y216' two bits lower.
template <Dst D, int kDepth>
class PairWriter {
    static_assert(Info(D).unit == Unit::kPair || D == Dst::kv210, "not a 4:2:2 destination");
    static_assert(kDepth == 8 || !(D == Dst::kUYVY || D == Dst::kyuvs || D == Dst::k2vuy),
                  "8-bit pair formats take 8-bit samples");
    static constexpr int kShift = D == Dst::kv210 ? 10 - kDepth
                                  : D == Dst::kv216 ? 16 - kDepth
                                  : D == Dst::kY216 ? 14 - kDepth
                                                    : 0;

public:
    static constexpr Dst kDst = D;
    static constexpr bool kUsesSourceAlpha = false;

    explicit PairWriter(const DecodeCall&) {}

    void BeginRow(uint8_t* row)
    {
        if constexpr (D == Dst::kv210) packer_.Begin(row);
        else out_ = row;
    }

    inline void Put(const Ycc422Pair& p)
    {
        if constexpr (D == Dst::kv210) {
            packer_.PutPair(p.cb << kShift, p.y0 << kShift, p.cr << kShift, p.y1 << kShift);
        } else {
            StoreYccPair<D>(out_, p.y0 << kShift, p.cb << kShift, p.y1 << kShift, p.cr << kShift);
            out_ += Info(D).unitBytes;
        }
    }

    void EndRow()
    {
        if constexpr (D == Dst::kv210) packer_.Finish();
    }

private:
    V210RowPacker packer_;
    uint8_t* out_ = nullptr;
};

// Pairs into pixels: pixel 2k takes Y0 and the chroma of pair k; pixel 2k + 1 takes Y1 and
// the chroma between pairs k and k + 1, so it is written once pair k + 1 is known (just
// before pixel 2k + 2); an even width's last pixel repeats its own pair's chroma, an odd
// width's last pair gives only its first pixel. Exactly `width` pixels a row. Alpha is
// never averaged: each pixel takes its own A0 or A1.
template <class PixelWriter>
class ChromaUpsampler {
public:
    static constexpr Dst kDst = PixelWriter::kDst;
    static constexpr bool kUsesSourceAlpha = PixelWriter::kUsesSourceAlpha;

    explicit ChromaUpsampler(const DecodeCall& c) : pixels_(c), evenWidth_((c.width & 1) == 0) {}

    void BeginRow(uint8_t* row)
    {
        pixels_.BeginRow(row);
        started_ = false;
    }

    inline void Put(const Ycc422Pair& p)
    {
        if (started_) pixels_.Put(YccPixel{previous_.y1, previous_.cb + p.cb, previous_.cr + p.cr, previous_.a1});
        pixels_.Put(YccPixel{p.y0, 2 * p.cb, 2 * p.cr, p.a0});
        previous_ = p;
        started_ = true;
    }

    void EndRow()
    {
        if (evenWidth_) pixels_.Put(YccPixel{previous_.y1, 2 * previous_.cb, 2 * previous_.cr, previous_.a1});
        pixels_.EndRow();
    }

private:
    PixelWriter pixels_;
    Ycc422Pair previous_{};
    bool evenWidth_;
    bool started_ = false;
};

// The writer of destination D for a 4:2:2 family described by Traits (its Samples
// policies YccSamples and RgbSamples and its depth).
template <Dst D, class Traits>
using Ycc422SampleWriter = std::conditional_t<
    Info(D).unit != Unit::kPixel, PairWriter<D, Traits::kDepth>,
    ChromaUpsampler<YccSourcePixelWriter<D, typename Traits::YccSamples, typename Traits::RgbSamples, Traits::kAlpha>>>;

// A routine of a 4:2:2 family: its writer of destination D, and the family's core (CoreOf<Traits,
// alpha mode>) keeping the source's alpha only where that writer stores it.
template <class Traits, template <class, AlphaMode> class CoreOf, Dst D>
struct Ycc422Binding {
    using Writer = Ycc422SampleWriter<D, Traits>;
    using Core = CoreOf<Traits, AlphaModeFor(Traits::kAlpha, Writer::kUsesSourceAlpha)>;
};

}  // namespace nacre::ycc422
