// The destination writers of every Y'CbCr 4:4:4 source, progressive or interlaced, with or
// without alpha. An 8-bit source is of one of two kinds:
//   bu   luma coded as Y' − 16 (0 black), alpha full range (0 transparent, 255 opaque)
//   bv   luma as video-range Y' (16 black, 235 white), alpha video range (16 to 235)
// Each pixel reaches the writers as a YccPixel whose luma is on the video scale: Y + 16 for
// a bu source (16 to 271, nothing clamped yet), Y for a bv one. So the conversions to RGB
// start from the same luma above black for both kinds (bu: Y unchanged, bv: Y − 16), and
// the kinds differ only where a writer stores luma or alpha:
//   - the video-range Y'CbCr fields of a bu source hold BuVideoLuma = min(Y + 16, 254);
//   - 'r408' keeps luma above black (bu: Y as coded; bv: Y − 16, 0 below black);
//   - bu alpha is stored as it is where the format is full range and scaled to video levels
//     where it is not; bv alpha the other way round.
// The 10-bit sources are of one kind, video range (Video10Kind).
// The 4:2:2 formats take one chroma sample a pair through CositedChromaFilter.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "decoders/common/pixel_formats.h"
#include "decoders/common/register_width.h"
#include "decoders/common/routine_frame.h"
#include "decoders/common/sse2_stages.h"
#include "decoders/common/ycc10_to_rgb.h"
#include "decoders/common/ycc_pixel_writers.h"
#include "decoders/common/ycc_to_rgb.h"
#include "decoders/rgb10/rgb10_core.h"
#include "decoders/rgb8/rgb8bfp_core.h"
#include "decoders/ycc422/ycc422_writers.h"

namespace nacre::ycc444 {

// ---- the two source kinds ----

// bv: the Y'CbCr and RGB mappings of every 8-bit video-range Y'CbCr source.
struct VideoKind {
    static constexpr int kDepth = 8;
    static constexpr uint32_t kLumaOffset = 0;
    using YccSamples = VideoYcc8Samples;
    using RgbSamples = YccRgbSamples;
};

// bu luma on the video scale (Y + 16) into video-range luma: 254 at most, so coded luma
// from 238 up gives 254, never 255.
constexpr uint32_t BuVideoLuma(uint32_t videoScaleLuma) { return std::min<uint32_t>(videoScaleLuma, 254); }

// bu samples into the Y'CbCr formats. Full-range alpha reaches 'VUYA' and 'v408' as
// (219·A + 126) / 255 + 16 and 'V416' as ((876·A + 126) / 255 + 64)·64.
struct BuYcc8Samples : VideoYcc8Samples {
    template <Dst D>
    static inline uint32_t Luma(uint32_t y)
    {
        if constexpr (D == Dst::kr408) return y - 16;
        else return VideoYcc8Samples::Luma<D>(BuVideoLuma(y));
    }
    template <Dst D>
    static inline uint32_t Alpha(uint32_t a)
    {
        if constexpr (D == Dst::kr408) return a;
        else if constexpr (D == Dst::kV416) return ((876 * a + 126) / 255 + 64) * 64;
        else return (219 * a + 126) / 255 + 16;
    }
};

// bu samples into the RGB formats: alpha is full range already; at 16 bits it is the 9-bit
// value 2·A + A / 128 (the top bit repeated below the byte) at the top of the word. Runs
// carry luma as coded (16 below the video scale).
struct BuRgbSamples : YccRgbSamples {
    static inline uint32_t Alpha8(uint32_t a) { return a; }
    static inline uint32_t Alpha16(uint32_t a) { return (2 * a + (a >> 7)) << 7; }

