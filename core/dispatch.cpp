// The eight frame dispatchers: signature test, folding of the source-format code, source
// alignment, selection of the routine by (destination, source) from the table the
// families' routine tables generate, the legacy 'b64a' rule and the SSE2 gate.
#include <array>
#include <climits>
#include <optional>

#include "core/dispatch.h"
#include "core/frame_header.h"
#include "core/nacre_decoder.h"
#include "decoders/common/routine_entries.h"

namespace nacre {
namespace {

struct DispatcherRules {
    bool bothSignatureVariants;
    bool usesFlags;                  // the 8bw dispatcher never reads its flags
    bool raiseWordIndexAtFilter;     // per-component dispatchers raise it as soon as the source passes
    std::array<bool, size_t(Source::kCount)> sources;
};

constexpr std::array<bool, size_t(Source::kCount)> SourcesOf(std::initializer_list<Source> list, bool all = false)
{
    std::array<bool, size_t(Source::kCount)> s{};
    for (auto& v : s) v = all;
    for (Source x : list) s[size_t(x)] = true;
    return s;
}

using S = Source;
constexpr DispatcherRules kDispatchers[] = {
    {true, true, false, SourcesOf({}, true)},
    {true, true, true, SourcesOf({S::kRGB8bfp, S::kRGBA8bfp, S::kRGB8bfi, S::kRGBA8bfi})},
    {true, true, true,
     SourcesOf({S::kYCbCr8bv444p, S::kYCbCrA8bv4444p, S::kYCbCr8bv444i, S::kYCbCrA8bv4444i, S::kYCbCr8bu444p,
                S::kYCbCrA8bu4444p, S::kYCbCr8bu444i, S::kYCbCrA8bu4444i})},
    {true, true, true, SourcesOf({S::kYCbCr8bv422p, S::kYCbCrA8bv4224p, S::kYCbCr8bv422i, S::kYCbCrA8bv4224i})},
    {true, false, true, SourcesOf({S::kYCbCr8bw422p, S::kYCbCr8bw422i})},
    {false, true, true,
     SourcesOf({S::kYCbCr10bv444p, S::kYCbCrA10bv4444p, S::kYCbCr10bv444i, S::kYCbCrA10bv4444i})},
    {false, true, true,
     SourcesOf({S::kYCbCr10bv422p, S::kYCbCrA10bv4224p, S::kYCbCr10bv422i, S::kYCbCrA10bv4224i})},
    {false, true, true, SourcesOf({S::kRGB10bfp, S::kRGBA10bfp, S::kRGB10bfi, S::kRGBA10bfi})},
};

// Routines of each (destination, source) pair, from the routine tables; null where a pair
// is not served (or its family has not landed).
struct Pair {
    const RoutineRow* scalar = nullptr;
    const RoutineRow* sse = nullptr;
};
using PairTable = std::array<std::array<Pair, size_t(Source::kCount)>, size_t(Dst::kCount)>;

constexpr PairTable BuildPairs()
{
    PairTable t{};
    for (const RoutineRow& r : kRoutineRows) {
        Pair& p = t[size_t(r.dst)][size_t(r.source)];
        (r.sse ? p.sse : p.scalar) = &r;
    }
    return t;
}
constexpr PairTable kPairs = BuildPairs();

int DstIndex(uint32_t code)
{
    for (size_t i = 0; i < size_t(Dst::kCount); ++i)
        if (kPixelFormats[i].code == code) return int(i);
    return -1;
}
int SourceIndex(uint32_t code)
{
    for (size_t i = 0; i < size_t(Source::kCount); ++i)
        if (kSourceInfo[i].code == code) return int(i);
    return -1;
}

}  // namespace

const RoutineRow* SelectRoutine(uint32_t dstPixelFormat, Source source, DecodeFlags flags, int32_t rowBytes,
                                const void* dst)
{
    const int dstIndex = DstIndex(dstPixelFormat);
    if (dstIndex < 0) return nullptr;
    const Pair& pair = kPairs[size_t(dstIndex)][size_t(source)];
    if (!pair.scalar) return nullptr;
    // Legacy hosts read 'b64a' buffers as 'L64A': served by that routine, never an SSE2 one.
    if (Dst(dstIndex) == Dst::kb64a && (flags & kDecodeFlagLegacyHost))
        return kPairs[size_t(Dst::kL64A)][size_t(source)].scalar;
    const uint32_t absRowBytes = rowBytes < 0 ? 0u - uint32_t(rowBytes) : uint32_t(rowBytes);
    // The SSE2 gate (dst a multiple of 16, or of 4 where the routine's table line says so).
    // The processor is asked too (CPUID, last, so once a frame at most),
    // whatever the flags say: SSE2 code must not run where there is none. Nothing is cached,
    // so the dispatchers keep no state.
    if (pair.sse && (flags & kDecodeFlagSIMD) && (flags & kDecodeFlagIntegerSSE) && (absRowBytes & 15) == 0 &&
        (reinterpret_cast<uintptr_t>(dst) & (pair.sse->dispatchDstAlign - 1)) == 0 && NacreHasIntegerSSE())
        return pair.sse;
    return pair.scalar;
}

namespace {

struct DispatchArgs {
    uint32_t dstPixelFormat;
    int32_t width, height, rowBytes;
    void* dst;
    ColorSpace colorSpace;
    int32_t* wordIndex;
    uint32_t* bitOffset;
    const void* src;
    DecodeFlags flags;
    void* lineBuffer;
    // The frame's bytes from src; none: the caller makes the frame readable as far as the
    // routine reads.
    std::optional<uint64_t> frameBytes;
};

DecodeStatus Dispatch(const DispatcherRules& rules, const DispatchArgs& a)
{
    if (!a.wordIndex) return kDecodeErrNullWordIndex;
    if (!a.bitOffset) return kDecodeErrNullBitOffset;
    if (!a.src) return kDecodeErrNullSource;
    const uint8_t* frame = static_cast<const uint8_t*>(a.src);
    // The body starts 5 words past the header; a wordIndex that cannot be raised by 5 names
    // no frame a 32-bit position can read.
    if (*a.wordIndex < 0 || *a.wordIndex > INT32_MAX - 5) return kDecodeErrBadFrame;
    // The header's position is held against the frame's bytes before a pointer is formed from
    // it (at 32 bits the sum can wrap to an address before the frame): against its length, or
    // where the caller makes the frame readable, against the end of the address space.
    const uint64_t headerByte = 4 * uint64_t(uint32_t(*a.wordIndex));
    const uint64_t frameBytes = a.frameBytes.value_or(BytesToAddressSpaceEnd(frame));
    if (frameBytes < headerByte || frameBytes - headerByte < kNacreFrameHeaderBytes) return kDecodeErrBadFrame;
    const uint8_t* header = frame + headerByte;

    // 1-2: signature and folding, both always made.
    const bool signatureOk = SignatureMatches(header, rules.bothSignatureVariants);
    const int source = SourceIndex(NacreNormalizeSourceFormat(LoadLE32(header + 16)));
    const bool ownSource = source >= 0 && rules.sources[size_t(source)];
    if (rules.raiseWordIndexAtFilter && ownSource) *a.wordIndex += 5;

    // 3: lower src to a multiple of 4 without moving the read position.
    const uintptr_t misalign = reinterpret_cast<uintptr_t>(frame) & 3;
    const uint8_t* aligned = frame;
    // The frame's bytes from aligned, which lies up to 3 bytes before or after src.
    std::optional<uint64_t> alignedBytes = a.frameBytes;
    if (misalign) {
        aligned = frame - misalign;
        const uint32_t b = *a.bitOffset + 8 * uint32_t(misalign);
        if (b <= 32) {
            *a.bitOffset = b;
            if (alignedBytes) *alignedBytes += misalign;
        } else {
            aligned += 4;
            *a.bitOffset = b - 32;
            if (alignedBytes) *alignedBytes -= 4 - misalign;
        }
    }
    if (!signatureOk || !ownSource) return kDecodeErrBadFrame;

    const RoutineRow* routine =
        SelectRoutine(a.dstPixelFormat, Source(source), rules.usesFlags ? a.flags : 0, a.rowBytes, a.dst);
    if (!routine) return kDecodeErrBadFrame;
    if (!rules.raiseWordIndexAtFilter) *a.wordIndex += 5;

    const DecodeCall call{a.width,        a.height,     a.rowBytes, static_cast<uint8_t*>(a.dst),
                          a.colorSpace,   a.wordIndex,  a.bitOffset, aligned,
                          static_cast<uint8_t*>(a.lineBuffer), 1, alignedBytes};
    return routine->entry(call);
}

}  // namespace
}  // namespace nacre

