// Expected destination bytes of the Y'CbCr families' tests, from the formats' layouts as
// written down here: 4:2:2 rows from their pairs, and RGB-type pixels from 8-bit Y'CbCr
// samples at video levels through the shared conversions.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "decoders/common/pixel_formats.h"
#include "decoders/common/ycc_to_rgb.h"

namespace nacre::test {

inline void Push16(std::vector<uint8_t>& out, uint32_t v, bool bigEndian)
{
    out.push_back(uint8_t(bigEndian ? v >> 8 : v));
    out.push_back(uint8_t(bigEndian ? v : v >> 8));
}
inline void Push32(std::vector<uint8_t>& out, uint32_t v, bool bigEndian)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (bigEndian ? 24 - 8 * i : 8 * i)));
}

// One 4:2:2 pair's 8-bit samples.
struct ExpectedPair {
    uint32_t y0, cb, y1, cr;
};

// A row of a 4:2:2 destination ('UYVY', 'yuvs', '2vuy', 'v216', 'Y216', 'v210') from its
// pairs; false for any other destination.
inline bool PushPairRow(Dst d, const std::vector<ExpectedPair>& pairs, std::vector<uint8_t>& out)
{
    std::vector<uint32_t> v210;
    for (const ExpectedPair& q : pairs) {
        switch (d) {
        case Dst::kUYVY: out.insert(out.end(), {uint8_t(q.y0), uint8_t(q.cr), uint8_t(q.y1), uint8_t(q.cb)}); break;
        case Dst::kyuvs: out.insert(out.end(), {uint8_t(q.y0), uint8_t(q.cb), uint8_t(q.y1), uint8_t(q.cr)}); break;
        case Dst::k2vuy: out.insert(out.end(), {uint8_t(q.cb), uint8_t(q.y0), uint8_t(q.cr), uint8_t(q.y1)}); break;
        case Dst::kv216:
        case Dst::kY216:
            for (uint32_t v : {q.cb, q.y0, q.cr, q.y1}) Push16(out, v << (d == Dst::kv216 ? 8 : 6), false);
            break;
        case Dst::kv210: v210.insert(v210.end(), {q.cb, q.y0, q.cr, q.y1}); break;
        default: return false;
        }
    }
    for (size_t i = 0; i < v210.size(); i += 3) {
        uint32_t w = 0;
        for (size_t j = 0; j < 3 && i + j < v210.size(); ++j) w |= 4 * v210[i + j] << (10 * j);
        Push32(out, w, false);
    }
    return true;
}

// One pixel of an RGB-type destination from Y, Cb, Cr at 8-bit video levels (luma black 16)
// with the alpha byte a8 and the 16-bit alpha word a16; false for any other destination.
inline bool PushRgbTypePixel(Dst d, int32_t y, int32_t cb, int32_t cr, uint32_t a8, uint32_t a16,
                             const YccToRgbCoefficients& k, std::vector<uint8_t>& out)
{
    const RgbValues c8 = NacreYCbCrToRGB8(y, cb, cr, k);
    const RgbValues v8 = NacreYCbCrToVRGB(y, cb, cr, k);
    const RgbValues s10 = NacreYCbCrToStudioRGB10(y, cb, cr, k);
    const RgbValues f9 = NacreYCbCrToFullRGB9(y, cb, cr, k);
    const auto bytes = [&](std::initializer_list<uint32_t> v) {
        for (uint32_t b : v) out.push_back(uint8_t(b));
    };
    switch (d) {
    case Dst::kVRGB: bytes({a8, v8.r, v8.g, v8.b}); break;
    case Dst::k24BG: bytes({c8.b, c8.g, c8.r}); break;
    case Dst::k24: bytes({c8.r, c8.g, c8.b}); break;
    case Dst::kBGRA: bytes({c8.b, c8.g, c8.r, a8}); break;
    case Dst::kRGBA: bytes({c8.r, c8.g, c8.b, a8}); break;
    case Dst::kABGR: bytes({a8, c8.b, c8.g, c8.r}); break;
    case Dst::k32: bytes({a8, c8.r, c8.g, c8.b}); break;
    case Dst::kS210: Push32(out, s10.r << 20 | s10.g << 10 | s10.b, true); break;
    case Dst::kS10k: Push32(out, s10.r << 22 | s10.g << 12 | s10.b << 2, true); break;
    case Dst::kF210: Push32(out, 2 * f9.r << 20 | 2 * f9.g << 10 | 2 * f9.b, true); break;
    case Dst::kF10k: Push32(out, 2 * f9.r << 22 | 2 * f9.g << 12 | 2 * f9.b << 2, true); break;
    case Dst::kA46L:
        for (uint32_t v : {f9.b << 7, f9.g << 7, f9.r << 7, a16}) Push16(out, v, false);
        break;
    case Dst::kL64A:
        for (uint32_t v : {a16, f9.r << 7, f9.g << 7, f9.b << 7}) Push16(out, v, false);
        break;
    case Dst::kb64a:
        for (uint32_t v : {a16, f9.r << 7, f9.g << 7, f9.b << 7}) Push16(out, v, true);
        break;
    default: return false;
    }
    return true;
}

}  // namespace nacre::test
