// Decoding core of the RGB 10-bit sources, progressive ("RGBX", "ARGX") and interlaced
// ("rGBX", "ArGX"); a scan differs from the other only in its residual codes and in how
// rows after the first are predicted.
//
// A row starts with its flag (1 raw, 0 coded). A raw pixel is R, G, B at 10 bits (A
// first for the alpha sources, read as two 20-bit fields). A coded pixel is codewords:
// [a (secondary)], d1 (primary), d2 and d3 (secondary), with A = pA + a, R = pR + d1,
// G = pG + d1 + d2, B = pB + d1 + d2 + d3, all modulo 1024. A coded row is predicted from
// the left starting at 512 in every channel: always in the interlaced scan, only in the
// first row of a call in the progressive scan, whose later rows use the gradient
// predictor over the row above (raw or coded alike), kept in the line buffer.
//
// A routine whose destination has no alpha slot still reads every alpha field and
// codeword of an alpha source, and keeps nothing of them.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>

#include "decoders/common/sse2.h"
#endif

#include "core/nacre_decoder.h"
#include "decoders/common/bit_reader.h"
#include "decoders/common/predictors.h"
#include "decoders/common/reloading_bit_reader.h"
#include "decoders/common/residual_code.h"
#include "decoders/common/routine_frame.h"