    static constexpr int32_t kRunLumaOffset = 16;
    // Both lane forms are a few integer steps.
    static constexpr bool kReuseAlpha8Lanes = false, kReuseAlpha16Lanes = false;
#if defined(__SSE2__)
    static NACRE_ALWAYS_INLINE __m128i Alpha8Lanes(__m128i a) { return a; }
    static NACRE_ALWAYS_INLINE __m128i Alpha16Lanes(__m128i v)
    {
        return _mm_slli_epi16(_mm_add_epi16(_mm_add_epi16(v, v), _mm_srli_epi16(v, 7)), 7);
    }
#endif
};

struct BuKind {
    static constexpr int kDepth = 8;
    static constexpr uint32_t kLumaOffset = 16;
    using YccSamples = BuYcc8Samples;
    using RgbSamples = BuRgbSamples;
};

// The 10-bit video-range sources: their samples reach the 4:2:2 formats as decoded, the
// 4:4:4 and RGB-type ones through the 10-bit mappings.
struct Video10PairSamples {
    template <Dst D>
    static inline uint32_t Luma(uint32_t y) { return y; }
};
struct Video10Kind {
    static constexpr int kDepth = 10;
    static constexpr uint32_t kLumaOffset = 0;
    using PairSamples = Video10PairSamples;
    using YccSamples = VideoYcc10Samples;
    using RgbSamples = Ycc10RgbSamples;
};

// What the 4:2:2 filter takes luma through: the kind's own pair mapping where it has one.
template <class Kind>
struct PairSamplesOf {
    using Type = typename Kind::YccSamples;
};
template <class Kind>
    requires requires { typename Kind::PairSamples; }
struct PairSamplesOf<Kind> {
    using Type = typename Kind::PairSamples;
};

template <bool kBu>
using SourceKind = std::conditional_t<kBu, BuKind, VideoKind>;

constexpr bool IsBu(Source s)
{
    return s == Source::kYCbCr8bu444p || s == Source::kYCbCrA8bu4444p || s == Source::kYCbCr8bu444i ||
           s == Source::kYCbCrA8bu4444i;
}

// ---- 4:2:2 destinations ----

// CositedChromaFilter: pair k (pixels 2k and 2k + 1) carries the luma of both pixels and
// (C(2k − 1) + 2·C(2k) + C(2k + 1) + 2) >> 2 of each chroma channel. C(−1) is C(0) at the
// start of every row, so the filter never reaches into another row; an odd width's last
// pair repeats its pixel, luma and chroma alike. A pair is stored as soon as its second
// pixel arrives (or at the end of the row), by the 4:2:2 pair writer of kDepth-bit samples.
template <Dst D, class Samples, int kDepth = 8>
class CositedChromaFilter {
public:
    static constexpr Dst kDst = D;
    static constexpr bool kUsesSourceAlpha = false;

    explicit CositedChromaFilter(const DecodeCall& c) : pairs_(c) {}

    void BeginRow(uint8_t* row)
    {
        pairs_.BeginRow(row);
        haveFirst_ = false;
        rowStart_ = true;
    }

    inline void Put(const YccPixel& px)
    {
        const uint32_t y = Samples::template Luma<D>(px.y);
        if (haveFirst_) {
            StorePair(y, px.cbSum, px.crSum);
            return;
        }
        if (rowStart_) {
            leftCb_ = px.cbSum, leftCr_ = px.crSum;
            rowStart_ = false;
        }
        first_ = Sample{y, px.cbSum, px.crSum};
        haveFirst_ = true;
    }

    // Goes on with a row at a pair (for 'v210' a group) boundary: `at` is where the next
    // pair goes, cb and cr (doubled) the chroma of the pixel just before it.
    void ContinueRow(uint8_t* at, uint32_t cbSum, uint32_t crSum)
    {
        pairs_.BeginRow(at);
        haveFirst_ = false;
        rowStart_ = false;
        leftCb_ = cbSum, leftCr_ = crSum;
    }

    void EndRow()
    {
        if (haveFirst_) StorePair(first_.y, first_.cb, first_.cr);
        pairs_.EndRow();
    }

    // The next n pixels of the row at once, pixel i being at(i) (a YccPixel): whole pairs in
    // a loop that keeps the left chroma in registers, a pair begun before or left open
    // after them (and a row's first pixel) through Put.
    template <class At>
    NACRE_ALWAYS_INLINE void PutPixels(uint32_t n, At&& at)
    {
        uint32_t i = 0;
        while (i < n && (haveFirst_ || rowStart_)) Put(at(i++));
        uint32_t leftCb = leftCb_, leftCr = leftCr_;
        for (; i + 2 <= n; i += 2) {
            const YccPixel p0 = at(i), p1 = at(i + 1);
            const uint32_t cb = (leftCb + 2 * p0.cbSum + p1.cbSum + 4) >> 3;
            const uint32_t cr = (leftCr + 2 * p0.crSum + p1.crSum + 4) >> 3;
            pairs_.Put(ycc422::Ycc422Pair{Samples::template Luma<D>(p0.y), cb, Samples::template Luma<D>(p1.y), cr,
                                          0, 0});
            leftCb = p1.cbSum, leftCr = p1.crSum;
        }
        leftCb_ = leftCb, leftCr_ = leftCr;
        if (i < n) Put(at(i));
    }

private:
    struct Sample {
        uint32_t y, cb, cr;  // chroma doubled, as YccPixel carries it
    };

