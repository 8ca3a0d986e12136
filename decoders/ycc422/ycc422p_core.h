// Decoding core of the progressive Y'CbCr 4:2:2 sources, written once for every depth and
// for sources with and without alpha. A family describes itself by a Traits type:
//   Sample                 line-buffer element (uint8_t at 8 bits, uint16_t at 10)
//   kDepth, kAlpha         sample bits; whether the stream carries two alpha samples a pair
//   kLumaStart, kChromaStart, kAlphaStart    row-start values of a coded first row
//   PrimaryCode            code of the luma residuals
//   SecondaryCode          code of the chroma and alpha residuals
//   LineBufferBytes(w), AlphaLineBufferBytes(w)   line-buffer size functions
//
// A row is its flag (1 raw, 0 coded) and (width + 1) / 2 pixel pairs; an odd width codes a
// whole last pair, whose second luma (and alpha) belongs to no pixel but is decoded, kept
// and predicted from like any other. A pair's samples stand in the order Y0, Cb, Y1, Cr,
// or A0, Y0, Cb, A1, Y1, Cr with alpha, raw at kDepth bits or coded one codeword each.
// A coded first row predicts every channel from its left neighbour, starting at the
// row-start values; later coded rows predict luma and alpha with the gradient over the
// full-resolution sequence (Y0, Y1, Y0, ...) and chroma with the half-gradient over the
// pair sequence, from the previous row kept in the line buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "decoders/common/bit_reader.h"
#include "decoders/common/pixel_formats.h"
#include "decoders/common/predictors.h"
#include "decoders/common/register_width.h"
#include "decoders/common/reloading_bit_reader.h"
#include "decoders/common/residual_code.h"
#include "decoders/common/routine_frame.h"
#include "decoders/ycc422/ycc422_sizes.h"

namespace nacre::ycc422 {

// above + floor((left − aboveLeft) / 2), low bits only. The difference is formed in
// unsigned 32-bit arithmetic and shifted logically: for a negative difference that adds
// 2^31, which vanishes modulo 2^bits, so the low bits equal those of the floor division.
inline uint32_t HalfGradientPredictor(uint32_t left, uint32_t above, uint32_t aboveLeft)
{
    return above + ((left - aboveLeft) >> 1);
}

// Families whose chroma is a two's-complement byte (Traits::kSignedChroma) halve the
// chroma difference as signed values. Flipping the top bit maps −128 … 127 in order onto
// 0 … 255, so the half-gradient of the flipped left and above-left halves the signed
// difference; the value above is added as it is.
template <class Traits>
constexpr uint32_t ChromaSignFlip()
{
    if constexpr (requires { Traits::kSignedChroma; }) return Traits::kSignedChroma ? 0x80 : 0;
    else return 0;
}

// One reconstructed pixel pair, as the writers receive it (a0 and a1 mean something only
// in routines that keep alpha; the others' writers never read them).
struct Ycc422Pair {
    uint32_t y0, cb, y1, cr, a0, a1;
};

// What a routine does with the alpha of its source: it has none, steps over the alpha
// codewords and bytes without forming a sample, or reconstructs and keeps it.
enum class AlphaMode : uint8_t { kAbsent, kDropped, kKept };

constexpr AlphaMode AlphaModeFor(bool sourceAlpha, bool writerUsesAlpha)
{
    return !sourceAlpha ? AlphaMode::kAbsent : writerUsesAlpha ? AlphaMode::kKept : AlphaMode::kDropped;
}

// A pair as packed words, a sample in each 16-bit lane: Y0 | A0 << 16, Y1 | A1 << 16 and
// Cb | Cr << 16 (the alpha lanes zero where alpha is not kept).
struct Ycc422Words {
    uint32_t luma0, luma1, chroma;
};

// A pair's samples as packed words (the alpha lanes filled where kWithAlpha), and back.
template <bool kWithAlpha>
NACRE_ALWAYS_INLINE Ycc422Words PackedPair(const Ycc422Pair& p)
{
    if constexpr (kWithAlpha) return Ycc422Words{p.y0 | p.a0 << 16, p.y1 | p.a1 << 16, p.cb | p.cr << 16};
    else return Ycc422Words{p.y0, p.y1, p.cb | p.cr << 16};
}

NACRE_ALWAYS_INLINE Ycc422Pair UnpackedPair(const Ycc422Words& w)
{
    return Ycc422Pair{w.luma0 & 0xFFFF, w.chroma & 0xFFFF, w.luma1 & 0xFFFF, w.chroma >> 16, w.luma0 >> 16, w.luma1 >> 16};
}

// A pair of deeper symbols as two words, Y0 | Cb << 10 and Y1 | Cr << 10, as the runs' lookup
// entries hold them.
struct PairWordsOf10 {
    uint32_t first, second;
};

// Residuals of coded pairs, in stream order (Y0, Cb, Y1, Cr; with alpha A0, Y0, Cb, A1, Y1,
// Cr), grouped for few lookups and refills. A run of two or three codewords is one lookup
// where it lies within the lookup's window (8-bit symbols: 12 bits; deeper ones: see
// RunWord); otherwise its codewords go by a shorter run or one at a time, with a refill
// before each. The bits read, and so the position, are those of one codeword at a time.
template <class Traits>
struct Ycc422PackedResiduals {
    using Primary = typename Traits::PrimaryCode;
    using Secondary = typename Traits::SecondaryCode;