namespace nacre::rgb10 {

inline constexpr uint32_t kSampleMask = 1023;
inline constexpr uint32_t kRowStart = 512;

struct Rgb10Pixel {
    uint32_t r, g, b, a;
};

// One pixel of the row above in the line buffer: four 16-bit samples, alpha first (0
// where alpha is not kept). Eight bytes a pixel, as NacreRGB[A]10bfpLineBufferBytes allow.
struct Rgb10Record {
    uint16_t a, r, g, b;
};
static_assert(sizeof(Rgb10Record) == 8);

// Gradient prediction of the four 10-bit samples of a pixel at once: a line-buffer
// record read as one 64-bit word, a 16-bit lane a channel (A, R, G, B from the low bits;
// the little-endian layout the SSE2 routines read too). 3·left + 3·above − 2·aboveLeft
// + 4096 lies in [2050, 10234] in every lane, so no lane borrows or carries; the 4096
// adds 1024 after the shift, which vanishes modulo 1024, and the two bits the shift moves
// in from the next lane are masked off with the rest.
struct PackedGradient10 {
    static constexpr uint64_t kLanes = 0x03FF03FF03FF03FF;
    static constexpr uint64_t kColourLanes = 0x03FF03FF03FF0000;  // alpha not kept: lane 0 stays 0
    static uint64_t FromSamples(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
    {
        return uint64_t(a | r << 16) | uint64_t(g | b << 16) << 32;
    }
    // Residual lanes below 2^12. The shift's bits from the next lane fall in lanes' top bits,
    // masked off, so the halves of the word can be worked apart (OnLaneWords).
    static uint64_t Lanes(uint64_t left, uint64_t above, uint64_t aboveLeft, uint64_t residual, uint64_t mask)
    {
        return OnLaneWords(
            [](auto l, auto a, auto al, auto r, auto m) {
                using Word = decltype(l);
                return (((3 * (l + a) - 2 * al + Word(0x1000100010001000)) >> 2) + r) & m;
            },
            left, above, aboveLeft, residual, mask);
    }
    // The pixel to the left plus the residual lanes (below 2^12), for left-predicted rows.
    static uint64_t LeftLanes(uint64_t left, uint64_t residual, uint64_t mask)
    {
        return OnLaneWords([](auto l, auto r, auto m) { return (l + r) & m; }, left, residual, mask);
    }
    static Rgb10Pixel ToPixel(uint64_t lanes)
    {
        return {uint32_t(lanes >> 16) & 0xFFFF, uint32_t(lanes >> 32) & 0xFFFF, uint32_t(lanes >> 48),
                uint32_t(lanes) & 0xFFFF};
    }
};

// What a source's Codes may say beyond its Primary and Secondary residual codes: the
// 10-bit Y'CbCr 4:4:4 sources, which share this pixel syntax (Y', Cb, Cr in r, g, b),
// add each residual to its own channel's prediction (kIndependentChannels) and start a
// coded first row from their own values (kRowStartPixel). The RGB sources set neither.
template <class Codes>
constexpr bool kSumsResiduals = !requires { Codes::kIndependentChannels; };

template <class Codes>
constexpr Rgb10Pixel RowStartPixel()
{
    if constexpr (requires { Codes::kRowStartPixel; }) return Codes::kRowStartPixel;
    else return {kRowStart, kRowStart, kRowStart, kRowStart};
}

// The run that resolves d2 and d3 of a pixel at once: on the window Codes::kPairWindowBits
// where the codes name one (codes whose pairs often pass 12 bits), else on 12 bits.
template <class Codes>
constexpr unsigned PairWindowBits()
{
    if constexpr (requires { Codes::kPairWindowBits; }) return Codes::kPairWindowBits;
    else return kFastBits;
}
template <class Codes>
using Rgb10PairRun =
    WindowedResidualRun<PairWindowBits<Codes>(), typename Codes::Secondary, typename Codes::Secondary>;

// The primary code as the core reads it: on the window Codes::kPrimaryWindowBits where the
// codes name one (a primary code whose codewords often pass 12 bits), else on 12 bits.
template <class Codes>
constexpr unsigned PrimaryWindowBits()
{
    if constexpr (requires { Codes::kPrimaryWindowBits; }) return Codes::kPrimaryWindowBits;
    else return kFastBits;
}
template <class Codes>
using Rgb10PrimaryCode = WindowedResidualCode<PrimaryWindowBits<Codes>(), typename Codes::Primary>;

// The residuals of one coded pixel as the 16-bit lanes of PackedGradient10: a, r, g, b
// with r = d1, g = d1 + d2 and b = d1 + d2 + d3 where the channels sum (kSums; each below
// 2^12, the masked lane sums reduce them), or d1, d2, d3 as they stand where they are
// independent; a is 0 unless alpha is kept. `pair` holds the G and B lanes' part of d2 and
// d3 (Rgb10PairLanes), to which d1 is added.
template <bool kSums>
struct Rgb10ResidualLanes {
    uint32_t a, d1, pair;
    // The A and R lanes, and the G and B lanes, as two 32-bit words.
    uint32_t Ar() const { return a | d1 << 16; }
    uint32_t Gb() const { return pair + (kSums ? d1 * 0x10001 : 0); }
    // All four as one 64-bit word: from the two words where general registers are 32 bits
    // wide, as one 64-bit product and sum where they are 64.
    uint64_t Word() const
    {
        if constexpr (kNarrowRegisters) return Ar() | uint64_t(Gb()) << 32;
        else return (a | uint64_t(d1) * (kSums ? 0x0001000100010000 : 0x10000)) + (uint64_t(pair) << 32);
    }
};

// The d2 d3 run of Rgb10PairRun, with its entries turned into what the lanes take: the
// run's length in bits 0-5 (the consuming shift takes the entry as it stands), then
// `d2 | e3 << 16` from bit 6, e3 being d2 + d3 modulo 1024 where the channels sum, else d3;
// 0 where the two codewords do not both fit the window. The G and B lanes of a pixel are
// then one shift of the entry plus d1 in both.
template <class Codes>
struct Rgb10PairLanes {
    using Run = Rgb10PairRun<Codes>;
    static constexpr unsigned kWindowBits = Run::kWindowBits;
    static_assert(Run::kSymbolBits == 10 && Run::kWindowBits <= 16);

    static constexpr uint32_t Entry(uint32_t d2, uint32_t d3, uint32_t length)
    {
        const uint32_t e3 = kSumsResiduals<Codes> ? (d2 + d3) & kSampleMask : d3;
        return length | d2 << 6 | e3 << 22;
    }
    static constexpr std::array<uint32_t, Run::kEntries> Build()
    {
        return Run::template FillRuns<uint32_t>(
            [](uint32_t used, uint32_t d) { return Entry(d & kSampleMask, d >> 10, used); });
    }
    static constexpr std::array<uint32_t, Run::kEntries> kTable = Build();

