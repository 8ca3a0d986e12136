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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "decoders/common/pixel_formats.h"
#include "decoders/common/ycc_to_rgb.h"

namespace nacre {

namespace ycc_detail {

// The form of each RGB-type precision from 10-bit sources (see ycc_to_rgb.h's FormOf):
//   k8        85·X / 130816, add-half-and-truncate, 0..255
//   kVideo8   X / 1792 rounded half away from zero, + 16, 1..254 ('VRGB')
//   kStudio10 X / 448 rounded half away from zero, + 64, 4..1019
//   kFull10   341·X / 130816, add-half-and-truncate, 0..1023
//   k16       12-bit full range: 1365·X / 130816, add-half-and-truncate, 0..4095, which
//             the 16-bit formats store shifted left by 4 (white 0xFFF0). Each precision
//             rounds on its own; this is not the 8-bit result scaled.
template <RgbScale S>
constexpr Form Form10Of()
{
    if constexpr (S == RgbScale::k8) return FormOf<RgbScale::k8>(10);
    else if constexpr (S == RgbScale::kVideo8) return {10, 1, 1792, 219, 16, 1, 254, Rounding::kHalfAwayFromZero};
    else if constexpr (S == RgbScale::kStudio10) return {10, 1, 448, 876, 64, 4, 1019, Rounding::kHalfAwayFromZero};
    else if constexpr (S == RgbScale::kFull10)
        return {10, 341, 130816, 1023, 0, 0, 1023, Rounding::kAddHalfTruncating};
    else if constexpr (S == RgbScale::k16)
        return {10, 1365, 130816, 4095, 0, 0, 4095, Rounding::kAddHalfTruncating};
    else static_assert(S == RgbScale::k8, "no conversion from 10-bit Y'CbCr to this precision");
}

template <RgbScale S>
constexpr RgbValues Convert10At(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k)
{
    constexpr Form f = Form10Of<S>();
    return Convert<f.rounding>(y, cb, cr, k, f);
}

}  // namespace ycc_detail

// 8-bit full range: (85·X + 65408) / 130816, add-half-and-truncate, clamped to 0..255.
constexpr RgbValues NacreYCbCr10ToRGB8(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k)
{
    return ycc_detail::Convert10At<RgbScale::k8>(y, cb, cr, k);
}

// 'VRGB': X / 1792 rounded half away from zero, green likewise, + 16, clamped to 1..254.
constexpr RgbValues NacreYCbCr10ToVRGB(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k)
{
    return ycc_detail::Convert10At<RgbScale::kVideo8>(y, cb, cr, k);
}

// 10-bit studio range: X / 448 rounded half away from zero, green likewise, + 64,
// clamped to 4..1019.
constexpr RgbValues NacreYCbCr10ToStudioRGB10(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k)
{
    return ycc_detail::Convert10At<RgbScale::kStudio10>(y, cb, cr, k);
}

// 10-bit full range: (341·X + 65408) / 130816, add-half-and-truncate, clamped to 0..1023.
constexpr RgbValues NacreYCbCr10ToFullRGB10(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k)
{
    return ycc_detail::Convert10At<RgbScale::kFull10>(y, cb, cr, k);
}

// 12-bit full range, which the 16-bit formats store shifted left by 4 (white 0xFFF0):
// (1365·X + 65408) / 130816, add-half-and-truncate, clamped to 0..4095.
constexpr RgbValues NacreYCbCr10ToFullRGB12(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k)
{
    return ycc_detail::Convert10At<RgbScale::k16>(y, cb, cr, k);
}

// Video-range 10-bit alpha (64 transparent, 940 opaque) to full range at `maximum`:
// (maximum·(A − 64) + 438) / 876 truncated towards zero, clamped to 0..maximum.
constexpr uint32_t Alpha10VideoToFull(uint32_t a, int32_t maximum)
{
    return ClampTo((maximum * (int32_t(a) - 64) + 438) / 876, 0, maximum);
}

#if defined(__SSE2__)
// Alpha10VideoToFull of eight samples in 16-bit lanes: (kMaximum·(A − 64) + 438) / 876, the
// quotient a product with the reciprocal truncated towards zero (checked for every sample
// under every rounding mode), clamped to 0..kMaximum.
template <int16_t kMaximum>
NACRE_ALWAYS_INLINE __m128i Alpha10VideoToFullLanes(__m128i a)
{
    const __m128i above = _mm_sub_epi16(a, _mm_set1_epi16(64));
    const __m128i terms = _mm_set1_epi32(int32_t(uint32_t(uint16_t(kMaximum)) | uint32_t(438) << 16));
    const __m128i one = _mm_set1_epi16(1);
    const __m128 byDivisor = _mm_set1_ps(ReciprocalAtOrAbove(876));
    const auto expand = [&](__m128i withOne) {
        return _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(_mm_madd_epi16(withOne, terms)), byDivisor));
    };
    const __m128i v = _mm_packs_epi32(expand(_mm_unpacklo_epi16(above, one)), expand(_mm_unpackhi_epi16(above, one)));
    return _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), _mm_set1_epi16(kMaximum));
}

// Alpha10VideoToFull(A, 255) of eight samples (each below 2^11) in 16-bit lanes, in 16-bit
// integer steps: t = 32·A − 1993 saturated at 0, which is 32·(A − 64) + 55 from A = 63 on,
// then (t·38155) >> 22 through the high half of the product and the clamp at 255. For A
// from 64 to 940 the product gives the quotient exactly, below that it gives 0 (t < 55),
// above it at least 255, as the truncating division and its clamp do (checked for every
// sample).
NACRE_ALWAYS_INLINE __m128i Alpha10VideoToFull8Lanes(__m128i a)
{
    const __m128i t = _mm_subs_epu16(_mm_slli_epi16(a, 5), _mm_set1_epi16(1993));
    const __m128i v = _mm_srli_epi16(_mm_mulhi_epu16(t, _mm_set1_epi16(int16_t(38155))), 6);
    return _mm_min_epi16(v, _mm_set1_epi16(255));
}
#endif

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
        return ycc_detail::Convert10At<S>(y, cb, cr, k);
    }
    // Left shift of each precision's converted values.
    template <RgbScale S>
    static constexpr int kMapShift = S == RgbScale::k16 ? 4 : 0;
    template <RgbScale S>
    static inline uint32_t Map(uint32_t v)
    {
        return v << kMapShift<S>;
    }
    static inline uint32_t Alpha8(uint32_t a) { return Alpha10VideoToFull(a, 255); }
    static inline uint32_t Alpha16(uint32_t a) { return Alpha10VideoToFull(a, 4095) << 4; }

    // Runs (YccRgbWriter::PutRun), as YccRgbSamples describes them.
    using RunSample = uint16_t;
    static constexpr int32_t kRunLumaOffset = 0;
    template <RgbScale S>
    static constexpr ycc_detail::Form kRunForm = ycc_detail::Form10Of<S>();
#if defined(__SSE2__)
    static NACRE_ALWAYS_INLINE __m128i Alpha8Lanes(__m128i a) { return Alpha10VideoToFull8Lanes(a); }
    static NACRE_ALWAYS_INLINE __m128i Alpha16Lanes(__m128i a)
    {
        return _mm_slli_epi16(Alpha10VideoToFullLanes<4095>(a), 4);
    }
#endif
    // Alpha16Lanes divides in floats: a writer keeps its last result for blocks of the same
    // samples; Alpha8Lanes is a few integer steps.
    static constexpr bool kReuseAlpha8Lanes = false, kReuseAlpha16Lanes = true;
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
