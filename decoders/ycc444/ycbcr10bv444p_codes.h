// Residual codes of the 10-bit 4:4:4 progressive sources ("YBR\n" and "CA4p"): the primary
// code carries the luma residuals, the secondary code the chroma and alpha residuals.
// The primary code is the 10-bit 4:2:2 progressive sources' own.
#pragma once

#include "decoders/common/residual_code.h"
#include "decoders/rgb10/rgb10_core.h"
#include "decoders/ycc422/ycbcr10bv422p_codes.h"

namespace nacre::ycc444 {

inline constexpr LengthRun kYCbCr10bv444pSecondaryCodeRuns[] = {
    {1, 2},   {2, 3},  {1, 4},  {2, 5},   {1, 6},    {1, 7},   {1, 8},   {2, 9},  {3, 10}, {2, 11},
    {5, 12},  {6, 13}, {10, 14}, {20, 15}, {912, 16}, {20, 15}, {10, 14}, {6, 13}, {4, 12}, {3, 11},
    {2, 10},  {2, 9},  {2, 8},  {1, 7},   {1, 6},    {1, 5},   {2, 4},   {1, 3},
};
inline constexpr auto kYCbCr10bv444pSecondaryCodeLengths = ExpandRuns<1024>(kYCbCr10bv444pSecondaryCodeRuns);

static_assert(CodewordsAre(kYCbCr10bv444pSecondaryCodeLengths, {
    {0, "00"}, {1, "010"}, {2, "011"}, {3, "1000"}, {1021, "1100"}, {1022, "1101"}, {1023, "111"}
}));

// kYCbCr10bv444pCodeTable, as the 10-bit pixel core takes it: each residual added to its own
// channel (Y', Cb, Cr in the core's r, g, b), a coded first row starting from Y' 502,
// Cb 512, Cr 512 and A 502.
struct YCbCr10bv444pCodes {
    using Primary = ycc422::YCbCr10bv422pPrimaryCode;
    using Secondary = ResidualCode<kYCbCr10bv444pSecondaryCodeLengths>;
    static constexpr bool kIndependentChannels = true;
    static constexpr rgb10::Rgb10Pixel kRowStartPixel{502, 512, 512, 502};
    // On a photo, d1's codewords pass 12 bits for one pixel in fifty-five and 13 bits for
    // one in a hundred and twenty; every pass is a mispredicted branch. The 13-bit lookup
    // (16 KB) more than halves them and leaves room in the first-level cache for the d2 d3
    // run's 12-bit one (whose pairs pass 12 bits for one pixel in a hundred and twenty);
    // wider windows measured slower.
    static constexpr unsigned kPrimaryWindowBits = 13;
};

}  // namespace nacre::ycc444