    // The G and B lanes' part of d2 and d3 (d1 not yet added), consumed (kWindowBits valid
    // bits needed). A run that does not fit refills once and takes the two codewords alone.
    template <class Reader>
    NACRE_ALWAYS_INLINE static uint32_t Decode(Reader& reader)
    {
        const uint32_t e = kTable[reader.Peek(kWindowBits)];
        if (e) [[likely]] {
            reader.Consume(e & 63);
            return e >> 6;
        }
        reader.Refill();
        const uint32_t d2 = Codes::Secondary::Decode(reader);
        return Entry(d2, Codes::Secondary::Decode(reader), 0) >> 6;
    }
};

// The row syntax of one source: Codes names its Primary and Secondary residual codes.
//
// A coded pixel looks its d1 up (after a zero alpha's codeword) in the bits left by the
// pixel before, and refills only then: the refill stays off the chain from one pixel's
// last lookup to the next pixel's first, which is the loop's critical path. So every pixel
// starts with at least kStartBits valid bits: the row's flag read leaves 55, and a pixel
// leaves at least kEndBits (its refill leaves 56; then a zero alpha, d1 of 16 bits at most
// and a run within its window; a run off the window refills and takes 32 bits at most; an
// alpha that is not zero refills again before d1). An alpha of 0 (a steady alpha) is
// recognised by its all-zero codeword, with d1 looked up in the same window.
template <class Codes, bool kAlpha>
struct Rgb10Syntax {
    using Primary = Rgb10PrimaryCode<Codes>;
    using Pair = Rgb10PairLanes<Codes>;
    static constexpr unsigned kZeroAlphaBits = kAlpha ? Codes::Secondary::kZeroLength : 0;
    static constexpr unsigned kStartBits = kZeroAlphaBits + Primary::kWindowBits;
    static constexpr unsigned kEndBits =
        56 - (kZeroAlphaBits + 16 + Pair::kWindowBits > 32 ? kZeroAlphaBits + 16 + Pair::kWindowBits : 32);
    static_assert(kEndBits >= kStartBits && 55 >= kStartBits);
    static_assert(kZeroAlphaBits + 16 < 32);  // a zero alpha and a d1 that fits the window: one shift

    // d1's entries with a zero alpha's bits added to their lengths (0 where d1 does not fit
    // its window), for the alpha sources' loops with the reloading reader: the lead and d1
    // are then one entry, and the add is off the chain from one pixel's lookups to the next.
    // Measured at 32 bits: Y'CbCrA 4:4:4:4 into 32 and 'b64a' 4 to 5 % faster, the SSE2
    // routines of the alpha sources -5 to +2 %, RGBA into '2vuy' and 'v210' 3 to 4 %.
    static constexpr auto kZeroLedPrimary = Primary::Build(kZeroAlphaBits);

    template <bool kKeepAlpha, class Reader>
    NACRE_ALWAYS_INLINE static Rgb10ResidualLanes<kSumsResiduals<Codes>> ReadCoded(Reader& reader)
    {
        uint32_t a = 0, d1;
        const uint32_t top = reader.Peek(32);
        if constexpr (kAlpha) {
            const uint32_t window = reader.Peek(kStartBits);
            if (window < Primary::kEntries) [[likely]] {
                // The entry's lengths hold the zero alpha's bits where it is kZeroLedPrimary's.
                constexpr bool kLed = kNarrowRegisters && std::is_same_v<Reader, ReloadingBitReader>;
                constexpr unsigned kLead = kLed ? 0 : kZeroAlphaBits;
                const uint32_t e = Widened((kLed ? kZeroLedPrimary : Primary::kTable)[window]);
                reader.Refill();
                if (kNarrowRegisters && e) [[likely]]
                    return ReadAfterD1(reader, top, kLead + (e & 63), e >> 6, e + kLead);
                reader.Consume(kZeroAlphaBits);
                d1 = Primary::Take(reader, e);
            } else {
                reader.Refill();
                const uint32_t alpha = Codes::Secondary::Decode(reader);
                if constexpr (kKeepAlpha) a = alpha;
                reader.Refill();
                d1 = Primary::Take(reader, Primary::EntryAt(reader));
            }
        } else {
            const uint32_t e = Primary::EntryAt(reader);
            reader.Refill();
            if (kNarrowRegisters && e) [[likely]] return ReadAfterD1(reader, top, e & 63, e >> 6, e);
            d1 = Primary::Take(reader, e);
        }
        return {a, d1, PairThenRefill(reader)};
    }

private:
    // The most bits a pixel's codewords take where they all fit their windows, and whether
    // one shift takes them without a test.
    static constexpr unsigned kWindowsBits = kZeroAlphaBits + Primary::kWindowBits + Pair::kWindowBits;
    static constexpr bool kRoom = kWindowsBits <= 31;
    // With the reloading reader a pixel's refill is a load at its bit position, which the
    // d2 d3 lookup would wait for, on the chain from one pixel to the next. Where the bits a
    // refill leaves after a pixel's windows' worth hold the next pixel's windows whole, the
    // lookup takes the top word as the pixel found it (`top`, read before its refill) and the
    // refill only feeds the consuming shift. A pixel that leaves the windows refills once
    // more after its codewords (PairThenRefill), so every pixel starts with its windows' bits
    // valid. Not so for codes with wider windows (RGB 10-bit interlaced). Measured at 32
    // bits: the rows without alpha up to 7 % faster (Y'CbCr 4:4:4 into 'b64a' 7 %), RGBA into
    // '2vuy' and 'v210' 6 %, the other rows with alpha -7 to +1 %.
    static constexpr bool kPairBeforeRefill =
        kRoom && ReloadingBitReader::kRefillBits - kWindowsBits >= kWindowsBits;

