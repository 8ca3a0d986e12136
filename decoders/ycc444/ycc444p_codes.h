// Residual codes of the 8-bit Y'CbCr 4:4:4 progressive sources (" YbR", " YBR", "AYbR"
// and "AYBR"): the primary code carries the luma residuals, the secondary code those of
// Cb, Cr and alpha.
#pragma once

#include "decoders/common/residual_code.h"

namespace nacre::ycc444 {

inline constexpr LengthRun kYCbCr8b444pPrimaryCodeRuns[] = {
    {2, 3},   {2, 4},   {2, 5},   {3, 6},  {5, 7},  {5, 8},  {7, 9},  {7, 10}, {8, 11},
    {9, 12},  {13, 13}, {13, 14}, {19, 15}, {70, 16}, {16, 15}, {14, 14}, {12, 13}, {9, 12},
    {9, 11},  {7, 10},  {6, 9},   {6, 8},  {4, 7},  {4, 6},  {1, 5},  {2, 4},  {1, 3},
};
inline constexpr LengthRun kYCbCr8b444pSecondaryCodeRuns[] = {
    {1, 1},   {1, 2},  {1, 4},  {1, 6},  {1, 9},  {1, 10}, {2, 11}, {2, 12}, {3, 13}, {5, 14}, {5, 15},
    {212, 16}, {5, 15}, {5, 14}, {3, 13}, {2, 12}, {2, 11}, {1, 10}, {1, 8},  {1, 5},  {1, 3},
};
inline constexpr auto kYCbCr8b444pPrimaryCodeLengths = ExpandRuns<256>(kYCbCr8b444pPrimaryCodeRuns);
inline constexpr auto kYCbCr8b444pSecondaryCodeLengths = ExpandRuns<256>(kYCbCr8b444pSecondaryCodeRuns);

using YCbCr8b444pPrimaryCode = ResidualCode<kYCbCr8b444pPrimaryCodeLengths>;
using YCbCr8b444pSecondaryCode = ResidualCode<kYCbCr8b444pSecondaryCodeLengths>;

static_assert(CodewordsAre(kYCbCr8b444pPrimaryCodeLengths, {
    {0, "000"}, {1, "001"}, {2, "0100"}, {3, "0101"}, {4, "01100"}, {253, "1100"}, {254, "1101"}, {255, "111"}
}));
static_assert(CodewordsAre(kYCbCr8b444pSecondaryCodeLengths, {
    {0, "0"}, {1, "10"}, {2, "1100"}, {3, "110100"}, {253, "11010111"}, {254, "11011"}, {255, "111"}
}));
// Codewords longer than 8 bits begin under 15 byte prefixes in the primary code, 3 in the secondary.
static_assert(LongPrefixCount(kYCbCr8b444pPrimaryCodeLengths, 8) == 15);
static_assert(LongPrefixCount(kYCbCr8b444pSecondaryCodeLengths, 8) == 3);

}  // namespace nacre::ycc444
