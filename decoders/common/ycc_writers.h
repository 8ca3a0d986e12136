// Writers of the Y'CbCr destinations for every family whose pixels reach them as R, G, B
// (and A) samples: the 4:2:2 pair formats and 'v210' (Ycc422Writer) and the 4:4:4
// formats (Ycc444Writer). Each pixel is converted once by the conversion of rgb_to_ycc.h at
// the precision the destination takes: the 4:4:4 writer as the pixel is handed over, the
// 4:2:2 writer a run of pixels at a time.
//
// The family's Samples policy (the same one its RgbWriter takes) gives:
//   Samples::kBits           bits of an input sample (8 or 10)
//   Samples::kDeepYccBits    precision of the conversion whose values the 16-bit formats
//                            ('v216', 'Y216', 'V416') carry, shifted to their own scale
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "decoders/common/pixel_formats.h"
#include "decoders/common/rgb_to_ycc.h"
#include "decoders/common/routine_frame.h"
#include "decoders/common/sse2_stages.h"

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
//
// A run is converted in vector lanes where they run (LaneChoice, sse2_stages.h), else pixel
// by pixel; both give the same bytes. kRunsInLanes = false keeps the plain path, as a test
// does to hold the two to each other.
template <Dst D, class Samples, bool kRunsInLanes = true>
class Ycc422Writer {
    static_assert(D == Dst::kUYVY || D == Dst::kyuvs || D == Dst::k2vuy || D == Dst::kv216 || D == Dst::kY216 ||
                      D == Dst::kv210,
                  "not a 4:2:2 destination written from RGB");
    static constexpr int kShift = kYccFieldShift<D, Samples>;

public:
    static constexpr Dst kDst = D;
    static constexpr bool kUsesSourceAlpha = false;

    explicit Ycc422Writer(const DecodeCall& c) : runConvert_(c.colorSpace) {}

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
        Gather(Run::Pack(px.r, px.g, px.b));
    }
    // A packed pixel as the cores hold it (RgbToYccRun's layouts), stored as it stands.
    NACRE_ALWAYS_INLINE void PutPacked8(uint32_t packed)
        requires(Samples::kBits == 8)
    {
        Gather(packed);
    }
    NACRE_ALWAYS_INLINE void PutPacked10(uint64_t lanes)
        requires(Samples::kBits == 10)
    {
        Gather(lanes);
    }
    // A run of n packed pixels (Run::Packed words: 4 bytes each at 8 bits, 8 at 10) from
    // `pixels` (any alignment): a whole run (kRunPixels from a run's start) is converted
    // where it stands, the rest gathered. A run holds whole pairs but at a row's end, and
    // whole 'v210' blocks of three pairs. It is short, so that the processor converts one
    // run while it still decodes the pixels around it (a run of 96 measured 2 to 6 % slower
    // on the 10-bit sources).
    static constexpr uint32_t kRunPixels = 24;
    NACRE_ALWAYS_INLINE void PutPacked8Run(const uint8_t* pixels, uint32_t n)
        requires(Samples::kBits == 8)
    {
        PutRun(pixels, n);
    }
    NACRE_ALWAYS_INLINE void PutPacked10Run(const void* pixels, uint32_t n)
        requires(Samples::kBits == 10)
    {
        PutRun(static_cast<const uint8_t*>(pixels), n);
    }

    // An odd width's last pair: its first pixel stands in for the second, whose chroma
    // C(2k) = (sum − C(2k − 1) − 2) / 2 comes back out of the partial sum.
    void EndRow()
    {
        if (count_ != 0) Flush();
        if (second_) {
            const uint32_t cb = (sumCb_ - lastCb_ - 2) / 2, cr = (sumCr_ - lastCr_ - 2) / 2;
            StorePair(y0_, (sumCb_ + cb) >> 2, y0_, (sumCr_ + cr) >> 2);
        }
        if constexpr (D == Dst::kv210) packer_.Finish();
    }

