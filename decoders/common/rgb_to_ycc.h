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
// All values fit 32 bits. B' − Yo is never below −Db (nor R' − Yo below −Dr), so every
// numerator is positive and truncating division is the floor. The results stay inside
// the video ranges for every input; nothing is clamped.
//
// Every division above is an exact multiply-and-shift (ExactDivision, which says why it
// is exact): the divisors 255, 1023, 85 and 341 are constants, and Db and Dr are fixed for
// a call, so their multipliers come from a table of the three matrices worked out while
// compiling, picked once when the conversion is constructed. The pixel path folds each
// multiplier into the factors of its numerator: seven multiplications a pixel, no division.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/nacre_decoder.h"
#include "decoders/common/bit_reader.h"  // NACRE_ALWAYS_INLINE
#include "decoders/common/record_loads.h"
#include "decoders/common/sse2_stages.h"

namespace nacre {

enum class LumaMatrix : uint8_t { kRec601, kRec709, kSmpte240M };
inline constexpr LumaMatrix kLumaMatrices[] = {LumaMatrix::kRec601, LumaMatrix::kRec709, LumaMatrix::kSmpte240M};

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

// The chroma divisors at a luma scale: Db = S − Kb and Dr = S − Kr.
constexpr uint32_t BlueDivisor(LumaMatrix m, int32_t scale) { return uint32_t(scale - WeightsAt(m, scale).kb); }
constexpr uint32_t RedDivisor(LumaMatrix m, int32_t scale) { return uint32_t(scale - WeightsAt(m, scale).kr); }

// Division of a numerator 0..maxNumerator by a divisor d as (n·mul) >> shift, with
// mul = ceil(2^shift / d). Why it is exact: with e = mul·d − 2^shift (0 <= e < d) and
// n = q·d + r (0 <= r <= d − 1), n·mul / 2^shift = q + (r + n·e / 2^shift) / d, whose
// floor is q as long as n·e < 2^shift. ExactDivisionBy picks the smallest shift from 32 up
// for which that holds over the whole numerator range and mul fits 32 bits, so that the
// quotient is the high word of one 32 x 32-bit multiplication.
struct ExactDivision {
    uint32_t mul;
    int shift;

    NACRE_ALWAYS_INLINE constexpr uint32_t operator()(uint32_t n) const
    {
        return uint32_t((uint64_t(n) * mul) >> shift);
    }
};

constexpr uint64_t MultiplierFor(uint32_t divisor, int shift)
{
    return ((uint64_t(1) << shift) + divisor - 1) / divisor;
}

constexpr bool DivisionIsExact(uint32_t divisor, uint32_t maxNumerator, int shift)
{
    const uint64_t mul = MultiplierFor(divisor, shift), excess = mul * divisor - (uint64_t(1) << shift);
    return mul <= UINT32_MAX && uint64_t(maxNumerator) * excess < uint64_t(1) << shift;
}

// The smallest shift that divides exactly by every one of the divisors; a shift shared by
// several divisors keeps a call-dependent division down to a call-dependent multiplier.
constexpr int ExactShift(std::initializer_list<uint32_t> divisors, uint32_t maxNumerator)
{
    for (int shift = 32; shift < 64; ++shift) {
        bool exact = true;
        for (uint32_t d : divisors) exact = exact && DivisionIsExact(d, maxNumerator, shift);
        if (exact) return shift;
    }
    throw "no exact multiply-and-shift";  // not a constant expression: the build stops
}

constexpr ExactDivision ExactDivisionAt(uint32_t divisor, int shift)
{
    return {uint32_t(MultiplierFor(divisor, shift)), shift};
}

constexpr ExactDivision ExactDivisionBy(uint32_t divisor, uint32_t maxNumerator)
{
    return ExactDivisionAt(divisor, ExactShift({divisor}, maxNumerator));
}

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

    // Largest numerators: Yo's at white (the weights sum to S); X' − Yo is at most S and
    // D at most S for the chroma; the video alpha's at full alpha.
    static constexpr uint32_t kLumaNumeratorMax = uint32_t(kScale * kMax + kMax / 2);
    static constexpr uint32_t kRescaleNumeratorMax = uint32_t(kMax * kRescale + kThird / 2);
    static constexpr uint32_t kChromaNumeratorMax = uint32_t(kScale * (kGain + kCentre) + kScale / 2);
    static constexpr uint32_t kAlphaNumeratorMax = uint32_t(kMax * kScale + kMax / 2 - 1);

