// What the tests of the progressive 4:2:2 families share: the routines of a source, frames
// written bit by bit or by the test encoder, and the pairs and upsampled pixels of a coded
// picture from which the expected destination rows are built.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "decode_harness.h"
#include "frame_bits.h"
#include "decoders/common/ycc10_to_rgb.h"
#include "decoders/common/ycc_to_rgb.h"
#include "support/test_encoder.h"

namespace nacre::test {

using testenc::Picture;
using testenc::RowKind;
using Sample4 = std::array<uint16_t, 4>;  // Y, Cb, Cr, A

inline std::vector<const RoutineRow*> ScalarRoutinesOf(Source s)
{
    std::vector<const RoutineRow*> rows;
    for (const RoutineRow& r : kRoutineRows)
        if (r.source == s && !r.sse) rows.push_back(&r);
    return rows;
}

// Whether a routine of the alpha source reconstructs alpha (its destination stores it).
inline bool KeepsAlpha(const RoutineRow& r) { return Info(r.source).alpha && Info(r.dst).alphaSlot != AlphaSlot::kNone; }

inline Picture PictureOf(int width, const std::vector<Sample4>& pixels, int bitDepth = 8)
{
    Picture p = testenc::MakePicture(width, int(pixels.size()) / width, bitDepth);
    for (size_t i = 0; i < pixels.size(); ++i)
        for (int c = 0; c < testenc::kChannels; ++c) p.samples[i * testenc::kChannels + size_t(c)] = pixels[i][size_t(c)];
    return p;
}

// Decodes an encoder frame of the routine's source and checks the stored position and the
// guard bytes (the position only when the frame stays within the read bound).
inline DecodeResult DecodePicture(const RoutineRow& routine, const Picture& picture, const std::vector<RowKind>& rows,
                           const DecodeOptions& options = {}, const testenc::EncodeOptions& encode = {})
{
    const auto frame = testenc::EncodeFrame(Info(routine.source).code, picture, rows, encode);
    DecodeResult r = Decode(routine, picture.width, picture.height, frame.bytes, options);
    EXPECT_TRUE(r.guardsIntact) << routine.name;
    if (r.status != kDecodeErrSourceRange) {
        EXPECT_EQ(r.wordIndex, int32_t(frame.EndWordIndex())) << routine.name;
        EXPECT_EQ(r.bitOffset, frame.EndBitOffset()) << routine.name;
    }
    return r;
}

inline DecodeResult DecodeRawRow(Source s, Dst d, int width, const std::vector<Sample4>& pixels, ColorSpace cs = 0,
                          uint32_t opaqueAlpha = 1)
{
    DecodeOptions o;
    o.colorSpace = cs;
    o.opaqueAlpha = opaqueAlpha;
    o.rowPadding = 8;
    const Picture p = PictureOf(width, pixels, Info(s).bitDepth);
    return DecodePicture(ScalarRoutine(s, d), p, testenc::AllRows(p.height, RowKind::Raw), o);
}

struct Pair {
    uint32_t y0, cb, y1, cr, a0, a1;
};
struct Pixel {
    uint32_t y, cbSum, crSum, a;
};

// The pairs of row y as the encoder codes them: chroma of the first pixel, and an odd
// width's last pair repeating its pixel.
inline std::vector<Pair> PairsOf(const Picture& p, int y)
{
    std::vector<Pair> pairs;
    for (int x = 0; x < p.width; x += 2) {
        const int x1 = std::min(x + 1, p.width - 1);
        pairs.push_back({p.At(x, y, testenc::kY), p.At(x, y, testenc::kCb), p.At(x1, y, testenc::kY),
                         p.At(x, y, testenc::kCr), p.A(x, y), p.A(x1, y)});
    }
    return pairs;
}

inline std::vector<Pixel> PixelsOf(const std::vector<Pair>& pairs, int width)
{
    std::vector<Pixel> pixels;
    for (size_t k = 0; k < pairs.size(); ++k) {
        const Pair& a = pairs[k];
        pixels.push_back({a.y0, 2 * a.cb, 2 * a.cr, a.a0});
        if (int(2 * k + 1) >= width) break;
        const Pair& b = k + 1 < pairs.size() ? pairs[k + 1] : a;
        pixels.push_back({a.y1, a.cb + b.cb, a.cr + b.cr, a.a1});
    }
    return pixels;
}

inline void Push16(std::vector<uint8_t>& out, uint32_t v, bool bigEndian)
{
    out.push_back(uint8_t(bigEndian ? v >> 8 : v));
    out.push_back(uint8_t(bigEndian ? v : v >> 8));
}
inline void Push32(std::vector<uint8_t>& out, uint32_t v, bool bigEndian)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (bigEndian ? 24 - 8 * i : 8 * i)));
}