    template <class Reader>
    NACRE_ALWAYS_INLINE static uint32_t PairThenRefill(Reader& reader)
    {
        const uint32_t pair = Pair::Decode(reader);
        if constexpr (kPairBeforeRefill && std::is_same_v<Reader, ReloadingBitReader>) reader.Refill();
        return pair;
    }

    // Where the buffer is two 32-bit words, every consuming shift is a double shift on the
    // chain from one pixel's lookups to the next pixel's. So a pixel whose d1 fits its window
    // (and whose alpha is zero) looks the d2 d3 run up in the bits after its codewords before
    // it consumes any (after the pixel's refill the buffer's top 32 bits are all valid) and
    // consumes the lot in one shift. Past the top word the lookup sees zeros: a run it finds
    // is the stream's own where it ends within the 32 bits, and one shift takes 31 at most,
    // which codes whose windows leave room need not test. At 64 bits the shifts apart
    // measured faster.
    //
    // d1Bits: the codewords' bits (below 32); d1Entry: d1's table entry with the zero alpha's
    // bits added to its length, which is then d1Bits in bits 0-5 with d1 from bit 6. With the
    // reloading reader the lengths are summed as the entries' sum (each fits six bits, with
    // room for the sum) and d1 is taken from its entry where it is used: the loop keeps one
    // register for d1 where its length and its value would take two, and the buffer's top word
    // stays out of memory. The rows of the sources without alpha measured 1 to 6 % faster
    // (RGB into '2vuy' and 'v210' 3.5 %), those with alpha level (-6 to +2 %). With BitReader,
    // whose state takes more registers, the same measured up to 8 % slower, and its rows take
    // the length and the value apart. The caller hands over both forms, as the compiler then
    // keeps BitReader's code as it was (taken apart here from d1Entry, it was not).
    template <class Reader>
    NACRE_ALWAYS_INLINE static Rgb10ResidualLanes<kSumsResiduals<Codes>> ReadAfterD1(Reader& reader, uint32_t top,
                                                                                    unsigned d1Bits, uint32_t d1,
                                                                                    uint32_t d1Entry)
    {
        static_assert(kZeroAlphaBits + 16 + Pair::kWindowBits < 64);
        constexpr unsigned kTopShift = 32 - Pair::kWindowBits;
        if constexpr (std::is_same_v<Reader, ReloadingBitReader>) {
            const uint32_t pair = Pair::kTable[(kPairBeforeRefill ? top : reader.Peek(32)) << (d1Entry & 31) >> kTopShift];
            const unsigned bits = (d1Entry + pair) & 63;
            if (pair && (kRoom || bits <= 31)) [[likely]] {
                reader.Consume(bits);
                return {0, d1Entry >> 6, pair >> 6};
            }
            reader.Consume(d1Entry & 63);
            return {0, d1Entry >> 6, PairThenRefill(reader)};
        } else {
            const uint32_t pair = Pair::kTable[reader.Peek(32) << d1Bits >> kTopShift];
            if (pair && (kRoom || d1Bits + (pair & 63) <= 31)) [[likely]] {
                reader.Consume(d1Bits + (pair & 63));
                return {0, d1, pair >> 6};
            }
            reader.Consume(d1Bits);
            return {0, d1, Pair::Decode(reader)};
        }
    }

public:
    static inline Rgb10Pixel ReadRaw(BitReader& reader)
    {
        reader.Refill();
        if constexpr (kAlpha) {
            const uint32_t ar = reader.Read(20);
            const uint32_t gb = reader.Read(20);
            return {ar & kSampleMask, gb >> 10, gb & kSampleMask, ar >> 10};
        } else {
            const uint32_t rgb = reader.Read(30);
            return {rgb >> 20, (rgb >> 10) & kSampleMask, rgb & kSampleMask, 0};
        }
    }
};

// The pixel loops of one source, over a run of pixels of a row; `records` is the run's
// first line-buffer record (null when the scan keeps none). The SSE2 variants run the
// same loops for the pixels they do not take in blocks.
template <class Codes, bool kAlpha, bool kKeepAlpha>
struct Rgb10Runs {
    using Syntax = Rgb10Syntax<Codes, kAlpha>;

