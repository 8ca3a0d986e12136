// Decoding cores of the interlaced Y'CbCr 4:2:2 sources: a second stream of the 4:2:2
// machinery (Ycc422Stream: row flag, raw pairs, residuals two codewords a refill, left
// prediction), with the family's own codes and row starts. Every row is predicted along
// itself only; there is no line buffer.
//
// A coded row starts from the family's constants (Traits::kLumaStart, kChromaStart,
// kAlphaStart) or, where Traits::kRowStartFromAbove, every coded row after the first
// from Y0, Cb and Cr of the first pair of the row above, raw or coded (its Y0, not its
// Y1). The core keeps that pair while the row is written; nothing is read back from the
// destination.
#pragma once

#include <bit>
#include <cstdint>

#include "decoders/common/bit_reader.h"
#include "decoders/common/routine_frame.h"
#include "decoders/ycc422/ycc422_sizes.h"
#include "decoders/ycc422/ycc422p_core.h"

namespace nacre::ycc422 {

// Residuals of coded pairs, read in stream order as Ycc422Stream::ReadResiduals reads them
// but grouped for fewer lookups and refills. A run of two or three codewords is one lookup
// where it lies within the lookup's 12 bits; otherwise its first two go by their own run
// and the rest one at a time, with a refill before each. A refill leaves at least 56 bits
// and a run takes at most 12 of them or ends with at least 40 left, so four runs follow
// one refill. The bits read, and so the position, are those of ReadResiduals.
template <class Traits>
struct Ycc422PackedResiduals {
    using Primary = typename Traits::PrimaryCode;
    using Secondary = typename Traits::SecondaryCode;

    // The run's symbols, 8 bits each from bit 0, in stream order.
    template <class First, class Second, class... Rest>
    NACRE_ALWAYS_INLINE static uint32_t Run(BitReader& reader)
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

    // One pair, after a refill: Y0 | Cb << 8 | Y1 << 16 | Cr << 24, and with alpha the alpha
    // residuals A0 | A1 << 8 into `alpha` (runs A0 Y0 Cb and A1 Y1 Cr).
    NACRE_ALWAYS_INLINE static uint32_t Read(BitReader& reader, uint32_t& alpha)
    {
        if constexpr (Traits::kAlpha) {
            const uint32_t first = Run<Secondary, Primary, Secondary>(reader);
            const uint32_t second = Run<Secondary, Primary, Secondary>(reader);
            alpha = (first & 255) | (second & 255) << 8;
            return (first >> 8) | (second >> 8) << 16;
        } else {
            const uint32_t first = Run<Primary, Secondary>(reader);
            return first | Run<Primary, Secondary>(reader) << 16;
        }
    }
    NACRE_ALWAYS_INLINE static Ycc422Pair Unpacked(uint32_t r, uint32_t alpha)
    {
        return Ycc422Pair{r & 255, (r >> 8) & 255, (r >> 16) & 255, r >> 24, alpha & 255, alpha >> 8};
    }

    // A run of two codewords of deeper symbols into a and b, as Run does for 8-bit ones: one
    // lookup where both lie within the lookup's 12 bits, else each alone after a refill, so
    // that the run takes at most 12 bits or ends with at least 40 left.
    template <class First, class Second>
    NACRE_ALWAYS_INLINE static void RunOfTwo(BitReader& reader, uint32_t& a, uint32_t& b)
    {
        using Lookup = ResidualRun<First, Second>;
        constexpr uint32_t kSymbolMask = (1u << Lookup::kSymbolBits) - 1;
        const uint32_t e = Lookup::EntryAt(reader);
        if (e) [[likely]] {
            a = Lookup::Symbols(e) & kSymbolMask;
            b = Lookup::Symbols(e) >> Lookup::kSymbolBits;
            reader.Consume(e & Lookup::kLengthMask);
            return;
        }
        reader.Refill();
        a = First::Decode(reader);
        reader.Refill();
        b = Second::Decode(reader);
    }

    // One pair's residuals, after a refill. Deeper symbols do not pack four to a word: there
    // the pair is the runs of Ycc422Stream::ReadResiduals (Y0 Cb, Y1 Cr; with alpha A0 Y0,
    // Cb A1, Y1 Cr), all after the one refill, as at most three runs of 12 bits follow it.
    NACRE_ALWAYS_INLINE static Ycc422Pair ReadPair(BitReader& reader)
    {
        if constexpr (Traits::kDepth == 8) {
            uint32_t alpha = 0;
            const uint32_t r = Read(reader, alpha);
            return Unpacked(r, alpha);
        } else {
            Ycc422Pair r{};
            if constexpr (Traits::kAlpha) {
                RunOfTwo<Secondary, Primary>(reader, r.a0, r.y0);
                RunOfTwo<Secondary, Secondary>(reader, r.cb, r.a1);
            } else {
                RunOfTwo<Primary, Secondary>(reader, r.y0, r.cb);
            }
            RunOfTwo<Primary, Secondary>(reader, r.y1, r.cr);
            return r;
        }
    }
};

// What the scalar and the SSE2 interlaced cores share: the row flag, raw rows, and the
// row start that a coded row is predicted from.
template <class Traits>
class Ycc422InterlacedRows : public Ycc422Stream<Traits> {
    using Stream = Ycc422Stream<Traits>;

public:
    static constexpr bool kProgressive = false;

protected:
    // The first pair of a row, kept as the "previous pair" the next coded row starts from:
    // its Y0 stands in the place of the luma to the left.
    inline void KeepRowStart(const Ycc422Pair& first)
    {
        if constexpr (Traits::kRowStartFromAbove) rowStart_ = Ycc422Pair{0, first.cb, first.y0, first.cr, 0, 0};
    }

