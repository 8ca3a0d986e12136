// The SSE2 core of the progressive sources of three 8-bit samples a pixel, four with alpha,
// coded the way the RGB 8-bit sources code them (a raw pixel as its bytes, a coded one as
// one residual a sample, the gradient predictor over the row above): " RGB", "ARGB" and the
// 8-bit Y'CbCr 4:4:4[:4] sources. It reads the stream as the scalar core does; the first
// row, raw rows and the pixels of a later coded row before the first whole block and after
// the last go one pixel at a time, the rest four pixels at a time, each pixel's four
// samples in 16-bit lanes. The line buffer keeps the previous row as one 4-byte entry a
// pixel, its bytes in the order a Layout gives; an Output turns reconstructed entries into
// destination bytes. Every vector access is unaligned-safe, so a call off the dispatchers'
// gate still writes its twin's bytes.
//
// Stream: kAlpha, kRowStartPixel (fields r, g, b, a), LineBufferBytes(w), MaxRowBits(w),
//         ReadResiduals(reader) (fields a, r, g, b: the value each sample's prediction moves
//         by, 0 for a missing alpha), kPixelsPerRefill, ReadResidualBlock<kFirst>(reader)
//         (the residuals of four pixels, bytes a, r, g, b a pixel, modulo 256, with a
//         refill before every kPixelsPerRefill-th pixel counted from kFirst pixels before
//         the four).
// A stream's samples are named a, r, g, b after the RGB sources; a Y'CbCr source carries Y,
// Cb and Cr in r, g and b.
#pragma once

#include <cstdint>
#include <cstring>
#include <numeric>
#include <utility>

#include "decoders/common/bit_reader.h"
#include "decoders/common/predictors.h"
#include "decoders/common/sse2.h"
#include "decoders/common/sse2_packed_entries.h"
#include "decoders/common/sse2_predictors.h"

namespace nacre {

// Four pixels of a later coded row: their residuals (16 bytes, stream order a pixel) and
// the four entries above them give the four reconstructed entries. `left` and `aboveLeft`
// carry the pixel before the group and the entry above it in, as four 16-bit lanes, and
// the group's last pixel and entry out.
template <class Layout>
NACRE_SSE2 inline __m128i GradientGroup4(__m128i residuals, __m128i above, __m128i& left, __m128i& aboveLeft)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i laneMask = _mm_srli_si128(_mm_set1_epi16(0x00FF), 8);
    const __m128i resLo = Layout::FromStreamLanes(_mm_unpacklo_epi8(residuals, zero));
    const __m128i resHi = Layout::FromStreamLanes(_mm_unpackhi_epi8(residuals, zero));
    const __m128i aboveLo = _mm_unpacklo_epi8(above, zero), aboveHi = _mm_unpackhi_epi8(above, zero);
    // Pixels 0 and 1, then 2 and 3: their above-left entries are the carried one and above 0,
    // then above 1 and above 2.
    const __m128i termsLo = GradientTerms(aboveLo, _mm_unpacklo_epi64(aboveLeft, aboveLo), resLo);
    const __m128i termsHi = GradientTerms(aboveHi, _mm_unpacklo_epi64(_mm_srli_si128(aboveLo, 8), aboveHi), resHi);
    const __m128i x0 = GradientStep(left, termsLo, laneMask);
    const __m128i x1 = GradientStep(x0, _mm_srli_si128(termsLo, 8), laneMask);
    const __m128i x2 = GradientStep(x1, termsHi, laneMask);
    const __m128i x3 = GradientStep(x2, _mm_srli_si128(termsHi, 8), laneMask);
    left = x3;
    aboveLeft = _mm_srli_si128(aboveHi, 8);
    return _mm_packus_epi16(_mm_unpacklo_epi64(x0, x1), _mm_unpacklo_epi64(x2, x3));
}