    static inline Rgb10Record ToRecord(const Rgb10Pixel& p)
    {
        return {uint16_t(kKeepAlpha ? p.a : 0), uint16_t(p.r), uint16_t(p.g), uint16_t(p.b)};
    }
    static inline Rgb10Pixel FromRecord(const Rgb10Record& r) { return {r.r, r.g, r.b, r.a}; }

    // A pixel as PackedGradient10 lanes to the writer: whole where it takes them.
    template <class Writer>
    static NACRE_ALWAYS_INLINE void PutLanes(Writer& writer, uint64_t lanes)
    {
        if constexpr (requires { writer.PutPacked10(lanes); }) {
            writer.PutPacked10(lanes);
        } else {
            writer.Put(PackedGradient10::ToPixel(lanes));
        }
    }

    template <bool kStore, class Writer>
    static inline void Raw(BitReader& reader, Writer& writer, Rgb10Record* records, uint32_t count)
    {
        for (uint32_t x = 0; x < count; ++x) {
            const Rgb10Pixel p = Syntax::ReadRaw(reader);
            if constexpr (kStore) records[x] = ToRecord(p);
            writer.Put(p);
        }
    }

    // A coded row predicted from the left, from the row-start values.
    template <bool kStore, class Writer>
    static inline void FromLeft(BitReader& reader, Writer& writer, Rgb10Record* records, uint32_t count)
    {
        Rgb10Pixel p = RowStartPixel<Codes>();
        Left<kStore>(reader, writer, records, count, p);
    }

    // Left-predicted pixels of a coded row: `p` comes in as the prediction of the run's
    // first pixel and goes out as the run's last pixel (alpha 0 where it is not kept). The
    // four channels of a pixel are predicted at once, as in Gradient.
    template <bool kStore, class Writer>
    static inline void Left(BitReader& reader, Writer& writer, Rgb10Record* records, uint32_t count, Rgb10Pixel& p)
    {
        using G = PackedGradient10;
        constexpr uint64_t kMask = kKeepAlpha ? G::kLanes : G::kColourLanes;
        uint64_t lanes = G::FromSamples(p.a, p.r, p.g, p.b) & kMask;
        for (uint32_t x = 0; x < count; ++x) {
            lanes = G::LeftLanes(lanes, Syntax::template ReadCoded<kKeepAlpha>(reader).Word(), kMask);
            if constexpr (kStore) std::memcpy(&records[x], &lanes, 8);
            PutLanes(writer, lanes);
        }
        p = G::ToPixel(lanes);
    }

    // One row of the progressive scan into records: raw, a coded first row (from the left),
    // or a later coded row, which gradient(left, aboveLeft) decodes from the neighbours of
    // its first pixel (both the pixel above it).
    template <class Writer, class GradientRow>
    static inline void ProgressiveRow(BitReader& reader, Writer& writer, Rgb10Record* records, uint32_t count,
                                      bool firstRow, GradientRow&& gradient)
    {
        reader.Refill();
        if (reader.Read(1)) {
            Raw<true>(reader, writer, records, count);
        } else if (firstRow) {
            FromLeft<true>(reader, writer, records, count);
        } else {
            Rgb10Pixel left = FromRecord(records[0]), aboveLeft = left;
            gradient(left, aboveLeft);
        }
    }

    // One row of the interlaced scan: raw, or coded, which left(p) decodes with p the
    // row-start pixel (the prediction of its first pixel).
    template <class Writer, class LeftRow>
    static inline void InterlacedRow(BitReader& reader, Writer& writer, uint32_t count, LeftRow&& left)
    {
        reader.Refill();
        if (reader.Read(1)) {
            Raw<false>(reader, writer, nullptr, count);
        } else {
            Rgb10Pixel p = RowStartPixel<Codes>();
            left(p);
        }
    }