    // The run's symbols, 8 bits each from bit 0, in stream order.
    template <class First, class Second, class... Rest, class Reader>
    NACRE_ALWAYS_INLINE static uint32_t Run(Reader& reader)
    {
        using Lookup = ResidualRun<First, Second, Rest...>;
        static_assert(Lookup::kSymbolBits == 8);
        const uint32_t e = Lookup::EntryAt(reader);
        if (e) [[likely]] {
            reader.Consume(e & Lookup::kLengthMask);
            return Lookup::Symbols(e);
        }
        if constexpr (sizeof...(Rest) == 0) {
            reader.Refill();
            const uint32_t first = First::Decode(reader);
            reader.Refill();
            return first | Second::Decode(reader) << 8;
        } else {
            reader.Refill();
            uint32_t packed = Run<First, Second>(reader);
            unsigned shift = 16;
            ((reader.Refill(), packed |= Rest::Decode(reader) << shift, shift += 8), ...);
            return packed;
        }
    }

    // One pair of 8-bit symbols without alpha: Y0 | Cb << 8 | Y1 << 16 | Cr << 24.
    template <class Reader>
    NACRE_ALWAYS_INLINE static uint32_t Read(Reader& reader)
    {
        static_assert(!Traits::kAlpha);
        const uint32_t first = Run<Primary, Secondary>(reader);
        return first | Run<Primary, Secondary>(reader) << 16;
    }

    // Deeper symbols (10 bits) go by runs on a window of kRunWindow bits (14, or the
    // family's Traits::kRunWindowBits): most pairs of a photo's longer codewords fit it (each
    // run that does not costs a mispredicted branch), at a table of 64 KB (14 bits) whose
    // entries in use share few cache lines. A run of two codewords comes as the word
    // first | second << 10, as its lookup entry holds them: one lookup where both fit the
    // window, else each alone after a refill, and a refill after them.
    static constexpr unsigned kRunWindow = [] {
        if constexpr (requires { Traits::kRunWindowBits; }) return Traits::kRunWindowBits;
        else return 14u;
    }();
    template <class First, class Second, class Reader>
    NACRE_ALWAYS_INLINE static uint32_t RunWord(Reader& reader)
    {
        using Lookup = WindowedResidualRun<kRunWindow, First, Second>;
        static_assert(Lookup::kSymbolBits == 10);
        const uint32_t e = Lookup::EntryAt(reader);
        if (e) [[likely]] {
            reader.Consume(e & Lookup::kLengthMask);
            return Lookup::Symbols(e);
        }
        return WordOneByOne<First, Second>(reader);
    }
    // A run's two codewords one at a time, each after a refill, and a refill after them.
    template <class First, class Second, class Reader>
    NACRE_ALWAYS_INLINE static uint32_t WordOneByOne(Reader& reader)
    {
        reader.Refill();
        const uint32_t first = First::Decode(reader);
        reader.Refill();
        const uint32_t second = Second::Decode(reader);
        reader.Refill();
        return first | second << 10;
    }