// A row of a 4:2:2 pair format or 'v210' from its pairs of `depth`-bit samples: the 8-bit
// formats truncate deeper samples, the 16-bit ones hold them at the top of their words
// ('Y216' two bits lower), 'v210' at 10 bits. Empty for other formats.
inline std::vector<uint8_t> ExpectedPairRow(Dst d, const std::vector<Pair>& pairs, int depth)
{
    std::vector<uint8_t> out;
    switch (d) {
    case Dst::kUYVY:
    case Dst::kyuvs:
    case Dst::k2vuy:
        for (const Pair& q : pairs) {
            const std::array<uint32_t, 4> b = d == Dst::kUYVY   ? std::array<uint32_t, 4>{q.y0, q.cr, q.y1, q.cb}
                                              : d == Dst::kyuvs ? std::array<uint32_t, 4>{q.y0, q.cb, q.y1, q.cr}
                                                                : std::array<uint32_t, 4>{q.cb, q.y0, q.cr, q.y1};
            for (uint32_t v : b) out.push_back(uint8_t(v >> (depth - 8)));
        }
        break;
    case Dst::kv216:
    case Dst::kY216:
        for (const Pair& q : pairs)
            for (uint32_t v : {q.cb, q.y0, q.cr, q.y1}) Push16(out, v << ((d == Dst::kv216 ? 16 : 14) - depth), false);
        break;
    case Dst::kv210: {
        std::vector<uint32_t> samples;
        for (const Pair& q : pairs) samples.insert(samples.end(), {q.cb, q.y0, q.cr, q.y1});
        for (size_t i = 0; i < samples.size(); i += 3) {
            uint32_t w = 0;
            for (size_t j = 0; j < 3 && i + j < samples.size(); ++j) w |= samples[i + j] << (10 - depth) << (10 * j);
            Push32(out, w, false);
        }
        break;
    }
    default: break;
    }
    return out;
}

// An RGB-type pixel whose values are already at the format's precision (16-bit formats:
// the whole channel value), in the layouts as written down here.
inline void PushRgbPixel(std::vector<uint8_t>& out, Dst d, const RgbValues& v, uint32_t a)
{
    const auto bytes = [&](std::initializer_list<uint32_t> b) {
        for (uint32_t x : b) out.push_back(uint8_t(x));
    };
    switch (d) {
    case Dst::kVRGB:
    case Dst::k32: bytes({a, v.r, v.g, v.b}); break;
    case Dst::k24BG: bytes({v.b, v.g, v.r}); break;
    case Dst::k24: bytes({v.r, v.g, v.b}); break;
    case Dst::kBGRA: bytes({v.b, v.g, v.r, a}); break;
    case Dst::kRGBA: bytes({v.r, v.g, v.b, a}); break;
    case Dst::kABGR: bytes({a, v.b, v.g, v.r}); break;
    case Dst::kS210:
    case Dst::kF210: Push32(out, v.r << 20 | v.g << 10 | v.b, true); break;
    case Dst::kS10k:
    case Dst::kF10k: Push32(out, v.r << 22 | v.g << 12 | v.b << 2, true); break;
    case Dst::kA46L:
        for (uint32_t x : {v.b, v.g, v.r, a}) Push16(out, x, false);
        break;
    case Dst::kL64A:
    case Dst::kb64a:
        for (uint32_t x : {a, v.r, v.g, v.b}) Push16(out, x, d == Dst::kb64a);
        break;
    default: ADD_FAILURE() << "not an RGB-type format: " << Info(d).name;
    }
}

