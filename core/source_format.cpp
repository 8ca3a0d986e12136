// Folding of the accepted alternative source-format codes onto one code per format.
#include <iterator>

#include "core/nacre_decoder.h"
#include "core/source_formats.h"

namespace nacre {
namespace {

// One row of the lookup: a code as it may arrive and the code that replaces it. Several rows can
// share a canonical value, as the six spellings that lead to " RGB" do, but an alternate may
// appear only once. Letter case counts, since "RGB " and "rGB " lead to different formats.
struct Folding {
    // Compared as a complete 32-bit value, so a match needs all four bytes, spaces included.
    uint32_t alternate;
    // Also the alternate of a row that maps to itself, so folding an already folded code changes
    // nothing.
    uint32_t canonical;
};

// Every accepted spelling, the canonical ones included: whole four-byte patterns.
constexpr Folding kFoldings[] = {
    {FourBytes(" RGB"), FourBytes(" RGB")}, {FourBytes("RGB "), FourBytes(" RGB")},
    {FourBytes("BGR "), FourBytes(" RGB")}, {FourBytes("RGB3"), FourBytes(" RGB")},
    {FourBytes("BGR3"), FourBytes(" RGB")}, {FourBytes(" BGR"), FourBytes(" RGB")},
    {FourBytes(" rGB"), FourBytes(" rGB")}, {FourBytes("rGB "), FourBytes(" rGB")},
    {FourBytes("BGr "), FourBytes(" rGB")}, {FourBytes("rGB3"), FourBytes(" rGB")},
    {FourBytes("BGr3"), FourBytes(" rGB")}, {FourBytes(" BGr"), FourBytes(" rGB")},
    {FourBytes("ARGB"), FourBytes("ARGB")}, {FourBytes("RGBA"), FourBytes("ARGB")},
    {FourBytes("BGRA"), FourBytes("ARGB")}, {FourBytes("ABGR"), FourBytes("ARGB")},
    {FourBytes("ArGB"), FourBytes("ArGB")}, {FourBytes("rGBA"), FourBytes("ArGB")},
    {FourBytes("BGrA"), FourBytes("ArGB")}, {FourBytes("ABGr"), FourBytes("ArGB")},
    {FourBytes("RGBX"), FourBytes("RGBX")}, {FourBytes("XBGR"), FourBytes("RGBX")},
    {FourBytes(" RGX"), FourBytes("RGBX")}, {FourBytes("rGBX"), FourBytes("rGBX")},
    {FourBytes("XBGr"), FourBytes("rGBX")}, {FourBytes(" rGX"), FourBytes("rGBX")},
    {FourBytes("ARGX"), FourBytes("ARGX")}, {FourBytes("XGRA"), FourBytes("ARGX")},
    {FourBytes("ArGX"), FourBytes("ArGX")}, {FourBytes("XGrA"), FourBytes("ArGX")},
    {FourBytes(" YBR"), FourBytes(" YBR")}, {FourBytes("RBY "), FourBytes(" YBR")},
    {FourBytes(" yBR"), FourBytes(" yBR")}, {FourBytes("RBy "), FourBytes(" yBR")},
    {FourBytes("AYBR"), FourBytes("AYBR")}, {FourBytes("RBYA"), FourBytes("AYBR")},
    {FourBytes("AyBR"), FourBytes("AyBR")}, {FourBytes("RByA"), FourBytes("AyBR")},
    {FourBytes(" YbR"), FourBytes(" YbR")}, {FourBytes("RbY "), FourBytes(" YbR")},
    {FourBytes(" ybR"), FourBytes(" ybR")}, {FourBytes("Rby "), FourBytes(" ybR")},
    {FourBytes("AYbR"), FourBytes("AYbR")}, {FourBytes("RbYA"), FourBytes("AYbR")},
    {FourBytes("AybR"), FourBytes("AybR")}, {FourBytes("RbyA"), FourBytes("AybR")},
    {FourBytes(0x59, 0x42, 0x52, 0x0A), FourBytes(0x59, 0x42, 0x52, 0x0A)},
    {FourBytes(0x0A, 0x52, 0x42, 0x59), FourBytes(0x59, 0x42, 0x52, 0x0A)},
    {FourBytes(0x79, 0x42, 0x52, 0x0A), FourBytes(0x79, 0x42, 0x52, 0x0A)},
    {FourBytes(0x0A, 0x52, 0x42, 0x79), FourBytes(0x79, 0x42, 0x52, 0x0A)},
    {FourBytes("BYRY"), FourBytes("BYRY")}, {FourBytes("YRYB"), FourBytes("BYRY")},
    {FourBytes("YBYR"), FourBytes("BYRY")}, {FourBytes("BYRy"), FourBytes("BYRy")},
    {FourBytes("yRYB"), FourBytes("BYRy")}, {FourBytes("YByR"), FourBytes("BYRy")},
    {FourBytes(0xA2, 0x59, 0x52, 0x59), FourBytes(0xA2, 0x59, 0x52, 0x59)},
    {FourBytes(0x82, 0x59, 0x52, 0x59), FourBytes(0xA2, 0x59, 0x52, 0x59)},
    {FourBytes(0x82, 0x59, 0x72, 0x59), FourBytes(0xA2, 0x59, 0x52, 0x59)},
    {FourBytes(0x59, 0x52, 0x59, 0xA2), FourBytes(0xA2, 0x59, 0x52, 0x59)},
    {FourBytes(0xA2, 0x59, 0x52, 0x79), FourBytes(0xA2, 0x59, 0x52, 0x79)},
    {FourBytes(0x82, 0x59, 0x52, 0x79), FourBytes(0xA2, 0x59, 0x52, 0x79)},
    {FourBytes(0x82, 0x59, 0x72, 0x79), FourBytes(0xA2, 0x59, 0x52, 0x79)},
    {FourBytes(0x79, 0x52, 0x59, 0xA2), FourBytes(0xA2, 0x59, 0x52, 0x79)},
    {FourBytes("YbYr"), FourBytes("YbYr")}, {FourBytes("rYbY"), FourBytes("YbYr")},
    {FourBytes("Ybyr"), FourBytes("Ybyr")}, {FourBytes("rybY"), FourBytes("Ybyr")},
};
// Pins the row count, so a row lost or added in an edit stops the build until this number changes
// too.
static_assert(std::size(kFoldings) == 68);

// Compares each pair of rows once, 68 * 67 / 2 = 2278 pairs, by the alternate alone, because
// repeated canonical values are expected.
constexpr bool AllDistinct()
{
    for (size_t i = 0; i < std::size(kFoldings); ++i)
        for (size_t j = i + 1; j < std::size(kFoldings); ++j)
            if (kFoldings[i].alternate == kFoldings[j].alternate) return false;
    return true;
}
// The lookup stops at its first match, so a second row with the same alternate would never be
// reached and could hide a conflicting canonical code.
static_assert(AllDistinct());

}  // namespace
}  // namespace nacre

// Finds the code by linear scan. For example, the bytes "BGR " arrive as 0x20524742 and leave as "
// RGB", 0x42475220.
extern "C" SourceFormat NacreNormalizeSourceFormat(SourceFormat code)
{
    for (const auto& f : nacre::kFoldings)
        if (f.alternate == code) return f.canonical;
    // A code with no row comes back unchanged, with no sign of failure. That covers canonical
    // codes such as "CA4p", which the table does not list, as well as unknown values, so the
    // result alone does not prove that a format is supported.
    return code;
}
