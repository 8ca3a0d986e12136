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
    NACRE_FLATTEN void DecodeRow(BitReader& reader, Writer& writer, bool /*firstRow*/)
    {
        this->DecodeInterlacedRow(
            reader, pairs_, [&](uint32_t, const Ycc422Pair& p) { writer.Put(p); },
            [&](const Ycc422Pair& start) {
                Ycc422Words p = PackedPair<kKeepAlpha>(start);
                ForEachPairInGroups(writer, pairs_,
                                    [&](uint32_t k, auto phase, auto&& put) NACRE_ALWAYS_INLINE_LAMBDA {
                                        p = NextPair(reader, p, phase);
                                        if (phase == 0 && k == 0) this->KeepRowStart(UnpackedPair(p));
                                        put(p);
                                    });
            });
    }

private:
    // Pair k of a coded row: Stream::PredictLeft on packed words (Ycc422PackedLanes).
    NACRE_ALWAYS_INLINE static Ycc422Words NextPair(BitReader& reader, const Ycc422Words& left, uint32_t k)
    {
        using Lanes = Ycc422PackedLanes<Traits>;
        const Ycc422Words r = Ycc422PackedResiduals<Traits>::template ReadWordsAt<kKeepAlpha>(reader, k);
        Ycc422Words p;
        p.luma0 = Lanes::Left(left.luma1, r.luma0);
        p.luma1 = Lanes::Left(p.luma0, r.luma1);
        p.chroma = Lanes::Left(left.chroma, r.chroma);
        return p;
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
    NACRE_FLATTEN void DecodeRow(BitReader& reader, Writer& writer, bool /*firstRow*/)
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
