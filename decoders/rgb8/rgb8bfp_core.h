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
#include <concepts>
#include <cstddef>
#include <cstring>
#include <utility>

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
//
// Most pixels take a zero alpha's codeword and a run d1 d2 d3 that one lookup resolves
// (Run), at most kFastBits bits together, so one refill covers kPixelsPerRefill pixels
// read by ReadInGroup: a refill leaves 56 valid bits and each pixel of the group finds
// the bits it needs (a whole window, or 16 for an alpha codeword that is not zero). A
// pixel off that path (an alpha that is not zero, a run that does not fit) refills after
// it, so the next again finds 56. The refill is the longest step between one pixel's
// lookup and the next; most pixels go without it. The run's window is 14 bits: on a photo
// d1 d2 d3 fit 12 bits for 77 % (interlaced) to 86 % (progressive) of pixels and 14 bits
// for 87 % to 94 %, and each pixel that does not fit costs a mispredicted branch. The
// table is 64 KB; the step from one lookup to the next reads its lengths from a table of
// their own (Run::Take), which the first-level cache holds. A pixel that does not fit
// mostly still has d1 and d2 within the window (97 % of an interlaced photo's pixels): the
// run's entry holds them (FrontResolvingRun), so its slow path looks up d3 alone.
template <bool kAlpha, class Primary = RGB8bfpPrimaryCode, class Secondary = RGB8bfpSecondaryCode>
struct Rgb8PixelCodes {
    using Run = FrontResolvingRun<14, Primary, Secondary, Secondary>;
    static_assert(Run::kSymbolBits == 8 && Run::kSymbolShift == 8);
    static constexpr unsigned kFastBits = (kAlpha ? Secondary::kZeroLength : 0) + Run::kWindowBits;
    static constexpr unsigned kFirstNeeds = kAlpha && kFastBits < 16 ? 16 : kFastBits;
    static constexpr unsigned kPixelsPerRefill = (56 - kFirstNeeds) / kFastBits + 1;

    // The alpha's codeword (with alpha) and the run after it, within a group that began
    // with a refill: whether the run fits. Where alpha is 0 (its codeword all zeros: an
    // opaque picture's every pixel) the run's window is read from the bits as they stand,
    // below the zeros, so the lookup does not wait for the alpha's consume; another alpha
    // is decoded alone and refills.
    template <class Reader>
    NACRE_ALWAYS_INLINE static bool TakeRun(Reader& reader, uint32_t& a, uint32_t& entry)
    {
        a = 0;
        if constexpr (kAlpha) {
            constexpr unsigned kLead = Secondary::kZeroLength;
            if (reader.Peek(kLead) == 0) [[likely]] {
                const size_t at = reader.Peek(kLead + Run::kWindowBits);
                const uint32_t length = Widened(Run::kLengths[at]);
                entry = Run::kTable[at];
                reader.Consume(kLead);
                reader.Consume(length);
                return length != 0;
            }
            a = Secondary::Decode(reader);
            reader.Refill();
        }
        return Run::Take(reader, entry);
    }

    // One pixel, within a group that began with a refill. With kJoined the slow path puts
    // its codewords back into an entry word, so both paths meet on that one register rather
    // than on three values.
    template <bool kJoined = false, class Reader>
    NACRE_ALWAYS_INLINE static Rgb8Residuals ReadInGroup(Reader& reader)
    {
        Rgb8Residuals d{};
        if constexpr (kJoined) {
            uint32_t e;
            if (!TakeRun(reader, d.a, e)) [[unlikely]] {
                uint32_t d1, d2, d3;
                Run::DecodeAfter(reader, e, d1, d2, d3);
                reader.Refill();
                e = d1 << 8 | d2 << 16 | d3 << 24;
            }
            d.r = (e >> 8) & 255, d.g = (e >> 16) & 255, d.b = e >> 24;
        } else if (uint32_t e; TakeRun(reader, d.a, e)) [[likely]] {
            d.r = (e >> 8) & 255, d.g = (e >> 16) & 255, d.b = e >> 24;
        } else {
            Run::DecodeAfter(reader, e, d.r, d.g, d.b);
            reader.Refill();
        }
        return d;
    }

    // One pixel with a refill of its own.
    NACRE_ALWAYS_INLINE static Rgb8Residuals Read(BitReader& reader)
    {
        reader.Refill();
        return ReadInGroup(reader);
    }
};

