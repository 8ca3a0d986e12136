// Decoding core of the RGB 8-bit interlaced sources (" rGB" and "ArGB"), and of every
// interlaced source that codes its pixels the same way with other codes and row-start
// values (the 8-bit Y'CbCr 4:4:4 ones).
//
// The row syntax is the progressive sources' (row flag, raw R, G, B with A first for
// "ArGB", coded [a], d1, d2, d3 with G and B coded as differences), read with this
// family's own codes. Every row is predicted from the left only. A coded row starts
// from the first pixel of the row above, raw or coded (128 in every channel in the first
// row); that pixel is kept by the core, never read back from the destination. No line
// buffer.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "decoders/common/bit_reader.h"
#include "decoders/common/predictors.h"
#include "decoders/common/register_width.h"
#include "decoders/common/reloading_bit_reader.h"
#include "decoders/common/routine_frame.h"
#include "decoders/rgb8/rgb8_sizes.h"
#include "decoders/rgb8/rgb8bfi_codes.h"
#include "decoders/rgb8/rgb8bfp_core.h"

namespace nacre::rgb8 {

// Sizes of the interlaced sources, shared by the scalar and the SSE2 cores.
template <bool kAlpha>
struct Rgb8InterlacedSizes {
    static constexpr bool kProgressive = false;
    static uint64_t MaxRowBits(uint32_t w)
    {
        return 1 + uint64_t(w) * (kAlpha ? kRGBA8bfiLongestPixelBits : kRGB8bfiLongestPixelBits);
    }
};

// The next pixel of a coded row: the pixel to its left plus its residuals, modulo 256.
template <bool kAlpha, bool keepAlpha>
inline Rgb8Pixel NextLeftPredicted(BitReader& reader, const Rgb8Pixel& left)
{
    const Rgb8Residuals d = ReadRgb8Residuals<kAlpha, RGB8bfiPrimaryCode, RGB8bfiSecondaryCode>(reader);
    return Rgb8Pixel{(LeftPredictor(left.r) + d.r) & 255, (LeftPredictor(left.g) + d.g) & 255,
                     (LeftPredictor(left.b) + d.b) & 255, keepAlpha ? (LeftPredictor(left.a) + d.a) & 255 : 0};
}

// What an RGB 8-bit interlaced source brings to the core: its sizes, the row-start values
// of a coded first row and the residuals of a coded pixel.
template <bool kAlphaSource>
struct Rgb8InterlacedStream : Rgb8InterlacedSizes<kAlphaSource> {
    static constexpr bool kAlpha = kAlphaSource;
    static constexpr Rgb8Pixel kRowStartPixel{kRowStart, kRowStart, kRowStart, kRowStart};
    static NACRE_ALWAYS_INLINE Rgb8Residuals ReadResiduals(BitReader& reader)
    {
        return ReadRgb8Residuals<kAlpha, RGB8bfiPrimaryCode, RGB8bfiSecondaryCode>(reader);
    }
    using Codes = Rgb8PixelCodes<kAlpha, RGB8bfiPrimaryCode, RGB8bfiSecondaryCode>;
    static constexpr unsigned kPixelsPerRefill = Codes::kPixelsPerRefill;
    template <class Reader>
    static NACRE_ALWAYS_INLINE Rgb8Residuals ReadResidualsInGroup(Reader& reader)
    {
        return UndoChannelDifferences(Codes::ReadInGroup(reader));
    }
};

// Stream's reads with the slow path's codewords put back into the entry word
// (Rgb8PixelCodes::ReadInGroup<true>).
template <class Stream>
struct Rgb8JoinedReads : Stream {
    template <class Reader>
    static NACRE_ALWAYS_INLINE Rgb8Residuals ReadResidualsInGroup(Reader& reader)
    {
        return UndoChannelDifferences(Stream::Codes::template ReadInGroup<true>(reader));
    }
};

// The core of every interlaced source of three 8-bit samples a pixel, four with alpha,
// raw pixels in the order of the pixel's fields (alpha first). Stream describes the
// source as for Rgb8ProgressiveCore: kAlpha, its sizes, kRowStartPixel (where the first
// row starts), kPixelsPerRefill and ReadResidualsInGroup(reader).
template <bool kAlpha, class Stream = Rgb8InterlacedStream<kAlpha>>
class Rgb8InterlacedCore : public Stream {
    static_assert(Stream::kAlpha == kAlpha && !Stream::kProgressive);

public:
    explicit Rgb8InterlacedCore(const DecodeCall& c) : width_(uint32_t(c.width)) {}

