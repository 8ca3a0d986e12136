// The catalogue of destination pixel formats every family writes: codes, units, real row
// sizes, the bitsPerPixel and alignMask each routine passes to its validator, alpha fills,
// and the byte layouts of every format.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/source_formats.h"
#include "decoders/common/register_width.h"

namespace nacre {

enum class Unit : uint8_t { kPixel, kPair, kGroup6 };

// Value mapping class of an RGB-type destination's colour samples.
enum class RgbScale : uint8_t {
    kNone,      // not an RGB-type format
    k555,       // three 5-bit fields
    k565,       // 5-bit R and B, 6-bit G
    k8,         // full-range 8-bit
    kVideo8,    // 8-bit at video levels, black 16, white 235
    kStudio10,  // 10-bit at studio levels, black 64, white 940
    kFull10,    // full-range 10-bit
    k16,        // 16-bit
};

// Alpha slot of a format.
enum class AlphaSlot : uint8_t {
    kNone,
    k8,      // 8-bit, opaque 255
    kVideo8, // 'v408' and 'VUYA': opaque 235, transparent 16
    k16,     // the family's own full scale, transparent 0
    kV416,   // opaque 0xEB00, transparent 0x1000
};

// X-macro rows: code name, value, unit, unit bytes, RGB scale, alpha slot,
// bitsPerPixel from sources with alpha / without, alignMask scalar / SSE2 (0xFF: none).
#define NACRE_PIXEL_FORMATS(X)                                     \
    X(16, 0x00000010, kPixel, 2, k555, kNone, 15, 15, 1, 0xFF)     \
    X(L555, 0x4C353535, kPixel, 2, k555, kNone, 15, 15, 1, 0xFF)   \
    X(L565, 0x4C353635, kPixel, 2, k565, kNone, 16, 16, 1, 0xFF)   \
    X(24, 0x00000018, kPixel, 3, k8, kNone, 24, 24, 0, 0xFF)       \
    X(24BG, 0x32344247, kPixel, 3, k8, kNone, 24, 24, 0, 0xFF)     \
    X(32, 0x00000020, kPixel, 4, k8, k8, 32, 24, 3, 3)             \
    X(BGRA, 0x42475241, kPixel, 4, k8, k8, 32, 24, 3, 0xFF)        \
    X(RGBA, 0x52474241, kPixel, 4, k8, k8, 32, 24, 3, 0xFF)        \
    X(ABGR, 0x41424752, kPixel, 4, k8, k8, 32, 24, 3, 0xFF)        \
    X(VRGB, 0x56524742, kPixel, 4, kVideo8, k8, 32, 24, 3, 0xFF)   \
    X(S210, 0x53323130, kPixel, 4, kStudio10, kNone, 30, 30, 3, 0xFF) \
    X(F210, 0x46323130, kPixel, 4, kFull10, kNone, 30, 30, 3, 3)   \
    X(S10k, 0x5331306B, kPixel, 4, kStudio10, kNone, 30, 30, 3, 0xFF) \
    X(F10k, 0x4631306B, kPixel, 4, kFull10, kNone, 30, 30, 3, 3)   \
    X(b48r, 0x62343872, kPixel, 6, k16, kNone, 30, 30, 1, 0xFF)    \
    X(b64a, 0x62363461, kPixel, 8, k16, k16, 40, 30, 3, 7)         \
    X(L64A, 0x4C363441, kPixel, 8, k16, k16, 40, 30, 3, 0xFF)      \
    X(A46L, 0x4134364C, kPixel, 8, k16, k16, 40, 30, 3, 0xFF)      \
    X(UYVY, 0x55595659, kPair, 4, kNone, kNone, 16, 16, 3, 3)      \
    X(yuvs, 0x79757673, kPair, 4, kNone, kNone, 16, 16, 3, 3)      \
    X(2vuy, 0x32767579, kPair, 4, kNone, kNone, 16, 16, 3, 3)      \
    X(yuvu, 0x79757675, kPair, 4, kNone, kNone, 16, 16, 3, 0xFF)   \
    X(v210, 0x76323130, kGroup6, 16, kNone, kNone, 20, 20, 3, 3)   \
    X(v216, 0x76323136, kPair, 8, kNone, kNone, 20, 20, 3, 7)      \
    X(Y216, 0x59323136, kPair, 8, kNone, kNone, 20, 20, 3, 0xFF)   \
    X(r408, 0x72343038, kPixel, 4, kNone, k8, 32, 24, 3, 3)        \
    X(VUYA, 0x56555941, kPixel, 4, kNone, kVideo8, 32, 24, 3, 0xFF) \
    X(v408, 0x76343038, kPixel, 4, kNone, kVideo8, 32, 24, 3, 3)   \
    X(v410, 0x76343130, kPixel, 4, kNone, kNone, 30, 30, 3, 3)     \
    X(V416, 0x56343136, kPixel, 8, kNone, kV416, 40, 30, 3, 0xFF)

enum class Dst : uint8_t {
#define NACRE_DST_ENUM(name, value, unit, bytes, scale, alpha, bppA, bpp, mask, sseMask) k##name,
    NACRE_PIXEL_FORMATS(NACRE_DST_ENUM)
#undef NACRE_DST_ENUM
        kCount
};

struct PixelFormatInfo {
    const char* name;
    uint32_t code;
    Unit unit;
    uint8_t unitBytes;
    RgbScale rgbScale;
    AlphaSlot alphaSlot;
    uint8_t bitsPerPixelAlphaSource;
    uint8_t bitsPerPixel;
    uint8_t alignMask;
    uint8_t sseAlignMask;  // 0xFF: the format has no SSE2 routines
};

inline constexpr PixelFormatInfo kPixelFormats[] = {
#define NACRE_DST_INFO(name, value, unit, bytes, scale, alpha, bppA, bpp, mask, sseMask) \
    {#name, value, Unit::unit, bytes, RgbScale::scale, AlphaSlot::alpha, bppA, bpp, mask, sseMask},
    NACRE_PIXEL_FORMATS(NACRE_DST_INFO)
#undef NACRE_DST_INFO
};
static_assert(sizeof(kPixelFormats) / sizeof(kPixelFormats[0]) == size_t(Dst::kCount));

constexpr const PixelFormatInfo& Info(Dst d) { return kPixelFormats[size_t(d)]; }
constexpr bool IsRgbType(Dst d) { return Info(d).rgbScale != RgbScale::kNone; }

// Information bits of one pixel as the validator counts them.
constexpr int32_t BitsPerPixel(Dst d, bool alphaSource)
{
    return alphaSource ? Info(d).bitsPerPixelAlphaSource : Info(d).bitsPerPixel;
}

// Bytes a routine stores in every destination row (64-bit: no width overflows it).
constexpr uint64_t RealRowBytes(Dst d, int32_t width)
{
    const uint64_t w = width < 0 ? 0 : uint64_t(width);
    const uint64_t pairs = (w + 1) / 2;
    switch (Info(d).unit) {
    case Unit::kPixel: return Info(d).unitBytes * w;
    case Unit::kPair: return Info(d).unitBytes * pairs;
    case Unit::kGroup6: return 4 * ((4 * pairs + 2) / 3);
    }
    return 0;
}

// ---- byte layouts ----
// Whole-word stores: a pixel goes out in one store (two for six bytes), never byte by byte.

inline void StoreLE16(uint8_t* p, uint32_t v)
{
    uint16_t w = uint16_t(v);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap16(w);
    std::memcpy(p, &w, 2);
}
inline void StoreBE16(uint8_t* p, uint32_t v) { StoreLE16(p, __builtin_bswap16(uint16_t(v))); }
inline void StoreLE32(uint8_t* p, uint32_t v)
{
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}
inline void StoreBE32(uint8_t* p, uint32_t v) { StoreLE32(p, __builtin_bswap32(v)); }
inline void StoreLE64(uint8_t* p, uint64_t v)
{
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    std::memcpy(p, &v, 8);
}
// The low 16 bits of w0..w3 as one word, w0 in the low bits.
inline uint64_t Lanes16(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3)
{
    return uint64_t((w0 & 0xFFFF) | w1 << 16) | uint64_t((w2 & 0xFFFF) | w3 << 16) << 32;
}
// The bytes of every 16-bit lane swapped: little-endian lanes into big-endian ones.
inline uint64_t SwapLaneBytes16(uint64_t v)
{
    constexpr uint64_t kLow = 0x00FF00FF00FF00FF;
    return (v & kLow) << 8 | ((v >> 8) & kLow);
}

// The bytes of both 16-bit lanes of a 32-bit word swapped.
inline uint32_t SwapLaneBytes16(uint32_t v) { return (v & 0x00FF00FF) << 8 | ((v >> 8) & 0x00FF00FF); }

// Stores one RGB-type pixel whose samples are already at the format's own precision
// (RgbScale) and whose alpha is at its slot's precision.
template <Dst D>
inline void StoreRgbPixel(uint8_t* p, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    if constexpr (D == Dst::k16) {
        StoreBE16(p, r << 10 | g << 5 | b);
    } else if constexpr (D == Dst::kL555) {
        StoreLE16(p, r << 10 | g << 5 | b);
    } else if constexpr (D == Dst::kL565) {
        StoreLE16(p, r << 11 | g << 5 | b);
    } else if constexpr (D == Dst::k24) {
        StoreLE16(p, r | g << 8), p[2] = uint8_t(b);
    } else if constexpr (D == Dst::k24BG) {
        StoreLE16(p, b | g << 8), p[2] = uint8_t(r);
    } else if constexpr (D == Dst::k32 || D == Dst::kVRGB) {
        StoreLE32(p, a | r << 8 | g << 16 | b << 24);
    } else if constexpr (D == Dst::kBGRA) {
        StoreLE32(p, b | g << 8 | r << 16 | a << 24);
    } else if constexpr (D == Dst::kRGBA) {
        StoreLE32(p, r | g << 8 | b << 16 | a << 24);
    } else if constexpr (D == Dst::kABGR) {
        StoreLE32(p, a | b << 8 | g << 16 | r << 24);
    } else if constexpr (D == Dst::kS210 || D == Dst::kF210) {
        StoreBE32(p, r << 20 | g << 10 | b);
    } else if constexpr (D == Dst::kS10k || D == Dst::kF10k) {
        StoreBE32(p, r << 22 | g << 12 | b << 2);
    } else if constexpr (D == Dst::kb48r) {
        const uint64_t v = SwapLaneBytes16(Lanes16(r, g, b, 0));
        StoreLE32(p, uint32_t(v)), StoreLE16(p + 4, uint32_t(v >> 32));
    } else if constexpr (D == Dst::kb64a) {
        // Where registers are 32 bits wide, as two words: the 64-bit word's steps would each
        // take a register pair, and the compiler moves its halves through the stack.
        if constexpr (kNarrowRegisters) {
            StoreLE32(p, SwapLaneBytes16((a & 0xFFFF) | r << 16));
            StoreLE32(p + 4, SwapLaneBytes16((g & 0xFFFF) | b << 16));
        } else {
            StoreLE64(p, SwapLaneBytes16(Lanes16(a, r, g, b)));
        }
    } else if constexpr (D == Dst::kL64A) {
        StoreLE64(p, Lanes16(a, r, g, b));
    } else if constexpr (D == Dst::kA46L) {
        StoreLE64(p, Lanes16(b, g, r, a));
    } else {
        static_assert(IsRgbType(D), "not an RGB-type format");
    }
}

// Stores one pixel pair of a 4:2:2 format; samples at the format's own precision
// (8 bits, or 16 for 'v216' and 'Y216').
template <Dst D>
inline void StoreYccPair(uint8_t* p, uint32_t y0, uint32_t cb, uint32_t y1, uint32_t cr)
{
    if constexpr (D == Dst::kUYVY) {
        StoreLE32(p, y0 | cr << 8 | y1 << 16 | cb << 24);
    } else if constexpr (D == Dst::kyuvs || D == Dst::kyuvu) {
        StoreLE32(p, y0 | cb << 8 | y1 << 16 | cr << 24);
    } else if constexpr (D == Dst::k2vuy) {
        StoreLE32(p, cb | y0 << 8 | cr << 16 | y1 << 24);
    } else if constexpr (D == Dst::kv216 || D == Dst::kY216) {
        StoreLE64(p, Lanes16(cb, y0, cr, y1));
    } else {
        static_assert(Info(D).unit == Unit::kPair, "not a 4:2:2 pair format");
    }
}

// Stores one pixel of a 4:4:4 Y'CbCr format; samples at the format's own precision
// ('r408' takes Y' - 16 as its luma).
template <Dst D>
inline void StoreYccPixel(uint8_t* p, uint32_t y, uint32_t cb, uint32_t cr, uint32_t a)
{
    if constexpr (D == Dst::kr408) {
        StoreLE32(p, a | y << 8 | cb << 16 | cr << 24);
    } else if constexpr (D == Dst::kVUYA) {
        StoreLE32(p, cr | cb << 8 | y << 16 | a << 24);
    } else if constexpr (D == Dst::kv408) {
        StoreLE32(p, cb | y << 8 | cr << 16 | a << 24);
    } else if constexpr (D == Dst::kv410) {
        StoreLE32(p, cr << 22 | y << 12 | cb << 2);
    } else if constexpr (D == Dst::kV416) {
        StoreLE64(p, Lanes16(cr, cb, y, a));
    } else {
        static_assert(D == Dst::kr408, "not a 4:4:4 Y'CbCr format");
    }
}

// Packs a row of 'v210': pairs of 10-bit samples (Cb, Y'0, Cr, Y'1) go three to a
// little-endian word, bits 0-9, 10-19 and 20-29; Finish() writes a partly filled last
// word, so a row occupies exactly 4 * floor((4 * pairs + 2) / 3) bytes.
class V210RowPacker {
public:
    void Begin(uint8_t* row)
    {
        out_ = row;
        partial_ = 0;
        phase_ = 0;
    }
    // Pairs take turns at three positions in a group of three pairs (four words): a pair at
    // position 0 fills word 0 and starts word 1, at 1 completes word 1 and starts word 2,
    // at 2 completes words 2 and 3.
    inline void PutPair(uint32_t cb, uint32_t y0, uint32_t cr, uint32_t y1)
    {
        switch (phase_) {
        case 0:
            Emit(cb | y0 << 10 | cr << 20);
            partial_ = y1;
            phase_ = 1;
            break;
        case 1:
            Emit(partial_ | cb << 10 | y0 << 20);
            partial_ = cr | y1 << 10;
            phase_ = 2;
            break;
        default:
            Emit(partial_ | cb << 20);
            Emit(y0 | cr << 10 | y1 << 20);
            partial_ = 0;
            phase_ = 0;
            break;
        }
    }
    // Writes a partly filled last word.
    void Finish()
    {
        if (phase_ != 0) StoreLE32(out_, partial_);
    }

private:
    inline void Emit(uint32_t word)
    {
        StoreLE32(out_, word);
        out_ += 4;
    }
    uint8_t* out_ = nullptr;
    uint32_t partial_ = 0;
    unsigned phase_ = 0;
};

// Alpha fill of a slot for a source without alpha: opaque when the low byte of
// opaqueAlpha is non-zero. `fullScale16` is the family's 16-bit full scale.
constexpr uint32_t AlphaFill(AlphaSlot slot, uint32_t opaqueAlpha, uint32_t fullScale16)
{
    const bool opaque = (opaqueAlpha & 0xFF) != 0;
    switch (slot) {
    case AlphaSlot::kNone: return 0;
    case AlphaSlot::k8: return opaque ? 255 : 0;
    case AlphaSlot::kVideo8: return opaque ? 235 : 16;
    case AlphaSlot::k16: return opaque ? fullScale16 : 0;
    case AlphaSlot::kV416: return opaque ? 0xEB00 : 0x1000;
    }
    return 0;
}

}  // namespace nacre