    static constexpr ExactDivision kLumaDivision = ExactDivisionBy(uint32_t(kMax), kLumaNumeratorMax);
    static constexpr ExactDivision kRescaleDivision = ExactDivisionBy(uint32_t(kThird), kRescaleNumeratorMax);
    static constexpr ExactDivision kAlphaDivision = ExactDivisionBy(uint32_t(kMax), kAlphaNumeratorMax);

    // The chroma divisors of all three matrices share one shift, so a call's colorSpace
    // decides only their multipliers.
    static constexpr int kChromaShift = ExactShift(
        {BlueDivisor(LumaMatrix::kRec601, kScale), RedDivisor(LumaMatrix::kRec601, kScale),
         BlueDivisor(LumaMatrix::kRec709, kScale), RedDivisor(LumaMatrix::kRec709, kScale),
         BlueDivisor(LumaMatrix::kSmpte240M, kScale), RedDivisor(LumaMatrix::kSmpte240M, kScale)},
        kChromaNumeratorMax);
    // A chroma numerator times its multiplier stays below 2^63 (the multiplier is at most
    // 2^shift), so the signed 64-bit product below is the exact product.
    static_assert(kChromaNumeratorMax < uint64_t(1) << (63 - kChromaShift));

    // The pixel path folds each division's multiplier into the factors of its numerator:
    // (f1·x1 + f2·x2 + ... + a)·mul = (f1·mul)·x1 + (f2·mul)·x2 + ... + a·mul, the same
    // 64-bit value, shifted by the same amount, so the quotient is the division's. That
    // leaves one multiplication per factor and none for the division itself.

    // One chroma channel of one matrix: ((X' − Yo)·gain + D·centre + D / 2) / D. X' − Yo
    // lies in −D..S, so the numerator lies in 16·2^(P−8)·D..kChromaNumeratorMax.
    struct Chroma {
        int64_t gain;    // gain·mul
        int64_t offset;  // (D·centre + D / 2)·mul

        static constexpr Chroma Of(uint32_t d)
        {
            const int64_t mul = ExactDivisionAt(d, kChromaShift).mul;
            return {kGain * mul, int64_t(d * uint32_t(kCentre) + d / 2) * mul};
        }
        // difference: X' − Yo.
        NACRE_ALWAYS_INLINE constexpr uint32_t operator()(int64_t difference) const
        {
            return uint32_t(uint64_t(difference * gain + offset) >> kChromaShift);
        }
    };

    // Everything a call's colorSpace decides: the luma weights (times the luma division's
    // multiplier) and the two chroma channels.
    struct Coefficients {
        uint64_t kr, kg, kb;
        Chroma cb, cr;
    };

    static constexpr Coefficients CoefficientsOf(LumaMatrix m)
    {
        const LumaWeights w = WeightsAt(m, kScale);
        const uint64_t mul = kLumaDivision.mul;
        return {uint64_t(w.kr) * mul, uint64_t(w.kg) * mul, uint64_t(w.kb) * mul, Chroma::Of(BlueDivisor(m, kScale)),
                Chroma::Of(RedDivisor(m, kScale))};
    }

    explicit RgbToYcc(ColorSpace colorSpace) : k_(Pick(MatrixOf(colorSpace))) {}

    // Yo = (Kr·R + Kg·G + Kb·B + M / 2) / M. Luma and Rescale leave their quotients in
    // 64 bits, so that the differences X' − Yo need no widening.
    NACRE_ALWAYS_INLINE uint64_t Luma(uint32_t r, uint32_t g, uint32_t b) const
    {
        constexpr uint64_t kRound = uint64_t(kMax / 2) * kLumaDivision.mul;
        return (r * k_.kr + g * k_.kg + b * k_.kb + kRound) >> kLumaDivision.shift;
    }

    // X' = (X·(S / 3) + (M / 3) / 2) / (M / 3), for R and B.
    static NACRE_ALWAYS_INLINE uint64_t Rescale(uint32_t x)
    {
        constexpr uint64_t kFactor = uint64_t(kRescale) * kRescaleDivision.mul;
        constexpr uint64_t kRound = uint64_t(kThird / 2) * kRescaleDivision.mul;
        return (x * kFactor + kRound) >> kRescaleDivision.shift;
    }

    NACRE_ALWAYS_INLINE YccSample operator()(uint32_t r, uint32_t g, uint32_t b) const
    {
        const int64_t yo = int64_t(Luma(r, g, b)), rs = int64_t(Rescale(r)), bs = int64_t(Rescale(b));
        return {uint32_t(yo), uint32_t(yo + kBlack), k_.cb(bs - yo), k_.cr(rs - yo)};
    }

