// Residual codes of the 8-bit 4:2:2 interlaced sources ("BYRy" and "C82i"): the primary
// code carries the luma residuals, the secondary code the chroma and alpha residuals.
#pragma once

#include "decoders/common/residual_code.h"

namespace nacre::ycc422 {

// Each run is a count of consecutive symbols, starting at 0, and the codeword length they share;
// the counts must total 256. Here {2, 3}, {2, 4} give symbols 0 and 1 three bits, 2 and 3 four.
// Samples wrap at 8 bits, so 255 acts as −1 and both ends hold small residuals.
inline constexpr LengthRun kYCbCr8bv422iPrimaryCodeRuns[] = {
    {2, 3},   {2, 4},   {2, 5},   {2, 6},   {6, 7},   {5, 8},   {8, 9},   {8, 10}, {12, 11},
    {12, 12}, {16, 13}, {14, 14}, {24, 15}, {32, 16}, {20, 15}, {16, 14}, {18, 13}, {12, 12},
    {12, 11}, {8, 10},  {7, 9},   {5, 8},   {6, 7},   {3, 6},   {1, 5},   {2, 4},  {1, 3},
};
// Symbol 0 alone gets a single bit, while the 186 symbols from 35 to 220 all cost 16.
inline constexpr LengthRun kYCbCr8bv422iSecondaryCodeRuns[] = {
    {1, 1},  {1, 3},  {1, 4},  {2, 6},  {1, 7},  {2, 8},  {2, 9},  {3, 10}, {3, 11}, {4, 12}, {5, 13}, {4, 14}, {6, 15},
    {186, 16}, {7, 15}, {5, 14}, {4, 13}, {4, 12}, {3, 11}, {3, 10}, {2, 9},  {2, 8},  {2, 7},  {1, 5},  {1, 4},  {1, 3},
};
inline constexpr auto kYCbCr8bv422iPrimaryCodeLengths = ExpandRuns<256>(kYCbCr8bv422iPrimaryCodeRuns);
inline constexpr auto kYCbCr8bv422iSecondaryCodeLengths = ExpandRuns<256>(kYCbCr8bv422iSecondaryCodeRuns);

using YCbCr8bv422iPrimaryCode = ResidualCode<kYCbCr8bv422iPrimaryCodeLengths>;
using YCbCr8bv422iSecondaryCode = ResidualCode<kYCbCr8bv422iSecondaryCodeLengths>;

// Codewords rise with the symbol, so 253 to 255 sort last despite being short.
static_assert(CodewordsAre(kYCbCr8bv422iPrimaryCodeLengths, {
    {0, "000"}, {1, "001"}, {2, "0100"}, {3, "0101"}, {253, "1100"}, {254, "1101"}, {255, "111"}
}));
static_assert(CodewordsAre(kYCbCr8bv422iSecondaryCodeLengths, {
    {0, "0"}, {1, "100"}, {2, "1010"}, {254, "1101"}, {255, "111"}
}));

}  // namespace nacre::ycc422
