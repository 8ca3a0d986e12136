// SSE2 routines of the RGB 8-bit interlaced sources into 32 (A, R, G, B). They read the
// stream as their scalar twins do; a coded row is rebuilt four pixels at a time from the
// first 16-byte boundary of the destination on: the channel differences undone and the
// left prediction summed along the four pixels in byte lanes, which wrap modulo 256 as
// the samples do, and each block written with one 16-byte store. Raw rows, the pixels
// before the first boundary, the last 0 to 3 pixels and rows narrower than 16 pixels go
// one pixel at a time. Stores are unaligned-safe, so a call off the dispatchers' gate
// still writes its twin's bytes.
#include "decoders/rgb8/rgb8_sse2.h"
#include "decoders/rgb8/rgb8bfi_core.h"

namespace nacre::rgb8 {
namespace {

template <bool kAlpha>
class Rgb8InterlacedSse2Core : public Rgb8InterlacedSizes<kAlpha> {
public:
    explicit Rgb8InterlacedSse2Core(const DecodeCall& c)
        : width_(uint32_t(c.width)),
          fill_(kAlpha ? 0 : AlphaFill(AlphaSlot::k8, c.opaqueAlpha, 0)),
          head_(Sse2HeadUnits(c.dst, 4, width_, 16))
    {
    }

    template <class Target>
    NACRE_SSE2 void DecodeRow(BitReader& reader, Target& target, bool /*firstRow*/)
    {
        uint8_t* row = target.row;
        reader.Refill();
        if (reader.Read(1)) {
            rowStart_ = ReadRgb8RawPixel<kAlpha>(reader);
            StoreLE32(row, Argb(rowStart_));
            for (uint32_t x = 1; x < width_; ++x) StoreLE32(row + 4 * x, Argb(ReadRgb8RawPixel<kAlpha>(reader)));
            return;
        }
        // The prediction of each pixel, packed as destination 32 stores it; the first
        // pixel's is the first pixel of the row above.
        uint32_t left = Argb(rowStart_);
        uint32_t x = 0;
        for (; x < head_; ++x) left = ScalarPixel(reader, row, x, left);
        if (x + 4 <= width_) left = Blocks(reader, row, x, left);
        for (; x < width_; ++x) left = ScalarPixel(reader, row, x, left);
        rowStart_ = first_;
    }

private:
    inline uint32_t Argb(const Rgb8Pixel& p) const { return (kAlpha ? p.a : fill_) | p.r << 8 | p.g << 16 | p.b << 24; }
    static inline Rgb8Pixel Unpack(uint32_t v) { return Rgb8Pixel{(v >> 8) & 255, (v >> 16) & 255, v >> 24, v & 255}; }

    // One pixel as the scalar twin reconstructs it.
    inline uint32_t ScalarPixel(BitReader& reader, uint8_t* row, uint32_t x, uint32_t left)
    {
        const uint32_t v = Argb(NextLeftPredicted<kAlpha, kAlpha>(reader, Unpack(left)));
        StoreLE32(row + 4 * x, v);
        if (x == 0) first_ = Unpack(v);
        return v;
    }

    // Blocks of four pixels from column x while four remain. Without alpha the alpha bytes
    // hold the fill throughout: their residuals are 0 and the first prediction carries it.
    NACRE_SSE2 uint32_t Blocks(BitReader& reader, uint8_t* row, uint32_t& x, uint32_t left)
    {
        __m128i previous = _mm_set1_epi32(int(left));
        for (; x + 4 <= width_; x += 4) {
            __m128i sum = ReadRgb8ResidualBlock<kAlpha, RGB8bfiPrimaryCode, RGB8bfiSecondaryCode>(reader);
            // Running sums along the block: pixel j gets the residuals of pixels 0 to j.
            sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 4));
            sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 8));
            const __m128i pixels = _mm_add_epi8(sum, previous);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * x), pixels);
            previous = _mm_shuffle_epi32(pixels, 0xFF);
            if (x == 0) first_ = Unpack(uint32_t(_mm_cvtsi128_si32(pixels)));
        }
        return uint32_t(_mm_cvtsi128_si32(previous));
    }

    uint32_t width_;
    uint32_t fill_;
    uint32_t head_;
    Rgb8Pixel rowStart_{kRowStart, kRowStart, kRowStart, kRowStart};
    Rgb8Pixel first_{};
};

template <Source S, Dst D>
using Rgb8iSse2Core = Rgb8InterlacedSse2Core<Info(S).alpha>;

}  // namespace
}  // namespace nacre::rgb8

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask) \
    NACRE_DEFINE_SSE_ROUTINE(nacre::Sse2Binding<nacre::rgb8::Rgb8iSse2Core>::Of, source, part, dst, sig, bpp, mask)
#include "decoders/rgb8/rgb8bfi_routines.def"
