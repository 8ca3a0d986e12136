// The frame every decode routine runs in: entry test, row-size test, start position,
// reading bound, first row and direction, the checks after every row, the stored read
// position. A family supplies a decoding core and a destination writer; this file joins
// them into a routine, and the macros at the end turn one line of a family's routine
// table into a named C routine and its dispatch entry.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/nacre_decoder.h"
#include "decoders/common/bit_reader.h"
#include "decoders/common/pixel_formats.h"
#include "decoders/common/worst_case_sizes.h"

namespace nacre {

// Everything one decode call is given. srcBytes is the frame's real length from src when
// the caller knows it (the length-aware dispatch entry); none for the named routines, whose
// caller makes the source readable as far as the routine may read.
struct DecodeCall {
    int32_t width;
    int32_t height;
    int32_t rowBytes;
    uint8_t* dst;
    ColorSpace colorSpace;
    int32_t* wordIndex;
    uint32_t* bitOffset;
    const uint8_t* src;
    uint8_t* lineBuffer;
    uint32_t opaqueAlpha;
    std::optional<uint64_t> srcBytes;
};

// The most bytes an object at p can have: its end, one past its last byte, must still be
// an address. No frame or destination reaches further, and a pointer formed beyond them
// wraps (at 32 bits a frame position or a destination span can name such bytes).
inline uint64_t BytesToAddressSpaceEnd(const void* p) { return UINTPTR_MAX - reinterpret_cast<uintptr_t>(p); }

using RoutineEntry = DecodeStatus (*)(const DecodeCall&);

enum class Validator : uint8_t {
    kPlain,                   // NacreValidateDecodeArgs
    kLineBuffer,              // NacreValidateDecodeArgsWithLineBuffer
    kSSE,                     // NacreValidateDecodeArgsSSE
    kPlainThenNullLineBuffer  // NacreValidateDecodeArgs, then a null lineBuffer refused with 15
};

inline DecodeStatus RunValidator(Validator v, const char* name, int32_t bpp, uint32_t mask, const DecodeCall& c)
{
    switch (v) {
    case Validator::kPlain:
        return NacreValidateDecodeArgs(name, bpp, mask, c.width, c.height, c.rowBytes, c.dst, c.wordIndex,
                                       c.bitOffset, c.src);
    case Validator::kLineBuffer:
        return NacreValidateDecodeArgsWithLineBuffer(name, bpp, mask, c.width, c.height, c.rowBytes, c.dst,
                                                     c.wordIndex, c.bitOffset, c.src, c.lineBuffer);
    case Validator::kSSE:
        return NacreValidateDecodeArgsSSE(name, bpp, mask, c.width, c.height, c.rowBytes, c.dst, c.wordIndex,
                                          c.bitOffset, c.src, c.lineBuffer);
    case Validator::kPlainThenNullLineBuffer: {
        const DecodeStatus s = NacreValidateDecodeArgs(name, bpp, mask, c.width, c.height, c.rowBytes, c.dst,
                                                       c.wordIndex, c.bitOffset, c.src);
        if ((s == kDecodeOK || s >= kDecodeWarnDestAlign) && !c.lineBuffer) return kDecodeErrNullLineBuffer;
        return s;
    }
    }
    return kDecodeErrBadFrame;
}

// What an SSE2 routine's table line may say after its mask, as designated initialisers:
// the validator, where the one its arguments call for is not the routine's; the status
// of its destination-span check (the scalar twin's 2 unless it says kDecodeErrDestRangeSSE);
// and the multiple of which the dispatchers want dst before they call it (16 unless it
// says less; the row pitch must always be a multiple of 16).
struct SseLineOptions {
    std::optional<Validator> validator{};
    DecodeStatus destRangeStatus = kDecodeErrDestRange;
    uint32_t dispatchDstAlign = 16;
};

inline bool IsRefusal(DecodeStatus s) { return s >= kDecodeErrWidth && s <= kDecodeErrNullLineBuffer; }

inline uint64_t AbsRowBytes(int32_t rowBytes)
{
    return rowBytes < 0 ? uint64_t(-int64_t(rowBytes)) : uint64_t(rowBytes);
}

// What a routine is made of: its name, validator arguments, core and writer.
//   Core:   static kProgressive, LineBufferBytes(w), MaxRowBits(w);
//           constructed from the call; DecodeRow(reader, writer, firstRow);
//           LineBufferUsed(), the line-buffer bytes a row uses.
// The worst-case frame size comes from the source's entry in worst_case_sizes.h.
//   Writer: constructed from the call; BeginRow(row pointer), Put(pixel) for each pixel of
//           the row from the left, EndRow() (which completes a last pair or group).
struct RoutineInfo {
    const char* name;
    Source source;
    int32_t bitsPerPixel;
    uint32_t alignMask;
    Validator validator;
    DecodeStatus destRangeStatus;  // 2, or 5 for the routines that report it so
};

// Flattened: the core's rows, the reader and the writer all inline into one routine, so the
// reader's state lives in registers rather than in memory that every destination store
// could alias.
template <class Core, class Writer>
NACRE_FLATTEN DecodeStatus RunRoutine(const RoutineInfo& info, const DecodeCall& c)
{
    const DecodeStatus held = RunValidator(info.validator, info.name, info.bitsPerPixel, info.alignMask, c);
    if (IsRefusal(held)) return held;
    if (AbsRowBytes(c.rowBytes) < RealRowBytes(Writer::kDst, c.width)) return kDecodeErrRowBytes;

    const uint32_t width = uint32_t(c.width), height = uint32_t(c.height);
    const int64_t startWord = int64_t(*c.wordIndex) + int64_t(*c.bitOffset >> 5);
    const uint32_t firstBit = *c.bitOffset & 31;
    if (startWord < 0) return NacreReportDecodeError(info.name, kDecodeErrSourceRange);
    const uint64_t startByte = uint64_t(startWord) * 4;
    // The reading bound, in 64 bits so that large frames decode; no further than a 32-bit
    // wordIndex can store. A named routine (no frame end) reads no further than its header
    // tells callers to make readable, counted with the exported 32-bit size.
    const uint64_t bound = std::min(startByte + WorstCaseFrameBytes<uint64_t>(info.source, width, height),
                                    uint64_t{INT32_MAX} * 4);
    // The bytes the reader may read from src, none past the end of the address space. The
    // reader holds positions past them as integers (a start there, or a row that reads on as
    // zeros before the check after it): its address never wraps.
    const uint64_t rowBytesRead = (Core::MaxRowBits(width) + 7) / 8;
    const uint64_t readable =
        std::min(c.srcBytes ? *c.srcBytes
                            : startByte + WorstCaseFrameBytes<uint32_t>(info.source, width, height) + rowBytesRead + 8,
                 BytesToAddressSpaceEnd(c.src));

    BitReader reader(c.src, readable, startByte, firstBit);
    Core core(c);
    // A width whose line buffer the 32-bit size cannot express (the size wrapped below what
    // a row uses) is refused before anything is decoded or written. Callers size the buffer
    // from the source's own size, which for a source with alpha is larger than what a
    // routine that drops alpha uses, and wraps at a smaller width: that size is held too.
    if constexpr (Core::kProgressive) {
        if (core.LineBufferUsed() > Core::LineBufferBytes(width))
            return NacreReportDecodeError(info.name, kDecodeErrLineBuffer);
        if constexpr (requires { Core::SourceLineBufferBytes(width); }) {
            if (core.LineBufferUsed() > Core::SourceLineBufferBytes(width))
                return NacreReportDecodeError(info.name, kDecodeErrLineBuffer);
        }
        if constexpr (requires { Core::SourceLineBufferFits(width); }) {
            if (!Core::SourceLineBufferFits(width)) return NacreReportDecodeError(info.name, kDecodeErrLineBuffer);
        }
    }
    // dst is the lowest row whichever way the rows run. Rows reaching past the end of the
    // address space cannot exist (their pointers would wrap onto other memory): such a call
    // is refused before anything is written.
    const uint64_t absRowBytes = AbsRowBytes(c.rowBytes);
    if (uint64_t(height - 1) * absRowBytes + RealRowBytes(Writer::kDst, c.width) > BytesToAddressSpaceEnd(c.dst))
        return NacreReportDecodeError(info.name, info.destRangeStatus);
    Writer writer(c);

    const uintptr_t step = uintptr_t(intptr_t(c.rowBytes));
    uintptr_t row = reinterpret_cast<uintptr_t>(c.dst);
    if (c.rowBytes < 0) row += uintptr_t(height - 1) * uintptr_t(absRowBytes);

    DecodeStatus failure = kDecodeOK;
    for (uint32_t y = 0; y < height; ++y) {
        writer.BeginRow(reinterpret_cast<uint8_t*>(row));
        core.DecodeRow(reader, writer, y == 0);
        writer.EndRow();
        // A core that meets a row it cannot decode says so after that row.
        if constexpr (requires { core.RowFailure(); }) {
            if (const DecodeStatus s = core.RowFailure()) {
                failure = s;
                break;
            }
        }
        if constexpr (Core::kProgressive) {
            if (core.LineBufferUsed() > Core::LineBufferBytes(width)) {
                failure = kDecodeErrLineBuffer;
                break;
            }
        }
        // Past the worst-case bound, or a row that read bits beyond the frame's real end
        // (which the reader gave as zeros).
        const uint64_t position = reader.BitPosition();
        if (bound < position / 32 * 4 + 4 || position > 8 * readable) {
            failure = kDecodeErrSourceRange;
            break;
        }
        row += step;
    }

    const uint64_t position = reader.BitPosition();
    *c.wordIndex = int32_t(position / 32);
    *c.bitOffset = uint32_t(position % 32);
    if (failure != kDecodeOK) return NacreReportDecodeError(info.name, failure);
    return held;
}

// First multiple of 4 at or above a line buffer.
inline uint8_t* AlignLineBuffer4(uint8_t* lineBuffer)
{
    return lineBuffer + ((4 - (reinterpret_cast<uintptr_t>(lineBuffer) & 3)) & 3);
}

}  // namespace nacre

