// Residual codes of the 8-bit Y'CbCr 4:4:4 interlaced sources (" ybR", " yBR", "AybR"
// and "AyBR"): the primary code carries the luma residuals, the secondary code those of
// Cb, Cr and alpha.
#pragma once

#include "decoders/common/residual_code.h"

namespace nacre::ycc444 {

inline constexpr LengthRun kYCbCr8b444iPrimaryCodeRuns[] = {
    {2, 3},   {2, 4},   {2, 5},   {3, 6},   {5, 7},   {5, 8},   {7, 9},   {10, 10}, {11, 11},
    {13, 12}, {15, 13}, {13, 14}, {26, 15}, {32, 16}, {20, 15}, {16, 14}, {17, 13}, {12, 12},
    {11, 11}, {9, 10},  {7, 9},   {5, 8},   {5, 7},   {3, 6},   {3, 5},   {1, 4},   {1, 3},
};
inline constexpr LengthRun kYCbCr8b444iSecondaryCodeRuns[] = {
    {1, 1},  {1, 3},  {1, 5},  {1, 6},  {2, 8},   {1, 9},  {2, 10}, {2, 11}, {2, 12}, {3, 13}, {6, 14}, {6, 15},
    {202, 16}, {5, 15}, {6, 14}, {3, 13}, {2, 12}, {2, 11}, {2, 10}, {1, 9},  {2, 8},  {1, 6},  {1, 5},  {1, 2},
};
inline constexpr auto kYCbCr8b444iPrimaryCodeLengths = ExpandRuns<256>(kYCbCr8b444iPrimaryCodeRuns);
inline constexpr auto kYCbCr8b444iSecondaryCodeLengths = ExpandRuns<256>(kYCbCr8b444iSecondaryCodeRuns);

using YCbCr8b444iPrimaryCode = ResidualCode<kYCbCr8b444iPrimaryCodeLengths>;
using YCbCr8b444iSecondaryCode = ResidualCode<kYCbCr8b444iSecondaryCodeLengths>;

static_assert(CodewordsAre(kYCbCr8b444iPrimaryCodeLengths, {
    {0, "000"}, {1, "001"}, {2, "0100"}, {254, "1101"}, {255, "111"}
}));
static_assert(CodewordsAre(kYCbCr8b444iSecondaryCodeLengths, {
    {0, "0"}, {1, "100"}, {2, "10100"}, {254, "10111"}, {255, "11"}
}));
// Codewords longer than 8 bits begin under 18 byte prefixes in the primary code, 4 in the secondary.
static_assert(LongPrefixCount(kYCbCr8b444iPrimaryCodeLengths, 8) == 18);
static_assert(LongPrefixCount(kYCbCr8b444iSecondaryCodeLengths, 8) == 4);

}  // namespace nacre::ycc444
