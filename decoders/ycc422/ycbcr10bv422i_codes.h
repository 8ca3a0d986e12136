// Residual codes of the 10-bit 4:2:2 interlaced sources (YCbCr10bv422i and "CA2i"): the
// primary code carries the luma residuals, the secondary code the chroma and alpha
// residuals. Neither is symmetric about 0.
#pragma once

#include "decoders/common/residual_code.h"

namespace nacre::ycc422 {

inline constexpr LengthRun kYCbCr10bv422iPrimaryCodeRuns[] = {
    {1, 3},   {3, 5},   {8, 6},   {9, 7},   {12, 8},  {19, 9},  {27, 10}, {27, 11},
    {40, 12}, {48, 13}, {64, 14}, {93, 15}, {328, 16}, {89, 15}, {65, 14}, {49, 13},
    {38, 12}, {26, 11}, {26, 10}, {20, 9},  {12, 8},  {9, 7},   {8, 6},   {3, 5},
};
inline constexpr LengthRun kYCbCr10bv422iSecondaryCodeRuns[] = {
    {1, 2},   {3, 4},   {1, 5},   {3, 6},   {3, 7},   {3, 8},   {6, 9},   {7, 10},  {7, 11},
    {12, 12}, {11, 13}, {19, 14}, {23, 15}, {830, 16}, {20, 15}, {18, 14}, {12, 13}, {12, 12},
    {8, 11},  {6, 10},  {5, 9},   {4, 8},   {3, 7},   {2, 6},   {2, 5},   {2, 4},   {1, 3},
};
inline constexpr auto kYCbCr10bv422iPrimaryCodeLengths = ExpandRuns<1024>(kYCbCr10bv422iPrimaryCodeRuns);
inline constexpr auto kYCbCr10bv422iSecondaryCodeLengths = ExpandRuns<1024>(kYCbCr10bv422iSecondaryCodeRuns);

using YCbCr10bv422iPrimaryCode = ResidualCode<kYCbCr10bv422iPrimaryCodeLengths>;
using YCbCr10bv422iSecondaryCode = ResidualCode<kYCbCr10bv422iSecondaryCodeLengths>;

static_assert(CodewordsAre(kYCbCr10bv422iPrimaryCodeLengths, {
    {0, "000"}, {1, "00100"}, {4, "001110"}, {1021, "11101"}, {1023, "11111"}
}));
static_assert(CodewordsAre(kYCbCr10bv422iSecondaryCodeLengths, {
    {0, "00"}, {1, "0100"}, {4, "01110"}, {1021, "1100"}, {1022, "1101"}, {1023, "111"}
}));

}  // namespace nacre::ycc422
