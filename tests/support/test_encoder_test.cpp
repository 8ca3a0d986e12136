// Checks of the test encoder itself: its codes, exact bits of small frames, and
// a round trip through a plain bit-by-bit reader written here from the row
// syntax.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/test_encoder.h"

namespace nacre::testenc {
namespace {

// The code is stored little-endian, so the low byte 0x20 becomes header byte 16 and the four bytes
// read as text from the low end up.
constexpr uint32_t kRGB = 0x42475220;   // " RGB"
constexpr uint32_t kARGB = 0x42475241;  // "ARGB"

// Strips the header but keeps the zero padding, so an expected body has to be written out to whole
// 4-byte words.
std::vector<uint8_t> Body(const EncodedFrame& frame) {
  return std::vector<uint8_t>(frame.bytes.begin() + kHeaderBytes, frame.bytes.end());
}

// ---------------------------------------------------------------------------
// Codes

// Every 16-bit string begins with exactly one codeword, and the codewords rise
// with the symbols: the code is complete, prefix-free and order-preserving.
TEST(TestEncoderCodes, EveryFamilyCodeIsCompletePrefixFreeAndOrdered) {
  for (const SourceFamily& family : Families()) {
    for (CodeId id : {CodeId::Primary, CodeId::Secondary}) {
      SCOPED_TRACE(std::string(family.name) + (id == CodeId::Primary ? " primary" : " secondary"));
      const auto code = id == CodeId::Primary ? family.primary : family.secondary;
      ASSERT_EQ(code.size(), std::size_t{1} << family.bitDepth);
      // Counts, for each 16-bit pattern, the codewords that are a prefix of it. A 0 at the end is
      // a gap in the code, and a 2 means that one codeword begins another.
      std::vector<int> covering(1 << 16, 0);
      uint32_t previousStart = 0;
      for (std::size_t v = 0; v < code.size(); ++v) {
        const Codeword word = code[v];
        // The length has to be checked before it is used: outside 1 to 16 the shifts below would
        // be wrong or undefined.
        ASSERT_GE(word.length, 1);
        ASSERT_LE(word.length, 16);
        // Left-aligns the codeword in 16 bits; the patterns it begins are the next 2^(16 -
        // length). For 001 the start is 0x2000 and the span 0x2000, so it covers 0x2000 to 0x3FFF.
        const uint32_t start = uint32_t{word.bits} << (16 - word.length);
        const uint32_t span = 1u << (16 - word.length);
        // Symbol 0 has no predecessor, and its codeword may be all zeros, which would not be
        // greater than the initial 0.
        if (v > 0) {
          ASSERT_GT(start, previousStart) << "symbol " << v;
        }
        previousStart = start;
        for (uint32_t p = start; p < start + span; ++p) ++covering[p];
      }
      for (uint32_t p = 0; p < covering.size(); ++p) ASSERT_EQ(covering[p], 1) << "pattern " << p;
    }
  }
}

TEST(TestEncoderCodes, ConstructionRejectsInvalidLengthLists) {
  struct Case {
    const char* what;
    // Each run is a count followed by a code length. {1, 1}, {2, 3}, {1, 2} gives 0, then 100 and
    // 101, and the next value 110 shortened to 11. Shortening may only drop zeros: after 00 the
    // next value 01 cannot become one bit long, which is the case that shifts out a one.
    std::vector<CodeLengthRun> runs;
    bool valid;
  };
  const Case cases[] = {
      {"complete 0 100 101 11", {{1, 1}, {2, 3}, {1, 2}}, true},
      {"complete 0 10 110 111", {{1, 1}, {1, 2}, {2, 3}}, true},
      {"complete 00 01 10 11", {{4, 2}}, true},
      {"too few symbols", {{3, 2}}, false},
      {"too many symbols", {{5, 2}}, false},
      {"runs past all ones", {{1, 1}, {3, 2}}, false},
      {"shifts out a one", {{1, 2}, {1, 1}, {2, 2}}, false},
      {"incomplete, last not all ones", {{1, 2}, {3, 3}}, false},
      {"length 0", {{1, 0}, {3, 2}}, false},
      {"length 17", {{1, 17}, {3, 2}}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BuildResidualCode<4>(c.runs).valid, c.valid) << c.what;
}

// ---------------------------------------------------------------------------
// Exact frames

struct Pixel {
  // The members are picture slots, not always colours: the 4:2:2 cases below put Y', Cb, Cr and A
  // in them. The expected bits there take a pair's Cb and Cr from its first pixel, so the second
  // pixel leaves them 0.
  uint16_t r, g, b, a;
};

// Takes the pixels row by row and needs at least width * height of them, since the list is indexed
// without a check. The picture has the default depth of 8 bits.
Picture PictureOf(int width, int height, const std::vector<Pixel>& pixels) {
  Picture picture = MakePicture(width, height);
  for (int i = 0; i < width * height; ++i) {
    const Pixel& p = pixels[i];
    picture.R(i % width, i / width) = p.r;
    picture.G(i % width, i / width) = p.g;
    picture.B(i % width, i / width) = p.b;
    picture.A(i % width, i / width) = p.a;
  }
  return picture;
}

TEST(TestEncoderFrames, SmallFramesHaveTheExpectedBits) {
  struct Case {
    const char* what;
    uint32_t code;
    int width, height;
    std::vector<Pixel> pixels;
    std::vector<RowKind> rows;
    // Whole words with their zero padding, while endBit counts only the bits written: a raw ARGB
    // pixel ends at bit 33 and so needs two words, 8 bytes.
    std::vector<uint8_t> body;
    uint64_t endBit;
    // Empty by default, which leaves the rows at full precision; a case that sets it needs one
    // count for each row.
    std::vector<int> reducedPrecision = {};
  };
  const RowKind raw = RowKind::Raw, coded = RowKind::Coded;
  const uint32_t kBYRy = 0x79525942, kC82i = 0x69323843;
  // Colour residuals are chained. In the first case R differs from 128 by 1 and codes as 001; G
  // differs by 0, less R's 1 is 255 modulo 256, coded 111; B's 0 less G's 0 codes as 00. The
  // second pixel equals the first, so its three residuals are 0.
  const Case cases[] = {
      // First coded row: 0 | 001 111 00 | 000 00 00.
      {"first coded row", kRGB, 2, 1, {{129, 128, 128, 0}, {129, 128, 128, 0}}, {coded}, {0x1E, 0, 0, 0}, 16},
      // Alpha first: 0 | 111 001 111 00 | 00 000 00 00.
      {"first coded row with alpha", kARGB, 2, 1, {{129, 128, 128, 127}, {129, 128, 128, 127}}, {coded},
       {0x73, 0xC0, 0, 0}, 21},
      // Raw A, R, G, B: 1 | 11 22 33 44.
      {"raw row with alpha", kARGB, 1, 1, {{0x22, 0x33, 0x44, 0x11}}, {raw}, {0x88, 0x91, 0x19, 0xA2, 0, 0, 0, 0}, 33},
      // Raw row, then a coded row: column 0 predicted by the pixel above
      // (255, residual 1 = 001 00 00); column 1 by floor((0 + 0 - 510) / 4)
      // = -128 = 128 (000 00 00).
      {"gradient of a negative sum", kRGB, 2, 2, {{255, 255, 255, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {128, 128, 128, 0}},
       {raw, coded}, {0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0x08, 0x00}, 64},
      // Column 0: 0 above, residual 255 (1111 00 00); column 1:
      // floor((765 + 765 - 0) / 4) = 382 = 126 (000 00 00).
      {"gradient past the range", kRGB, 2, 2, {{0, 0, 0, 0}, {255, 255, 255, 0}, {255, 255, 255, 0}, {126, 126, 126, 0}},
       {raw, coded}, {0x80, 0x00, 0x00, 0x7F, 0xFF, 0xFF, 0xBC, 0x00, 0x00, 0x00, 0x00, 0x00}, 65},
      // The 4:2:2 interlaced sources (Y', Cb, Cr, A a pixel). Row 0 from 125, 128, 128:
      // 0 000 0 000 0; row 1 from row 0's first pair, residuals 1, 255, 0, 0: 0 001 111 000 0.
      {"second row from the first pair above", kBYRy, 2, 2,
       {{125, 128, 128, 0}, {125, 0, 0, 0}, {126, 127, 128, 0}, {126, 0, 0, 0}}, {coded, coded},
       {0x00, 0x0F, 0x00, 0x00}, 20},
      // Raw A0 Y0 Cb A1 Y1 Cr, then a coded row from the constants 125, 125, 128, 128.
      {"alpha rows from the constants", kC82i, 2, 2,
       {{60, 90, 160, 200}, {70, 0, 0, 210}, {126, 127, 129, 125}, {125, 0, 0, 125}}, {raw, coded},
       {0xE4, 0x1E, 0x2D, 0x69, 0x23, 0x50, 0x07, 0xBC}, 64},
      // Reduced-precision rows. B = 1 raw: 1110, then 7-bit samples 5, 10, 15, 20.
      {"reduced precision raw", kBYRy, 2, 1, {{10, 20, 40, 0}, {30, 0, 0, 0}}, {raw}, {0xE0, 0xA2, 0x87, 0x94}, 32, {1}},
      // B = 7 coded: fourteen one-bits and a zero, then residuals 0 from 125 >> 7 and 128 >> 7.
      {"reduced precision coded", kBYRy, 2, 1, {{0, 128, 128, 0}, {0, 0, 0, 0}}, {coded}, {0xFF, 0xFC, 0x00, 0x00}, 23,
       {7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EncodeOptions options;
    options.reducedPrecision = c.reducedPrecision;
    const EncodedFrame frame = EncodeFrame(c.code, PictureOf(c.width, c.height, c.pixels), c.rows, options);
    EXPECT_EQ(Body(frame), c.body);
    EXPECT_EQ(frame.endBit, c.endBit);
    // With no start offset or extra words, the end of the last row and the end of the frame must
    // be the same position.
    EXPECT_EQ(frame.rowEndBits.back(), c.endBit);
  }
}

TEST(TestEncoderFrames, HeaderHoldsSignatureVariantAndCode) {
  struct Case {
    SignatureWord0 word0;
    SignatureByte8 byte8;
    std::optional<uint32_t> headerCode;
    std::string expected;
  };
  // The explicit length is needed because the third byte is zero: without it the string would stop
  // after two bytes.
  const std::string fixed("\x0D\x0A\x00\x0A", 4);
  // The literals are split after \xFF and \xAD because a hex escape takes in all hex digits that
  // follow, and the F of the next word is one. The last case replaces the code in the header only,
  // while the body is still encoded as kRGB.
  const Case cases[] = {
      {SignatureWord0::Nacr, SignatureByte8::FF, std::nullopt, "Nacr" + fixed + "\xFF" "FenLark" " RGB"},
      {SignatureWord0::Nacr, SignatureByte8::AD, std::nullopt, "Nacr" + fixed + "\xAD" "FenLark" " RGB"},
      {SignatureWord0::Zaro, SignatureByte8::FF, std::nullopt, "Zaro" + fixed + "\xFF" "FenLark" " RGB"},
      {SignatureWord0::Zaro, SignatureByte8::AD, 0x33424752, "Zaro" + fixed + "\xAD" "FenLark" "RGB3"},
  };
  const Picture picture = MakeSolidPicture(3, 2, {1, 2, 3, 4});
  for (const Case& c : cases) {
    EncodeOptions options;
    options.word0 = c.word0;
    options.byte8 = c.byte8;
    options.headerCode = c.headerCode;
    const EncodedFrame frame = EncodeFrame(kRGB, picture, RowKind::Coded, options);
    EXPECT_EQ(std::string(frame.bytes.begin(), frame.bytes.begin() + kHeaderBytes), c.expected);
  }
}

// The body moves by startBit bits and nothing else changes; the frame ends in
// zero bits at a whole word, with extraZeroWords more words.
TEST(TestEncoderFrames, StartBitShiftsTheBodyAndPadsToWords) {
  const Picture picture = MakeSyntheticPicture(7, 5, 3);
  const auto rows = MixedRows(5, 11);
  const EncodedFrame plain = EncodeFrame(kARGB, picture, rows);
  // Offsets inside the first word, exactly one word, and beyond one and two words, so both the
  // word index and the bit offset of the end have to carry.
  for (uint32_t startBit : {1u, 7u, 31u, 32u, 37u, 95u}) {
    SCOPED_TRACE(startBit);
    EncodeOptions options;
    options.startBit = startBit;
    options.extraZeroWords = 2;
    const EncodedFrame frame = EncodeFrame(kARGB, picture, rows, options);
    EXPECT_EQ(frame.startBit, startBit);
    EXPECT_EQ(frame.BodyBits(), plain.BodyBits());
    EXPECT_EQ(frame.EndWordIndex(), kBodyWordIndex + (startBit + plain.endBit) / 32);
    EXPECT_EQ(frame.EndBitOffset(), (startBit + plain.endBit) % 32);
    // Rounds the end up to a whole word before adding the two extra ones: an end at bit 65 would
    // give (65 + 31) / 32 = 3 words, then 5.
    EXPECT_EQ(frame.bytes.size(), kHeaderBytes + 4 * ((frame.endBit + 31) / 32 + 2));
    // BitAt counts from the first byte of the frame, whereas startBit and endBit count from the
    // first bit after the header.
    const uint64_t origin = 8 * kHeaderBytes;
    for (uint64_t i = 0; i < 8 * (frame.bytes.size() - kHeaderBytes); ++i) {
      // Bits before startBit and from endBit on have to be zero, so this checks the leading gap,
      // the padding and the extra words along with the shifted body.
      const bool inBody = i >= startBit && i < frame.endBit;
      const unsigned expected = inBody ? BitAt(plain.bytes, origin + i - startBit) : 0u;
      ASSERT_EQ(BitAt(frame.bytes, origin + i), expected) << "bit " << i;
    }
    for (std::size_t row = 0; row < rows.size(); ++row)
      EXPECT_EQ(frame.rowEndBits[row], plain.rowEndBits[row] + startBit);
  }
}

// ---------------------------------------------------------------------------
// Round trip through a plain reader of the RGB 8-bit progressive row syntax

struct PlainReader {
  // A reference, not a copy: the frame's bytes must outlive the reader.
  const std::vector<uint8_t>& bytes;
  // Next unread bit, counted from the start of the frame, header included.
  uint64_t position;

  uint32_t Read(int n) {
    uint32_t value = 0;
    for (int i = 0; i < n; ++i) value = (value << 1) | BitAt(bytes, position++);
    return value;
  }
  // Reads bits until they equal a codeword of `code`.
  uint32_t Symbol(std::span<const Codeword> code) {
    // Bits are added one at a time and the first match is taken, which is right only because the
    // codes are prefix-free. The length must match as well as the value, since 00 and 000 are both
    // 0. With no match after 16 bits the test is marked as failed, and decoding goes on with
    // symbol 0.
    uint32_t bits = 0;
    for (int length = 1; length <= 16; ++length) {
      bits = (bits << 1) | Read(1);
      for (std::size_t v = 0; v < code.size(); ++v)
        if (code[v].length == length && code[v].bits == bits) return static_cast<uint32_t>(v);
    }
    ADD_FAILURE() << "no codeword";
    return 0;
  }
};

// Integer division truncates towards zero, so a negative sum with a remainder needs one less: -510
// / 4 is -127 with remainder -2, and the floor is -128.
int FloorQuarter(int sum) { return sum / 4 - (sum % 4 < 0 ? 1 : 0); }

// Reconstructs the picture from an RGB8bfp or RGBA8bfp frame started at word 5,
// bit startBit; returns the position after the last row.
uint64_t DecodePlain(const EncodedFrame& frame, bool alpha, Picture& out) {
  // The frame does not carry its dimensions, so the caller must pass `out` already sized like the
  // source picture.
  const SourceFamily& family = FamilyFor(alpha ? kARGB : kRGB);
  PlainReader reader{frame.bytes, 8 * kHeaderBytes + frame.startBit};
  // Stream order within a pixel, which differs from slot order: alpha comes first, and a source
  // without alpha starts at index 1.
  const int channels[4] = {kA, kR, kG, kB};
  const int first = alpha ? 0 : 1;
  for (int y = 0; y < out.height; ++y) {
    const bool raw = reader.Read(1) == 1;
    for (int x = 0; x < out.width; ++x) {
      if (raw) {
        for (int i = first; i < 4; ++i) out.At(x, y, channels[i]) = static_cast<uint16_t>(reader.Read(8));
        continue;
      }
      // Predictions read samples already rebuilt in `out`, from raw and coded rows alike, so one
      // wrong sample spreads to its right and below. All four must be computed before this pixel
      // is written.
      int prediction[kChannels];
      for (int c = 0; c < kChannels; ++c) {
        if (y == 0) {
          prediction[c] = x == 0 ? 128 : out.At(x - 1, y, c);
        } else if (x == 0) {
          prediction[c] = out.At(x, y - 1, c);
        } else {
          const int sum = 3 * out.At(x - 1, y, c) + 3 * out.At(x, y - 1, c) - 2 * out.At(x - 1, y - 1, c);
          // The remainder of a negative value is negative in C++, hence the added 256: -128
          // becomes 128, and 382 becomes 126.
          prediction[c] = ((FloorQuarter(sum) % 256) + 256) % 256;
        }
      }
      // Symbols have to be read in stream order: alpha first with the secondary code, then red
      // with the primary, then green and blue with the secondary.
      if (alpha) out.A(x, y) = static_cast<uint16_t>((prediction[kA] + reader.Symbol(family.secondary)) % 256);
      const uint32_t d1 = reader.Symbol(family.primary);
      const uint32_t d2 = reader.Symbol(family.secondary);
      const uint32_t d3 = reader.Symbol(family.secondary);
      out.R(x, y) = static_cast<uint16_t>((prediction[kR] + d1) % 256);
      // Undoes the chained residuals by summing them: predictions of 128 with d1 = 1, d2 = 255 and
      // d3 = 0 give R 129, G 384 mod 256 = 128 and B 128.
      out.G(x, y) = static_cast<uint16_t>((prediction[kG] + d1 + d2) % 256);
      out.B(x, y) = static_cast<uint16_t>((prediction[kB] + d1 + d2 + d3) % 256);
    }
  }
  // Drops the header bits so that the result has the same origin as endBit.
  return reader.position - 8 * kHeaderBytes;
}

TEST(TestEncoderRoundTrip, PlainReaderRecoversEveryPicture) {
  struct Source {
    const char* what;
    Picture picture;
  };
  // The one-column picture exercises only the column 0 rules, and the one-row picture only
  // prediction from the left.
  const Source sources[] = {
      {"synthetic 9x6", MakeSyntheticPicture(9, 6, 1)},
      {"noise 9x6", MakeNoisePicture(9, 6, 2)},
      {"solid 4x3", MakeSolidPicture(4, 3, {0, 255, 17, 128})},
      {"noise 1x5", MakeNoisePicture(1, 5, 3)},
      {"noise 6x1", MakeNoisePicture(6, 1, 4)},
  };
  for (const Source& source : sources) {
    const int height = source.picture.height;
    for (const auto& rows : {AllRows(height, RowKind::Raw), AllRows(height, RowKind::Coded), MixedRows(height, 5)}) {
      for (bool alpha : {false, true}) {
        SCOPED_TRACE(std::string(source.what) + (alpha ? " ARGB" : " RGB") + " first row " +
                     (rows[0] == RowKind::Raw ? "raw" : "coded"));
        EncodeOptions options;
        // An offset that is not a multiple of 8 keeps the fields off byte boundaries.
        options.startBit = 13;
        const EncodedFrame frame = EncodeFrame(alpha ? kARGB : kRGB, source.picture, rows, options);
        Picture decoded = MakePicture(source.picture.width, height);
        // Comparing the end position also catches surplus or missing bits after the last sample,
        // which the sample comparison would not notice.
        EXPECT_EQ(DecodePlain(frame, alpha, decoded), frame.endBit);
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < source.picture.width; ++x)
            for (int c = 0; c < (alpha ? 4 : 3); ++c)
              ASSERT_EQ(decoded.At(x, y, c), source.picture.At(x, y, c)) << x << "," << y << " channel " << c;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Generators against the RGB 8-bit worst-case frame size

uint32_t RGB8WorstCase(uint32_t width, uint32_t height) {
  // Includes three bytes a pixel and one flag bit a row, rounded up to bytes. For 128x64 the
  // result is 24576 + 768 + 8 + 4 = 25356 bytes.
  return 3 * width * height + 6 * width + (height + 7) / 8 + 4;
}

TEST(TestEncoderPictures, SyntheticCodesShortAndNoisePassesTheReadBound) {
  const int width = 128, height = 64;
  const uint32_t bound = RGB8WorstCase(width, height);
  const EncodedFrame synthetic = EncodeFrame(kRGB, MakeSyntheticPicture(width, height, 7), RowKind::Coded);
  // Raw size is fixed: 64 rows of 1 + 128 * 24 bits are 24584 bytes, inside the bound of 25356.
  // The coded frame below uses the same picture, so only the coding makes it longer.
  const EncodedFrame raw = EncodeFrame(kRGB, MakeNoisePicture(width, height, 7), RowKind::Raw);
  const EncodedFrame noise = EncodeFrame(kRGB, MakeNoisePicture(width, height, 7), RowKind::Coded);
  EXPECT_LT(synthetic.BodyBits(), raw.BodyBits() / 2);
  EXPECT_EQ(synthetic.FirstRowPastReadBound(bound), -1);
  EXPECT_EQ(raw.FirstRowPastReadBound(bound), -1);
  // Also rules out -1. Row 0 cannot pass the bound: with codewords of at most 16 bits it takes no
  // more than 128 * 48 + 1 bits, about 769 bytes.
  EXPECT_GE(noise.FirstRowPastReadBound(bound), 1);
  EXPECT_LT(noise.FirstRowPastReadBound(bound), height);
}

TEST(TestEncoderFrames, RefusesWhatItCannotEncode) {
  const Picture picture = MakeSolidPicture(2, 2, {1, 2, 3, 4});
  // One refusal for each documented reason: an unknown code, three row kinds for a picture of two
  // rows, and a 10-bit picture for an 8-bit family.
  EXPECT_THROW(EncodeFrame(0x12345678, picture, RowKind::Raw), std::invalid_argument);
  EXPECT_THROW(EncodeFrame(kRGB, picture, AllRows(3, RowKind::Raw)), std::invalid_argument);
  EXPECT_THROW(EncodeFrame(kRGB, MakeSolidPicture(2, 2, {1, 2, 3, 4}, 10), RowKind::Raw), std::invalid_argument);
}

}  // namespace
}  // namespace nacre::testenc
