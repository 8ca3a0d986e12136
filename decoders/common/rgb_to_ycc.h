// Conversion of full-range RGB samples to video-range Y'CbCr, for every family whose
// source is RGB: 8- or 10-bit input samples, 8-, 10- or 12-bit output values.
//
// At an output precision of P bits the luma scale is S = 219 << (P - 8): Y' runs from
// 16 << (P - 8) to that plus S, Cb and Cr from 16 << (P - 8) to 240 << (P - 8) around
// 128 << (P - 8). With M = 2^inputBits - 1 the maximum input sample and Kr, Kg, Kb the
// luma weights at scale S:
//   Yo = (Kr·R + Kg·G + Kb·B + M / 2) / M
//   R' = (R·(S / 3) + (M / 3) / 2) / (M / 3), B' likewise (S / M = (S / 3) / (M / 3))
//   Cb = ((B' − Yo)·112·2^(P−8) + Db·128·2^(P−8) + Db / 2) / Db, Db = S − Kb
//   Cr = ((R' − Yo)·112·2^(P−8) + Dr·128·2^(P−8) + Dr / 2) / Dr, Dr = S − Kr
//   Y' = Yo + 16·2^(P−8)
// All in 32-bit signed integers. B' − Yo is never below −Db (nor R' − Yo below −Dr), so
// every numerator is positive and truncating division is the floor. The results stay
// inside the video ranges for every input; nothing is clamped.
#pragma once

#include <cstdint>

#include "core/nacre_decoder.h"

namespace nacre {

enum class LumaMatrix : uint8_t { kRec601, kRec709, kSmpte240M };

// colorSpace is compared as a whole 32-bit value: 1 and 2 pick Rec. 709 and SMPTE 240M,
// every other value (0, 3, 4, 0x101, -1, ...) Rec. 601.
constexpr LumaMatrix MatrixOf(ColorSpace colorSpace)
{
    if (colorSpace == kColorSpaceRec709) return LumaMatrix::kRec709;
    if (colorSpace == kColorSpaceSMPTE240M) return LumaMatrix::kSmpte240M;
    return LumaMatrix::kRec601;
}

struct LumaWeights {
    int32_t kr, kg, kb;
    friend constexpr bool operator==(const LumaWeights&, const LumaWeights&) = default;
};

// The integer weights at a luma scale: the standard's red and blue weights times the
// scale, truncated (not rounded), and green the rest of the scale.
constexpr LumaWeights WeightsAt(LumaMatrix m, int32_t scale)
{
    // Red and blue weights of each standard, in parts per 10000.
    int32_t red = 2990, blue = 1140;                                  // Rec. 601
    if (m == LumaMatrix::kRec709) red = 2126, blue = 722;             // Rec. 709
    if (m == LumaMatrix::kSmpte240M) red = 2120, blue = 870;          // SMPTE 240M
    const int32_t kr = red * scale / 10000, kb = blue * scale / 10000;
    return {kr, scale - kr - kb, kb};
}

static_assert(WeightsAt(LumaMatrix::kRec709, 219) == LumaWeights{46, 158, 15});
static_assert(WeightsAt(LumaMatrix::kSmpte240M, 219) == LumaWeights{46, 154, 19});
static_assert(WeightsAt(LumaMatrix::kRec601, 219) == LumaWeights{65, 130, 24});
static_assert(WeightsAt(LumaMatrix::kRec709, 876) == LumaWeights{186, 627, 63});
static_assert(WeightsAt(LumaMatrix::kSmpte240M, 876) == LumaWeights{185, 615, 76});
static_assert(WeightsAt(LumaMatrix::kRec601, 876) == LumaWeights{261, 516, 99});
static_assert(WeightsAt(LumaMatrix::kRec709, 3504) == LumaWeights{744, 2508, 252});
static_assert(WeightsAt(LumaMatrix::kSmpte240M, 3504) == LumaWeights{742, 2458, 304});
static_assert(WeightsAt(LumaMatrix::kRec601, 3504) == LumaWeights{1047, 2058, 399});

// One converted pixel: yo is luma without its black level (Y' − black).
struct YccSample {
    uint32_t yo, y, cb, cr;
};

template <int kInputBits, int kOutputBits>
class RgbToYcc {
    static_assert(kInputBits == 8 || kInputBits == 10);
    static_assert(kOutputBits >= 8 && kOutputBits <= 12);
    static constexpr int kUp = kOutputBits - 8;

public:
    static constexpr int32_t kMax = (1 << kInputBits) - 1;  // 255 or 1023
    static constexpr int32_t kThird = kMax / 3;             // 85 or 341
    static constexpr int32_t kScale = 219 << kUp;           // S
    static constexpr int32_t kRescale = kScale / 3;         // S / 3: 73, 292, 1168
    static constexpr int32_t kGain = 112 << kUp;
    static constexpr int32_t kCentre = 128 << kUp;
    static constexpr int32_t kBlack = 16 << kUp;

    explicit RgbToYcc(ColorSpace colorSpace)
        : w_(WeightsAt(MatrixOf(colorSpace), kScale)),
          db_(kScale - w_.kb),
          dr_(kScale - w_.kr),
          cbOffset_(db_ * kCentre + (db_ >> 1)),
          crOffset_(dr_ * kCentre + (dr_ >> 1))
    {
    }

    inline YccSample operator()(uint32_t r, uint32_t g, uint32_t b) const
    {
        const int32_t R = int32_t(r), G = int32_t(g), B = int32_t(b);
        const int32_t yo = (w_.kr * R + w_.kg * G + w_.kb * B + kMax / 2) / kMax;
        const int32_t rs = (R * kRescale + kThird / 2) / kThird;
        const int32_t bs = (B * kRescale + kThird / 2) / kThird;
        const int32_t cb = ((bs - yo) * kGain + cbOffset_) / db_;
        const int32_t cr = ((rs - yo) * kGain + crOffset_) / dr_;
        return {uint32_t(yo), uint32_t(yo + kBlack), uint32_t(cb), uint32_t(cr)};
    }

    // An alpha sample at video levels on the luma scale: (A·S + M / 2 − 1) / M + black,
    // transparent at black, opaque at white.
    static inline uint32_t VideoAlpha(uint32_t a) { return (a * kScale + kMax / 2 - 1) / kMax + kBlack; }

private:
    LumaWeights w_;
    int32_t db_, dr_;
    int32_t cbOffset_, crOffset_;
};

}  // namespace nacre
