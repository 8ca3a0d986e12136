// Frame lengths, start positions and destination spans at the edges of the address space,
// where at 32 bits a pointer formed from them before they are checked wraps: a frame longer
// than 2 GiB that is cut short ends in the source-range status, a start position past the
// frame reads zeros, and a destination whose rows would run past the end of the address
// space is refused before anything is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/nacre_decoder.h"
#include "decode_harness.h"
#include "mapping.h"
#include "support/test_encoder.h"

namespace nacre::test {
namespace {

constexpr bool k32Bit = sizeof(void*) < 8;

// A frame of raw rows that ends where a reservation of its length ends (all of it
// inaccessible but its last 64 KiB, and a page after it), cut inside its third row: through
// the length-aware entry its first two rows decode and it ends in the source-range status.
// At 32 bits a length of 2 GiB or more once made the reading bound about 2^64, and the
// reader read on past the frame's end.
TEST(AddressSpace, FramesLongerThan2GiBCutShortEndInTheSourceRangeStatus)
{
    constexpr int32_t kWidth = 16, kHeight = 4;
    const RoutineRow& routine = ScalarRoutine(Source::kRGB8bfp, Dst::k32);
    const auto picture = testenc::MakeSyntheticPicture(kWidth, kHeight, 4);
    const auto frame = testenc::EncodeFrame(Info(routine.source).code, picture, testenc::RowKind::Raw);
    const DecodeResult whole = Decode(routine, kWidth, kHeight, frame.bytes);
    ASSERT_EQ(whole.status, kDecodeOK);
    const size_t realRow = whole.image.size() / kHeight;
    // A multiple of 4 bytes, so that the header lands on a word of the reservation.
    const size_t cut = (testenc::kHeaderBytes + (frame.rowEndBits[1] + frame.rowEndBits[2]) / 16) & ~size_t(3);
    ASSERT_LT(8 * cut, 8 * testenc::kHeaderBytes + frame.rowEndBits[2]);
    ASSERT_GT(8 * cut, 8 * testenc::kHeaderBytes + frame.rowEndBits[1]);

    constexpr size_t kOpen = size_t(1) << 16;
    for (const size_t frameBytes : {size_t(0x7FFF0000), size_t(0x80010000), size_t(0x90000000)}) {
        Mapping memory(frameBytes + kOpen, Access::kNone);
        ASSERT_TRUE(memory.data()) << "cannot reserve " << frameBytes << " bytes of address space";
        ASSERT_TRUE(memory.Open(frameBytes - kOpen, kOpen));
        const size_t headerByte = frameBytes - cut;
        std::copy(frame.bytes.begin(), frame.bytes.begin() + ptrdiff_t(cut), memory.data() + headerByte);

        std::vector<uint8_t> dst(whole.image.size(), kGuard);
        std::vector<uint8_t> line(LineBufferBytesOf(routine.source, kWidth) + 16);
        int32_t wordIndex = int32_t(headerByte / 4);
        uint32_t bitOffset = 0;
        const DecodeStatus status = NacreDecodeFrameWithLength(
            kNacreDispatchUniversal, Info(routine.dst).code, kWidth, kHeight, int32_t(realRow), dst.data(), 0,
            &wordIndex, &bitOffset, memory.data(), 0, line.data(), frameBytes);
        EXPECT_EQ(status, kDecodeErrSourceRange) << "frame of " << frameBytes << " bytes";
        EXPECT_TRUE(std::equal(dst.begin(), dst.begin() + ptrdiff_t(2 * realRow), whole.image.begin()))
            << "frame of " << frameBytes << " bytes";
    }
}

// The highest free run of `bytes` (whole pages) in the upper half of the address space,
// mapped readable and writable; null if there is none.
uint8_t* MapHighest(size_t bytes)
{
#if defined(_WIN32)
    return nullptr;
#else
    constexpr uintptr_t kPage = 4096;
    for (uintptr_t at = (UINTPTR_MAX - bytes + 1) & ~(kPage - 1); at > UINTPTR_MAX / 2; at -= kPage) {
        void* p = mmap(reinterpret_cast<void*>(at), bytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (p == reinterpret_cast<void*>(at)) return static_cast<uint8_t*>(p);
        if (p != MAP_FAILED) munmap(p, bytes);
    }
    return nullptr;
#endif
}

// Frames that end where the mapped address space ends, so close to the end of a 32-bit
// address space that a row reads on past it (as zeros, before the check after the row):
// a whole frame decodes as it does anywhere else, and one cut short there ends in the
// source-range status after the rows it holds. At 32 bits such frames were once refused
// before their first row, or read zeros for their tail: the reader's readable bytes were
// cut a row short of the end of the address space so that its address could not wrap.
TEST(AddressSpace, FramesEndingAtTheTopOfTheAddressSpaceDecode)
{
#if defined(_WIN32)
    GTEST_SKIP() << "the test places its frames with mmap";
#else
    if (!k32Bit) GTEST_SKIP() << "no frame lies within a row's reading of the end of a 64-bit address space";
    constexpr size_t kMapped = size_t(1) << 20;
    uint8_t* const top = MapHighest(kMapped);
    ASSERT_TRUE(top) << "no free megabyte in the upper half of the address space";
    uint8_t* const end = top + kMapped;

    constexpr int32_t kWidth = 8192, kHeight = 3;
    std::vector<Source> sources;
    for (const RoutineRow& r : kRoutineRows)
        if (std::find(sources.begin(), sources.end(), r.source) == sources.end()) sources.push_back(r.source);
    for (const Source source : sources) {
        const auto picture = testenc::MakeSyntheticPicture(kWidth, kHeight, 6, Info(source).bitDepth);
        const auto frame = testenc::EncodeFrame(Info(source).code, picture, testenc::RowKind::Coded);
        ASSERT_LE(frame.bytes.size(), kMapped);
        // The first scalar and the first SSE2 routine of the source.
        for (const bool sse : {false, true}) {
            const auto routine = std::find_if(std::begin(kRoutineRows), std::end(kRoutineRows),
                                              [&](const RoutineRow& r) { return r.source == source && r.sse == sse; });
            if (routine == std::end(kRoutineRows) || SkippedWithoutSse2(*routine)) continue;
            const DecodeResult whole = Decode(*routine, kWidth, kHeight, frame.bytes);
            ASSERT_EQ(whole.status, kDecodeOK) << routine->name;
            const size_t realRow = whole.image.size() / kHeight;
            // Whole, then cut inside its last row.
            const size_t lastRowStart = testenc::kHeaderBytes + frame.rowEndBits[kHeight - 2] / 8;
            for (const size_t length : {frame.bytes.size(), (lastRowStart + frame.bytes.size()) / 2 & ~size_t(3)}) {
                SCOPED_TRACE(std::string(routine->name) + ", " + std::to_string(length) + " of " +
                             std::to_string(frame.bytes.size()) + " bytes");
                uint8_t* const src = end - length;
                std::copy(frame.bytes.begin(), frame.bytes.begin() + ptrdiff_t(length), src);
                std::vector<uint8_t> buffer(whole.image.size() + 16, kGuard);
                uint8_t* const dst = Align16(buffer.data());
                std::vector<uint8_t> line(LineBufferBytesOf(source, kWidth) + 16);
                int32_t wordIndex = 5;
                uint32_t bitOffset = 0;
                const DecodeCall call{kWidth,     kHeight,    int32_t(realRow), dst, 0, &wordIndex, &bitOffset, src,
                                      Align16(line.data()), 1, length};
                const DecodeStatus status = routine->entry(call);
                if (length == frame.bytes.size()) {
                    EXPECT_EQ(status, whole.status);
                    EXPECT_TRUE(std::equal(whole.image.begin(), whole.image.end(), dst));
                    EXPECT_EQ(wordIndex, whole.wordIndex);
                    EXPECT_EQ(bitOffset, whole.bitOffset);
                } else {
                    EXPECT_EQ(status, kDecodeErrSourceRange);
                    EXPECT_TRUE(std::equal(whole.image.begin(), whole.image.begin() + ptrdiff_t((kHeight - 1) * realRow),
                                           dst));
                }
            }
        }
    }
    munmap(top, kMapped);
#endif
}

// A start position past the frame reads zeros from there, wherever that is: the first row
// decodes from them and the frame ends in the source-range status, the position stored
// from where it started. At 32 bits 4 * 2^30 bytes once wrapped to the frame's first byte,
// which was decoded as the body. Where the caller makes the frame readable (no length), the
// same position lies past the end of a 32-bit address space, where no frame can reach; at
// 64 bits it names memory such a caller could make readable.
TEST(AddressSpace, StartPositionsPastTheFrameReadZeros)
{
    for (const RoutineRow& r : kRoutineRows) {
        if (SkippedWithoutSse2(r)) continue;
        const auto picture = testenc::MakeSyntheticPicture(4, 2, 3, Info(r.source).bitDepth);
        const auto frame = testenc::EncodeFrame(Info(r.source).code, picture, testenc::RowKind::Raw);
        for (const bool knownLength : {true, false}) {
            if (!knownLength && !k32Bit) continue;
            DecodeOptions o;
            o.wordIndex = 0x40000000;
            o.knownLength = knownLength;
            const DecodeResult d = Decode(r, 4, 2, frame.bytes, o);
            SCOPED_TRACE(std::string(r.name) + (knownLength ? " with its length" : " readable"));
            EXPECT_EQ(d.status, kDecodeErrSourceRange);
            EXPECT_GE(d.wordIndex, 0x40000000);
            EXPECT_TRUE(d.guardsIntact);
            EXPECT_TRUE(d.lineGuardsIntact);
        }
    }
}

// A destination whose rows, from the lowest to the highest, would run past the end of the
// address space cannot exist: every routine refuses it with its destination-span status
// before it writes a byte or moves the position. At 32 bits three bottom-up rows of
// 0x7FFFFFF0 bytes (a span of 6 GiB) from a real buffer, whose highest row once wrapped to
// 32 bytes below it; at every width two rows from a page below the end of the address
// space (never touched).
TEST(AddressSpace, DestinationsPastTheEndOfTheAddressSpaceAreRefusedBeforeAnyWrite)
{
    struct Case {
        int32_t rowBytes, height;
        bool realBuffer;
    };
    constexpr int32_t kWidth = 2;
    for (const RoutineRow& r : kRoutineRows) {
        if (SkippedWithoutSse2(r)) continue;
        const auto picture = testenc::MakeSyntheticPicture(kWidth, 3, 5, Info(r.source).bitDepth);
        const auto frame = testenc::EncodeFrame(Info(r.source).code, picture, testenc::RowKind::Raw);
        std::vector<uint8_t> line(LineBufferBytesOf(r.source, kWidth) + 16);
        for (const Case c : {Case{-0x7FFFFFF0, 3, true}, Case{4096, 2, false}}) {
            if (c.realBuffer && !k32Bit) continue;  // a 64-bit address space holds such a span
            std::vector<uint8_t> buffer(512, kGuard);
            uint8_t* dst = c.realBuffer ? Align16(buffer.data() + 256) : reinterpret_cast<uint8_t*>(UINTPTR_MAX - 4095);
            int32_t wordIndex = 5;
            uint32_t bitOffset = 0;
            const DecodeCall call{kWidth,     c.height,   c.rowBytes,          dst,
                                  0,          &wordIndex, &bitOffset,          frame.bytes.data(),
                                  Align16(line.data()), 1, frame.bytes.size()};
            SCOPED_TRACE(std::string(r.name) + " rowBytes " + std::to_string(c.rowBytes));
            EXPECT_EQ(r.entry(call), r.destRangeStatus);
            EXPECT_EQ(wordIndex, 5);
            EXPECT_EQ(bitOffset, 0u);
            EXPECT_EQ(buffer, std::vector<uint8_t>(512, kGuard));
        }
    }
}

}  // namespace
}  // namespace nacre::test