// The core. `fill` is ORed into every raw entry and the row-start entry: the alpha byte of a
// source without alpha. Its residuals are 0 and every entry and carry holds it, so every
// prediction, scalar or in lanes, gives it back.
//   Output: kBlockPixels (a multiple of 4), kEntryPhase (how many times the destination's
//   16-byte phase the line buffer's moves by: 1 where an entry stands for as many
//   destination bytes as it holds, 2 where for half as many), HeadPixels(dst, width) (the pixels before the
//   first block of a later coded row: width where there are no blocks), BeginRow(row) (or
//   BeginRow(writer), the routine's writer itself), Pixel(x, entry) for every pixel from the left outside blocks, Block(x, groups) for the
//   kBlockPixels / 4 groups of reconstructed entries from pixel x, EndRow().
template <class Stream, class Layout, class Output>
class PackedProgressiveSse2Core {
    static constexpr uint32_t kGroups = Output::kBlockPixels / 4;
    static constexpr uint32_t kRefillPixels = Stream::kPixelsPerRefill;
    static constexpr uint32_t kSpanBlocks = kRefillPixels / std::gcd(Output::kBlockPixels, kRefillPixels);

public:
    static constexpr bool kProgressive = true;
    static uint32_t LineBufferBytes(uint32_t w) { return Stream::LineBufferBytes(w); }
    static uint64_t MaxRowBits(uint32_t w) { return Stream::MaxRowBits(w); }

    PackedProgressiveSse2Core(const DecodeCall& c, uint32_t fill, Output output)
        : width_(uint32_t(c.width)),
          line_(PlaceSse2LineBuffer(c.lineBuffer, c.dst, 4 * uint64_t(width_), LineBufferBytes(width_), Output::kEntryPhase)),
          fill_(fill),
          head_(Output::HeadPixels(c.dst, width_)),
          out_(output)
    {
    }

    uint64_t LineBufferUsed() const { return 4 * uint64_t(width_); }

    template <class Target>
    NACRE_FLATTEN NACRE_SSE2 void DecodeRow(BitReader& reader, Target& target, bool firstRow)
    {
        if constexpr (requires { out_.BeginRow(target); }) out_.BeginRow(target);
        else out_.BeginRow(target.row);
        reader.Refill();
        if (reader.Read(1)) {
            for (uint32_t x = 0; x < width_; ++x) Store(x, Layout::template ReadRawEntry<Stream::kAlpha>(reader) | fill_);
        } else if (firstRow) {
            uint32_t left = Layout::template FromStreamPixel<Stream::kAlpha>(Stream::kRowStartPixel) | fill_;
            for (uint32_t x = 0; x < width_; ++x) {
                left = NextLeftPredictedEntry<Layout, Stream>(reader, left);
                Store(x, left);
            }
        } else {
            CodedRow(reader);
        }
        out_.EndRow();
    }

private:
    inline uint32_t Entry(uint32_t x) const
    {
        uint32_t v;
        std::memcpy(&v, line_ + 4 * size_t(x), 4);
        return v;
    }
    inline void Store(uint32_t x, uint32_t entry)
    {
        std::memcpy(line_ + 4 * size_t(x), &entry, 4);
        out_.Pixel(x, entry);
    }

    // One pixel of a later coded row, as the scalar core reconstructs it.
    inline void ScalarPixel(BitReader& reader, uint32_t x, uint32_t& left, uint32_t& aboveLeft)
    {
        using G = PackedGradient8;
        const uint32_t above = Entry(x);
        uint32_t de, dodd;
        Layout::GradientLanes(Stream::ReadResiduals(reader), de, dodd);
        left = G::Join(G::Lanes(G::EvenLanes(left), G::EvenLanes(above), G::EvenLanes(aboveLeft), de),
                       G::Lanes(G::OddLanes(left), G::OddLanes(above), G::OddLanes(aboveLeft), dodd));
        aboveLeft = above;
        Store(x, left);
    }

