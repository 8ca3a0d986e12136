// The test encoder's bit writer: one bit string, written most significant bit
// first into consecutive bytes, which is the same string as big-endian 32-bit
// words read from their top bit down.
#pragma once

#include <cstdint>
#include <vector>

#include "support/residual_code.h"

namespace nacre::testenc {

struct BitWriter {
  std::vector<uint8_t> bytes;
  uint64_t bitCount = 0;

  // Appends the low `n` bits of `value` (n from 0 to 32), most significant first.
  void Put(uint32_t value, int n);
  void PutCodeword(Codeword word) { Put(word.bits, word.length); }
  // Appends zero bits up to the next multiple of `bits`.
  void PadTo(unsigned bits);
};

// Bit `index` of `bytes`, counted from the top bit of the first byte.
inline unsigned BitAt(const std::vector<uint8_t>& bytes, uint64_t index) {
  return (bytes[index / 8] >> (7 - index % 8)) & 1u;
}

}  // namespace nacre::testenc
