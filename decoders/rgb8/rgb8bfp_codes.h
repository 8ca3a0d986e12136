// Residual codes of the RGB 8-bit progressive sources: the primary code carries the
// residual of R, the secondary code alpha and the differences of G and B.
#pragma once

#include "decoders/common/residual_code.h"

namespace nacre::rgb8 {

inline constexpr LengthRun kRGB8bfpPrimaryCodeRuns[] = {
    {2, 3},   {2, 4},   {3, 5},   {3, 6},   {5, 7},   {5, 8},   {8, 9},   {8, 10},  {10, 11},
    {9, 12},  {14, 13}, {15, 14}, {18, 15}, {54, 16}, {17, 15}, {16, 14}, {13, 13}, {10, 12},
    {10, 11}, {8, 10},  {7, 9},   {6, 8},   {5, 7},   {3, 6},   {2, 5},   {3, 4},
};
inline constexpr LengthRun kRGB8bfpSecondaryCodeRuns[] = {
    {2, 2},  {2, 4},  {1, 6},  {1, 7},  {2, 9},  {1, 10}, {3, 11}, {3, 12}, {4, 13}, {7, 14}, {13, 15}, {180, 16},
    {11, 15}, {8, 14}, {4, 13}, {3, 12}, {3, 11}, {1, 10}, {2, 9},  {1, 8},  {1, 6},  {1, 4},  {2, 3},
};
inline constexpr auto kRGB8bfpPrimaryCodeLengths = ExpandRuns<256>(kRGB8bfpPrimaryCodeRuns);
inline constexpr auto kRGB8bfpSecondaryCodeLengths = ExpandRuns<256>(kRGB8bfpSecondaryCodeRuns);

using RGB8bfpPrimaryCode = ResidualCode<kRGB8bfpPrimaryCodeLengths>;
using RGB8bfpSecondaryCode = ResidualCode<kRGB8bfpSecondaryCodeLengths>;

static_assert(CodewordsAre(kRGB8bfpPrimaryCodeLengths, {
    {0, "000"}, {1, "001"}, {2, "0100"}, {3, "0101"}, {4, "01100"}, {253, "1101"}, {254, "1110"}, {255, "1111"}
}));
static_assert(CodewordsAre(kRGB8bfpSecondaryCodeLengths, {
    {0, "00"}, {1, "01"}, {2, "1000"}, {3, "1001"}, {4, "101000"}, {252, "101011"}, {253, "1011"}, {254, "110"},
    {255, "111"}
}));
// Codewords longer than 8 bits begin under 17 byte prefixes in the primary code, 5 in the secondary.
static_assert(LongPrefixCount(kRGB8bfpPrimaryCodeLengths, 8) == 17);
static_assert(LongPrefixCount(kRGB8bfpSecondaryCodeLengths, 8) == 5);

}  // namespace nacre::rgb8