// ---- one routine-table line into a named routine and its dispatch entry ----

#define NACRE_CALL_HEAD(cs) width, height, rowBytes, static_cast<uint8_t*>(dst), cs, wordIndex, bitOffset, \
    static_cast<const uint8_t*>(src)
#define NACRE_CALL_I nacre::DecodeCall{NACRE_CALL_HEAD(0), nullptr, 1, std::nullopt}
#define NACRE_CALL_I_CS nacre::DecodeCall{NACRE_CALL_HEAD(colorSpace), nullptr, 1, std::nullopt}
#define NACRE_CALL_I_OA nacre::DecodeCall{NACRE_CALL_HEAD(0), nullptr, opaqueAlpha, std::nullopt}
#define NACRE_CALL_I_CS_OA nacre::DecodeCall{NACRE_CALL_HEAD(colorSpace), nullptr, opaqueAlpha, std::nullopt}
#define NACRE_CALL_P nacre::DecodeCall{NACRE_CALL_HEAD(0), static_cast<uint8_t*>(lineBuffer), 1, std::nullopt}
#define NACRE_CALL_P_CS \
    nacre::DecodeCall{NACRE_CALL_HEAD(colorSpace), static_cast<uint8_t*>(lineBuffer), 1, std::nullopt}
#define NACRE_CALL_P_OA \
    nacre::DecodeCall{NACRE_CALL_HEAD(0), static_cast<uint8_t*>(lineBuffer), opaqueAlpha, std::nullopt}
