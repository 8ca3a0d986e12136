// Residual codes: complete, order-preserving prefix codes given by their code lengths,
// built at compile time into a lookup on the top 12 bits of the bit window with a
// second level of 16 entries for the codewords longer than 12 bits.
//
// Every file that decodes a code builds its tables again, in the compiler's constant
// evaluation, which takes microseconds a step. So the builders fill a range of entries at a
// time through a pointer and never read a table of 2^14 or 2^16 entries back: built window
// by window and read back, the tables took 7 % of the decoders' compile time at -O2 and half
// of it unoptimised with the sanitizers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>

#include "decoders/common/bit_reader.h"

namespace nacre {

struct LengthRun {
    uint16_t count;
    uint8_t length;
};

// Per-symbol code lengths from a list of (count, length) runs in symbol order.
template <size_t N, size_t R>
constexpr std::array<uint8_t, N> ExpandRuns(const LengthRun (&runs)[R])
{
    std::array<uint8_t, N> lengths{};
    size_t v = 0;
    for (const LengthRun& run : runs)
        for (uint16_t i = 0; i < run.count; ++i) {
            if (v >= N) throw "more lengths than symbols";
            lengths[v++] = run.length;
        }
    if (v != N) throw "fewer lengths than symbols";
    return lengths;
}

// Codewords by the order-preserving construction: each codeword is the previous one plus
// one, shifted to its own length. Fails to compile (throws in a constant expression) for a
// list that is not a complete code.
template <size_t N>
constexpr std::array<uint16_t, N> OrderPreservingCodewords(const std::array<uint8_t, N>& lengths)
{
    std::array<uint16_t, N> code{};
    uint32_t c = 0;
    uint64_t kraft = 0;  // in units of 2^-16
    for (size_t v = 0; v < N; ++v) {
        const unsigned len = lengths[v];
        if (len < 1 || len > 16) throw "code length out of range";
        if (v > 0) {
            const unsigned prev = lengths[v - 1];
            uint32_t t = c + 1;
            if (len >= prev) {
                t <<= (len - prev);
            } else {
                if (t & ((1u << (prev - len)) - 1)) throw "a shifted-out bit is not zero";
                t >>= (prev - len);
            }
            c = t;
        }
        if (c >> len) throw "codeword overflows its length";
        code[v] = uint16_t(c);
        kraft += uint64_t(1) << (16 - len);
    }
    if (c != (1u << lengths[N - 1]) - 1) throw "the last codeword is not all ones";
    if (kraft != (uint64_t(1) << 16)) throw "the code is not complete";
    return code;
}

// Number of distinct 8-bit prefixes under which codewords longer than 8 bits begin
// (the second-level blocks a byte-wise lookup would need); a check on the lengths.
template <size_t N>
constexpr unsigned LongPrefixCount(const std::array<uint8_t, N>& lengths, unsigned prefixBits)
{
    const auto code = OrderPreservingCodewords(lengths);
    unsigned count = 0;
    int last = -1;
    for (size_t v = 0; v < N; ++v)
        if (lengths[v] > prefixBits) {
            const int prefix = int(code[v] >> (lengths[v] - prefixBits));
            if (prefix != last) ++count;
            last = prefix;
        }
    return count;
}

// A lookup entry: length in bits 10-14 and symbol in bits 0-9; length 0 marks a
// 12-bit prefix of longer codewords, whose second-level block is in bits 0-9. `slow`
// holds the second-level blocks, 16 entries each, indexed by the next 4 bits.
inline constexpr unsigned kFastBits = 12;

template <size_t Blocks>
struct ResidualCodeTable {
    std::array<uint16_t, size_t(1) << kFastBits> fast{};
    std::array<uint16_t, Blocks * 16> slow{};
};

// The table of a code whose codewords longer than 12 bits begin under Blocks prefixes.
// Codewords in symbol order are in codeword order, so those under one prefix come together.
template <size_t Blocks, size_t N>
constexpr ResidualCodeTable<Blocks> BuildTable(const std::array<uint8_t, N>& lengths)
{
    static_assert(N <= 1024, "symbols must fit 10 bits");
    const auto code = OrderPreservingCodewords(lengths);
    ResidualCodeTable<Blocks> t{};
    uint16_t* const fast = t.fast.data();
    uint16_t* const slow = t.slow.data();
    unsigned blocks = 0, covered = 0;
    int lastPrefix = -1;
    for (size_t v = 0; v < N; ++v) {
        const unsigned len = lengths[v];
        const uint16_t entry = uint16_t(len << 10 | v);
        if (len <= kFastBits) {
            const unsigned first = unsigned(code[v]) << (kFastBits - len), count = 1u << (kFastBits - len);
            for (unsigned i = 0; i < count; ++i) fast[first + i] = entry;
            covered += count;
        } else {
            const unsigned prefix = code[v] >> (len - kFastBits);
            if (int(prefix) != lastPrefix) {
                if (blocks == Blocks) throw "more second-level blocks than counted";
                lastPrefix = int(prefix);
                fast[prefix] = uint16_t(blocks++);
                ++covered;
            }
            const unsigned block = fast[prefix];
            const unsigned low = code[v] & ((1u << (len - kFastBits)) - 1);
            const unsigned first = block * 16 + (low << (16 - len)), count = 1u << (16 - len);
            for (unsigned i = 0; i < count; ++i) slow[first + i] = entry;
        }
    }
    if (covered != (1u << kFastBits)) throw "a 12-bit prefix is not covered";
    return t;
}

template <size_t N>
constexpr size_t CountBlocks(const std::array<uint8_t, N>& lengths)
{
    return LongPrefixCount(lengths, kFastBits);
}

// The table of one code, trimmed to the blocks it uses.
template <const auto& Lengths>
struct ResidualCode {
    static constexpr const auto& kLengths = Lengths;
    static constexpr size_t kSymbols = std::tuple_size_v<std::remove_cvref_t<decltype(Lengths)>>;
    static constexpr size_t kBlocks = CountBlocks(Lengths);
    static_assert(kBlocks < 1024);
    static constexpr ResidualCodeTable<kBlocks> kTable = BuildTable<kBlocks>(Lengths);

