// SSE2 routines of the RGB 10-bit interlaced sources into 32, 'F210', 'F10k' and 'b64a'.
// They read the stream as their scalar twins do, codeword by codeword; a coded row is
// rebuilt four pixels at a time from the first 16-byte boundary of the destination on:
// the residuals of a pixel gathered as four 16-bit lanes (a, d1, d1 + d2, d1 + d2 + d3),
// summed along the block and onto the pixel before it (lane sums wrap modulo 2^16, a
// multiple of 1024, so the masked lanes are the samples), packed and stored. Raw rows,
// the pixels before the first boundary (the head), the last 0 to 3 pixels (the tail) and
// rows narrower than 16 pixels go through the scalar twin's own loops and writer. Stores
// are unaligned-safe, so a call off the dispatchers' gate still writes its twin's bytes.
#include "decoders/common/rgb_writers.h"
#include "decoders/common/sse2_predictors.h"
#include "decoders/rgb10/rgb10_samples.h"
#include "decoders/rgb10/rgb10_sse2.h"
#include "decoders/rgb10/rgb10bfi_codes.h"

namespace nacre::rgb10 {
namespace {

template <bool kAlpha, Dst D>
class Rgb10InterlacedSse2Core : public Rgb10Sizes<kAlpha, false> {
    using Writer = RgbWriter<D, Rgb10Samples, kAlpha>;
    static constexpr bool kKeepAlpha = kAlpha && Writer::kUsesSourceAlpha;
    using Runs = Rgb10Runs<Rgb10InterlacedCodes, kAlpha, kKeepAlpha>;
    static constexpr uint32_t kUnit = Info(D).unitBytes;

public:
    explicit Rgb10InterlacedSse2Core(const DecodeCall& c)
        : writer_(c),
          width_(uint32_t(c.width)),
          head_(Sse2HeadUnits(c.dst, kUnit, width_, 16)),
          opaque_((c.opaqueAlpha & 0xFF) != 0)
    {
    }

    template <class Target>
    NACRE_SSE2 void DecodeRow(BitReader& reader, Target& target, bool /*firstRow*/)
    {
        uint8_t* row = target.row;
        writer_.BeginRow(row);
        Runs::InterlacedRow(reader, writer_, width_, [&](Rgb10Pixel& left) {
            Runs::template Left<false>(reader, writer_, nullptr, head_, left);
            uint32_t x = head_;
            if (x + 4 <= width_) {
                Blocks(reader, row, x, left);
                writer_.BeginRow(row + kUnit * x);
            }
            Runs::template Left<false>(reader, writer_, nullptr, width_ - x, left);
        });
    }

private:
    // Blocks of four pixels from column x while four remain; `leftPixel` comes in as the
    // prediction of the first and goes out as the last pixel of the last block.
    NACRE_SSE2 void Blocks(BitReader& rowReader, uint8_t* row, uint32_t& x, Rgb10Pixel& leftPixel)
    {
        WithOwnReader(rowReader, [&](auto& reader) NACRE_ALWAYS_INLINE_LAMBDA NACRE_SSE2 {
            BlocksWith(reader, row, x, leftPixel);
        });
    }

    template <class Reader>
    NACRE_SSE2 NACRE_ALWAYS_INLINE void BlocksWith(Reader& reader, uint8_t* row, uint32_t& x, Rgb10Pixel& leftPixel)
    {
        const __m128i mask = SampleLanes<kKeepAlpha>();
        __m128i previous = Lanes(leftPixel);
        previous = _mm_unpacklo_epi64(previous, previous);
        for (; x + 4 <= width_; x += 4) {
            const __m128i r0 = ReadResidualLanes<Rgb10InterlacedCodes, kAlpha, kKeepAlpha>(reader);
            const __m128i r1 = ReadResidualLanes<Rgb10InterlacedCodes, kAlpha, kKeepAlpha>(reader);
            const __m128i r2 = ReadResidualLanes<Rgb10InterlacedCodes, kAlpha, kKeepAlpha>(reader);
            const __m128i r3 = ReadResidualLanes<Rgb10InterlacedCodes, kAlpha, kKeepAlpha>(reader);
            const __m128i v01 = LeftPair(previous, r0, r1, mask);
            const __m128i v23 = LeftPair(_mm_unpackhi_epi64(v01, v01), r2, r3, mask);
            previous = _mm_unpackhi_epi64(v23, v23);
            StoreRgb10Block<D, kAlpha>(row + kUnit * x, v01, v23, opaque_);
        }
        leftPixel = PixelOf(previous);
    }

    Writer writer_;
    uint32_t width_;
    uint32_t head_;
    bool opaque_;
};

template <Source S, Dst D>
using Rgb10iSse2Core = Rgb10InterlacedSse2Core<Info(S).alpha, D>;

}  // namespace
}  // namespace nacre::rgb10

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask) \
    NACRE_DEFINE_SSE_ROUTINE(nacre::Sse2Binding<nacre::rgb10::Rgb10iSse2Core>::Of, source, part, dst, sig, bpp, mask)
#include "decoders/rgb10/rgb10bfi_routines.def"
