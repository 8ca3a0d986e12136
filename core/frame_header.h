// The 20-byte frame header: a 16-byte signature and the source-format code.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/source_formats.h"

namespace nacre {

inline uint32_t LoadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// "Nacr" or "Zaro", 0D 0A 00 0A, FF or AD, "FenLark"; each word tested by itself. Frames
// of the 10-bit components must carry "Nacr" with FF.
inline bool SignatureMatches(const uint8_t* header, bool bothVariants)
{
    const uint32_t word0 = LoadLE32(header), word1 = LoadLE32(header + 4);
    const uint32_t word2 = LoadLE32(header + 8), word3 = LoadLE32(header + 12);
    const uint8_t byte8 = header[8];
    const bool word0Ok = word0 == FourBytes("Nacr") || (bothVariants && word0 == FourBytes("Zaro"));
    const bool byte8Ok = byte8 == 0xFF || (bothVariants && byte8 == 0xAD);
    return word0Ok && byte8Ok && word1 == 0x0A000A0D && (word2 >> 8) == (FourBytes("-Fen") >> 8) &&
           word3 == FourBytes("Lark");
}

}  // namespace nacre