    // The entry of the codeword that begins a 16-bit window, through both levels.
    static constexpr uint16_t EntryOf(uint32_t window16)
    {
        const uint16_t e = kTable.fast[window16 >> (16 - kFastBits)];
        return (e >> 10) ? e : kTable.slow[e * 16 + (window16 & 15)];
    }

    // Resolves one codeword at the reader's position (16 valid bits needed) and consumes it.
    template <class Reader>
    NACRE_ALWAYS_INLINE static uint32_t Decode(Reader& reader)
    {
        uint32_t e = Widened(kTable.fast[reader.Peek(kFastBits)]);
        if (!(e >> 10)) [[unlikely]]
            e = Widened(kTable.slow[e * 16 + (reader.Peek(16) & 15)]);
        reader.Consume(e >> 10);
        return e & 1023;
    }

    // The same, for a field that is almost always 0 (alpha of an opaque picture): symbol 0's
    // codeword is all zeros (the first codeword of an order-preserving code), so one compare
    // on the window recognises it and leaves the table lookup off the serial chain.
    static constexpr unsigned kZeroLength = Lengths[0];
    NACRE_ALWAYS_INLINE static uint32_t DecodeLikelyZero(BitReader& reader)
    {
        if (reader.Peek(kZeroLength) == 0) [[likely]] {
            reader.Consume(kZeroLength);
            return 0;
        }
        return Decode(reader);
    }
};

// The codeword of a symbol as a string of '0' and '1', for compile-time checks.
template <size_t N>
constexpr bool CodewordIs(const std::array<uint8_t, N>& lengths, size_t symbol, const char* bits)
{
    const auto code = OrderPreservingCodewords(lengths);
    size_t len = 0;
    while (bits[len]) ++len;
    if (len != lengths[symbol]) return false;
    for (size_t i = 0; i < len; ++i)
        if (((code[symbol] >> (len - 1 - i)) & 1) != unsigned(bits[i] - '0')) return false;
    return true;
}


template <class... Codes>
struct ResidualRun;

// The slow path of a run: its first codeword alone, then the others as a run of their own
// (a second-level multi-codeword lookup), or alone where only one is left.
template <class Head, class... Tail>
struct ResidualRunParts {
    // The codes after the first, as a run; the last code.
    using Rest = ResidualRun<Tail...>;
    using Last = std::tuple_element_t<sizeof...(Tail) - 1, std::tuple<Tail...>>;
    template <class Reader, class OutHead, class... OutTail>
    NACRE_ALWAYS_INLINE static void Decode(Reader& reader, OutHead& head, OutTail&... tail)
    {
        head = Head::Decode(reader);
        if constexpr (sizeof...(Tail) >= 2) {
            ResidualRun<Tail...>::Decode(reader, tail...);
        } else {
            ((tail = Tail::Decode(reader)), ...);
        }
    }
};

// A run of consecutive codewords, one of each code in order (d1, d2, d3 of a pixel, say),
// resolved by one lookup on the top kWindowBits bits (12 to 16) of the bit window wherever
// all of them lie within those bits, which is where most samples of a smooth picture fall;
// this shortens the serial chain of lookups. A wider window fits more runs of longer
// codewords at twice the table's size a bit. Entry: the run's total length in the low byte,
// the symbols at 8 bits each (10 where a code has more than 256 symbols) from bit 8; 0 where
// they do not all fit. With the length at the bottom the reader shifts its window by the
// entry itself (Consume(e & kLengthMask): a 64-bit shift takes its count modulo 64), one
// step less between one lookup and the next.
template <unsigned kWindow, class... Codes>
struct WindowedResidualRun {
    static constexpr unsigned kWindowBits = kWindow;
    static constexpr unsigned kSymbolBits = ((Codes::kSymbols <= 256) && ...) ? 8 : 10;
    static constexpr unsigned kSymbolShift = 8;
    static constexpr uint32_t kLengthMask = 63;
    static constexpr size_t kCodes = sizeof...(Codes);
    static_assert(kCodes >= 2 && kSymbolShift + kCodes * kSymbolBits <= 32);
    static_assert(kWindowBits >= kFastBits && kWindowBits <= 16);
    static constexpr size_t kEntries = size_t(1) << kWindowBits;

