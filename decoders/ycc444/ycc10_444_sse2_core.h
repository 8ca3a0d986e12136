// The SSE2 core of the 10-bit Y'CbCr 4:4:4 sources, progressive ("YBR\n", "CA4p") and
// interlaced (YCbCr10bv444i, "CA4i"), into 'UYVY', 'yuvs', '2vuy', 'v210', 'v216', 'v408'
// and 'v410'. It reads the stream as the scalar twins do, codeword by codeword (the
// four-channel sources' alpha is stepped over except into 'v408'). Raw rows, the first row
// of a progressive call, and in a coded row the pixels before the destination reaches a
// 16-byte boundary (the head) and after the last whole block (the tail) go through the
// scalar twin's own pixel loops and writer; the blocks between are rebuilt two pixels to a
// vector, a pixel four 16-bit lanes (A, Y', Cb, Cr), and packed into the destination's
// bytes with whole-vector stores. The scans differ only in the prediction: the progressive
// one predicts a later coded row by the gradient over the row above, kept as the 10-bit
// core's 8-byte records in the line buffer; the interlaced one predicts every coded row
// from the left, from the row-start values, and keeps nothing.
#pragma once

#include "decoders/common/sse2_predictors.h"
#include "decoders/rgb10/rgb10_sse2.h"
#include "decoders/ycc444/ycc10_444_sse2.h"
#include "decoders/ycc444/ycc444_writers.h"

namespace nacre::ycc444 {

// Codes: the source's residual codes; Sizes: its sizes, whose kProgressive names the scan.
template <class Codes, class Sizes, bool kAlpha, Dst D>
class Ycc10x444Sse2Core : public Sizes {
    static constexpr bool kProgressiveScan = Sizes::kProgressive;
    using Writer = Ycc444SourceWriter<D, Video10Kind, kAlpha>;
    static constexpr bool kKeepAlpha = kAlpha && Writer::kUsesSourceAlpha;
    using Runs = rgb10::Rgb10Runs<Codes, kAlpha, kKeepAlpha>;
    using Pixel = rgb10::Rgb10Pixel;
    static constexpr bool kPairs = Info(D).unit != Unit::kPixel;
    // Narrower coded rows go wholly through the scalar loop.
    static constexpr uint32_t kMinBlockWidth = kPairs ? 31 : 16;
    static constexpr uint32_t kVectors = kBlockPixels<D> / 2;
    // A block's vectors rebuilt one after the other in straight code, each in a register: in
    // a loop over them the compiler keeps them, and the loop's place among them, in memory.
    // At 32 bits (eight vector registers, where 64 bits have 16) the 8- and 16-bit pair
    // formats ('2vuy', 'UYVY', 'yuvs', 'v216'), and 'v410' and 'v408' from the progressive
    // source with alpha, keep the loop, which times faster there.
    static constexpr bool kVectorsUnrolled =
        !kNarrowRegisters || D == Dst::kv210 || (!kPairs && !(kProgressiveScan && kAlpha));

public:
    explicit Ycc10x444Sse2Core(const DecodeCall& c)
        : writer_(c),
          width_(uint32_t(c.width)),
          head_(HeadPixels(c.dst)),
          // Blocks hold whole pairs only: an odd width's last pixel is always the tail's.
          blocks_(width_ < kMinBlockWidth ? 0 : ((kPairs ? width_ & ~1u : width_) - head_) / kBlockPixels<D>),
          records_(kProgressiveScan ? reinterpret_cast<rgb10::Rgb10Record*>(PlaceSse2Records(c.lineBuffer, head_))
                                    : nullptr),
          alphaWord_(D == Dst::kv408 && !kKeepAlpha
                         ? YccAlphaFill<VideoYcc10Samples>(Info(D).alphaSlot, c.opaqueAlpha) << 24
                         : 0)
    {
    }

    uint64_t LineBufferUsed() const { return sizeof(rgb10::Rgb10Record) * uint64_t(width_); }

    template <class Target>
    NACRE_SSE2 void DecodeRow(BitReader& reader, Target& target, bool firstRow)
    {
        uint8_t* row = target.row;
        writer_.BeginRow(row);
        // A coded row (after the first, in the progressive scan): `left` and `aboveLeft`
        // come in as the neighbours of its first pixel.
        const auto coded = [&](Pixel& left, Pixel& aboveLeft) {
            Pixels(reader, 0, blocks_ ? head_ : width_, left, aboveLeft);
            if (!blocks_) return;
            Blocks(reader, row + ByteOffset(head_), left, aboveLeft);
            const uint32_t x = head_ + blocks_ * kBlockPixels<D>;
            writer_.ContinueRow(row + ByteOffset(x), left);
            Pixels(reader, x, width_ - x, left, aboveLeft);
        };
        if constexpr (kProgressiveScan) {
            Runs::ProgressiveRow(reader, writer_, records_, width_, firstRow, coded);
        } else {
            Runs::InterlacedRow(reader, writer_, width_, [&](Pixel& left) {
                Pixel none{};
                coded(left, none);
            });
        }
        writer_.EndRow();
    }

private:
    // The pixels of a coded row done one at a time before the first block: up to the
    // destination's next 16-byte boundary, and for the 4:2:2 formats at least one pair (a
    // row's first pair filters with its own first pixel) and a whole 'v210' group.
    static uint32_t HeadPixels(const uint8_t* dst)
    {
        if constexpr (D == Dst::kv210) {
            return 6;
        } else {
            constexpr uint32_t kUnitBytes = Info(D).unitBytes;
            const uint32_t units = Sse2HeadUnits(dst, kUnitBytes, 1, 0);
            if constexpr (kPairs) return 2 * (units ? units : 16 / kUnitBytes);
            else return units;
        }
    }

