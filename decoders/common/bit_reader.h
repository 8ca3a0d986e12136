// Bounded reader of the frame body: big-endian 32-bit words, most significant bit first.
//
// Bits are kept left-aligned in a 64-bit buffer that holds at least 56 valid bits after
// Refill(). Loads never touch a byte at or beyond the frame's real end: bytes past it read
// as zero, and the routine frame turns a row that consumed them into the source-range
// status after that row. A position past them (a start there, or reading on as zeros) is
// held as an offset, never added to the frame's address (at 32 bits such a sum can wrap onto
// other memory).
//
// Where general registers are 32 bits wide (i686), the buffer is two of them (NarrowBits),
// and its shifts are double shifts of the two words by counts below 32: codewords consume
// fewer than 32 bits, and a refill shifts its load by the count modulo 32 and moves a word
// down by conditional moves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "decoders/common/register_width.h"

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

inline uint32_t LoadBE32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return __builtin_bswap32(v);
}

inline uint64_t LoadBE64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return __builtin_bswap64(v);
}

// The reader's 64-bit buffer where general registers are as wide.
struct WideBits {
    uint64_t bits = 0;

    uint64_t Whole() const { return bits; }
    void SetWhole(uint64_t v) { bits = v; }
    // The top n bits, 1 to 32.
    NACRE_ALWAYS_INLINE uint32_t Top(unsigned n) const { return uint32_t(bits >> (64 - n)); }
    // Shifted left by n, 0 to 31.
    NACRE_ALWAYS_INLINE void ShiftLeft(unsigned n) { bits <<= n; }
    // With the eight bytes at p, big-endian, ORed in shifted right by n, 0 to 63.
    NACRE_ALWAYS_INLINE void OrLoad(const uint8_t* p, unsigned n) { bits |= LoadBE64(p) >> n; }
    // The eight bytes at p, big-endian.
    NACRE_ALWAYS_INLINE void Load(const uint8_t* p) { bits = LoadBE64(p); }
};

// The 64-bit buffer as two 32-bit words, where general registers are that wide. The compiler
// gives a 64-bit value two registers at once and, short of them in a decoding loop, leaves
// one half in memory, where a double shift of it is many times slower; words of their own are
// placed one by one. The double shifts take their count below 32 (a codeword, or a refill's
// count within the word), so they need neither the test nor the conditional moves that a
// 64-bit shift by any count takes.
struct NarrowBits {
    uint32_t high = 0, low = 0;

    uint64_t Whole() const { return uint64_t(high) << 32 | low; }
    void SetWhole(uint64_t v)
    {
        high = uint32_t(v >> 32);
        low = uint32_t(v);
    }
    NACRE_ALWAYS_INLINE uint32_t Top(unsigned n) const { return high >> (32 - n); }
    NACRE_ALWAYS_INLINE void ShiftLeft(unsigned n)
    {
#if defined(__i386__)
        if (!__builtin_constant_p(n)) {
            asm("shldl %%cl, %1, %0" : "+r"(high) : "r"(low), "c"(n) : "cc");
            low <<= n;
            return;
        }
#endif
        // A count the compiler knows, on the words too (as one 64-bit value they would go
        // through memory to be shifted).
        const unsigned s = n & 31;
        if (s == 0) return;
        high = high << s | low >> (32 - s);
        low <<= s;
    }
    NACRE_ALWAYS_INLINE void Load(const uint8_t* p)
    {
        high = LoadBE32(p);
        low = LoadBE32(p + 4);
    }
    NACRE_ALWAYS_INLINE void OrLoad(const uint8_t* p, unsigned n)
    {
        const uint32_t wordHigh = LoadBE32(p), wordLow = LoadBE32(p + 4);
#if defined(__i386__)
        // The double shift by n modulo 32; a count of 32 or more then moves the high word's
        // part down and leaves nothing above it, by conditional moves (a branch on the count
        // would be mispredicted as often as taken).
        uint32_t lowPart = wordLow, highPart = wordHigh;
        asm("shrdl %%cl, %1, %0\n\t"
            "shrl %%cl, %1\n\t"
            "testb $32, %%cl\n\t"
            "cmovnel %1, %0\n\t"
            "cmovnel %2, %1"
            : "+&r"(lowPart), "+&r"(highPart)
            : "r"(0u), "c"(n)
            : "cc");
        low |= lowPart;
        high |= highPart;
#else
        SetWhole(Whole() | (uint64_t(wordHigh) << 32 | wordLow) >> n);
#endif
    }
};