    // Half a pair with alpha, A Y C (A0 Y0 Cb or A1 Y1 Cr), as the word Y | C << 10 and the
    // alpha residual in `alpha`. Alpha is almost always 0 (an opaque picture), so the three
    // are one lookup where A is 0 and Y C fit the window after its codeword
    // (ZeroLedResidualRun); otherwise each codeword goes alone after a refill, and a refill
    // follows them. The lookup takes its length from a table of one byte an entry (Take), so
    // the next half pair's lookup waits on a load from the first-level cache, and the
    // symbols from the run table off that chain: on the photo the 10-bit sources with alpha
    // decode 3 to 13 % faster than with the whole entry on the chain.
    template <class Reader>
    NACRE_ALWAYS_INLINE static uint32_t AlphaLedWord(Reader& reader, uint32_t& alpha)
    {
        using Lookup = ZeroLedResidualRun<Secondary, WindowedResidualRun<kRunWindow, Primary, Secondary>>;
        static_assert(Lookup::kSymbolBits == 10);
        if (uint32_t e; Lookup::Take(reader, e)) [[likely]] {
            alpha = 0;
            return Lookup::Symbols(e);
        }
        reader.Refill();
        alpha = Secondary::Decode(reader);
        return WordOneByOne<Primary, Secondary>(reader);
    }

    // One pair of deeper symbols as its two words (with alpha the alpha-led runs, the alpha
    // residuals into a0 and a1).
    template <class Reader>
    NACRE_ALWAYS_INLINE static PairWordsOf10 PairWords(Reader& reader, uint32_t& a0, uint32_t& a1)
    {
        if constexpr (Traits::kAlpha) {
            const uint32_t first = AlphaLedWord(reader, a0);
            return {first, AlphaLedWord(reader, a1)};
        } else {
            const uint32_t first = RunWord<Primary, Secondary>(reader);
            return {first, RunWord<Primary, Secondary>(reader)};
        }
    }

    // Pairs read after one refill, which leaves at least 56 bits: each run takes at most
    // its window's bits or ends with a refill (the slow paths of 8-bit runs with at least 40
    // left). Two pairs of 8-bit runs (at most 4 x 12 bits) or of 10-bit runs of two (4 x 14);
    // one of alpha-led 10-bit runs (2 x 16).
    static constexpr unsigned kRunBits = kRunWindow + (Traits::kAlpha ? Secondary::kZeroLength : 0);
    static constexpr uint32_t kPairsPerRefill = Traits::kDepth == 8 || 4 * kRunBits <= 56 ? 2 : 1;
    static_assert(Traits::kDepth == 8 || 2 * kPairsPerRefill * kRunBits <= 56);

    // Pair k of a row's coded pairs as packed words (ReadWords), refilling before every
    // kPairsPerRefill-th pair.
    template <bool kWithAlpha, class Reader>
    NACRE_ALWAYS_INLINE static Ycc422Words ReadWordsAt(Reader& reader, uint32_t k)
    {
        if (k % kPairsPerRefill == 0) reader.Refill();
        return ReadWords<kWithAlpha>(reader);
    }

