// Every named routine, those no dispatcher reaches included (through its dispatch entry,
// called as the C routine calls it: no frame end) with its source readable exactly as far as the public header documents: the
// worst-case frame size past the start word, one row of the longest codewords and 8 bytes.
// The longest row is counted from the test encoder's description of the family, not from
// the decoder. Fuzzed dimensions, rowBytes, alignment, colour space, opaqueAlpha and start
// position; the frame bytes are the input's, then a fuzzed fill up to the documented end.
// Nothing may be written in a row's padding.
#include <cstdint>
#include <cstring>

#include "core/nacre_decoder.h"
#include "decoders/common/pixel_formats.h"
#include "decoders/common/routine_entries.h"
#include "decoders/decode_harness.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/routine_params.h"
#include "support/test_encoder.h"

using namespace nacre;
using namespace nacre::fuzz;

namespace {

constexpr uint64_t kMaxDestinationBytes = 4u << 20;
constexpr uint64_t kMaxPixels = 1u << 16;

// Bits of the longest row the family's syntax allows: the row flag, then every unit raw
// or coded with the longest codeword of each field's code, whichever is longer.
uint64_t LongestRowBits(const testenc::SourceFamily& family, uint32_t width)
{
    auto longest = [](std::span<const testenc::Codeword> code) {
        uint32_t n = 0;
        for (const auto& c : code) n = c.length > n ? c.length : n;
        return n;
    };
    const uint64_t rawUnit = uint64_t(family.bitDepth) * family.fields.size();
    uint64_t codedUnit = 0;
    for (const auto& f : family.fields)
        codedUnit += longest(f.code == testenc::CodeId::Primary ? family.primary : family.secondary);
    const uint64_t units = (uint64_t(width) + family.pixelsPerUnit - 1) / family.pixelsPerUnit;
    return 1 + units * (rawUnit > codedUnit ? rawUnit : codedUnit);
}

const testenc::SourceFamily* EncoderFamily(Source s)
{
    for (const auto& f : testenc::Families())
        if (f.sourceFormat == Info(s).code) return &f;
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const auto p = in.Read<RoutineParams>();
    const auto frame = in.Rest();

    const RoutineRow& routine = FuzzedRoutine(p.routine % kFuzzedRoutines);
    const testenc::SourceFamily* family = EncoderFamily(routine.source);
    if (!family) return 0;

    const int32_t width = FuzzWidth(p.width);
    const uint64_t realRow = width > 0 ? RealRowBytes(routine.dst, width) : 0;
    const Stride stride = FuzzStride(p.rowBytes, realRow);
    int32_t height = CapHeight(FuzzHeight(p.height), stride.bytes, kMaxDestinationBytes);
    if (width > 0 && height > 0 && uint64_t(width) * uint64_t(height) > kMaxPixels)
        height = int32_t(kMaxPixels / uint64_t(width) > 0 ? kMaxPixels / uint64_t(width) : 1);
    ExactBuffer dst(height > 0 ? size_t(height) * stride.bytes : 16, p.phases & 15, kDestinationFill);
    ExactBuffer line(width > 0 ? test::LineBufferBytesOf(routine.source, width) : 16, p.phases >> 4, 0x5A);

    int32_t wordIndex = int32_t(p.wordIndex % 8) - 1;
    uint32_t bitOffset = p.bitOffset % 64;
    size_t readable = frame.size();
    const int64_t startWord = int64_t(wordIndex) + bitOffset / 32;
    if (startWord >= 0 && width > 0 && height > 0) {
        const uint64_t startByte = 4 * uint64_t(startWord);
        readable = size_t(startByte + test::MaxFrameBytesOf(routine.source, uint32_t(width), uint32_t(height)) +
                          (LongestRowBits(*family, uint32_t(width)) + 7) / 8 + 8);
    }
    ExactBuffer src(readable, p.srcPhase % 8, p.fill);
    const size_t copied = frame.size() < readable ? frame.size() : readable;
    if (copied != 0) std::memcpy(src.data(), frame.data(), copied);

    static constexpr ColorSpace kColorSpaces[] = {kColorSpaceRec601, kColorSpaceRec709, kColorSpaceSMPTE240M,
                                                  kColorSpaceOther,  kColorSpaceNone,   -1,
                                                  0x101,             INT32_MIN};
    const uint32_t opaqueAlpha = p.opaqueAlpha < 2 ? p.opaqueAlpha : p.opaqueAlpha == 2 ? 0x80000000u : p.opaqueAlpha;
    const DecodeCall call{width,     height,     stride.RowBytes(), dst.data(), kColorSpaces[p.colorSpace % 8],
                          &wordIndex, &bitOffset, src.data(),        line.data(), opaqueAlpha, std::nullopt};
    routine.entry(call);
    CheckRowPadding(dst, height, realRow, stride.bytes);
    return 0;
}
