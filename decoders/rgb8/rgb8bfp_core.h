// Decoding core of the RGB 8-bit progressive sources (" RGB" and "ARGB").
//
// A row starts with its flag (1 raw, 0 coded). Raw pixels are R, G, B (A first for
// "ARGB") at 8 bits. Coded pixels are codewords: [alpha (secondary)], d1 (primary),
// d2 and d3 (secondary), with R = pR + d1, G = pG + d1 + d2, B = pB + d1 + d2 + d3
// modulo 256. The first row is predicted from the left starting at 128 in every channel;
// later rows by the gradient predictor over the previous row, kept in the line buffer as
// four bytes a pixel (R, G, B, A).
#pragma once

#include <cstdint>
#include <cstring>

#include "decoders/common/bit_reader.h"
#include "decoders/common/predictors.h"
#include "decoders/common/routine_frame.h"
#include "decoders/rgb8/rgb8_sizes.h"
#include "decoders/rgb8/rgb8bfp_codes.h"

namespace nacre::rgb8 {

struct Rgb8Pixel {
    uint32_t r, g, b, a;
};

inline constexpr uint32_t kRowStart = 128;

// Sizes of the progressive sources, shared by the scalar and the SSE2 cores.
template <bool kAlpha>
struct Rgb8ProgressiveSizes {
    static constexpr bool kProgressive = true;
    static uint32_t LineBufferBytes(uint32_t w) { return RGB8bfpLineBufferBytes(w); }
    static uint64_t MaxRowBits(uint32_t w) { return 1 + uint64_t(w) * (kAlpha ? 64 : 48); }
};

// The residuals of one coded pixel, channel differences undone: a, d1, d1 + d2,
// d1 + d2 + d3 (alpha first for "ARGB"; a is 0 without alpha).
struct Rgb8Residuals {
    uint32_t a, r, g, b;
};

// The codewords of one coded pixel as they stand in the stream: a (secondary, "ARGB"
// only), d1 (primary), d2 and d3 (secondary). The interlaced sources read the same
// syntax with codes of their own.
template <bool kAlpha, class Primary = RGB8bfpPrimaryCode, class Secondary = RGB8bfpSecondaryCode>
NACRE_ALWAYS_INLINE Rgb8Residuals ReadRgb8StreamResiduals(BitReader& reader)
{
    Rgb8Residuals d{};
    reader.Refill();
    if constexpr (kAlpha) d.a = Secondary::DecodeLikelyZero(reader);
    ResidualRun<Primary, Secondary, Secondary>::Decode(reader, d.r, d.g, d.b);
    return d;
}

template <bool kAlpha, class Primary = RGB8bfpPrimaryCode, class Secondary = RGB8bfpSecondaryCode>
NACRE_ALWAYS_INLINE Rgb8Residuals ReadRgb8Residuals(BitReader& reader)
{
    Rgb8Residuals d = ReadRgb8StreamResiduals<kAlpha, Primary, Secondary>(reader);
    d.g += d.r;
    d.b += d.g;
    return d;
}

// A raw pixel: R, G, B at 8 bits, A first for "ARGB".
template <bool kAlpha>
NACRE_ALWAYS_INLINE Rgb8Pixel ReadRgb8RawPixel(BitReader& reader)
{
    reader.Refill();
    const uint32_t v = reader.Read(kAlpha ? 32 : 24);
    return Rgb8Pixel{(v >> 16) & 255, (v >> 8) & 255, v & 255, kAlpha ? v >> 24 : 0};
}

// Gradient prediction of every channel plus the residuals, modulo 256.
template <bool keepAlpha>
NACRE_ALWAYS_INLINE Rgb8Pixel ReconstructGradient(const Rgb8Pixel& left, const Rgb8Pixel& above, const Rgb8Pixel& aboveLeft,
                                     const Rgb8Residuals& d)
{
    return Rgb8Pixel{(GradientPredictor(left.r, above.r, aboveLeft.r) + d.r) & 255,
                     (GradientPredictor(left.g, above.g, aboveLeft.g) + d.g) & 255,
                     (GradientPredictor(left.b, above.b, aboveLeft.b) + d.b) & 255,
                     keepAlpha ? (GradientPredictor(left.a, above.a, aboveLeft.a) + d.a) & 255 : 0};
}

// A pixel packed in one word, R, G, B, A from the low byte (A 0 where alpha is not kept):
// how the line buffer holds it and the cores predict it (PackedGradient8).
template <bool keepAlpha>
inline uint32_t PackRgb8(const Rgb8Pixel& p)
{
    return p.r | p.g << 8 | p.b << 16 | (keepAlpha ? p.a << 24 : 0);
}

// The residual lanes of PackedGradient8: R and B in the even word, G and A in the odd.
inline uint32_t EvenResidualLanes(const Rgb8Residuals& d) { return d.r | d.b << 16; }
template <bool keepAlpha>
inline uint32_t OddResidualLanes(const Rgb8Residuals& d)
{
    return d.g | (keepAlpha ? d.a << 16 : 0);
}

// A packed pixel to the writer: whole where it takes packed 8-bit pixels.
template <class Writer>
NACRE_ALWAYS_INLINE void PutPackedRgb8(Writer& writer, uint32_t packed)
{
    if constexpr (requires { writer.PutPacked8(packed); }) {
        writer.PutPacked8(packed);
    } else {
        writer.Put(Rgb8Pixel{packed & 255, (packed >> 8) & 255, (packed >> 16) & 255, packed >> 24});
    }
}

// What an RGB 8-bit progressive source brings to the core: its sizes, the row-start
// values of a coded first row and the residuals of a coded pixel.
template <bool kAlphaSource>
struct Rgb8ProgressiveStream : Rgb8ProgressiveSizes<kAlphaSource> {
    static constexpr bool kAlpha = kAlphaSource;
    static constexpr Rgb8Pixel kRowStartPixel{kRowStart, kRowStart, kRowStart, kRowStart};
    static NACRE_ALWAYS_INLINE Rgb8Residuals ReadResiduals(BitReader& reader) { return ReadRgb8Residuals<kAlpha>(reader); }
};

// The core of every progressive source of three 8-bit samples a pixel, four with alpha,
// raw pixels in the order of the pixel's fields (alpha first). Stream describes the
// source: kAlpha, its sizes, kRowStartPixel and ReadResiduals(reader), which gives the
// value each sample's prediction is moved by.
template <bool kAlpha, class Stream = Rgb8ProgressiveStream<kAlpha>>
class Rgb8ProgressiveCore : public Stream {
    static_assert(Stream::kAlpha == kAlpha);

public:

