// The parameter block of a fuzz_component input. The extensions follow it (each a type
// index, a length byte and that many bytes), then the frame bytes.
#pragma once

#include <cstdint>

namespace nacre::fuzz {

struct ComponentParams {
    uint8_t subtype;         // 'Ncr0' + (modulo 8)
    uint8_t dstIndex;        // catalogue index, modulo its size + 1 (the last: a format none serves)
    uint16_t width;          // description width, signed
    uint8_t height;          // description height, minus 2
    uint8_t rowBytes;        // bits 0-6 padding past the real row size, bit 7 rowBytes one short
    uint8_t dataSize;        // what the frame is delivered as: see DeliveredBytes
    uint16_t chunkBytes;     // 0: whole frames; else pieces of this many bytes
    uint8_t machine;         // bits 0-1 QuickTime version, bit 2 After Effects, bit 3 high accuracy,
                             // bit 4 queued (worker threads), bit 5 dst phase 8
    uint8_t extensionCount;  // modulo 6

    template <class F>
    void Fields(F&& f)
    {
        f(subtype), f(dstIndex), f(width), f(height), f(rowBytes), f(dataSize), f(chunkBytes), f(machine),
            f(extensionCount);
    }
};

// Extension types, by the index byte in front of each (modulo 5; the last: one the
// component does not know).
inline constexpr uint32_t kExtensionTypes[] = {0x5A61726F /*'Zaro'*/, 0x67616D61 /*'gama'*/,
                                               0x636F6C72 /*'colr'*/, 0x63646369 /*'cdci'*/,
                                               0x66696575 /*'fiel'*/};

}  // namespace nacre::fuzz
