// The source families the test encoder writes: each is its bit depth, its
// fields in stream order, its prediction and row-start rules and its two
// residual codes, built here from their code-length lists and checked at
// compile time. A new family is a new block of data and a line in kFamilies.
#include "support/test_encoder.h"

namespace nacre::testenc {
namespace {

// ---------------------------------------------------------------------------
// RGB 8-bit progressive: " RGB" and "ARGB"

constexpr CodeLengthRun kRGB8bfpPrimaryCodeLengths[] = {
    {2, 3},   {2, 4},   {3, 5},   {3, 6},   {5, 7},   {5, 8},  {8, 9},  {8, 10}, {10, 11},
    {9, 12},  {14, 13}, {15, 14}, {18, 15}, {54, 16}, {17, 15}, {16, 14}, {13, 13}, {10, 12},
    {10, 11}, {8, 10},  {7, 9},   {6, 8},   {5, 7},   {3, 6},   {2, 5},   {3, 4},
};
constexpr CodeLengthRun kRGB8bfpSecondaryCodeLengths[] = {
    {2, 2},  {2, 4},   {1, 6},  {1, 7},  {2, 9},  {1, 10}, {3, 11}, {3, 12}, {4, 13}, {7, 14}, {13, 15}, {180, 16},
    {11, 15}, {8, 14}, {4, 13}, {3, 12}, {3, 11}, {1, 10}, {2, 9},  {1, 8},  {1, 6},  {1, 4},  {2, 3},
};

constexpr auto kRGB8bfpPrimary = BuildResidualCode<256>(kRGB8bfpPrimaryCodeLengths);
constexpr auto kRGB8bfpSecondary = BuildResidualCode<256>(kRGB8bfpSecondaryCodeLengths);

static_assert(kRGB8bfpPrimary.valid && kRGB8bfpSecondary.valid);
static_assert(CodewordIs(kRGB8bfpPrimary.words[0], "000") && CodewordIs(kRGB8bfpPrimary.words[1], "001") &&
              CodewordIs(kRGB8bfpPrimary.words[2], "0100") && CodewordIs(kRGB8bfpPrimary.words[3], "0101") &&
              CodewordIs(kRGB8bfpPrimary.words[4], "01100") && CodewordIs(kRGB8bfpPrimary.words[253], "1101") &&
              CodewordIs(kRGB8bfpPrimary.words[254], "1110") && CodewordIs(kRGB8bfpPrimary.words[255], "1111"));
static_assert(CodewordIs(kRGB8bfpSecondary.words[0], "00") && CodewordIs(kRGB8bfpSecondary.words[1], "01") &&
              CodewordIs(kRGB8bfpSecondary.words[2], "1000") && CodewordIs(kRGB8bfpSecondary.words[3], "1001") &&
              CodewordIs(kRGB8bfpSecondary.words[4], "101000") &&
              CodewordIs(kRGB8bfpSecondary.words[252], "101011") &&
              CodewordIs(kRGB8bfpSecondary.words[253], "1011") && CodewordIs(kRGB8bfpSecondary.words[254], "110") &&
              CodewordIs(kRGB8bfpSecondary.words[255], "111"));

// G and B are coded as differences from the residual of the channel before
// them: d1 = rR, d2 = rG - rR, d3 = rB - rG.
constexpr StreamField kRGB8Fields[] = {
    {kR, 0, CodeId::Primary, -1},
    {kG, 0, CodeId::Secondary, 0},
    {kB, 0, CodeId::Secondary, 1},
};
constexpr StreamField kRGBA8Fields[] = {
    {kA, 0, CodeId::Secondary, -1},
    {kR, 0, CodeId::Primary, -1},
    {kG, 0, CodeId::Secondary, 1},
    {kB, 0, CodeId::Secondary, 2},
};

constexpr ChannelRule kGradientFrom128{128, Prediction::Gradient};

// ---------------------------------------------------------------------------

const SourceFamily kFamilies[] = {
    {"RGB8bfp", 0x42475220, 8, 1, kRGB8Fields,
     {kGradientFrom128, kGradientFrom128, kGradientFrom128, kGradientFrom128}, RowStart::Constant,
     kRGB8bfpPrimary.words, kRGB8bfpSecondary.words},
    {"RGBA8bfp", 0x42475241, 8, 1, kRGBA8Fields,
     {kGradientFrom128, kGradientFrom128, kGradientFrom128, kGradientFrom128}, RowStart::Constant,
     kRGB8bfpPrimary.words, kRGB8bfpSecondary.words},
};

}  // namespace

std::span<const SourceFamily> Families() { return kFamilies; }

}  // namespace nacre::testenc
