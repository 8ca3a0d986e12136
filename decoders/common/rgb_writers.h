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

    // An 8-bit pixel packed R, G, B, A from the low byte, for the formats that take it
    // whole: one rotate (and the fill) gives 32's A, R, G, B; 'b64a' spreads those bytes
    // into the high bytes of its big-endian 16-bit samples.
    NACRE_ALWAYS_INLINE void PutPacked8(uint32_t rgba)
        requires(Samples::kBits == 8 && (D == Dst::k32 || D == Dst::kb64a))
    {
        uint32_t argb = rgba << 8 | rgba >> 24;
        if constexpr (!kUsesSourceAlpha) argb = (argb & ~0xFFu) | (D == Dst::k32 ? fill_ : fill_ >> 8);
        if constexpr (D == Dst::k32) {
            StoreLE32(out_, argb);
        } else {
            uint64_t lanes = (argb | uint64_t(argb) << 16) & 0x0000FFFF0000FFFF;
            lanes = (lanes | lanes << 8) & 0x00FF00FF00FF00FF;
            StoreLE64(out_, lanes);
        }
        out_ += Info(D).unitBytes;
    }

    // A 10-bit pixel as four 16-bit lanes A, R, G, B from the low bits (A 0 without source
    // alpha), for 32 (each sample's top 8 bits) and 'b64a' (each at the top of its
    // big-endian word): shifts and masks on the whole word.
    NACRE_ALWAYS_INLINE void PutPacked10(uint64_t lanes)
        requires(Samples::kBits == 10 && (D == Dst::k32 || D == Dst::kb64a))
    {
        if constexpr (D == Dst::k32) {
            const uint64_t bytes = (lanes >> 2) & 0x00FF00FF00FF00FF;
            const uint64_t pairs = bytes | bytes >> 8;  // a | r << 8 and g | b << 8 in the even lanes
            uint32_t argb = uint32_t(pairs & 0xFFFF) | (uint32_t(pairs >> 16) & 0xFFFF0000);
            if constexpr (!kUsesSourceAlpha) argb |= fill_;
            StoreLE32(out_, argb);
        } else {
            uint64_t words = lanes << 6;
            if constexpr (!kUsesSourceAlpha) words |= fill_;
            StoreLE64(out_, SwapLaneBytes16(words));
        }
        out_ += Info(D).unitBytes;
    }

private:
    uint8_t* out_ = nullptr;
    uint32_t fill_;
};

}  // namespace nacre