    // Gradient-predicted pixels of a coded row after the first. `left` and `aboveLeft`
    // come in as the neighbours of the run's first pixel (both the pixel above it at
    // column 0) and go out as those of the pixel after the run. The four channels of a
    // pixel are predicted at once, one 16-bit lane each of a 64-bit word (PackedGradient10).
    template <class Writer>
    static inline void Gradient(BitReader& reader, Writer& writer, Rgb10Record* records, uint32_t count,
                                Rgb10Pixel& left, Rgb10Pixel& aboveLeft)
    {
        using G = PackedGradient10;
        uint64_t leftLanes = G::FromSamples(left.a, left.r, left.g, left.b);
        uint64_t aboveLeftLanes = G::FromSamples(aboveLeft.a, aboveLeft.r, aboveLeft.g, aboveLeft.b);
        for (uint32_t x = 0; x < count; ++x) {
            uint64_t above;
            std::memcpy(&above, &records[x], 8);
            leftLanes = G::Lanes(leftLanes, above, aboveLeftLanes, Syntax::template ReadCoded<kKeepAlpha>(reader).Word(),
                                 kKeepAlpha ? G::kLanes : G::kColourLanes);
            aboveLeftLanes = above;
            std::memcpy(&records[x], &leftLanes, 8);
            PutLanes(writer, leftLanes);
        }
        left = G::ToPixel(leftLanes);
        aboveLeft = G::ToPixel(aboveLeftLanes);
    }
};

// The sizes a routine of one source and scan works with.
template <bool kAlpha, bool kProgressiveScan>
struct Rgb10Sizes {
    static constexpr bool kProgressive = kProgressiveScan;

    static uint32_t LineBufferBytes(uint32_t w)
    {
        return kAlpha ? NacreRGBA10bfpLineBufferBytes(w) : NacreRGB10bfpLineBufferBytes(w);
    }
    // A coded pixel takes at most four (three) codewords of 16 bits.
    static uint64_t MaxRowBits(uint32_t w) { return 1 + uint64_t(w) * (kAlpha ? 64 : 48); }
};

// A writer that takes the decoded pixels as runs of records from memory,
// PutPacked10Run(records, n), best with runs of Writer::kRunPixels (the layout is the packed
// one of PackedGradient10's lanes).
template <class Writer>
concept TakesPacked10Runs = requires(Writer& w, const Rgb10Record* records, uint32_t n) {
    { Writer::kRunPixels } -> std::convertible_to<uint32_t>;
    w.PutPacked10Run(records, n);
};

// What the pixel loops hand their pixels to when the records they store are all a writer
// takes: nothing.
struct RecordsOnly {
    template <class Pixel>
    void Put(const Pixel&)
    {
    }
};

// The core of one source and scan. Codes: the scan's residual codes. kVectorLanes: the coded rows
// handed over in runs keep their predictor lanes in a vector register (DecodeRowInLanes);
// only a translation unit compiled for SSE2 asks for it.
template <class Codes, bool kAlpha, bool kProgressiveScan, bool kVectorLanes = false>
class Rgb10Core : public Rgb10Sizes<kAlpha, kProgressiveScan> {
public:
    explicit Rgb10Core(const DecodeCall& c)
        : records_(kProgressiveScan ? reinterpret_cast<Rgb10Record*>(AlignLineBuffer4(c.lineBuffer)) : nullptr),
          width_(uint32_t(c.width))
    {
    }

    uint64_t LineBufferUsed() const { return sizeof(Rgb10Record) * uint64_t(width_); }