    // An alpha sample at video levels on the luma scale: (A·S + M / 2 − 1) / M + black,
    // transparent at black, opaque at white.
    static inline uint32_t VideoAlpha(uint32_t a)
    {
        return kAlphaDivision(a * uint32_t(kScale) + uint32_t(kMax / 2 - 1)) + uint32_t(kBlack);
    }

private:
    // The three matrices' coefficients are worked out while compiling; a call picks one.
    static Coefficients Pick(LumaMatrix m)
    {
        static constexpr std::array<Coefficients, 3> kTable{CoefficientsOf(LumaMatrix::kRec601),
                                                             CoefficientsOf(LumaMatrix::kRec709),
                                                             CoefficientsOf(LumaMatrix::kSmpte240M)};
        static_assert(size_t(LumaMatrix::kRec601) == 0 && size_t(LumaMatrix::kRec709) == 1 &&
                      size_t(LumaMatrix::kSmpte240M) == 2);
        return kTable[size_t(m)];
    }

    Coefficients k_;
};

// The smallest float at or above 1 / d: trunc(float(n) · reciprocal) is the floor of n / d
// for numerators exact in a float whenever the reciprocal's excess keeps every quotient short
// of the next integer; the run conversions check that over their whole input domain.
constexpr float ReciprocalAtOrAbove(int32_t d)
{
    float c = float(1.0 / double(d));
    if (double(c) * double(d) < 1.0) c = std::bit_cast<float>(std::bit_cast<uint32_t>(c) + 1);
    return c;
}

// R' (or B') = (X·(S / 3) + (M / 3) / 2) / (M / 3) over every sample X as one multiply-add
// and shift, (X·mul + add) >> shift, with mul a positive signed 16-bit factor (a pmaddwd
// weight). The step is searched while compiling and checked against the division for every
// sample 0..M; where none exists (mul would need 16 bits or more) mul is 0.
struct RescaleStep {
    int32_t mul, add;
    int shift;
};

template <int kInputBits, int kOutputBits>
constexpr RescaleStep ExactRescaleStep()
{
    using Pixel = RgbToYcc<kInputBits, kOutputBits>;
    const auto rescaled = [](int64_t x) { return (x * Pixel::kRescale + Pixel::kThird / 2) / Pixel::kThird; };
    for (int shift = 1; shift < 31; ++shift) {
        // Only the factors next to (S / 3)·2^shift / (M / 3) can be exact.
        const int64_t nearest = (int64_t(Pixel::kRescale) << shift) / Pixel::kThird;
        for (int64_t mul = nearest - 1; mul <= nearest + 2; ++mul) {
            if (mul <= 0 || mul > INT16_MAX) continue;
            // (X·mul + add) >> shift is the quotient q(X) for every X when add lies in
            // [q·2^shift − X·mul, (q + 1)·2^shift − X·mul) for each of them.
            int64_t low = 0, high = INT32_MAX;
            for (int64_t x = 0; x <= Pixel::kMax; ++x) {
                const int64_t q = rescaled(x);
                low = std::max(low, (q << shift) - x * mul);
                high = std::min(high, ((q + 1) << shift) - x * mul - 1);
            }
            if (low <= high && int64_t(Pixel::kMax) * mul + low <= INT32_MAX) return {int32_t(mul), int32_t(low), shift};
        }
    }
    return {0, 0, 0};
}

// RgbToYcc four pixels a step in 32-bit lanes. The samples come as pairs of 16-bit fields in
// each lane, as the packed pixels hold them: 8-bit pixels as (R, B) and (G, A), 10-bit ones
// as (A, R) and (G, B). Every sum of products is one pmaddwd a pair (alpha weighs 0, so
// whatever it holds drops out); X' − Yo times the gain too, its low 16 bits being the signed
// difference. The divisions by M and by Db, Dr, and the rescale's where it has no exact
// RescaleStep, are floats: every numerator is an integer below 2^24, so exact in a float,
// and each floor division is the product with the divisor's reciprocal
// (ReciprocalAtOrAbove) truncated; cvttps2dq truncates whatever the rounding mode. That the
// truncated product is the quotient for every numerator a division can be given, under
// every rounding mode, is checked by the exactness tests over each division's whole domain
// (Floor and the Divisors are public for that). The call's constants are LaneWords
// (sse2_stages.h), worked out by the plain code; the lanes exist with SSE2 only.
template <int kInputBits, int kOutputBits>
class RgbToYccLanes {
    using Pixel = RgbToYcc<kInputBits, kOutputBits>;
    static_assert(Pixel::kLumaNumeratorMax < (1u << 24) && Pixel::kRescaleNumeratorMax < (1u << 24) &&
                      Pixel::kChromaNumeratorMax < (1u << 24),
                  "a numerator is not exact in a float");
    static_assert(Pixel::kScale < 32768 && Pixel::kGain < 32768, "a weight is not a signed 16-bit factor");
    static constexpr bool kEightBit = kInputBits == 8;
    static constexpr RescaleStep kRescaleStep = ExactRescaleStep<kInputBits, kOutputBits>();
    static constexpr bool kIntegerRescale = kRescaleStep.mul != 0;

