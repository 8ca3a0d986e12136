// Residual codes of the RGB 8-bit interlaced sources (" rGB" and "ArGB"): the primary
// code carries the residual of R, the secondary code alpha and the differences of G and B.
#pragma once

#include "decoders/common/residual_code.h"

namespace nacre::rgb8 {

inline constexpr LengthRun kRGB8bfiPrimaryCodeRuns[] = {
    {1, 3},   {3, 4},   {3, 5},   {3, 6},   {6, 7},   {8, 8},   {8, 9},   {11, 10}, {12, 11}, {15, 12}, {18, 13}, {21, 14},
    {38, 15}, {22, 14}, {19, 13}, {15, 12}, {12, 11}, {11, 10}, {7, 9},   {8, 8},   {6, 7},   {4, 6},   {2, 5},   {3, 4},
};
inline constexpr LengthRun kRGB8bfiSecondaryCodeRuns[] = {
    {1, 1},  {1, 3},   {1, 4},  {1, 5},  {1, 6},  {2, 7},  {1, 8},  {2, 9},  {4, 10}, {3, 11}, {5, 12}, {5, 13}, {6, 14}, {12, 15},
    {164, 16}, {14, 15}, {6, 14}, {6, 13}, {5, 12}, {3, 11}, {3, 10}, {3, 9}, {2, 8},  {1, 7},  {1, 6},  {2, 5},  {1, 3},
};
inline constexpr auto kRGB8bfiPrimaryCodeLengths = ExpandRuns<256>(kRGB8bfiPrimaryCodeRuns);
inline constexpr auto kRGB8bfiSecondaryCodeLengths = ExpandRuns<256>(kRGB8bfiSecondaryCodeRuns);

// The two codes of kRGB8bfiResidualCodeTable.
using RGB8bfiPrimaryCode = ResidualCode<kRGB8bfiPrimaryCodeLengths>;
using RGB8bfiSecondaryCode = ResidualCode<kRGB8bfiSecondaryCodeLengths>;

static_assert(CodewordsAre(kRGB8bfiPrimaryCodeLengths, {
    {0, "000"}, {1, "0010"}, {2, "0011"}, {3, "0100"}, {128, "100100100011101"}, {253, "1101"}, {254, "1110"},
    {255, "1111"}
}));
static_assert(CodewordsAre(kRGB8bfiSecondaryCodeLengths, {
    {0, "0"}, {1, "100"}, {2, "1010"}, {3, "10110"}, {128, "1100010001011011"}, {253, "11010"}, {254, "11011"},
    {255, "111"}
}));

// Longest codewords: 15 bits primary, 16 secondary, so a coded pixel takes at most 47 bits
// (63 with alpha).
inline constexpr unsigned kRGB8bfiLongestPixelBits = 15 + 16 + 16;
inline constexpr unsigned kRGBA8bfiLongestPixelBits = 16 + kRGB8bfiLongestPixelBits;
static_assert(LongPrefixCount(kRGB8bfiPrimaryCodeLengths, 15) == 0);

}  // namespace nacre::rgb8
