// A bit reader for a stretch of a BitReader's stream that reloads its buffer from memory
// at every refill.
#pragma once

#include <cstdint>
#include <type_traits>

#include "decoders/common/bit_reader.h"
#include "decoders/common/register_width.h"

namespace nacre {

// A reader for a stretch of a BitReader's stream (a row), with its results: the same bits,
// the same zeros past the frame's real end, and the position handed back. It keeps a bit
// position from a byte address rather than a count of buffered bits and a next address:
// a refill loads its 64-bit buffer afresh from the eight bytes at the position's byte,
// shifted by the bit within it. That takes none of the buffer's bits before, so the
// bits consumed since the last refill need no count kept, and where general registers are
// 32 bits wide a loop holds the position and the buffer's high word from one refill to the
// next where BitReader holds both words, the count and the next address. A refill leaves
// at least 57 valid bits; Peek, Consume and Read are BitReader's.
class ReloadingBitReader {
public:
    // The valid bits a refill leaves at least.
    static constexpr unsigned kRefillBits = 57;

    explicit ReloadingBitReader(const BitReader& from) : left_(from.length_)
    {
        const uint64_t position = from.BitPosition(), byte = position / 8;
        const uint64_t step = byte < left_ ? byte : left_;
        at_ = reinterpret_cast<const uint8_t*>(from.Base() + uintptr_t(step));
        left_ -= step;
        atBits_ = byte * 8;
        pos_ = unsigned(position % 8);
        SetFastEnd();
        Refill();
    }
    // `to` moved on to this reader's position.
    void HandBack(BitReader& to) const { to.Seek(atBits_ + pos_); }

    NACRE_ALWAYS_INLINE void Refill()
    {
        if (pos_ < fastEnd_) [[likely]] {
            buffer_.Load(at_ + (pos_ >> 3));
            buffer_.ShiftLeft(pos_ & 7);
        } else {
            RefillFar();
        }
    }

    NACRE_ALWAYS_INLINE uint32_t Peek(unsigned n) const { return buffer_.Top(n); }
    // n: 0 to 31.
    NACRE_ALWAYS_INLINE void Consume(unsigned n)
    {
        buffer_.ShiftLeft(n);
        pos_ += n;
    }
    // n: 1 to 31.
    NACRE_ALWAYS_INLINE uint32_t Read(unsigned n)
    {
        const uint32_t v = Peek(n);
        Consume(n);
        return v;
    }

private:
    // Where the position has reached fastEnd_: its whole bytes moved into the address as far
    // as the readable bytes go (the rest only counted), then the load; within the last seven
    // readable bytes or past them, the bytes at or past the end read as zero.
    void RefillFar()
    {
        const uint64_t move = pos_ >> 3, step = move < left_ ? move : left_;
        at_ += uintptr_t(step);
        left_ -= step;
        atBits_ += move * 8;
        pos_ &= 7;
        SetFastEnd();
        if (pos_ < fastEnd_) {
            Refill();
            return;
        }
        uint64_t v = 0;
        for (unsigned i = 0; i < 8; ++i) v = v << 8 | (i < left_ ? at_[i] : 0);
        buffer_.SetWhole(v << pos_);
    }
    // Positions below fastEnd_ have their eight bytes readable; it stays below 2^31 (the
    // bits a refill may have consumed past it must not wrap the 32-bit position).
    void SetFastEnd()
    {
        constexpr uint64_t kMostBytes = uint64_t(1) << 28;
        fastEnd_ = left_ >= 8 ? unsigned((left_ - 7 < kMostBytes ? left_ - 7 : kMostBytes) * 8) : 0;
    }

    const uint8_t* at_;  // the address the position counts from, never past the readable bytes' end
    unsigned pos_;       // bits from at_ to the next unread bit
    unsigned fastEnd_;
    uint64_t left_;      // bytes readable from at_
    uint64_t atBits_;    // at_'s position in bits from the frame's address (past the end: where it would be)
    std::conditional_t<kNarrowRegisters, NarrowBits, WideBits> buffer_;
};

// The reader a stretch of a row decodes with: where kOwn, a ReloadingBitReader from the row's
// reader, else the row's reader itself. HandBack(stretch, row) moves the row's reader on to
// the stretch's position (nothing to do where they are one). RowStretchReader: one of its
// own where general registers are 32 bits wide.
template <bool kOwn>
using StretchReader = std::conditional_t<kOwn, ReloadingBitReader, BitReader&>;
using RowStretchReader = StretchReader<kNarrowRegisters>;
inline void HandBack(const ReloadingBitReader& stretch, BitReader& row) { stretch.HandBack(row); }
inline void HandBack(const BitReader&, BitReader&) {}

}  // namespace nacre
