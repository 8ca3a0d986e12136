/*
 * Checks how alternate source codes fold to canonical ones. A hand-written table pins which codes
 * change and which pass through untouched, zero and all ones included; a walk over kSourceInfo
 * then ties the same function to the library's own table, where a canonical code must map to
 * itself and no two entries may share one.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/nacre_decoder.h"
#include "core/source_formats.h"

namespace {

using nacre::FourBytes;

TEST(NormalizeSourceFormat, FoldsAlternatesAndLeavesEverythingElse)
{
    struct Case {
        uint32_t in, out;
    } cases[] = {
        {FourBytes("RGB3"), FourBytes(" RGB")},
        {FourBytes(" RGB"), FourBytes(" RGB")},
        {FourBytes("RGBA"), FourBytes("ARGB")},
        {FourBytes("BGr3"), FourBytes(" rGB")},
        {FourBytes("XBGR"), FourBytes("RGBX")},
        {FourBytes("RbyA"), FourBytes("AybR")},
        // In these alternates the last byte, not the third, marks the variant.
        {FourBytes(0x82, 0x59, 0x72, 0x59), FourBytes(0xA2, 0x59, 0x52, 0x59)},
        {FourBytes(0x82, 0x59, 0x72, 0x79), FourBytes(0xA2, 0x59, 0x52, 0x79)},
        {FourBytes(0x0A, 0x52, 0x42, 0x59), FourBytes(0x59, 0x42, 0x52, 0x0A)},
        // No alternates: unchanged, and their byte reverses are no format at all.
        {FourBytes("CA4p"), FourBytes("CA4p")},
        {FourBytes("p4AC"), FourBytes("p4AC")},
        {0, 0},
        {0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const Case& c : cases) EXPECT_EQ(NacreNormalizeSourceFormat(c.in), c.out) << std::hex << c.in;
}

TEST(NormalizeSourceFormat, EveryCanonicalCodeIsAFixedPointAndDistinct)
{
    std::set<uint32_t> codes;
    for (const auto& s : nacre::kSourceInfo) {
        EXPECT_EQ(NacreNormalizeSourceFormat(s.code), s.code) << s.name;
        codes.insert(s.code);
    }
    // The set drops repeats, so two of 30 entries sharing a code would leave 29. A source added
    // with a new code needs this number raised.
    EXPECT_EQ(codes.size(), 30u);
}

}  // namespace