template <bool kAlpha, class Primary = RGB8bfpPrimaryCode, class Secondary = RGB8bfpSecondaryCode>
NACRE_ALWAYS_INLINE Rgb8Residuals ReadRgb8StreamResiduals(BitReader& reader)
{
    return Rgb8PixelCodes<kAlpha, Primary, Secondary>::Read(reader);
}

// The channel differences undone: G and B carry d1 + d2 and d1 + d2 + d3.
NACRE_ALWAYS_INLINE Rgb8Residuals UndoChannelDifferences(Rgb8Residuals d)
{
    d.g += d.r;
    d.b += d.g;
    return d;
}

// Every coded pixel of a row from x to end - 1: perPixel(x, residuals), the residuals read
// by Stream::ReadResidualsInGroup after a refill before every Stream::kPixelsPerRefill
// pixels counted from x.
template <class Stream, class Reader, class PerPixel>
NACRE_ALWAYS_INLINE void ForEachCodedPixelIn(Reader& reader, uint32_t x, uint32_t end, PerPixel&& perPixel)
{
    constexpr uint32_t kGroup = Stream::kPixelsPerRefill;
    // Whole groups unrolled: no loop branch between the pixels of a group.
    const auto group = [&]<uint32_t... kAt>(std::integer_sequence<uint32_t, kAt...>) NACRE_ALWAYS_INLINE_LAMBDA {
        (perPixel(x + kAt, Stream::ReadResidualsInGroup(reader)), ...);
    };
    for (; end - x >= kGroup; x += kGroup) {
        reader.Refill();
        group(std::make_integer_sequence<uint32_t, kGroup>{});
    }
    if (x < end) {
        reader.Refill();
        for (; x < end; ++x) perPixel(x, Stream::ReadResidualsInGroup(reader));
    }
}

// Every coded pixel of a row, x from 0 to width - 1 (ForEachCodedPixelIn).
template <class Stream, class PerPixel>
NACRE_ALWAYS_INLINE void ForEachCodedPixel(BitReader& reader, uint32_t width, PerPixel&& perPixel)
{
    ForEachCodedPixelIn<Stream>(reader, 0, width, perPixel);
}

// A writer that takes a run of packed 8-bit pixels (PackRgb8's words, 4 bytes each) from
// memory at once: PutPacked8Run(pixels, n), best with runs of Writer::kRunPixels. The cores
// hand such a writer the pixels a run at a time from where they keep them rather than one by
// one: the writer's stores and its own state stay out of the pixel loop, and it converts or
// moves a run in vector lanes.
template <class Writer>
concept TakesPacked8Runs = requires(Writer& w, const uint8_t* pixels, uint32_t n) {
    { Writer::kRunPixels } -> std::convertible_to<uint32_t>;
    w.PutPacked8Run(pixels, n);
};

// Whether a core that keeps no row of its own gathers pixels into a run buffer for the
// writer: not where the writer takes a pixel for no more than that store costs
// (Writer::kPixelCostsAStore).
template <class Writer>
inline constexpr bool kGatherRunsFor = TakesPacked8Runs<Writer> && !requires { requires Writer::kPixelCostsAStore; };

// The pixels of a row from 0 to width - 1, a run of kRun at a time: pixels(x, end) for
// every run, then afterRun(x, n) with its first pixel and length. Whole runs have a
// constant length.
template <uint32_t kRun, class Pixels, class AfterRun>
NACRE_ALWAYS_INLINE void ForEachRun(uint32_t width, Pixels&& pixels, AfterRun&& afterRun)
{
    uint32_t x = 0;
    for (; width - x >= kRun; x += kRun) {
        pixels(x, x + kRun);
        afterRun(x, kRun);
    }
    if (x < width) {
        pixels(x, width);
        afterRun(x, width - x);
    }
}

// A run to the writer in a call of its own, apart from the loop that decodes the row's runs,
// where the writer asks for it (Writer::kRunApartFromDecoding): the decoding loop's reader,
// predictions and addresses then stay out of the writer's conversion, whose values would
// otherwise share the registers (and the spills) of the one loop nest. A call a run costs
// little.
template <class Writer>
inline constexpr bool kRunApartFromDecoding = requires { requires Writer::kRunApartFromDecoding; };
template <class Writer>
[[gnu::noinline]] NACRE_FLATTEN void PutRunApart(Writer& writer, const uint8_t* pixels, uint32_t n)
{
    writer.PutPacked8Run(pixels, n);
}

