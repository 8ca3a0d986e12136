// What the tests of the 10-bit Y'CbCr 4:4:4 sources, progressive and interlaced, share: the
// rows every routine should write for a picture the test encoder coded (the stream does
// not change them), and frames written bit by bit from the row syntax.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ycc422/ycc422p_test_support.h"

namespace nacre::test {

// Row y's pairs through the 4:2:2 filter (C(−1) = C(0), an odd width's last pixel repeated)
// and its pixels with co-sited chroma, as written down here.
inline std::vector<Pair> FilteredPairsOf(const Picture& p, int y)
{
    std::vector<Pair> pairs;
    const auto c = [&](int x, int ch) { return uint32_t(p.At(std::clamp(x, 0, p.width - 1), y, ch)); };
    for (int x = 0; x < p.width; x += 2) {
        const int x1 = std::min(x + 1, p.width - 1);
        const auto filter = [&](int ch) { return (c(x == 0 ? 0 : x - 1, ch) + 2 * c(x, ch) + c(x1, ch) + 2) >> 2; };
        pairs.push_back({c(x, testenc::kY), filter(testenc::kCb), c(x1, testenc::kY), filter(testenc::kCr), 0, 0});
    }
    return pairs;
}

inline std::vector<uint8_t> ExpectedRow(Source s, Dst d, const Picture& p, int y, ColorSpace cs, uint32_t oa)
{
    if (Info(d).unit != Unit::kPixel) return ExpectedPairRow(d, FilteredPairsOf(p, y), 10);
    std::vector<Pixel> pixels;
    for (int x = 0; x < p.width; ++x)
        pixels.push_back({p.At(x, y, testenc::kY), 2u * p.At(x, y, testenc::kCb), 2u * p.At(x, y, testenc::kCr),
                          Info(s).alpha ? uint32_t(p.A(x, y)) : 0});
    return ExpectedPixelRow10(d, Info(s).alpha, pixels, cs, oa);
}

inline std::vector<uint8_t> ExpectedImage(const RoutineRow& r, const Picture& p, const DecodeOptions& o)
{
    return ImageOfRows(p.height, [&](int y) { return ExpectedRow(r.source, r.dst, p, y, o.colorSpace, o.opaqueAlpha); });
}

// ---- frames written bit by bit ----

inline std::string Codeword(Source s, testenc::CodeId id, uint32_t symbol)
{
    return Bits(testenc::CodewordOf(testenc::FamilyFor(Info(s).code), id, symbol));
}

// A raw pixel's bits: (A,) Y', Cb, Cr at 10 bits each, A only when `alpha` is given.
inline std::string RawPixel(uint32_t y, uint32_t cb, uint32_t cr, int32_t alpha = -1)
{
    std::string bits;
    const auto put = [&](uint32_t v) {
        for (int i = 9; i >= 0; --i) bits += (v >> i) & 1 ? '1' : '0';
    };
    if (alpha >= 0) put(uint32_t(alpha));
    for (uint32_t v : {y, cb, cr}) put(v);
    return bits;
}

inline DecodeResult DecodeBits(Source s, Dst d, int width, int height, const std::string& bits, ColorSpace cs = 0,
                               uint32_t opaqueAlpha = 1)
{
    DecodeOptions o = AtWordZero();
    o.colorSpace = cs;
    o.opaqueAlpha = opaqueAlpha;
    return Decode(ScalarRoutine(s, d), width, height, BodyFromBits(bits), o);
}

}  // namespace nacre::test
