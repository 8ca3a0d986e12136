// The three argument validators and the error hook shared by every decode routine.
#include <cstdint>

#include "core/nacre_decoder.h"

namespace {

// Returns the first failing check. The refusals come before the alignment warnings, so a warning
// implies that the sizes and pointers tested here have passed. alignMask is the alignment less
// one: 15 asks for multiples of 16, and 0 turns the destination and row checks off.
DecodeStatus ValidateCommon(int32_t bitsPerPixel, uint32_t alignMask, int32_t width, int32_t height,
                            int32_t rowBytes, const void* dst, const int32_t* wordIndex,
                            const uint32_t* bitOffset, const void* src)
{
    if (width < 1) return kDecodeErrWidth;
    if (height < 1) return kDecodeErrHeight;
    // A negative row step is accepted and judged by its size. Widening comes before negation
    // because -2147483648 has no positive 32-bit counterpart.
    const int64_t absRowBytes = rowBytes < 0 ? -int64_t(rowBytes) : int64_t(rowBytes);
    // Compared in bits to avoid rounding: 5 pixels of 24 bits need 120, so 15 row bytes pass and
    // 14, giving 112, do not. Both products fit in 64 bits.
    if (8 * absRowBytes < int64_t(bitsPerPixel) * int64_t(width)) return kDecodeErrRowBytes;
    if (!dst) return kDecodeErrNullDest;
    if (!wordIndex) return kDecodeErrNullWordIndex;
    if (!bitOffset) return kDecodeErrNullBitOffset;
    if (!src) return kDecodeErrNullSource;
    if (reinterpret_cast<uintptr_t>(dst) & alignMask) return kDecodeWarnDestAlign;
    // An aligned first row is not enough; the step must be a multiple too for the later rows to
    // stay aligned.
    if (uint64_t(absRowBytes) & alignMask) return kDecodeWarnRowBytesAlign;
    if (reinterpret_cast<uintptr_t>(wordIndex) & 3) return kDecodeWarnWordIndexAlign;
    if (reinterpret_cast<uintptr_t>(bitOffset) & 3) return kDecodeWarnBitOffsetAlign;
    if (reinterpret_cast<uintptr_t>(src) & 3) return kDecodeWarnSourceAlign;
    return kDecodeOK;
}

// Relies on the error codes being numbered in one run between these two; an error placed outside
// it would be treated as a warning.
bool IsRefusal(DecodeStatus s) { return s >= kDecodeErrWidth && s <= kDecodeErrNullLineBuffer; }

}  // namespace

extern "C" {

DecodeStatus NacreValidateDecodeArgs(const char*, int32_t bitsPerPixel, uint32_t alignMask, int32_t width,
                                     int32_t height, int32_t rowBytes, const void* dst, const int32_t* wordIndex,
                                     const uint32_t* bitOffset, const void* src)
{
    return ValidateCommon(bitsPerPixel, alignMask, width, height, rowBytes, dst, wordIndex, bitOffset, src);
}

DecodeStatus NacreValidateDecodeArgsWithLineBuffer(const char*, int32_t bitsPerPixel, uint32_t alignMask,
                                                   int32_t width, int32_t height, int32_t rowBytes,
                                                   const void* dst, const int32_t* wordIndex,
                                                   const uint32_t* bitOffset, const void* src,
                                                   const void* lineBuffer)
{
    const DecodeStatus s =
        ValidateCommon(bitsPerPixel, alignMask, width, height, rowBytes, dst, wordIndex, bitOffset, src);
    // A missing line buffer outranks an alignment warning but not an earlier refusal, so a
    // misaligned destination with a null line buffer reports the null buffer.
    if (!IsRefusal(s) && !lineBuffer) return kDecodeErrNullLineBuffer;
    return s;
}

// Adds to the line buffer variant a row step that must be a multiple of 16 whatever alignMask
// says.
DecodeStatus NacreValidateDecodeArgsSSE(const char* routineName, int32_t bitsPerPixel, uint32_t alignMask,
                                        int32_t width, int32_t height, int32_t rowBytes, const void* dst,
                                        const int32_t* wordIndex, const uint32_t* bitOffset, const void* src,
                                        const void* lineBuffer)
{
    const DecodeStatus s = NacreValidateDecodeArgsWithLineBuffer(routineName, bitsPerPixel, alignMask, width,
                                                                 height, rowBytes, dst, wordIndex, bitOffset,
                                                                 src, lineBuffer);
    const uint64_t absRowBytes = rowBytes < 0 ? uint64_t(-int64_t(rowBytes)) : uint64_t(rowBytes);
    // Tested only after a clean result, so an earlier status is kept. With alignMask 3, a step of
    // 24 passes the common check but leaves 8 here and draws the warning.
    if (s == kDecodeOK && (absRowBytes & 15)) return kDecodeWarnRowBytesAlign;
    return s;
}

// Hands the status back unchanged, so a caller can return the result of this call directly.
DecodeStatus NacreReportDecodeError(const char*, DecodeStatus status) { return status; }

}  // extern "C"