    // The windows in order, a span at a time that the codes' codewords, one of each in order
    // from the window's top, resolve alike: visit(w, n, count, used, symbols) for windows w to
    // w + n - 1, where the first `count` codewords lie within the window (`used` bits, their
    // symbols at kSymbolBits each from bit 0) and the next one, if any, does not. Where all
    // fit, the span is every window that begins with those bits; else it is the one window
    // (its bits after the front are the start of a longer codeword).
    template <class Visit>
    static constexpr void ForEachSpan(Visit&& visit)
    {
        constexpr uint32_t kMask = uint32_t(kEntries - 1);
        uint16_t (*const entryOf[])(uint32_t) = {&Codes::EntryOf...};
        for (uint32_t w = 0; w <= kMask;) {
            uint32_t used = 0, symbols = 0, count = 0;
            for (; count < kCodes; ++count) {
                // The window from this codeword on, zeros past its end: a codeword that ends
                // within the window is resolved whatever follows it.
                const uint32_t e = entryOf[count](((w << used) & kMask) << (16 - kWindowBits));
                const uint32_t len = e >> 10;
                if (used + len > kWindowBits) break;
                symbols |= (e & 1023) << (kSymbolBits * count);
                used += len;
            }
            const uint32_t n = count == kCodes ? uint32_t(1) << (kWindowBits - used) : 1;
            visit(w, n, count, used, symbols);
            w += n;
        }
    }

