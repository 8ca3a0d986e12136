// Conversion of video-range Y'CbCr samples to RGB, for every family whose source is
// Y'CbCr, and the writer that takes such a family's pixels to the RGB-type destinations.
//
// The luma coefficient set (Kr, Kg, Kb) is chosen once per call from colorSpace, on the
// 219 scale for 8-bit sources and on the 876 scale for 10-bit ones. With Y, Cb, Cr the
// source samples (black 16, zero chroma 128 at 8 bits):
//   X_R = 112·(Y − 16) + (219 − Kr)·(Cr − 128)      X_B likewise with Kb and Cb
// are video-range red and blue less 16, times 112. Each output precision scales them to
// its own range, rounds, and derives green from luma and the rounded, still unclamped red
// and blue:  G = (M·(Y − 16) − Kr·R − Kb·B) / Kg  for the output maximum M. Offsets and
// clamps come last, so a red or blue far outside the range enters green as it is.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/nacre_decoder.h"
#include "decoders/common/pixel_formats.h"
#include "decoders/common/rgb_to_ycc.h"
#include "decoders/common/rgb_writers.h"
#include "decoders/common/routine_frame.h"
#include "decoders/common/sse2_stages.h"

namespace nacre {

// ---- rounding rules ----

// Truncating division by a divisor fixed for a whole call (green's Kg), as a multiply and a
// shift: with m = ceil(2^40 / d) the quotient is exact for |n| < 2^28 and 16 <= d < 4096,
// since the error a·(m·d − 2^40) / (d·2^40) < a / 2^40 stays below 1/d (any fraction of
// a/d is at most 1 − 1/d), and a·m stays below 2^64.
struct TruncatingDivisor {
    int32_t d;
    uint64_t m;
    constexpr TruncatingDivisor(int32_t divisor)
        : d(divisor), m(((uint64_t(1) << 40) + uint64_t(divisor) - 1) / uint64_t(divisor))
    {
    }
    constexpr int32_t Divide(int32_t n) const
    {
        const uint64_t a = n < 0 ? uint64_t(-int64_t(n)) : uint64_t(n);
        const int32_t q = int32_t((a * m) >> 40);
        return n < 0 ? -q : q;
    }
};
constexpr int32_t Quotient(int32_t n, int32_t d) { return n / d; }
constexpr int32_t Quotient(int32_t n, const TruncatingDivisor& d) { return d.Divide(n); }
constexpr int32_t Half(int32_t d) { return d / 2; }
constexpr int32_t Half(const TruncatingDivisor& d) { return d.d / 2; }

// Adds half the divisor, then divides with C's truncation towards zero: a negative
// numerator is rounded towards zero from its half, not away from it (−636 / 112 gives −5).
template <class Divisor>
constexpr int32_t DivideAddHalfTruncating(int32_t n, const Divisor& d)
{
    return Quotient(n + Half(d), d);
}

// Rounds half away from zero: half the divisor added to a non-negative numerator and
// subtracted from a negative one before the truncating division.
template <class Divisor>
constexpr int32_t DivideRoundHalfAway(int32_t n, const Divisor& d)
{
    return Quotient(n >= 0 ? n + Half(d) : n - Half(d), d);
}

enum class Rounding { kAddHalfTruncating, kHalfAwayFromZero };

template <Rounding R, class Divisor>
constexpr int32_t Divide(int32_t n, const Divisor& d)
{
    return R == Rounding::kAddHalfTruncating ? DivideAddHalfTruncating(n, d) : DivideRoundHalfAway(n, d);
}

constexpr uint32_t ClampTo(int32_t v, int32_t lo, int32_t hi) { return uint32_t(v < lo ? lo : v > hi ? hi : v); }

// ---- coefficient sets ----

// Kr, Kg, Kb on the luma scale of a source of `bits` (8: 219, 10: 876): 1 Rec. 709,
// 2 SMPTE 240M, every other 32-bit value Rec. 601; with the division by Kg prepared once.
struct YccToRgbCoefficients : LumaWeights {
    TruncatingDivisor byKg;
    constexpr YccToRgbCoefficients(const LumaWeights& k) : LumaWeights(k), byKg(k.kg) {}
};

constexpr YccToRgbCoefficients YccCoefficients(ColorSpace colorSpace, int bits)
{
    return WeightsAt(MatrixOf(colorSpace), 219 << (bits - 8));
}

// ---- the conversion variants ----

struct RgbValues {
    uint32_t r, g, b;
    friend constexpr bool operator==(const RgbValues&, const RgbValues&) = default;
};

namespace ycc_detail {

// One output precision: source levels at `bits`, the scaling of X and the green multiplier,
// the rounding rule, the offset and the clamp.
struct Form {
    int bits;       // source sample bits
    int32_t xMul;   // R, B = divide(xMul·X, xDiv)
    int32_t xDiv;
    int32_t gMul;   // G = divide(gMul·(Y − black) − Kr·R − Kb·B, Kg)
    int32_t offset; // added to R, G and B before the clamp
    int32_t lo, hi;
    Rounding rounding;
};

template <Rounding R>
constexpr RgbValues Convert(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k, const Form& f)
{
    const int32_t up = f.bits - 8;
    const int32_t scale = 219 << up, black = 16 << up, centre = 128 << up;
    const int32_t luma = (112 << up) * (y - black);
    const int32_t xr = luma + (scale - k.kr) * (cr - centre);
    const int32_t xb = luma + (scale - k.kb) * (cb - centre);
    const int32_t r = Divide<R>(f.xMul * xr, f.xDiv);
    const int32_t b = Divide<R>(f.xMul * xb, f.xDiv);
    const int32_t g = Divide<R>(f.gMul * (y - black) - k.kr * r - k.kb * b, k.byKg);
    return {ClampTo(r + f.offset, f.lo, f.hi), ClampTo(g + f.offset, f.lo, f.hi), ClampTo(b + f.offset, f.lo, f.hi)};
}

// The form of each RGB-type precision (from 8-bit sources; FormOf<k8>(10) from 10-bit ones).
//   k8        X·255 / (112·219) = 85·X / 8176, add-half-and-truncate, 0..255; at 10 bits every
//             constant scales with the depth: 85·X / (8176·16)
//   kVideo8   X / 112 rounded half away from zero, + 16, 1..254 ('VRGB')
//   kStudio10 4·X / 112, add-half-and-truncate, + 64, 4..1019
//   kFull10, k16   9-bit full range: 7·X / 336, add-half-and-truncate, 0..511, which the
//             full-range 10-bit and the 16-bit formats carry scaled (white 1022 and 0xFF80)
template <RgbScale S>
constexpr Form FormOf(int bits = 8)
{
    if constexpr (S == RgbScale::k8)
        return {bits, 85, 8176 << (2 * (bits - 8)), 255, 0, 0, 255, Rounding::kAddHalfTruncating};
    else if constexpr (S == RgbScale::kVideo8) return {8, 1, 112, 219, 16, 1, 254, Rounding::kHalfAwayFromZero};
    else if constexpr (S == RgbScale::kStudio10) return {8, 4, 112, 876, 64, 4, 1019, Rounding::kAddHalfTruncating};
    else if constexpr (S == RgbScale::kFull10 || S == RgbScale::k16)
        return {8, 7, 336, 511, 0, 0, 511, Rounding::kAddHalfTruncating};
    else static_assert(S == RgbScale::k8, "no conversion from Y'CbCr to this precision");
}

template <RgbScale S, int kBits = 8>
constexpr RgbValues ConvertAt(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k)
{
    constexpr Form f = FormOf<S>(kBits);
    return Convert<f.rounding>(y, cb, cr, k, f);
}

}  // namespace ycc_detail

// 8-bit full-range RGB: X·255 / (112·219), add-half-and-truncate, clamped to 0..255.
// At 10 bits every constant scales with the depth: X·255 / (448·876).
template <int kBits = 8>
constexpr RgbValues NacreYCbCrToRGB8(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k)
{
    return ycc_detail::ConvertAt<RgbScale::k8, kBits>(y, cb, cr, k);
}

// Video-range 8-bit RGB ('VRGB'): X / 112 rounded half away from zero, green likewise,
// then + 16 and clamped to 1..254.
constexpr RgbValues NacreYCbCrToVRGB(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k)
{
    return ycc_detail::ConvertAt<RgbScale::kVideo8>(y, cb, cr, k);
}

// 10-bit studio-range RGB: 4·X / 112, add-half-and-truncate, + 64, clamped to 4..1019.
constexpr RgbValues NacreYCbCrToStudioRGB10(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k)
{
    return ycc_detail::ConvertAt<RgbScale::kStudio10>(y, cb, cr, k);
}

// 9-bit full-range RGB: 7·X / 336, add-half-and-truncate, clamped to 0..511. The full-range
// 10-bit and the 16-bit formats carry these values scaled (white 1022 and 0xFF80).
constexpr RgbValues NacreYCbCrToFullRGB9(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k)
{
    return ycc_detail::ConvertAt<RgbScale::kFull10>(y, cb, cr, k);
}

// The variant each RGB-type precision is converted with.
template <RgbScale S>
constexpr RgbValues YCbCrToRgbAt(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k)
{
    return ycc_detail::ConvertAt<S>(y, cb, cr, k);
}

// ---- row-wise conversion ----

// The double above 1 / d by at most two units in the last place, whatever the rounding mode.
// (The lane constants take it as worked out while compiling: the 32-bit build's plain code
// divides in the x87's extended precision, whose double rounding puts the quotient one unit
// from SSE2's for some divisors.)
constexpr double ReciprocalAboveWide(int32_t d)
{
    return std::bit_cast<double>(std::bit_cast<uint64_t>(1.0 / double(d)) + 1);
}

// m / d raised by 2^18 units in the last place, a factor 1 + e with 2^-35 < e < 2^-33
// whatever the rounding mode (a unit is 2^-53 to 2^-52 of the value).
constexpr double ScaleAboveWide(int32_t m, int32_t d)
{
    return std::bit_cast<double>(std::bit_cast<uint64_t>(double(m) / double(d)) + (uint64_t(1) << 18));
}

#if defined(__SSE2__)
// n / (2^kShift · d) truncated towards zero, for four numerators: first the truncating
// shift (n + (2^kShift − 1 if n < 0)) >> kShift, then trunc(float(m) · reciprocal) with
// reciprocal = ReciprocalAtOrAbove(d). Truncating twice gives the truncated quotient. The
// product truncates exactly whatever the rounding mode while |m| < 2^22: it is at least
// m / d in magnitude (the reciprocal is at or above 1 / d, rounding is monotonic and an
// integer quotient is a float), and exceeds it by less than |m / d| · 2^-22 (the
// reciprocal's excess and the product's rounding, 2^-23 each), which stays below the 1 / d
// that separates a quotient with a fraction from the next integer.
template <int kShift>
NACRE_ALWAYS_INLINE __m128i TruncatingQuotientLanes(__m128i n, __m128 reciprocal)
{
    if constexpr (kShift != 0) {
        const __m128i bias = _mm_srli_epi32(_mm_srai_epi32(n, 31), 32 - kShift);
        n = _mm_srai_epi32(_mm_add_epi32(n, bias), kShift);
    }
    return _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(n), reciprocal));
}