template <bool kAlpha, class Primary = RGB8bfpPrimaryCode, class Secondary = RGB8bfpSecondaryCode>
NACRE_ALWAYS_INLINE Rgb8Residuals ReadRgb8Residuals(BitReader& reader)
{
    return UndoChannelDifferences(ReadRgb8StreamResiduals<kAlpha, Primary, Secondary>(reader));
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
    static constexpr unsigned kPixelsPerRefill = Rgb8PixelCodes<kAlpha>::kPixelsPerRefill;
    static NACRE_ALWAYS_INLINE Rgb8Residuals ReadResidualsInGroup(BitReader& reader)
    {
        return UndoChannelDifferences(Rgb8PixelCodes<kAlpha>::ReadInGroup(reader));
    }
};

// The core of every progressive source of three 8-bit samples a pixel, four with alpha,
// raw pixels in the order of the pixel's fields (alpha first). Stream describes the
// source: kAlpha, its sizes, kRowStartPixel and ReadResiduals(reader), which gives the
// value each sample's prediction is moved by (with kPixelsPerRefill and
// ReadResidualsInGroup(reader), the same without a refill of its own: ForEachCodedPixel).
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

    // The row's pixels from the left: pixels(x, end) reconstructs pixels x to end - 1, each
    // kept by Keep. A writer that takes runs gets them from the line buffer a run at a time.
    template <class Writer, class Pixels>
    NACRE_ALWAYS_INLINE void Row(Writer& writer, Pixels&& pixels)
    {
        if constexpr (TakesPacked8Runs<Writer>) {
            ForEachRun<Writer::kRunPixels>(width_, pixels, [&](uint32_t x, uint32_t n) NACRE_ALWAYS_INLINE_LAMBDA {
                if constexpr (kRunApartFromDecoding<Writer>) PutRunApart(writer, line_ + 4 * size_t(x), n);
                else writer.PutPacked8Run(line_ + 4 * size_t(x), n);
            });
        } else {
            pixels(0, width_);
        }
    }

    // Pixel x into the line buffer, and to a writer that takes pixels one at a time.
    template <class Writer>
    NACRE_ALWAYS_INLINE void Keep(Writer& writer, uint32_t x, uint32_t p)
    {
        StoreEntry(line_ + 4 * size_t(x), p);
        if constexpr (!TakesPacked8Runs<Writer>) PutPackedRgb8(writer, p);
    }

    template <bool keepAlpha, class Writer>
    inline void RawRow(BitReader& reader, Writer& writer)
    {
        Row(writer, [&](uint32_t x, uint32_t end) NACRE_ALWAYS_INLINE_LAMBDA {
            for (; x < end; ++x) Keep(writer, x, PackRgb8<keepAlpha>(ReadRgb8RawPixel<kAlpha>(reader)));
        });
    }

    template <bool keepAlpha, class Writer>
    inline void FirstCodedRow(BitReader& reader, Writer& writer)
    {
        using G = PackedGradient8;
        constexpr Rgb8Pixel s = Stream::kRowStartPixel;
        uint32_t even = s.r | s.b << 16, odd = s.g | (keepAlpha ? s.a << 16 : 0);
        Row(writer, [&](uint32_t x, uint32_t end) NACRE_ALWAYS_INLINE_LAMBDA {
            for (; x < end; ++x) {
                const Rgb8Residuals d = Stream::ReadResiduals(reader);
                even = (LeftPredictor(even) + EvenResidualLanes(d)) & G::kLanes;
                odd = (LeftPredictor(odd) + OddResidualLanes<keepAlpha>(d)) & G::kLanes;
                Keep(writer, x, G::Join(even, odd));
            }
        });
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
        Row(writer, [&](uint32_t from, uint32_t end) NACRE_ALWAYS_INLINE_LAMBDA {
            ForEachCodedPixelIn<Stream>(reader, from, end, [&](uint32_t x, const Rgb8Residuals& d) NACRE_ALWAYS_INLINE_LAMBDA {
                const uint32_t above = LoadEntry(entry + 4 * x);
                const uint32_t aboveEven = G::EvenLanes(above), aboveOdd = G::OddLanes(above);
                leftEven = G::Lanes(leftEven, aboveEven, aboveLeftEven, EvenResidualLanes(d));
                leftOdd = G::Lanes(leftOdd, aboveOdd, aboveLeftOdd, OddResidualLanes<keepAlpha>(d));
                aboveLeftEven = aboveEven, aboveLeftOdd = aboveOdd;
                Keep(writer, x, G::Join(leftEven, leftOdd));
            });
        });
    }

    uint8_t* line_;
    uint32_t width_;
};

}  // namespace nacre::rgb8