    // A table of every window: value(used, symbols) where the whole run fits, 0 elsewhere.
    template <class T, class Value>
    static constexpr std::array<T, kEntries> FillRuns(Value&& value)
    {
        std::array<T, kEntries> table{};
        ForEachSpan([&](uint32_t w, uint32_t n, uint32_t count, uint32_t used, uint32_t symbols) {
            if (count != kCodes) return;
            const T entry = value(used, symbols);
            for (T* e = table.data() + w; n--; ++e) *e = entry;
        });
        return table;
    }

    static constexpr std::array<uint32_t, kEntries> Build()
    {
        return FillRuns<uint32_t>([](uint32_t used, uint32_t symbols) { return symbols << kSymbolShift | used; });
    }
    static constexpr std::array<uint32_t, kEntries> kTable = Build();

    // The entry for the reader's window (kWindowBits valid bits needed), and what it holds.
    template <class Reader>
    NACRE_ALWAYS_INLINE static uint32_t EntryAt(const Reader& reader)
    {
        return kTable[reader.Peek(kWindowBits)];
    }
    NACRE_ALWAYS_INLINE static uint32_t Symbols(uint32_t e) { return e >> kSymbolShift; }

    // The lengths alone, a byte an entry (0 where kTable's entry is 0): a quarter of kTable's
    // size, so that a decode whose next lookup waits on the length alone reads it from the
    // first-level cache, and the symbols from kTable at the same index, off that chain.
    static constexpr std::array<uint8_t, kEntries> kLengths =
        FillRuns<uint8_t>([](uint32_t used, uint32_t) { return uint8_t(used); });

    // Whether the run fits the window (kWindowBits valid bits needed); if so it is consumed
    // and `entry` is its kTable entry (the branch waits on the length alone). Else nothing
    // is consumed.
    template <class Reader>
    NACRE_ALWAYS_INLINE static bool Take(Reader& reader, uint32_t& entry)
    {
        return TakeWith(kTable, reader, entry);
    }
    // The same with the entry from `table` (kTable or one that differs only where the run
    // does not fit).
    template <class Reader>
    NACRE_ALWAYS_INLINE static bool TakeWith(const std::array<uint32_t, kEntries>& table, Reader& reader,
                                             uint32_t& entry)
    {
        const size_t at = reader.Peek(kWindowBits);
        const uint32_t length = Widened(kLengths[at]);
        entry = table[at];
        reader.Consume(length);
        return length != 0;
    }

    // Resolves the run's codewords into `out...` and consumes them (kWindowBits valid bits
    // needed). A run that does not fit refills once and takes its first codeword alone and
    // the rest as a shorter run; codewords of 16 bits at most, so up to three need no refill
    // between.
    template <class Reader, class... Out>
    NACRE_ALWAYS_INLINE static void Decode(Reader& reader, Out&... out)
    {
        static_assert(sizeof...(Out) == kCodes);
        const uint32_t e = EntryAt(reader);
        if (e) [[likely]] {
            unsigned shift = kSymbolShift;
            ((out = (e >> shift) & ((1u << kSymbolBits) - 1), shift += kSymbolBits), ...);
            reader.Consume(e & kLengthMask);
            return;
        }
        reader.Refill();
        ResidualRunParts<Codes...>::Decode(reader, out...);
    }
};

// A WindowedResidualRun whose slow path starts where the window ends: where the whole run
// does not fit, the entry holds the codewords at its front that do (their symbols as a run's,
// their length in the low bits, their count in bits 6 and 7), and Decode resolves only the
// rest after one refill, the front neither looked up again nor read codeword by codeword.
// Where the run fits, the entry is the run's (count 0); kLengths is the run's, 0 where it
// does not fit, so Take is the run's.
template <unsigned kWindow, class... Codes>
struct FrontResolvingRun : WindowedResidualRun<kWindow, Codes...> {
    using Whole = WindowedResidualRun<kWindow, Codes...>;
    using Whole::kCodes, Whole::kEntries, Whole::kLengthMask, Whole::kLengths, Whole::kSymbolBits,
        Whole::kSymbolShift, Whole::kWindowBits;
    static constexpr unsigned kFrontShift = 6;
    static_assert(kCodes <= 3 && kWindowBits < (1u << kFrontShift));