    // The doubled samples give (2·(l + 2·c0 + c1) + 4) >> 3, which is (l + 2·c0 + c1 + 2) >> 2.
    inline void StorePair(uint32_t y1, uint32_t cb1, uint32_t cr1)
    {
        const uint32_t cb = (leftCb_ + 2 * first_.cb + cb1 + 4) >> 3;
        const uint32_t cr = (leftCr_ + 2 * first_.cr + cr1 + 4) >> 3;
        pairs_.Put(ycc422::Ycc422Pair{first_.y, cb, y1, cr, 0, 0});
        leftCb_ = cb1, leftCr_ = cr1;
        haveFirst_ = false;
    }

    ycc422::PairWriter<D, kDepth> pairs_;
    Sample first_{};
    uint32_t leftCb_ = 0, leftCr_ = 0;  // C(2k − 1), doubled
    bool haveFirst_ = false;
    bool rowStart_ = true;
};

// ---- every destination ----

// The decoding cores of these sources are those of the RGB sources of the same depth, which
// code a pixel the same way: they hand over Y, Cb, Cr and A in the pixel's r, g, b and a. This
// front turns them into a YccPixel with luma on the video scale for the writer behind it.
template <class Inner, class Kind>
class Ycc444Front {
public:
    static constexpr Dst kDst = Inner::kDst;
    static constexpr bool kUsesSourceAlpha = Inner::kUsesSourceAlpha;

    explicit Ycc444Front(const DecodeCall& c) : inner_(c) {}

    void BeginRow(uint8_t* row) { inner_.BeginRow(row); }
    void EndRow() { inner_.EndRow(); }

    template <class CorePixel>
    NACRE_ALWAYS_INLINE void Put(const CorePixel& s)
    {
        inner_.Put(ToYccPixel(s));
    }

    // Goes on with the row at `at`, after the pixel `before` (which the 4:2:2 filter takes
    // as the left neighbour of the next pair): how the SSE2 routines hand a row back to the
    // writer after their vector blocks.
    template <class CorePixel>
    void ContinueRow(uint8_t* at, const CorePixel& before)
    {
        if constexpr (requires { inner_.ContinueRow(at, 0u, 0u); }) inner_.ContinueRow(at, 2 * before.g, 2 * before.b);
        else inner_.BeginRow(at);
    }

    // The 10-bit core hands its decoded pixels over as line-buffer records (A, Y', Cb, Cr)
    // a row, or a run of one, at a time instead of pixel by pixel; the 8-bit cores hand
    // theirs over as packed words (Y', Cb, Cr, A from the low byte) a run at a time
    // (PutPacked8Run). The RGB-type writers, which convert whole runs, take them in blocks of
    // lanes where those run (LaneChoice, sse2_stages.h), else as planes
    // split from the records or words (co-sited chroma: its rounded mean is the sample
    // itself); the 4:2:2 filter pair by pair and the 4:4:4 pixel writers pixel by pixel, in
    // loops of their own, apart from the decoding.
    static constexpr bool kTakesRecords = Kind::kDepth == 10;
    static constexpr bool kRunsOfPlanes = [] {
        if constexpr (requires { Inner::kTakesRuns; }) return Inner::kTakesRuns;
        else return false;
    }();
    static constexpr uint32_t kRunPixels = 24;
    // Where general registers are 32 bits wide, the 8-bit progressive core hands the 4:2:2
    // chroma filter its runs through a call of their own (rgb8::PutRunApart, which only that
    // core calls): the rows of the sources without alpha into '2vuy' and 'v210' measured 5 to
    // 9 % faster so without SSE2, those with alpha 1 to 5 %; the 4:4:4 pixel writers' rows,
    // and the interlaced core's, measured slower. The 64-bit build keeps the one loop nest, as
    // do the 10-bit sources' rows, which hand over records.
    static constexpr bool kRunApartFromDecoding =
        kNarrowRegisters && !kTakesRecords && Info(kDst).unit != Unit::kPixel;

