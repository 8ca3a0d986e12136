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
    static uint32_t MaxFrameBytes(uint32_t w, uint32_t h)
    {
        return kAlpha ? RGBA8bfMaxFrameBytes(w, h) : RGB8bfMaxFrameBytes(w, h);
    }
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
    if constexpr (kAlpha) d.a = Secondary::Decode(reader);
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
    template <bool keepAlpha>
    inline void Store(uint8_t* entry, const Rgb8Pixel& p)
    {
        entry[0] = uint8_t(p.r);
        entry[1] = uint8_t(p.g);
        entry[2] = uint8_t(p.b);
        if constexpr (keepAlpha) entry[3] = uint8_t(p.a);
    }

    template <bool keepAlpha, class Writer>
    inline void RawRow(BitReader& reader, Writer& writer)
    {
        uint8_t* entry = line_;
        for (uint32_t x = 0; x < width_; ++x, entry += 4) {
            const Rgb8Pixel p = ReadRgb8RawPixel<kAlpha>(reader);
            Store<keepAlpha>(entry, p);
            writer.Put(p);
        }
    }

    template <bool keepAlpha, class Writer>
    inline void FirstCodedRow(BitReader& reader, Writer& writer)
    {
        Rgb8Pixel p = Stream::kRowStartPixel;
        uint8_t* entry = line_;
        for (uint32_t x = 0; x < width_; ++x, entry += 4) {
            const Rgb8Residuals d = Stream::ReadResiduals(reader);
            p.r = (LeftPredictor(p.r) + d.r) & 255;
            p.g = (LeftPredictor(p.g) + d.g) & 255;
            p.b = (LeftPredictor(p.b) + d.b) & 255;
            if constexpr (keepAlpha) p.a = (LeftPredictor(p.a) + d.a) & 255;
            Store<keepAlpha>(entry, p);
            writer.Put(p);
        }
    }

    template <bool keepAlpha, class Writer>
    inline void CodedRow(BitReader& reader, Writer& writer)
    {
        uint8_t* entry = line_;
        // In the first column left and aboveLeft are the pixel above.
        Rgb8Pixel left{entry[0], entry[1], entry[2], keepAlpha ? entry[3] : 0u};
        Rgb8Pixel aboveLeft = left;
        for (uint32_t x = 0; x < width_; ++x, entry += 4) {
            const Rgb8Pixel above{entry[0], entry[1], entry[2], keepAlpha ? entry[3] : 0u};
            const Rgb8Pixel p = ReconstructGradient<keepAlpha>(left, above, aboveLeft, Stream::ReadResiduals(reader));
            Store<keepAlpha>(entry, p);
            writer.Put(p);
            left = p;
            aboveLeft = above;
        }
    }

    uint8_t* line_;
    uint32_t width_;
};

}  // namespace nacre::rgb8
