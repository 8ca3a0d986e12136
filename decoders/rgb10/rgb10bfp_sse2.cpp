// SSE2 routines of the RGB 10-bit progressive sources into 32, 'F210', 'F10k' and 'b64a'.
// They read the stream as their scalar twins do, codeword by codeword; the coded rows
// after the first are rebuilt four pixels at a time, a pixel being four 16-bit lanes
// (A, R, G, B) and a vector two pixels. The first row, raw rows, and the pixels before
// the destination reaches a 16-byte boundary (the head) and after the last whole block
// (the tail) go through the scalar twin's own loops and writer.
#include "decoders/common/rgb_writers.h"
#include "decoders/common/sse2_predictors.h"
#include "decoders/rgb10/rgb10_samples.h"
#include "decoders/rgb10/rgb10_sse2.h"
#include "decoders/rgb10/rgb10bfp_codes.h"

namespace nacre::rgb10 {
namespace {

template <bool kAlpha, Dst D>
class Rgb10ProgressiveSse2Core : public Rgb10Sizes<kAlpha, true> {
    using Writer = RgbWriter<D, Rgb10Samples, kAlpha>;
    static constexpr bool kKeepAlpha = kAlpha && Writer::kUsesSourceAlpha;
    using Runs = Rgb10Runs<Rgb10ProgressiveCodes, kAlpha, kKeepAlpha>;
    static constexpr uint32_t kUnit = Info(D).unitBytes;

public:
    explicit Rgb10ProgressiveSse2Core(const DecodeCall& c)
        : writer_(c),
          width_(uint32_t(c.width)),
          head_(Sse2HeadUnits(c.dst, kUnit, width_, 16)),
          records_(reinterpret_cast<Rgb10Record*>(PlaceSse2Records(c.lineBuffer, head_))),
          opaque_((c.opaqueAlpha & 0xFF) != 0)
    {
    }

    uint64_t LineBufferUsed() const { return sizeof(Rgb10Record) * uint64_t(width_); }

    template <class Target>
    NACRE_SSE2 void DecodeRow(BitReader& reader, Target& target, bool firstRow)
    {
        uint8_t* row = target.row;
        writer_.BeginRow(row);
        Runs::ProgressiveRow(reader, writer_, records_, width_, firstRow, [&](Rgb10Pixel& left, Rgb10Pixel& aboveLeft) {
            Runs::Gradient(reader, writer_, records_, head_, left, aboveLeft);
            uint32_t x = head_;
            if (x + 4 <= width_) Blocks(reader, row, x, left, aboveLeft);
            writer_.BeginRow(row + kUnit * x);
            Runs::Gradient(reader, writer_, records_ + x, width_ - x, left, aboveLeft);
        });
    }

private:
    NACRE_SSE2 void Blocks(BitReader& rowReader, uint8_t* row, uint32_t& x, Rgb10Pixel& leftPixel,
                           Rgb10Pixel& aboveLeftPixel)
    {
        WithOwnReader(rowReader, [&](auto& reader) NACRE_ALWAYS_INLINE_LAMBDA NACRE_SSE2 {
            BlocksWith(reader, row, x, leftPixel, aboveLeftPixel);
        });
    }

    template <class Reader>
    NACRE_SSE2 NACRE_ALWAYS_INLINE void BlocksWith(Reader& reader, uint8_t* row, uint32_t& x, Rgb10Pixel& leftPixel,
                                                   Rgb10Pixel& aboveLeftPixel)
    {
        const __m128i mask = SampleLanes<kKeepAlpha>();
        __m128i left = Lanes(leftPixel), aboveLeft = Lanes(aboveLeftPixel);
        for (; x + 4 <= width_; x += 4) {
            // Gathered in registers: 16-bit stores read back as one vector load would stall.
            const __m128i r0 = ReadResidualLanes<Rgb10ProgressiveCodes, kAlpha, kKeepAlpha>(reader);
            const __m128i r1 = ReadResidualLanes<Rgb10ProgressiveCodes, kAlpha, kKeepAlpha>(reader);
            const __m128i r2 = ReadResidualLanes<Rgb10ProgressiveCodes, kAlpha, kKeepAlpha>(reader);
            const __m128i r3 = ReadResidualLanes<Rgb10ProgressiveCodes, kAlpha, kKeepAlpha>(reader);
            __m128i* records = reinterpret_cast<__m128i*>(records_ + x);
            const __m128i above01 = _mm_loadu_si128(records), above23 = _mm_loadu_si128(records + 1);
            const __m128i v01 =
                GradientPair(left, aboveLeft, above01, _mm_unpacklo_epi64(r0, r1), mask);
            const __m128i v23 = GradientPair(_mm_unpackhi_epi64(v01, v01), _mm_unpackhi_epi64(above01, above01),
                                             above23, _mm_unpacklo_epi64(r2, r3), mask);
            left = _mm_unpackhi_epi64(v23, v23);
            aboveLeft = _mm_unpackhi_epi64(above23, above23);
            _mm_storeu_si128(records, v01);
            _mm_storeu_si128(records + 1, v23);
            StoreRgb10Block<D, kAlpha>(row + kUnit * x, v01, v23, opaque_);
        }
        leftPixel = PixelOf(left);
        aboveLeftPixel = PixelOf(aboveLeft);
    }

    Writer writer_;
    uint32_t width_;
    uint32_t head_;
    Rgb10Record* records_;
    bool opaque_;
};

template <Source S, Dst D>
using Rgb10pSse2Core = Rgb10ProgressiveSse2Core<Info(S).alpha, D>;

}  // namespace
}  // namespace nacre::rgb10

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask) \
    NACRE_DEFINE_SSE_ROUTINE(nacre::Sse2Binding<nacre::rgb10::Rgb10pSse2Core>::Of, source, part, dst, sig, bpp, mask)
#include "decoders/rgb10/rgb10bfp_routines.def"
