// Residual codes of the RGB 10-bit progressive sources ("RGBX" and "ARGX"): the primary
// code carries d1 (the residual of R), the secondary code alpha and the differences d2
// and d3 of G and B. The interlaced sources have codes of their own.
#pragma once

#include "decoders/common/residual_code.h"

namespace nacre::rgb10 {

inline constexpr LengthRun kRGB10bfpPrimaryCodeRuns[] = {
    {1, 4},   {3, 5},   {9, 6},   {10, 7},  {13, 8},  {19, 9},  {26, 10}, {28, 11},
    {35, 12}, {40, 13}, {53, 14}, {77, 15}, {400, 16}, {77, 15}, {50, 14}, {42, 13},
    {34, 12}, {28, 11}, {25, 10}, {19, 9},  {13, 8},  {10, 7},  {8, 6},   {4, 5},
};
inline constexpr LengthRun kRGB10bfpSecondaryCodeRuns[] = {
    {1, 3},   {2, 4},   {6, 5},   {4, 6},   {3, 7},   {2, 8},   {3, 9},   {4, 10},  {6, 11},
    {8, 12},  {10, 13}, {18, 14}, {39, 15}, {812, 16}, {39, 15}, {18, 14}, {11, 13}, {8, 12},
    {6, 11},  {4, 10},  {4, 9},   {1, 8},   {3, 7},   {5, 6},   {4, 5},   {3, 4},
};
inline constexpr auto kRGB10bfpPrimaryCodeLengths = ExpandRuns<1024>(kRGB10bfpPrimaryCodeRuns);
inline constexpr auto kRGB10bfpSecondaryCodeLengths = ExpandRuns<1024>(kRGB10bfpSecondaryCodeRuns);

static_assert(CodewordsAre(kRGB10bfpPrimaryCodeLengths, {
    {0, "0000"}, {1, "00010"}, {2, "00011"}, {4, "001010"}, {512, "1000011000100100"}, {1023, "11111"}
}));
static_assert(CodewordsAre(kRGB10bfpSecondaryCodeLengths, {
    {0, "000"}, {1, "0010"}, {3, "01000"}, {512, "1000111000111100"}, {1021, "1101"}, {1023, "1111"}
}));

// The two codes of kRGB10ProgressiveResidualCodeTable, as the 10-bit RGB core takes them.
struct Rgb10ProgressiveCodes {
    using Primary = ResidualCode<kRGB10bfpPrimaryCodeLengths>;
    using Secondary = ResidualCode<kRGB10bfpSecondaryCodeLengths>;
};

}  // namespace nacre::rgb10