    // A pmaddwd weight word: low field times low, high field times high.
    static constexpr uint32_t Weights(int32_t low, int32_t high) { return uint32_t(low) | uint32_t(high) << 16; }

public:
    // The divisors of a call: luma by M, the rescale by M / 3, the chroma by Db and Dr.
    struct Divisors {
        int32_t luma, third, blue, red;
    };
    static Divisors DivisorsOf(LumaMatrix m)
    {
        return {Pixel::kMax, Pixel::kThird, int32_t(BlueDivisor(m, Pixel::kScale)),
                int32_t(RedDivisor(m, Pixel::kScale))};
    }

    explicit RgbToYccLanes(ColorSpace colorSpace)
    {
        const LumaMatrix m = MatrixOf(colorSpace);
        const LumaWeights w = WeightsAt(m, Pixel::kScale);
        lumaFirst_ = LaneWords::Of32(kEightBit ? Weights(w.kr, w.kb) : Weights(0, w.kr));
        lumaSecond_ = LaneWords::Of32(kEightBit ? Weights(w.kg, 0) : Weights(w.kg, w.kb));
        const Divisors d = DivisorsOf(m);
        cbOffset_ = LaneWords::Of32(uint32_t(d.blue * Pixel::kCentre + d.blue / 2));
        crOffset_ = LaneWords::Of32(uint32_t(d.red * Pixel::kCentre + d.red / 2));
        cbReciprocal_ = LaneWords::OfFloat(ReciprocalAtOrAbove(d.blue));
        crReciprocal_ = LaneWords::OfFloat(ReciprocalAtOrAbove(d.red));
    }

#if defined(__SSE2__)
    // floor(n / d) of a non-negative integer numerator below 2^24 given as a float, with
    // reciprocal = ReciprocalAtOrAbove(d).
    static NACRE_ALWAYS_INLINE __m128i Floor(__m128 n, __m128 reciprocal)
    {
        return _mm_cvttps_epi32(_mm_mul_ps(n, reciprocal));
    }

    // Four pixels: their sample pairs in (see above); Y', Cb, Cr as 32-bit integers out.
    NACRE_ALWAYS_INLINE void operator()(__m128i first, __m128i second, __m128i& y, __m128i& cb, __m128i& cr) const
    {
        const __m128i lumaNumerator =
            _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(first, Load(lumaFirst_)), _mm_madd_epi16(second, Load(lumaSecond_))),
                          _mm_set1_epi32(Pixel::kMax / 2));
        const __m128i yo = Floor(_mm_cvtepi32_ps(lumaNumerator), _mm_set1_ps(ReciprocalAtOrAbove(Pixel::kMax)));
        constexpr int32_t kFactor = kIntegerRescale ? kRescaleStep.mul : Pixel::kRescale;
        const __m128i redRescaled =
            Rescaled(_mm_madd_epi16(first, _mm_set1_epi32(int32_t(kEightBit ? Weights(kFactor, 0) : Weights(0, kFactor)))));
        const __m128i blueRescaled =
            Rescaled(_mm_madd_epi16(kEightBit ? first : second, _mm_set1_epi32(int32_t(Weights(0, kFactor)))));
        const __m128i gain = _mm_set1_epi32(int32_t(Weights(Pixel::kGain, 0)));
        cb = Floor(_mm_cvtepi32_ps(_mm_add_epi32(_mm_madd_epi16(_mm_sub_epi32(blueRescaled, yo), gain), Load(cbOffset_))),
                   LoadFloats(cbReciprocal_));
        cr = Floor(_mm_cvtepi32_ps(_mm_add_epi32(_mm_madd_epi16(_mm_sub_epi32(redRescaled, yo), gain), Load(crOffset_))),
                   LoadFloats(crReciprocal_));
        y = _mm_add_epi32(yo, _mm_set1_epi32(Pixel::kBlack));
    }