    // The next n pixels of the row, as records.
    void PutRecords(const rgb10::Rgb10Record* records, uint32_t n)
        requires kTakesRecords
    {
        PutEach(records, n, [](const rgb10::Rgb10Record& r) NACRE_ALWAYS_INLINE_LAMBDA { return ToYccPixel(r); });
    }

    // The next n pixels of the row, as packed 8-bit words.
    NACRE_ALWAYS_INLINE void PutPacked8Run(const uint8_t* pixels, uint32_t n)
        requires(!kTakesRecords)
    {
        PutEach(reinterpret_cast<const Packed8Word*>(pixels), n, [](const Packed8Word& w) NACRE_ALWAYS_INLINE_LAMBDA {
            return YccPixel{w.s[0] + Kind::kLumaOffset, 2 * uint32_t(w.s[1]), 2 * uint32_t(w.s[2]), w.s[3]};
        });
    }

private:
    struct Packed8Word {
        uint8_t s[4];
    };

    template <class CorePixel>
    static NACRE_ALWAYS_INLINE YccPixel ToYccPixel(const CorePixel& s)
    {
        return YccPixel{s.r + Kind::kLumaOffset, 2 * uint32_t(s.g), 2 * uint32_t(s.b), s.a};
    }

    // n pixels of kBytes-byte samples (records or packed words) to the writer: as planes of
    // eight where it converts runs, through toPixel (a YccPixel each) elsewhere. The four
    // samples are Y', Cb, Cr and A in records and words alike, starting from A in a record
    // and from Y' in a word.
    template <class Unit, class ToPixel>
    NACRE_ALWAYS_INLINE void PutEach(const Unit* units, uint32_t n, ToPixel&& toPixel)
    {
        constexpr int kBytes = sizeof(Unit);
        static_assert(kBytes == 4 || kBytes == 8);
        if constexpr (kRunsOfPlanes) {
            static_assert(Kind::RgbSamples::kRunLumaOffset == Kind::kLumaOffset && kBytes == kUnitBytes);
            lanes_.Run(
                *this,
                [&]() NACRE_ALWAYS_INLINE_LAMBDA {
                    if constexpr (!kSse2Baseline) {
                        static_assert(Inner::kRun <= RunPlanes::kSize);
                        while (n != 0) {
                            const uint32_t m = std::min(n, Inner::kRun);
                            for (uint32_t i = 0; i < m; ++i) {
                                const YccPixel p = toPixel(units[i]);
                                planes_.y[i] = RunSample(p.y - Kind::kLumaOffset);
                                planes_.cb[i] = RunSample(p.cbSum >> 1);
                                planes_.cr[i] = RunSample(p.crSum >> 1);
                                if constexpr (kUsesSourceAlpha) planes_.a[i] = RunSample(p.a);
                            }
                            inner_.PutRun(planes_.y, planes_.cb, planes_.cr, planes_.a, m);
                            units += m, n -= m;
                        }
                    }
                },
                reinterpret_cast<const uint8_t*>(units), n);
        } else if constexpr (requires { inner_.PutPixels(0u, [](uint32_t) { return YccPixel{}; }); }) {
            inner_.PutPixels(n, [&](uint32_t i) NACRE_ALWAYS_INLINE_LAMBDA { return toPixel(units[i]); });
        } else {
            for (uint32_t i = 0; i < n; ++i) inner_.Put(toPixel(units[i]));
        }
    }