    // Where pixel x's unit starts in a row (x at a block boundary).
    static size_t ByteOffset(uint32_t x)
    {
        if constexpr (D == Dst::kv210) return size_t(x / 6) * 16;
        else if constexpr (kPairs) return size_t(x / 2) * Info(D).unitBytes;
        else return size_t(x) * Info(D).unitBytes;
    }

    // `count` pixels of a coded row from column x, through the scalar twin's loop.
    void Pixels(BitReader& reader, uint32_t x, uint32_t count, Pixel& left, Pixel& aboveLeft)
    {
        if constexpr (kProgressiveScan) Runs::Gradient(reader, writer_, records_ + x, count, left, aboveLeft);
        else Runs::template Left<false>(reader, writer_, nullptr, count, left);
    }

    NACRE_SSE2 void Blocks(BitReader& rowReader, uint8_t* out, Pixel& leftPixel, Pixel& aboveLeftPixel)
    {
        WithOwnReader(rowReader, [&](auto& reader) NACRE_ALWAYS_INLINE_LAMBDA NACRE_SSE2 {
            BlocksWith(reader, out, leftPixel, aboveLeftPixel);
        });
    }

    template <class Reader>
    NACRE_SSE2 NACRE_ALWAYS_INLINE void BlocksWith(Reader& reader, uint8_t* out, Pixel& leftPixel,
                                                   Pixel& aboveLeftPixel)
    {
        const __m128i mask = rgb10::SampleLanes<kKeepAlpha>();
        const __m128i alpha = _mm_set1_epi32(int(alphaWord_));
        [[maybe_unused]] const ycc422::V210Lanes v210 = ycc422::MakeV210Lanes();
        // The pixel before the block in both halves.
        __m128i left = rgb10::Lanes(leftPixel);
        left = _mm_unpacklo_epi64(left, left);
        [[maybe_unused]] __m128i aboveLeft = rgb10::Lanes(aboveLeftPixel);
        // The chroma of the pixel before the block's first pair.
        __m128i before = SecondPixelChroma(left);
        [[maybe_unused]] __m128i* records = nullptr;
        if constexpr (kProgressiveScan) records = reinterpret_cast<__m128i*>(records_ + head_);
        for (uint32_t b = 0; b < blocks_; ++b, out += kBlockBytes<D>) {
            __m128i v[kVectors];
            const auto vector = [&](uint32_t i) NACRE_ALWAYS_INLINE_LAMBDA NACRE_SSE2 {
                const __m128i r0 = rgb10::ReadResidualLanes<Codes, kAlpha, kKeepAlpha>(reader);
                const __m128i r1 = rgb10::ReadResidualLanes<Codes, kAlpha, kKeepAlpha>(reader);
                if constexpr (kProgressiveScan) {
                    const __m128i above = _mm_loadu_si128(records + i);
                    v[i] = GradientPair(left, aboveLeft, above, _mm_unpacklo_epi64(r0, r1), mask);
                    aboveLeft = _mm_unpackhi_epi64(above, above);
                    _mm_storeu_si128(records + i, v[i]);
                } else {
                    v[i] = LeftPair(left, r0, r1, mask);
                }
                left = _mm_unpackhi_epi64(v[i], v[i]);
            };
            if constexpr (kVectorsUnrolled) {
#pragma GCC unroll 4
                for (uint32_t i = 0; i < kVectors; ++i) vector(i);
            } else {
                for (uint32_t i = 0; i < kVectors; ++i) vector(i);
            }
            if constexpr (kProgressiveScan) records += kVectors;
            if constexpr (D == Dst::kv410) StoreV410Block(out, v[0], v[1]);
            else if constexpr (D == Dst::kv408) StoreV408Block(out, v[0], v[1], alpha);
            else if constexpr (D == Dst::kv210) StoreV210Group(out, v, before, v210);
            else StorePairBlock<D>(out, v, before);
            before = SecondPixelChroma(v[kVectors - 1]);
        }
        leftPixel = rgb10::PixelOf(left);
        if constexpr (kProgressiveScan) aboveLeftPixel = rgb10::PixelOf(aboveLeft);
    }

    Writer writer_;
    uint32_t width_;
    uint32_t head_;
    uint32_t blocks_;
    rgb10::Rgb10Record* records_;  // the row above (progressive scan only)
    uint32_t alphaWord_;           // 'v408' from a three-channel source: the alpha byte's fill, in place
};

}  // namespace nacre::ycc444