    // One pair's residuals after a refill, as packed words (Ycc422Words; the alpha lanes
    // filled where kWithAlpha). The words are formed from the runs' symbols as they come,
    // without unpacking them into samples first.
    template <bool kWithAlpha, class Reader>
    NACRE_ALWAYS_INLINE static Ycc422Words ReadWords(Reader& reader)
    {
        if constexpr (Traits::kDepth == 8 && Traits::kAlpha) {
            // A0 | Y0 << 8 | Cb << 16 and A1 | Y1 << 8 | Cr << 16.
            const uint32_t first = Run<Secondary, Primary, Secondary>(reader);
            const uint32_t second = Run<Secondary, Primary, Secondary>(reader);
            Ycc422Words w{(first >> 8) & 255, (second >> 8) & 255, (first >> 16) | (second >> 16) << 16};
            if constexpr (kWithAlpha) w.luma0 |= (first & 255) << 16, w.luma1 |= (second & 255) << 16;
            return w;
        } else if constexpr (Traits::kDepth == 8) {
            // Y0 | Cb << 8 | Y1 << 16 | Cr << 24.
            const uint32_t r = Read(reader);
            return Ycc422Words{r & 255, (r >> 16) & 255, (r >> 8) & 0x00FF00FF};
        } else {
            // Y0 | Cb << 10 and Y1 | Cr << 10.
            uint32_t a0 = 0, a1 = 0;
            const PairWordsOf10 r = PairWords(reader, a0, a1);
            Ycc422Words w{r.first & 1023, r.second & 1023, r.first >> 10 | (r.second >> 10) << 16};
            if constexpr (kWithAlpha) w.luma0 |= a0 << 16, w.luma1 |= a1 << 16;
            return w;
        }
    }

    // One pair's residuals, after a refill, as samples.
    NACRE_ALWAYS_INLINE static Ycc422Pair ReadPair(BitReader& reader)
    {
        return UnpackedPair(ReadWords<Traits::kAlpha>(reader));
    }
};

// Stream-level pieces shared by the scalar and the SSE2 cores.
template <class Traits>
struct Ycc422Stream {
    static constexpr unsigned kDepth = Traits::kDepth;
    static constexpr uint32_t kMask = (1u << kDepth) - 1;
    static constexpr unsigned kCodesPerPair = Traits::kAlpha ? 6 : 4;

    static constexpr bool kProgressive = true;
    // The source's own line-buffer size (with alpha the larger one of the routines that keep
    // it): what the SSE2 routines, which keep no alpha, are given and check against.
    static uint32_t SourceLineBufferBytes(uint32_t w)
    {
        return Traits::kAlpha ? Traits::AlphaLineBufferBytes(w) : Traits::LineBufferBytes(w);
    }
    // Whether the source's line-buffer size fits its 32-bit value at this width. The 10-bit
    // sizes hold two counts, so one of them can wrap while the other still covers a routine.
    static bool SourceLineBufferFits(uint32_t w)
    {
        if constexpr (Traits::kDepth == 10) return LineBufferBytes10<uint64_t>(w, Traits::kAlpha ? 12 : 8) <= UINT32_MAX;
        else return true;
    }
    // The longest codeword is 16 bits.
    static uint64_t MaxRowBits(uint32_t w) { return 1 + uint64_t(CodedPairs(w)) * kCodesPerPair * 16; }

    // The residuals of one coded pair, in stream order, after one refill (Ycc422PackedResiduals).
    // Alpha residuals are resolved (their length is needed) and left unused when the routine
    // drops alpha.
    NACRE_ALWAYS_INLINE static Ycc422Pair ReadResiduals(BitReader& reader)
    {
        reader.Refill();
        return Ycc422PackedResiduals<Traits>::ReadPair(reader);
    }

    // A raw pair: two halves, (A0,) Y0, Cb and (A1,) Y1, Cr, at kDepth bits a sample.
    static inline Ycc422Pair ReadRawPair(BitReader& reader)
    {
        constexpr unsigned kHalfBits = (Traits::kAlpha ? 3 : 2) * kDepth;
        reader.Refill();
        const uint32_t first = reader.Read(kHalfBits);
        if constexpr (2 * kHalfBits > 56) reader.Refill();
        const uint32_t second = reader.Read(kHalfBits);
        Ycc422Pair p{(first >> kDepth) & kMask, first & kMask, (second >> kDepth) & kMask, second & kMask, 0, 0};
        if constexpr (Traits::kAlpha) {
            p.a0 = first >> (2 * kDepth);
            p.a1 = second >> (2 * kDepth);
        }
        return p;
    }