private:
    // X' from X times the rescale's factor.
    static NACRE_ALWAYS_INLINE __m128i Rescaled(__m128i product)
    {
        if constexpr (kIntegerRescale) {
            return _mm_srli_epi32(_mm_add_epi32(product, _mm_set1_epi32(kRescaleStep.add)), kRescaleStep.shift);
        } else {
            const __m128i numerator = _mm_add_epi32(product, _mm_set1_epi32(Pixel::kThird / 2));
            return Floor(_mm_cvtepi32_ps(numerator), _mm_set1_ps(ReciprocalAtOrAbove(Pixel::kThird)));
        }
    }
#endif

private:
    LaneWords lumaFirst_, lumaSecond_, cbOffset_, crOffset_, cbReciprocal_, crReciprocal_;
};

// Division of a numerator 0..maxNumerator below 2^16 by d in unsigned 16-bit lanes:
// ((n + increment)·mul) >> 16 (pmulhuw), then >> shift, with mul below 2^16. Either mul is
// ceil(2^(16 + shift) / d) and increment 0, exact while n·(mul·d − 2^(16 + shift)) < 2^(16 + shift)
// (ExactDivision's argument), or mul is floor(2^(16 + shift) / d) and increment 1, exact while
// the shortfall f = 2^(16 + shift) − mul·d is not 0 and (maxNumerator + 1)·f <= 2^(16 + shift):
// then (n + 1)·mul / 2^(16 + shift) = (n + 1) / d − (n + 1)·f / (d·2^(16 + shift)), which stays
// in [q + r / d, q + 1) for n = q·d + r.
struct ExactDivision16 {
    uint16_t mul, increment;
    int shift;
};

constexpr ExactDivision16 ExactDivision16By(uint32_t d, uint32_t maxNumerator)
{
    const int shift = std::bit_width(d) - 1;  // mul between 2^15 and 2^16
    const uint64_t scale = uint64_t(1) << (16 + shift);
    const uint64_t up = (scale + d - 1) / d, down = scale / d;
    if (up < 65536 && maxNumerator * (up * d - scale) < scale) return {uint16_t(up), 0, shift};
    if (down * d != scale && (uint64_t(maxNumerator) + 1) * (scale - down * d) <= scale && maxNumerator < 65535)
        return {uint16_t(down), 1, shift};
    throw "no exact 16-bit division";  // not a constant expression: the build stops
}

// RgbToYcc<8, 8> in unsigned 16-bit lanes, eight pixels a step: at 8 bits every numerator
// is below 2^16 (Yo's at most 219·255 + 127, the rescale's 73·255 + 42, the chroma's
// 240·D + D / 2) and every product of a sample and its factor too, so each sum is formed
// exactly by 16-bit multiplications and additions, and each division is an ExactDivision16.
// X' − Yo lies in −D..D, so (X' − Yo)·112 is a signed 16-bit product and the chroma
// numerator, positive, comes out right as an unsigned lane.
class RgbToYcc8Lanes16 {
    using Pixel = RgbToYcc<8, 8>;
    static constexpr ExactDivision16 kLuma = ExactDivision16By(uint32_t(Pixel::kMax), Pixel::kLumaNumeratorMax);
    static constexpr ExactDivision16 kThird = ExactDivision16By(uint32_t(Pixel::kThird), Pixel::kRescaleNumeratorMax);
    static_assert(Pixel::kLumaNumeratorMax < 65536 && Pixel::kChromaNumeratorMax < 65536);

    struct Chroma16 {
        ExactDivision16 blue, red;
    };
    static constexpr Chroma16 ChromaOf(LumaMatrix m)
    {
        return {ExactDivision16By(BlueDivisor(m, Pixel::kScale), Pixel::kChromaNumeratorMax),
                ExactDivision16By(RedDivisor(m, Pixel::kScale), Pixel::kChromaNumeratorMax)};
    }

