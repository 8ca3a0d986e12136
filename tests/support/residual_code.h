// Residual codes of the test encoder, built from their code-length lists.
//
// A residual code is complete and order-preserving: symbol 0 gets the all-zero
// codeword of its length, every next symbol the previous codeword plus one,
// shifted to its own length. The construction runs at compile time so that each
// family's codes are checked by static_assert where they are defined.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace nacre::testenc {

// `count` consecutive symbols whose codewords are `length` bits long.
struct CodeLengthRun {
  uint16_t count;
  uint8_t length;
};

// A codeword: its `length` low bits of `bits`, written most significant first.
struct Codeword {
  uint16_t bits = 0;
  uint8_t length = 0;
};

inline constexpr int kMaxCodewordBits = 16;

// Codewords of symbols 0 to N - 1, and whether the length list makes a valid,
// complete, order-preserving code (every check of the construction passed).
template <std::size_t N>
struct ResidualCode {
  std::array<Codeword, N> words{};
  bool valid = false;
};

template <std::size_t N>
constexpr ResidualCode<N> BuildResidualCode(std::span<const CodeLengthRun> runs) {
  ResidualCode<N> code;
  std::array<uint8_t, N> lengths{};
  std::size_t n = 0;
  for (const CodeLengthRun& run : runs) {
    for (uint16_t i = 0; i < run.count; ++i) {
      if (n == N) return code;  // more lengths than symbols
      lengths[n++] = run.length;
    }
  }
  if (n != N) return code;  // fewer lengths than symbols

  uint64_t kraft = 0;  // sum of 2^(16 - L), 2^16 when complete
  uint32_t previous = 0;
  for (std::size_t v = 0; v < N; ++v) {
    const int length = lengths[v];
    if (length < 1 || length > kMaxCodewordBits) return code;
    uint32_t c = 0;
    if (v > 0) {
      const int previousLength = lengths[v - 1];
      const uint32_t next = previous + 1;
      if (length >= previousLength) {
        c = next << (length - previousLength);
      } else {
        const int drop = previousLength - length;
        if ((next & ((1u << drop) - 1)) != 0) return code;  // a one bit shifted out
        c = next >> drop;
      }
    }
    if (c >= (1u << length)) return code;  // ran past the all-ones codeword
    code.words[v] = Codeword{static_cast<uint16_t>(c), static_cast<uint8_t>(length)};
    kraft += uint64_t{1} << (kMaxCodewordBits - length);
    previous = c;
  }
  const Codeword& last = code.words[N - 1];
  if (last.bits != (1u << last.length) - 1) return code;
  if (kraft != (uint64_t{1} << kMaxCodewordBits)) return code;
  code.valid = true;
  return code;
}

// True when `word` is exactly the bit string `text` ("0101", first bit first).
constexpr bool CodewordIs(Codeword word, std::string_view text) {
  if (text.size() != word.length) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned bit = (word.bits >> (word.length - 1 - i)) & 1u;
    if (text[i] != (bit ? '1' : '0')) return false;
  }
  return true;
}

}  // namespace nacre::testenc