// n / d truncated towards zero for any four 32-bit numerators: trunc(double(n) · reciprocal)
// with reciprocal = ReciprocalAboveWide(d), exact by the argument above with 2^-51 for 2^-22.
NACRE_ALWAYS_INLINE __m128i TruncatingQuotientLanesWide(__m128i n, __m128d reciprocal)
{
    const __m128i lo = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtepi32_pd(n), reciprocal));
    const __m128i hi = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(n, n)), reciprocal));
    return _mm_unpacklo_epi64(lo, hi);
}
#endif

// Every quotient below is trunc(float(n) · ReciprocalAtOrAbove(d)) of a numerator exact in
// a float, which truncates towards zero like the per-pixel division; the run tests check
// that for every numerator the conversion can form, under every rounding mode, since the
// one rounded step (the product) follows the processor's mode.
//
// Converts video-range Y'CbCr pixels of kForm's source depth a run at a time: planar Y', Cb
// and Cr (chroma the rounded means) into R, G, B at kForm's precision, clamped, each the
// value the per-pixel conversion ycc_detail::Convert gives. The run's luma is carried
// kLumaOffset below the video scale (a source coding luma above black stores it as coded).
// With SSE2 (the 64-bit baseline) eight pixels a step in vector lanes: the numerators exact
// in 32-bit lanes, each division a multiplication by the divisor's reciprocal truncated
// towards zero; without it, pixel by pixel.
template <ycc_detail::Form kForm, int32_t kLumaOffset = 0>
class YccToRgbRun {
    static_assert(kForm.bits == 8 || kForm.bits == 10);
    static constexpr int kUp = kForm.bits - 8;
    static constexpr int32_t kBlack = 16 << kUp, kCentre = 128 << kUp;
    // X = lumaTerm·(Y − black) + (scale − K)·(C − centre), below kXBound in magnitude.
    static constexpr int32_t kLumaTerm = 112 << kUp;
    static constexpr int64_t kXBound = int64_t(kLumaTerm) * (1 << kForm.bits) + int64_t(219 << kUp) * kCentre;
    // xMul folds into the 16-bit multipliers where it fits. Where it does not, a factor of it
    // may go to the samples instead: the luma and chroma differences (below 2^kForm.bits in
    // magnitude) times kInputMul stay within 16 bits, and the terms times xMul / kInputMul
    // too, so the one pmaddwd still forms xMul·X exactly. Otherwise X is multiplied in the
    // division (kMulInDoubles).
    static constexpr int32_t kInputMul = [] {
        for (int32_t m = 1; m << kForm.bits <= 32768; ++m)
            if (kForm.xMul % m == 0 && (kForm.xMul / m) * (219 << kUp) < 32768) return m;
        return 0;
    }();
    static constexpr bool kFoldMul = kInputMul != 0;
    static constexpr int64_t kRedBlueBound = kForm.xMul * kXBound + kForm.xDiv / 2;
    static_assert(kRedBlueBound < (int64_t(1) << 31));
    // The float step takes numerators below kFloatLimit: 2^22 by the argument at
    // TruncatingQuotientLanes; at 8 bits up to 2^24, every input there being checked under
    // every rounding mode. A numerator beyond it is first shifted by the divisor's power of
    // two; where that does not bring it below, the division is done in doubles.
    static constexpr int64_t kFloatLimit = kForm.bits == 8 ? 1 << 24 : 1 << 22;
    static constexpr int kShiftable = std::countr_zero(uint32_t(kForm.xDiv));
    static constexpr int kPreShift = kRedBlueBound < kFloatLimit ? 0 : kShiftable;
    static constexpr int64_t kMaxKrKb = [] {
        int64_t m = 0;
        for (LumaMatrix x : {LumaMatrix::kRec601, LumaMatrix::kRec709, LumaMatrix::kSmpte240M}) {
            const LumaWeights w = WeightsAt(x, 219 << kUp);
            m = std::max<int64_t>(m, w.kr + w.kb + w.kg / 2);
        }
        return m;
    }();

public:
    using Sample = std::conditional_t<kForm.bits == 8, uint8_t, uint16_t>;
    static constexpr uint32_t kBlock = 8;  // the arrays hold the count rounded up to this
    // Where xMul does not fold, red and blue are worked in doubles as X·s + 1/2 truncated,
    // s = xMul / xDiv raised by a factor 1 + e, 2^-35 < e < 2^-33 (ScaleAboveWide). With
    // q = (xMul·X + xDiv / 2) / xDiv = X·xMul / xDiv + 1/2 (xDiv even) and |X·xMul / xDiv|
    // below 2^14, the two rounded steps err by at most 2^-38 together, and the raise moves
    // X·s by at most 2^14·2^-33 = 2^-19. So where q has a fraction (at least 1 / xDiv >
    // 2^-17 from any integer) the result truncates as q does; where q is a nonzero integer
    // k, |X·xMul / xDiv| >= 1/2 has k's sign and the raise, at least 2^-36, moves the
    // result away from zero by more than the rounding can bring it back, so it truncates to
    // k. That is one step fewer than forming xMul·X first.
    static constexpr bool kMulInDoubles = !kFoldMul;
    static_assert(!kMulInDoubles || (kForm.rounding == Rounding::kAddHalfTruncating && kForm.xDiv % 2 == 0 &&
                                     kForm.xDiv < (1 << 17) && kXBound * kForm.xMul / kForm.xDiv < (1 << 14)));
    // Whether red and blue are divided in doubles; else the float divisions' divisors and
    // numerator bounds, for the tests.
    static constexpr bool kRedBlueWide = kMulInDoubles || (kRedBlueBound >> kPreShift) >= kFloatLimit;
    static constexpr int32_t kRedBlueDivisor = kForm.xDiv >> kPreShift;
    static constexpr int32_t kRedBlueQuotientBound = int32_t(kRedBlueBound >> kPreShift) + 1;
    static constexpr int64_t kXLimit = kXBound;
    // The green numerators gMul·(Y − black) − Kr·R − Kb·B, R and B the unclamped rounded
    // values, and the half added stay below this in magnitude.
    static constexpr int64_t kGreenBound =
        int64_t(kForm.gMul) * (1 << kForm.bits) + kMaxKrKb * (kRedBlueBound / kForm.xDiv + 1);
    // A green numerator at or beyond ±kFloatLimit need not divide exactly when the float
    // step's quotient there lies beyond the clamp: the step is monotonic (each rounding
    // is), and at ±kFloatLimit, a power of two, it is exactly ±kFloatLimit times the
    // reciprocal, at least kFloatLimit / Kg in magnitude. Where that passes both ends of the
    // clamp for every matrix, green takes the float step whatever its bound (kGreenClamped;
    // checked for every numerator after the clamp), else beyond kFloatLimit doubles.
    static constexpr int64_t kMaxKg = [] {
        int64_t m = 0;
        for (LumaMatrix x : {LumaMatrix::kRec601, LumaMatrix::kRec709, LumaMatrix::kSmpte240M})
            m = std::max<int64_t>(m, WeightsAt(x, 219 << kUp).kg);
        return m;
    }();
    static constexpr bool kGreenClamped = kGreenBound >= kFloatLimit && kFloatLimit / kMaxKg > kForm.hi - kForm.offset &&
                                          -(kFloatLimit / kMaxKg) < kForm.lo - kForm.offset;
    static constexpr bool kGreenWide = kGreenBound >= kFloatLimit && !kGreenClamped;
    // The lane constants of the call, worked out by the plain code (sse2_stages.h).
    explicit YccToRgbRun(const YccToRgbCoefficients& k)
        : k_(k), redTerms_(Pairs(int16_t(kFold * kLumaTerm), int16_t(kFold * ((219 << kUp) - k.kr)))),
          blueTerms_(Pairs(int16_t(kFold * kLumaTerm), int16_t(kFold * ((219 << kUp) - k.kb)))),
          greenLumaRed_(Pairs(int16_t(kForm.gMul), int16_t(-k.kr))), greenBlue_(Pairs(int16_t(-k.kb), 0)),
          greenHalf_(LaneWords::Of32(uint32_t(k.kg / 2))), greenReciprocal_(LaneWords::OfFloat(ReciprocalAtOrAbove(k.kg)))
    {
        const uint64_t wide = std::bit_cast<uint64_t>(GreenReciprocalWide(k.kg));
        greenReciprocalWide_ = LaneWords{{uint32_t(wide), uint32_t(wide >> 32), uint32_t(wide), uint32_t(wide >> 32)}};
    }

