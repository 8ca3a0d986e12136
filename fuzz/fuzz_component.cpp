// The component's band cycle (BeginBand, DrawBand, EndBand) as QuickTime drives it, through
// our stand-in: the component file registered once, then for each input a decompression
// sequence on one of the eight components with a fuzzed image description (dimensions,
// 'Zaro', 'gama', 'colr', 'cdci' and unknown extensions of fuzzed length), QuickTime version,
// host, accuracy and final destination, into one of the destinations the component offers
// for them (or one it does not), with rows top-down or bottom-up, padded, aligned or one
// byte short; then up to four frames in the sequence, each delivered whole or in pieces,
// with a data size that may disagree with it, on the caller's thread or queued to the
// worker threads, or through band records the target drives itself as a host may: begun
// again without EndBand, handed over uncleared, ended out of order or left open for Close,
// so that the instance holds several gathered copies at once. Nothing may be written in a
// row's padding.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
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

// The data size a frame is delivered with: its own, or one that disagrees with it (never
// more than the bytes there are: QuickTime's caller owns that buffer).
int32_t DeliveredBytes(uint8_t delivery, size_t size)
{
    const int32_t own = int32_t(size);
    switch (delivery & 3) {
    case 1: return own / 2;
    case 2: return own > 0 ? own - 1 : 0;
    case 3: return 0;
    default: return own;
    }
}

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
    struct DescriptionOwner {
        ImageDescriptionHandle h;
        ~DescriptionOwner() { DisposeHandle(reinterpret_cast<Handle>(h)); }
    } descOwner{desc};
    for (unsigned i = 0; i < p.extensionCount % 6u; ++i) {
        const uint32_t type = kExtensionTypes[in.Get<uint8_t>() % 5];
        const auto bytes = in.Take(in.Get<uint8_t>());
        qt::AddImageDescriptionExtension(desc, type, bytes);
    }

    SetFuzzedMachine(p);
    FinalDestination final;
    qt::SequenceSetup setup = FuzzedSetup(p, desc, final);
    const OSType dstCode = FuzzedDestination(p, OfferedDestinations(setup));

    // Rows as long as the decoders store for the format (for a code none writes, as long as
    // the widest pixels take), or one byte short now and then: the component must refuse it.
    const std::optional<Dst> layout = DecodedLayout(dstCode);
    const uint64_t realRow = width > 0 ? RealRowBytes(layout.value_or(Dst::kb64a), width) : 0;
    Stride stride = FuzzStride(p.rowBytes, realRow);
    if ((p.machine & 0x80) && realRow > 0) stride.bytes = realRow - 1;
    const int32_t rows = CapHeight(height, stride.bytes, kMaxDestinationBytes);
    if (rows != height) return 0;  // a destination too large to fuzz with
    ExactBuffer dst(height > 0 ? size_t(height) * stride.bytes : 16, (p.machine & 16) ? 8 : 0, kDestinationFill);
    setup.destination.baseAddr = reinterpret_cast<Ptr>(dst.data());
    setup.destination.rowBytes = stride.RowBytes();
    setup.destination.pixelFormat = dstCode;
    setup.destination.bounds = {0, 0, height, width};

    // The frames, each in a buffer of its own length. A description shared across frames
    // says the shortest frame's size (an application's description never claims more bytes
    // than its frames hold).
    struct Delivery {
        FrameParams params;
        std::unique_ptr<ExactBuffer> bytes;
    };
    std::vector<Delivery> frames(1 + (p.sequence & 3));
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i].params = in.Read<FrameParams>();
        const auto bytes = i + 1 < frames.size() ? in.Take(frames[i].params.length) : in.Rest();
        frames[i].bytes = std::make_unique<ExactBuffer>(bytes.size(), 0);
        if (!bytes.empty()) std::memcpy(frames[i].bytes->data(), bytes.data(), bytes.size());
        (*desc)->dataSize = i == 0 ? int32_t(bytes.size()) : std::min((*desc)->dataSize, int32_t(bytes.size()));
    }

    qt::DecompressionSequence* seq = nullptr;
    if (qt::DecompressSequenceBegin(&seq, setup) != noErr) return 0;
    std::unique_ptr<qt::HandDrivenBand> hands[4];
    bool open[4] = {};
    for (const Delivery& f : frames) {
        const int32_t delivered = DeliveredBytes(f.params.delivery, f.bytes->size());
        const int32_t chunk = (f.params.delivery & 4) ? p.chunkBytes : 0;
        if (f.params.delivery & 16) {
            const unsigned r = f.params.delivery >> 5 & 3;
            if (!hands[r]) hands[r] = std::make_unique<qt::HandDrivenBand>(seq);
            OSErr result = hands[r]->Begin(f.bytes->data(), delivered, chunk, (f.params.delivery & 8) != 0);
            open[r] = true;
            if (result == noErr) result = hands[r]->Draw();
            if (!(f.params.delivery & 128)) {
                hands[r]->End(result);
                open[r] = false;
            }
        } else if (f.params.delivery & 8) {
            int done = 0;
            qt::DecompressSequenceFrameAsync(seq, f.bytes->data(), delivered,
                                             {Completed, reinterpret_cast<RefCon>(&done)});
            qt::DecompressSequenceFlush(seq);
        } else {
            qt::DecompressSequenceFrame(seq, f.bytes->data(), delivered, chunk);
        }
        if (height > 0) CheckRowPadding(dst, height, realRow, stride.bytes);
    }
    if (p.sequence & 64)
        for (unsigned i = 0; i < 4; ++i)
            if (const unsigned r = (p.sequence & 128) ? 3 - i : i; open[r]) hands[r]->End(noErr);
    qt::DecompressSequenceEnd(seq);
    return 0;
}
