// The component's band cycle (BeginBand, DrawBand, EndBand) as QuickTime drives it, through
// our stand-in: the component file registered once, then for each input a decompression
// sequence on one of the eight components with a fuzzed image description (dimensions,
// 'Zaro', 'gama', 'colr', 'cdci' and unknown extensions of fuzzed length), destination,
// QuickTime version and host, the frame delivered whole or in pieces, with a data size
// that may disagree with it, on the caller's thread or queued to the worker threads.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "component/decoder_component.h"
#include "decoders/common/pixel_formats.h"
#include "fuzz/component_params.h"
#include "fuzz/fuzz_input.h"
#include "platform/quicktime/standin.h"

using namespace nacre;
using namespace nacre::fuzz;

namespace {

constexpr uint64_t kMaxDestinationBytes = 4u << 20;

void Completed(OSErr, int16_t, RefCon refCon) { ++*reinterpret_cast<int*>(refCon); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::vector<Component> registered;
    std::string message;
    if (qt::RegisterComponentFile(NACRE_COMPONENT_FILE, &registered, &message) != noErr) {
        std::fprintf(stderr, "cannot register the component file: %s\n", message.c_str());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const auto p = in.Read<ComponentParams>();

    const int16_t width = int16_t(p.width);
    const int16_t height = int16_t(FuzzHeight(p.height));
    ImageDescriptionHandle desc = qt::NewImageDescription(NACRE_FOUR_CC('N', 'c', 'r', '0'), width, height, 0);
    for (unsigned i = 0; i < p.extensionCount % 6u; ++i) {
        const uint32_t type = kExtensionTypes[in.Get<uint8_t>() % 5];
        const auto bytes = in.Take(in.Get<uint8_t>());
        qt::AddImageDescriptionExtension(desc, type, bytes);
    }
    const auto frameSpan = in.Rest();
    ExactBuffer frame(frameSpan.size(), 0);
    if (!frameSpan.empty()) std::memcpy(frame.data(), frameSpan.data(), frameSpan.size());

    qt::ResetMachine();
    static constexpr uint32_t kVersions[] = {0x06000000, 0x06500000, 0x07000000, 0x07600000};
    qt::SetQuickTimeVersion(kVersions[p.machine & 3]);
    if (p.machine & 4)
        qt::SetHostExecutable("C:\\Program Files\\Adobe\\After Effects\\Support Files\\AfterFX.exe",
                              qt::HostVersion{7u << 16, 7u << 16});

    const size_t dstIndex = p.dstIndex % (size_t(Dst::kCount) + 1);
    const uint32_t dstCode = dstIndex < size_t(Dst::kCount) ? kPixelFormats[dstIndex].code : 0x79757632;  // 'yuv2'
    const Dst dstForSize = dstIndex < size_t(Dst::kCount) ? Dst(dstIndex) : Dst::kb64a;
    const uint64_t realRow = width > 0 ? RealRowBytes(dstForSize, width) : 0;
    // One byte short of a real row now and then: the component must refuse it.
    const uint64_t absRowBytes = (p.rowBytes & 0x80) && realRow > 0 ? realRow - 1 : realRow + (p.rowBytes & 0x7F);
    const int32_t rows = CapHeight(height, absRowBytes, kMaxDestinationBytes);
    if (rows != height) {
        DisposeHandle(reinterpret_cast<Handle>(desc));
        return 0;  // a destination too large to fuzz with
    }
    ExactBuffer dst(height > 0 ? size_t(height) * absRowBytes : 16, (p.machine & 32) ? 8 : 0, 0xA5);

    qt::SequenceSetup setup;
    const ComponentDescription looking{decompressorComponentType, NACRE_FOUR_CC('N', 'c', 'r', '0' + p.subtype % 8),
                                       NACRE_FOUR_CC('F', 'n', 'L', 'k'), 0, 0};
    setup.codec = FindNextComponent(nullptr, &looking);
    setup.description = desc;
    setup.destination.baseAddr = reinterpret_cast<Ptr>(dst.data());
    setup.destination.rowBytes = int32_t(absRowBytes);
    setup.destination.pixelFormat = dstCode;
    setup.destination.bounds = {0, 0, height, width};
    setup.accuracy = (p.machine & 8) ? 0x300 : codecNormalQuality;

    // The data size the frame is delivered with: its own, or one that disagrees with it
    // (never more than the bytes there are: QuickTime's caller owns that buffer).
    int32_t delivered = int32_t(frame.size());
    switch (p.dataSize % 4) {
    case 1: delivered = delivered / 2; break;
    case 2: delivered = delivered > 0 ? delivered - 1 : 0; break;
    case 3: delivered = 0; break;
    default: break;
    }

    qt::DecompressionSequence* seq = nullptr;
    if (qt::DecompressSequenceBegin(&seq, setup) == noErr) {
        if (p.machine & 16) {
            int done = 0;
            qt::DecompressSequenceFrameAsync(seq, frame.data(), delivered, {Completed, reinterpret_cast<RefCon>(&done)});
            qt::DecompressSequenceFlush(seq);
        } else {
            qt::DecompressSequenceFrame(seq, frame.data(), delivered, p.chunkBytes);
        }
        qt::DecompressSequenceEnd(seq);
    }
    DisposeHandle(reinterpret_cast<Handle>(desc));
    return 0;
}