    static constexpr std::array<uint32_t, kEntries> Build()
    {
        std::array<uint32_t, kEntries> table{};
        Whole::ForEachSpan([&](uint32_t w, uint32_t n, uint32_t count, uint32_t used, uint32_t symbols) {
            const uint32_t entry = symbols << kSymbolShift | used;
            if (count == kCodes)
                for (uint32_t* e = table.data() + w; n--; ++e) *e = entry;
            else if (count != 0)
                table[w] = entry | count << kFrontShift;
        });
        return table;
    }
    static constexpr std::array<uint32_t, kEntries> kTable = Build();

    // As WindowedResidualRun::Take, with this table's entry.
    template <class Reader>
    NACRE_ALWAYS_INLINE static bool Take(Reader& reader, uint32_t& entry)
    {
        return Whole::TakeWith(kTable, reader, entry);
    }

    // The run whose Take failed with `entry`: its front from the entry, the rest decoded
    // after a refill (the front takes kWindowBits bits at most, the rest 16 a codeword).
    template <class Reader, class Out1, class Out2, class Out3>
    NACRE_ALWAYS_INLINE static void DecodeAfter(Reader& reader, uint32_t entry, Out1& d1, Out2& d2, Out3& d3)
        requires(kCodes == 3)
    {
        using Tail = ResidualRunParts<Codes...>;
        const uint32_t front = entry >> kFrontShift & 3;
        const uint32_t mask = (1u << kSymbolBits) - 1;
        reader.Consume(entry & kLengthMask);
        reader.Refill();
        if (front == 2) [[likely]] {
            d1 = (entry >> kSymbolShift) & mask;
            d2 = (entry >> (kSymbolShift + kSymbolBits)) & mask;
            d3 = Tail::Last::Decode(reader);
        } else if (front == 1) {
            d1 = (entry >> kSymbolShift) & mask;
            Tail::Rest::Decode(reader, d2, d3);
        } else {
            Tail::Decode(reader, d1, d2, d3);
        }
    }
};

// A run on the 12-bit window, the first level of every code's own table.
template <class... Codes>
struct ResidualRun : WindowedResidualRun<kFastBits, Codes...> {};

// A run (a WindowedResidualRun) behind a codeword of a field that is almost always 0 (the
// alpha of an opaque picture), resolved with it by one lookup. Symbol 0's codeword of Lead
// is all zeros (kLeadBits of them), so the top kLeadBits + Run::kWindowBits bits of the
// window are below Run::kEntries exactly where it leads, and are then the run's own window:
// the run's entry, 0 where the lead is not symbol 0's codeword or the run does not fit.
// Consume takes the zero codeword and the run; its shift by kLeadBits does not wait for
// the entry.
template <class Lead, class Run>
struct ZeroLedResidualRun {
    static constexpr unsigned kLeadBits = Lead::kZeroLength;
    static constexpr unsigned kWindowBits = kLeadBits + Run::kWindowBits;
    static constexpr unsigned kSymbolBits = Run::kSymbolBits;
    static_assert(kWindowBits <= 32);

    // The entry for the reader's window (kWindowBits valid bits needed). The lead is the
    // likely case: said so, the compiler keeps the lookup in the straight line of the
    // decoding loop rather than branching out to it and back for every run.
    NACRE_ALWAYS_INLINE static uint32_t EntryAt(const BitReader& reader)
    {
        const uint32_t window = reader.Peek(kWindowBits);
        if (window < Run::kEntries) [[likely]]
            return Run::kTable[window];
        return 0;
    }
    NACRE_ALWAYS_INLINE static void Consume(BitReader& reader, uint32_t e)
    {
        reader.Consume(kLeadBits);
        reader.Consume(e & Run::kLengthMask);
    }