    template <class Writer>
    inline void DecodeRow(BitReader& reader, Writer& writer, bool firstRow)
    {
#if defined(__SSE2__)
        if constexpr (TakesPacked10Runs<Writer> && kVectorLanes) {
            DecodeRowInLanes<Writer::kRunPixels, kAlpha && Writer::kUsesSourceAlpha>(
                reader, firstRow,
                [&](const Rgb10Record* records, uint32_t n) NACRE_ALWAYS_INLINE_LAMBDA { writer.PutPacked10Run(records, n); });
            return;
        }
#else
        static_assert(!kVectorLanes, "the vector lanes are compiled with SSE2 only");
#endif
        if constexpr (TakesPacked10Runs<Writer>) {
            DecodeRowInRuns<Writer::kRunPixels, kAlpha && Writer::kUsesSourceAlpha>(
                reader, firstRow,
                [&](const Rgb10Record* records, uint32_t n) NACRE_ALWAYS_INLINE_LAMBDA { writer.PutPacked10Run(records, n); });
            return;
        }
        using Runs = Rgb10Runs<Codes, kAlpha, kAlpha && Writer::kUsesSourceAlpha>;
        reader.Refill();
        if (reader.Read(1)) {
            Runs::template Raw<kProgressiveScan>(reader, writer, records_, width_);
        } else if (!kProgressiveScan || firstRow) {
            Runs::template FromLeft<kProgressiveScan>(reader, writer, records_, width_);
        } else {
            Rgb10Pixel left = Runs::FromRecord(records_[0]), aboveLeft = left;
            Runs::Gradient(reader, writer, records_, width_, left, aboveLeft);
        }
    }

protected:
    // A row decoded without handing anything over pixel by pixel, only storing each pixel's
    // record (alpha 0 unless kKeepAlpha), the records handed over whole, hand(records, n), a
    // run of kRun at a time: a progressive row's from the line buffer, an interlaced row's
    // (which keeps no line buffer) from a run buffer. The decoding loop then holds nothing
    // of the writer's, and the writer converts a run while the processor still decodes the
    // next: the decoding waits on its chain of codeword lookups and leaves room beside it.
    // The walk over the runs is written out at each of its five places, here and in
    // CodedRowInLanes. One member that takes each run's decoding as a lambda changed the
    // code g++ makes of dozens of routines, both as this walk and in the shape of the RGB
    // 8-bit cores' ForEachRun (whole runs at a constant length, then the rest): the 10-bit
    // 4:4:4 interlaced rows into '2vuy', 'v210', 'v216' and 'v410' measured 20 to 24 %
    // slower at 32 bits (the first, four 10-bit 4:4:4 rows 7 to 9 % at 64).
    template <uint32_t kRun, bool kKeepAlpha, class Hand>
    inline void DecodeRowInRuns(BitReader& reader, bool firstRow, Hand&& hand)
    {
        using Runs = Rgb10Runs<Codes, kAlpha, kKeepAlpha>;
        RecordsOnly none;
        Rgb10Record run[kProgressiveScan ? 1 : kRun];
        // Where the records of the run at column x go: the line buffer, or the run buffer.
        const auto at = [&](uint32_t x) { return kProgressiveScan ? records_ + x : run; };
        reader.Refill();
        if (reader.Read(1)) {
            for (uint32_t x = 0, n; x < width_; x += n) {
                n = std::min(width_ - x, kRun);
                Runs::template Raw<true>(reader, none, at(x), n);
                hand(at(x), n);
            }
        } else if (!kProgressiveScan || firstRow) {
            Rgb10Pixel p = RowStartPixel<Codes>();
            for (uint32_t x = 0, n; x < width_; x += n) {
                n = std::min(width_ - x, kRun);
                Runs::template Left<true>(reader, none, at(x), n, p);
                hand(at(x), n);
            }
        } else {
            Rgb10Pixel left = Runs::FromRecord(records_[0]), aboveLeft = left;
            for (uint32_t x = 0, n; x < width_; x += n) {
                n = std::min(width_ - x, kRun);
                Runs::Gradient(reader, none, at(x), n, left, aboveLeft);
                hand(at(x), n);
            }
        }
    }

#if defined(__SSE2__)
    // DecodeRowInRuns with the coded rows' four lanes of PackedGradient10 in the low half of a
    // vector, 16-bit lane arithmetic giving the same lanes (no lane carries or borrows, and the
    // shift brings in nothing that the mask would not clear): at 32 bits the general
    // registers are left to the reader, whose words would otherwise go through memory on the
    // chain from one codeword to the next.
    template <uint32_t kRun, bool kKeepAlpha, class Hand>
    NACRE_ALWAYS_INLINE void DecodeRowInLanes(BitReader& reader, bool firstRow, Hand&& hand)
    {
        // A raw row has no predictor: DecodeRowInRuns reads it, its flag included.
        reader.Refill();
        if (reader.Peek(1)) {
            DecodeRowInRuns<kRun, kKeepAlpha>(reader, firstRow, hand);
            return;
        }
        reader.Consume(1);
        // The coded row reads through a reader of its own (WithOwnReader): at 32 bits one that
        // reloads its buffer, whose refill is about half of BitReader's instructions, so that
        // the loop's state fits the registers. RGBA10bfi
        // into '2vuy' and 'v210' measured 20 % faster; the progressive sources without alpha
        // 4 to 11 % (RGB into '2vuy' and 'v210', Y'CbCr into 32 and 'b64a'), YCbCr10bv444i into
        // 32 and 'b64a' 2 to 8 %; RGB10bfi into '2vuy' and 'v210' measured level.
        WithOwnReader(reader, [&](auto& own) NACRE_ALWAYS_INLINE_LAMBDA {
            CodedRowInLanes<kRun, kKeepAlpha>(own, firstRow, hand);
        });
    }

private:
    // The coded row of DecodeRowInLanes after its flag.
    template <uint32_t kRun, bool kKeepAlpha, class Reader, class Hand>
    NACRE_ALWAYS_INLINE void CodedRowInLanes(Reader& reader, bool firstRow, Hand&& hand)
    {
        using Syntax = typename Rgb10Runs<Codes, kAlpha, kKeepAlpha>::Syntax;
        Rgb10Record run[kProgressiveScan ? 1 : kRun];
        const auto at = [&](uint32_t x) { return kProgressiveScan ? records_ + x : run; };
        // The residual lanes put together in the vector register: d1 spread over the lanes it
        // goes to, the d2 d3 part shifted to the G and B lanes, alpha in lane 0. The general
        // registers then hold no sum of them, which the rows with an alpha codeword or with the
        // interlaced scan's longer codewords measured 5 to 10 % faster; the progressive rows
        // without alpha measured 2 to 3 % slower, and sum the two words there.
        const auto residual = [&]() NACRE_ALWAYS_INLINE_LAMBDA {
            const auto d = Syntax::template ReadCoded<kKeepAlpha>(reader);
            if constexpr (kProgressiveScan && !kAlpha) {
                return _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(d.Ar())), _mm_cvtsi32_si128(int(d.Gb())));
            } else {
                const __m128i d1 = _mm_cvtsi32_si128(int(d.d1));
                __m128i lanes = _mm_add_epi16(kSumsResiduals<Codes> ? _mm_shufflelo_epi16(d1, 0x01) : _mm_slli_epi64(d1, 16),
                                              _mm_slli_epi64(_mm_cvtsi32_si128(int(d.pair)), 32));
                if constexpr (kKeepAlpha) lanes = _mm_add_epi16(lanes, _mm_cvtsi32_si128(int(d.a)));
                return lanes;
            }
        };
        const auto load = [](const Rgb10Record* r) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r)); };
        const auto store = [](Rgb10Record* r, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(r), v); };
        const __m128i mask = kKeepAlpha ? _mm_set1_epi16(0x03FF) : _mm_setr_epi32(0x03FF0000, 0x03FF03FF, 0, 0);
        if (!kProgressiveScan || firstRow) {
            constexpr Rgb10Pixel p = RowStartPixel<Codes>();
            __m128i left = _mm_and_si128(_mm_setr_epi16(short(p.a), short(p.r), short(p.g), short(p.b), 0, 0, 0, 0), mask);
            for (uint32_t x = 0, n; x < width_; x += n) {
                n = std::min(width_ - x, kRun);
                Rgb10Record* records = at(x);
                for (uint32_t i = 0; i < n; ++i) {
                    left = _mm_and_si128(_mm_add_epi16(left, residual()), mask);
                    store(records + i, left);
                }
                hand(records, n);
            }
        } else {
            // (3·above − 2·aboveLeft + 4096) + 3·left: the terms off the chain from pixel to pixel.
            __m128i aboveLeft = load(records_), left = aboveLeft;
            for (uint32_t x = 0, n; x < width_; x += n) {
                n = std::min(width_ - x, kRun);
                Rgb10Record* records = records_ + x;
                for (uint32_t i = 0; i < n; ++i) {
                    const __m128i above = load(records + i);
                    const __m128i terms = _mm_add_epi16(_mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(above, above), above),
                                                                      _mm_add_epi16(aboveLeft, aboveLeft)),
                                                        _mm_set1_epi16(0x1000));
                    const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_add_epi16(left, left), left), terms);
                    left = _mm_and_si128(_mm_add_epi16(_mm_srli_epi16(sum, 2), residual()), mask);
                    aboveLeft = above;
                    store(records + i, left);
                }
                hand(records, n);
            }
        }
    }
#endif

    Rgb10Record* records_;
    uint32_t width_;
};

}  // namespace nacre::rgb10
