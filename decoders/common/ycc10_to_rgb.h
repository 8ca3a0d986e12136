// Conversions of 10-bit video-range Y'CbCr samples (black 64, white 940, zero chroma 512)
// to every RGB-type precision, with their alpha mappings, and the 10-bit samples' way into
// the 4:4:4 Y'CbCr formats: written once for the 10-bit families (4:2:2 and 4:4:4,
// progressive and interlaced).
//
// The coefficients are those of ycc_to_rgb.h on the 876 scale (YccCoefficients(cs, 10)):
//   X_R = 448·(Y − 64) + (876 − Kr)·(Cr − 512)      X_B likewise with Kb and Cb
// Each precision scales X_R and X_B by its maximum over 448·876, rounds, and derives
// green from luma and the rounded, still unclamped red and blue. Unlike the 8-bit sources'
// forms, the video and studio forms round half away from zero.
#pragma once

#include <cstdint>

#include "decoders/common/pixel_formats.h"
#include "decoders/common/ycc_to_rgb.h"

namespace nacre {

// 8-bit full range: (85·X + 65408) / 130816, add-half-and-truncate, clamped to 0..255.
constexpr RgbValues NacreYCbCr10ToRGB8(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k)
{
    return NacreYCbCrToRGB8<10>(y, cb, cr, k);
}

// 'VRGB': X / 1792 rounded half away from zero, green likewise, + 16, clamped to 1..254.
constexpr RgbValues NacreYCbCr10ToVRGB(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k)
{
    return ycc_detail::Convert<Rounding::kHalfAwayFromZero>(y, cb, cr, k, {10, 1, 1792, 219, 16, 1, 254});
}

// 10-bit studio range: X / 448 rounded half away from zero, green likewise, + 64,
// clamped to 4..1019.
constexpr RgbValues NacreYCbCr10ToStudioRGB10(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k)
{
    return ycc_detail::Convert<Rounding::kHalfAwayFromZero>(y, cb, cr, k, {10, 1, 448, 876, 64, 4, 1019});
}

// 10-bit full range: (341·X + 65408) / 130816, add-half-and-truncate, clamped to 0..1023.
constexpr RgbValues NacreYCbCr10ToFullRGB10(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k)
{
    return ycc_detail::Convert<Rounding::kAddHalfTruncating>(y, cb, cr, k, {10, 341, 130816, 1023, 0, 0, 1023});
}

// 12-bit full range, which the 16-bit formats store shifted left by 4 (white 0xFFF0):
// (1365·X + 65408) / 130816, add-half-and-truncate, clamped to 0..4095. Each precision
// rounds on its own; this is not the 8-bit result scaled.
constexpr RgbValues NacreYCbCr10ToFullRGB12(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k)
{
    return ycc_detail::Convert<Rounding::kAddHalfTruncating>(y, cb, cr, k, {10, 1365, 130816, 4095, 0, 0, 4095});
}

// Video-range 10-bit alpha (64 transparent, 940 opaque) to full range at `maximum`:
// (maximum·(A − 64) + 438) / 876 truncated towards zero, clamped to 0..maximum.
constexpr uint32_t Alpha10VideoToFull(uint32_t a, int32_t maximum)
{
    return ClampTo((maximum * (int32_t(a) - 64) + 438) / 876, 0, maximum);
}

// How the converted values of a 10-bit video-range Y'CbCr source reach each RGB-type
// precision (the YccRgbWriter's Samples policy): 8-bit, video, studio and full 10-bit
// values as they are, the 12-bit values at the top of the 16-bit words; alpha expanded
// from video range.
struct Ycc10RgbSamples {
    static constexpr int kBits = 10;
    static constexpr uint32_t kAlphaFullScale16 = 0xFFF0;

    template <RgbScale S>
    static constexpr RgbValues Convert(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k)
    {
        if constexpr (S == RgbScale::k8) return NacreYCbCr10ToRGB8(y, cb, cr, k);
        else if constexpr (S == RgbScale::kVideo8) return NacreYCbCr10ToVRGB(y, cb, cr, k);
        else if constexpr (S == RgbScale::kStudio10) return NacreYCbCr10ToStudioRGB10(y, cb, cr, k);
        else if constexpr (S == RgbScale::kFull10) return NacreYCbCr10ToFullRGB10(y, cb, cr, k);
        else if constexpr (S == RgbScale::k16) return NacreYCbCr10ToFullRGB12(y, cb, cr, k);
        else static_assert(S == RgbScale::k8, "no conversion from 10-bit Y'CbCr to this precision");
    }
    template <RgbScale S>
    static inline uint32_t Map(uint32_t v)
    {
        return S == RgbScale::k16 ? v << 4 : v;
    }
    static inline uint32_t Alpha8(uint32_t a) { return Alpha10VideoToFull(a, 255); }
    static inline uint32_t Alpha16(uint32_t a) { return Alpha10VideoToFull(a, 4095) << 4; }
};

// 10-bit video-range samples into the 4:4:4 Y'CbCr formats (the YccPixelWriter's Samples
// policy). Chroma arrives doubled (YccPixel): its 10-bit value is the rounded mean
// (sum + 1) >> 1, which every format then takes at its own precision, so an 8-bit slot
// holds (a + b + 1) >> 3 of the two 10-bit samples. 8-bit slots truncate (>> 2); 'r408'
// keeps luma above black only ((Y − 64) >> 2, 0 below, no upper clamp) and expands alpha
// to full range; 'VUYA' and 'v408' keep video-range alpha; 'V416' holds every sample in
// the top 10 bits of its word.
struct VideoYcc10Samples {
    template <Dst D>
    static constexpr int kShift = D == Dst::kv410 ? 0 : D == Dst::kV416 ? 6 : -2;

    template <Dst D>
    static inline uint32_t AtPrecision(uint32_t v)
    {
        if constexpr (kShift<D> < 0) return v >> -kShift<D>;
        else return v << kShift<D>;
    }
    template <Dst D>
    static inline uint32_t Luma(uint32_t y)
    {
        if constexpr (D == Dst::kr408) return y > 64 ? (y - 64) >> 2 : 0;
        else return AtPrecision<D>(y);
    }
    template <Dst D>
    static inline uint32_t Chroma(uint32_t sum)
    {
        return AtPrecision<D>((sum + 1) >> 1);
    }
    template <Dst D>
    static inline uint32_t Alpha(uint32_t a)
    {
        if constexpr (D == Dst::kr408) return Alpha10VideoToFull(a, 255);
        else return AtPrecision<D>(a);
    }
};

}  // namespace nacre
