// Decodes sample frames of every source format the test encoder writes, made from a
// synthetic picture, into 32 (A, R, G, B) through the universal dispatcher, and prints what
// it decoded: sizes, status and frames per second.
#include <chrono>
#include <cstdio>
#include <vector>

#include "core/nacre_decoder.h"
#include "core/source_formats.h"
#include "support/test_encoder.h"

int main()
{
    using namespace nacre;
    constexpr int32_t kWidth = 1920, kHeight = 1080, kFrames = 20;
    std::printf("%-16s %10s %12s %8s %10s\n", "source", "frame", "decoded", "status", "frames/s");
    for (const auto& family : testenc::Families()) {
        const SourceInfo* source = nullptr;
        for (const SourceInfo& s : kSourceInfo)
            if (s.code == family.sourceFormat) source = &s;
        if (!source) continue;
        const auto picture = testenc::MakeSyntheticPicture(kWidth, kHeight, 1, source->bitDepth);
        const auto frame = testenc::EncodeFrame(source->code, picture, testenc::RowKind::Coded);
        std::vector<uint8_t> image(size_t(kWidth) * kHeight * 4), line(16 * size_t(kWidth) + 64);
        DecodeStatus status = kDecodeOK;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) {
            int32_t wordIndex = 0;
            uint32_t bitOffset = 0;
            status = NacreDecodeFrameWithLength(kNacreDispatchUniversal, 0x20, kWidth, kHeight, 4 * kWidth,
                                                image.data(), kColorSpaceRec709, &wordIndex, &bitOffset,
                                                frame.bytes.data(), kDecodeFlagSIMD | kDecodeFlagIntegerSSE,
                                                line.data(), frame.bytes.size());
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%-16s %10zu %12zu %8d %10.1f\n", source->name, frame.bytes.size(), image.size(), status,
                    kFrames / seconds);
    }
    return 0;
}