    // n pixels; y, cb, cr readable and r, g, b writable for n rounded up to kBlock. kLanes: in
    // vector lanes (compiled with SSE2 only), else pixel by pixel.
    template <bool kLanes>
    NACRE_ALWAYS_INLINE void Convert(const Sample* y, const Sample* cb, const Sample* cr, uint32_t n, uint16_t* r,
                                     uint16_t* g, uint16_t* b) const
    {
#if defined(__SSE2__)
        if constexpr (kLanes) {
            for (uint32_t i = 0; i < n; i += kBlock) Block(y + i, cb + i, cr + i, r + i, g + i, b + i);
            return;
        }
#else
        static_assert(!kLanes, "the lane path is compiled with SSE2 only");
#endif
        for (uint32_t i = 0; i < n; ++i) {
            const RgbValues v = ycc_detail::Convert<kForm.rounding>(int32_t(y[i]) + kLumaOffset, cb[i], cr[i], k_,
                                                                    kForm);
            r[i] = uint16_t(v.r), g[i] = uint16_t(v.g), b[i] = uint16_t(v.b);
        }
    }
    // The build's own path: in lanes where SSE2 is the baseline.
    void operator()(const Sample* y, const Sample* cb, const Sample* cr, uint32_t n, uint16_t* r, uint16_t* g,
                    uint16_t* b) const
    {
        Convert<kSse2Baseline>(y, cb, cr, n, r, g, b);
    }


#if defined(__SSE2__)
    // Eight samples in 16-bit lanes.
    static NACRE_ALWAYS_INLINE __m128i LoadLanes(const Sample* p)
    {
        if constexpr (sizeof(Sample) == 1)
            return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
        else return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }

