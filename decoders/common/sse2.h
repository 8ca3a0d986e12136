// Shared pieces of the SSE2 routines. SSE2 code is compiled for that instruction set
// function by function (NACRE_SSE2), so the library still runs on processors without
// it; the dispatchers confirm SSE2 with CPUID before calling an SSE2 routine.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <type_traits>

#include "decoders/common/pixel_formats.h"
#include "decoders/common/reloading_bit_reader.h"
#include "decoders/common/register_width.h"
#include "decoders/common/routine_frame.h"

// Where SSE2 is the baseline (x86-64) no attribute is needed, and none should stand in the
// way of inlining the scalar helpers into the SSE2 loops.
#if defined(__SSE2__)
#define NACRE_SSE2
#else
#define NACRE_SSE2 __attribute__((target("sse2")))
#endif

namespace nacre {

// The vector of four 32-bit words from general registers, w0 in the low lane: two 64-bit
// moves where those registers are 64 bits wide; where they are 32 bits wide, one move a word
// (a 64-bit value there would go through memory, stored as two halves that one 64-bit load
// cannot take from the stores in flight, and wait for them to land).
NACRE_SSE2 inline __m128i VectorOfWords(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3)
{
    if constexpr (kNarrowRegisters) {
        return _mm_setr_epi32(int(w0), int(w1), int(w2), int(w3));
    } else {
        return _mm_set_epi64x(int64_t(w2 | uint64_t(w3) << 32), int64_t(w0 | uint64_t(w1) << 32));
    }
}

// The writer of a routine whose core stores its destination bytes itself: it only
// carries the row pointer the routine frame hands it.
template <Dst D>
struct RowTarget {
    static constexpr Dst kDst = D;
    static constexpr bool kUsesSourceAlpha = true;
    explicit RowTarget(const DecodeCall&) {}
    void BeginRow(uint8_t* r) { row = r; }
    void EndRow() {}
    uint8_t* row = nullptr;
};

// A block loop's own copy of its row's reader, handed back when the loop ends
// (rowReader = reader). Where a lambda of the row holds the row's reader by reference the
// compiler keeps that reader in memory, and at 32 bits then shifts the buffer there, at
// many times the cost; a copy that nothing holds by address stays in registers.
NACRE_ALWAYS_INLINE BitReader OwnReader(const BitReader& rowReader) { return rowReader; }

// loop(reader) with a reader of the loop's own, handed back to the row's afterwards. Where
// general registers are 32 bits wide, one that reloads its buffer (ReloadingBitReader): its
// state fits the registers beside the loop's where BitReader's goes to memory (the 10-bit
// 4:4:4 SSE2 blocks measured 2 to 15 % faster with it, the progressive RGB 10-bit ones 5 to
// 8 %, the interlaced ones up to 4 %, the packed 8-bit progressive blocks 4 to 12 %, the
// packed 8-bit interlaced ones up to 7 % and the interlaced 4:2:2 ones 1 to 10 %);
// elsewhere the row reader's copy. The 4:2:2 progressive blocks keep that copy at 32 bits
// too: taking their loop through this, those with alpha measured 18 to 42 % slower.
template <class Loop>
NACRE_SSE2 NACRE_ALWAYS_INLINE void WithOwnReader(BitReader& rowReader, Loop&& loop)
{
    if constexpr (kNarrowRegisters) {
        ReloadingBitReader reader(rowReader);
        loop(reader);
        reader.HandBack(rowReader);
    } else {
        BitReader reader = OwnReader(rowReader);
        loop(reader);
        rowReader = reader;
    }
}

// An SSE2 core as the 32-bit builds' routine frames run it (SSE2 is not their baseline; at
// 64 bits the core runs as it stands). Where SSE2 is not the baseline, a row compiled
// for it cannot inline into the routine frame: it takes the frame's reader by reference,
// and a reader in memory that every destination store may alias is written back at every
// codeword. The row decodes with a copy of its own, which stays in registers once the row
// is inlined into this one function, and hands it back after the row.
template <class Core>
struct Sse2Rows : Core {
    using Core::Core;
    template <class Target>
    NACRE_FLATTEN NACRE_SSE2 void DecodeRow(BitReader& reader, Target& target, bool firstRow)
    {
        BitReader local = reader;
        Core::DecodeRow(local, target, firstRow);
        reader = local;
    }
};

// Joins a family's SSE2 core, CoreOf<source, destination>, to the row target: the routine
// tables name Sse2Binding<CoreOf>::Of as their SSE2 routines' binding.
template <template <Source, Dst> class CoreOf>
struct Sse2Binding {
    template <Source S, Dst D>
    struct Of {
        using Core = std::conditional_t<kNarrowRegisters, Sse2Rows<CoreOf<S, D>>, CoreOf<S, D>>;
        using Writer = RowTarget<D>;
    };
};

// The units (4-byte pixels or pairs, or `unitBytes` each) an SSE2 routine stores one at a time
// from dst before its first 16-byte block; all of them in a row of fewer than `minUnits`.
// Worked out once per call from dst, the lowest row.
inline uint32_t Sse2HeadUnits(const void* dst, uint32_t unitBytes, uint32_t units, uint32_t minUnits)
{
    if (units < minUnits) return units;
    return uint32_t((16 - (reinterpret_cast<uintptr_t>(dst) & 15)) & 15) / unitBytes;
}

// Where an SSE2 routine keeps its line buffer: at the destination's 16-byte phase, so that
// the rows of both line up, when that still fits in the caller's `lineBufferBytes`;
// otherwise (a call off the dispatchers' gate) at the first multiple of 4, as the scalar
// twin does. Every vector access is unaligned-safe, so either place decodes the same bytes.
// A routine whose line buffer takes `entryPhase` bytes for each destination byte moves it
// by that many times the destination's phase.
inline uint8_t* PlaceSse2LineBuffer(uint8_t* lineBuffer, const uint8_t* dst, uint64_t usedBytes,
                                    uint64_t lineBufferBytes, uint32_t entryPhase = 1)
{
    const uint64_t phase =
        ((reinterpret_cast<uintptr_t>(dst) - reinterpret_cast<uintptr_t>(lineBuffer)) * entryPhase) & 15;
    if (phase + usedBytes <= lineBufferBytes) return lineBuffer + phase;
    return AlignLineBuffer4(lineBuffer);
}

// Where an SSE2 routine keeps the row above as 8-byte pixel records: from the line
// buffer's first multiple of 4, moved on (by at most 12 bytes) so that the records after
// the `headPixels` done one at a time start at a 16-byte boundary. 15 bytes at most come
// before the 8·width of records, within the caller's 8·width + 24.
inline uint8_t* PlaceSse2Records(uint8_t* lineBuffer, uint32_t headPixels)
{
    uint8_t* start = AlignLineBuffer4(lineBuffer);
    return start + ((0 - (reinterpret_cast<uintptr_t>(start) + 8 * uintptr_t(headPixels))) & 15);
}

}  // namespace nacre
