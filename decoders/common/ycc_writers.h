// Writers of the Y'CbCr destinations for every family whose pixels reach them as R, G, B
// (and A) samples: the 4:2:2 pair formats and 'v210' (Ycc422Writer) and the 4:4:4
// formats (Ycc444Writer). Each pixel is converted once, as it is handed over, by the
// conversion of rgb_to_ycc.h at the precision the destination takes.
//
// The family's Samples policy (the same one its RgbWriter takes) gives:
//   Samples::kBits           bits of an input sample (8 or 10)
//   Samples::kDeepYccBits    precision of the conversion whose values the 16-bit formats
//                            ('v216', 'Y216', 'V416') carry, shifted to their own scale
#pragma once

#include <cstdint>

#include "decoders/common/pixel_formats.h"
#include "decoders/common/rgb_to_ycc.h"
#include "decoders/common/routine_frame.h"

namespace nacre {

// Precision of the conversion a Y'CbCr destination is written from.
template <Dst D, class Samples>
inline constexpr int kYccBits = (D == Dst::kv210 || D == Dst::kv410)                     ? 10
                                : (D == Dst::kv216 || D == Dst::kY216 || D == Dst::kV416) ? Samples::kDeepYccBits
                                                                                          : 8;

// Left shift from the conversion's precision to the values a format stores: the 16-bit
// formats keep their samples at the top of the word, 'Y216' two bits lower.
template <Dst D, class Samples>
inline constexpr int kYccFieldShift = D == Dst::kY216                     ? 14 - kYccBits<D, Samples>
                                      : (D == Dst::kv216 || D == Dst::kV416) ? 16 - kYccBits<D, Samples>
                                                                              : 0;

// 4:2:2 chroma: pair k (pixels 2k and 2k + 1) stores (C(2k − 1) + 2·C(2k) + C(2k + 1) + 2) >> 2
// of each chroma channel, luma unfiltered. C(−1) is C(0) at the start of every row; an odd
// width's last pair repeats its pixel (its second luma and C(2k + 1) are the first's).
// The filter looks back only, so a pair is complete as soon as its second pixel arrives:
// the first pixel leaves its luma and the partial sum C(2k − 1) + 2·C(2k) + 2, the second
// adds its own chroma, and its chroma is the next pair's C(2k − 1).
template <Dst D, class Samples>
class Ycc422Writer {
    static_assert(D == Dst::kUYVY || D == Dst::kyuvs || D == Dst::k2vuy || D == Dst::kv216 || D == Dst::kY216 ||
                      D == Dst::kv210,
                  "not a 4:2:2 destination written from RGB");
    static constexpr int kShift = kYccFieldShift<D, Samples>;

public:
    static constexpr Dst kDst = D;
    static constexpr bool kUsesSourceAlpha = false;

    explicit Ycc422Writer(const DecodeCall& c) : convert_(c.colorSpace) {}

    void BeginRow(uint8_t* row)
    {
        if constexpr (D == Dst::kv210) packer_.Begin(row);
        out_ = row;
        second_ = false;
        rowStart_ = true;
    }

    template <class Pixel>
    NACRE_ALWAYS_INLINE void Put(const Pixel& px)
    {
        const YccSample s = convert_(px.r, px.g, px.b);
        if (second_) {
            StorePair(y0_, (sumCb_ + s.cb) >> 2, s.y, (sumCr_ + s.cr) >> 2);
            lastCb_ = s.cb, lastCr_ = s.cr;
            second_ = false;
        } else {
            if (rowStart_) {
                lastCb_ = s.cb, lastCr_ = s.cr;
                rowStart_ = false;
            }
            y0_ = s.y;
            sumCb_ = lastCb_ + 2 * s.cb + 2;
            sumCr_ = lastCr_ + 2 * s.cr + 2;
            second_ = true;
        }
    }

    // An odd width's last pair: its first pixel stands in for the second, whose chroma
    // C(2k) = (sum − C(2k − 1) − 2) / 2 comes back out of the partial sum.
    void EndRow()
    {
        if (second_) {
            const uint32_t cb = (sumCb_ - lastCb_ - 2) / 2, cr = (sumCr_ - lastCr_ - 2) / 2;
            StorePair(y0_, (sumCb_ + cb) >> 2, y0_, (sumCr_ + cr) >> 2);
        }
        if constexpr (D == Dst::kv210) packer_.Finish();
    }

private:
    NACRE_ALWAYS_INLINE void StorePair(uint32_t y0, uint32_t cb, uint32_t y1, uint32_t cr)
    {
        if constexpr (D == Dst::kv210) {
            packer_.PutPair(cb, y0, cr, y1);
        } else {
            StoreYccPair<D>(out_, y0 << kShift, cb << kShift, y1 << kShift, cr << kShift);
            out_ += Info(D).unitBytes;
        }
    }

    RgbToYcc<Samples::kBits, kYccBits<D, Samples>> convert_;
    V210RowPacker packer_;
    uint8_t* out_ = nullptr;
    uint32_t y0_ = 0;                   // luma of the pair's first pixel
    uint32_t sumCb_ = 0, sumCr_ = 0;    // C(2k − 1) + 2·C(2k) + 2
    uint32_t lastCb_ = 0, lastCr_ = 0;  // C(2k − 1): the previous pair's second pixel
    bool second_ = false;               // the next pixel is a pair's second
    bool rowStart_ = true;
};

// 4:4:4 pixels: each pixel converted on its own. Alpha from the source: 'r408' full range
// (the top 8 bits), 'VUYA' and 'v408' at 8-bit video levels, 'V416' at the deep precision's
// video levels; from a source without alpha the slot's fill chosen by opaqueAlpha.
template <Dst D, class Samples, bool kSourceAlpha>
class Ycc444Writer {
    static constexpr AlphaSlot kSlot = Info(D).alphaSlot;
    static constexpr int kBits = kYccBits<D, Samples>;
    static constexpr int kShift = kYccFieldShift<D, Samples>;
    using Convert = RgbToYcc<Samples::kBits, kBits>;
    static_assert(Info(D).unit == Unit::kPixel && !IsRgbType(D), "not a 4:4:4 Y'CbCr destination");

public:
    static constexpr Dst kDst = D;
    static constexpr bool kUsesSourceAlpha = kSourceAlpha && kSlot != AlphaSlot::kNone;

    explicit Ycc444Writer(const DecodeCall& c) : convert_(c.colorSpace), fill_(AlphaFill(kSlot, c.opaqueAlpha, 0))
    {
    }

    void BeginRow(uint8_t* row) { out_ = row; }
    void EndRow() {}

    template <class Pixel>
    NACRE_ALWAYS_INLINE void Put(const Pixel& px)
    {
        const YccSample s = convert_(px.r, px.g, px.b);
        uint32_t a = fill_;
        if constexpr (kUsesSourceAlpha) {
            if constexpr (kSlot == AlphaSlot::k8) a = px.a >> (Samples::kBits - 8);
            else a = Convert::VideoAlpha(px.a) << kShift;
        }
        const uint32_t y = D == Dst::kr408 ? s.yo : s.y;
        StoreYccPixel<D>(out_, y << kShift, s.cb << kShift, s.cr << kShift, a);
        out_ += Info(D).unitBytes;
    }

private:
    Convert convert_;
    uint32_t fill_;
    uint8_t* out_ = nullptr;
};

}  // namespace nacre