    // A pair of a coded first row from the previous pair (or the row-start values, see
    // FirstRowStart): luma and alpha from the previous sample of their full-resolution
    // sequence, chroma from the previous pair's.
    template <bool kWithAlpha>
    static inline Ycc422Pair PredictLeft(const Ycc422Pair& left, const Ycc422Pair& r)
    {
        Ycc422Pair p{};
        p.y0 = (LeftPredictor(left.y1) + r.y0) & kMask;
        p.cb = (LeftPredictor(left.cb) + r.cb) & kMask;
        p.y1 = (LeftPredictor(p.y0) + r.y1) & kMask;
        p.cr = (LeftPredictor(left.cr) + r.cr) & kMask;
        if constexpr (kWithAlpha) {
            p.a0 = (LeftPredictor(left.a1) + r.a0) & kMask;
            p.a1 = (LeftPredictor(p.a0) + r.a1) & kMask;
        }
        return p;
    }
    // The "previous pair" of pair 0 in a coded first row.
    static constexpr Ycc422Pair FirstRowStart()
    {
        return Ycc422Pair{0, Traits::kChromaStart, Traits::kLumaStart, Traits::kChromaStart, 0, Traits::kAlphaStart};
    }

    // A pair of a later coded row. `left` is the previous pair of this row and `aboveLeft`
    // the pair above it; for pair 0 both are the pair above with its Y0 (A0) standing in
    // for Y1 (A1), which makes every prediction of pair 0 the value above (FirstColumn).
    template <bool kWithAlpha>
    static inline Ycc422Pair PredictGradient(const Ycc422Pair& left, const Ycc422Pair& above,
                                             const Ycc422Pair& aboveLeft, const Ycc422Pair& r)
    {
        Ycc422Pair p{};
        p.y0 = (GradientPredictor(left.y1, above.y0, aboveLeft.y1) + r.y0) & kMask;
        p.y1 = (GradientPredictor(p.y0, above.y1, above.y0) + r.y1) & kMask;
        constexpr uint32_t f = ChromaSignFlip<Traits>();
        p.cb = (HalfGradientPredictor(left.cb ^ f, above.cb, aboveLeft.cb ^ f) + r.cb) & kMask;
        p.cr = (HalfGradientPredictor(left.cr ^ f, above.cr, aboveLeft.cr ^ f) + r.cr) & kMask;
        if constexpr (kWithAlpha) {
            p.a0 = (GradientPredictor(left.a1, above.a0, aboveLeft.a1) + r.a0) & kMask;
            p.a1 = (GradientPredictor(p.a0, above.a1, above.a0) + r.a1) & kMask;
        }
        return p;
    }
    static constexpr Ycc422Pair FirstColumn(const Ycc422Pair& above)
    {
        return Ycc422Pair{above.y0, above.cb, above.y0, above.cr, above.a0, above.a0};
    }

