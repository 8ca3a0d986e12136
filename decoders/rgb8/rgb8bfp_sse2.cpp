// SSE2 routines of the RGB 8-bit progressive sources into 32 (A, R, G, B). They read the
// stream as their scalar twins do; the coded rows after the first are rebuilt four pixels at
// a time: the channel differences undone in byte lanes, the gradient prediction of the four
// channels of a pixel in 16-bit lanes. The line buffer holds the previous row as the
// destination's own bytes, at the destination's 16-byte phase where it fits.
#include "decoders/rgb8/rgb8_sse2.h"

namespace nacre::rgb8 {
namespace {

inline uint32_t PackArgb(const Rgb8Pixel& p, uint32_t alpha) { return alpha | p.r << 8 | p.g << 16 | p.b << 24; }
inline Rgb8Pixel UnpackArgb(uint32_t v) { return Rgb8Pixel{(v >> 8) & 255, (v >> 16) & 255, v >> 24, v & 255}; }
inline uint32_t LoadWord(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;  // little-endian machine: byte 0 in the low bits
}
inline void StoreWord(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

NACRE_SSE2 inline __m128i Widen(uint32_t argb)
{
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(argb)), _mm_setzero_si128());
}
NACRE_SSE2 inline uint32_t Narrow(__m128i lanes) { return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes))); }

// The part of a gradient step that does not depend on the pixel to the left, for two
// pixels at once: 3·above − 2·aboveLeft + 4·residual. Adding 4·residual before the shift by
// 2 adds exactly the residual after it.
NACRE_SSE2 inline __m128i GradientTerms(__m128i above, __m128i aboveLeft, __m128i residual)
{
    const __m128i a3 = _mm_add_epi16(above, _mm_add_epi16(above, above));
    return _mm_add_epi16(_mm_sub_epi16(a3, _mm_add_epi16(aboveLeft, aboveLeft)), _mm_slli_epi16(residual, 2));
}

// floor((3·left + terms) / 4) modulo 256 in lanes 0 to 3: the one step that waits for the
// pixel to its left. A negative sum wraps to sum + 65536, whose logical shift adds 16384,
// a multiple of 256; the lane mask also clears lanes 4 to 7.
NACRE_SSE2 inline __m128i GradientStep(__m128i left, __m128i terms, __m128i laneMask)
{
    const __m128i t = _mm_add_epi16(_mm_add_epi16(left, _mm_add_epi16(left, left)), terms);
    return _mm_and_si128(_mm_srli_epi16(t, 2), laneMask);
}

template <bool kAlpha>
class Rgb8ProgressiveSse2Core : public Rgb8ProgressiveSizes<kAlpha> {
public:
    explicit Rgb8ProgressiveSse2Core(const DecodeCall& c)
        : width_(uint32_t(c.width)),
          line_(PlaceSse2LineBuffer(c.lineBuffer, c.dst, 4 * uint64_t(width_),
                                    Rgb8ProgressiveSizes<kAlpha>::LineBufferBytes(width_))),
          fill_(kAlpha ? 0 : AlphaFill(AlphaSlot::k8, c.opaqueAlpha, 0)),
          head_(Sse2HeadUnits(c.dst, 4, width_, 16))
    {
    }

    uint64_t LineBufferUsed() const { return 4 * uint64_t(width_); }

    template <class Target>
    NACRE_SSE2 void DecodeRow(BitReader& reader, Target& target, bool firstRow)
    {
        uint8_t* row = target.row;
        reader.Refill();
        if (reader.Read(1)) {
            for (uint32_t x = 0; x < width_; ++x) Store(row, x, ReadRgb8RawPixel<kAlpha>(reader));
        } else if (firstRow) {
            Rgb8Pixel p{kRowStart, kRowStart, kRowStart, kRowStart};
            for (uint32_t x = 0; x < width_; ++x) {
                const Rgb8Residuals d = ReadRgb8Residuals<kAlpha>(reader);
                p = Rgb8Pixel{(p.r + d.r) & 255, (p.g + d.g) & 255, (p.b + d.b) & 255, (p.a + d.a) & 255};
                Store(row, x, p);
            }
        } else {
            CodedRow(reader, row);
        }
    }

private:
    inline uint32_t Alpha(const Rgb8Pixel& p) const { return kAlpha ? p.a : fill_; }
    inline void Store(uint8_t* row, uint32_t x, const Rgb8Pixel& p)
    {
        const uint32_t v = PackArgb(p, Alpha(p));
        StoreWord(row + 4 * x, v);
        StoreWord(line_ + 4 * x, v);
    }

