// Residual codes of the 10-bit 4:4:4 interlaced sources (YCbCr10bv444i and "CA4i"): the
// primary code carries the luma residuals, the secondary code the chroma and alpha
// residuals. Both differ from the progressive sources' codes.
#pragma once

#include "decoders/common/residual_code.h"
#include "decoders/rgb10/rgb10_core.h"
#include "decoders/ycc444/ycbcr10bv444p_codes.h"

namespace nacre::ycc444 {

inline constexpr LengthRun kYCbCr10bv444iPrimaryCodeRuns[] = {
    {1, 3},   {3, 5},   {8, 6},   {9, 7},   {12, 8},  {19, 9},  {27, 10}, {27, 11},
    {39, 12}, {50, 13}, {63, 14}, {93, 15}, {328, 16}, {89, 15}, {64, 14}, {50, 13},
    {38, 12}, {26, 11}, {26, 10}, {20, 9},  {12, 8},  {9, 7},   {8, 6},   {3, 5},
};
inline constexpr LengthRun kYCbCr10bv444iSecondaryCodeRuns[] = {
    {1, 2},   {1, 3},   {2, 4},   {2, 5},   {1, 6},    {2, 7},   {2, 8},   {4, 9},   {4, 10}, {6, 11},
    {7, 12},  {9, 13},  {13, 14}, {28, 15}, {860, 16}, {28, 15}, {12, 14}, {11, 13}, {6, 12}, {7, 11},
    {5, 10},  {3, 9},   {3, 8},   {1, 7},   {1, 6},    {2, 5},   {2, 4},   {1, 3},
};
inline constexpr auto kYCbCr10bv444iPrimaryCodeLengths = ExpandRuns<1024>(kYCbCr10bv444iPrimaryCodeRuns);
inline constexpr auto kYCbCr10bv444iSecondaryCodeLengths = ExpandRuns<1024>(kYCbCr10bv444iSecondaryCodeRuns);

static_assert(CodewordsAre(kYCbCr10bv444iPrimaryCodeLengths, {
    {0, "000"}, {1, "00100"}, {2, "00101"}, {1022, "11110"}, {1023, "11111"}
}));
static_assert(CodewordsAre(kYCbCr10bv444iSecondaryCodeLengths, {
    {0, "00"}, {1, "010"}, {2, "0110"}, {3, "0111"}, {1022, "1101"}, {1023, "111"}
}));

// kYCbCr10bv444iResidualCodeTable, as the 10-bit pixel core takes it: each residual added
// to its own channel (Y', Cb, Cr in the core's r, g, b), every coded row starting from the
// progressive sources' row-start values (Y' 502, Cb 512, Cr 512, A 502).
struct YCbCr10bv444iCodes {
    using Primary = ResidualCode<kYCbCr10bv444iPrimaryCodeLengths>;
    using Secondary = ResidualCode<kYCbCr10bv444iSecondaryCodeLengths>;
    static constexpr bool kIndependentChannels = true;
    static constexpr rgb10::Rgb10Pixel kRowStartPixel = YCbCr10bv444pCodes::kRowStartPixel;
    // On a photo, d1's codewords pass 12 bits for one pixel in forty-three and 13 bits for
    // one in a hundred and ten, as in the progressive sources: the same 13-bit lookup. The
    // d2 d3 pairs pass 12 bits for one pixel in thirty, but a 13-bit run lookup (32 KB)
    // measured no faster.
    static constexpr unsigned kPrimaryWindowBits = YCbCr10bv444pCodes::kPrimaryWindowBits;
};

}  // namespace nacre::ycc444
