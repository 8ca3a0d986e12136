// Residual codes of the 8-bit 4:2:2 progressive sources ("BYRY" and "C82p"): the primary
// code carries the luma residuals, the secondary code the chroma and alpha residuals.
#pragma once

#include "decoders/common/residual_code.h"

namespace nacre::ycc422 {

inline constexpr LengthRun kYCbCr8bv422pPrimaryCodeRuns[] = {
    {2, 3},   {2, 4},   {2, 5},   {3, 6},  {5, 7},  {5, 8},  {7, 9},  {7, 10}, {8, 11},
    {11, 12}, {10, 13}, {14, 14}, {19, 15}, {70, 16}, {14, 15}, {16, 14}, {12, 13}, {10, 12},
    {8, 11},  {7, 10},  {6, 9},   {6, 8},  {4, 7},  {4, 6},  {1, 5},  {2, 4},  {1, 3},
};
inline constexpr LengthRun kYCbCr8bv422pSecondaryCodeRuns[] = {
    {1, 1},  {1, 2},  {1, 4},  {1, 6},  {1, 8},  {2, 9},  {1, 10}, {2, 11}, {2, 12}, {3, 13}, {4, 14}, {6, 15},
    {208, 16}, {6, 15}, {4, 14}, {2, 13}, {3, 12}, {2, 11}, {1, 10}, {1, 9},  {1, 8},  {1, 7},  {1, 6},  {1, 3},
};
inline constexpr auto kYCbCr8bv422pPrimaryCodeLengths = ExpandRuns<256>(kYCbCr8bv422pPrimaryCodeRuns);
inline constexpr auto kYCbCr8bv422pSecondaryCodeLengths = ExpandRuns<256>(kYCbCr8bv422pSecondaryCodeRuns);

// kYCbCr8bv422pResidualCodeTable: the two codes' lookups.
using YCbCr8bv422pPrimaryCode = ResidualCode<kYCbCr8bv422pPrimaryCodeLengths>;
using YCbCr8bv422pSecondaryCode = ResidualCode<kYCbCr8bv422pSecondaryCodeLengths>;

static_assert(CodewordsAre(kYCbCr8bv422pPrimaryCodeLengths, {
    {0, "000"}, {1, "001"}, {2, "0100"}, {3, "0101"}, {4, "01100"}, {253, "1100"}, {254, "1101"}, {255, "111"}
}));
static_assert(CodewordsAre(kYCbCr8bv422pSecondaryCodeLengths, {
    {0, "0"}, {1, "10"}, {2, "1100"}, {3, "110100"}, {4, "11010100"}, {253, "1101101"}, {254, "110111"},
    {255, "111"}
}));

}  // namespace nacre::ycc422
