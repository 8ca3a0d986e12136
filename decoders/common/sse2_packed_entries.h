// The 4-byte pixel entries of the packed 8-bit SSE2 cores (sse2_packed_progressive.h,
// sse2_packed_interlaced.h): a pixel of three 8-bit samples, four with alpha, as one 32-bit
// word whose byte order a SampleLayout gives, and the Output of a destination that stores
// those entries as they are.
#pragma once

#include <cstdint>
#include <cstring>

#include "decoders/common/bit_reader.h"
#include "decoders/common/predictors.h"
#include "decoders/common/sse2.h"

namespace nacre {

// Where a layout puts the four samples of a stream pixel: kA, kR, kG and kB are the byte
// (and 16-bit lane) positions of a, r, g and b in an entry.
template <int kA, int kR, int kG, int kB>
struct SampleLayout {
    static constexpr int kPos[4] = {kA, kR, kG, kB};
    static constexpr int kAlphaPos = kA;

    // A stream pixel packed a, r, g, b from the low byte, moved to the layout's order.
    static constexpr uint32_t FromStreamWord(uint32_t w)
    {
        uint32_t out = 0;
        for (int s = 0; s < 4; ++s) out |= ((w >> (8 * s)) & 255) << (8 * kPos[s]);
        return out;
    }
    // Residuals (or samples) as the two lane words of PackedGradient8: bytes 0 and 2 in the
    // even word, 1 and 3 in the odd.
    template <class R>
    static inline void GradientLanes(const R& d, uint32_t& even, uint32_t& odd)
    {
        const uint32_t v[4] = {d.a, d.r, d.g, d.b};
        even = odd = 0;
        for (int s = 0; s < 4; ++s) (kPos[s] % 2 ? odd : even) |= v[s] << (kPos[s] / 2 * 16);
    }
    // Four 16-bit lanes of a stream pixel (a, r, g, b), twice in a register, to the layout's order.
    NACRE_SSE2 static inline __m128i FromStreamLanes(__m128i v)
    {
        if constexpr (kA == 0 && kR == 1 && kG == 2 && kB == 3) {
            return v;
        } else {
            constexpr int kSource[4] = {Find(0), Find(1), Find(2), Find(3)};
            constexpr int kImm = kSource[0] | kSource[1] << 2 | kSource[2] << 4 | kSource[3] << 6;
            return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, kImm), kImm);
        }
    }
    // Four stream pixels of 4 bytes (a, r, g, b each) to the layout's order.
    NACRE_SSE2 static inline __m128i FromStreamBytes(__m128i v)
    {
        if constexpr (kA == 0 && kR == 1 && kG == 2 && kB == 3) {
            return v;
        } else {
            const __m128i zero = _mm_setzero_si128();
            return _mm_packus_epi16(FromStreamLanes(_mm_unpacklo_epi8(v, zero)),
                                    FromStreamLanes(_mm_unpackhi_epi8(v, zero)));
        }
    }
    // The entry of a stream pixel (fields r, g, b, a), alpha 0 where the source has none.
    template <bool kAlpha, class Pixel>
    static constexpr uint32_t FromStreamPixel(const Pixel& p)
    {
        return FromStreamWord((kAlpha ? p.a : 0) | p.r << 8 | p.g << 16 | p.b << 24);
    }
    // The entry of the next raw pixel: (a,) r, g, b at 8 bits, most significant bit first.
    template <bool kAlpha>
    static inline uint32_t ReadRawEntry(BitReader& reader)
    {
        reader.Refill();
        return FromStreamWord(__builtin_bswap32(reader.Read(kAlpha ? 32 : 24)));
    }

private:
    static constexpr int Find(int pos)
    {
        for (int s = 0; s < 4; ++s)
            if (kPos[s] == pos) return s;
        return 0;
    }
};

// A, R, G, B from the low byte: destination 32, and A, Y', Cb, Cr of 'r408'.
using StreamOrderLayout = SampleLayout<0, 1, 2, 3>;
// R, G, B, A from the low byte: an 8-bit pixel as the scalar cores keep it and the writers
// that take packed runs read it (PutPacked8Run).
using PackedRgbaLayout = SampleLayout<3, 0, 1, 2>;

// The entry of the next pixel of a row predicted from the left: each sample of `left` plus
// the pixel's residual, modulo 256.
template <class Layout, class Stream>
inline uint32_t NextLeftPredictedEntry(BitReader& reader, uint32_t left)
{
    using G = PackedGradient8;
    uint32_t de, dodd;
    Layout::GradientLanes(Stream::ReadResiduals(reader), de, dodd);
    return G::Join((LeftPredictor(G::EvenLanes(left)) + de) & G::kLanes,
                   (LeftPredictor(G::OddLanes(left)) + dodd) & G::kLanes);
}

// One entry as four 16-bit lanes (lanes 4 to 7 zero), and back.
NACRE_SSE2 inline __m128i WidenEntry(uint32_t entry)
{
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(entry)), _mm_setzero_si128());
}
NACRE_SSE2 inline uint32_t NarrowEntry(__m128i lanes)
{
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes)));
}

// The Output of a destination of one 4-byte pixel each, holding the entries themselves.
struct PixelEntryOutput {
    static constexpr uint32_t kBlockPixels = 4;
    static constexpr uint32_t kEntryPhase = 1;
    static uint32_t HeadPixels(const void* dst, uint32_t width) { return Sse2HeadUnits(dst, 4, width, 16); }
    void BeginRow(uint8_t* row) { row_ = row; }
    void EndRow() {}
    inline void Pixel(uint32_t x, uint32_t entry) { std::memcpy(row_ + 4 * size_t(x), &entry, 4); }
    NACRE_SSE2 inline void Block(uint32_t x, const __m128i* groups)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row_ + 4 * size_t(x)), groups[0]);
    }
    uint8_t* row_ = nullptr;
};

// The Output that hands a writer taking packed 8-bit runs (PutPacked8Run, kRunPixels) the
// reconstructed entries a run at a time, gathered in a buffer of its own: the vector decode
// of the packed cores joined to any such writer (the routines into destinations whose
// conversion has no SSE2 routine of its own). The core hands it the writer with each row.
template <class Writer>
class WriterRunOutput {
    static constexpr uint32_t kRun = Writer::kRunPixels;
    static_assert(kRun % 4 == 0);

public:
    static constexpr uint32_t kBlockPixels = 4;
    static constexpr uint32_t kEntryPhase = 1;
    // Runs count from the row's start, so no pixel goes alone before the first block.
    static uint32_t HeadPixels(const void*, uint32_t) { return 0; }
    void BeginRow(Writer& writer)
    {
        writer_ = &writer;
        count_ = 0;
    }
    void EndRow()
    {
        if (count_ != 0) writer_->PutPacked8Run(run_, count_);
    }
    NACRE_ALWAYS_INLINE void Pixel(uint32_t, uint32_t entry)
    {
        std::memcpy(run_ + 4 * count_, &entry, 4);
        Advance(1);
    }
    NACRE_SSE2 NACRE_ALWAYS_INLINE void Block(uint32_t, const __m128i* groups)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(run_ + 4 * count_), groups[0]);
        Advance(4);
    }

private:
    NACRE_ALWAYS_INLINE void Advance(uint32_t n)
    {
        count_ += n;
        if (count_ == kRun) {
            writer_->PutPacked8Run(run_, kRun);
            count_ = 0;
        }
    }

    alignas(16) uint8_t run_[4 * kRun];
    uint32_t count_ = 0;
    Writer* writer_ = nullptr;
};

}  // namespace nacre
