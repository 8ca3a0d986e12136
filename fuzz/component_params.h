// The parameter block of a fuzz_component input, and what the target and the seed maker
// share: the machine and the sequence a block sets up, and the destinations the component
// offers for them. The extensions follow the block (each a type index, a length byte and
// that many bytes), then the frames of the sequence, each behind its FrameParams.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "component/decoder_component.h"
#include "decoders/common/pixel_formats.h"
#include "platform/quicktime/standin.h"

namespace nacre::fuzz {

struct ComponentParams {
    uint8_t subtype;         // 'Ncr0' + (modulo 8)
    uint8_t dstIndex;        // below 0x80: the destination the component offers at this index, modulo
                             // their count; else (and when it offers none) a catalogue format by the
                             // low bits, modulo its size
    uint16_t width;          // description width, signed
    uint8_t height;          // description height, minus 2
    uint8_t rowBytes;        // the stride: see FuzzStride (bit 7: rows from the last upwards)
    uint16_t chunkBytes;     // the pieces of frames delivered in pieces
    uint8_t machine;         // bits 0-1 QuickTime version, bit 2 After Effects, bit 3 high accuracy,
                             // bit 4 dst phase 8, bits 5-6 final destination (none, drawable, not
                             // drawable), bit 7 rowBytes one short of a real row
    uint8_t sequence;        // bits 0-1 frames in the sequence minus 1, bits 2-3 what the
                             // description says of their size (DescribedFrameSize, modulo 3),
                             // bits 4-5 After Effects' version: 7.0, 8.0, none known, 7.0,
                             // bit 6 the band records left open are ended before the sequence
                             // ends (bit 7: the last record first), else left for Close
    uint8_t extensionCount;  // modulo 6

    template <class F>
    void Fields(F&& f)
    {
        f(subtype), f(dstIndex), f(width), f(height), f(rowBytes), f(chunkBytes), f(machine), f(sequence),
            f(extensionCount);
    }
};

// In front of every frame of the sequence.
struct FrameParams {
    uint8_t delivery;  // bits 0-1 the data size it is delivered with (its own, half, one short, 0),
                       // bit 2 in pieces of chunkBytes, bit 3 queued to the worker threads;
                       // bit 4 through a band record the target drives itself instead: bits 5-6
                       // which of four, bit 3 the record handed over uncleared, bit 7 the band
                       // left open (no EndBand after it)
    uint32_t length;   // its bytes (the sequence's last frame: the rest of the input)

    template <class F>
    void Fields(F&& f)
    {
        f(delivery), f(length);
    }
};

// Extension types, by the index byte in front of each (modulo 5; the last: one the
// component does not know).
inline constexpr uint32_t kExtensionTypes[] = {0x5A61726F /*'Zaro'*/, 0x67616D61 /*'gama'*/,
                                               0x636F6C72 /*'colr'*/, 0x63646369 /*'cdci'*/,
                                               0x66696575 /*'fiel'*/};

inline Component FuzzedComponent(const ComponentParams& p)
{
    const ComponentDescription looking{decompressorComponentType, NACRE_FOUR_CC('N', 'c', 'r', '0' + p.subtype % 8),
                                       NACRE_FOUR_CC('F', 'n', 'L', 'k'), 0, 0};
    return FindNextComponent(nullptr, &looking);
}

// The machine the block describes: QuickTime's version and the host (After Effects before
// version 8 reads 'b64a' as 'L64A').
inline void SetFuzzedMachine(const ComponentParams& p)
{
    qt::ResetMachine();
    static constexpr uint32_t kVersions[] = {0x06000000, 0x06500000, 0x07000000, 0x07600000};
    qt::SetQuickTimeVersion(kVersions[p.machine & 3]);
    if (p.machine & 4) {
        static constexpr uint32_t kAfterEffects[] = {7, 8, 0, 7};  // 0: no version known
        const uint32_t major = kAfterEffects[p.sequence >> 4 & 3];
        qt::SetHostExecutable("C:\\Program Files\\Adobe\\After Effects\\Support Files\\AfterFX.exe",
                              major ? std::optional(qt::HostVersion{major << 16, major << 16}) : std::nullopt);
    }
}

// What a final destination port needs; the block says whether there is one and whether its
// pixel map can be drawn into.
struct FinalDestination {
    PixMap pixMap{};
    PixMap* pixMapPointer = &pixMap;
    CGrafPort port{&pixMapPointer};
};

// The sequence's setup, without its destination.
inline qt::SequenceSetup FuzzedSetup(const ComponentParams& p, ImageDescriptionHandle desc, FinalDestination& final)
{
    qt::SequenceSetup setup;
    setup.codec = FuzzedComponent(p);
    setup.description = desc;
    setup.accuracy = (p.machine & 8) ? 0x300 : codecNormalQuality;
    const unsigned port = p.machine >> 5 & 3;
    final.pixMap.stateFlags = port == 2 ? 0x80000000u : 0;
    setup.finalDestination = port == 1 || port == 2 ? &final.port : nullptr;
    setup.describedSize = qt::DescribedFrameSize((p.sequence >> 2 & 3) % 3);
    return setup;
}

// The destinations the component offers for this setup (empty where it opens no sequence).
inline std::vector<OSType> OfferedDestinations(const qt::SequenceSetup& setup)
{
    qt::DecompressionSequence* probe = nullptr;
    if (qt::DecompressSequenceBegin(&probe, setup) != noErr) return {};
    std::vector<OSType> offered = qt::WantedPixelFormats(probe);
    qt::DecompressSequenceEnd(probe);
    return offered;
}

// The destination pixel format the block asks for.
inline OSType FuzzedDestination(const ComponentParams& p, const std::vector<OSType>& offered)
{
    if (p.dstIndex < 0x80 && !offered.empty()) return offered[p.dstIndex % offered.size()];
    return kPixelFormats[(p.dstIndex & 0x7F) % size_t(Dst::kCount)].code;
}

// The decoders' format that a destination code names, as the component maps QuickTime's
// names onto them; none for a code no decoder writes.
inline std::optional<Dst> DecodedLayout(OSType code)
{
    const uint32_t layout = component::MapDestinationPixelFormat(code);
    for (size_t i = 0; i < size_t(Dst::kCount); ++i)
        if (kPixelFormats[i].code == layout) return Dst(i);
    return std::nullopt;
}

}  // namespace nacre::fuzz