    // Eight pixels whose samples are in 16-bit lanes: R, G and B, offset and clamped.
    NACRE_ALWAYS_INLINE void Lanes(__m128i y, __m128i cb, __m128i cr, __m128i& r, __m128i& g, __m128i& b) const
    {
        const __m128i luma = _mm_sub_epi16(y, _mm_set1_epi16(int16_t(kBlack - kLumaOffset)));
        const __m128i scaledLuma = ByInputMul(luma);
        const __m128i red =
            RedOrBlue(scaledLuma, ByInputMul(_mm_sub_epi16(cr, _mm_set1_epi16(int16_t(kCentre)))), Load(redTerms_));
        const __m128i blue =
            RedOrBlue(scaledLuma, ByInputMul(_mm_sub_epi16(cb, _mm_set1_epi16(int16_t(kCentre)))), Load(blueTerms_));
        // gMul·(Y − black) − Kr·R − Kb·B, four pixels a half.
        const __m128i lumaRedLo = _mm_unpacklo_epi16(luma, red), lumaRedHi = _mm_unpackhi_epi16(luma, red);
        const __m128i blueLo = _mm_unpacklo_epi16(blue, _mm_setzero_si128());
        const __m128i blueHi = _mm_unpackhi_epi16(blue, _mm_setzero_si128());
        const __m128i greenLumaRed = Load(greenLumaRed_), greenBlue = Load(greenBlue_), greenHalf = Load(greenHalf_);
        const __m128 greenReciprocal = LoadFloats(greenReciprocal_);
        const __m128d greenReciprocalWide = _mm_castsi128_pd(Load(greenReciprocalWide_));
        const __m128i greenLo = Divide<kGreenWide>(
            _mm_add_epi32(_mm_madd_epi16(lumaRedLo, greenLumaRed), _mm_madd_epi16(blueLo, greenBlue)), greenHalf,
            greenReciprocal, greenReciprocalWide);
        const __m128i greenHi = Divide<kGreenWide>(
            _mm_add_epi32(_mm_madd_epi16(lumaRedHi, greenLumaRed), _mm_madd_epi16(blueHi, greenBlue)), greenHalf,
            greenReciprocal, greenReciprocalWide);
        r = Clamped(red);
        g = Clamped(_mm_packs_epi32(greenLo, greenHi));
        b = Clamped(blue);
    }
#endif

private:
    static constexpr int32_t kFold = kFoldMul ? kForm.xMul / kInputMul : 1;

    // ReciprocalAboveWide(kg) as worked out while compiling for the matrices' Kg.
    static double GreenReciprocalWide(int32_t kg)
    {
        static constexpr std::array<double, 3> kWide = [] {
            std::array<double, 3> t{};
            for (size_t i = 0; i < 3; ++i) t[i] = ReciprocalAboveWide(WeightsAt(kLumaMatrices[i], 219 << kUp).kg);
            return t;
        }();
        for (size_t i = 0; i < 3; ++i)
            if (WeightsAt(kLumaMatrices[i], 219 << kUp).kg == kg) return kWide[i];
        return ReciprocalAboveWide(kg);
    }
    static constexpr LaneWords Pairs(int16_t even, int16_t odd)
    {
        return LaneWords::Of32(uint32_t(uint16_t(even)) | uint32_t(uint16_t(odd)) << 16);
    }

#if defined(__SSE2__)

