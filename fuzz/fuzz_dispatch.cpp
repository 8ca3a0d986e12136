// The length-aware dispatch entry over every (destination, source) pair the routine tables
// serve: fuzzed dispatcher, destination, dimensions, rowBytes sign and padding, destination,
// source and line-buffer alignment, flags, colour space, start position and frame bytes of
// fuzzed length in a buffer of exactly that length. Nothing may be written in a row's padding.
#include <cstdint>

#include "core/frame_header.h"
#include "core/nacre_decoder.h"
#include "decoders/common/pixel_formats.h"
#include "decoders/decode_harness.h"
#include "fuzz/dispatch_params.h"
#include "fuzz/fuzz_input.h"

using namespace nacre;
using namespace nacre::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const auto p = in.Read<DispatchParams>();
    const auto frame = in.Rest();

    const NacreDispatcher which = NacreDispatcher(int32_t(p.which % 10) - 1);  // -1 and 8: no such dispatcher
    const size_t dstIndex = p.dstIndex % (size_t(Dst::kCount) + 1);
    const uint32_t dstCode = dstIndex < size_t(Dst::kCount) ? kPixelFormats[dstIndex].code : 0x79757632;  // 'yuv2'
    const Dst dstForSize = dstIndex < size_t(Dst::kCount) ? Dst(dstIndex) : Dst::kb64a;

    const int32_t width = FuzzWidth(p.width);
    const uint64_t realRow = width > 0 ? RealRowBytes(dstForSize, width) : 0;
    const Stride stride = FuzzStride(p.rowBytes, realRow);
    const int32_t height = CapHeight(FuzzHeight(p.height), stride.bytes, kMaxDestinationBytes);
    ExactBuffer dst(height > 0 ? size_t(height) * stride.bytes : 16, p.phases & 15, kDestinationFill);

    // The line buffer the frame's source documents at this width (none for an unknown source).
    uint32_t lineBytes = 16;
    const uint32_t wordIndexStart = p.wordIndex % 3;
    if (frame.size() >= kNacreFrameHeaderBytes && width > 0) {
        const uint32_t code = NacreNormalizeSourceFormat(LoadLE32(frame.data() + 16));
        for (size_t s = 0; s < size_t(Source::kCount); ++s)
            if (kSourceInfo[s].code == code) lineBytes = test::LineBufferBytesOf(Source(s), width);
    }
    ExactBuffer line(lineBytes, p.phases >> 4, 0x5A);

    // The frame at word `wordIndexStart` of a source buffer that ends with it.
    ExactBuffer src(4 * wordIndexStart + frame.size(), p.flagsAndSrcPhase >> 5, 0xC3);
    if (!frame.empty()) std::memcpy(src.data() + 4 * wordIndexStart, frame.data(), frame.size());

    static constexpr ColorSpace kColorSpaces[] = {kColorSpaceRec601, kColorSpaceRec709, kColorSpaceSMPTE240M,
                                                  kColorSpaceOther,  kColorSpaceNone,   -1,
                                                  0x101,             INT32_MIN};
    int32_t wordIndex = int32_t(wordIndexStart);
    uint32_t bitOffset = p.bitOffset % 40;
    NacreDecodeFrameWithLength(which, dstCode, width, height, stride.RowBytes(), dst.data(),
                               kColorSpaces[p.colorSpace % 8], &wordIndex, &bitOffset, src.data(),
                               p.flagsAndSrcPhase & 7, (p.lineBufferMode & 3) == 3 ? nullptr : line.data(), src.size());
    CheckRowPadding(dst, height, realRow, stride.bytes);
    return 0;
}
