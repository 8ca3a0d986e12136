/*
 * Turns a picture into the bytes of a coded frame: a header, optional zero bits, then the rows one
 * after another. EncodeFrame looks up the family, writes the header and hands the body to
 * EncodeRows, which regroups each row by channel, then writes samples directly or predicts them
 * and writes codewords for the residuals. Prediction reads the current and previous regrouped
 * rows, so rows have to be encoded top to bottom. Bit positions recorded at row ends let
 * FirstRowPastReadBound tell which row first exceeds a read limit.
 */
#include "support/test_encoder.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace nacre::testenc {
namespace {

// The samples of one row as each channel's own sequence along the row: a
// channel coded k times a unit has k samples per unit.
struct RowSequences {
  // Sample k of a channel in unit u sits at u * perUnit + k, so index - 1 is the left neighbour
  // even across a unit boundary.
  std::array<std::vector<uint16_t>, kChannels> channel;
};

struct UnitLayout {
  int units = 0;
  std::array<int, kChannels> perUnit{};  // samples of each channel per unit
  std::vector<int> occurrence;          // per field: its index among its channel's fields
};

// Units round up: width 5 with 2 pixels per unit gives (5 + 1) / 2 = 3. Fields on channels 0, 1,
// 0, 2 get occurrences 0, 0, 1, 0 and leave perUnit at 2, 1, 1.
UnitLayout LayoutOf(const SourceFamily& family, int width) {
  UnitLayout layout;
  layout.units = (width + family.pixelsPerUnit - 1) / family.pixelsPerUnit;
  for (const StreamField& field : family.fields) layout.occurrence.push_back(layout.perUnit[field.channel]++);
  return layout;
}

// A unit that reaches past the right edge repeats the row's last pixel.
void FillSequences(const SourceFamily& family, const UnitLayout& layout, const Picture& picture, int y,
                   RowSequences& row) {
  for (int c = 0; c < kChannels; ++c) row.channel[c].assign(static_cast<std::size_t>(layout.units) * layout.perUnit[c], 0);
  for (int u = 0; u < layout.units; ++u) {
    for (std::size_t f = 0; f < family.fields.size(); ++f) {
      const StreamField& field = family.fields[f];
      // With width 5 and 2 pixels per unit, the second pixel of unit 2 would be x = 5 and is
      // clamped to 4.
      const int x = std::min(u * family.pixelsPerUnit + field.pixel, picture.width - 1);
      row.channel[field.channel][u * layout.perUnit[field.channel] + layout.occurrence[f]] =
          picture.At(x, y, field.channel);
    }
  }
}

// `dropped` >= 0: a reduced-precision row, left-predicted from the row-start value >> dropped.
int Predict(const SourceFamily& family, int channel, int index, bool firstRow, const RowSequences& current,
            const RowSequences& previous, int dropped) {
  const ChannelRule& channelRule = family.channels[channel];
  const int mask = (1 << family.bitDepth) - 1;
  // The first row has no row above, and a reduced-precision row ignores the one it has, so both
  // fall back to left prediction whatever the channel's rule.
  const Prediction rule = firstRow || dropped >= 0 ? Prediction::Left : channelRule.laterRows;
  if (rule == Prediction::Left) {
    if (index > 0) return current.channel[channel][index - 1];
    if (dropped >= 0) return channelRule.rowStartValue >> dropped;
    if (firstRow || family.laterRowStart == RowStart::Constant) return channelRule.rowStartValue;
    return previous.channel[channel][0];
  }
  // From here on the row is neither first nor reduced, so previous holds a full row of the same
  // layout. The first sample has no left neighbour and uses the one above alone.
  const int above = previous.channel[channel][index];
  if (index == 0) return above;
  const int left = current.channel[channel][index - 1];
  const int aboveLeft = previous.channel[channel][index - 1];
  // Arithmetic right shifts of a signed value: floor division by 4 and by 2.
  if (rule == Prediction::Gradient) return ((3 * left + 3 * above - 2 * aboveLeft) >> 2) & mask;
  // Both neighbours are reread as signed bytes before subtracting, which changes the result once
  // they straddle 128. With left 200, above-left 100, above 50 and 8 bits: (-56 - 100) >> 1 = -78,
  // and 50 - 78 wraps to 228; the unsigned form below gives 100.
  if (rule == Prediction::SignedHalfGradient)
    return (above + ((static_cast<int8_t>(left) - static_cast<int8_t>(aboveLeft)) >> 1)) & mask;
  return (above + ((left - aboveLeft) >> 1)) & mask;
}

}  // namespace