    // Sample differences times kInputMul, in 16-bit lanes.
    static NACRE_ALWAYS_INLINE __m128i ByInputMul(__m128i v)
    {
        if constexpr (kInputMul > 1) return _mm_mullo_epi16(v, _mm_set1_epi16(int16_t(kInputMul)));
        else return v;
    }

    // The division of four numerators by the rounding rule of the form: half the divisor
    // added (or, rounding half away from zero, added with the numerator's sign), then the
    // truncating division.
    template <bool kWideDivision, int kShift = 0>
    static NACRE_ALWAYS_INLINE __m128i Divide(__m128i n, __m128i half, __m128 reciprocal, __m128d wide)
    {
        if constexpr (kForm.rounding == Rounding::kHalfAwayFromZero) {
            const __m128i sign = _mm_srai_epi32(n, 31);
            half = _mm_sub_epi32(_mm_xor_si128(half, sign), sign);
        }
        if constexpr (kWideDivision) return TruncatingQuotientLanesWide(_mm_add_epi32(n, half), wide);
        else return TruncatingQuotientLanes<kShift>(_mm_add_epi32(n, half), reciprocal);
    }

    // R or B of eight pixels from (Y − black, C − centre) and the folded multipliers,
    // unclamped, in 16-bit lanes.
    static NACRE_ALWAYS_INLINE __m128i RedOrBlue(__m128i luma, __m128i chroma, __m128i terms)
    {
        const __m128i half = _mm_set1_epi32(kForm.xDiv / 2);
        const __m128 reciprocal = _mm_set1_ps(ReciprocalAtOrAbove(kRedBlueDivisor));
        constexpr double kWide = kRedBlueWide ? ReciprocalAboveWide(kForm.xDiv) : 0.0;
        const __m128d wide = _mm_set1_pd(kWide);
        if constexpr (kMulInDoubles) {
            return _mm_packs_epi32(ScaledQuotientLanes(_mm_madd_epi16(_mm_unpacklo_epi16(luma, chroma), terms)),
                                   ScaledQuotientLanes(_mm_madd_epi16(_mm_unpackhi_epi16(luma, chroma), terms)));
        } else {
            const __m128i lo = Divide<kRedBlueWide, kPreShift>(_mm_madd_epi16(_mm_unpacklo_epi16(luma, chroma), terms),
                                                               half, reciprocal, wide);
            const __m128i hi = Divide<kRedBlueWide, kPreShift>(_mm_madd_epi16(_mm_unpackhi_epi16(luma, chroma), terms),
                                                               half, reciprocal, wide);
            return _mm_packs_epi32(lo, hi);
        }
    }

public:
    // (xMul·X + half) / xDiv truncated towards zero for four X (|X| < kXBound), in doubles:
    // the form's red or blue before its offset and clamp, where xMul does not fold.
    static NACRE_ALWAYS_INLINE __m128i ScaledQuotientLanes(__m128i x)
        requires kMulInDoubles
    {
        constexpr double kScale = ScaleAboveWide(kForm.xMul, kForm.xDiv);
        const __m128d scale = _mm_set1_pd(kScale), half = _mm_set1_pd(0.5);
        const auto quotients = [&](__m128i two) {
            return _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(two), scale), half));
        };
        return _mm_unpacklo_epi64(quotients(x), quotients(_mm_unpackhi_epi64(x, x)));
    }

private:

    // The offset added and the clamp.
    static NACRE_ALWAYS_INLINE __m128i Clamped(__m128i v)
    {
        v = _mm_add_epi16(v, _mm_set1_epi16(int16_t(kForm.offset)));
        return _mm_min_epi16(_mm_max_epi16(v, _mm_set1_epi16(int16_t(kForm.lo))), _mm_set1_epi16(int16_t(kForm.hi)));
    }

    NACRE_ALWAYS_INLINE void Block(const Sample* y, const Sample* cb, const Sample* cr, uint16_t* r, uint16_t* g,
                                   uint16_t* b) const
    {
        __m128i red, green, blue;
        Lanes(LoadLanes(y), LoadLanes(cb), LoadLanes(cr), red, green, blue);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(r), red);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(g), green);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b), blue);
    }

#endif

    YccToRgbCoefficients k_;
    LaneWords redTerms_, blueTerms_, greenLumaRed_, greenBlue_, greenHalf_, greenReciprocal_, greenReciprocalWide_;
};

// The run conversion of 8-bit video-range sources into precision S.
template <RgbScale S>
using YccToRgbRow8 = YccToRgbRun<ycc_detail::FormOf<S>()>;

// ---- alpha range expansion ----

// Video-range alpha (16 transparent, 235 opaque) to full 8-bit range:
// (255·A − 3971) / 219 truncated towards zero, clamped to 0..255.
constexpr uint32_t AlphaVideoToFull8(uint32_t a) { return ClampTo((255 * int32_t(a) - 3971) / 219, 0, 255); }

// The same to full 9-bit range, for the 16-bit formats: (511·A − 8067) / 219, 0..511.
constexpr uint32_t AlphaVideoToFull9(uint32_t a) { return ClampTo((511 * int32_t(a) - 8067) / 219, 0, 511); }

#if defined(__SSE2__)
// Either expansion of eight 8-bit alpha samples in 16-bit lanes, kFull 255 or 511:
// (kFull·A − (16·kFull − 109)) / 219, the quotient a product with the reciprocal truncated
// towards zero (checked for every sample under every rounding mode), clamped to 0..kFull.
template <int16_t kFull>
NACRE_ALWAYS_INLINE __m128i AlphaVideoToFullLanes(__m128i samples)
{
    static_assert(kFull == 255 || kFull == 511);
    const __m128i terms =
        _mm_set1_epi32(int32_t(uint32_t(uint16_t(kFull)) | uint32_t(uint16_t(int16_t(109 - 16 * kFull))) << 16));
    const __m128i one = _mm_set1_epi16(1);
    const __m128 byDivisor = _mm_set1_ps(ReciprocalAtOrAbove(219));
    const auto expand = [&](__m128i withOne) {
        return _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(_mm_madd_epi16(withOne, terms)), byDivisor));
    };
    const __m128i v =
        _mm_packs_epi32(expand(_mm_unpacklo_epi16(samples, one)), expand(_mm_unpackhi_epi16(samples, one)));
    return _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), _mm_set1_epi16(kFull));
}
#endif