    NACRE_SSE2 void CodedRow(BitReader& reader)
    {
        // In the first column left and aboveLeft are the pixel above.
        uint32_t left = Entry(0), aboveLeft = left;
        uint32_t x = 0;
        for (; x < head_; ++x) ScalarPixel(reader, x, left, aboveLeft);
        if (x + Output::kBlockPixels <= width_) Blocks(reader, x, left, aboveLeft);
        for (; x < width_; ++x) ScalarPixel(reader, x, left, aboveLeft);
    }

    // Blocks from pixel x while a whole one remains; the residuals of the next block are
    // resolved before the current one is rebuilt, in stream order, so that the lookups
    // overlap the lane arithmetic. They go kSpanBlocks at a time, so that the stream's
    // refills, one before every kPixelsPerRefill-th pixel, fall where they fall in the
    // scalar core's groups (three pixels a refill with alpha: one block of four on its own
    // would refill twice).
    NACRE_SSE2 void Blocks(BitReader& rowReader, uint32_t& x, uint32_t& leftEntry, uint32_t& aboveLeftEntry)
    {
        WithOwnReader(rowReader, [&](auto& reader) NACRE_ALWAYS_INLINE_LAMBDA NACRE_SSE2 {
            __m128i left = WidenEntry(leftEntry), aboveLeft = WidenEntry(aboveLeftEntry);
            __m128i residuals[kGroups];
            ReadBlock<0>(reader, residuals, std::make_integer_sequence<uint32_t, kGroups>{});
            while (Span(reader, x, residuals, left, aboveLeft, std::make_integer_sequence<uint32_t, kSpanBlocks>{})) {
            }
            leftEntry = NarrowEntry(left);
            aboveLeftEntry = NarrowEntry(aboveLeft);
        });
    }

    // The blocks of a span from pixel x, while whole ones remain; whether more remain.
    template <class Reader, uint32_t... kBlock>
    NACRE_SSE2 NACRE_ALWAYS_INLINE bool Span(Reader& reader, uint32_t& x, __m128i* residuals, __m128i& left,
                                             __m128i& aboveLeft, std::integer_sequence<uint32_t, kBlock...>)
    {
        return (Block<kBlock>(reader, x, residuals, left, aboveLeft) && ...);
    }

    // The residuals of the block kBlock blocks into its span.
    template <uint32_t kBlock, class Reader, uint32_t... kGroup>
    NACRE_SSE2 static NACRE_ALWAYS_INLINE void ReadBlock(Reader& reader, __m128i* residuals,
                                                         std::integer_sequence<uint32_t, kGroup...>)
    {
        ((residuals[kGroup] =
              Stream::template ReadResidualBlock<(kBlock * Output::kBlockPixels + 4 * kGroup) % kRefillPixels>(reader)),
         ...);
    }

    // The block at pixel x, kBlock blocks into its span, from its residuals; the next
    // block's residuals read first where one follows. Whether one does.
    template <uint32_t kBlock, class Reader>
    NACRE_SSE2 NACRE_ALWAYS_INLINE bool Block(Reader& reader, uint32_t& x, __m128i* residuals, __m128i& left,
                                              __m128i& aboveLeft)
    {
        __m128i current[kGroups], groups[kGroups];
        const bool more = x + 2 * Output::kBlockPixels <= width_;
        for (uint32_t g = 0; g < kGroups; ++g) current[g] = residuals[g];
        if (more) ReadBlock<(kBlock + 1) % kSpanBlocks>(reader, residuals, std::make_integer_sequence<uint32_t, kGroups>{});
        for (uint32_t g = 0; g < kGroups; ++g) {
            uint8_t* entries = line_ + 4 * size_t(x + 4 * g);
            const __m128i above = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries));
            groups[g] = GradientGroup4<Layout>(current[g], above, left, aboveLeft);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(entries), groups[g]);
        }
        out_.Block(x, groups);
        x += Output::kBlockPixels;
        return more;
    }

    uint32_t width_;
    uint8_t* line_;
    uint32_t fill_;
    uint32_t head_;
    Output out_;
};

}  // namespace nacre