extern "C" {

// A caller may hand a dispatcher a stack aligned to 4 bytes only: on 32-bit Windows that is
// all the system's calling convention keeps. The 32-bit dispatchers align it to 16 bytes, as
// the i686 Linux convention keeps it, so that the decoders below them keep SSE2 vectors on the
// stack without aligning it again function by function, which costs each such function one of
// the seven general registers in its decoding loop. The Windows build compiles the decoders
// assuming so (cmake/windows_tree.cmake); the dispatchers are their only entries there.
#if defined(__i386__)
#define NACRE_ALIGNS_STACK __attribute__((force_align_arg_pointer))
#else
#define NACRE_ALIGNS_STACK
#endif

#define NACRE_DISPATCHER(name, index)                                                                     \
    NACRE_ALIGNS_STACK NACRE_DISPATCHER_PROTO(name)                                                       \
    {                                                                                                     \
        return nacre::Dispatch(nacre::kDispatchers[index],                                                \
                               {dstPixelFormat, width, height, rowBytes, dst, colorSpace, wordIndex,     \
                                bitOffset, src, flags, lineBuffer, std::nullopt});                        \
    }
NACRE_DISPATCHER(NacreDecodeFrame, kNacreDispatchUniversal)
NACRE_DISPATCHER(NacreDecodeRGB8bfFrame, kNacreDispatchRGB8bf)
NACRE_DISPATCHER(NacreDecodeYCbCr8bv444Frame, kNacreDispatchYCbCr8bv444)
NACRE_DISPATCHER(NacreDecodeYCbCr8bv422Frame, kNacreDispatchYCbCr8bv422)
NACRE_DISPATCHER(NacreDecodeYCbCr10bv444Frame, kNacreDispatchYCbCr10bv444)
NACRE_DISPATCHER(NacreDecodeYCbCr10bv422Frame, kNacreDispatchYCbCr10bv422)
NACRE_DISPATCHER(NacreDecodeRGB10bfFrame, kNacreDispatchRGB10bf)

NACRE_ALIGNS_STACK
DecodeStatus NacreDecodeYCbCr8bw422Frame(uint32_t dstPixelFormat, int32_t width, int32_t height, int32_t rowBytes,
                                         void* dst, int32_t* wordIndex, uint32_t* bitOffset, const void* src,
                                         DecodeFlags flags, void* lineBuffer)
{
    return nacre::Dispatch(nacre::kDispatchers[kNacreDispatchYCbCr8bw422],
                           {dstPixelFormat, width, height, rowBytes, dst, kColorSpaceRec601, wordIndex, bitOffset,
                            src, flags, lineBuffer, std::nullopt});
}

NACRE_ALIGNS_STACK
DecodeStatus NacreDecodeFrameWithLength(NacreDispatcher which, uint32_t dstPixelFormat, int32_t width,
                                        int32_t height, int32_t rowBytes, void* dst, ColorSpace colorSpace,
                                        int32_t* wordIndex, uint32_t* bitOffset, const void* src,
                                        DecodeFlags flags, void* lineBuffer, size_t frameBytes)
{
    if (which < kNacreDispatchUniversal || which > kNacreDispatchRGB10bf) return kDecodeErrBadFrame;
    // The frame's length, never its end: at 32 bits src + frameBytes can wrap.
    return nacre::Dispatch(nacre::kDispatchers[which], {dstPixelFormat, width, height, rowBytes, dst, colorSpace,
                                                        wordIndex, bitOffset, src, flags, lineBuffer,
                                                        uint64_t(frameBytes)});
}

}  // extern "C"