#define NACRE_CALL_P_CS_OA \
    nacre::DecodeCall{NACRE_CALL_HEAD(colorSpace), static_cast<uint8_t*>(lineBuffer), opaqueAlpha, std::nullopt}

#define NACRE_VALIDATOR_SCALAR_I nacre::Validator::kPlain
#define NACRE_VALIDATOR_SCALAR_I_CS nacre::Validator::kPlain
#define NACRE_VALIDATOR_SCALAR_I_OA nacre::Validator::kPlain
#define NACRE_VALIDATOR_SCALAR_I_CS_OA nacre::Validator::kPlain
#define NACRE_VALIDATOR_SCALAR_P nacre::Validator::kLineBuffer
#define NACRE_VALIDATOR_SCALAR_P_CS nacre::Validator::kLineBuffer
#define NACRE_VALIDATOR_SCALAR_P_OA nacre::Validator::kLineBuffer
#define NACRE_VALIDATOR_SCALAR_P_CS_OA nacre::Validator::kLineBuffer
#define NACRE_VALIDATOR_SSE_I nacre::Validator::kPlain
#define NACRE_VALIDATOR_SSE_I_CS nacre::Validator::kPlain
#define NACRE_VALIDATOR_SSE_I_OA nacre::Validator::kPlain
#define NACRE_VALIDATOR_SSE_I_CS_OA nacre::Validator::kPlain
#define NACRE_VALIDATOR_SSE_P nacre::Validator::kSSE
#define NACRE_VALIDATOR_SSE_P_CS nacre::Validator::kSSE
#define NACRE_VALIDATOR_SSE_P_OA nacre::Validator::kSSE
#define NACRE_VALIDATOR_SSE_P_CS_OA nacre::Validator::kSSE