// ---- pixels and the RGB-type writers ----

// A pixel of a Y'CbCr family as its writers receive it. Chroma is carried doubled: twice a
// co-sited sample, or the sum of the two samples an upsampled pixel lies between, so the
// deep formats keep the half step of the mean.
struct YccPixel {
    uint32_t y, cbSum, crSum, a;
};

// The alpha expansions of every 8-bit sample, worked out while compiling.
template <class Expand>
constexpr std::array<uint16_t, 256> AlphaTable(Expand expand)
{
    std::array<uint16_t, 256> t{};
    for (uint32_t a = 0; a < 256; ++a) t[a] = uint16_t(expand(a));
    return t;
}
inline constexpr std::array<uint16_t, 256> kAlphaVideoToFull8 = AlphaTable(AlphaVideoToFull8);
inline constexpr std::array<uint16_t, 256> kAlphaVideoToFull9x128 =
    AlphaTable([](uint32_t a) { return AlphaVideoToFull9(a) << 7; });

// How the converted values of an 8-bit video-range Y'CbCr source reach each RGB-type
// precision: 8-bit, video and studio values as they are, the 9-bit full-range values
// doubled for 'F210' and 'F10k' and shifted to the top of the 16-bit words; alpha expanded
// from video range.
struct YccRgbSamples {
    static constexpr int kBits = 8;
    static constexpr uint32_t kAlphaFullScale16 = 0xFF80;

    // Left shift of each precision's converted values.
    template <RgbScale S>
    static constexpr int kMapShift = S == RgbScale::kFull10 ? 1 : S == RgbScale::k16 ? 7 : 0;

    template <RgbScale S>
    static constexpr RgbValues Convert(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k)
    {
        return YCbCrToRgbAt<S>(y, cb, cr, k);
    }
    template <RgbScale S>
    static inline uint32_t Map(uint32_t v)
    {
        static_assert(S == RgbScale::k8 || S == RgbScale::kVideo8 || S == RgbScale::kStudio10 ||
                          S == RgbScale::kFull10 || S == RgbScale::k16,
                      "no Y'CbCr conversion reaches this precision");
        return v << kMapShift<S>;
    }
    static inline uint32_t Alpha8(uint32_t a) { return kAlphaVideoToFull8[a & 255]; }
    static inline uint32_t Alpha16(uint32_t a) { return kAlphaVideoToFull9x128[a & 255]; }

    // Runs (YccRgbWriter::PutRun): samples of this type, luma stored kRunLumaOffset below the
    // video scale, converted with the form of each precision.
    using RunSample = uint8_t;
    static constexpr int32_t kRunLumaOffset = 0;
    template <RgbScale S>
    static constexpr ycc_detail::Form kRunForm = ycc_detail::FormOf<S>();
#if defined(__SSE2__)
    // Alpha8 and Alpha16 of eight run samples in 16-bit lanes.
    static NACRE_ALWAYS_INLINE __m128i Alpha8Lanes(__m128i a) { return AlphaVideoToFullLanes<255>(a); }
    static NACRE_ALWAYS_INLINE __m128i Alpha16Lanes(__m128i a)
    {
        return _mm_slli_epi16(AlphaVideoToFullLanes<511>(a), 7);
    }
#endif
    // Both divide in floats: a writer keeps its last result for blocks of the same samples.
    static constexpr bool kReuseAlpha8Lanes = true, kReuseAlpha16Lanes = true;
};

namespace ycc_detail {

// Byte order of the RGB-type formats whose runs are stored interleaved in vector lanes:
// four 8-bit or four 16-bit samples a pixel (R 0, G 1, B 2, A 3).
struct ChannelOrder {
    bool interleaved;
    bool bigEndian16;
    uint8_t c[4];
};

template <Dst D>
constexpr ChannelOrder OrderOf()
{
    if constexpr (D == Dst::k32 || D == Dst::kVRGB || D == Dst::kL64A) return {true, false, {3, 0, 1, 2}};
    else if constexpr (D == Dst::kb64a) return {true, true, {3, 0, 1, 2}};
    else if constexpr (D == Dst::kBGRA || D == Dst::kA46L) return {true, false, {2, 1, 0, 3}};
    else if constexpr (D == Dst::kRGBA) return {true, false, {0, 1, 2, 3}};
    else if constexpr (D == Dst::kABGR) return {true, false, {3, 2, 1, 0}};
    else return {false, false, {0, 1, 2, 3}};
}

}  // namespace ycc_detail

// The RGB-type writer of a Y'CbCr family: converts each pixel by its Samples policy's
// variant for the destination's precision, chroma the rounded mean (a + b + 1) >> 1, and hands it on.
//
// From a Samples policy that describes runs (RunSample, kRunLumaOffset, kRunForm, the alpha
// lanes) it works a run at a time: Put gathers pixels, and a family that has its pixels in
// runs already hands them over whole with PutRun; each run is converted by YccToRgbRun and
// stored, interleaved in vector lanes where SSE2 is the baseline and the format holds four
// samples a pixel. From any other policy each pixel is converted as it arrives.
namespace ycc_detail {

// The run types of a Samples policy; an 8-bit stand-in for one without runs (never used).
template <class Samples, bool kRuns>
struct RunTypes {
    using Sample = uint8_t;
    template <RgbScale>
    using Converter = YccToRgbRow8<RgbScale::k8>;
};
template <class Samples>
struct RunTypes<Samples, true> {
    using Sample = typename Samples::RunSample;
    template <RgbScale S>
    using Converter = YccToRgbRun<Samples::template kRunForm<S>, Samples::kRunLumaOffset>;
};

}  // namespace ycc_detail

