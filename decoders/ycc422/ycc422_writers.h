// Writers of the Y'CbCr 4:2:2 sources: every reconstructed pixel pair goes whole to the
// 4:2:2 destinations (PairWriter), or through the chroma upsampling (ChromaUpsampler) to
// the pixel writers of the 4:4:4 and RGB-type destinations.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "decoders/common/pixel_formats.h"
#include "decoders/common/routine_frame.h"
#include "decoders/common/sse2_stages.h"
#include "decoders/common/ycc_pixel_writers.h"
#include "decoders/ycc422/ycc422p_core.h"

namespace nacre::ycc422 {

// A pair stored whole, as soon as it is decoded; an odd width's last pair too, with the
// luma beyond the image. Samples at kDepth bits reach 'v210' as 10-bit values, 'v216' at
// the top of its 16-bit words and 'Y216' two bits lower; the 8-bit formats take deeper
// samples truncated (kDrop low bits dropped).
template <Dst D, int kDepth>
class PairWriter {
    static_assert(Info(D).unit == Unit::kPair || D == Dst::kv210, "not a 4:2:2 destination");
    static constexpr int kShift = D == Dst::kv210 ? 10 - kDepth
                                  : D == Dst::kv216 ? 16 - kDepth
                                  : D == Dst::kY216 ? 14 - kDepth
                                                    : 0;
    static constexpr int kDrop = D == Dst::kUYVY || D == Dst::kyuvs || D == Dst::k2vuy ? kDepth - 8 : 0;

public:
    static constexpr Dst kDst = D;
    static constexpr bool kUsesSourceAlpha = false;

    explicit PairWriter(const DecodeCall&) {}

    void BeginRow(uint8_t* row)
    {
        if constexpr (D == Dst::kv210) packer_.Begin(row);
        else out_ = row;
    }

    inline void Put(const Ycc422Pair& p)
    {
        if constexpr (D == Dst::kv210) {
            packer_.PutPair(p.cb << kShift, p.y0 << kShift, p.cr << kShift, p.y1 << kShift);
        } else {
            StoreYccPair<D>(out_, p.y0 << kShift >> kDrop, p.cb << kShift >> kDrop, p.y1 << kShift >> kDrop,
                            p.cr << kShift >> kDrop);
            out_ += Info(D).unitBytes;
        }
    }

    void EndRow()
    {
        if constexpr (D == Dst::kv210) packer_.Finish();
    }

private:
    V210RowPacker packer_;
    uint8_t* out_ = nullptr;
};

// Whether a pixel writer takes runs of planar samples (PutRun), as YccRgbWriter does.
template <class PixelWriter>
constexpr bool TakesRuns()
{
    if constexpr (requires { PixelWriter::kTakesRuns; }) return PixelWriter::kTakesRuns;
    else return false;
}

// The sample type of a run-taking pixel writer's runs (8-bit where it names none).
template <class PixelWriter, bool kRuns = TakesRuns<PixelWriter>()>
struct RunSampleOf {
    using Type = uint8_t;
};
template <class PixelWriter>
    requires requires { typename PixelWriter::RunSample; }
struct RunSampleOf<PixelWriter, true> {
    using Type = typename PixelWriter::RunSample;
};

// How a ChromaUpsampler's runs reach their lane path: as the processor test chooses
// (LaneChoice, sse2_stages.h); never (the plain form of a 32-bit routine whose SSE2 stage of
// the whole routine a processor with SSE2 takes, kStageRunLanes); or inline (that stage,
// compiled for SSE2).
enum class RunLanes : uint8_t { kChosen, kNone, kInline };

// Pairs into pixels: pixel 2k takes Y0 and the chroma of pair k; pixel 2k + 1 takes Y1 and
// the chroma between pairs k and k + 1, so it is written once pair k + 1 is known (just
// before pixel 2k + 2); an even width's last pixel repeats its own pair's chroma, an odd
// width's last pair gives only its first pixel. Exactly `width` pixels a row. Alpha is
// never averaged: each pixel takes its own A0 or A1.
//
// A pixel writer that takes runs gets the same pixels as runs: the pairs are gathered, and
// once a run is full and the next pair is known its chroma is upsampled as a whole, the
// in-between samples the rounded means, and handed over in blocks of lanes where they run
// (LaneChoice, sse2_stages.h), else as planar runs.
template <class PixelWriter, RunLanes kLanes = RunLanes::kChosen>
class ChromaUpsampler {
    static constexpr bool kRuns = TakesRuns<PixelWriter>();
#if !defined(__SSE2__)
    static_assert(kLanes != RunLanes::kInline, "inline lanes are compiled for SSE2");
#endif
    // The runs' lane path is compiled into the routine: where SSE2 is the baseline, and in
    // the whole-routine stages.
    static constexpr bool kInlineLanes = kSse2Baseline || kLanes == RunLanes::kInline;
    // Runs of 16 pixels: each run's conversion is short enough for the processor to overlap
    // it with the codeword lookups of the pairs around it (whose chain of dependent loads
    // leaves most of its issue slots idle); a long run's conversion stalls that chain until
    // it drains. Shorter runs pay more for starting each and wait on their own fresh stores.
    static constexpr uint32_t kRunPairs = [] {
        if constexpr (kRuns) return std::min<uint32_t>(PixelWriter::kRun / 2, 8u);
        else return 16u;
    }();

public:
    static constexpr Dst kDst = PixelWriter::kDst;
    static constexpr bool kUsesSourceAlpha = PixelWriter::kUsesSourceAlpha;
    // Whether this is the form of the whole-routine stage, which only a processor with SSE2 runs.
    static constexpr bool kInStage = kLanes == RunLanes::kInline;