    explicit Rgb8ProgressiveCore(const DecodeCall& c) : line_(AlignLineBuffer4(c.lineBuffer)), width_(uint32_t(c.width))
    {
    }

    uint64_t LineBufferUsed() const { return 4 * uint64_t(width_); }

    template <class Writer>
    inline void DecodeRow(BitReader& reader, Writer& writer, bool firstRow)
    {
        constexpr bool keepAlpha = kAlpha && Writer::kUsesSourceAlpha;
        reader.Refill();
        if (reader.Read(1)) {
            RawRow<keepAlpha>(reader, writer);
        } else if (firstRow) {
            FirstCodedRow<keepAlpha>(reader, writer);
        } else {
            CodedRow<keepAlpha>(reader, writer);
        }
    }

private:
    // The line buffer holds a pixel as one word: R, G, B, A from the low byte (A 0 where
    // alpha is not kept), loaded, predicted and stored whole.
    static uint32_t LoadEntry(const uint8_t* entry)
    {
        uint32_t v;
        std::memcpy(&v, entry, 4);
        return v;
    }
    static void StoreEntry(uint8_t* entry, uint32_t v) { std::memcpy(entry, &v, 4); }

    template <bool keepAlpha, class Writer>
    inline void RawRow(BitReader& reader, Writer& writer)
    {
        uint8_t* entry = line_;
        for (uint32_t x = 0; x < width_; ++x, entry += 4) {
            const uint32_t p = PackRgb8<keepAlpha>(ReadRgb8RawPixel<kAlpha>(reader));
            StoreEntry(entry, p);
            PutPackedRgb8(writer, p);
        }
    }

    template <bool keepAlpha, class Writer>
    inline void FirstCodedRow(BitReader& reader, Writer& writer)
    {
        using G = PackedGradient8;
        constexpr Rgb8Pixel s = Stream::kRowStartPixel;
        uint32_t even = s.r | s.b << 16, odd = s.g | (keepAlpha ? s.a << 16 : 0);
        uint8_t* entry = line_;
        for (uint32_t x = 0; x < width_; ++x, entry += 4) {
            const Rgb8Residuals d = Stream::ReadResiduals(reader);
            even = (LeftPredictor(even) + EvenResidualLanes(d)) & G::kLanes;
            odd = (LeftPredictor(odd) + OddResidualLanes<keepAlpha>(d)) & G::kLanes;
            const uint32_t p = G::Join(even, odd);
            StoreEntry(entry, p);
            PutPackedRgb8(writer, p);
        }
    }

    template <bool keepAlpha, class Writer>
    inline void CodedRow(BitReader& reader, Writer& writer)
    {
        using G = PackedGradient8;
        uint8_t* entry = line_;
        // In the first column left and aboveLeft are the pixel above.
        const uint32_t first = LoadEntry(entry);
        uint32_t leftEven = G::EvenLanes(first), leftOdd = G::OddLanes(first);
        uint32_t aboveLeftEven = leftEven, aboveLeftOdd = leftOdd;
        for (uint32_t x = 0; x < width_; ++x, entry += 4) {
            const uint32_t above = LoadEntry(entry);
            const uint32_t aboveEven = G::EvenLanes(above), aboveOdd = G::OddLanes(above);
            const Rgb8Residuals d = Stream::ReadResiduals(reader);
            leftEven = G::Lanes(leftEven, aboveEven, aboveLeftEven, EvenResidualLanes(d));
            leftOdd = G::Lanes(leftOdd, aboveOdd, aboveLeftOdd, OddResidualLanes<keepAlpha>(d));
            aboveLeftEven = aboveEven, aboveLeftOdd = aboveOdd;
            const uint32_t p = G::Join(leftEven, leftOdd);
            StoreEntry(entry, p);
            PutPackedRgb8(writer, p);
        }
    }

    uint8_t* line_;
    uint32_t width_;
};

}  // namespace nacre::rgb8