// Defines nacre::entry::<name>(const DecodeCall&) and the C routine <name>(...).
// Binding<S, D> (a family's template) names the Core and the Writer of source S into
// destination D; the table's bitsPerPixel is checked against the catalogue.
#define NACRE_DEFINE_ROUTINE(name, sig, validator, Binding, source, dst, bpp, mask, destRange)           \
    namespace nacre::entry {                                                                            \
    DecodeStatus name(const nacre::DecodeCall& c)                                                       \
    {                                                                                                   \
        using B = Binding<nacre::Source::k##source, nacre::Dst::k##dst>;                                \
        static_assert(bpp == nacre::BitsPerPixel(nacre::Dst::k##dst, nacre::Info(nacre::Source::k##source).alpha)); \
        static constexpr nacre::RoutineInfo kInfo{#name, nacre::Source::k##source, bpp, mask, validator, destRange};              \
        return nacre::RunRoutine<typename B::Core, typename B::Writer>(kInfo, c);                       \
    }                                                                                                   \
    }                                                                                                   \
    extern "C" NACRE_PROTO_##sig(name) { return nacre::entry::name(NACRE_CALL_##sig); }

// A scalar routine: the catalogue's alignMask, the validator its arguments call for.
#define NACRE_DEFINE_SCALAR_ROUTINE(Binding, source, part, dst, sig, bpp, mask)                         \
    static_assert(mask == nacre::Info(nacre::Dst::k##dst).alignMask);                                   \
    NACRE_DEFINE_ROUTINE(Nacre##source##To##part##Decode, sig, NACRE_VALIDATOR_SCALAR_##sig, Binding,   \
                         source, dst, bpp, mask, kDecodeErrDestRange)

// An SSE2 routine: the catalogue's SSE2 alignMask; NacreValidateDecodeArgsSSE for progressive
// sources, NacreValidateDecodeArgs for interlaced ones. A table line may follow its mask with
// the initialisers of an SseLineOptions where its routine differs: another validator, or the
// destination-span check reported as kDecodeErrDestRangeSSE.
#define NACRE_DEFINE_SSE_ROUTINE(Binding, source, part, dst, sig, bpp, mask, ...)                       \
    static_assert(mask == nacre::Info(nacre::Dst::k##dst).sseAlignMask);                                \
    NACRE_DEFINE_ROUTINE(Nacre##source##To##part##DecodeSSE, sig,                                       \
                         (nacre::SseLineOptions{__VA_ARGS__}.validator.value_or(NACRE_VALIDATOR_SSE_##sig)), \
                         Binding, source, dst, bpp, mask, (nacre::SseLineOptions{__VA_ARGS__}.destRangeStatus))