    struct Division {
        LaneWords mul, increment, shift;
        explicit Division(const ExactDivision16& d)
            : mul(LaneWords::Of16(d.mul)), increment(LaneWords::Of16(d.increment)),
              shift(LaneWords::Low32(uint32_t(d.shift)))
        {
        }
#if defined(__SSE2__)
        NACRE_ALWAYS_INLINE __m128i operator()(__m128i n) const
        {
            return _mm_srl_epi16(_mm_mulhi_epu16(_mm_add_epi16(n, Load(increment)), Load(mul)), Load(shift));
        }
#endif
    };

public:
    explicit RgbToYcc8Lanes16(ColorSpace colorSpace)
        : cbDivision_(Pick(MatrixOf(colorSpace)).blue), crDivision_(Pick(MatrixOf(colorSpace)).red)
    {
        const LumaMatrix m = MatrixOf(colorSpace);
        const LumaWeights w = WeightsAt(m, Pixel::kScale);
        kr_ = LaneWords::Of16(uint16_t(w.kr)), kg_ = LaneWords::Of16(uint16_t(w.kg)), kb_ = LaneWords::Of16(uint16_t(w.kb));
        const int32_t db = int32_t(BlueDivisor(m, Pixel::kScale)), dr = int32_t(RedDivisor(m, Pixel::kScale));
        cbOffset_ = LaneWords::Of16(uint16_t(db * Pixel::kCentre + db / 2));
        crOffset_ = LaneWords::Of16(uint16_t(dr * Pixel::kCentre + dr / 2));
    }

#if defined(__SSE2__)
    // Eight pixels: R, G, B in 16-bit lanes in; Y', Cb, Cr in 16-bit lanes out.
    NACRE_ALWAYS_INLINE void operator()(__m128i red, __m128i green, __m128i blue, __m128i& y, __m128i& cb,
                                        __m128i& cr) const
    {
        static_assert(kLuma.increment == 0 && kThird.increment == 0);
        const __m128i lumaNumerator =
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(red, Load(kr_)), _mm_mullo_epi16(green, Load(kg_))),
                          _mm_add_epi16(_mm_mullo_epi16(blue, Load(kb_)), _mm_set1_epi16(Pixel::kMax / 2)));
        const __m128i yo = _mm_srli_epi16(_mm_mulhi_epu16(lumaNumerator, _mm_set1_epi16(int16_t(kLuma.mul))), kLuma.shift);
        const __m128i rescale = _mm_set1_epi16(Pixel::kRescale), round = _mm_set1_epi16(Pixel::kThird / 2);
        const __m128i byThird = _mm_set1_epi16(int16_t(kThird.mul));
        const __m128i redRescaled = _mm_srli_epi16(
            _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(red, rescale), round), byThird), kThird.shift);
        const __m128i blueRescaled = _mm_srli_epi16(
            _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(blue, rescale), round), byThird), kThird.shift);
        const __m128i gain = _mm_set1_epi16(Pixel::kGain);
        cb = cbDivision_(_mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(blueRescaled, yo), gain), Load(cbOffset_)));
        cr = crDivision_(_mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(redRescaled, yo), gain), Load(crOffset_)));
        y = _mm_add_epi16(yo, _mm_set1_epi16(Pixel::kBlack));
    }
#endif

private:
    // The three matrices' chroma divisions are worked out (and shown exact) while compiling.
    static const Chroma16& Pick(LumaMatrix m)
    {
        static constexpr Chroma16 kTable[] = {ChromaOf(LumaMatrix::kRec601), ChromaOf(LumaMatrix::kRec709),
                                              ChromaOf(LumaMatrix::kSmpte240M)};
        return kTable[size_t(m)];
    }

    Division cbDivision_, crDivision_;
    LaneWords kr_, kg_, kb_, cbOffset_, crOffset_;
};

// RgbToYcc of packed pixels a run at a time, as the cores hand them over: an 8-bit pixel
// as one word (R, G, B, A from the low byte), a 10-bit one as four 16-bit lanes (A, R, G, B
// from the low bits). Out come Y', Cb, Cr at kOutputBits, each the value the per-pixel
// conversion gives. In lanes (Convert<true>, compiled with SSE2 only: inline where SSE2 is the
// baseline, in the writers' SSE2 stages in the 32-bit build): 8-bit samples at 8 bits eight
// pixels a step in 16-bit integer lanes (kInLanes16); the others four pixels a step in 32-bit
// lanes (RgbToYccLanes) where the reciprocals are exact for the precision (kInLanes);
// otherwise, and on the plain path, pixel by pixel.
template <int kInputBits, int kOutputBits>
class RgbToYccRun {
    using Pixel = RgbToYcc<kInputBits, kOutputBits>;

public:
    using Packed = std::conditional_t<kInputBits == 8, uint32_t, uint64_t>;
    // 8-bit samples at 8 bits go eight pixels a step in 16-bit lanes (RgbToYcc8Lanes16).
    static constexpr bool kInLanes16 = kInputBits == 8 && kOutputBits == 8;
    static constexpr uint32_t kBlock = kInLanes16 ? 8 : 4;  // the arrays hold the count rounded up to this
    // The float reciprocals are shown exact up to 10-bit values; deeper ones (12 bits, whose
    // chroma quotients leave too little room below the next integer) go pixel by pixel.
    static constexpr bool kInLanes = kOutputBits <= 10;

