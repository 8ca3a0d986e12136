// SSE2 pieces shared by the RGB 8-bit routines into 32 (bytes A, R, G, B), and by the vector
// decode of the 64-bit build's other routines of these sources (rgb8_binding.h).
#pragma once

#include <cstdint>
#include <type_traits>

#include "decoders/common/sse2.h"
#include "decoders/rgb8/rgb8bfi_core.h"
#include "decoders/rgb8/rgb8bfp_core.h"

namespace nacre::rgb8 {

// The codewords of one coded pixel packed as bytes a, d1, d2, d3 (a 0 without alpha): where
// the run lookup resolves d1, d2 and d3 at once its entry already holds them in that order.
// Within a group of Rgb8PixelCodes::kPixelsPerRefill pixels that began with a refill, as
// Rgb8PixelCodes::ReadInGroup reads them: a pixel off the one-lookup path leaves the
// buffer refilled.
template <bool kAlpha, class Primary, class Secondary, class Reader>
NACRE_ALWAYS_INLINE uint32_t ReadRgb8PackedResiduals(Reader& reader)
{
    using Codes = Rgb8PixelCodes<kAlpha, Primary, Secondary>;
    using Run = typename Codes::Run;
    uint32_t a, run;
    if (Codes::TakeRun(reader, a, run)) [[likely]] return a | (run & ~uint32_t(255));
    uint32_t d1, d2, d3;
    Run::DecodeAfter(reader, run, d1, d2, d3);
    reader.Refill();
    return a | d1 << 8 | d2 << 16 | d3 << 24;
}

// The codewords of the next four coded pixels, read one pixel after the other in stream
// order, as 16 bytes: a, d1, d2, d3 a pixel (a is 0 without alpha). A refill before every
// kPixelsPerRefill-th pixel counted from kFirst pixels before the block (a block inside a
// longer span of blocks keeps the span's refill groups): the refills stay off the chain
// from codeword to codeword. The four reads are unrolled, the refills placed at compile
// time, so nothing but the reads stands between one pixel and the next; the pixels wait
// in general registers (two a 64-bit word where there are such), not in memory: four
// 4-byte stores read back as one 16-byte load would stall.
template <bool kAlpha, class Primary, class Secondary, unsigned kFirst = 0, class Reader>
NACRE_SSE2 NACRE_ALWAYS_INLINE __m128i ReadRgb8PackedResidualBlock(Reader& reader)
{
    constexpr unsigned kPixelsPerRefill = Rgb8PixelCodes<kAlpha, Primary, Secondary>::kPixelsPerRefill;
    const auto pixel = [&]<unsigned kAt>(std::integral_constant<unsigned, kAt>) NACRE_ALWAYS_INLINE_LAMBDA {
        if constexpr ((kFirst + kAt) % kPixelsPerRefill == 0) reader.Refill();
        return ReadRgb8PackedResiduals<kAlpha, Primary, Secondary>(reader);
    };
    // One declaration a pixel: the reads stay in stream order.
    const uint32_t p0 = pixel(std::integral_constant<unsigned, 0>{});
    const uint32_t p1 = pixel(std::integral_constant<unsigned, 1>{});
    const uint32_t p2 = pixel(std::integral_constant<unsigned, 2>{});
    const uint32_t p3 = pixel(std::integral_constant<unsigned, 3>{});
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(p0)), _mm_cvtsi32_si128(int(p1))),
                              _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(p2)), _mm_cvtsi32_si128(int(p3))));
}

// The residuals of the next four coded pixels in the order of destination 32 (a, R, G, B a
// pixel; a is 0 without alpha), the channel differences undone bytewise for all four
// pixels at once: a, d1, d1 + d2, d1 + d2 + d3, each modulo 256.
template <bool kAlpha, class Primary = RGB8bfpPrimaryCode, class Secondary = RGB8bfpSecondaryCode, unsigned kFirst = 0,
          class Reader>
NACRE_SSE2 NACRE_ALWAYS_INLINE __m128i ReadRgb8ResidualBlock(Reader& reader)
{
    const __m128i redMask = _mm_set1_epi32(0x0000FF00), greenMask = _mm_set1_epi32(0x00FF0000);
    __m128i res = ReadRgb8PackedResidualBlock<kAlpha, Primary, Secondary, kFirst>(reader);
    res = _mm_add_epi8(res, _mm_slli_si128(_mm_and_si128(res, redMask), 1));
    return _mm_add_epi8(res, _mm_slli_si128(_mm_and_si128(res, greenMask), 1));
}

// What the packed SSE2 cores read of the progressive and the interlaced sources: the scalar
// streams and the residuals of four pixels at once.
template <bool kAlpha>
struct Rgb8pSse2Stream : Rgb8ProgressiveStream<kAlpha> {
    template <unsigned kFirst = 0, class Reader>
    NACRE_SSE2 static NACRE_ALWAYS_INLINE __m128i ReadResidualBlock(Reader& reader)
    {
        return ReadRgb8ResidualBlock<kAlpha, RGB8bfpPrimaryCode, RGB8bfpSecondaryCode, kFirst>(reader);
    }
};

template <bool kAlpha>
struct Rgb8iSse2Stream : Rgb8InterlacedStream<kAlpha> {
    template <unsigned kFirst = 0, class Reader>
    NACRE_SSE2 static NACRE_ALWAYS_INLINE __m128i ReadResidualBlock(Reader& reader)
    {
        return ReadRgb8ResidualBlock<kAlpha, RGB8bfiPrimaryCode, RGB8bfiSecondaryCode, kFirst>(reader);
    }
};

}  // namespace nacre::rgb8