    explicit ChromaUpsampler(const DecodeCall& c)
        : pixels_(c), evenWidth_((c.width & 1) == 0)
    {
    }

    void BeginRow(uint8_t* row)
    {
        pixels_.BeginRow(row);
        started_ = false;
        count_ = 0;
        emitted_ = 0;
    }

    inline void Put(const Ycc422Pair& p)
    {
        if constexpr (kRuns) {
            PutWords(p.y0 | (kUsesSourceAlpha ? p.a0 << 16 : 0), p.y1 | (kUsesSourceAlpha ? p.a1 << 16 : 0),
                     p.cb | p.cr << 16);
        } else {
            if (started_) pixels_.Put(YccPixel{previous_.y1, previous_.cb + p.cb, previous_.cr + p.cr, previous_.a1});
            pixels_.Put(YccPixel{p.y0, 2 * p.cb, 2 * p.cr, p.a0});
            previous_ = p;
            started_ = true;
        }
    }

    // A pair as packed words, two samples of at most 16 bits a word: Y0 | A0 << 16,
    // Y1 | A1 << 16 and Cb | Cr << 16 (the alpha lanes read only when the writer keeps alpha).
    NACRE_ALWAYS_INLINE void PutWords(uint32_t luma0, uint32_t luma1, uint32_t chroma)
    {
        if constexpr (kRuns) {
            if (count_ == kRunPairs) EmitRun(2 * kRunPairs, chroma);
            Place(count_++, luma0, luma1, chroma);
        } else {
            Put(Ycc422Pair{luma0 & 0xFFFF, chroma & 0xFFFF, luma1 & 0xFFFF, chroma >> 16, luma0 >> 16, luma1 >> 16});
        }
    }