    // One row: its flag, then a raw row or a coded first row pair by pair, each pair handed
    // to store(k, pair); a later coded row is the caller's codedRow().
    template <bool kWithAlpha, class Store, class CodedRow>
    static inline void DecodeRowWith(BitReader& reader, uint32_t pairs, bool firstRow, Store&& store,
                                     CodedRow&& codedRow)
    {
        reader.Refill();
        if (reader.Read(1)) {
            for (uint32_t k = 0; k < pairs; ++k) store(k, ReadRawPair(reader));
        } else if (firstRow) {
            Ycc422Pair p = FirstRowStart();
            for (uint32_t k = 0; k < pairs; ++k) {
                p = PredictLeft<kWithAlpha>(p, ReadResiduals(reader));
                store(k, p);
            }
        } else {
            codedRow();
        }
    }
};

// Hands a pair to the writer as words where it takes them (PutWords), else unpacked.
template <class Writer>
NACRE_ALWAYS_INLINE void PutPair(Writer& writer, const Ycc422Words& w)
{
    if constexpr (requires { writer.PutWords(w.luma0, w.luma1, w.chroma); }) writer.PutWords(w.luma0, w.luma1, w.chroma);
    else writer.Put(UnpackedPair(w));
}

// Runs step(k, phase, put) for the pairs k of a row, 0 to pairs − 1, where put(words) hands
// pair k to the writer and phase is congruent to k modulo 2 (for the refills). A writer that
// takes groups of pairs (kGroupPairs) gets the row's whole groups unrolled, each pair's place
// J in its group (and phase) fixed at compile time: the stores and the predictions' carried
// neighbours then stay in fixed places rather than going through a count and stack copies.
// The pairs after the last whole group go one at a time.
template <class Writer, class Step>
NACRE_ALWAYS_INLINE void ForEachPairInGroups(Writer& writer, uint32_t pairs, Step&& step)
{
    uint32_t k = 0;
    if constexpr (requires { Writer::kGroupPairs; }) {
        constexpr uint32_t kGroup = Writer::kGroupPairs;
        static_assert(kGroup == 1 || kGroup % 2 == 0);
        if constexpr (kGroup > 1) {
            for (; k + kGroup <= pairs; k += kGroup)
                [&]<uint32_t... J>(std::integer_sequence<uint32_t, J...>) NACRE_ALWAYS_INLINE_LAMBDA {
                    (step(k + J, std::integral_constant<uint32_t, J>{},
                          [&](const Ycc422Words& w) NACRE_ALWAYS_INLINE_LAMBDA {
                              writer.template PutWordsInGroup<J>(w.luma0, w.luma1, w.chroma);
                          }),
                     ...);
                }(std::make_integer_sequence<uint32_t, kGroup>{});
        }
    }
    for (; k < pairs; ++k)
        step(k, k, [&](const Ycc422Words& w) NACRE_ALWAYS_INLINE_LAMBDA { PutPair(writer, w); });
}

// A later coded row's predictions worked two samples to a 32-bit word, a sample in each
// 16-bit lane: luma with its alpha (Y | A << 16; the alpha lane zero where alpha is not
// kept) and the pair's chroma (Cb | Cr << 16). Each lane gives the value of the one-sample
// predictor (PredictGradient) because no lane ever leaves 0 .. 2^16 − 1 nor carries:
//   gradient  (3·left + 3·above − 2·aboveLeft + 4·2^depth) >> 2 lies in 0 .. 10·2^depth / 4
//             and is floor((3·left + 3·above − 2·aboveLeft) / 4) + 2^depth, the same value
//             modulo 2^depth as the unsigned form's low bits;
//   half      above + ((left − aboveLeft + 2^(depth+1)) >> 1), the difference in
//             2^depth .. 3·2^depth, halves to floor((left − aboveLeft) / 2) + 2^depth.
// The word's shift moves the upper lane's low bits into bits 14 and 15 of the lower lane,
// above its depth: with the residual added the lower lane stays below 2^16, and the final
// mask clears them. The gradient adds its residual before the shift, as 4·residual (the
// numerator then stays below 14·2^depth, and floor((n + 4·r) / 4) = floor(n / 4) + r), so
// that all but 3·left is formed off the chain of left neighbours, which then takes a
// multiply-add, a shift and a mask a sample.
template <class Traits>
struct Ycc422PackedLanes {
    static constexpr uint32_t kDepth = Traits::kDepth;
    static_assert(kDepth <= 10);
    static constexpr uint32_t Lanes(uint32_t v) { return v | v << 16; }
    static constexpr uint32_t kMask = Lanes((1u << kDepth) - 1);
    static constexpr uint32_t kGradientBias = Lanes(4u << kDepth);
    static constexpr uint32_t kHalfBias = Lanes(2u << kDepth);
    static constexpr uint32_t kFlip = Lanes(ChromaSignFlip<Traits>());

