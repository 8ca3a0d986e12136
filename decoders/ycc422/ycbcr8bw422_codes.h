// Residual codes of the 8bw 4:2:2 sources, one pair a variant: "Ybyr" (interlaced) and
// "YbYr" (progressive). The primary code carries the luma residuals, the secondary code
// the chroma residuals.
#pragma once

#include <algorithm>

#include "decoders/common/residual_code.h"

namespace nacre::ycc422 {

// Runs are {count, length} from symbol 0 upwards and must cover all 256 symbols, so a longer run
// needs a shorter one elsewhere. The 44 symbols from 105 to 148 share the longest length, 15.
inline constexpr LengthRun kYCbCr8bw422iPrimaryCodeRuns[] = {
    {2, 3},   {2, 4},   {2, 5},   {3, 6},   {6, 7},   {6, 8},   {8, 9},   {10, 10}, {13, 11}, {16, 12}, {19, 13}, {18, 14},
    {44, 15}, {22, 14}, {20, 13}, {15, 12}, {12, 11}, {11, 10}, {7, 9},   {6, 8},   {6, 7},   {3, 6},   {2, 5},   {3, 4},
};
// The long middle run, symbols 38 to 219, costs 16 bits each; symbol 0 costs one.
inline constexpr LengthRun kYCbCr8bw422iSecondaryCodeRuns[] = {
    {1, 1},  {1, 3},  {1, 4},  {2, 6},  {1, 7},  {2, 8},  {2, 9},  {3, 10}, {3, 11}, {3, 12}, {5, 13}, {7, 14}, {7, 15},
    {182, 16}, {6, 15}, {7, 14}, {4, 13}, {4, 12}, {3, 11}, {3, 10}, {2, 9},  {2, 8},  {2, 7},  {1, 5},  {1, 4},  {1, 3},
};
// The middle run, symbols 103 to 156, reaches 16 bits, one more than in the interlaced primary
// code.
inline constexpr LengthRun kYCbCr8bw422pPrimaryCodeRuns[] = {
    {2, 3},   {2, 4},   {3, 5},   {3, 6},   {5, 7},   {5, 8},   {8, 9},   {8, 10},  {10, 11},
    {10, 12}, {13, 13}, {15, 14}, {19, 15}, {54, 16}, {18, 15}, {15, 14}, {12, 13}, {10, 12},
    {10, 11}, {8, 10},  {7, 9},   {6, 8},   {5, 7},   {3, 6},   {2, 5},   {3, 4},
};
// Lengths are not mirrored around zero: symbol 1 takes two bits, while 255, which is −1 modulo
// 256, takes three.
inline constexpr LengthRun kYCbCr8bw422pSecondaryCodeRuns[] = {
    {1, 1},  {1, 2},  {1, 4},  {1, 6},  {1, 8},  {1, 9},  {2, 10}, {2, 11}, {3, 12}, {2, 13}, {5, 14}, {5, 15},
    {208, 16}, {5, 15}, {4, 14}, {3, 13}, {2, 12}, {2, 11}, {2, 10}, {1, 9},  {1, 8},  {1, 7},  {1, 6},  {1, 3},
};
// Expansion yields one length per symbol, indexed by the residual. The codewords follow from these
// lengths alone, since ResidualCode is given nothing else.
inline constexpr auto kYCbCr8bw422iPrimaryCodeLengths = ExpandRuns<256>(kYCbCr8bw422iPrimaryCodeRuns);
inline constexpr auto kYCbCr8bw422iSecondaryCodeLengths = ExpandRuns<256>(kYCbCr8bw422iSecondaryCodeRuns);
inline constexpr auto kYCbCr8bw422pPrimaryCodeLengths = ExpandRuns<256>(kYCbCr8bw422pPrimaryCodeRuns);
inline constexpr auto kYCbCr8bw422pSecondaryCodeLengths = ExpandRuns<256>(kYCbCr8bw422pSecondaryCodeRuns);

using YCbCr8bw422iPrimaryCode = ResidualCode<kYCbCr8bw422iPrimaryCodeLengths>;
using YCbCr8bw422iSecondaryCode = ResidualCode<kYCbCr8bw422iSecondaryCodeLengths>;
using YCbCr8bw422pPrimaryCode = ResidualCode<kYCbCr8bw422pPrimaryCodeLengths>;
using YCbCr8bw422pSecondaryCode = ResidualCode<kYCbCr8bw422pSecondaryCodeLengths>;

// Moving a symbol between runs keeps the total at 256 but can change codewords, so both ends are
// compared too.
static_assert(CodewordsAre(kYCbCr8bw422iPrimaryCodeLengths, {{0, "000"}, {1, "001"}, {2, "0100"}, {255, "1111"}}));
// Symbol order is codeword order here as well: 0, 10, 1100, and 111 last.
static_assert(CodewordsAre(kYCbCr8bw422pSecondaryCodeLengths, {{0, "0"}, {1, "10"}, {2, "1100"}, {255, "111"}}));
// The interlaced primary code is at most 15 bits long, the other three at most 16.
static_assert(*std::max_element(kYCbCr8bw422iPrimaryCodeLengths.begin(), kYCbCr8bw422iPrimaryCodeLengths.end()) == 15);

}  // namespace nacre::ycc422