    static NACRE_ALWAYS_INLINE Packed Pack(uint32_t r, uint32_t g, uint32_t b)
    {
        if constexpr (kInputBits == 8) return r | g << 8 | b << 16;
        else return uint64_t(r) << 16 | uint64_t(g | b << 16) << 32;
    }

    // Whether Groups6 converts: 32-bit lanes (RgbToYccLanes).
    static constexpr bool kInGroups = kInLanes && !kInLanes16;

    explicit RgbToYccRun(ColorSpace colorSpace) : pixel_(colorSpace), lanes_(colorSpace), lanes16_(colorSpace) {}

    // n pixels, Packed words from `pixels` (any alignment); pixels readable and y, cb, cr
    // writable for n rounded up to kBlock. kLanes: in vector lanes.
    template <bool kLanes>
    NACRE_ALWAYS_INLINE void Convert(const void* pixels, uint32_t n, uint16_t* y, uint16_t* cb, uint16_t* cr) const
    {
        const uint8_t* p = static_cast<const uint8_t*>(pixels);
#if defined(__SSE2__)
        if constexpr (kLanes && kInLanes16) {
            for (uint32_t i = 0; i < n; i += kBlock) {
                const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * i));
                const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * i + 16));
                __m128i luma, blueDifference, redDifference;
                lanes16_(Byte16<0>(first, second), Byte16<8>(first, second), Byte16<16>(first, second), luma,
                         blueDifference, redDifference);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(y + i), luma);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(cb + i), blueDifference);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(cr + i), redDifference);
            }
            return;
        } else if constexpr (kLanes && kInLanes) {
            for (uint32_t i = 0; i < n; i += kBlock) {
                __m128i first, second;
                Load(p + sizeof(Packed) * i, first, second);
                __m128i luma, blueDifference, redDifference;
                lanes_(first, second, luma, blueDifference, redDifference);
                Store(y + i, luma), Store(cb + i, blueDifference), Store(cr + i, redDifference);
            }
            return;
        }
#else
        static_assert(!kLanes, "the lane path is compiled with SSE2 only");
#endif
        for (uint32_t i = 0; i < n; ++i) {
            Packed v;
            std::memcpy(&v, p + sizeof(Packed) * i, sizeof(Packed));
            const YccSample s = kInputBits == 8 ? pixel_(uint32_t(v) & 255, uint32_t(v >> 8) & 255, uint32_t(v >> 16) & 255)
                                                : pixel_(uint32_t(v >> 16) & 0xFFFF, uint32_t(v >> 32) & 0xFFFF,
                                                         uint32_t(v >> 48));
            y[i] = uint16_t(s.y), cb[i] = uint16_t(s.cb), cr[i] = uint16_t(s.cr);
        }
    }
    // The build's own path: in lanes where SSE2 is the baseline.
    void operator()(const void* pixels, uint32_t n, uint16_t* y, uint16_t* cb, uint16_t* cr) const
    {
        Convert<kSse2Baseline>(pixels, n, y, cb, cr);
    }

