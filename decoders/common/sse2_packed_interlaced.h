// The SSE2 core of the interlaced sources of three 8-bit samples a pixel, four with alpha,
// coded the way the RGB 8-bit sources code them (a raw pixel as its bytes, a coded one as one
// residual a sample, every row predicted from the left): " rGB", "ArGB" and the interlaced
// 8-bit Y'CbCr 4:4:4[:4] sources. It reads the stream as the scalar core does. A coded row
// starts from the first pixel of the row above (kept by the core, as the scalar core keeps
// it); its pixels before the first whole block and after the last go one at a time, the rest
// four pixels at a time: the left prediction is the running sum of the residuals along the
// block in byte lanes, which wrap modulo 256 as the samples do, plus the pixel before the
// block. Pixels are 4-byte entries in the order a Layout gives; an Output turns them into
// destination bytes. Every vector access is unaligned-safe, so a call off the dispatchers'
// gate still writes its twin's bytes. No line buffer.
//
// Stream: kAlpha, kRowStartPixel (fields r, g, b, a), MaxRowBits(w), ReadResiduals(reader)
//         (fields a, r, g, b: the value each sample's prediction moves by, 0 for a missing
//         alpha), kPixelsPerRefill, ReadResidualBlock<kFirst>(reader) (the residuals of four
//         pixels, bytes a, r, g, b a pixel, modulo 256, with a refill before every
//         kPixelsPerRefill-th pixel counted from kFirst pixels before the four).
// Output: as for PackedProgressiveSse2Core (sse2_packed_progressive.h).
#pragma once

#include <cstdint>
#include <numeric>
#include <utility>

#include "decoders/common/bit_reader.h"
#include "decoders/common/sse2.h"
#include "decoders/common/sse2_packed_entries.h"

namespace nacre {

// `fill` is ORed into every raw entry and the row-start entry: the alpha byte of a source
// without alpha. Its residuals are 0, so every sum gives it back.
template <class Stream, class Layout, class Output>
class PackedInterlacedSse2Core {
    static constexpr uint32_t kGroups = Output::kBlockPixels / 4;
    static constexpr uint32_t kSpanBlocks =
        Stream::kPixelsPerRefill / std::gcd(Output::kBlockPixels, uint32_t(Stream::kPixelsPerRefill));

public:
    static constexpr bool kProgressive = false;
    static uint64_t MaxRowBits(uint32_t w) { return Stream::MaxRowBits(w); }

    PackedInterlacedSse2Core(const DecodeCall& c, uint32_t fill, Output output)
        : width_(uint32_t(c.width)),
          fill_(fill),
          head_(Output::HeadPixels(c.dst, width_)),
          rowStart_(Layout::template FromStreamPixel<Stream::kAlpha>(Stream::kRowStartPixel) | fill),
          out_(output)
    {
    }

    template <class Target>
    NACRE_FLATTEN NACRE_SSE2 void DecodeRow(BitReader& reader, Target& target, bool /*firstRow*/)
    {
        out_.BeginRow(target.row);
        reader.Refill();
        if (reader.Read(1)) {
            rowStart_ = Layout::template ReadRawEntry<Stream::kAlpha>(reader) | fill_;
            out_.Pixel(0, rowStart_);
            for (uint32_t x = 1; x < width_; ++x) out_.Pixel(x, Layout::template ReadRawEntry<Stream::kAlpha>(reader) | fill_);
        } else {
            uint32_t left = rowStart_;
            uint32_t x = 0;
            for (; x < head_; ++x) left = ScalarPixel(reader, x, left);
            if (x + Output::kBlockPixels <= width_) left = Blocks(reader, x, left);
            for (; x < width_; ++x) left = ScalarPixel(reader, x, left);
            rowStart_ = first_;
        }
        out_.EndRow();
    }

private:
    inline uint32_t ScalarPixel(BitReader& reader, uint32_t x, uint32_t left)
    {
        const uint32_t entry = NextLeftPredictedEntry<Layout, Stream>(reader, left);
        out_.Pixel(x, entry);
        if (x == 0) first_ = entry;
        return entry;
    }

    // Blocks from pixel x while a whole one remains; returns the last pixel's entry. They go
    // kSpanBlocks at a time, so that the stream's refills, one before every
    // kPixelsPerRefill-th pixel, fall where they fall in the scalar core's groups (three
    // pixels a refill with alpha: one block of four would refill twice); the blocks after
    // the last whole span start a refill group each.
    NACRE_SSE2 uint32_t Blocks(BitReader& rowReader, uint32_t& x, uint32_t left)
    {
        __m128i previous = _mm_set1_epi32(int(left));
        WithOwnReader(rowReader, [&](auto& reader) NACRE_ALWAYS_INLINE_LAMBDA NACRE_SSE2 {
            constexpr uint32_t kSpanPixels = kSpanBlocks * Output::kBlockPixels;
            for (; x + kSpanPixels <= width_; x += kSpanPixels)
                Span(reader, x, previous, std::make_integer_sequence<uint32_t, kSpanBlocks>{});
            if constexpr (kSpanBlocks > 1)
                for (; x + Output::kBlockPixels <= width_; x += Output::kBlockPixels) Block<0>(reader, x, previous);
        });
        return uint32_t(_mm_cvtsi128_si32(previous));
    }

    template <class Reader, uint32_t... kBlock>
    NACRE_SSE2 NACRE_ALWAYS_INLINE void Span(Reader& reader, uint32_t x, __m128i& previous,
                                             std::integer_sequence<uint32_t, kBlock...>)
    {
        (Block<kBlock * Output::kBlockPixels>(reader, x + kBlock * Output::kBlockPixels, previous), ...);
    }

    // The block at pixel x, kFirst pixels into its span.
    template <uint32_t kFirst, class Reader>
    NACRE_SSE2 NACRE_ALWAYS_INLINE void Block(Reader& reader, uint32_t x, __m128i& previous)
    {
        __m128i groups[kGroups];
        ReadGroups<kFirst>(reader, groups, previous, std::make_integer_sequence<uint32_t, kGroups>{});
        if (x == 0) first_ = uint32_t(_mm_cvtsi128_si32(groups[0]));
        out_.Block(x, groups);
    }

    template <uint32_t kFirst, class Reader, uint32_t... kGroup>
    NACRE_SSE2 static NACRE_ALWAYS_INLINE void ReadGroups(Reader& reader, __m128i* groups, __m128i& previous,
                                                          std::integer_sequence<uint32_t, kGroup...>)
    {
        ((groups[kGroup] = NextGroup(Stream::template ReadResidualBlock<kFirst + 4 * kGroup>(reader), previous)), ...);
    }

    // Four pixels from their residuals (stream order) and the pixel before them, in every
    // lane of `previous`, which becomes the last of the four.
    NACRE_SSE2 static NACRE_ALWAYS_INLINE __m128i NextGroup(__m128i residuals, __m128i& previous)
    {
        __m128i sum = Layout::FromStreamBytes(residuals);
        // Pixel j of the group gets the residuals of pixels 0 to j.
        sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 4));
        sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 8));
        const __m128i group = _mm_add_epi8(sum, previous);
        previous = _mm_shuffle_epi32(group, 0xFF);
        return group;
    }

    uint32_t width_;
    uint32_t fill_;
    uint32_t head_;
    uint32_t rowStart_;  // where a coded row starts: the first row's values, then the row above's first pixel
    uint32_t first_ = 0;
    Output out_;
};

}  // namespace nacre