    // Pairs in groups of kGroupPairs, each pair's place J in its group fixed at compile time
    // (ForEachPairInGroups). A group is a whole run and starts at a row's start or after
    // whole runs, so the run is emitted and counted once a group and every pair goes to a
    // fixed slot.
    //
    // With SSE2 a group's run is handed over in two blocks of eight pixels, each a few pairs
    // after its last sample is placed: the first (pairs 0 to 3 and the chroma of pair 4)
    // once pair kFirstBlockAt is placed, the second at the next group's pair kSecondBlockAt,
    // or by the row's last pairs and its end. Each block's conversion then lies among the
    // codeword lookups of the pairs around it, whose chain it overlaps, rather than a whole
    // run's conversion between two pairs, which stalls that chain until it drains. On the
    // photo that is 3 to 9 % faster into 32 and 'b64a'; a block emitted just after its
    // last slot is stored (at pairs 0 and 4) measured slower, its loads waiting on the
    // fresh stores. In the 32-bit build's whole-routine stages each block goes a pair later
    // (pairs 3 and 7): 2 to 4 % faster there for the progressive source with alpha.
    static constexpr uint32_t kGroupPairs = kRuns ? kRunPairs : 1;
#if defined(__SSE2__)
    static constexpr bool kSplitBlocks = kInlineLanes && kRuns && kRunPairs == 8;
    static constexpr uint32_t kBlockPixels = 8;
    static constexpr uint32_t kSecondBlockAt = kSse2Baseline ? 2 : 3, kFirstBlockAt = kSse2Baseline ? 6 : 7;
    static_assert(!kSplitBlocks ||
                  (kSecondBlockAt < kBlockPixels / 2 && kFirstBlockAt >= kBlockPixels / 2 && kFirstBlockAt < kRunPairs));
#endif
    template <uint32_t J>
    NACRE_ALWAYS_INLINE void PutWordsInGroup(uint32_t luma0, uint32_t luma1, uint32_t chroma)
    {
        static_assert(kRuns && J < kGroupPairs);
#if defined(__SSE2__)
        if constexpr (kSplitBlocks) {
            // The previous group's second block needs this chroma after its last pair; the
            // slots this group fills before that block is emitted are the first block's.
            if constexpr (J == 0) {
                if (count_ == kRunPairs) run_.chroma[kRunPairs] = chroma;
            }
            Place(J, luma0, luma1, chroma);
            if constexpr (J == kSecondBlockAt) {
                if (count_ == kRunPairs) EmitPixels(kBlockPixels, 2 * kRunPairs);
            }
            if constexpr (J == kFirstBlockAt) {
                EmitPixels(0, kBlockPixels);
                emitted_ = kBlockPixels;
            }
        } else
#endif
        {
            if constexpr (J == 0) {
                if (count_ == kRunPairs) EmitRun(2 * kRunPairs, chroma);
            }
            Place(J, luma0, luma1, chroma);
        }
        if constexpr (J + 1 == kGroupPairs) count_ = kRunPairs;
    }

#if defined(__SSE2__)
    // Four pairs at once, pairs 4J to 4J + 3 of a group, as a core that rebuilds them in
    // lanes has them: luma and alpha in pixel order, Cb and Cr side by side a pair. Each
    // block's eight pixels go once the next block's chroma is known, from registers (a
    // load of the gathered slots would wait on their fresh stores): the group's first
    // block with its second, the second with the next group's first, or by the row's last
    // pairs and its end from the slots, as PutWordsInGroup leaves them.
    template <uint32_t J>
    NACRE_ALWAYS_INLINE void PutBlockInGroup(__m128i luma, __m128i alpha, __m128i chroma)
    {
        static_assert(kSplitBlocks && J < 2);
        if (J == 1 || count_ == kRunPairs)
            EmitBlock(pending_.luma, pending_.alpha, pending_.chroma,
                      _mm_or_si128(_mm_srli_si128(pending_.chroma, 4), _mm_slli_si128(chroma, 12)), kBlockPixels);
        pending_ = {luma, alpha, chroma};
        if constexpr (J == 1) {
            auto* words = reinterpret_cast<__m128i*>(run_.luma + kBlockPixels);
            _mm_storeu_si128(words, _mm_unpacklo_epi16(luma, alpha));
            _mm_storeu_si128(words + 1, _mm_unpackhi_epi16(luma, alpha));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(run_.chroma + kRunPairs / 2), chroma);
            emitted_ = kBlockPixels;
            count_ = kRunPairs;
        }
    }
#endif

    void EndRow()
    {
        if constexpr (kRuns) {
            if (count_ != 0) EmitRun(2 * count_ - (evenWidth_ ? 0 : 1), run_.chroma[count_ - 1]);
        } else {
            if (evenWidth_) pixels_.Put(YccPixel{previous_.y1, 2 * previous_.cb, 2 * previous_.cr, previous_.a1});
        }
        pixels_.EndRow();
    }

private:
    using Sample = typename RunSampleOf<PixelWriter>::Type;