    // One row: its flag, then P raw pairs handed to store(k, pair) (the first kept as the
    // next row start), or a coded row, codedRow(row start), which keeps its first pair.
    template <class Store, class CodedRow>
    inline void DecodeInterlacedRow(BitReader& reader, uint32_t pairs, Store&& store, CodedRow&& codedRow)
    {
        reader.Refill();
        if (reader.Read(1)) {
            const Ycc422Pair first = Stream::ReadRawPair(reader);
            KeepRowStart(first);
            store(0, first);
            for (uint32_t k = 1; k < pairs; ++k) store(k, Stream::ReadRawPair(reader));
        } else {
            codedRow(rowStart_);
        }
    }

private:
    Ycc422Pair rowStart_ = Stream::FirstRowStart();
};

// The scalar core: every pair to the writer as it is reconstructed.
template <class Traits, AlphaMode kAlphaMode>
class Ycc422InterlacedCore : public Ycc422InterlacedRows<Traits> {
    using Stream = Ycc422Stream<Traits>;
    static_assert((kAlphaMode == AlphaMode::kAbsent) == !Traits::kAlpha);
    static constexpr bool kKeepAlpha = kAlphaMode == AlphaMode::kKept;

public:
    explicit Ycc422InterlacedCore(const DecodeCall& c) : pairs_(CodedPairs(uint32_t(c.width))) {}

    template <class Writer>
    [[gnu::flatten]] void DecodeRow(BitReader& reader, Writer& writer, bool /*firstRow*/)
    {
        this->DecodeInterlacedRow(
            reader, pairs_, [&](uint32_t, const Ycc422Pair& p) { writer.Put(p); },
            [&](Ycc422Pair p) {
                p = NextPair(reader, p);
                this->KeepRowStart(p);
                writer.Put(p);
                for (uint32_t k = 1; k < pairs_; ++k) {
                    p = NextPair(reader, p);
                    writer.Put(p);
                }
            });
    }

private:
    NACRE_ALWAYS_INLINE static Ycc422Pair NextPair(BitReader& reader, const Ycc422Pair& left)
    {
        reader.Refill();
        return Stream::template PredictLeft<kKeepAlpha>(left, Ycc422PackedResiduals<Traits>::ReadPair(reader));
    }

    uint32_t pairs_;
};

// The reduced-precision variant of the "BYRy" stream, which no source-format code selects.
// A row opens with v one-bits and a zero bit: v & 1 is the row kind (1 raw), B = v >> 1 the
// low bits dropped from every sample of the row. A raw pair is four samples of 8 − B bits;
// a coded row is the stream's codewords, reconstructed modulo 256 on the reduced values
// from the constants shifted right by B, never from the row above. Samples reach the
// writer shifted left by B. A header of 16 one-bits or more (B of 8 or more) cannot be
// decoded: the row is not written and the routine ends with the source-range status.
template <class Traits>
class Ycc422ReducedPrecisionCore : public Ycc422Stream<Traits> {
    using Stream = Ycc422Stream<Traits>;
    static_assert(!Traits::kAlpha && Traits::kDepth == 8);
    static constexpr unsigned kLongestHeader = 15;

public:
    static constexpr bool kProgressive = false;
    // The longest header and raw pairs, or codewords of 16 bits.
    static uint64_t MaxRowBits(uint32_t w) { return kLongestHeader + 1 + Stream::MaxRowBits(w); }

    explicit Ycc422ReducedPrecisionCore(const DecodeCall& c) : pairs_(CodedPairs(uint32_t(c.width))) {}

    // After a row: what keeps the routine from going on (0 while it may).
    DecodeStatus RowFailure() const { return failure_; }

    template <class Writer>
    [[gnu::flatten]] void DecodeRow(BitReader& reader, Writer& writer, bool /*firstRow*/)
    {
        reader.Refill();
        const unsigned ones = unsigned(std::countl_one(reader.Peek(32)));
        if (ones > kLongestHeader) {
            reader.Consume(kLongestHeader + 1);
            failure_ = kDecodeErrSourceRange;
            return;
        }
        reader.Consume(ones + 1);
        const unsigned dropped = ones >> 1;
        if (ones & 1) {
            const unsigned bits = 8 - dropped;
            const uint32_t mask = (1u << bits) - 1;
            for (uint32_t k = 0; k < pairs_; ++k) {
                reader.Refill();
                const uint32_t v = reader.Read(4 * bits);
                writer.Put(Widened(Ycc422Pair{v >> 3 * bits, (v >> 2 * bits) & mask, (v >> bits) & mask, v & mask, 0, 0},
                                   dropped));
            }
        } else {
            const Ycc422Pair start = Stream::FirstRowStart();
            Ycc422Pair p{0, start.cb >> dropped, start.y1 >> dropped, start.cr >> dropped, 0, 0};
            for (uint32_t k = 0; k < pairs_; ++k) {
                p = Stream::template PredictLeft<false>(p, Stream::ReadResiduals(reader));
                writer.Put(Widened(p, dropped));
            }
        }
    }

private:
    static inline Ycc422Pair Widened(const Ycc422Pair& p, unsigned dropped)
    {
        return Ycc422Pair{p.y0 << dropped, p.cb << dropped, p.y1 << dropped, p.cr << dropped, 0, 0};
    }

    uint32_t pairs_;
    DecodeStatus failure_ = kDecodeOK;
};

}  // namespace nacre::ycc422
