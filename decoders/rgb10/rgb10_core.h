// Decoding core of the RGB 10-bit sources, progressive ("RGBX", "ARGX") and interlaced
// ("rGBX", "ArGX"); a scan differs from the other only in its residual codes and in how
// rows after the first are predicted.
//
// A row starts with its flag (1 raw, 0 coded). A raw pixel is R, G, B at 10 bits (A
// first for the alpha sources, read as two 20-bit fields). A coded pixel is codewords:
// [a (secondary)], d1 (primary), d2 and d3 (secondary), with A = pA + a, R = pR + d1,
// G = pG + d1 + d2, B = pB + d1 + d2 + d3, all modulo 1024. A coded row is predicted from
// the left starting at 512 in every channel: always in the interlaced scan, only in the
// first row of a call in the progressive scan, whose later rows use the gradient
// predictor over the row above (raw or coded alike), kept in the line buffer.
//
// A routine whose destination has no alpha slot still reads every alpha field and
// codeword of an alpha source, and keeps nothing of them.
#pragma once

#include <cstdint>

#include "core/nacre_decoder.h"
#include "decoders/common/bit_reader.h"
#include "decoders/common/predictors.h"
#include "decoders/common/residual_code.h"
#include "decoders/common/routine_frame.h"

namespace nacre::rgb10 {

inline constexpr uint32_t kSampleMask = 1023;
inline constexpr uint32_t kRowStart = 512;

struct Rgb10Pixel {
    uint32_t r, g, b, a;
};

// One pixel of the row above in the line buffer: four 16-bit samples, alpha first (0
// where alpha is not kept). Eight bytes a pixel, as NacreRGB[A]10bfpLineBufferBytes allow.
struct Rgb10Record {
    uint16_t a, r, g, b;
};
static_assert(sizeof(Rgb10Record) == 8);

// The residuals of one coded pixel summed per channel: r = d1, g = d1 + d2,
// b = d1 + d2 + d3 (below 3072, reduced with the sum they are added to).
struct Rgb10Residuals {
    uint32_t r, g, b, a;
};

// What a source's Codes may say beyond its Primary and Secondary residual codes: the
// 10-bit Y'CbCr 4:4:4 sources, which share this pixel syntax (Y', Cb, Cr in r, g, b),
// add each residual to its own channel's prediction (kIndependentChannels) and start a
// coded first row from their own values (kRowStartPixel). The RGB sources set neither.
template <class Codes>
constexpr bool kSumsResiduals = !requires { Codes::kIndependentChannels; };

template <class Codes>
constexpr Rgb10Pixel RowStartPixel()
{
    if constexpr (requires { Codes::kRowStartPixel; }) return Codes::kRowStartPixel;
    else return {kRowStart, kRowStart, kRowStart, kRowStart};
}

// The row syntax of one source: Codes names its Primary and Secondary residual codes.
template <class Codes, bool kAlpha>
struct Rgb10Syntax {
    template <bool kKeepAlpha>
    static inline Rgb10Residuals ReadCoded(BitReader& reader)
    {
        Rgb10Residuals d{};
        reader.Refill();
        if constexpr (kAlpha) {
            const uint32_t a = Codes::Secondary::Decode(reader);
            if constexpr (kKeepAlpha) d.a = a;
        }
        d.r = Codes::Primary::Decode(reader);
        if constexpr (kAlpha) reader.Refill();  // four codewords may take 64 bits
        uint32_t d2, d3;
        ResidualRun<typename Codes::Secondary, typename Codes::Secondary>::Decode(reader, d2, d3);
        d.g = kSumsResiduals<Codes> ? d.r + d2 : d2;
        d.b = kSumsResiduals<Codes> ? d.g + d3 : d3;
        return d;
    }

    static inline Rgb10Pixel ReadRaw(BitReader& reader)
    {
        reader.Refill();
        if constexpr (kAlpha) {
            const uint32_t ar = reader.Read(20);
            const uint32_t gb = reader.Read(20);
            return {ar & kSampleMask, gb >> 10, gb & kSampleMask, ar >> 10};
        } else {
            const uint32_t rgb = reader.Read(30);
            return {rgb >> 20, (rgb >> 10) & kSampleMask, rgb & kSampleMask, 0};
        }
    }
};

// The pixel loops of one source, over a run of pixels of a row; `records` is the run's
// first line-buffer record (null when the scan keeps none). The SSE2 variants run the
// same loops for the pixels they do not take in blocks.
template <class Codes, bool kAlpha, bool kKeepAlpha>
struct Rgb10Runs {
    using Syntax = Rgb10Syntax<Codes, kAlpha>;

    static inline Rgb10Record ToRecord(const Rgb10Pixel& p)
    {
        return {uint16_t(kKeepAlpha ? p.a : 0), uint16_t(p.r), uint16_t(p.g), uint16_t(p.b)};
    }
    static inline Rgb10Pixel FromRecord(const Rgb10Record& r) { return {r.r, r.g, r.b, r.a}; }

