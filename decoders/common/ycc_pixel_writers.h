// Writers for a family whose pixels are Y'CbCr samples (YccPixel): the 4:4:4 Y'CbCr
// destinations through YccPixelWriter, the RGB-type ones through YccRgbWriter. The
// family's Y'CbCr Samples policy maps each sample to a format's own precision:
//   Samples::Luma<D>(y), Samples::Chroma<D>(doubled chroma), Samples::Alpha<D>(a)
#pragma once

#include <cstdint>
#include <type_traits>

#include "decoders/common/pixel_formats.h"
#include "decoders/common/routine_frame.h"
#include "decoders/common/ycc_to_rgb.h"

namespace nacre {

// 8-bit video-range samples into the 4:4:4 formats. Chroma arrives doubled (YccPixel):
// the 8-bit formats take the rounded mean (sum + 1) >> 1, 'v410' and 'V416' the exact
// sum at their precision. 'r408' keeps luma above black only (Y − 16, 0 below; no upper
// clamp) and expands alpha to full range; 'VUYA' and 'v408' store alpha as decoded.
struct VideoYcc8Samples {
    template <Dst D>
    static inline uint32_t Luma(uint32_t y)
    {
        if constexpr (D == Dst::kr408) return y > 16 ? y - 16 : 0;
        else if constexpr (D == Dst::kv410) return y << 2;
        else if constexpr (D == Dst::kV416) return y << 8;
        else return y;
    }
    template <Dst D>
    static inline uint32_t Chroma(uint32_t sum)
    {
        if constexpr (D == Dst::kv410) return sum << 1;
        else if constexpr (D == Dst::kV416) return sum << 7;
        else return (sum + 1) >> 1;
    }
    template <Dst D>
    static inline uint32_t Alpha(uint32_t a)
    {
        if constexpr (D == Dst::kr408) return AlphaVideoToFull8(a);
        else if constexpr (D == Dst::kV416) return a << 8;
        else return a;
    }
};

// The fill of an alpha slot for a source without alpha. A Samples policy may name its own
// transparent value of the 8-bit video slot ('VUYA', 'v408'): kVideo8Transparent.
template <class Samples>
constexpr uint32_t YccAlphaFill(AlphaSlot slot, uint32_t opaqueAlpha)
{
    if constexpr (requires { Samples::kVideo8Transparent; })
        if (slot == AlphaSlot::kVideo8 && (opaqueAlpha & 0xFF) == 0) return Samples::kVideo8Transparent;
    return AlphaFill(slot, opaqueAlpha, 0);
}

// 4:4:4 Y'CbCr pixels; alpha from the source, or the slot's fill chosen by opaqueAlpha.
template <Dst D, class Samples, bool kSourceAlpha>
class YccPixelWriter {
    static constexpr AlphaSlot kSlot = Info(D).alphaSlot;
    static_assert(Info(D).unit == Unit::kPixel && !IsRgbType(D), "not a 4:4:4 Y'CbCr destination");

public:
    static constexpr Dst kDst = D;
    static constexpr bool kUsesSourceAlpha = kSourceAlpha && kSlot != AlphaSlot::kNone;

    explicit YccPixelWriter(const DecodeCall& c) : fill_(YccAlphaFill<Samples>(kSlot, c.opaqueAlpha)) {}

    void BeginRow(uint8_t* row) { out_ = row; }
    void EndRow() {}

    inline void Put(const YccPixel& px)
    {
        uint32_t a = fill_;
        if constexpr (kUsesSourceAlpha) a = Samples::template Alpha<D>(px.a);
        StoreYccPixel<D>(out_, Samples::template Luma<D>(px.y), Samples::template Chroma<D>(px.cbSum),
                         Samples::template Chroma<D>(px.crSum), a);
        out_ += Info(D).unitBytes;
    }

private:
    uint32_t fill_;
    uint8_t* out_ = nullptr;
};

// The pixel writer of any 4:4:4 or RGB-type destination for a Y'CbCr family.
template <Dst D, class YccSamples, class RgbSamples, bool kSourceAlpha>
using YccSourcePixelWriter = std::conditional_t<IsRgbType(D), YccRgbWriter<D, RgbSamples, kSourceAlpha>,
                                                YccPixelWriter<D, YccSamples, kSourceAlpha>>;

}  // namespace nacre