    // The gathered pairs as words (luma with alpha at full resolution, chroma a word a pair
    // and the next pair's after the last, room for whole blocks of eight pixels), and for
    // the plain path the planes split from them and the upsampled chroma.
    struct Planes {
        Sample y[2 * kRunPairs]{}, a[2 * kRunPairs]{};
        Sample cb[kRunPairs + 1]{}, cr[kRunPairs + 1]{};
        Sample cbFull[2 * kRunPairs]{}, crFull[2 * kRunPairs]{};
    };
    struct NoPlanes {};
    struct Run {
        uint32_t luma[2 * kRunPairs]{}, chroma[kRunPairs + 8]{};
        [[no_unique_address]] std::conditional_t<kInlineLanes, NoPlanes, Planes> planes;
    };
    static_assert(kRunPairs % 4 == 0);

#if defined(__SSE2__)
    // The low and the high 16-bit lanes of eight words (each below 2^15, so the signed packs
    // keep them).
    static NACRE_ALWAYS_INLINE __m128i LowLanes(__m128i w0, __m128i w1)
    {
        const __m128i low = _mm_set1_epi32(0xFFFF);
        return _mm_packs_epi32(_mm_and_si128(w0, low), _mm_and_si128(w1, low));
    }
    static NACRE_ALWAYS_INLINE __m128i HighLanes(__m128i w0, __m128i w1)
    {
        return _mm_packs_epi32(_mm_srai_epi32(w0, 16), _mm_srai_epi32(w1, 16));
    }
#endif

    // Pair k of the run gathered into its slots.
    NACRE_ALWAYS_INLINE void Place(uint32_t k, uint32_t luma0, uint32_t luma1, uint32_t chroma)
    {
        run_.luma[2 * k] = luma0, run_.luma[2 * k + 1] = luma1;
        run_.chroma[k] = chroma;
    }

    // The first `pixels` pixels of the gathered pairs, less those already handed over;
    // nextChroma the chroma after them.
    NACRE_ALWAYS_INLINE void EmitRun(uint32_t pixels, uint32_t nextChroma)
    {
        run_.chroma[count_] = nextChroma;
        // Only the split blocks (where the lane path is inline) hand pixels over early:
        // elsewhere emitted_ stays 0.
#if defined(__SSE2__)
        if constexpr (kLanes == RunLanes::kInline) {
            EmitPixels(emitted_, pixels);
        } else
#endif
        lanes_.Run(
            *this,
            [&]() NACRE_ALWAYS_INLINE_LAMBDA {
                if constexpr (!kInlineLanes) {
                    Planes& p = run_.planes;
                    for (uint32_t i = 0; i < 2 * count_; ++i) {
                        p.y[i] = Sample(run_.luma[i]);
                        if constexpr (kUsesSourceAlpha) p.a[i] = Sample(run_.luma[i] >> 16);
                    }
                    for (uint32_t k = 0; k <= count_; ++k)
                        p.cb[k] = Sample(run_.chroma[k]), p.cr[k] = Sample(run_.chroma[k] >> 16);
                    Upsample(p.cb, p.cbFull, count_);
                    Upsample(p.cr, p.crFull, count_);
                    pixels_.PutRun(p.y, p.cbFull, p.crFull, p.a, pixels);
                }
            },
            emitted_, pixels);
        if constexpr (kInlineLanes) emitted_ = 0;
        count_ = 0;
    }

public:
    // The lane path (sse2_stages.h): EmitPixels.
    using LaneSignature = void(uint32_t, uint32_t);
#if defined(__SSE2__)
    NACRE_ALWAYS_INLINE void InLanes(uint32_t from, uint32_t to) { EmitPixels(from, to); }
#endif

private:
#if defined(__SSE2__)
    // Pixels `from` (a multiple of eight) to `to` − 1 of the gathered pairs, the chroma after
    // the last of them in its slot, eight a step in registers: luma and alpha split from
    // their words, each chroma word k and its mean with word k + 1 (pavgw, exactly the
    // rounded mean of each unsigned lane) interleaved into Cb and Cr, and the block handed
    // to the writer's PutLanes. Lanes past the pixels hold earlier samples, never stored.
    NACRE_ALWAYS_INLINE void EmitPixels(uint32_t from, uint32_t to)
    {
        for (uint32_t i = from; i < to; i += 8) {
            const __m128i* luma = reinterpret_cast<const __m128i*>(run_.luma + i);
            const __m128i l0 = _mm_loadu_si128(luma), l1 = _mm_loadu_si128(luma + 1);
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run_.chroma + i / 2));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run_.chroma + i / 2 + 1));
            EmitBlock(LowLanes(l0, l1), kUsesSourceAlpha ? HighLanes(l0, l1) : _mm_setzero_si128(), here, next,
                      std::min(to - i, 8u));
        }
    }
    // n (at most eight) pixels from their luma and alpha lanes, the chroma words of their
    // pairs (`here`) and of the pairs after each (`next`).
    NACRE_ALWAYS_INLINE void EmitBlock(__m128i luma, __m128i alpha, __m128i here, __m128i next, uint32_t n)
    {
        const __m128i between = _mm_avg_epu16(here, next);
        // Cb lanes: each word's Cb, then its mean with the next word's, so the low lanes
        // of `here` under the low lanes of `between` moved up; Cr likewise from the high.
        const __m128i high = _mm_set1_epi32(int32_t(0xFFFF0000u));
        const __m128i cb = _mm_or_si128(_mm_andnot_si128(high, here), _mm_slli_epi32(between, 16));
        const __m128i cr = _mm_or_si128(_mm_srli_epi32(here, 16), _mm_and_si128(between, high));
        pixels_.PutLanes(luma, cb, cr, alpha, n);
    }

