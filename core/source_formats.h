// The 30 source formats: canonical codes and what each one carries.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nacre {

// Four header bytes in stream order, read as the little-endian value the frame holds.
constexpr uint32_t FourBytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    // Each byte is widened before its shift, because a uint8_t would promote to signed int and a
    // fourth byte such as 0xA2 would be shifted into the sign bit. The bytes 0x59, 0x42, 0x52,
    // 0x0A give 0x0A524259.
    return uint32_t(b0) | uint32_t(b1) << 8 | uint32_t(b2) << 16 | uint32_t(b3) << 24;
}
// The array bound of 5 means four characters and the terminator, so a string literal of any other
// length does not compile.
constexpr uint32_t FourBytes(const char (&s)[5])
{
    return FourBytes(uint8_t(s[0]), uint8_t(s[1]), uint8_t(s[2]), uint8_t(s[3]));
}

// The enumerator names are also the third column of the rows below, where the info macro puts
// ColourModel:: in front of them; renaming one means changing its rows.
enum class ColourModel : uint8_t { kRGB, kYCbCr, kYCbCr8bw };

// X-macro rows: name, canonical code, model, bit depth, alpha, progressive.
#define NACRE_SOURCE_FORMATS(X)                                                   \
    X(RGB8bfp, FourBytes(" RGB"), kRGB, 8, false, true)                           \
    X(RGB8bfi, FourBytes(" rGB"), kRGB, 8, false, false)                          \
    X(RGBA8bfp, FourBytes("ARGB"), kRGB, 8, true, true)                           \
    X(RGBA8bfi, FourBytes("ArGB"), kRGB, 8, true, false)                          \
    X(RGB10bfp, FourBytes("RGBX"), kRGB, 10, false, true)                         \
    X(RGB10bfi, FourBytes("rGBX"), kRGB, 10, false, false)                        \
    X(RGBA10bfp, FourBytes("ARGX"), kRGB, 10, true, true)                         \
    X(RGBA10bfi, FourBytes("ArGX"), kRGB, 10, true, false)                        \
    X(YCbCr8bv444p, FourBytes(" YBR"), kYCbCr, 8, false, true)                    \
    X(YCbCr8bv444i, FourBytes(" yBR"), kYCbCr, 8, false, false)                   \
    X(YCbCrA8bv4444p, FourBytes("AYBR"), kYCbCr, 8, true, true)                   \
    X(YCbCrA8bv4444i, FourBytes("AyBR"), kYCbCr, 8, true, false)                  \
    X(YCbCr8bu444p, FourBytes(" YbR"), kYCbCr, 8, false, true)                    \
    X(YCbCr8bu444i, FourBytes(" ybR"), kYCbCr, 8, false, false)                   \
    X(YCbCrA8bu4444p, FourBytes("AYbR"), kYCbCr, 8, true, true)                   \
    X(YCbCrA8bu4444i, FourBytes("AybR"), kYCbCr, 8, true, false)                  \
    X(YCbCr10bv444p, FourBytes(0x59, 0x42, 0x52, 0x0A), kYCbCr, 10, false, true)  \
    X(YCbCr10bv444i, FourBytes(0x79, 0x42, 0x52, 0x0A), kYCbCr, 10, false, false) \
    X(YCbCrA10bv4444p, FourBytes("CA4p"), kYCbCr, 10, true, true)                 \
    X(YCbCrA10bv4444i, FourBytes("CA4i"), kYCbCr, 10, true, false)                \
    X(YCbCr8bv422p, FourBytes("BYRY"), kYCbCr, 8, false, true)                    \
    X(YCbCr8bv422i, FourBytes("BYRy"), kYCbCr, 8, false, false)                   \
    X(YCbCrA8bv4224p, FourBytes("C82p"), kYCbCr, 8, true, true)                   \
    X(YCbCrA8bv4224i, FourBytes("C82i"), kYCbCr, 8, true, false)                  \
    X(YCbCr10bv422p, FourBytes(0xA2, 0x59, 0x52, 0x59), kYCbCr, 10, false, true)  \
    X(YCbCr10bv422i, FourBytes(0xA2, 0x59, 0x52, 0x79), kYCbCr, 10, false, false) \
    X(YCbCrA10bv4224p, FourBytes("CA2p"), kYCbCr, 10, true, true)                 \
    X(YCbCrA10bv4224i, FourBytes("CA2i"), kYCbCr, 10, true, false)                \
    X(YCbCr8bw422p, FourBytes("YbYr"), kYCbCr8bw, 8, false, true)                 \
    X(YCbCr8bw422i, FourBytes("Ybyr"), kYCbCr8bw, 8, false, false)

// Numbered from 0 in row order, so kRGB8bfp is 0 and kCount is 30. The values serve as indexes
// into kSourceInfo, and inserting a row renumbers those after it.
enum class Source : uint8_t {
#define NACRE_SOURCE_ENUM(name, code, model, depth, alpha, progressive) k##name,
    NACRE_SOURCE_FORMATS(NACRE_SOURCE_ENUM)
#undef NACRE_SOURCE_ENUM
        kCount
};

// What one row says about its format, with the fields in the order in which the info macro fills
// them.
struct SourceInfo {
    // The row's name as text, without the k that the enumerator carries.
    const char* name;
    // The canonical code only. A header value has to be folded by NacreNormalizeSourceFormat
    // before it is compared with this, or a spelling such as "RGB " matches no row.
    uint32_t code;
    ColourModel model;
    // Bits per component, 8 or 10 in the present rows.
    uint8_t bitDepth;
    bool alpha;
    bool progressive;
};

// Expanded from the same rows as Source, which keeps entry and enumerator in step without a
// search.
inline constexpr SourceInfo kSourceInfo[] = {
#define NACRE_SOURCE_INFO(name, code, model, depth, alpha, progressive) \
    {#name, code, ColourModel::model, depth, alpha, progressive},
    NACRE_SOURCE_FORMATS(NACRE_SOURCE_INFO)
#undef NACRE_SOURCE_INFO
};
// Checks the count only; the matching order comes from the shared row list.
static_assert(sizeof(kSourceInfo) / sizeof(kSourceInfo[0]) == size_t(Source::kCount));

// Indexes without a range check, so kCount must not be passed. Source::kRGB10bfp is 4 and yields
// the fifth entry, with a depth of 10 and no alpha. The reference stays valid for the whole
// program.
constexpr const SourceInfo& Info(Source s) { return kSourceInfo[size_t(s)]; }

}  // namespace nacre
