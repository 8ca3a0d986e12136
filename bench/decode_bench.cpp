// Frames per second at 1920x1080: each benchmark decodes one frame of a realistic picture
// (smooth gradients with a little noise, so most rows are coded) with one routine, beside a
// memcpy of the same number of output bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/nacre_decoder.h"
#include "decoders/common/routine_entries.h"
#include "support/test_encoder.h"

namespace {

using namespace nacre;

constexpr int32_t kWidth = 1920, kHeight = 1080;

// Routines measured; lines naming routines that have not landed are skipped.
const char* const kRoutines[] = {
    // RGB 8-bit progressive
    "NacreRGB8bfpTo_RGBDecode", "NacreRGB8bfpTo_RGBDecodeSSE", "NacreRGB8bfpToBGR_Decode", "NacreRGB8bfpToRGBDecode",
    "NacreRGB8bfpTob64_Decode", "NacreRGB8bfpTo2vuyDecode", "NacreRGB8bfpTov210Decode",
    "NacreRGBA8bfpToARGBDecode", "NacreRGBA8bfpToARGBDecodeSSE", "NacreRGBA8bfpToBGRADecode",
    "NacreRGBA8bfpToRGBDecode", "NacreRGBA8bfpTob64aDecode", "NacreRGBA8bfpTo2vuyDecode",
    "NacreRGBA8bfpTov210Decode",
    // RGB 8-bit interlaced
    "NacreRGB8bfiTo_RGBDecode", "NacreRGB8bfiTo_RGBDecodeSSE", "NacreRGB8bfiTo2vuyDecode", "NacreRGB8bfiTov210Decode",
    "NacreRGBA8bfiToARGBDecode", "NacreRGBA8bfiToARGBDecodeSSE", "NacreRGBA8bfiTo2vuyDecode",
    "NacreRGBA8bfiTov210Decode",
    // RGB 10-bit progressive
    "NacreRGB10bfpTo_RGBDecode", "NacreRGB10bfpTo_RGBDecodeSSE", "NacreRGB10bfpToF210Decode",
    "NacreRGB10bfpToF210DecodeSSE", "NacreRGB10bfpTob64_Decode", "NacreRGB10bfpTob64_DecodeSSE",
    "NacreRGB10bfpTo2vuyDecode", "NacreRGBA10bfpToARGBDecode", "NacreRGBA10bfpToARGBDecodeSSE",
    "NacreRGBA10bfpToF210Decode", "NacreRGBA10bfpToF210DecodeSSE", "NacreRGBA10bfpTob64aDecode",
    "NacreRGBA10bfpTob64aDecodeSSE", "NacreRGBA10bfpTo2vuyDecode",
    // Y'CbCr 8-bit 4:2:2 progressive
    "NacreYCbCr8bv422pTo2vuyDecode", "NacreYCbCr8bv422pTo2vuyDecodeSSE", "NacreYCbCr8bv422pTov210Decode",
    "NacreYCbCr8bv422pTo_RGBDecode", "NacreYCbCr8bv422pTob64_Decode", "NacreYCbCrA8bv4224pTo2vuyDecode",
    "NacreYCbCrA8bv4224pTo2vuyDecodeSSE", "NacreYCbCrA8bv4224pTov210Decode", "NacreYCbCrA8bv4224pToARGBDecode",
    "NacreYCbCrA8bv4224pTob64aDecode",
    // Y'CbCr 10-bit 4:2:2 progressive
    "NacreYCbCr10bv422pTov210Decode", "NacreYCbCr10bv422pTov210DecodeSSE", "NacreYCbCr10bv422pTov216Decode",
    "NacreYCbCr10bv422pTov216DecodeSSE", "NacreYCbCr10bv422pTo2vuyDecode", "NacreYCbCr10bv422pTo2vuyDecodeSSE",
    "NacreYCbCr10bv422pTo_RGBDecode", "NacreYCbCr10bv422pTob64_Decode", "NacreYCbCrA10bv4224pTov210Decode",
    "NacreYCbCrA10bv4224pTov210DecodeSSE", "NacreYCbCrA10bv4224pTov216Decode", "NacreYCbCrA10bv4224pTov216DecodeSSE",
    "NacreYCbCrA10bv4224pToARGBDecode", "NacreYCbCrA10bv4224pTob64aDecode",
};

const std::vector<uint8_t>& FrameOf(Source source)
{
    static std::map<Source, std::vector<uint8_t>> frames;
    auto it = frames.find(source);
    if (it == frames.end()) {
        const auto picture = testenc::MakeSyntheticPicture(kWidth, kHeight, 2024, Info(source).bitDepth);
        auto frame = testenc::EncodeFrame(Info(source).code, picture, testenc::RowKind::Coded);
        it = frames.emplace(source, std::move(frame.bytes)).first;
    }
    return it->second;
}

struct Buffers {
    std::vector<uint8_t> dst, line;
    uint8_t* dstAligned;
    uint8_t* lineAligned;
    int32_t rowBytes;
    explicit Buffers(uint64_t realRow)
    {
        rowBytes = int32_t((realRow + 15) / 16 * 16);
        dst.resize(size_t(rowBytes) * kHeight + 64);
        line.resize(16 * kWidth + 64);
        dstAligned = dst.data() + ((64 - (reinterpret_cast<uintptr_t>(dst.data()) & 63)) & 63);
        lineAligned = line.data() + ((64 - (reinterpret_cast<uintptr_t>(line.data()) & 63)) & 63);
    }
};

void Report(benchmark::State& state, uint64_t bytes)
{
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void DecodeWith(benchmark::State& state, const RoutineRow* routine)
{
    const std::vector<uint8_t>& frame = FrameOf(routine->source);
    const uint64_t realRow = RealRowBytes(routine->dst, kWidth);
    Buffers b(realRow);
    for (auto _ : state) {
        int32_t wordIndex = 5;
        uint32_t bitOffset = 0;
        const DecodeCall call{kWidth, kHeight, b.rowBytes, b.dstAligned, kColorSpaceRec709, &wordIndex,
                              &bitOffset, frame.data(), b.lineAligned, 1, frame.data() + frame.size()};
        const DecodeStatus s = routine->entry(call);
        if (s != kDecodeOK) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(b.dstAligned[0]);
    }
    Report(state, realRow * kHeight);
}

// Through the universal dispatcher, as the component calls it: flags 0 take the scalar
// routine, flags 3 (SIMD, SSE2) the SSE2 one where the pair has it.
struct DispatchCase {
    Source source;
    Dst dst;
    DecodeFlags flags;
};
const DispatchCase kDispatched[] = {
    {Source::kRGB8bfp, Dst::k32, 0},   {Source::kRGB8bfp, Dst::k32, 3},   {Source::kRGB8bfp, Dst::k2vuy, 0},
    {Source::kRGB8bfp, Dst::k2vuy, 3}, {Source::kRGB8bfp, Dst::kv210, 0}, {Source::kRGB8bfp, Dst::kv210, 3},
};

void DispatchWith(benchmark::State& state, DispatchCase c)
{
    const std::vector<uint8_t>& frame = FrameOf(c.source);
    const uint64_t realRow = RealRowBytes(c.dst, kWidth);
    Buffers b(realRow);
    for (auto _ : state) {
        int32_t wordIndex = 0;
        uint32_t bitOffset = 0;
        const DecodeStatus s = NacreDecodeFrameWithLength(kNacreDispatchUniversal, Info(c.dst).code, kWidth, kHeight,
                                                          b.rowBytes, b.dstAligned, kColorSpaceRec709, &wordIndex,
                                                          &bitOffset, frame.data(), c.flags, b.lineAligned,
                                                          frame.size());
        if (s != kDecodeOK) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(b.dstAligned[0]);
    }
    Report(state, realRow * kHeight);
}

void Memcpy(benchmark::State& state, uint64_t bytes)
{
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    Report(state, bytes);
}

int Register()
{
    std::map<uint64_t, bool> sizes;
    for (const char* name : kRoutines)
        for (const RoutineRow& r : kRoutineRows)
            if (name == std::string(r.name)) {
                benchmark::RegisterBenchmark(r.name, DecodeWith, &r)->Unit(benchmark::kMillisecond);
                sizes[RealRowBytes(r.dst, kWidth) * kHeight] = true;
            }
    for (const DispatchCase& c : kDispatched) {
        const std::string name = std::string("dispatch/") + Info(c.source).name + "/" + Info(c.dst).name +
                                 (c.flags ? "/sse2" : "/scalar");
        benchmark::RegisterBenchmark(name.c_str(), DispatchWith, c)->Unit(benchmark::kMillisecond);
    }
    for (const auto& [bytes, unused] : sizes)
        benchmark::RegisterBenchmark(("memcpy/" + std::to_string(bytes)).c_str(), Memcpy, bytes)
            ->Unit(benchmark::kMillisecond);
    return 0;
}
const int kRegistered = Register();

}  // namespace

BENCHMARK_MAIN();