// The bytes a row of a 4:4:4 or RGB-type destination holds for the pixels of a 10-bit
// video-range source, from the formats' layouts as written down here.
inline std::vector<uint8_t> ExpectedPixelRow10(Dst d, bool alphaSource, const std::vector<Pixel>& pixels, ColorSpace cs,
                                               uint32_t oa)
{
    const bool opaque = (oa & 0xFF) != 0;
    std::vector<uint8_t> out;
    const YccToRgbCoefficients k = YccCoefficients(cs, 10);
    for (const Pixel& px : pixels) {
        const uint32_t cb = (px.cbSum + 1) / 2, cr = (px.crSum + 1) / 2;
        const int32_t yi = int32_t(px.y), cbi = int32_t(cb), cri = int32_t(cr);
        const uint32_t a8 = alphaSource ? Ycc10RgbSamples::Alpha8(px.a) : opaque ? 255 : 0;
        const uint32_t a16 = alphaSource ? Ycc10RgbSamples::Alpha16(px.a) : opaque ? 0xFFF0 : 0;
        const RgbValues c8 = NacreYCbCr10ToRGB8(yi, cbi, cri, k);
        const RgbValues v8 = NacreYCbCr10ToVRGB(yi, cbi, cri, k);
        const RgbValues s10 = NacreYCbCr10ToStudioRGB10(yi, cbi, cri, k);
        const RgbValues f10 = NacreYCbCr10ToFullRGB10(yi, cbi, cri, k);
        const RgbValues f12 = NacreYCbCr10ToFullRGB12(yi, cbi, cri, k);
        const auto bytes = [&](std::initializer_list<uint32_t> v) {
            for (uint32_t b : v) out.push_back(uint8_t(b));
        };
        const uint32_t videoAlpha = alphaSource ? px.a / 4 : opaque ? 235u : 16u;
        switch (Info(d).rgbScale) {
        case RgbScale::k8: PushRgbPixel(out, d, c8, a8); continue;
        case RgbScale::kVideo8: PushRgbPixel(out, d, v8, a8); continue;
        case RgbScale::kStudio10: PushRgbPixel(out, d, s10, 0); continue;
        case RgbScale::kFull10: PushRgbPixel(out, d, f10, 0); continue;
        case RgbScale::k16: PushRgbPixel(out, d, {f12.r * 16, f12.g * 16, f12.b * 16}, a16); continue;
        default: break;
        }
        switch (d) {
        case Dst::kr408: bytes({a8, px.y > 64 ? (px.y - 64) / 4 : 0, cb / 4, cr / 4}); break;
        case Dst::kVUYA: bytes({cr / 4, cb / 4, px.y / 4, videoAlpha}); break;
        case Dst::kv408: bytes({cb / 4, px.y / 4, cr / 4, videoAlpha}); break;
        case Dst::kv410: Push32(out, cr << 22 | px.y << 12 | cb << 2, false); break;
        case Dst::kV416:
            for (uint32_t v : {cr * 64, cb * 64, px.y * 64, alphaSource ? px.a * 64 : opaque ? 0xEB00u : 0x1000u})
                Push16(out, v, false);
            break;
        default: ADD_FAILURE() << "no expectation for " << Info(d).name;
        }
    }
    return out;
}

// The rows a routine of a 10-bit 4:2:2 source writes (ycbcr10bv422p_test.cpp).
std::vector<uint8_t> ExpectedRow10(Dst d, bool alphaSource, const Picture& p, int y, ColorSpace cs, uint32_t oa);

}  // namespace nacre::test
