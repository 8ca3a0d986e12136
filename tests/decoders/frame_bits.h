// Frames written bit by bit in the tests, and destination bytes read back as words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/test_encoder.h"

namespace nacre::test {

// Bits of `text` ('0' and '1', spaces ignored) as a frame body, padded to whole words.
inline std::vector<uint8_t> BodyFromBits(const std::string& text)
{
    testenc::BitWriter w;
    for (char ch : text)
        if (ch != ' ') w.Put(ch == '1', 1);
    w.PadTo(32);
    return w.bytes;
}

// A codeword as its bit string, first bit first.
inline std::string Bits(const testenc::Codeword& c)
{
    std::string s;
    for (int i = c.length - 1; i >= 0; --i) s += ((c.bits >> i) & 1) ? '1' : '0';
    return s;
}

// Bytes as little-endian 16-bit words.
inline std::vector<uint32_t> LE16(const std::vector<uint8_t>& b)
{
    std::vector<uint32_t> w;
    for (size_t i = 0; i + 1 < b.size(); i += 2) w.push_back(b[i] | b[i + 1] << 8);
    return w;
}

}  // namespace nacre::test