private:
    // Pixels are gathered packed and converted a run at a time; with SSE2 the chroma of the
    // run's pairs is filtered in vector lanes too.
    using Run = RgbToYccRun<Samples::kBits, kYccBits<D, Samples>>;
    static_assert(kRunPixels % Run::kBlock == 0 && kRunPixels % 8 == 0 && kRunPixels % 6 == 0);

    NACRE_ALWAYS_INLINE void PutRun(const uint8_t* pixels, uint32_t n)
    {
        if (count_ == 0 && n == kRunPixels) {
            Convert(pixels, kRunPixels);
            return;
        }
        for (uint32_t i = 0; i < n; ++i) {
            typename Run::Packed packed;
            std::memcpy(&packed, pixels + sizeof(packed) * i, sizeof(packed));
            Gather(packed);
        }
    }

    NACRE_ALWAYS_INLINE void Gather(typename Run::Packed packed)
    {
        run_[count_] = packed;
        if (++count_ == kRunPixels) Flush();
    }

    void Flush()
    {
        Convert(run_, count_);
        count_ = 0;
    }

    // n pixels (a run at most) converted and stored: Packed words from `pixels`, readable for
    // n rounded up to the conversion's block.
    void Convert(const void* pixels, uint32_t n)
    {
        lanes_.Run(
            *this,
            [&]() NACRE_ALWAYS_INLINE_LAMBDA {
                runConvert_.template Convert<false>(pixels, n, y_, cb_, cr_);
                for (uint32_t i = 0; i < n; ++i) PutConverted(YccSample{0, y_[i], cb_[i], cr_[i]});
            },
            pixels, n);
    }

public:
    // Convert's lane path (sse2_stages.h).
    using LaneSignature = void(const void*, uint32_t);
#if defined(__SSE2__)
    void InLanes(const void* pixels, uint32_t n)
    {
        if constexpr (kInGroups) {
            if (n == kRunPixels) {
                ConvertGroups(pixels);
                return;
            }
        } else if constexpr (kPairsInRegisters) {
            if (n == kRunPixels) {
                ConvertPairs(pixels);
                return;
            }
        }
        runConvert_.template Convert<true>(pixels, n, y_, cb_, cr_);
        FlushPairs(n);
    }
#endif