    // The bytes of a unit: a record (10-bit) or a packed word (8-bit).
    static constexpr int kUnitBytes = kTakesRecords ? 8 : 4;

public:
    // The lane path (sse2_stages.h): n units to the writer as blocks of eight pixels in lanes.
    using LaneSignature = void(const uint8_t*, uint32_t);
#if defined(__SSE2__)
    NACRE_ALWAYS_INLINE void InLanes(const uint8_t* units, uint32_t n)
    {
        uint32_t i = 0;
        for (; i + 8 <= n; i += 8) PutBlock<kUnitBytes>(units + kUnitBytes * i, 8);
        if (i < n) {
            alignas(16) uint8_t last[8 * kUnitBytes]{};
            std::copy(units + kUnitBytes * i, units + kUnitBytes * n, last);
            PutBlock<kUnitBytes>(last, n - i);
        }
    }
#endif

private:
#if defined(__SSE2__)
    // Eight pixels (the first n of them pixels of the row) of kBytes-byte samples to the
    // writer as lanes: samples widened to 16-bit lanes, then a transpose, the co-sited
    // chroma its own rounded mean.
    template <int kBytes>
    NACRE_ALWAYS_INLINE void PutBlock(const uint8_t* units, uint32_t n)
        requires kRunsOfPlanes
    {
        const __m128i* in = reinterpret_cast<const __m128i*>(units);
        __m128i v0, v1, v2, v3;
        if constexpr (kBytes == 8) {
            v0 = _mm_loadu_si128(in), v1 = _mm_loadu_si128(in + 1);
            v2 = _mm_loadu_si128(in + 2), v3 = _mm_loadu_si128(in + 3);
        } else {
            const __m128i zero = _mm_setzero_si128();
            const __m128i w0 = _mm_loadu_si128(in), w1 = _mm_loadu_si128(in + 1);
            v0 = _mm_unpacklo_epi8(w0, zero), v1 = _mm_unpackhi_epi8(w0, zero);
            v2 = _mm_unpacklo_epi8(w1, zero), v3 = _mm_unpackhi_epi8(w1, zero);
        }
        // A vector holds two pixels, s0 s1 s2 s3 of each; two rounds of interleaving give
        // s0 and s1 of pixels 0 to 3, s2 and s3 of them (and those of 4 to 7).
        const __m128i t0 = _mm_unpacklo_epi16(v0, v1), t1 = _mm_unpackhi_epi16(v0, v1);
        const __m128i t2 = _mm_unpacklo_epi16(v2, v3), t3 = _mm_unpackhi_epi16(v2, v3);
        const __m128i s01a = _mm_unpacklo_epi16(t0, t1), s23a = _mm_unpackhi_epi16(t0, t1);
        const __m128i s01b = _mm_unpacklo_epi16(t2, t3), s23b = _mm_unpackhi_epi16(t2, t3);
        const __m128i s0 = _mm_unpacklo_epi64(s01a, s01b), s1 = _mm_unpackhi_epi64(s01a, s01b);
        const __m128i s2 = _mm_unpacklo_epi64(s23a, s23b), s3 = _mm_unpackhi_epi64(s23a, s23b);
        if constexpr (kBytes == 8) inner_.PutLanes(s1, s2, s3, s0, n);  // A, Y', Cb, Cr
        else inner_.PutLanes(s0, s1, s2, s3, n);                        // Y', Cb, Cr, A
    }
#endif

    // The sample type of the inner writer's runs (kRunsOfPlanes only).
    static auto RunSampleOf()
    {
        if constexpr (kRunsOfPlanes) return typename Inner::RunSample{};
        else return uint8_t{};
    }
    using RunSample = decltype(RunSampleOf());
    // The planes of one run (kRunsOfPlanes only).
    struct RunPlanes {
        static constexpr uint32_t kSize = 64;
        RunSample y[kSize], cb[kSize], cr[kSize], a[kSize];
    };
    struct NoPlanes {};
    using Planes = std::conditional_t<kRunsOfPlanes && !kSse2Baseline, RunPlanes, NoPlanes>;

    Inner inner_;
    [[no_unique_address]] Planes planes_{};
    LaneChoice<kRunsOfPlanes> lanes_;  // runs are handed over in lanes
};

// The writer of destination D for a source of kind Kind.
template <Dst D, class Kind, bool kSourceAlpha>
using Ycc444SourceWriter = Ycc444Front<
    std::conditional_t<Info(D).unit != Unit::kPixel,
                       CositedChromaFilter<D, typename PairSamplesOf<Kind>::Type, Kind::kDepth>,
                       YccSourcePixelWriter<D, typename Kind::YccSamples, typename Kind::RgbSamples, kSourceAlpha>>,
    Kind>;

}  // namespace nacre::ycc444
