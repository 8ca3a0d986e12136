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

#include <cstdint>

#include "core/nacre_decoder.h"
#include "decoders/common/pixel_formats.h"
#include "decoders/common/rgb_to_ycc.h"
#include "decoders/common/rgb_writers.h"
#include "decoders/common/routine_frame.h"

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

}  // namespace ycc_detail

// 8-bit full-range RGB: X·255 / (112·219), add-half-and-truncate, clamped to 0..255.
// At 10 bits every constant scales with the depth: X·255 / (448·876).
template <int kBits = 8>
constexpr RgbValues NacreYCbCrToRGB8(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k)
{
    constexpr int32_t up = kBits - 8;
    return ycc_detail::Convert<Rounding::kAddHalfTruncating>(y, cb, cr, k, {kBits, 85, 8176 << (2 * up), 255, 0, 0, 255});
}

// Video-range 8-bit RGB ('VRGB'): X / 112 rounded half away from zero, green likewise,
// then + 16 and clamped to 1..254.
constexpr RgbValues NacreYCbCrToVRGB(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k)
{
    return ycc_detail::Convert<Rounding::kHalfAwayFromZero>(y, cb, cr, k, {8, 1, 112, 219, 16, 1, 254});
}

// 10-bit studio-range RGB: 4·X / 112, add-half-and-truncate, + 64, clamped to 4..1019.
constexpr RgbValues NacreYCbCrToStudioRGB10(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k)
{
    return ycc_detail::Convert<Rounding::kAddHalfTruncating>(y, cb, cr, k, {8, 4, 112, 876, 64, 4, 1019});
}

// 9-bit full-range RGB: 7·X / 336, add-half-and-truncate, clamped to 0..511. The full-range
// 10-bit and the 16-bit formats carry these values scaled (white 1022 and 0xFF80).
constexpr RgbValues NacreYCbCrToFullRGB9(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k)
{
    return ycc_detail::Convert<Rounding::kAddHalfTruncating>(y, cb, cr, k, {8, 7, 336, 511, 0, 0, 511});
}

// The variant each RGB-type precision is converted with.
template <RgbScale S>
constexpr RgbValues YCbCrToRgbAt(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k)
{
    if constexpr (S == RgbScale::k8) return NacreYCbCrToRGB8(y, cb, cr, k);
    else if constexpr (S == RgbScale::kVideo8) return NacreYCbCrToVRGB(y, cb, cr, k);
    else if constexpr (S == RgbScale::kStudio10) return NacreYCbCrToStudioRGB10(y, cb, cr, k);
    else if constexpr (S == RgbScale::kFull10 || S == RgbScale::k16) return NacreYCbCrToFullRGB9(y, cb, cr, k);
    else static_assert(S == RgbScale::k8, "no conversion from Y'CbCr to this precision");
}

// ---- alpha range expansion ----

// Video-range alpha (16 transparent, 235 opaque) to full 8-bit range:
// (255·A − 3971) / 219 truncated towards zero, clamped to 0..255.
constexpr uint32_t AlphaVideoToFull8(uint32_t a) { return ClampTo((255 * int32_t(a) - 3971) / 219, 0, 255); }

// The same to full 9-bit range, for the 16-bit formats: (511·A − 8067) / 219, 0..511.
constexpr uint32_t AlphaVideoToFull9(uint32_t a) { return ClampTo((511 * int32_t(a) - 8067) / 219, 0, 511); }

// ---- pixels and the RGB-type writers ----

// A pixel of a Y'CbCr family as its writers receive it. Chroma is carried doubled: twice a
// co-sited sample, or the sum of the two samples an upsampled pixel lies between, so the
// deep formats keep the half step of the mean.
struct YccPixel {
    uint32_t y, cbSum, crSum, a;
};

// How the converted values of an 8-bit video-range Y'CbCr source reach each RGB-type
// precision: 8-bit, video and studio values as they are, the 9-bit full-range values
// doubled for 'F210' and 'F10k' and shifted to the top of the 16-bit words; alpha expanded
// from video range.
struct YccRgbSamples {
    static constexpr int kBits = 8;
    static constexpr uint32_t kAlphaFullScale16 = 0xFF80;

    template <RgbScale S>
    static constexpr RgbValues Convert(int32_t y, int32_t cb, int32_t cr, const YccToRgbCoefficients& k)
    {
        return YCbCrToRgbAt<S>(y, cb, cr, k);
    }
    template <RgbScale S>
    static inline uint32_t Map(uint32_t v)
    {
        if constexpr (S == RgbScale::kFull10) return v << 1;
        else if constexpr (S == RgbScale::k16) return v << 7;
        else if constexpr (S == RgbScale::k8 || S == RgbScale::kVideo8 || S == RgbScale::kStudio10) return v;
        else static_assert(S == RgbScale::k8, "no Y'CbCr conversion reaches this precision");
    }
    static inline uint32_t Alpha8(uint32_t a) { return AlphaVideoToFull8(a); }
    static inline uint32_t Alpha16(uint32_t a) { return AlphaVideoToFull9(a) << 7; }
};

// The RGB-type writer of a Y'CbCr family: converts each pixel by its Samples policy's
// variant for the destination's precision, chroma the rounded mean (a + b + 1) >> 1, and
// hands it on.
template <Dst D, class Samples, bool kSourceAlpha>
class YccRgbWriter {
    using Inner = RgbWriter<D, Samples, kSourceAlpha>;
    struct Rgba {
        uint32_t r, g, b, a;
    };

public:
    static constexpr Dst kDst = D;
    static constexpr bool kUsesSourceAlpha = Inner::kUsesSourceAlpha;

    explicit YccRgbWriter(const DecodeCall& c) : inner_(c), k_(YccCoefficients(c.colorSpace, Samples::kBits)) {}

    void BeginRow(uint8_t* row) { inner_.BeginRow(row); }
    void EndRow() { inner_.EndRow(); }

    inline void Put(const YccPixel& px)
    {
        const RgbValues v = Samples::template Convert<Info(D).rgbScale>(int32_t(px.y), int32_t((px.cbSum + 1) >> 1),
                                                           int32_t((px.crSum + 1) >> 1), k_);
        inner_.Put(Rgba{v.r, v.g, v.b, px.a});
    }

private:
    Inner inner_;
    YccToRgbCoefficients k_;
};

}  // namespace nacre