// An unknown code throws, so callers never get a fallback family.
const SourceFamily& FamilyFor(uint32_t sourceFormat) {
  for (const SourceFamily& family : Families())
    if (family.sourceFormat == sourceFormat) return family;
  throw std::invalid_argument("test encoder: no family for source-format code " + std::to_string(sourceFormat));
}

// The symbol is not range-checked here; EncodeRows masks it to the bit depth, so each table needs
// 2^bitDepth entries.
const Codeword& CodewordOf(const SourceFamily& family, CodeId code, uint32_t symbol) {
  return (code == CodeId::Primary ? family.primary : family.secondary)[symbol];
}

// A negative height yields an empty plan instead of a huge size_t.
std::vector<RowKind> AllRows(int height, RowKind kind) {
  return std::vector<RowKind>(static_cast<std::size_t>(std::max(height, 0)), kind);
}

std::vector<RowKind> MixedRows(int height, uint32_t seed) {
  TestRandom random(seed);
  std::vector<RowKind> rows;
  for (int y = 0; y < height; ++y) rows.push_back(random.Below(2) ? RowKind::Raw : RowKind::Coded);
  // If the draws came out all alike, one row after the first is flipped, so a plan of two or more
  // rows always contains both kinds.
  if (height >= 2 && std::count(rows.begin(), rows.end(), rows[0]) == height)
    rows[random.Below(static_cast<uint32_t>(height - 1)) + 1] = rows[0] == RowKind::Raw ? RowKind::Coded : RowKind::Raw;
  return rows;
}

std::array<uint8_t, kHeaderBytes> FrameHeader(uint32_t code, SignatureWord0 word0, SignatureByte8 byte8) {
  std::array<uint8_t, kHeaderBytes> header{};
  const char* name = word0 == SignatureWord0::Nacr ? "Nacr" : "Zaro";
  const uint8_t fixed[4] = {0x0D, 0x0A, 0x00, 0x0A};
  const char* lark = "FenLark";
  for (int i = 0; i < 4; ++i) header[i] = static_cast<uint8_t>(name[i]);
  for (int i = 0; i < 4; ++i) header[4 + i] = fixed[i];
  header[8] = static_cast<uint8_t>(byte8);
  for (int i = 0; i < 7; ++i) header[9 + i] = static_cast<uint8_t>(lark[i]);
  // The code is stored least significant byte first: 0x01020304 becomes 04 03 02 01.
  for (int i = 0; i < 4; ++i) header[16 + i] = static_cast<uint8_t>(code >> (8 * i));
  return header;
}

