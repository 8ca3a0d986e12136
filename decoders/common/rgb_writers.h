// Writers of the RGB-type destinations, for any family whose pixels reach them as R, G, B
// (and A) samples. The family's Samples policy maps a sample to each format's precision:
//   Samples::Map<RgbScale>(x)   colour sample at that scale (k565: the 6-bit green)
//   Samples::Alpha8(a), Alpha16(a), kAlphaFullScale16
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "decoders/common/pixel_formats.h"
#include "decoders/common/routine_frame.h"
#include "decoders/common/sse2_stages.h"

namespace nacre {

template <Dst D, class Samples, bool kSourceAlpha>
class RgbWriter {
public:
    static constexpr Dst kDst = D;
    static constexpr AlphaSlot kSlot = Info(D).alphaSlot;
    static constexpr bool kUsesSourceAlpha = kSourceAlpha && kSlot != AlphaSlot::kNone;
    // Whether the writer takes runs of packed 8-bit pixels (PutPacked8Run): from a family whose
    // cores keep their pixels packed (Samples::kPackedPixels).
    static constexpr bool kPackedRuns = Samples::kBits == 8 && (D == Dst::k32 || D == Dst::kb64a) &&
                                        requires { requires Samples::kPackedPixels; };

    explicit RgbWriter(const DecodeCall& c)
        : fill_(AlphaFill(kSlot, c.opaqueAlpha, Samples::kAlphaFullScale16))
    {
    }

    void BeginRow(uint8_t* row) { out_ = row; }
    void EndRow() {}

    template <class Pixel>
    inline void Put(const Pixel& px)
    {
        constexpr RgbScale scale = Info(D).rgbScale;
        constexpr RgbScale redBlue = scale == RgbScale::k565 ? RgbScale::k555 : scale;
        uint32_t a = 0;
        if constexpr (kUsesSourceAlpha) {
            a = kSlot == AlphaSlot::k16 ? Samples::Alpha16(px.a) : Samples::Alpha8(px.a);
        } else if constexpr (kSlot != AlphaSlot::kNone) {
            a = fill_;
        }
        StoreRgbPixel<D>(out_, Samples::template Map<redBlue>(px.r), Samples::template Map<scale>(px.g),
                         Samples::template Map<redBlue>(px.b), a);
        out_ += Info(D).unitBytes;
    }

    // An 8-bit pixel packed R, G, B, A from the low byte, for the formats that take it
    // whole: one rotate (and the fill) gives 32's A, R, G, B; 'b64a' spreads those bytes
    // into the high bytes of its big-endian 16-bit samples.
    NACRE_ALWAYS_INLINE void PutPacked8(uint32_t rgba)
        requires(Samples::kBits == 8 && (D == Dst::k32 || D == Dst::kb64a))
    {
        uint32_t argb = rgba << 8 | rgba >> 24;
        if constexpr (!kUsesSourceAlpha) argb = (argb & ~0xFFu) | (D == Dst::k32 ? fill_ : fill_ >> 8);
        if constexpr (D == Dst::k32) {
            StoreLE32(out_, argb);
        } else {
            uint64_t lanes = (argb | uint64_t(argb) << 16) & 0x0000FFFF0000FFFF;
            lanes = (lanes | lanes << 8) & 0x00FF00FF00FF00FF;
            StoreLE64(out_, lanes);
        }
        out_ += Info(D).unitBytes;
    }

    // A run of n such pixels, 4 bytes each from `pixels` (any alignment), for the cores that
    // keep their pixels packed: the same bytes as n calls of PutPacked8. In lanes where they
    // run (LaneChoice, sse2_stages.h) four pixels a step: the rotate on 32-bit lanes, 'b64a''s
    // bytes spread by interleaving zeros.
    static constexpr uint32_t kRunPixels = 24;
    static constexpr bool kPixelCostsAStore = D == Dst::k32;  // one rotate, one store
    NACRE_ALWAYS_INLINE void PutPacked8Run(const uint8_t* pixels, uint32_t n)
        requires(kPackedRuns)
    {
        uint32_t i = lanes_.Run(*this, []() NACRE_ALWAYS_INLINE_LAMBDA { return 0u; }, pixels, n);
        for (; i < n; ++i) {
            uint32_t rgba;
            std::memcpy(&rgba, pixels + 4 * i, 4);
            PutPacked8(rgba);
        }
    }

    // The lane path (sse2_stages.h): the run's whole groups of four pixels in lanes; how
    // many pixels that stored.
    using LaneSignature = uint32_t(const uint8_t*, uint32_t);
#if defined(__SSE2__)
    NACRE_ALWAYS_INLINE uint32_t InLanes(const uint8_t* pixels, uint32_t n)
    {
        uint32_t i = 0;
        const __m128i fill = _mm_set1_epi32(int(D == Dst::k32 ? fill_ : fill_ >> 8));
        for (; i + 4 <= n; i += 4) {
            const __m128i rgba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 4 * i));
            __m128i argb = _mm_or_si128(_mm_slli_epi32(rgba, 8), _mm_srli_epi32(rgba, 24));
            if constexpr (!kUsesSourceAlpha)
                argb = _mm_or_si128(_mm_andnot_si128(_mm_set1_epi32(0xFF), argb), fill);
            if constexpr (D == Dst::k32) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out_), argb);
            } else {
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out_), _mm_unpacklo_epi8(argb, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out_ + 16), _mm_unpackhi_epi8(argb, zero));
            }
            out_ += 4 * Info(D).unitBytes;
        }
        return i;
    }
#endif

    // A 10-bit pixel as four 16-bit lanes A, R, G, B from the low bits (A 0 without source
    // alpha), for 32 (each sample's top 8 bits) and 'b64a' (each at the top of its
    // big-endian word): shifts and masks on the whole word.
    NACRE_ALWAYS_INLINE void PutPacked10(uint64_t lanes)
        requires(Samples::kBits == 10 && (D == Dst::k32 || D == Dst::kb64a))
    {
        if constexpr (D == Dst::k32) {
            const uint64_t bytes = (lanes >> 2) & 0x00FF00FF00FF00FF;
            const uint64_t pairs = bytes | bytes >> 8;  // a | r << 8 and g | b << 8 in the even lanes
            uint32_t argb = uint32_t(pairs & 0xFFFF) | (uint32_t(pairs >> 16) & 0xFFFF0000);
            if constexpr (!kUsesSourceAlpha) argb |= fill_;
            StoreLE32(out_, argb);
        } else if constexpr (kNarrowRegisters) {
            // As two words, as StoreRgbPixel stores 'b64a' where registers are 32 bits wide.
            uint32_t ar = uint32_t(lanes) << 6;
            if constexpr (!kUsesSourceAlpha) ar |= fill_;
            StoreLE32(out_, SwapLaneBytes16(ar));
            StoreLE32(out_ + 4, SwapLaneBytes16(uint32_t(lanes >> 32) << 6));
        } else {
            uint64_t words = lanes << 6;
            if constexpr (!kUsesSourceAlpha) words |= fill_;
            StoreLE64(out_, SwapLaneBytes16(words));
        }
        out_ += Info(D).unitBytes;
    }

private:
    uint8_t* out_ = nullptr;
    uint32_t fill_;
    LaneChoice<kPackedRuns> lanes_;  // runs are stored in lanes
};

}  // namespace nacre