private:
#if defined(__SSE2__)
    // A whole run into 'v210' converted in groups (RgbToYccRun::Groups6): a 'v210' block spans
    // six pixels, so each filtered chroma and each word of the run's four blocks is lane-wise
    // arithmetic, and nothing goes through memory between the packed pixels and the
    // destination. (The 8-bit pair formats take eight consecutive pixels at a time instead,
    // ConvertPairs: in groups their chroma filter would take a vector a channel, where the
    // pair filter takes two pixels a lane, and measured more instructions a pixel.)
    static constexpr bool kInGroups = Run::kInGroups && D == Dst::kv210;
    static_assert(!kInGroups || kRunPixels == 24);

    // Block l's pairs are pixels (6l, 6l + 1), (6l + 2, 6l + 3), (6l + 4, 6l + 5): lane l of
    // groups 0-5. Each pair's chroma is (C(2k − 1) + 2·C(2k) + C(2k + 1) + 2) >> 2; pair 0's
    // C(2k − 1) is the previous block's last pixel, one lane down, and for block 0 the previous
    // run's (or the row's first pixel's own). The words s0 | s1 << 10 | s2 << 20 of each block's
    // Cb Y Cr Y Cb Y Cr Y Cb Y Cr Y are built as the groups arrive: a filter's sum grows with
    // each group it takes and becomes its chroma field with the last; pair 0's waits for group 5.
    void ConvertGroups(const void* pixels)
    {
        __m128i w0, w1, w2, w3, cbSum0, crSum0, cbSum, crSum, cbLast, crLast;
        uint32_t firstCb, firstCr;  // the run's first pixel's chroma, C(−1) at a row's start
        const auto field = [](__m128i v, int at) NACRE_ALWAYS_INLINE_LAMBDA { return _mm_slli_epi32(v, at); };
        const auto quarter = [](__m128i sum) NACRE_ALWAYS_INLINE_LAMBDA {
            return _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(2)), 2);
        };
        runConvert_.Groups6(pixels, [&](auto group, __m128i y, __m128i cb, __m128i cr) NACRE_ALWAYS_INLINE_LAMBDA {
            constexpr int g = decltype(group)::value;
            const auto twice = [](__m128i v) NACRE_ALWAYS_INLINE_LAMBDA { return _mm_add_epi32(v, v); };
            if constexpr (g == 0) {
                firstCb = uint32_t(_mm_cvtsi128_si32(cb)), firstCr = uint32_t(_mm_cvtsi128_si32(cr));
                cbSum0 = twice(cb), crSum0 = twice(cr);
                w0 = field(y, 10);
            } else if constexpr (g == 1) {
                cbSum0 = _mm_add_epi32(cbSum0, cb), crSum0 = _mm_add_epi32(crSum0, cr);
                cbSum = cb, crSum = cr;
                w1 = y;
            } else if constexpr (g == 2) {
                cbSum = _mm_add_epi32(cbSum, twice(cb)), crSum = _mm_add_epi32(crSum, twice(cr));
                w1 = _mm_or_si128(w1, field(y, 20));
            } else if constexpr (g == 3) {
                w1 = _mm_or_si128(w1, field(quarter(_mm_add_epi32(cbSum, cb)), 10));
                w2 = _mm_or_si128(quarter(_mm_add_epi32(crSum, cr)), field(y, 10));
                cbSum = cb, crSum = cr;
            } else if constexpr (g == 4) {
                cbSum = _mm_add_epi32(cbSum, twice(cb)), crSum = _mm_add_epi32(crSum, twice(cr));
                w3 = y;
            } else {
                w2 = _mm_or_si128(w2, field(quarter(_mm_add_epi32(cbSum, cb)), 20));
                w3 = _mm_or_si128(w3, _mm_or_si128(field(quarter(_mm_add_epi32(crSum, cr)), 10), field(y, 20)));
                cbLast = cb, crLast = cr;
            }
        });
        if (rowStart_) lastCb_ = firstCb, lastCr_ = firstCr, rowStart_ = false;
        const __m128i cbBefore = _mm_or_si128(_mm_slli_si128(cbLast, 4), _mm_cvtsi32_si128(int(lastCb_)));
        const __m128i crBefore = _mm_or_si128(_mm_slli_si128(crLast, 4), _mm_cvtsi32_si128(int(lastCr_)));
        w0 = _mm_or_si128(w0, _mm_or_si128(quarter(_mm_add_epi32(cbSum0, cbBefore)),
                                           field(quarter(_mm_add_epi32(crSum0, crBefore)), 20)));
        lastCb_ = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(cbLast, 12)));
        lastCr_ = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(crLast, 12)));
        // Transposed: block l's four words, lane l of w0..w3, stored together.
        const __m128i a = _mm_unpacklo_epi32(w0, w1), b = _mm_unpacklo_epi32(w2, w3);
        const __m128i c = _mm_unpackhi_epi32(w0, w1), d = _mm_unpackhi_epi32(w2, w3);
        __m128i* out = reinterpret_cast<__m128i*>(out_);
        _mm_storeu_si128(out, _mm_unpacklo_epi64(a, b));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi64(a, b));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi64(c, d));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi64(c, d));
        out_ += 64;
    }

    // The 8-bit pair formats, whose pair is one 32-bit word (StorePairWords).
    static constexpr bool kPairWords = D == Dst::kUYVY || D == Dst::kyuvs || D == Dst::k2vuy;

    // A whole run into the 8-bit pair formats: eight pixels at a time converted into 16-bit
    // lanes (RgbToYccRun::Lanes8), their four pairs' chroma filtered and the pairs' words
    // packed in registers, nothing going through the run's arrays.
    static constexpr bool kPairsInRegisters = Run::kInLanes && kPairWords;

    void ConvertPairs(const void* pixels)
    {
        const uint8_t* p = static_cast<const uint8_t*>(pixels);
        __m128i carryCb, carryCr;
        for (uint32_t i = 0; i < kRunPixels; i += 8) {
            __m128i y, cb, cr;
            runConvert_.Lanes8(p + sizeof(typename Run::Packed) * i, y, cb, cr);
            if (i == 0) {
                if (rowStart_) {
                    lastCb_ = uint32_t(_mm_cvtsi128_si32(cb)) & 0xFFFF, lastCr_ = uint32_t(_mm_cvtsi128_si32(cr)) & 0xFFFF;
                    rowStart_ = false;
                }
                carryCb = _mm_cvtsi32_si128(int(lastCb_)), carryCr = _mm_cvtsi32_si128(int(lastCr_));
            }
            StorePairWords(y, FilteredChroma(cb, carryCb), FilteredChroma(cr, carryCr));
        }
        lastCb_ = uint32_t(_mm_cvtsi128_si32(carryCb)), lastCr_ = uint32_t(_mm_cvtsi128_si32(carryCr));
    }

    // Four pairs' words of the 8-bit pair formats: luma as Y0 | Y1 << 16 in each 32-bit lane,
    // the pairs' filtered chroma a lane each.
    NACRE_ALWAYS_INLINE void StorePairWords(__m128i y, __m128i cb, __m128i cr)
    {
        __m128i words;
        if constexpr (D == Dst::k2vuy)
            words = _mm_or_si128(_mm_or_si128(cb, _mm_slli_epi32(cr, 16)), _mm_slli_epi32(y, 8));
        else if constexpr (D == Dst::kUYVY)
            words = _mm_or_si128(_mm_or_si128(y, _mm_slli_epi32(cr, 8)), _mm_slli_epi32(cb, 24));
        else
            words = _mm_or_si128(_mm_or_si128(y, _mm_slli_epi32(cb, 8)), _mm_slli_epi32(cr, 24));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out_), words);
        out_ += 16;
    }

    // 2·C(2k) + C(2k + 1) and C(2k + 1) of four pairs, in 32-bit lanes, from eight samples.
    static NACRE_ALWAYS_INLINE __m128i FilteredChroma(const uint16_t* c, __m128i& carry)
    {
        return FilteredChroma(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c)), carry);
    }
    static NACRE_ALWAYS_INLINE __m128i FilteredChroma(__m128i v, __m128i& carry)
    {
        const __m128i odd = _mm_srli_epi32(v, 16);
        const __m128i before = _mm_or_si128(_mm_slli_si128(odd, 4), carry);  // C(2k − 1)
        carry = _mm_srli_si128(odd, 12);
        const __m128i sum = _mm_add_epi32(_mm_madd_epi16(v, _mm_set1_epi32(0x00010002)), before);
        return _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(2)), 2);
    }

    // The run's pixels as pairs: an odd last pixel (a row's end) stands in for its pair's
    // second too; C(−1) is C(0) at a row's start, else the previous run's last chroma.
    void FlushPairs(uint32_t n)
    {
        if (n & 1) y_[n] = y_[n - 1], cb_[n] = cb_[n - 1], cr_[n] = cr_[n - 1], ++n;
        if (rowStart_) lastCb_ = cb_[0], lastCr_ = cr_[0], rowStart_ = false;
        __m128i carryCb = _mm_cvtsi32_si128(int(lastCb_)), carryCr = _mm_cvtsi32_si128(int(lastCr_));
        const uint32_t pairs = n / 2;
        if constexpr (D == Dst::kv210) {
            FlushV210(pairs, carryCb, carryCr);
        } else {
            for (uint32_t k = 0; k < pairs; k += 4) {
                const __m128i cb = FilteredChroma(cb_ + 2 * k, carryCb), cr = FilteredChroma(cr_ + 2 * k, carryCr);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pairCb_ + k), cb);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pairCr_ + k), cr);
            }
            uint32_t k = 0;
            if constexpr (kPairWords) {
                // Four pairs a word each: luma already stands as Y0 | Y1 << 16 in each 32-bit lane.
                for (; k + 4 <= pairs; k += 4)
                    StorePairWords(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y_ + 2 * k)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairCb_ + k)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairCr_ + k)));
            }
            for (; k < pairs; ++k) StorePair(y_[2 * k], pairCb_[k], y_[2 * k + 1], pairCr_[k]);
        }
        lastCb_ = cb_[n - 1], lastCr_ = cr_[n - 1];
    }

    // 'v210': the pairs become the format's sample sequence Cb Y Cr Y in 16-bit lanes, and
    // each word is three consecutive samples of it, s[3i] | s[3i + 1] << 10 | s[3i + 2] << 20:
    // four words (three pairs) a step from four overlapping loads. Every run but a row's last
    // holds whole blocks of three pairs, so a block always starts a word; a last run's
    // remaining pairs go through the packer.
    void FlushV210(uint32_t pairs, __m128i carryCb, __m128i carryCr)
    {
        for (uint32_t k = 0; k < pairs; k += 4) {
            const __m128i cb = FilteredChroma(cb_ + 2 * k, carryCb), cr = FilteredChroma(cr_ + 2 * k, carryCr);
            const __m128i chroma = _mm_packs_epi32(cb, cr);                                   // Cb0..Cb3 Cr0..Cr3
            const __m128i cbcr = _mm_unpacklo_epi16(chroma, _mm_srli_si128(chroma, 8));      // Cb0 Cr0 Cb1 Cr1 ..
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y_ + 2 * k));  // Y0 .. Y7
            _mm_storeu_si128(reinterpret_cast<__m128i*>(samples_ + 4 * k), _mm_unpacklo_epi16(cbcr, y));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(samples_ + 4 * k + 8), _mm_unpackhi_epi16(cbcr, y));
        }
        const __m128i fieldWeights = _mm_set1_epi32(1 | 1024 << 16);
        uint32_t k = 0;
        for (; k + 3 <= pairs; k += 3) {
            const uint16_t* s = samples_ + 4 * k;
            // Lanes 0 and 3 of the loads at s and s + 3 hold (s[3i], s[3i + 1]) of words 0, 2
            // and 1, 3; those at s + 2 and s + 5 hold s[3i + 2] in their low halves.
            const __m128 at0 = Load16(s), at3 = Load16(s + 3), at2 = Load16(s + 2), at5 = Load16(s + 5);
            constexpr int kLanes03 = _MM_SHUFFLE(3, 0, 3, 0), kInWordOrder = _MM_SHUFFLE(3, 1, 2, 0);
            const __m128i firstTwo = _mm_shuffle_epi32(_mm_castps_si128(_mm_shuffle_ps(at0, at3, kLanes03)), kInWordOrder);
            const __m128i third = _mm_shuffle_epi32(_mm_castps_si128(_mm_shuffle_ps(at2, at5, kLanes03)), kInWordOrder);
            const __m128i words = _mm_add_epi32(_mm_madd_epi16(firstTwo, fieldWeights), _mm_slli_epi32(third, 20));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out_), words);
            out_ += 16;
        }
        if (k < pairs) packer_.Begin(out_);
        for (; k < pairs; ++k) {
            const uint16_t* s = samples_ + 4 * k;
            StorePair(s[1], s[0], s[3], s[2]);
        }
    }
    static NACRE_ALWAYS_INLINE __m128 Load16(const uint16_t* s)
    {
        return _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
    }
