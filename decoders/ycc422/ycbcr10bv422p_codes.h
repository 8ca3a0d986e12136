// Residual codes of the 10-bit 4:2:2 progressive sources (YCbCr10bv422p and "CA2p"): the
// primary code carries the luma residuals, the secondary code the chroma and alpha residuals.
#pragma once

#include "decoders/common/residual_code.h"

namespace nacre::ycc422 {

inline constexpr LengthRun kYCbCr10bv422pPrimaryCodeRuns[] = {
    {1, 4},   {6, 5},   {6, 6},   {8, 7},   {12, 8},  {18, 9},  {21, 10}, {27, 11},
    {29, 12}, {36, 13}, {47, 14}, {71, 15}, {462, 16}, {72, 15}, {46, 14}, {36, 13},
    {29, 12}, {27, 11}, {21, 10}, {17, 9},  {13, 8},  {7, 7},   {7, 6},   {5, 5},
};
inline constexpr LengthRun kYCbCr10bv422pSecondaryCodeRuns[] = {
    {1, 2},  {2, 3},  {1, 4},  {1, 5},   {1, 6},   {2, 7},  {3, 8},  {2, 9},  {4, 10}, {5, 11},
    {5, 12}, {8, 13}, {14, 14}, {16, 15}, {896, 16}, {18, 15}, {11, 14}, {7, 13}, {7, 12}, {4, 11},
    {4, 10}, {3, 9},  {2, 8},  {2, 7},   {1, 6},   {1, 5},  {2, 4},  {1, 3},
};
inline constexpr auto kYCbCr10bv422pPrimaryCodeLengths = ExpandRuns<1024>(kYCbCr10bv422pPrimaryCodeRuns);
inline constexpr auto kYCbCr10bv422pSecondaryCodeLengths = ExpandRuns<1024>(kYCbCr10bv422pSecondaryCodeRuns);

// kYCbCr10bv422pCodeTable: the two codes' lookups.
using YCbCr10bv422pPrimaryCode = ResidualCode<kYCbCr10bv422pPrimaryCodeLengths>;
using YCbCr10bv422pSecondaryCode = ResidualCode<kYCbCr10bv422pSecondaryCodeLengths>;

// Residual 0 is the shortest codeword of each code, −1 (symbol 1023) the all-ones one.
static_assert(CodewordsAre(kYCbCr10bv422pPrimaryCodeLengths, {
    {0, "0000"}, {1, "00010"}, {6, "00111"}, {7, "010000"}, {1019, "11011"}, {1023, "11111"}
}));
static_assert(CodewordsAre(kYCbCr10bv422pSecondaryCodeLengths, {
    {0, "00"}, {1, "010"}, {2, "011"}, {3, "1000"}, {1021, "1100"}, {1022, "1101"}, {1023, "111"}
}));

}  // namespace nacre::ycc422