    // Pixels go packed (PackRgb8); a coded row adds the residual lanes to the even and odd
    // lanes of the pixel to its left (PackedGradient8's split), modulo 256 in each. A writer
    // that takes runs gets them a run at a time from a buffer of the core's (kGatherRunsFor).
    template <class Writer>
    inline void DecodeRow(BitReader& reader, Writer& writer, bool /*firstRow*/)
    {
        constexpr bool keepAlpha = kAlpha && Writer::kUsesSourceAlpha;
        using G = PackedGradient8;
        constexpr bool kRuns = kGatherRunsFor<Writer>;
        constexpr uint32_t kRun = [] {
            if constexpr (kRuns) return uint32_t(Writer::kRunPixels);
            else return uint32_t(1);
        }();
        alignas(16) uint8_t run[4 * kRun];
        // The row's first pixel is kept for the next row: from the first run's buffer, which
        // leaves the test out of the pixel loop, or, where general registers are 32 bits wide,
        // in the loop for a source without alpha into 32 through a writer that converts its
        // runs as planes (the 4:4:4 writers): so those loops measured 5 to 6 % faster in the
        // 32-bit build with SSE2 (the same without), the others up to 5 % slower, and the same
        // loops 5 to 7 % slower in the 64-bit build.
        constexpr bool kFirstFromRun =
            kRuns && !(kNarrowRegisters && !kAlpha &&
                       requires { requires Writer::kRunsOfPlanes && Writer::kDst == Dst::k32; });
        // Pixel x of the run from pixel `from`: to the run buffer, or to a writer that takes
        // pixels one at a time.
        const auto keep = [&](uint32_t from, uint32_t x, uint32_t p) NACRE_ALWAYS_INLINE_LAMBDA {
            if constexpr (!kFirstFromRun) {
                if (x == 0) rowStart_ = p;
            }
            if constexpr (kRuns) std::memcpy(run + 4 * (x - from), &p, 4);
            else PutPackedRgb8(writer, p);
        };
        const auto row = [&](auto&& pixels) NACRE_ALWAYS_INLINE_LAMBDA {
            if constexpr (kRuns) {
                ForEachRun<kRun>(width_, pixels, [&](uint32_t x, uint32_t n) NACRE_ALWAYS_INLINE_LAMBDA {
                    if constexpr (kFirstFromRun) {
                        if (x == 0) std::memcpy(&rowStart_, run, 4);
                    }
                    writer.PutPacked8Run(run, n);
                });
            } else {
                pixels(0, width_);
            }
        };
        reader.Refill();
        if (reader.Read(1)) {
            row([&](uint32_t from, uint32_t end) NACRE_ALWAYS_INLINE_LAMBDA {
                for (uint32_t x = from; x < end; ++x) {
                    keep(from, x, PackRgb8<true>(ReadRgb8RawPixel<kAlpha>(reader)));
                }
            });
            return;
        }
        // Where general registers are 32 bits wide, the RGB sources with alpha into 32 and
        // 'b64a' join the residual reads' two paths on the entry word (Rgb8JoinedReads): so
        // those loops measured 4 to 5 % faster, the routine stages into '2vuy' and 'v210' up
        // to 5 % slower. The 64-bit build keeps the reads as they were (not measured there).
        constexpr bool kJoined = kNarrowRegisters && kAlpha && std::is_same_v<Stream, Rgb8InterlacedStream<kAlpha>> &&
                                 requires { requires Writer::kDst == Dst::k32 || Writer::kDst == Dst::kb64a; };
        using Reads = std::conditional_t<kJoined, Rgb8JoinedReads<Stream>, Stream>;
        // Where general registers are 32 bits wide the coded row reads through a reader of its
        // own that reloads its buffer at every refill (ReloadingBitReader): it holds no count
        // of buffered bits and no next address, which leaves the predictions and the run
        // buffer's address more of the registers. Every interlaced 8-bit source measured 5 to
        // 13 % faster so into 32, '2vuy', 'v210' and 'b64a' in the 32-bit build with SSE2, 5 to
        // 14 % without.
        RowStretchReader codedReader(reader);
        uint32_t even = G::EvenLanes(rowStart_), odd = G::OddLanes(rowStart_);
        row([&](uint32_t from, uint32_t end) NACRE_ALWAYS_INLINE_LAMBDA {
            ForEachCodedPixelIn<Reads>(codedReader, from, end, [&](uint32_t x, const Rgb8Residuals& d) NACRE_ALWAYS_INLINE_LAMBDA {
                even = (LeftPredictor(even) + EvenResidualLanes(d)) & G::kLanes;
                odd = (LeftPredictor(odd) + OddResidualLanes<keepAlpha>(d)) & G::kLanes;
                keep(from, x, G::Join(even, odd));
            });
        });
        HandBack(codedReader, reader);
    }

private:
    uint32_t width_;
    uint32_t rowStart_ = PackRgb8<true>(Stream::kRowStartPixel);  // the first row's, then the row above's first pixel
};

}  // namespace nacre::rgb8