#endif

    // full[2k] = half[k], full[2k + 1] = (half[k] + half[k + 1] + 1) >> 1 for k < pairs.
    static NACRE_ALWAYS_INLINE void Upsample(const Sample* half, Sample* full, uint32_t pairs)
    {
        for (uint32_t k = 0; k < pairs; ++k) {
            full[2 * k] = half[k];
            full[2 * k + 1] = Sample((half[k] + half[k + 1] + 1) >> 1);
        }
    }

    // The block PutBlockInGroup holds until the next block's chroma is known (inline lanes
    // alone, so that the other writers' layout is the same in every translation unit).
#if defined(__SSE2__)
    struct BlockLanes {
        __m128i luma, alpha, chroma;
    };
#else
    struct BlockLanes {};
#endif
    PixelWriter pixels_;
    [[no_unique_address]] std::conditional_t<kLanes == RunLanes::kInline, BlockLanes, NoPlanes> pending_{};
    Ycc422Pair previous_{};
    bool evenWidth_;
    bool started_ = false;
    uint32_t count_ = 0;
    uint32_t emitted_ = 0;  // pixels of the gathered run already handed over
    LaneChoice<kRuns && kLanes == RunLanes::kChosen> lanes_;  // runs are handed over in lanes
    Run run_;
};

// The writer of destination D for a 4:2:2 family described by Traits (its Samples
// policies YccSamples and RgbSamples and its depth).
template <Dst D, class Traits, RunLanes kLanes = RunLanes::kChosen>
using Ycc422SampleWriter = std::conditional_t<
    Info(D).unit != Unit::kPixel, PairWriter<D, Traits::kDepth>,
    ChromaUpsampler<YccSourcePixelWriter<D, typename Traits::YccSamples, typename Traits::RgbSamples, Traits::kAlpha>,
                    kLanes>>;

// A routine of a 4:2:2 family: its writer of destination D, its runs reaching their lane path
// as kLanes says, and the family's core (CoreOf<Traits, alpha mode>) keeping the source's
// alpha only where that writer stores it.
template <class Traits, template <class, AlphaMode> class CoreOf, Dst D, RunLanes kLanes = RunLanes::kChosen>
struct Ycc422Binding {
    using Writer = Ycc422SampleWriter<D, Traits, kLanes>;
    using Core = CoreOf<Traits, AlphaModeFor(Traits::kAlpha, Writer::kUsesSourceAlpha)>;
};

// The runs' lane path of a routine whose binding derives from WholeRoutineStage Stage: inline
// in the stage; none in the plain form of a routine that has the stage, which only a processor
// without SSE2 runs; otherwise as the processor test chooses.
template <class Stage>
inline constexpr RunLanes kStageRunLanes = Stage::kVectorRows      ? RunLanes::kInline
                                           : Stage::kRoutineStage ? RunLanes::kNone
                                                                  : RunLanes::kChosen;

}  // namespace nacre::ycc422