    // The lengths of lead and run together, a byte an entry (0 where the run's entry is 0).
    static constexpr std::array<uint8_t, Run::kEntries> kLengths =
        Run::template FillRuns<uint8_t>([](uint32_t used, uint32_t) { return uint8_t(used + kLeadBits); });
    // As WindowedResidualRun::Take: where the lead is symbol 0's codeword and the run fits,
    // both are consumed and `entry` is the run's entry; else nothing is consumed.
    template <class Reader>
    NACRE_ALWAYS_INLINE static bool Take(Reader& reader, uint32_t& entry)
    {
        const uint32_t window = reader.Peek(kWindowBits);
        if (window >= Run::kEntries) [[unlikely]]
            return false;
        const uint32_t length = Widened(kLengths[window]);
        entry = Run::kTable[window];
        reader.Consume(length);
        return length != 0;
    }
    NACRE_ALWAYS_INLINE static uint32_t Symbols(uint32_t e) { return Run::Symbols(e); }
};

// One code resolved on a first level wider than its own table's 12 bits: one lookup on
// the top kWindowBits bits (12 to 16) of the bit window for every codeword that fits them,
// the code's own two levels for the rest. Where a code's codewords often pass 12 bits this
// keeps most of them off the second level's mispredicted branch. Entry: symbol << 6 |
// length, 0 for a codeword longer than the window; the length in the low bits is the
// shift that consumes it as it stands (a 64-bit shift takes its count modulo 64), one
// step less between one codeword and the next.
template <unsigned kWindow, class Code>
struct WindowedResidualCode {
    static constexpr unsigned kWindowBits = kWindow;
    static_assert(kWindowBits >= kFastBits && kWindowBits <= 16 && Code::kSymbols <= 1024);
    static constexpr size_t kEntries = size_t(1) << kWindowBits;

    // Each codeword that fits fills the entries it begins, by symbol: one step an entry.
    // `addedLength` is added to every length (a codeword in front of this one, say).
    static constexpr std::array<uint16_t, kEntries> Build(unsigned addedLength = 0)
    {
        const auto code = OrderPreservingCodewords(Code::kLengths);
        std::array<uint16_t, kEntries> table{};
        for (size_t v = 0; v < Code::kSymbols; ++v) {
            const unsigned len = Code::kLengths[v];
            if (len > kWindowBits) continue;
            const size_t first = size_t(code[v]) << (kWindowBits - len), count = size_t(1) << (kWindowBits - len);
            for (uint16_t* e = table.data() + first, *end = e + count; e != end; ++e)
                *e = uint16_t(v << 6 | (len + addedLength));
        }
        return table;
    }
    static constexpr std::array<uint16_t, kEntries> kTable = Build();

    // The entry at the reader's position (kWindowBits valid bits needed): a lookup a caller
    // may make before it refills, the refill then off the chain to the consuming shift.
    template <class Reader>
    NACRE_ALWAYS_INLINE static uint32_t EntryAt(const Reader& reader)
    {
        return Widened(kTable[reader.Peek(kWindowBits)]);
    }

    // The symbol of the codeword whose entry `e` was looked up at the reader's position,
    // consumed (16 valid bits needed).
    template <class Reader>
    NACRE_ALWAYS_INLINE static uint32_t Take(Reader& reader, uint32_t e)
    {
        if (e) [[likely]] {
            reader.Consume(e & 63);
            return e >> 6;
        }
        return Code::Decode(reader);
    }

    // Resolves one codeword at the reader's position (16 valid bits needed) and consumes it.
    template <class Reader>
    NACRE_ALWAYS_INLINE static uint32_t Decode(Reader& reader)
    {
        return Take(reader, EntryAt(reader));
    }
};

// Codewords quoted for a code, checked together: CodewordsAre(lengths, {{0, "000"}, ...}).
struct QuotedCodeword {
    size_t symbol;
    const char* bits;
};
template <size_t N, size_t Q>
constexpr bool CodewordsAre(const std::array<uint8_t, N>& lengths, const QuotedCodeword (&quoted)[Q])
{
    for (const QuotedCodeword& q : quoted)
        if (!CodewordIs(lengths, q.symbol, q.bits)) return false;
    return true;
}

}  // namespace nacre
