// Bounded reader of the frame body: big-endian 32-bit words, most significant bit first.
//
// Bits are kept left-aligned in a 64-bit buffer that holds at least 56 valid bits after
// Refill(). Loads never touch a byte at or beyond the frame's real end: bytes past it read
// as zero, and the routine frame turns a row that consumed them into the source-range
// status after that row. A position past them (a start there, or reading on as zeros) is
// held as an offset, never added to the frame's address (at 32 bits such a sum can wrap onto
// other memory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The reader and the code lookups sit in every pixel loop; large routine files must not
// leave them out of line. NACRE_FLATTEN marks a routine (or a row) whose calls all inline
// into it, so that the reader's state lives in registers. An unoptimised build (the
// sanitizer build) forces none of this: there it would only copy every pixel loop into
// every caller, unoptimised and instrumented, for nothing but compile time and memory.
#if defined(__OPTIMIZE__)
#define NACRE_ALWAYS_INLINE inline __attribute__((always_inline))
// The same for a lambda run once a pixel: [&](...) NACRE_ALWAYS_INLINE_LAMBDA { ... }.
#define NACRE_ALWAYS_INLINE_LAMBDA __attribute__((always_inline))
#define NACRE_FLATTEN [[gnu::flatten]]
#else
#define NACRE_ALWAYS_INLINE inline
#define NACRE_ALWAYS_INLINE_LAMBDA
#define NACRE_FLATTEN
#endif

namespace nacre {

inline uint64_t LoadBE64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return __builtin_bswap64(v);
}

class BitReader {
public:
    // base: the frame's source pointer; length: bytes readable from base, all of them within
    // the address space (base + length never wraps);
    // startByte: a multiple of 4 (the word holding the first bit), which may lie beyond them;
    // firstBit: 0 to 31 within that word.
    BitReader(const uint8_t* base, uint64_t length, uint64_t startByte, uint32_t firstBit)
        : origin_(uint64_t(reinterpret_cast<uintptr_t>(base)) - (startByte < length ? 0 : startByte - length)),
          length_(length),
          next_(reinterpret_cast<uintptr_t>(base) + uintptr_t(startByte < length ? startByte : length)),
          lastWhole_(length >= 8 ? reinterpret_cast<uintptr_t>(base) + uintptr_t(length - 8) : 0)
    {
        Refill();
        Skip(firstBit);
    }

    // At least 56 valid bits in the buffer afterwards. The load's address comes from the
    // previous refill, so it stays off the chain from one codeword to the next; the one
    // compare against the last whole-word position is always predicted.
    NACRE_ALWAYS_INLINE void Refill()
    {
        if (next_ <= lastWhole_) [[likely]] {
            buffer_ |= LoadBE64(reinterpret_cast<const uint8_t*>(next_)) >> count_;
            next_ += (63 - count_) >> 3;
        } else {
            buffer_ |= LoadTail() >> count_;
            AdvanceInTail((63 - count_) >> 3);
        }
        count_ |= 56;
    }

    // The top n bits (1 to 32) without consuming them; n bits must be valid.
    NACRE_ALWAYS_INLINE uint32_t Peek(unsigned n) const { return uint32_t(buffer_ >> (64 - n)); }
    NACRE_ALWAYS_INLINE uint64_t Bits() const { return buffer_; }
    NACRE_ALWAYS_INLINE void Consume(unsigned n)
    {
        buffer_ <<= n;
        count_ -= n;
    }
    NACRE_ALWAYS_INLINE uint32_t Read(unsigned n)
    {
        const uint32_t v = Peek(n);
        Consume(n);
        return v;
    }
    // Consume any count of bits, refilling on the way.
    void Skip(uint32_t n)
    {
        while (n > 32) {
            Refill();
            Consume(32);
            n -= 32;
        }
        Refill();
        Consume(n);
    }

    // Position of the next unread bit, in bits from base.
    uint64_t BitPosition() const { return Offset() * 8 - count_; }

private:
    uint64_t Offset() const { return uint64_t(next_) - origin_; }

    // Moves the position on by `bytes` where the whole-word loads have stopped: the address
    // goes no further than the readable bytes' end, and the rest of the step goes into the
    // origin. A frame that ends just below the end of the address space is read to its end
    // and on past it as zeros without its address wrapping.
    void AdvanceInTail(unsigned bytes)
    {
        const uint64_t pos = Offset();
        const uint64_t left = pos < length_ ? length_ - pos : 0;
        const uint64_t move = bytes < left ? bytes : left;
        next_ += uintptr_t(move);
        origin_ -= bytes - move;
    }

    // The next eight bytes with everything at or past the real end read as zero.
    uint64_t LoadTail() const
    {
        const uint64_t pos = Offset();
        uint64_t v = 0;
        for (unsigned i = 0; i < 8; ++i) {
            v <<= 8;
            // A byte it reads lies below the frame's end, where next_ is still that byte's
            // position from the frame's address (a start past the end reads none).
            if (pos + i < length_) v |= reinterpret_cast<const uint8_t*>(next_)[i];
        }
        return v;
    }

    // The frame's address less a start position's bytes past the readable ones, as a 64-bit
    // integer, so that next_ - origin_ is the next byte's position wherever the start lies:
    // one value where the address and the excess would be two, since the decoding loops
    // need every register.
    uint64_t origin_;
    uint64_t length_;
    uintptr_t next_;       // address of the next byte to load, never past the readable bytes' end
    uintptr_t lastWhole_;  // the last address an 8-byte load may start at (0: none)
    uint64_t buffer_ = 0;
    unsigned count_ = 0;  // valid bits at the top of buffer_
};

}  // namespace nacre
