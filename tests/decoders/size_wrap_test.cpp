// Sizes at the edges where the 32-bit size functions wrap, for every routine of the tables:
// a width whose line-buffer size wraps is refused before anything is read into the line
// buffer or written to the destination, and a frame whose exported worst-case size wraps
// is bounded by its true size, so its rows decode.
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "core/nacre_decoder.h"
#include "decode_harness.h"
#include "mapping.h"
#include "support/test_encoder.h"

namespace nacre::test {
namespace {

// The first width at which the source's 32-bit line-buffer size wraps: found by doubling
// until the size falls below an earlier value, then by bisection (the size rises up to the
// wrap and stays below that earlier value from the wrap to the doubled width). 0: none.
int32_t FirstWrappingWidth(Source s)
{
    auto size = [s](uint64_t w) { return LineBufferBytesOf(s, int32_t(w)); };
    uint64_t lo = 1u << 16, hi = lo * 2;
    while (size(hi) >= size(lo)) {
        if (hi == INT32_MAX) return 0;
        lo = hi;
        hi = std::min<uint64_t>(2 * hi, INT32_MAX);
    }
    const uint32_t base = size(lo);
    while (hi - lo > 1) {
        const uint64_t mid = lo + (hi - lo) / 2;
        (size(mid) < base ? hi : lo) = mid;
    }
    return int32_t(hi);
}

TEST(SizeWrap, ExportedSizesKeepTheir32BitValues)
{
    EXPECT_EQ(NacreRGBA8bfMaxFrameBytes(32767, 32767), 4096u);
    EXPECT_EQ(NacreRGB10bfMaxFrameBytes(16384, 16384), 469862404u);
    EXPECT_EQ(NacreRGB10bfpLineBufferBytes(536870909), 0u);
    EXPECT_EQ(NacreRGBA10bfpLineBufferBytes(1u << 29), 24u);
}

// Every progressive routine at the first wrapping width, one past it and the largest width:
// the line-buffer status (or the row-size refusal where no 32-bit rowBytes holds the row),
// the position untouched, and no access to the destination or the line buffer, which are
// inaccessible pages here.
TEST(SizeWrap, WidthsWhoseLineBufferSizeWrapsAreRefusedBeforeDecoding)
{
    const Mapping dst(1 << 16, Access::kNone), line(1 << 16, Access::kNone);
    ASSERT_TRUE(dst.data() && line.data());
    std::vector<uint8_t> frame(64, 0);
    int checked = 0;
    for (const RoutineRow& r : kRoutineRows) {
        if (!Info(r.source).progressive || SkippedWithoutSse2(r)) continue;
        const int32_t edge = FirstWrappingWidth(r.source);
        ASSERT_GT(edge, 0) << r.name;
        EXPECT_GE(LineBufferBytesOf(r.source, edge - 1), LineBufferBytesOf(r.source, edge - 2)) << r.name;
        for (const int32_t width : {edge, edge == INT32_MAX ? edge : edge + 1, int32_t{INT32_MAX}}) {
            const uint64_t realRow = RealRowBytes(r.dst, width);
            const bool rowFits = realRow <= uint64_t(INT32_MAX);
            for (const bool knownLength : {true, false}) {
                int32_t wordIndex = 5;
                uint32_t bitOffset = 0;
                const DecodeCall call{width, 2, rowFits ? int32_t(realRow) : INT32_MAX, dst.data(), kColorSpaceRec601,
                                      &wordIndex, &bitOffset, frame.data(), line.data(), 1,
                                      knownLength ? std::optional<uint64_t>(frame.size()) : std::nullopt};
                const DecodeStatus status = r.entry(call);
                if (rowFits)
                    EXPECT_EQ(status, kDecodeErrLineBuffer) << r.name << " width " << width;
                else
                    EXPECT_TRUE(status == kDecodeErrLineBuffer || status == kDecodeErrRowBytes)
                        << r.name << " width " << width << " status " << status;
                EXPECT_EQ(wordIndex, 5) << r.name;
                EXPECT_EQ(bitOffset, 0u) << r.name;
            }
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// The heap overflow of the RGB 10-bit line buffer through the length-aware entry: a line
// buffer sized from the wrapped size (24 bytes at width 2^29) and a frame of honest length.
TEST(SizeWrap, DispatcherRefusesTheWrappedRgb10LineBuffer)
{
    const Mapping dst(1 << 16, Access::kNone), line(1 << 16, Access::kNone);
    ASSERT_TRUE(dst.data() && line.data());
    const auto picture = testenc::MakeSyntheticPicture(4, 1, 1, 10);
    const auto frame = testenc::EncodeFrame(Info(Source::kRGB10bfp).code, picture, testenc::RowKind::Raw).bytes;
    for (const int32_t width : {536870909, 1 << 29}) {
        int32_t wordIndex = 0;
        uint32_t bitOffset = 0;
        EXPECT_EQ(NacreDecodeFrameWithLength(kNacreDispatchRGB10bf, Info(Dst::k16).code, width, 1, 2 * width,
                                             dst.data(), kColorSpaceRec601, &wordIndex, &bitOffset, frame.data(),
                                             0, line.data(), frame.size()),
                  kDecodeErrLineBuffer)
            << width;
    }
}

// Every routine at a height where its source's exported worst-case size has just wrapped
// (so small that the 32-bit bound would end the frame after its first row), on a frame of
// two raw rows: both rows decode, and the frame ends in the source-range status only when
// the third row runs past its real end.
TEST(SizeWrap, FramesWhoseWorstCaseSizeWrapsDecode)
{
    // The heights at which a 32-bit worst-case size wraps need destinations of several GiB,
    // more than a 32-bit address space holds: there such a frame cannot be decoded at all.
    if (sizeof(void*) < 8) GTEST_SKIP() << "the destinations these heights need do not fit a 32-bit address space";
    constexpr int32_t kWidth = 2048;
    constexpr uint64_t kReserved = uint64_t{16} << 30;
    const Mapping dst(size_t(kReserved), Access::kReadWrite);
    if (!dst.data()) GTEST_SKIP() << "cannot reserve 16 GiB of address space";

    std::map<Source, std::pair<int32_t, testenc::EncodedFrame>> frames;
    for (const RoutineRow& r : kRoutineRows) {
        if (SkippedWithoutSse2(r)) continue;
        auto found = frames.find(r.source);
        if (found == frames.end()) {
            int32_t h = 2;
            while (WorstCaseFrameBytes<uint32_t>(r.source, kWidth, h) >= WorstCaseFrameBytes<uint32_t>(r.source, kWidth, h - 1))
                ++h;
            const auto& family = testenc::FamilyFor(Info(r.source).code);
            const auto picture = testenc::MakeSyntheticPicture(kWidth, 2, 3, family.bitDepth);
            auto frame = testenc::EncodeFrame(Info(r.source).code, picture, testenc::RowKind::Raw);
            ASSERT_EQ(frame.FirstRowPastReadBound(WorstCaseFrameBytes<uint32_t>(r.source, kWidth, h)), 0) << r.name;
            found = frames.emplace(r.source, std::make_pair(h, std::move(frame))).first;
        }
        const auto& [height, frame] = found->second;
        const uint64_t rowBytes = RealRowBytes(r.dst, kWidth);
        ASSERT_LE(rowBytes * uint64_t(height), kReserved) << r.name;

        std::vector<uint8_t> line(LineBufferBytesOf(r.source, kWidth) + 16);
        std::vector<uint8_t> source(frame.bytes);
        int32_t wordIndex = 5;
        uint32_t bitOffset = 0;
        const DecodeCall call{kWidth, height, int32_t(rowBytes), dst.data(), kColorSpaceRec601, &wordIndex,
                              &bitOffset, source.data(), line.data(), 1, source.size()};
        EXPECT_EQ(r.entry(call), kDecodeErrSourceRange) << r.name;
        const uint64_t position = uint64_t(wordIndex) * 32 + bitOffset - 32 * testenc::kBodyWordIndex;
        EXPECT_GT(position, frame.rowEndBits[1]) << r.name;
    }
}

}  // namespace
}  // namespace nacre::test