    template <bool kStore, class Writer>
    static inline void Raw(BitReader& reader, Writer& writer, Rgb10Record* records, uint32_t count)
    {
        for (uint32_t x = 0; x < count; ++x) {
            const Rgb10Pixel p = Syntax::ReadRaw(reader);
            if constexpr (kStore) records[x] = ToRecord(p);
            writer.Put(p);
        }
    }

    // A coded row predicted from the left, from the row-start values.
    template <bool kStore, class Writer>
    static inline void FromLeft(BitReader& reader, Writer& writer, Rgb10Record* records, uint32_t count)
    {
        Rgb10Pixel p = RowStartPixel<Codes>();
        Left<kStore>(reader, writer, records, count, p);
    }

    // Left-predicted pixels of a coded row: `p` comes in as the prediction of the run's
    // first pixel and goes out as the run's last pixel.
    template <bool kStore, class Writer>
    static inline void Left(BitReader& reader, Writer& writer, Rgb10Record* records, uint32_t count, Rgb10Pixel& p)
    {
        for (uint32_t x = 0; x < count; ++x) {
            const Rgb10Residuals d = Syntax::template ReadCoded<kKeepAlpha>(reader);
            p.r = (LeftPredictor(p.r) + d.r) & kSampleMask;
            p.g = (LeftPredictor(p.g) + d.g) & kSampleMask;
            p.b = (LeftPredictor(p.b) + d.b) & kSampleMask;
            if constexpr (kKeepAlpha) p.a = (LeftPredictor(p.a) + d.a) & kSampleMask;
            if constexpr (kStore) records[x] = ToRecord(p);
            writer.Put(p);
        }
    }

    // Gradient-predicted pixels of a coded row after the first. `left` and `aboveLeft`
    // come in as the neighbours of the run's first pixel (both the pixel above it at
    // column 0) and go out as those of the pixel after the run.
    template <class Writer>
    static inline void Gradient(BitReader& reader, Writer& writer, Rgb10Record* records, uint32_t count,
                                Rgb10Pixel& left, Rgb10Pixel& aboveLeft)
    {
        for (uint32_t x = 0; x < count; ++x) {
            const Rgb10Pixel above = FromRecord(records[x]);
            const Rgb10Residuals d = Syntax::template ReadCoded<kKeepAlpha>(reader);
            Rgb10Pixel p;
            p.r = (GradientPredictor(left.r, above.r, aboveLeft.r) + d.r) & kSampleMask;
            p.g = (GradientPredictor(left.g, above.g, aboveLeft.g) + d.g) & kSampleMask;
            p.b = (GradientPredictor(left.b, above.b, aboveLeft.b) + d.b) & kSampleMask;
            p.a = kKeepAlpha ? (GradientPredictor(left.a, above.a, aboveLeft.a) + d.a) & kSampleMask : 0;
            records[x] = ToRecord(p);
            writer.Put(p);
            left = p;
            aboveLeft = above;
        }
    }
};

// The sizes a routine of one source and scan works with.
template <bool kAlpha, bool kProgressiveScan>
struct Rgb10Sizes {
    static constexpr bool kProgressive = kProgressiveScan;

    static uint32_t MaxFrameBytes(uint32_t w, uint32_t h)
    {
        return kAlpha ? NacreRGBA10bfMaxFrameBytes(w, h) : NacreRGB10bfMaxFrameBytes(w, h);
    }
    static uint32_t LineBufferBytes(uint32_t w)
    {
        return kAlpha ? NacreRGBA10bfpLineBufferBytes(w) : NacreRGB10bfpLineBufferBytes(w);
    }
    // A coded pixel takes at most four (three) codewords of 16 bits.
    static uint64_t MaxRowBits(uint32_t w) { return 1 + uint64_t(w) * (kAlpha ? 64 : 48); }
};

// The core of one source and scan. Codes: the scan's residual codes.
template <class Codes, bool kAlpha, bool kProgressiveScan>
class Rgb10Core : public Rgb10Sizes<kAlpha, kProgressiveScan> {
public:
    explicit Rgb10Core(const DecodeCall& c)
        : records_(kProgressiveScan ? reinterpret_cast<Rgb10Record*>(AlignLineBuffer4(c.lineBuffer)) : nullptr),
          width_(uint32_t(c.width))
    {
    }

    uint64_t LineBufferUsed() const { return sizeof(Rgb10Record) * uint64_t(width_); }

    template <class Writer>
    inline void DecodeRow(BitReader& reader, Writer& writer, bool firstRow)
    {
        using Runs = Rgb10Runs<Codes, kAlpha, kAlpha && Writer::kUsesSourceAlpha>;
        reader.Refill();
        if (reader.Read(1)) {
            Runs::template Raw<kProgressiveScan>(reader, writer, records_, width_);
        } else if (!kProgressiveScan || firstRow) {
            Runs::template FromLeft<kProgressiveScan>(reader, writer, records_, width_);
        } else {
            Rgb10Pixel left = Runs::FromRecord(records_[0]), aboveLeft = left;
            Runs::Gradient(reader, writer, records_, width_, left, aboveLeft);
        }
    }

private:
    Rgb10Record* records_;
    uint32_t width_;
};

}  // namespace nacre::rgb10