    static NACRE_ALWAYS_INLINE uint32_t Gradient(uint32_t left, uint32_t above, uint32_t aboveLeft, uint32_t r)
    {
        return ((3 * left + (3 * above + kGradientBias - 2 * aboveLeft + 4 * r)) >> 2) & kMask;
    }
    // The left prediction: lanes below 2^(depth+1), no carry.
    static NACRE_ALWAYS_INLINE uint32_t Left(uint32_t left, uint32_t r) { return (left + r) & kMask; }
    static NACRE_ALWAYS_INLINE uint32_t HalfGradient(uint32_t left, uint32_t above, uint32_t aboveLeft, uint32_t r)
    {
        return ((((left ^ kFlip) + (kHalfBias - (aboveLeft ^ kFlip))) >> 1) + (above + r)) & kMask;
    }
};

// The scalar core. Its line buffer holds the previous row from the first multiple of 4
// at or above lineBuffer, one entry a pair. Entries of 16-bit samples hold the packed words
// (Ycc422PackedLanes) as they are: Y0 | A0 << 16, Y1 | A1 << 16, Cb | Cr << 16 when alpha
// is kept (12 bytes), else Y0, Y1 as 16-bit samples and Cb | Cr << 16 (8 bytes). Entries of
// 8-bit samples hold Y0 | Cb << 8 | Y1 << 16 | Cr << 24 (and A0 | A1 << 8 after it when
// alpha is kept), each word loaded and stored whole.
template <class Traits, AlphaMode kAlphaMode>
class Ycc422ProgressiveCore : public Ycc422Stream<Traits> {
    using Stream = Ycc422Stream<Traits>;
    using Sample = typename Traits::Sample;
    using Lanes = Ycc422PackedLanes<Traits>;
    static_assert((kAlphaMode == AlphaMode::kAbsent) == !Traits::kAlpha);
    static constexpr bool kKeepAlpha = kAlphaMode == AlphaMode::kKept;
    static constexpr unsigned kEntrySamples = kKeepAlpha ? 6 : 4;
    static constexpr size_t kEntryBytes = kEntrySamples * sizeof(Sample);
    static constexpr bool kWordEntries = sizeof(Sample) == 2;

    using Words = Ycc422Words;

public:
    static uint32_t LineBufferBytes(uint32_t w)
    {
        return kKeepAlpha ? Traits::AlphaLineBufferBytes(w) : Traits::LineBufferBytes(w);
    }

    explicit Ycc422ProgressiveCore(const DecodeCall& c)
        : line_(AlignLineBuffer4(c.lineBuffer)), pairs_(CodedPairs(uint32_t(c.width)))
    {
    }

    uint64_t LineBufferUsed() const { return uint64_t(pairs_) * kEntryBytes; }

    // The whole row in one function: the reader, the code lookups, the predictions and the
    // writer (conversions included) are inlined into it.
    template <class Writer>
    NACRE_FLATTEN void DecodeRow(BitReader& reader, Writer& writer, bool firstRow)
    {
        Stream::template DecodeRowWith<kKeepAlpha>(
            reader, pairs_, firstRow, [&](uint32_t k, const Ycc422Pair& p) { Emit(k, Pack(p), writer); },
            [&] { CodedRow(reader, writer); });
    }

private:
    static NACRE_ALWAYS_INLINE Words Pack(const Ycc422Pair& p) { return PackedPair<kKeepAlpha>(p); }