#endif

    NACRE_ALWAYS_INLINE void PutConverted(const YccSample& s)
    {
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

    NACRE_ALWAYS_INLINE void StorePair(uint32_t y0, uint32_t cb, uint32_t y1, uint32_t cr)
    {
        if constexpr (D == Dst::kv210) {
            packer_.PutPair(cb, y0, cr, y1);
        } else {
            StoreYccPair<D>(out_, y0 << kShift, cb << kShift, y1 << kShift, cr << kShift);
            out_ += Info(D).unitBytes;
        }
    }

    Run runConvert_;
    uint32_t count_ = 0;
    typename Run::Packed run_[kRunPixels]{};
    uint16_t y_[kRunPixels]{}, cb_[kRunPixels]{}, cr_[kRunPixels]{};
    uint32_t pairCb_[kRunPixels / 2], pairCr_[kRunPixels / 2];  // filtered chroma of the run's pairs
    uint16_t samples_[2 * kRunPixels + 8]{};  // 'v210': the run's Cb Y Cr Y sequence, read past its end
    V210RowPacker packer_;
    uint8_t* out_ = nullptr;
    uint32_t y0_ = 0;                   // luma of the pair's first pixel
    uint32_t sumCb_ = 0, sumCr_ = 0;    // C(2k − 1) + 2·C(2k) + 2
    uint32_t lastCb_ = 0, lastCr_ = 0;  // C(2k − 1): the previous pair's second pixel
    bool second_ = false;               // the next pixel is a pair's second
    bool rowStart_ = true;
    LaneChoice<kRunsInLanes> lanes_;    // runs are converted in lanes
};

// The 4:2:2 writers of a family's Samples policy, each destination's: for its stage file.
#define NACRE_YCC422_WRITERS(X, Samples)                                                            \
    X(nacre::Ycc422Writer<nacre::Dst::kUYVY, Samples>) X(nacre::Ycc422Writer<nacre::Dst::kyuvs, Samples>) \
    X(nacre::Ycc422Writer<nacre::Dst::k2vuy, Samples>) X(nacre::Ycc422Writer<nacre::Dst::kv210, Samples>) \
    X(nacre::Ycc422Writer<nacre::Dst::kv216, Samples>) X(nacre::Ycc422Writer<nacre::Dst::kY216, Samples>)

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