template <Dst D, class Samples, bool kSourceAlpha>
class YccRgbWriter {
    using Inner = RgbWriter<D, Samples, kSourceAlpha>;
    static constexpr RgbScale kScale = Info(D).rgbScale;
    static constexpr AlphaSlot kSlot = Info(D).alphaSlot;
    static constexpr ycc_detail::ChannelOrder kOrder = ycc_detail::OrderOf<D>();
    struct Rgba {
        uint32_t r, g, b, a;
    };

public:
    static constexpr Dst kDst = D;
    static constexpr bool kUsesSourceAlpha = Inner::kUsesSourceAlpha;
    // Runs of at most kRun pixels reach PutRun.
    static constexpr bool kTakesRuns = requires { typename Samples::RunSample; };
    static constexpr uint32_t kRun = 64;
    static constexpr uint32_t kRunBlock = YccToRgbRow8<RgbScale::k8>::kBlock;
    // The sample type of the runs PutRun takes.
    using RunSample = typename ycc_detail::RunTypes<Samples, kTakesRuns>::Sample;

    explicit YccRgbWriter(const DecodeCall& c)
        : inner_(c), k_(YccCoefficients(c.colorSpace, Samples::kBits)), row_(k_),
          fill_(AlphaFill(kSlot, c.opaqueAlpha, Samples::kAlphaFullScale16))
    {
    }

    void BeginRow(uint8_t* row)
    {
        inner_.BeginRow(row);
        out_ = row;
    }
    void EndRow()
    {
        if constexpr (kTakesRuns) {
            if (count_ != 0) Flush();
        }
        inner_.EndRow();
    }

    NACRE_ALWAYS_INLINE void Put(const YccPixel& px)
    {
        if constexpr (kTakesRuns) {
            y_[count_] = RunSample(px.y - Samples::kRunLumaOffset);
            cb_[count_] = RunSample((px.cbSum + 1) >> 1);
            cr_[count_] = RunSample((px.crSum + 1) >> 1);
            if constexpr (kUsesSourceAlpha) a_[count_] = RunSample(px.a);
            if (++count_ == kRun) Flush();
        } else {
            const RgbValues v = Samples::template Convert<kScale>(int32_t(px.y), int32_t((px.cbSum + 1) >> 1),
                                                                  int32_t((px.crSum + 1) >> 1), k_);
            inner_.Put(Rgba{v.r, v.g, v.b, px.a});
        }
    }

    // n (at most kRun) pixels from planar samples, luma kRunLumaOffset below the video scale,
    // chroma the rounded means; y, cb, cr and a (read only when the writer stores source
    // alpha) readable for n rounded up to kRunBlock.
    NACRE_ALWAYS_INLINE void PutRun(const RunSample* y, const RunSample* cb, const RunSample* cr,
                                    const RunSample* a, uint32_t n)
    {
        static_assert(kTakesRuns);
#if defined(__SSE2__)
        if constexpr (kSse2Baseline) {
            using Row = decltype(row_);
            for (uint32_t i = 0; i < n; i += 8)
                PutLanes(Row::LoadLanes(y + i), Row::LoadLanes(cb + i), Row::LoadLanes(cr + i),
                         kUsesSourceAlpha ? Row::LoadLanes(a + i) : _mm_setzero_si128(), std::min(n - i, 8u));
        } else
#endif
        {
            row_.template Convert<false>(y, cb, cr, n, r_, g_, b_);
            for (uint32_t i = 0; i < n; ++i)
                inner_.Put(Rgba{r_[i], g_[i], b_[i], kUsesSourceAlpha ? uint32_t(a[i]) : 0u});
        }
    }

#if defined(__SSE2__)
    // n (at most eight) pixels whose run samples are in 16-bit lanes, as PutRun takes them:
    // converted and packed in registers, eight stored whole where the format holds four
    // samples a pixel.
    NACRE_ALWAYS_INLINE void PutLanes(__m128i y, __m128i cb, __m128i cr, __m128i a, uint32_t n)
    {
        static_assert(kTakesRuns);
        __m128i red, green, blue;
        row_.Lanes(y, cb, cr, red, green, blue);
        if constexpr (kOrder.interleaved) {
            if (n == 8) {
                StoreInterleaved(red, green, blue, a);
                return;
            }
        }
        // A partial block, or a format stored pixel by pixel.
        alignas(16) uint16_t r[8], g[8], b[8], alpha[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(r), red);
        _mm_store_si128(reinterpret_cast<__m128i*>(g), green);
        _mm_store_si128(reinterpret_cast<__m128i*>(b), blue);
        _mm_store_si128(reinterpret_cast<__m128i*>(alpha), a);
        for (uint32_t i = 0; i < n; ++i) {
            if constexpr (kOrder.interleaved) {
                constexpr int kShift = Samples::template kMapShift<kScale>;
                const uint32_t fill = kUsesSourceAlpha ? (kSlot == AlphaSlot::k16 ? Samples::Alpha16(alpha[i])
                                                                                   : Samples::Alpha8(alpha[i]))
                                                       : fill_;
                StoreRgbPixel<D>(out_, uint32_t(r[i]) << kShift, uint32_t(g[i]) << kShift, uint32_t(b[i]) << kShift,
                                 fill);
                out_ += Info(D).unitBytes;
            } else {
                inner_.Put(Rgba{r[i], g[i], b[i], kUsesSourceAlpha ? uint32_t(alpha[i]) : 0u});
            }
        }
    }
#endif

private:
    void Flush()
    {
        PutRun(y_, cb_, cr_, a_, count_);
        count_ = 0;
    }

#if defined(__SSE2__)
    // Eight alpha values at the slot's precision, in 16-bit lanes.
    NACRE_ALWAYS_INLINE __m128i AlphaLanes(__m128i a) const
    {
        if constexpr (kUsesSourceAlpha) {
            if constexpr (kSlot == AlphaSlot::k16) return Samples::Alpha16Lanes(a);
            else return Samples::Alpha8Lanes(a);
        } else {
            return _mm_set1_epi16(int16_t(fill_));
        }
    }