    // One pixel of a later coded row, as the scalar twin reconstructs it.
    inline void ScalarPixel(BitReader& reader, uint8_t* row, uint32_t x, Rgb8Pixel& left, Rgb8Pixel& aboveLeft)
    {
        const Rgb8Pixel above = UnpackArgb(LoadWord(line_ + 4 * x));
        left = ReconstructGradient<kAlpha>(left, above, aboveLeft, ReadRgb8Residuals<kAlpha>(reader));
        aboveLeft = above;
        Store(row, x, left);
    }

    NACRE_SSE2 void CodedRow(BitReader& reader, uint8_t* row)
    {
        Rgb8Pixel left = UnpackArgb(LoadWord(line_));
        Rgb8Pixel aboveLeft = left;
        uint32_t x = 0;
        for (; x < head_; ++x) ScalarPixel(reader, row, x, left, aboveLeft);
        if (x + 4 <= width_) VectorGroups(reader, row, x, left, aboveLeft);
        for (; x < width_; ++x) ScalarPixel(reader, row, x, left, aboveLeft);
    }

    NACRE_SSE2 void VectorGroups(BitReader& reader, uint8_t* row, uint32_t& x, Rgb8Pixel& leftPixel,
                                 Rgb8Pixel& aboveLeftPixel)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i laneMask = _mm_srli_si128(_mm_set1_epi16(0x00FF), 8);
        const __m128i fill = _mm_set1_epi32(int(fill_));
        __m128i left = Widen(PackArgb(leftPixel, kAlpha ? leftPixel.a : 0));
        __m128i aboveLeft = Widen(PackArgb(aboveLeftPixel, kAlpha ? aboveLeftPixel.a : 0));
        for (; x + 4 <= width_; x += 4) {
            const __m128i res = ReadRgb8ResidualBlock<kAlpha>(reader);
            const __m128i above = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line_ + 4 * x));
            const __m128i resLo = _mm_unpacklo_epi8(res, zero), resHi = _mm_unpackhi_epi8(res, zero);
            const __m128i aboveLo = _mm_unpacklo_epi8(above, zero), aboveHi = _mm_unpackhi_epi8(above, zero);
            // Pixels 0 and 1, then 2 and 3: their above-left pixels are the carried one and above 0,
            // then above 1 and above 2.
            const __m128i termsLo =
                GradientTerms(aboveLo, _mm_unpacklo_epi64(aboveLeft, aboveLo), resLo);
            const __m128i termsHi =
                GradientTerms(aboveHi, _mm_unpacklo_epi64(_mm_srli_si128(aboveLo, 8), aboveHi), resHi);
            const __m128i x0 = GradientStep(left, termsLo, laneMask);
            const __m128i x1 = GradientStep(x0, _mm_srli_si128(termsLo, 8), laneMask);
            const __m128i x2 = GradientStep(x1, termsHi, laneMask);
            const __m128i x3 = GradientStep(x2, _mm_srli_si128(termsHi, 8), laneMask);
            left = x3;
            aboveLeft = _mm_srli_si128(aboveHi, 8);
            const __m128i out = _mm_or_si128(
                _mm_packus_epi16(_mm_unpacklo_epi64(x0, x1), _mm_unpacklo_epi64(x2, x3)), fill);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * x), out);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(line_ + 4 * x), out);
        }
        leftPixel = UnpackArgb(Narrow(left));
        aboveLeftPixel = UnpackArgb(Narrow(aboveLeft));
    }

    uint32_t width_;
    uint8_t* line_;
    uint32_t fill_;
    uint32_t head_;
};

template <Source S, Dst D>
using Rgb8pSse2Core = Rgb8ProgressiveSse2Core<Info(S).alpha>;

}  // namespace
}  // namespace nacre::rgb8

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask) \
    NACRE_DEFINE_SSE_ROUTINE(nacre::Sse2Binding<nacre::rgb8::Rgb8pSse2Core>::Of, source, part, dst, sig, bpp, mask)
#include "decoders/rgb8/rgb8bfp_routines.def"
