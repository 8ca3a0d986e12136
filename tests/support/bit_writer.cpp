/*
 * Packs values into a byte vector, topmost bit first, with bitCount telling Put how full the last
 * byte is and PadTo when to stop adding zeros.
 */
#include "support/bit_writer.h"

#include <algorithm>

namespace nacre::testenc {

void BitWriter::Put(uint32_t value, int n) {
  while (n > 0) {
    const int used = static_cast<int>(bitCount % 8);
    if (used == 0) bytes.push_back(0);
    const int take = std::min(8 - used, n);
    // With six bits used, a five-bit 10110 is split: 10 fills the byte and 110 opens the next one
    // at its top.
    const uint32_t chunk = (value >> (n - take)) & ((1u << take) - 1);
    bytes.back() |= static_cast<uint8_t>(chunk << (8 - used - take));
    bitCount += static_cast<uint64_t>(take);
    n -= take;
  }
}

void BitWriter::PadTo(unsigned bits) {
  while (bitCount % bits != 0) Put(0, 1);
}

}  // namespace nacre::testenc