    // Alpha of eight pixels at the slot's precision and in the format's byte order. Where the
    // policy's expansion for the slot is dear (Samples::kReuseAlpha8Lanes, kReuseAlpha16Lanes:
    // a division in floats) the last block's samples and result are kept, and a block of the
    // same samples (an opaque region: every block) takes the result as it is.
    NACRE_ALWAYS_INLINE __m128i PlacedAlpha(__m128i a)
    {
        if constexpr (kReusesAlpha) {
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(a, Load(kept_.samples))) == 0xFFFF) return Load(kept_.placed);
            const __m128i placed = Placed<0>(AlphaLanes(a));
            _mm_store_si128(reinterpret_cast<__m128i*>(kept_.samples.w), a);
            _mm_store_si128(reinterpret_cast<__m128i*>(kept_.placed.w), placed);
            return placed;
        } else {
            return Placed<0>(AlphaLanes(a));
        }
    }

    // Converted values shifted left by kShift (below 2^16 after it) in the format's byte
    // order: a big-endian word's bytes swapped with the shift, (v << (kShift + 8)) | (v >>
    // (8 − kShift)) in 16-bit lanes.
    template <int kShift>
    static NACRE_ALWAYS_INLINE __m128i Placed(__m128i v)
    {
        if constexpr (kOrder.bigEndian16) return _mm_or_si128(_mm_slli_epi16(v, kShift + 8), _mm_srli_epi16(v, 8 - kShift));
        else if constexpr (kShift != 0) return _mm_slli_epi16(v, kShift);
        else return v;
    }

    // One sample of eight pixels in 16-bit lanes, at the format's precision and byte order:
    // channel 0, 1, 2 the converted R, G, B, channel 3 alpha.
    template <int kChannel>
    NACRE_ALWAYS_INLINE __m128i Channel(__m128i r, __m128i g, __m128i b, __m128i a)
    {
        if constexpr (kChannel == 3) return PlacedAlpha(a);
        else return Placed<Samples::template kMapShift<kScale>>(kChannel == 0 ? r : kChannel == 1 ? g : b);
    }

    // Eight pixels interleaved in whole 16-byte stores.
    NACRE_ALWAYS_INLINE void StoreInterleaved(__m128i r, __m128i g, __m128i b, __m128i a)
    {
        const __m128i c0 = Channel<kOrder.c[0]>(r, g, b, a), c1 = Channel<kOrder.c[1]>(r, g, b, a);
        const __m128i c2 = Channel<kOrder.c[2]>(r, g, b, a), c3 = Channel<kOrder.c[3]>(r, g, b, a);
        __m128i* out = reinterpret_cast<__m128i*>(out_);
        if constexpr (Info(D).unitBytes == 4) {
            const __m128i first = _mm_or_si128(c0, _mm_slli_epi16(c1, 8));
            const __m128i second = _mm_or_si128(c2, _mm_slli_epi16(c3, 8));
            _mm_storeu_si128(out, _mm_unpacklo_epi16(first, second));
            _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(first, second));
        } else {
            static_assert(Info(D).unitBytes == 8);
            const __m128i lo01 = _mm_unpacklo_epi16(c0, c1), lo23 = _mm_unpacklo_epi16(c2, c3);
            const __m128i hi01 = _mm_unpackhi_epi16(c0, c1), hi23 = _mm_unpackhi_epi16(c2, c3);
            _mm_storeu_si128(out, _mm_unpacklo_epi32(lo01, lo23));
            _mm_storeu_si128(out + 1, _mm_unpackhi_epi32(lo01, lo23));
            _mm_storeu_si128(out + 2, _mm_unpacklo_epi32(hi01, hi23));
            _mm_storeu_si128(out + 3, _mm_unpackhi_epi32(hi01, hi23));
        }
        out_ += 8 * Info(D).unitBytes;
    }
#endif

    Inner inner_;
    YccToRgbCoefficients k_;
    typename ycc_detail::RunTypes<Samples, kTakesRuns>::template Converter<kScale> row_;
    uint32_t fill_;
    uint8_t* out_ = nullptr;
    uint32_t count_ = 0;
    static constexpr bool kReusesAlpha = [] {
        if constexpr (requires { Samples::kReuseAlpha8Lanes && Samples::kReuseAlpha16Lanes; })
            return kUsesSourceAlpha && (kSlot == AlphaSlot::k16 ? Samples::kReuseAlpha16Lanes : Samples::kReuseAlpha8Lanes);
        else return false;
    }();
    // The samples of the last block whose alpha was expanded and its placed result; to begin
    // with, samples no block holds (every alpha sample is below 2^15).
    struct KeptAlpha {
        LaneWords samples = LaneWords::Of32(0xFFFFFFFF), placed{};
    };
    struct NoKeptAlpha {};
    [[no_unique_address]] std::conditional_t<kReusesAlpha, KeptAlpha, NoKeptAlpha> kept_;
    RunSample y_[kRun]{}, cb_[kRun]{}, cr_[kRun]{}, a_[kRun]{};
    // The plain path's converted run.
    static constexpr uint32_t kPlainRun = kSse2Baseline ? 1 : kRun;
    uint16_t r_[kPlainRun], g_[kPlainRun], b_[kPlainRun];
};

// The RGB-type destinations of the Y'CbCr families, for the stage files that instantiate
// their writers' SSE2 stages: X(destination, args...) for each.
#define NACRE_YCC_RGB_DESTINATIONS(X, ...)                                                              \
    X(nacre::Dst::k32, __VA_ARGS__) X(nacre::Dst::kBGRA, __VA_ARGS__) X(nacre::Dst::kRGBA, __VA_ARGS__)   \
    X(nacre::Dst::kABGR, __VA_ARGS__) X(nacre::Dst::kVRGB, __VA_ARGS__) X(nacre::Dst::k24, __VA_ARGS__)   \
    X(nacre::Dst::k24BG, __VA_ARGS__) X(nacre::Dst::kS210, __VA_ARGS__) X(nacre::Dst::kF210, __VA_ARGS__) \
    X(nacre::Dst::kS10k, __VA_ARGS__) X(nacre::Dst::kF10k, __VA_ARGS__) X(nacre::Dst::kb64a, __VA_ARGS__) \
    X(nacre::Dst::kL64A, __VA_ARGS__) X(nacre::Dst::kA46L, __VA_ARGS__)

}  // namespace nacre