    static NACRE_ALWAYS_INLINE uint32_t Load32(const uint8_t* p)
    {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    static NACRE_ALWAYS_INLINE void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
    static NACRE_ALWAYS_INLINE uint32_t Load16(const uint8_t* p)
    {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    static NACRE_ALWAYS_INLINE void Store16(uint8_t* p, uint32_t v)
    {
        const uint16_t s = uint16_t(v);
        std::memcpy(p, &s, 2);
    }

    NACRE_ALWAYS_INLINE Words Load(uint32_t k) const
    {
        const uint8_t* e = line_ + size_t(k) * kEntryBytes;
        if constexpr (kWordEntries && kKeepAlpha) return Words{Load32(e), Load32(e + 4), Load32(e + 8)};
        else if constexpr (kWordEntries) return Words{Load16(e), Load16(e + 2), Load32(e + 4)};
        else {
            const uint32_t v = Load32(e);
            Words w{v & 255, (v >> 16) & 255, (v >> 8) & 0x00FF00FF};
            if constexpr (kKeepAlpha) {
                const uint32_t a = Load16(e + 4);
                w.luma0 |= (a & 255) << 16, w.luma1 |= (a >> 8) << 16;
            }
            return w;
        }
    }

    template <class Writer>
    NACRE_ALWAYS_INLINE void Emit(uint32_t k, const Words& w, Writer& writer)
    {
        Store(k, w);
        PutPair(writer, w);
    }

    NACRE_ALWAYS_INLINE void Store(uint32_t k, const Words& w)
    {
        uint8_t* e = line_ + size_t(k) * kEntryBytes;
        if constexpr (kWordEntries && kKeepAlpha) {
            Store32(e, w.luma0), Store32(e + 4, w.luma1), Store32(e + 8, w.chroma);
        } else if constexpr (kWordEntries) {
            Store16(e, w.luma0), Store16(e + 2, w.luma1), Store32(e + 4, w.chroma);
        } else {
            // The lanes hold 8-bit samples: Cb and Cr shift into bytes 1 and 3, and Y1 into
            // byte 2, its alpha out of the word.
            Store32(e, (kKeepAlpha ? w.luma0 & 255 : w.luma0) | w.chroma << 8 | w.luma1 << 16);
            if constexpr (kKeepAlpha) Store16(e + 4, (w.luma0 >> 16) | (w.luma1 >> 16) << 8);
        }
    }

    // Where general registers are 32 bits wide a later coded row reads through a reader of
    // its own that reloads its buffer at every refill (ReloadingBitReader), one a pair there:
    // it holds no count of buffered bits and no next address, which leaves the loop's
    // predictions more of the registers. Into 32 and 'b64a' the 10-bit source with alpha
    // measured 9 % faster (17 % fewer instructions), the 8-bit one 5 to 7 % with SSE2 and 4 to
    // 5 % without. The sources without alpha take it only in the whole-routine stage, which a
    // processor with SSE2 runs (YCbCr10bv422p 4 to 9 % faster): without SSE2 their rows
    // measured up to 2.5 % slower with it. Only the rows whose writer upsamples (destination
    // unit a pixel, as Ycc422SampleWriter chooses): the rows into the 4:2:2 destinations keep
    // the shared reader, their routines being the plain twins of SSE2 routines, whose blocks
    // gain less from it, and would run faster than their twins.
    template <class Writer>
    static constexpr bool kReloadingRows = kNarrowRegisters && Info(Writer::kDst).unit == Unit::kPixel &&
                                           (Traits::kAlpha || requires { requires Writer::kInStage; });

    template <class Writer>
    inline void CodedRow(BitReader& reader, Writer& writer)
    {
        StretchReader<kReloadingRows<Writer>> own(reader);
        CodedRowWith(own, writer);
        HandBack(own, reader);
    }

    // Stream::PredictGradient on packed words: for pair 0 left and aboveLeft are the pair
    // above with its first luma (and alpha) standing in for the second (Stream::FirstColumn).
    template <class Reader, class Writer>
    inline void CodedRowWith(Reader& reader, Writer& writer)
    {
        Words left = Load(0);
        left.luma1 = left.luma0;
        Words aboveLeft = left;
        ForEachPairInGroups(writer, pairs_, [&](uint32_t k, auto phase, auto&& put) NACRE_ALWAYS_INLINE_LAMBDA {
            const Words above = Load(k);
            const Words r = Ycc422PackedResiduals<Traits>::template ReadWordsAt<kKeepAlpha>(reader, phase);
            Words p;
            p.luma0 = Lanes::Gradient(left.luma1, above.luma0, aboveLeft.luma1, r.luma0);
            p.luma1 = Lanes::Gradient(p.luma0, above.luma1, above.luma0, r.luma1);
            p.chroma = Lanes::HalfGradient(left.chroma, above.chroma, aboveLeft.chroma, r.chroma);
            Store(k, p);
            put(p);
            left = p;
            aboveLeft = above;
        });
    }

    uint8_t* line_;
    uint32_t pairs_;
};

}  // namespace nacre::ycc422
