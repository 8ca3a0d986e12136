// Writers of the RGB-type destinations, for any family whose pixels reach them as R, G, B
// (and A) samples. The family's Samples policy maps a sample to each format's precision:
//   Samples::Map<RgbScale>(x)   colour sample at that scale (k565: the 6-bit green)
//   Samples::Alpha8(a), Alpha16(a), kAlphaFullScale16
#pragma once

#include <cstdint>

#include "decoders/common/pixel_formats.h"
#include "decoders/common/routine_frame.h"

namespace nacre {

template <Dst D, class Samples, bool kSourceAlpha>
class RgbWriter {
public:
    static constexpr Dst kDst = D;
    static constexpr AlphaSlot kSlot = Info(D).alphaSlot;
    static constexpr bool kUsesSourceAlpha = kSourceAlpha && kSlot != AlphaSlot::kNone;

    explicit RgbWriter(const DecodeCall& c) : fill_(AlphaFill(kSlot, c.opaqueAlpha, Samples::kAlphaFullScale16)) {}

    void BeginRow(uint8_t* row) { out_ = row; }
    void EndRow() {}

    template <class Pixel>
    inline void Put(const Pixel& px)
    {
        constexpr RgbScale scale = Info(D).rgbScale;
        constexpr RgbScale redBlue = scale == RgbScale::k565 ? RgbScale::k555 : scale;
        uint32_t a = 0;
        if constexpr (kUsesSourceAlpha) {
            a = kSlot == AlphaSlot::k16 ? Samples::Alpha16(px.a) : Samples::Alpha8(px.a);
        } else if constexpr (kSlot != AlphaSlot::kNone) {
            a = fill_;
        }
        StoreRgbPixel<D>(out_, Samples::template Map<redBlue>(px.r), Samples::template Map<scale>(px.g),
                         Samples::template Map<redBlue>(px.b), a);
        out_ += Info(D).unitBytes;
    }

private:
    uint8_t* out_ = nullptr;
    uint32_t fill_;
};

}  // namespace nacre