class BitReader {
public:
    // base: the frame's source pointer; length: bytes readable from base, all of them within
    // the address space (base + length never wraps);
    // startByte: a multiple of 4 (the word holding the first bit), which may lie beyond them;
    // firstBit: 0 to 31 within that word.
    BitReader(const uint8_t* base, uint64_t length, uint64_t startByte, uint32_t firstBit)
        : origin_(OriginAt(reinterpret_cast<uintptr_t>(base), length, startByte)),
          length_(length),
          next_(NextAt(reinterpret_cast<uintptr_t>(base), length, startByte)),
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
            buffer_.OrLoad(reinterpret_cast<const uint8_t*>(next_), count_);
            next_ += (63 - count_) >> 3;
        } else {
            SetBits(Bits() | LoadTail() >> count_);
            AdvanceInTail((63 - count_) >> 3);
        }
        count_ |= 56;
    }

    // The top n bits (1 to 32) without consuming them; n bits must be valid.
    NACRE_ALWAYS_INLINE uint32_t Peek(unsigned n) const { return buffer_.Top(n); }
    // Consumes a codeword or field of n bits, 0 to 31 (n valid bits needed).
    NACRE_ALWAYS_INLINE void Consume(unsigned n)
    {
        buffer_.ShiftLeft(n);
        count_ -= n;
    }
    // The top n bits (1 to 32), consumed.
    NACRE_ALWAYS_INLINE uint32_t Read(unsigned n)
    {
        const uint32_t v = Peek(n);
        Drop(n);
        return v;
    }
    // Consume any count of bits, refilling on the way.
    void Skip(uint32_t n)
    {
        while (n > 32) {
            Refill();
            Drop(32);
            n -= 32;
        }
        Refill();
        Drop(n);
    }

    // Position of the next unread bit, in bits from base.
    uint64_t BitPosition() const { return Offset() * 8 - count_; }

    // Moves the next unread bit to `position` (in bits from base, anywhere, as a start may lie).
    void Seek(uint64_t position)
    {
        Place(Base(), position / 8);
        Drop(unsigned(position % 8));
    }

private:
    friend class ReloadingBitReader;

    // origin_ and next_ of a reader at byte `byte` from the frame's address `base`.
    static uint64_t OriginAt(uintptr_t base, uint64_t length, uint64_t byte)
    {
        return uint64_t(base) - (byte < length ? 0 : byte - length);
    }
    static uintptr_t NextAt(uintptr_t base, uint64_t length, uint64_t byte)
    {
        return base + uintptr_t(byte < length ? byte : length);
    }
    // The reader at byte `byte` from the frame's address `base`, the buffer refilled from there.
    void Place(uintptr_t base, uint64_t byte)
    {
        origin_ = OriginAt(base, length_, byte);
        next_ = NextAt(base, length_, byte);
        SetBits(0);
        count_ = 0;
        Refill();
    }
    // The frame's address: next_ lies within the readable bytes, and a position past them is
    // held in origin_ with next_ at their end.
    uintptr_t Base() const
    {
        const uint64_t offset = Offset();
        return next_ - uintptr_t(offset < length_ ? offset : length_);
    }

    // Consumes n bits, 0 to 32 (n valid bits needed).
    NACRE_ALWAYS_INLINE void Drop(unsigned n)
    {
        if (n == 32) {
            buffer_.ShiftLeft(16);
            buffer_.ShiftLeft(16);
        } else {
            buffer_.ShiftLeft(n);
        }
        count_ -= n;
    }
    NACRE_ALWAYS_INLINE uint64_t Bits() const { return buffer_.Whole(); }
    NACRE_ALWAYS_INLINE void SetBits(uint64_t bits) { buffer_.SetWhole(bits); }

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
    std::conditional_t<kNarrowRegisters, NarrowBits, WideBits> buffer_;
    unsigned count_ = 0;  // valid bits at the top of buffer_
};

}  // namespace nacre
