// The test encoder: writes compressed frames from raw samples, row by row, raw
// or coded, for the source families described in families.cpp. It shares
// nothing with the decoders, so a round trip through it checks them.
//
// A frame is the 20-byte header (signature and source-format code) and the body:
// `height` rows, each a row flag (1 raw, 0 coded) and its units (a pixel, or a
// pixel pair in 4:2:2 families). A raw unit stores its fields plainly at the
// family's bit depth; a coded unit stores one residual codeword per field.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "support/bit_writer.h"
#include "support/residual_code.h"
#include "support/test_pictures.h"

namespace nacre::testenc {

inline constexpr uint32_t kHeaderBytes = 20;
inline constexpr uint32_t kBodyWordIndex = kHeaderBytes / 4;

// ---------------------------------------------------------------------------
// Family descriptions

enum class CodeId : uint8_t { Primary, Secondary };

// How a sample is predicted in rows after the first; the first row of a frame
// always predicts from the left, starting from the row-start value.
enum class Prediction : uint8_t {
  Gradient,      // floor((3 left + 3 above - 2 aboveLeft) / 4); column 0: above
  HalfGradient,  // above + floor((left - aboveLeft) / 2); column 0: above
  SignedHalfGradient,  // the same with left and aboveLeft read as two's-complement bytes
  Left,          // previous sample of the channel in the row; column 0: row start
};

// Where a left-predicted row after the first starts.
enum class RowStart : uint8_t {
  Constant,         // the channel's rowStartValue
  FirstOfRowAbove,  // the channel's first sample in the row above
};

// One sample of a unit, in stream order (raw and coded rows alike).
struct StreamField {
  int channel;        // picture slot (kR, kG, kB, kA or kY, kCb, kCr)
  int pixel;          // pixel of the unit the sample belongs to
  CodeId code;        // code of its residual in coded rows
  int differenceOf;   // -1: the residual itself; else an earlier field of the
                      // unit whose residual is subtracted before coding
};

struct ChannelRule {
  uint16_t rowStartValue = 0;
  Prediction laterRows = Prediction::Left;
};

struct SourceFamily {
  const char* name;              // source-format name, e.g. "RGB8bfp"
  uint32_t sourceFormat;         // header bytes 16 to 19, little-endian
  int bitDepth;
  int pixelsPerUnit;             // 1, or 2 for pixel pairs
  std::span<const StreamField> fields;
  std::array<ChannelRule, kChannels> channels;  // by picture slot
  RowStart laterRowStart;
  std::span<const Codeword> primary;
  std::span<const Codeword> secondary;
};

// Every family the encoder writes.
std::span<const SourceFamily> Families();
// The family of a source-format code; throws std::invalid_argument if none.
const SourceFamily& FamilyFor(uint32_t sourceFormat);
const Codeword& CodewordOf(const SourceFamily& family, CodeId code, uint32_t symbol);

// ---------------------------------------------------------------------------
// Row plans

enum class RowKind : uint8_t { Raw, Coded };

std::vector<RowKind> AllRows(int height, RowKind kind);
// Seeded random mix; holds both kinds whenever height >= 2.
std::vector<RowKind> MixedRows(int height, uint32_t seed);

// ---------------------------------------------------------------------------
// Frames

enum class SignatureWord0 : uint8_t { Nacr, Zaro };
enum class SignatureByte8 : uint8_t { FF = 0xFF, AD = 0xAD };

struct EncodeOptions {
  SignatureWord0 word0 = SignatureWord0::Nacr;
  SignatureByte8 byte8 = SignatureByte8::FF;
  // Written into bytes 16 to 19 in place of the family's code (alternate byte
  // orders, unknown codes); the body is still the family's.
  std::optional<uint32_t> headerCode;
  // Zero bits before the first row flag, counted from bit 0 of word 5; a
  // decoder starts at wordIndex 5, bitOffset startBit (32 or more is allowed).
  uint32_t startBit = 0;
  // Zero words appended after the word that holds the body's last bit.
  uint32_t extraZeroWords = 0;
  // Reduced-precision rows (a variant of an 8-bit left-predicted 4:2:2 stream that no
  // source-format code names), one count a row when not empty: row y drops the low
  // reducedPrecision[y] bits (0 to 7) of every sample. Its row opens with 2·B + 1 one-bits
  // for a raw row, 2·B for a coded one, and a zero bit; its samples are written as
  // sample >> B, and a coded row starts from the row-start values >> B, never from the
  // row above.
  std::vector<int> reducedPrecision;
};

struct EncodedFrame {
  std::vector<uint8_t> bytes;      // header, body, zero bits to a whole word
  uint32_t startBit = 0;           // first row flag, bits from bit 0 of word 5
  uint64_t endBit = 0;             // next bit after the last row, same origin
  std::vector<uint64_t> rowEndBits;  // next bit after each row, same origin

  uint64_t BodyBits() const { return endBit - startBit; }
  // The read position a decoder stores after the whole frame.
  uint32_t EndWordIndex() const { return kBodyWordIndex + static_cast<uint32_t>(endBit / 32); }
  uint32_t EndBitOffset() const { return static_cast<uint32_t>(endBit % 32); }
  // First row after which a decoder bounded by `maxFrameBytes` from its start
  // word finds the next unread bit outside the bound (the source-range check:
  // start + max < word of the next bit + 4); -1 when every row stays within it.
  int FirstRowPastReadBound(uint32_t maxFrameBytes) const;
};

std::array<uint8_t, kHeaderBytes> FrameHeader(uint32_t code, SignatureWord0 word0 = SignatureWord0::Nacr,
                                              SignatureByte8 byte8 = SignatureByte8::FF);

// Appends the rows of `picture` to `out`; rows.size() must equal picture.height, and so
// must reducedPrecision.size() where it is not empty (EncodeOptions).
// Returns the bit position after each row, counted like out.bitCount.
std::vector<uint64_t> EncodeRows(const SourceFamily& family, const Picture& picture,
                                 std::span<const RowKind> rows, BitWriter& out,
                                 std::span<const int> reducedPrecision = {});

// A whole frame of the family of `sourceFormat`. Throws std::invalid_argument
// for an unknown code, a row plan of the wrong length or a picture whose bit
// depth differs from the family's.
EncodedFrame EncodeFrame(uint32_t sourceFormat, const Picture& picture, std::span<const RowKind> rows,
                         const EncodeOptions& options = {});
EncodedFrame EncodeFrame(uint32_t sourceFormat, const Picture& picture, RowKind everyRow,
                         const EncodeOptions& options = {});

}  // namespace nacre::testenc
