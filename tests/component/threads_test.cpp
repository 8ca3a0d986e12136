// Several bands in flight: on QuickTime 7 and later DrawBand runs on worker threads,
// several frames of one instance at once, each on its own line buffer (inside its
// band record or in a pool slot), while BeginBand and EndBand take and give back
// slots; and several instances on several threads at once. Built also under
// ThreadSanitizer (the threads test in CMakeLists.txt).
#include <atomic>
#include <thread>

#include "component_harness.h"

namespace nacre::component::test {
namespace {

struct Decoded {
    std::vector<uint8_t> bytes;
    OSErr result = 1;
};

// Decodes the frames through one sequence, queued all at once, each into its own destination.
std::vector<Decoded> DecodeQueued(OSType subtype, int width, int height,
                                  const std::vector<std::vector<uint8_t>>& frames)
{
    Description desc(int16_t(width), int16_t(height), kRGB8bfp);
    qt::SequenceSetup setup;
    setup.codec = ComponentFor(subtype);
    setup.description = desc.h;
    setup.destination.rowBytes = 4 * width;
    setup.destination.pixelFormat = 32;
    qt::DecompressionSequence* seq = nullptr;
    EXPECT_EQ(qt::DecompressSequenceBegin(&seq, setup), noErr);
    std::vector<Decoded> out(frames.size());
    struct Done {
        Decoded* decoded;
        static void Proc(OSErr err, int16_t, RefCon refCon) { reinterpret_cast<Done*>(refCon)->decoded->result = err; }
    };
    std::vector<Done> done(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        out[i].bytes.assign(size_t(4 * width) * height, 0);
        done[i].decoded = &out[i];
        EXPECT_EQ(qt::DecompressSequenceFrameAsync(seq, frames[i].data(), int32_t(frames[i].size()),
                                                   {Done::Proc, reinterpret_cast<RefCon>(&done[i])},
                                                   reinterpret_cast<Ptr>(out[i].bytes.data())),
                  noErr);
    }
    EXPECT_EQ(qt::DecompressSequenceFlush(seq), noErr);
    qt::DecompressSequenceEnd(seq);
    return out;
}

// One frame at a time through its own sequence: the reference.
std::vector<uint8_t> DecodeAlone(OSType subtype, int width, int height, const std::vector<uint8_t>& frame)
{
    Description desc(int16_t(width), int16_t(height), kRGB8bfp);
    std::vector<uint8_t> bytes(size_t(4 * width) * height, 0);
    EXPECT_EQ(DecodeThroughSequence(subtype, desc.h, 32, bytes.data(), 4 * width, frame), noErr);
    return bytes;
}

TEST(Threads, BandsOfOneInstanceInFlightTogether)
{
    ResetMachine();  // QuickTime 7.6: worker threads
    // 4200 pixels: line buffers in pool slots; 300: inside the band records.
    for (int width : {4200, 300}) {
        constexpr int kHeight = 3, kFrames = 20;
        std::vector<std::vector<uint8_t>> frames;
        for (int i = 0; i < kFrames; ++i)
            frames.push_back(EncodedFrame(i % 3 ? kRGB8bfp : kRGBA8bfp, width, kHeight, i));
        const auto decoded = DecodeQueued(Q("Ncr1"), width, kHeight, frames);
        ResetMachine();
        qt::SetQuickTimeVersion(0x06500000);  // the reference: no worker threads
        for (int i = 0; i < kFrames; ++i) {
            EXPECT_EQ(decoded[i].result, noErr);
            EXPECT_EQ(decoded[i].bytes, DecodeAlone(Q("Ncr1"), width, kHeight, frames[i])) << width << " " << i;
        }
        ResetMachine();
    }
}

TEST(Threads, InstancesOnSeveralThreads)
{
    ResetMachine();
    constexpr int kWidth = 2300, kHeight = 2, kThreads = 4;
    std::vector<std::vector<uint8_t>> frames;
    for (int i = 0; i < kThreads; ++i) frames.push_back(EncodedFrame(kRGBA8bfp, kWidth, kHeight, 40 + i));
    std::vector<std::vector<uint8_t>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread opens, decodes and closes its own instances, of two components.
            for (int round = 0; round < 3; ++round)
                results[t] = DecodeAlone(round % 2 ? Q("Ncr0") : Q("Ncr1"), kWidth, kHeight, frames[t]);
        });
    }
    for (auto& t : threads) t.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(results[t], DecodeAlone(Q("Ncr1"), kWidth, kHeight, frames[t])) << t;
}

}  // namespace
}  // namespace nacre::component::test
