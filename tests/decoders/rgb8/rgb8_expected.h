// Expected destination rows for a picture of 8-bit RGB samples, built here from the
// formats' byte layouts, independently of the decoders' writers: the destinations that
// hold every sample exactly, and the Y'CbCr destinations with the 4:2:2 rules (pairs,
// [1 2 1] chroma with the row-start and odd-width rules, 'v210' sample order). The
// per-pixel conversion is RgbToYcc, which the worked values of the conversion tests pin.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include <string>

#include "decode_harness.h"
#include "decoders/common/pixel_formats.h"
#include "decoders/common/rgb_to_ycc.h"
#include "decoders/common/routine_entries.h"
#include "support/test_pictures.h"

namespace nacre::test {

inline void PushLE16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void PushLE32(std::vector<uint8_t>& out, uint32_t v)
{
    PushLE16(out, v & 0xFFFF);
    PushLE16(out, v >> 16);
}

// Converted values of one pixel at 8 and at 10 bits, and at the deep precision the 16-bit
// formats carry (two bits above the samples: 10 for 8-bit samples, 12 for 10-bit ones).
struct Converted {
    YccSample at8, at10, deep;
};

template <int kInputBits = 8>
inline std::vector<Converted> ConvertRow(const testenc::Picture& picture, int y, ColorSpace colorSpace)
{
    const RgbToYcc<kInputBits, 8> to8(colorSpace);
    const RgbToYcc<kInputBits, 10> to10(colorSpace);
    const RgbToYcc<kInputBits, kInputBits + 2> toDeep(colorSpace);
    std::vector<Converted> row;
    for (int x = 0; x < picture.width; ++x) {
        const uint32_t r = picture.R(x, y), g = picture.G(x, y), b = picture.B(x, y);
        row.push_back({to8(r, g, b), to10(r, g, b), toDeep(r, g, b)});
    }
    return row;
}

// One 4:2:2 pair: luma of its two pixels and its filtered chroma.
struct Pair {
    uint32_t y0, y1, cb, cr;
};

// The pairs of a row at one precision: C(-1) = C(0) at the row start, an odd width's last
// pair repeats its pixel.
inline std::vector<Pair> PairsOf(const std::vector<Converted>& row, YccSample Converted::*precision)
{
    auto at = [&](int x) -> const YccSample& {
        const int n = int(row.size());
        return row[size_t(x < 0 ? 0 : (x >= n ? n - 1 : x))].*precision;
    };
    std::vector<Pair> pairs;
    for (int k = 0; 2 * k < int(row.size()); ++k) {
        const YccSample &l = at(2 * k - 1), &c = at(2 * k), &r = at(2 * k + 1);
        pairs.push_back({c.y, r.y, (l.cb + 2 * c.cb + r.cb + 2) >> 2, (l.cr + 2 * c.cr + r.cr + 2) >> 2});
    }
    return pairs;
}

// The bytes a routine of an 8-bit RGB source writes into a Y'CbCr destination for the
// whole picture, top row first, each row its real size. `alphaSource`: the source has alpha
// (taken from the picture's A); otherwise opaqueAlpha's low byte picks the fill.
// 10-bit samples (kInputBits 10): the 4:2:2 destinations only.
template <int kInputBits = 8>
inline std::vector<uint8_t> ExpectedYccImage(Dst d, bool alphaSource, const testenc::Picture& picture,
                                             ColorSpace colorSpace, uint32_t opaqueAlpha)
{
    const bool opaque = (opaqueAlpha & 0xFF) != 0;
    std::vector<uint8_t> out;
    for (int y = 0; y < picture.height; ++y) {
        const std::vector<Converted> row = ConvertRow<kInputBits>(picture, y, colorSpace);
        const std::vector<Pair> p8 = PairsOf(row, &Converted::at8), p10 = PairsOf(row, &Converted::at10);
        const std::vector<Pair> deep = PairsOf(row, &Converted::deep);
        switch (d) {
        case Dst::kUYVY:
            for (const Pair& p : p8) out.insert(out.end(), {uint8_t(p.y0), uint8_t(p.cr), uint8_t(p.y1), uint8_t(p.cb)});
            break;
        case Dst::kyuvs:
            for (const Pair& p : p8) out.insert(out.end(), {uint8_t(p.y0), uint8_t(p.cb), uint8_t(p.y1), uint8_t(p.cr)});
            break;
        case Dst::k2vuy:
            for (const Pair& p : p8) out.insert(out.end(), {uint8_t(p.cb), uint8_t(p.y0), uint8_t(p.cr), uint8_t(p.y1)});
            break;
        case Dst::kY216:
        case Dst::kv216: {
            const unsigned scale = 1u << ((d == Dst::kY216 ? 14 : 16) - (kInputBits + 2));
            for (const Pair& p : deep)
                for (uint32_t v : {p.cb, p.y0, p.cr, p.y1}) PushLE16(out, v * scale);
            break;
        }
        case Dst::kv210: {
            std::vector<uint32_t> samples;
            for (const Pair& p : p10) samples.insert(samples.end(), {p.cb, p.y0, p.cr, p.y1});
            for (size_t i = 0; i < samples.size(); i += 3) {
                uint32_t word = 0;
                for (size_t j = 0; j < 3 && i + j < samples.size(); ++j) word |= samples[i + j] << (10 * j);
                PushLE32(out, word);
            }
            break;
        }
        default:
            if (kInputBits != 8) throw std::invalid_argument("not a 4:2:2 destination");
            for (int x = 0; x < picture.width; ++x) {
                const YccSample &s8 = row[size_t(x)].at8, &s10 = row[size_t(x)].at10;
                const uint32_t a = picture.A(x, y);
                switch (d) {
                case Dst::kr408:
                    out.insert(out.end(), {uint8_t(alphaSource ? a : (opaque ? 255 : 0)), uint8_t(s8.y - 16),
                                           uint8_t(s8.cb), uint8_t(s8.cr)});
                    break;
                case Dst::kVUYA:
                case Dst::kv408: {
                    const uint32_t va = alphaSource ? 16 + (a * 219 + 126) / 255 : (opaque ? 235 : 16);
                    if (d == Dst::kVUYA)
                        out.insert(out.end(), {uint8_t(s8.cr), uint8_t(s8.cb), uint8_t(s8.y), uint8_t(va)});
                    else
                        out.insert(out.end(), {uint8_t(s8.cb), uint8_t(s8.y), uint8_t(s8.cr), uint8_t(va)});
                    break;
                }
                case Dst::kv410: PushLE32(out, s10.cr << 22 | s10.y << 12 | s10.cb << 2); break;
                case Dst::kV416: {
                    const uint32_t va = alphaSource ? ((a * 876 + 126) / 255 + 64) << 6 : (opaque ? 0xEB00 : 0x1000);
                    for (uint32_t v : {s10.cr << 6, s10.cb << 6, s10.y << 6, va}) PushLE16(out, v);
                    break;
                }
                default: throw std::invalid_argument("not a Y'CbCr destination");
                }
            }
        }
    }
    return out;
}

// The bytes of the destinations that hold every sample exactly (8-bit samples, or the
// sample in the top bits of a wider field). Without source alpha the slot holds the
// opaque fill.
inline std::vector<uint8_t> LosslessImage(Dst d, bool alphaSource, const testenc::Picture& p)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint8_t r = uint8_t(p.R(x, y)), g = uint8_t(p.G(x, y)), b = uint8_t(p.B(x, y));
            const uint8_t a = alphaSource ? uint8_t(p.A(x, y)) : 255;
            const uint32_t r10 = uint32_t(r) << 2, g10 = uint32_t(g) << 2, b10 = uint32_t(b) << 2;
            const uint32_t f210 = r10 << 20 | g10 << 10 | b10, f10k = r10 << 22 | g10 << 12 | b10 << 2;
            switch (d) {
            case Dst::k24: out.insert(out.end(), {r, g, b}); break;
            case Dst::k24BG: out.insert(out.end(), {b, g, r}); break;
            case Dst::k32: out.insert(out.end(), {a, r, g, b}); break;
            case Dst::kBGRA: out.insert(out.end(), {b, g, r, a}); break;
            case Dst::kRGBA: out.insert(out.end(), {r, g, b, a}); break;
            case Dst::kABGR: out.insert(out.end(), {a, b, g, r}); break;
            case Dst::kF210: out.insert(out.end(), {uint8_t(f210 >> 24), uint8_t(f210 >> 16), uint8_t(f210 >> 8), uint8_t(f210)}); break;
            case Dst::kF10k: out.insert(out.end(), {uint8_t(f10k >> 24), uint8_t(f10k >> 16), uint8_t(f10k >> 8), uint8_t(f10k)}); break;
            case Dst::kb48r: out.insert(out.end(), {r, 0, g, 0, b, 0}); break;
            case Dst::kb64a: out.insert(out.end(), {a, 0, r, 0, g, 0, b, 0}); break;
            case Dst::kL64A: out.insert(out.end(), {0, a, 0, r, 0, g, 0, b}); break;
            case Dst::kA46L: out.insert(out.end(), {0, b, 0, g, 0, r, 0, a}); break;
            default: throw std::invalid_argument("not a lossless destination");
            }
        }
    return out;
}

inline constexpr Dst kLossless[] = {Dst::k24,  Dst::k24BG, Dst::k32,  Dst::kBGRA, Dst::kRGBA, Dst::kABGR,
                         Dst::kF210, Dst::kF10k, Dst::kb48r, Dst::kb64a, Dst::kL64A, Dst::kA46L};

}  // namespace nacre::test