#if defined(__SSE2__)
    // Eight consecutive packed pixels (any alignment, exactly their bytes read) converted into
    // registers: Y', Cb, Cr of pixel i in 16-bit lane i, so that a destination filters and
    // packs them where they stand.
    NACRE_ALWAYS_INLINE void Lanes8(const void* pixels, __m128i& y, __m128i& cb, __m128i& cr) const
        requires(kInLanes)
    {
        const uint8_t* p = static_cast<const uint8_t*>(pixels);
        if constexpr (kInLanes16) {
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
            lanes16_(Byte16<0>(first, second), Byte16<8>(first, second), Byte16<16>(first, second), y, cb, cr);
        } else {
            __m128i first, second, y0, cb0, cr0, y1, cb1, cr1;
            Load(p, first, second);
            lanes_(first, second, y0, cb0, cr0);
            Load(p + 4 * sizeof(Packed), first, second);
            lanes_(first, second, y1, cb1, cr1);
            // Every value below 2^15.
            y = _mm_packs_epi32(y0, y1), cb = _mm_packs_epi32(cb0, cb1), cr = _mm_packs_epi32(cr0, cr1);
        }
    }

    // 24 packed pixels (any alignment, exactly their bytes read) converted into registers,
    // one group of four pixels at a time: group g holds pixel 6l + g in lane l, so each group
    // holds the same place of four runs of six pixels, the span of a 'v210' block or three
    // pairs. The groups go to sink(std::integral_constant<int, g>, y, cb, cr) in order g = 0..5
    // as they are converted, so that a destination builds its words from each group as it
    // arrives (lane-wise arithmetic on whole vectors) and holds only its partial words, not
    // all eighteen vectors of the run.
    template <class Sink>
    NACRE_ALWAYS_INLINE void Groups6(const void* pixels, Sink&& sink) const
        requires(kInGroups)
    {
        const uint8_t* p = static_cast<const uint8_t*>(pixels);
        const auto convert = [&](auto group, __m128i first, __m128i second) NACRE_ALWAYS_INLINE_LAMBDA {
            __m128i y, cb, cr;
            lanes_(first, second, y, cb, cr);
            sink(group, y, cb, cr);
        };
        // Group g takes pixel 6l + g of each run of six, one load a pixel: the decoding loop
        // has just stored each on its own (record_loads.h).
        [&]<int... g>(std::integer_sequence<int, g...>) NACRE_ALWAYS_INLINE_LAMBDA {
            const auto group = [&](auto at) NACRE_ALWAYS_INLINE_LAMBDA {
                constexpr int k = decltype(at)::value;
                constexpr int b = sizeof(Packed);
                __m128i first, second;
                if constexpr (kInputBits == 8)
                    Fields8(LoadRecords4x4(p + b * k, p + b * (6 + k), p + b * (12 + k), p + b * (18 + k)), first, second);
                else
                    Fields10(LoadRecords2x8(p + b * k, p + b * (6 + k)), LoadRecords2x8(p + b * (12 + k), p + b * (18 + k)),
                             first, second);
                convert(at, first, second);
            };
            (group(std::integral_constant<int, g>{}), ...);
        }(std::make_integer_sequence<int, 6>{});
    }
#endif

private:
#if defined(__SSE2__)
    // One byte of eight packed 8-bit pixels (four in each word vector) in 16-bit lanes.
    template <int kAt>
    static NACRE_ALWAYS_INLINE __m128i Byte16(__m128i first, __m128i second)
    {
        const __m128i byte = _mm_set1_epi32(255);
        return _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(first, kAt), byte),
                               _mm_and_si128(_mm_srli_epi32(second, kAt), byte));
    }
    // Four packed pixels as RgbToYccLanes takes them: 8-bit ones as (R, B) and (G, A), 10-bit
    // ones as (A, R) and (G, B), a 16-bit field each.
    static NACRE_ALWAYS_INLINE void Load(const uint8_t* p, __m128i& first, __m128i& second)
    {
        if constexpr (kInputBits == 8) {
            Fields8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), first, second);
        } else {
            Fields10(LoadRecords2x8(p, p + 8), LoadRecords2x8(p + 16, p + 24), first, second);
        }
    }
    // Four 8-bit pixels, a word each, split into their (R, B) and (G, A) fields.
    static NACRE_ALWAYS_INLINE void Fields8(__m128i v, __m128i& first, __m128i& second)
    {
        const __m128i fields = _mm_set1_epi32(0x00FF00FF);
        first = _mm_and_si128(v, fields);
        second = _mm_and_si128(_mm_srli_epi32(v, 8), fields);
    }
    // Four 10-bit pixels, two in `low` and two in `high`: the words A | R << 16 and G | B << 16
    // of each pixel gathered four pixels a vector.
    static NACRE_ALWAYS_INLINE void Fields10(__m128 low, __m128 high, __m128i& first, __m128i& second)
    {
        first = _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
        second = _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    static NACRE_ALWAYS_INLINE void Store(uint16_t* p, __m128i v)
    {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packs_epi32(v, v));  // every value below 2^15
    }
#endif

    struct NoLanes {
        explicit NoLanes(ColorSpace) {}
    };
    Pixel pixel_;
    std::conditional_t<kInGroups, RgbToYccLanes<kInputBits, kOutputBits>, NoLanes> lanes_;
    std::conditional_t<kInLanes16, RgbToYcc8Lanes16, NoLanes> lanes16_;
};

}  // namespace nacre