// Returns the position just after each row, counted from the start of the writer, so the caller
// has to subtract whatever precedes the body. Mismatched plans or bit depth throw before anything
// is written.
std::vector<uint64_t> EncodeRows(const SourceFamily& family, const Picture& picture, std::span<const RowKind> rows,
                                 BitWriter& out, std::span<const int> reducedPrecision) {
  if (rows.size() != static_cast<std::size_t>(picture.height))
    throw std::invalid_argument("test encoder: row plan and picture height differ");
  if (!reducedPrecision.empty() && reducedPrecision.size() != rows.size())
    throw std::invalid_argument("test encoder: reduced-precision plan and picture height differ");
  if (picture.bitDepth != family.bitDepth)
    throw std::invalid_argument("test encoder: picture bit depth differs from the family's");
  const UnitLayout layout = LayoutOf(family, picture.width);
  const uint32_t mask = (1u << family.bitDepth) - 1;
  const std::size_t fieldCount = family.fields.size();
  RowSequences current, previous;
  std::vector<uint32_t> residual(fieldCount);
  std::vector<uint64_t> rowEnds;
  for (int y = 0; y < picture.height; ++y) {
    // The row just encoded becomes previous, and the old buffers are refilled. For row 0 previous
    // is still empty, which Predict never reads when firstRow is set.
    std::swap(current, previous);
    FillSequences(family, layout, picture, y, current);
    const bool raw = rows[y] == RowKind::Raw;
    const int dropped = reducedPrecision.empty() ? -1 : reducedPrecision[y];
    const int sampleBits = family.bitDepth - std::max(dropped, 0);
    if (dropped < 0) {
      out.Put(raw ? 1 : 0, 1);
    } else {
      // Samples are reduced before the unit loop so that left prediction works on the shifted
      // values.
      for (auto& sequence : current.channel)
        for (uint16_t& sample : sequence) sample = static_cast<uint16_t>(sample >> dropped);
      // The prefix is a run of ones ended by a zero, its parity carrying the row kind: dropped 2
      // gives four ones for a coded row and five for a raw one.
      for (int ones = 2 * dropped + (raw ? 1 : 0); ones > 0; --ones) out.Put(1, 1);
      out.Put(0, 1);
    }
    for (int u = 0; u < layout.units; ++u) {
      for (std::size_t f = 0; f < fieldCount; ++f) {
        const StreamField& field = family.fields[f];
        const int index = u * layout.perUnit[field.channel] + layout.occurrence[f];
        const uint32_t sample = current.channel[field.channel][index];
        if (raw) {
          out.Put(sample, sampleBits);
          continue;
        }
        const uint32_t prediction =
            static_cast<uint32_t>(Predict(family, field.channel, index, y == 0, current, previous, dropped));
        // The difference wraps modulo 2^bitDepth: at 8 bits, sample 5 with prediction 10 gives
        // 251.
        residual[f] = (sample - prediction) & mask;
        // The plain residual is kept in residual[f] and only the coded symbol is differenced, so
        // differenceOf must name an earlier field of the same unit.
        const uint32_t coded = field.differenceOf < 0 ? residual[f] : (residual[f] - residual[field.differenceOf]) & mask;
        out.PutCodeword(CodewordOf(family, field.code, coded));
      }
    }
    rowEnds.push_back(out.bitCount);
  }
  return rowEnds;
}

EncodedFrame EncodeFrame(uint32_t sourceFormat, const Picture& picture, std::span<const RowKind> rows,
                         const EncodeOptions& options) {
  const SourceFamily& family = FamilyFor(sourceFormat);
  const auto header = FrameHeader(options.headerCode.value_or(sourceFormat), options.word0, options.byte8);
  BitWriter out;
  for (uint8_t byte : header) out.Put(byte, 8);
  const uint64_t origin = out.bitCount;
  // Zero bits go out in chunks of at most 32: a startBit of 70 takes 32, 32 and 6.
  for (uint32_t left = options.startBit; left > 0;) {
    const int n = static_cast<int>(std::min<uint32_t>(left, 32));
    out.Put(0, n);
    left -= static_cast<uint32_t>(n);
  }
  EncodedFrame frame;
  frame.startBit = options.startBit;
  frame.rowEndBits = EncodeRows(family, picture, rows, out, options.reducedPrecision);
  // Positions become relative to the end of the header, and so still include the startBit zeros.
  for (uint64_t& end : frame.rowEndBits) end -= origin;
  // Taken before padding, so it marks the end of the last row's data.
  frame.endBit = out.bitCount - origin;
  out.PadTo(32);
  for (uint32_t i = 0; i < options.extraZeroWords; ++i) out.Put(0, 32);
  frame.bytes = std::move(out.bytes);
  return frame;
}

EncodedFrame EncodeFrame(uint32_t sourceFormat, const Picture& picture, RowKind everyRow,
                         const EncodeOptions& options) {
  return EncodeFrame(sourceFormat, picture, AllRows(picture.height, everyRow), options);
}

// Returns the first row whose end breaks the bound, or -1 if none does. With startBit 0 and a
// maximum of 8 bytes, a row ending at bit 63 fits, but one ending at bit 64 does not, since its
// next unread bit lies in a third word.
int EncodedFrame::FirstRowPastReadBound(uint32_t maxFrameBytes) const {
  // Byte offsets from the frame's first byte, as a decoder started at word 5
  // and bit startBit sees them: its start word S, its bound S + max, and the
  // word C that holds the next unread bit, which must end within the bound.
  const uint64_t start = 4 * (kBodyWordIndex + uint64_t{startBit} / 32);
  const uint64_t limit = start + maxFrameBytes;
  for (std::size_t row = 0; row < rowEndBits.size(); ++row) {
    const uint64_t word = 4 * (kBodyWordIndex + rowEndBits[row] / 32);
    if (limit < word + 4) return static_cast<int>(row);
  }
  return -1;
}

}  // namespace nacre::testenc
