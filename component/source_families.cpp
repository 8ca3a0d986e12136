// What the component knows of each source family: its line-buffer size, the
// destinations a frame of it may be decoded into, and which of them keep alpha.
#include <algorithm>
#include <string_view>

#include "component/decoder_component.h"

namespace nacre::component {
namespace {

// Ties a source-format code to a family number, and that number to what the component may do with
// its frames. FamilyOf turns a code into a Family, which the other functions use as a direct
// index: row f of kFamilies, and rows 2f and 2f + 1 of kSourceInfo. A compile-time check holds the
// two tables to that order. Nothing here keeps state, so calls may come in any order once a Family
// is known.
struct FamilyRow {
    std::string_view name;
    uint32_t (*lineBufferBytes)(uint32_t width);
};

constexpr FamilyRow kFamilies[kFamilyCount] = {
    {"RGB8bf", NacreRGB8bfpLineBufferBytes},
    {"RGBA8bf", NacreRGBA8bfpLineBufferBytes},
    {"RGB10bf", NacreRGB10bfpLineBufferBytes},
    {"RGBA10bf", NacreRGBA10bfpLineBufferBytes},
    {"YCbCr8bv444", NacreYCbCr8bv444pLineBufferBytes},
    {"YCbCrA8bv4444", NacreYCbCrA8bv4444pLineBufferBytes},
    {"YCbCr8bu444", NacreYCbCr8bu444pLineBufferBytes},
    {"YCbCrA8bu4444", NacreYCbCrA8bu4444pLineBufferBytes},
    {"YCbCr10bv444", NacreYCbCr10bv444pLineBufferBytes},
    {"YCbCrA10bv4444", NacreYCbCrA10bv4444pLineBufferBytes},
    {"YCbCr8bv422", NacreYCbCr8bv422pLineBufferBytes},
    {"YCbCrA8bv4224", NacreYCbCrA8bv4224pLineBufferBytes},
    {"YCbCr10bv422", NacreYCbCr10bv422pLineBufferBytes},
    {"YCbCrA10bv4224", NacreYCbCrA10bv4224pLineBufferBytes},
    {"YCbCr8bw422", NacreYCbCr8bw422pLineBufferBytes},
};

// The family rows follow the source-format table, progressive then interlaced.
constexpr bool FamiliesFollowSources()
{
    for (size_t f = 0; f < kFamilyCount; ++f) {
        // For f = 1 the names at 2 and 3 must be "RGBA8bf" plus 'p' and plus 'i'.
        const std::string_view p = kSourceInfo[2 * f].name, i = kSourceInfo[2 * f + 1].name;
        if (p.substr(0, p.size() - 1) != kFamilies[f].name || p.back() != 'p') return false;
        if (i.substr(0, i.size() - 1) != kFamilies[f].name || i.back() != 'i') return false;
    }
    // Catches surplus source rows, which the loop never visits and FamilyOf would number past the
    // last family.
    return std::size(kSourceInfo) == 2 * kFamilyCount;
}
static_assert(FamiliesFollowSources());

// Every destination a frame may be decoded into; 'V210', 'uyvy' and the FOURCC
// V422 pass here and are refused by the dispatcher.
constexpr OSType kRGBDestinations[] = {24, 32, Q("24BG"), Q("ABGR"), Q("BGRA"), Q("VRGB"), Q("b64a"), Q("L64A"),
                                       Q("A46L"), Q("F10k"), Q("F210"), Q("S10k"), Q("S210"), Q("2vuy"), Q("yuvs"),
                                       Q("UYVY"), Q("v210"), Q("Y216"), Q("v216"), Q("r408"), Q("VUYA"), Q("v408"),
                                       Q("v410"), Q("V416"), Q("V210"), Q("uyvy"), 0x32323456 /* FOURCC V422 */,
                                       // RGB sources only:
                                       Q("L555"), Q("L565"), Q("b48r")};
// Counts the entries at the tail of kRGBDestinations; a new RGB-only code goes at the end and
// raises this number.
constexpr size_t kRGBOnlyDestinations = 3;

constexpr OSType kAlphaDestinations[] = {32,        Q("ABGR"), Q("BGRA"), Q("VRGB"), Q("b64a"), Q("L64A"),
                                         Q("A46L"), Q("V416"), Q("VUYA"), Q("v408"), Q("r408")};

template <size_t N>
bool Holds(const OSType (&list)[N], size_t count, uint32_t code)
{
    return std::find(list, list + count, code) != list + count;
}

}  // namespace

// Expects a folded code, since it is compared exactly; an unknown one gives nullopt.
std::optional<Family> FamilyOf(SourceFormat normalizedCode)
{
    for (size_t s = 0; s < std::size(kSourceInfo); ++s)
        if (kSourceInfo[s].code == normalizedCode) return Family(s / 2);
    return std::nullopt;
}

// The family is not range-checked, so it must be a valid one, such as FamilyOf returns.
uint32_t FamilyLineBufferBytes(Family family, uint32_t width)
{
    return kFamilies[size_t(family)].lineBufferBytes(width);
}

// Expects a code already mapped by MapDestinationPixelFormat: 'R10k' is refused here, while the
// 'F10k' it maps to is listed.
bool DestinationAllowed(Family family, uint32_t dstPixelFormat)
{
    if (family == Family::kYCbCr8bw422) return dstPixelFormat == Q("yuvu");
    const bool rgb = kSourceInfo[2 * size_t(family)].model == ColourModel::kRGB;
    // Of the 30 entries, non-RGB sources search only the first 27.
    const size_t count = std::size(kRGBDestinations) - (rgb ? 0 : kRGBOnlyDestinations);
    return dstPixelFormat != 0 && Holds(kRGBDestinations, count, dstPixelFormat);
}

bool KeepsAlpha(Family family, uint32_t dstPixelFormat)
{
    // Alpha needs both ends: a source without it, or a destination such as 24, gives false. The
    // progressive row answers for the interlaced one too.
    return kSourceInfo[2 * size_t(family)].alpha &&
           Holds(kAlphaDestinations, std::size(kAlphaDestinations), dstPixelFormat);
}

}  // namespace nacre::component
