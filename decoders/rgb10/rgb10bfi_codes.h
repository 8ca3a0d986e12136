// Residual codes of the RGB 10-bit interlaced sources ("rGBX" and "ArGX"): the primary
// code carries d1 (the residual of R), the secondary code alpha and the differences d2
// and d3 of G and B. They differ from the progressive sources' codes, at both ends too.
#pragma once

#include "decoders/common/residual_code.h"

namespace nacre::rgb10 {

inline constexpr LengthRun kRGB10bfiPrimaryCodeRuns[] = {
    {1, 3},   {3, 4},   {2, 5},   {3, 6},   {4, 7},   {6, 8},   {16, 9},  {23, 10}, {27, 11},
    {29, 12}, {24, 13}, {29, 14}, {76, 15}, {540, 16}, {78, 15}, {29, 14}, {21, 13}, {29, 12},
    {27, 11}, {23, 10}, {15, 9},  {7, 8},   {4, 7},   {3, 6},   {2, 5},   {3, 4},
};
inline constexpr LengthRun kRGB10bfiSecondaryCodeRuns[] = {
    {1, 2},   {1, 3},   {2, 4},   {2, 6},   {6, 7},   {4, 8},   {3, 9},   {9, 10},  {7, 11},
    {12, 12}, {13, 13}, {16, 14}, {29, 15}, {810, 16}, {32, 15}, {17, 14}, {14, 13}, {12, 12},
    {7, 11},  {8, 10},  {4, 9},   {4, 8},   {6, 7},   {2, 6},   {2, 4},   {1, 3},
};
inline constexpr auto kRGB10bfiPrimaryCodeLengths = ExpandRuns<1024>(kRGB10bfiPrimaryCodeRuns);
inline constexpr auto kRGB10bfiSecondaryCodeLengths = ExpandRuns<1024>(kRGB10bfiSecondaryCodeRuns);

static_assert(CodewordsAre(kRGB10bfiPrimaryCodeLengths, {
    {0, "000"}, {1, "0010"}, {2, "0011"}, {3, "0100"}, {4, "01010"}, {512, "1000111111001001"}, {1021, "1101"},
    {1022, "1110"}, {1023, "1111"}
}));
static_assert(CodewordsAre(kRGB10bfiSecondaryCodeLengths, {
    {0, "00"}, {1, "010"}, {2, "0110"}, {3, "0111"}, {4, "100000"}, {512, "1001111111011001"}, {1021, "1100"},
    {1022, "1101"}, {1023, "111"}
}));
// The runs' landmarks: primary values 243 to 782 and secondary values 105 to 914 are
// the 16-bit codewords.
static_assert(kRGB10bfiPrimaryCodeLengths[242] == 15 && kRGB10bfiPrimaryCodeLengths[243] == 16 &&
              kRGB10bfiPrimaryCodeLengths[782] == 16 && kRGB10bfiPrimaryCodeLengths[783] == 15);
static_assert(kRGB10bfiSecondaryCodeLengths[104] == 15 && kRGB10bfiSecondaryCodeLengths[105] == 16 &&
              kRGB10bfiSecondaryCodeLengths[914] == 16 && kRGB10bfiSecondaryCodeLengths[915] == 15);

// The two codes of kRGB10InterlacedResidualCodeTable, as the 10-bit RGB core takes them.
struct Rgb10InterlacedCodes {
    using Primary = ResidualCode<kRGB10bfiPrimaryCodeLengths>;
    using Secondary = ResidualCode<kRGB10bfiSecondaryCodeLengths>;
    // On a photo, the d2 d3 pairs of left-predicted rows pass 12 bits for three pixels in
    // ten (a residual of 4 takes 6 bits), 14 bits for one in ten, 16 bits for one in thirty;
    // d1's codewords pass 12 bits for one pixel in twenty, 15 bits for one in a hundred and
    // fifty. Every pass is a mispredicted branch, which costs more than the wider tables'
    // cache footprint.
    static constexpr unsigned kPairWindowBits = 16;
    static constexpr unsigned kPrimaryWindowBits = 15;
};

}  // namespace nacre::rgb10
