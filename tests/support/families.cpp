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
// Each entry is a count and a length, taken by rising residual. This code favours values near zero
// more than the primary does: 0 and 1 cost two bits, while residuals 39 to 218 take sixteen. Read
// as signed bytes, only -37 to 38 get fewer.
constexpr CodeLengthRun kRGB8bfpSecondaryCodeLengths[] = {
    {2, 2},  {2, 4},   {1, 6},  {1, 7},  {2, 9},  {1, 10}, {3, 11}, {3, 12}, {4, 13}, {7, 14}, {13, 15}, {180, 16},
    {11, 15}, {8, 14}, {4, 13}, {3, 12}, {3, 11}, {1, 10}, {2, 9},  {1, 8},  {1, 6},  {1, 4},  {2, 3},
};

// The template argument is the alphabet size, one word for each 8-bit residual, so the counts in a
// list must add up to 256. Both lists of this family do.
constexpr auto kRGB8bfpPrimary = BuildResidualCode<256>(kRGB8bfpPrimaryCodeLengths);
constexpr auto kRGB8bfpSecondary = BuildResidualCode<256>(kRGB8bfpSecondaryCodeLengths);

// The codes are built at compile time, so a list the builder rejects stops the build here, before
// a single test can run with it.
static_assert(kRGB8bfpPrimary.valid && kRGB8bfpSecondary.valid);
// The words rise in numeric order with the residual. Each is the one before plus 1, extended with
// zeros where the length grows: after 001 comes 010, written 0100, and after 0101 comes 0110,
// written 01100. The top of the table holds the small negative residuals, 255 being -1, whose word
// is all ones.
static_assert(CodewordIs(kRGB8bfpPrimary.words[0], "000") && CodewordIs(kRGB8bfpPrimary.words[1], "001") &&
              CodewordIs(kRGB8bfpPrimary.words[2], "0100") && CodewordIs(kRGB8bfpPrimary.words[3], "0101") &&
              CodewordIs(kRGB8bfpPrimary.words[4], "01100") && CodewordIs(kRGB8bfpPrimary.words[253], "1101") &&
              CodewordIs(kRGB8bfpPrimary.words[254], "1110") && CodewordIs(kRGB8bfpPrimary.words[255], "1111"));
// Where the length shrinks, the trailing zeros of the sum are dropped: 101011 plus 1 is 101100,
// which at four bits is 1011; one more is 1100, which at three bits is 110. Residual 252 therefore
// has a six-bit word directly before a four-bit one.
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
// The last number of a field is the position in this list of the field whose residual is
// subtracted, and -1 means none. With alpha in front, the positions move up by one: G refers to
// field 1, which is R, and B to field 2, which is G. Reordering the fields means renumbering
// these.
constexpr StreamField kRGBA8Fields[] = {
    {kA, 0, CodeId::Secondary, -1},
    {kR, 0, CodeId::Primary, -1},
    {kG, 0, CodeId::Secondary, 1},
    {kB, 0, CodeId::Secondary, 2},
};

// 128 is the middle of the 8-bit range. The same rule serves all four channels of the progressive
// RGB sources, and alpha and chroma in some of the Y'CbCr ones.
constexpr ChannelRule kGradientFrom128{128, Prediction::Gradient};

// ---------------------------------------------------------------------------
// RGB 8-bit interlaced: " rGB" and "ArGB". The fields of the progressive
// sources (kRGB8Fields, kRGBA8Fields) with codes of their own; every row is
// predicted from the left, a row after the first starting from the first
// pixel of the row above.

constexpr CodeLengthRun kRGB8bfiPrimaryCodeLengths[] = {
    {1, 3},   {3, 4},   {3, 5},   {3, 6},   {6, 7},   {8, 8},   {8, 9},   {11, 10}, {12, 11}, {15, 12}, {18, 13}, {21, 14},
    {38, 15}, {22, 14}, {19, 13}, {15, 12}, {12, 11}, {11, 10}, {7, 9},   {8, 8},   {6, 7},   {4, 6},   {2, 5},   {3, 4},
};
// Residual 0 costs a single bit here, and the price is a long run of sixteen-bit words, 164 of
// them, for residuals 45 to 208. The runs on the two sides of that block differ, so the code for
// -n is not in general as long as the code for n.
constexpr CodeLengthRun kRGB8bfiSecondaryCodeLengths[] = {
    {1, 1},  {1, 3},   {1, 4},  {1, 5},  {1, 6},  {2, 7},  {1, 8},  {2, 9},  {4, 10}, {3, 11}, {5, 12}, {5, 13}, {6, 14}, {12, 15},
    {164, 16}, {14, 15}, {6, 14}, {6, 13}, {5, 12}, {3, 11}, {3, 10}, {3, 9}, {2, 8},  {1, 7},  {1, 6},  {2, 5},  {1, 3},
};

constexpr auto kRGB8bfiPrimary = BuildResidualCode<256>(kRGB8bfiPrimaryCodeLengths);
constexpr auto kRGB8bfiSecondary = BuildResidualCode<256>(kRGB8bfiSecondaryCodeLengths);

static_assert(kRGB8bfiPrimary.valid && kRGB8bfiSecondary.valid);
// The word for 128 depends on every run before it. Counted in fifteen-bit steps, the runs up to
// residual 108 use 18698 values; 128 is the twentieth word of the next run, so its value is 18698
// + 19 = 18717, the pattern given here. This code has no sixteen-bit words.
static_assert(CodewordIs(kRGB8bfiPrimary.words[0], "000") && CodewordIs(kRGB8bfiPrimary.words[1], "0010") &&
              CodewordIs(kRGB8bfiPrimary.words[3], "0100") &&
              CodewordIs(kRGB8bfiPrimary.words[128], "100100100011101") &&
              CodewordIs(kRGB8bfiPrimary.words[253], "1101") && CodewordIs(kRGB8bfiPrimary.words[255], "1111"));
// Residual 128 sits 83 words into the sixteen-bit run that starts at 45, so a wrong count among
// the earlier runs moves it even if the first few words stay right.
static_assert(CodewordIs(kRGB8bfiSecondary.words[0], "0") && CodewordIs(kRGB8bfiSecondary.words[1], "100") &&
              CodewordIs(kRGB8bfiSecondary.words[3], "10110") &&
              CodewordIs(kRGB8bfiSecondary.words[128], "1100010001011011") &&
              CodewordIs(kRGB8bfiSecondary.words[253], "11010") && CodewordIs(kRGB8bfiSecondary.words[255], "111"));

// Used with RowStart::FirstOfRowAbove by the RGB sources, where 128 matters for the first row
// only, since later rows start from the pixel above.
constexpr ChannelRule kLeftFrom128{128, Prediction::Left};

// ---------------------------------------------------------------------------
// RGB 10-bit progressive: "RGBX" and "ARGX". Same fields as the 8-bit RGB
// sources (kRGB8Fields, kRGBA8Fields), 10-bit samples, row start 512, and
// codes of their own (the interlaced 10-bit sources have other codes again).

constexpr CodeLengthRun kRGB10bfpPrimaryCodeLengths[] = {
    {1, 4},   {3, 5},   {9, 6},   {10, 7},  {13, 8},   {19, 9},  {26, 10}, {28, 11},
    {35, 12}, {40, 13}, {53, 14}, {77, 15}, {400, 16}, {77, 15}, {50, 14}, {42, 13},
    {34, 12}, {28, 11}, {25, 10}, {19, 9},  {13, 8},   {10, 7},  {8, 6},   {4, 5},
};
// Here residuals 106 to 917 take sixteen bits, 812 of the 1024 values. As signed 10-bit numbers,
// the shorter words cover -106 to 105.
constexpr CodeLengthRun kRGB10bfpSecondaryCodeLengths[] = {
    {1, 3},  {2, 4},   {6, 5},   {4, 6},   {3, 7},    {2, 8},   {3, 9},   {4, 10}, {6, 11},
    {8, 12}, {10, 13}, {18, 14}, {39, 15}, {812, 16}, {39, 15}, {18, 14}, {11, 13}, {8, 12},
    {6, 11}, {4, 10},  {4, 9},   {1, 8},   {3, 7},    {5, 6},   {4, 5},   {3, 4},
};

// Ten-bit residuals need 1024 words, and the counts must add up to that. The maximum length stays
// at sixteen bits as in the 8-bit codes, so a larger share of the values ends up in the longest
// run.
constexpr auto kRGB10bfpPrimary = BuildResidualCode<1024>(kRGB10bfpPrimaryCodeLengths);
constexpr auto kRGB10bfpSecondary = BuildResidualCode<1024>(kRGB10bfpSecondaryCodeLengths);

static_assert(kRGB10bfpPrimary.valid && kRGB10bfpSecondary.valid);
// The first run is a single four-bit word, so residual 1 already has five bits: 0000 plus 1 is
// 0001, written 00010. At the other end -1 has five bits as well, which makes the short words
// lopsided around zero.
static_assert(CodewordIs(kRGB10bfpPrimary.words[0], "0000") && CodewordIs(kRGB10bfpPrimary.words[1], "00010") &&
              CodewordIs(kRGB10bfpPrimary.words[2], "00011") && CodewordIs(kRGB10bfpPrimary.words[4], "001010") &&
              CodewordIs(kRGB10bfpPrimary.words[512], "1000011000100100") &&
              CodewordIs(kRGB10bfpPrimary.words[1023], "11111"));
// 512 is half the alphabet, and its word tests the counts of the whole lower half: the thirteen
// runs before the sixteen-bit one use 36006 values at that length, and 512 is 406 words further
// on, at 36412.
static_assert(CodewordIs(kRGB10bfpSecondary.words[0], "000") && CodewordIs(kRGB10bfpSecondary.words[1], "0010") &&
              CodewordIs(kRGB10bfpSecondary.words[3], "01000") &&
              CodewordIs(kRGB10bfpSecondary.words[512], "1000111000111100") &&
              CodewordIs(kRGB10bfpSecondary.words[1021], "1101") &&
              CodewordIs(kRGB10bfpSecondary.words[1023], "1111"));

// 512 is the middle of the 10-bit range, as 128 is of the 8-bit one. Chroma of the 10-bit 4:4:4
// progressive sources uses this rule too.
constexpr ChannelRule kGradientFrom512{512, Prediction::Gradient};

// ---------------------------------------------------------------------------
// RGB 10-bit interlaced: "rGBX" and "ArGX". The fields of the other RGB sources
// (kRGB8Fields, kRGBA8Fields), 10-bit samples, codes of their own; every row is
// predicted from the left, and every coded row starts again from 512, whatever
// the row above was.

constexpr CodeLengthRun kRGB10bfiPrimaryCodeLengths[] = {
    {1, 3},   {3, 4},   {2, 5},   {3, 6},   {4, 7},    {6, 8},   {16, 9},  {23, 10}, {27, 11},
    {29, 12}, {24, 13}, {29, 14}, {76, 15}, {540, 16}, {78, 15}, {29, 14}, {21, 13}, {29, 12},
    {27, 11}, {23, 10}, {15, 9},  {7, 8},   {4, 7},    {3, 6},   {2, 5},   {3, 4},
};
// Has a sixteen-bit run almost as long as the progressive one, 810 words from residual 105 to 914,
// but cheaper small values: 0 takes two bits where the progressive code needs three.
constexpr CodeLengthRun kRGB10bfiSecondaryCodeLengths[] = {
    {1, 2},   {1, 3},   {2, 4},   {2, 6},   {6, 7},    {4, 8},   {3, 9},   {9, 10},  {7, 11},
    {12, 12}, {13, 13}, {16, 14}, {29, 15}, {810, 16}, {32, 15}, {17, 14}, {14, 13}, {12, 12},
    {7, 11},  {8, 10},  {4, 9},   {4, 8},   {6, 7},    {2, 6},   {2, 4},   {1, 3},
};

constexpr auto kRGB10bfiPrimary = BuildResidualCode<1024>(kRGB10bfiPrimaryCodeLengths);
constexpr auto kRGB10bfiSecondary = BuildResidualCode<1024>(kRGB10bfiSecondaryCodeLengths);

static_assert(kRGB10bfiPrimary.valid && kRGB10bfiSecondary.valid);
// Four words of three and four bits open the code, then 0100 plus 1 is 0101, written 01010. The
// sixteen-bit run begins at residual 243, so the word for 512 is 269 places into it.
static_assert(CodewordIs(kRGB10bfiPrimary.words[0], "000") && CodewordIs(kRGB10bfiPrimary.words[1], "0010") &&
              CodewordIs(kRGB10bfiPrimary.words[2], "0011") && CodewordIs(kRGB10bfiPrimary.words[3], "0100") &&
              CodewordIs(kRGB10bfiPrimary.words[4], "01010") &&
              CodewordIs(kRGB10bfiPrimary.words[512], "1000111111001001") &&
              CodewordIs(kRGB10bfiPrimary.words[1021], "1101") && CodewordIs(kRGB10bfiPrimary.words[1022], "1110") &&
              CodewordIs(kRGB10bfiPrimary.words[1023], "1111"));
// No five-bit word exists in this code, and the length jumps from four to six: 0111 plus 1 is
// 1000, written 100000. On the way back two zeros go at once, 101111 plus 1 being 110000, written
// 1100 for residual 1021.
static_assert(CodewordIs(kRGB10bfiSecondary.words[0], "00") && CodewordIs(kRGB10bfiSecondary.words[1], "010") &&
              CodewordIs(kRGB10bfiSecondary.words[2], "0110") && CodewordIs(kRGB10bfiSecondary.words[3], "0111") &&
              CodewordIs(kRGB10bfiSecondary.words[4], "100000") &&
              CodewordIs(kRGB10bfiSecondary.words[512], "1001111111011001") &&
              CodewordIs(kRGB10bfiSecondary.words[1021], "1100") &&
              CodewordIs(kRGB10bfiSecondary.words[1022], "1101") && CodewordIs(kRGB10bfiSecondary.words[1023], "111"));

// Shared by the four RGB channels of the interlaced 10-bit sources and by chroma in the interlaced
// 10-bit Y'CbCr ones. These families restart at the constant on each coded row, so the value
// counts on more than the first.
constexpr ChannelRule kLeftFrom512{512, Prediction::Left};

// ---------------------------------------------------------------------------
// Y'CbCr 8-bit 4:2:2 progressive: "BYRY" and "C82p". A unit is a pixel pair:
// Y0, Cb, Y1, Cr (A0, Y0, Cb, A1, Y1, Cr with alpha), the chroma of the pair
// taken from its first pixel. Luma and alpha start at 125 and take the
// gradient over their full-resolution sequence, chroma starts at 128 and takes
// the half-gradient over the pair sequence.

constexpr CodeLengthRun kYCbCr8bv422pPrimaryCodeLengths[] = {
    {2, 3},   {2, 4},   {2, 5},   {3, 6},  {5, 7},  {5, 8},  {7, 9},  {7, 10}, {8, 11},
    {11, 12}, {10, 13}, {14, 14}, {19, 15}, {70, 16}, {14, 15}, {16, 14}, {12, 13}, {10, 12},
    {8, 11},  {7, 10},  {6, 9},   {6, 8},  {4, 7},  {4, 6},  {1, 5},  {2, 4},  {1, 3},
};
// The code for chroma and alpha is steep: 0 takes one bit and 1 takes two, but residuals 25 to 232
// already cost sixteen. Only -23 to 24 have shorter words, which suits planes that change little
// from one sample to the next.
constexpr CodeLengthRun kYCbCr8bv422pSecondaryCodeLengths[] = {
    {1, 1},  {1, 2},  {1, 4},  {1, 6},  {1, 8},  {2, 9},  {1, 10}, {2, 11}, {2, 12}, {3, 13}, {4, 14}, {6, 15},
    {208, 16}, {6, 15}, {4, 14}, {2, 13}, {3, 12}, {2, 11}, {1, 10}, {1, 9},  {1, 8},  {1, 7},  {1, 6},  {1, 3},
};

constexpr auto kYCbCr8bv422pPrimary = BuildResidualCode<256>(kYCbCr8bv422pPrimaryCodeLengths);
constexpr auto kYCbCr8bv422pSecondary = BuildResidualCode<256>(kYCbCr8bv422pSecondaryCodeLengths);

static_assert(kYCbCr8bv422pPrimary.valid && kYCbCr8bv422pSecondary.valid);
// The short words are uneven around zero: 0, 1 and -1 have three bits, while -2 and -3, at 254 and
// 253, have four. The top word is 111 because 1101 plus 1 is 1110, and its final zero is dropped.
static_assert(CodewordIs(kYCbCr8bv422pPrimary.words[0], "000") && CodewordIs(kYCbCr8bv422pPrimary.words[1], "001") &&
              CodewordIs(kYCbCr8bv422pPrimary.words[2], "0100") && CodewordIs(kYCbCr8bv422pPrimary.words[3], "0101") &&
              CodewordIs(kYCbCr8bv422pPrimary.words[4], "01100") &&
              CodewordIs(kYCbCr8bv422pPrimary.words[253], "1100") &&
              CodewordIs(kYCbCr8bv422pPrimary.words[254], "1101") && CodewordIs(kYCbCr8bv422pPrimary.words[255], "111"));
// Lengths grow by two bits at a time near zero. 1100 plus 1 is 1101, written 110100 for residual
// 3, and 110101 becomes 11010100 for residual 4. From the top down the lengths are three, six and
// seven, so 3 and -3 differ by one bit.
static_assert(CodewordIs(kYCbCr8bv422pSecondary.words[0], "0") && CodewordIs(kYCbCr8bv422pSecondary.words[1], "10") &&
              CodewordIs(kYCbCr8bv422pSecondary.words[2], "1100") &&
              CodewordIs(kYCbCr8bv422pSecondary.words[3], "110100") &&
              CodewordIs(kYCbCr8bv422pSecondary.words[4], "11010100") &&
              CodewordIs(kYCbCr8bv422pSecondary.words[253], "1101101") &&
              CodewordIs(kYCbCr8bv422pSecondary.words[254], "110111") &&
              CodewordIs(kYCbCr8bv422pSecondary.words[255], "111"));

// The second number picks the sample within the unit: 0 and 1 for the two luma samples, and 0 for
// chroma, of which a pair has one each. No field refers to another one, so each residual is coded
// as it is.
constexpr StreamField kYCbCr422Fields[] = {
    {kY, 0, CodeId::Primary, -1},
    {kCb, 0, CodeId::Secondary, -1},
    {kY, 1, CodeId::Primary, -1},
    {kCr, 0, CodeId::Secondary, -1},
};
// Alpha has full resolution and comes before the luma of the same pixel, so the list names it
// twice, once per pixel, with the secondary code.
constexpr StreamField kYCbCrA4224Fields[] = {
    {kA, 0, CodeId::Secondary, -1}, {kY, 0, CodeId::Primary, -1}, {kCb, 0, CodeId::Secondary, -1},
    {kA, 1, CodeId::Secondary, -1}, {kY, 1, CodeId::Primary, -1}, {kCr, 0, CodeId::Secondary, -1},
};

// The rule lists in kFamilies have luma first, the two chroma rules in the middle and alpha last.
// That is channel order and not stream order, so this rule stands first and last there even though
// alpha leads the unit in the stream.
constexpr ChannelRule kGradientFrom125{125, Prediction::Gradient};
// A separate kind of prediction is needed because chroma runs over one sample per pair, while luma
// and alpha run over one per pixel.
constexpr ChannelRule kHalfGradientFrom128{128, Prediction::HalfGradient};

// ---------------------------------------------------------------------------
// Y'CbCr 10-bit 4:2:2 progressive: YCbCr10bv422p (A2 59 52 59) and "CA2p". The
// fields and predictions of the 8-bit 4:2:2 sources (kYCbCr422Fields,
// kYCbCrA4224Fields) at 10 bits: luma and alpha start at 502, chroma at 512,
// with codes of their own.

constexpr CodeLengthRun kYCbCr10bv422pPrimaryCodeLengths[] = {
    {1, 4},   {6, 5},   {6, 6},   {8, 7},   {12, 8},   {18, 9},  {21, 10}, {27, 11},
    {29, 12}, {36, 13}, {47, 14}, {71, 15}, {462, 16}, {72, 15}, {46, 14}, {36, 13},
    {29, 12}, {27, 11}, {21, 10}, {17, 9},  {13, 8},   {7, 7},   {7, 6},   {5, 5},
};
// 896 of the 1024 words, seven in eight, have sixteen bits: residuals 65 to 960, leaving -63 to 64
// for the shorter ones. Swapping two runs keeps the total at 1024 but changes the words that
// follow, which is what the assertions on single words are for.
constexpr CodeLengthRun kYCbCr10bv422pSecondaryCodeLengths[] = {
    {1, 2},  {2, 3},  {1, 4},  {1, 5},   {1, 6},    {2, 7},   {3, 8},   {2, 9},  {4, 10}, {5, 11},
    {5, 12}, {8, 13}, {14, 14}, {16, 15}, {896, 16}, {18, 15}, {11, 14}, {7, 13}, {7, 12}, {4, 11},
    {4, 10}, {3, 9},  {2, 8},  {2, 7},   {1, 6},    {1, 5},   {2, 4},   {1, 3},
};

// This primary code is used for luma in the 10-bit 4:4:4 progressive sources as well, so a change
// to its list alters the streams of four families.
constexpr auto kYCbCr10bv422pPrimary = BuildResidualCode<1024>(kYCbCr10bv422pPrimaryCodeLengths);
constexpr auto kYCbCr10bv422pSecondary = BuildResidualCode<1024>(kYCbCr10bv422pSecondaryCodeLengths);

static_assert(kYCbCr10bv422pPrimary.valid && kYCbCr10bv422pSecondary.valid);
// The shortest codewords: residual 0 all zeros, 1 to 6 and -1 to -5 five bits, -1 all ones.
static_assert(CodewordIs(kYCbCr10bv422pPrimary.words[0], "0000") &&
              CodewordIs(kYCbCr10bv422pPrimary.words[1], "00010") &&
              CodewordIs(kYCbCr10bv422pPrimary.words[6], "00111") &&
              CodewordIs(kYCbCr10bv422pPrimary.words[1019], "11011") &&
              CodewordIs(kYCbCr10bv422pPrimary.words[1023], "11111"));
// These are the first residuals beyond the five-bit runs on each side, so the two assertions fix
// where those runs end: six words after residual 0, and five up to 1023.
static_assert(kYCbCr10bv422pPrimary.words[7].length == 6 && kYCbCr10bv422pPrimary.words[1018].length == 6);
// Secondary: 0 two bits, 1 and 2 three bits, -1 the three-bit all ones.
static_assert(CodewordIs(kYCbCr10bv422pSecondary.words[0], "00") &&
              CodewordIs(kYCbCr10bv422pSecondary.words[1], "010") &&
              CodewordIs(kYCbCr10bv422pSecondary.words[2], "011") &&
              CodewordIs(kYCbCr10bv422pSecondary.words[1023], "111"));

// 502 is not four times the 125 of the 8-bit sources, which would be 500, so the 10-bit start
// cannot be derived by shifting the 8-bit one.
constexpr ChannelRule kGradientFrom502{502, Prediction::Gradient};
// Unlike the luma start, the chroma start does scale with the depth: 512 is four times 128.
constexpr ChannelRule kHalfGradientFrom512{512, Prediction::HalfGradient};

// ---------------------------------------------------------------------------
// Y'CbCr 8-bit 4:2:2 interlaced: "BYRy" and "C82i". The fields of the progressive
// sources (kYCbCr422Fields, kYCbCrA4224Fields) with codes of their own; every row is
// predicted from the left, luma and alpha from 125, chroma from 128. A row of "BYRy"
// after the first starts from the first pair of the row above (its Y0); every row of
// "C82i" starts from the constants.

constexpr CodeLengthRun kYCbCr8bv422iPrimaryCodeLengths[] = {
    {2, 3},   {2, 4},   {2, 5},   {2, 6},   {6, 7},   {5, 8},   {8, 9},   {8, 10}, {12, 11},
    {12, 12}, {16, 13}, {14, 14}, {24, 15}, {32, 16}, {20, 15}, {16, 14}, {18, 13}, {12, 12},
    {12, 11}, {8, 10},  {7, 9},   {5, 8},   {6, 7},   {3, 6},   {1, 5},   {2, 4},  {1, 3},
};
// The sixteen-bit run has 186 words, for residuals 35 to 220. Small values are cheap on both
// sides: 0 has one bit, 1 and -1 have three, and 2 and -2 have four.
constexpr CodeLengthRun kYCbCr8bv422iSecondaryCodeLengths[] = {
    {1, 1},  {1, 3},  {1, 4},  {2, 6},  {1, 7},  {2, 8},  {2, 9},  {3, 10}, {3, 11}, {4, 12}, {5, 13}, {4, 14}, {6, 15},
    {186, 16}, {7, 15}, {5, 14}, {4, 13}, {4, 12}, {3, 11}, {3, 10}, {2, 9},  {2, 8},  {2, 7},  {1, 5},  {1, 4},  {1, 3},
};

constexpr auto kYCbCr8bv422iPrimary = BuildResidualCode<256>(kYCbCr8bv422iPrimaryCodeLengths);
constexpr auto kYCbCr8bv422iSecondary = BuildResidualCode<256>(kYCbCr8bv422iSecondaryCodeLengths);

static_assert(kYCbCr8bv422iPrimary.valid && kYCbCr8bv422iSecondary.valid);
// 113 and 144 are the two ends of the 32 words with sixteen bits, and 145 is the first to be
// shorter again, so together they pin both the place and the size of that run.
static_assert(CodewordIs(kYCbCr8bv422iPrimary.words[0], "000") && CodewordIs(kYCbCr8bv422iPrimary.words[2], "0100") &&
              CodewordIs(kYCbCr8bv422iPrimary.words[253], "1100") &&
              CodewordIs(kYCbCr8bv422iPrimary.words[255], "111") && kYCbCr8bv422iPrimary.words[113].length == 16 &&
              kYCbCr8bv422iPrimary.words[144].length == 16 && kYCbCr8bv422iPrimary.words[145].length == 15);
// 35 and 220 are the first and last residuals with sixteen bits. Checking lengths at the ends of
// the long run catches a count that is one too high in one place and one too low in another.
static_assert(CodewordIs(kYCbCr8bv422iSecondary.words[0], "0") && CodewordIs(kYCbCr8bv422iSecondary.words[1], "100") &&
              CodewordIs(kYCbCr8bv422iSecondary.words[2], "1010") &&
              CodewordIs(kYCbCr8bv422iSecondary.words[254], "1101") &&
              CodewordIs(kYCbCr8bv422iSecondary.words[255], "111") && kYCbCr8bv422iSecondary.words[35].length == 16 &&
              kYCbCr8bv422iSecondary.words[220].length == 16);

// Serves luma and alpha with two different row starts: "BYRy" needs 125 for its first row only,
// while "C82i" goes back to it on each row. The difference lies in the family's RowStart and not
// in this rule.
constexpr ChannelRule kLeftFrom125{125, Prediction::Left};

// ---------------------------------------------------------------------------
// Y'CbCr 8bw 4:2:2: "Ybyr" (interlaced) and "YbYr" (progressive). The fields of
// "BYRY"; chroma is a two's-complement byte. Luma starts at 128, chroma at 0. The
// interlaced variant predicts from the left, a row after the first starting from the
// first pair of the row above; the progressive one takes the gradient for luma and the
// half-gradient of the signed chroma bytes.

constexpr CodeLengthRun kYCbCr8bw422iPrimaryCodeLengths[] = {
    {2, 3},   {2, 4},   {2, 5},   {3, 6},   {6, 7},   {6, 8},   {8, 9},   {10, 10}, {13, 11}, {16, 12}, {19, 13}, {18, 14},
    {44, 15}, {22, 14}, {20, 13}, {15, 12}, {12, 11}, {11, 10}, {7, 9},   {6, 8},   {6, 7},   {3, 6},   {2, 5},   {3, 4},
};
// Close to the secondary code of "BYRy" but not interchangeable with it. Residuals 0 to 18 and 233
// to 255 have the same lengths in both; residual 19 has thirteen bits here and twelve there. A
// mix-up would go unnoticed on smooth pictures and spoil only the larger residuals.
constexpr CodeLengthRun kYCbCr8bw422iSecondaryCodeLengths[] = {
    {1, 1},  {1, 3},  {1, 4},  {2, 6},  {1, 7},  {2, 8},  {2, 9},  {3, 10}, {3, 11}, {3, 12}, {5, 13}, {7, 14}, {7, 15},
    {182, 16}, {6, 15}, {7, 14}, {4, 13}, {4, 12}, {3, 11}, {3, 10}, {2, 9},  {2, 8},  {2, 7},  {1, 5},  {1, 4},  {1, 3},
};
// Near zero this is the progressive RGB primary code: the two agree for residuals 0 to 54 and 202
// to 255. They part at 55, which has twelve bits here and thirteen there.
constexpr CodeLengthRun kYCbCr8bw422pPrimaryCodeLengths[] = {
    {2, 3},   {2, 4},   {3, 5},   {3, 6},   {5, 7},   {5, 8},   {8, 9},   {8, 10},  {10, 11},
    {10, 12}, {13, 13}, {15, 14}, {19, 15}, {54, 16}, {18, 15}, {15, 14}, {12, 13}, {10, 12},
    {10, 11}, {8, 10},  {7, 9},   {6, 8},   {5, 7},   {3, 6},   {2, 5},   {3, 4},
};
// Spends sixteen bits on residuals 25 to 232, just as the "BYRY" secondary code does, but the
// lengths leading there differ, the first time at residual 6: ten bits here, nine there.
constexpr CodeLengthRun kYCbCr8bw422pSecondaryCodeLengths[] = {
    {1, 1},  {1, 2},  {1, 4},  {1, 6},  {1, 8},  {1, 9},  {2, 10}, {2, 11}, {3, 12}, {2, 13}, {5, 14}, {5, 15},
    {208, 16}, {5, 15}, {4, 14}, {3, 13}, {2, 12}, {2, 11}, {2, 10}, {1, 9},  {1, 8},  {1, 7},  {1, 6},  {1, 3},
};

// Interlaced and progressive have separate pairs of codes, and the letter before Primary or
// Secondary tells them apart. Each pair must go with its own prediction in kFamilies: i with the
// left rules, p with the gradient ones.
constexpr auto kYCbCr8bw422iPrimary = BuildResidualCode<256>(kYCbCr8bw422iPrimaryCodeLengths);
constexpr auto kYCbCr8bw422iSecondary = BuildResidualCode<256>(kYCbCr8bw422iSecondaryCodeLengths);
constexpr auto kYCbCr8bw422pPrimary = BuildResidualCode<256>(kYCbCr8bw422pPrimaryCodeLengths);
constexpr auto kYCbCr8bw422pSecondary = BuildResidualCode<256>(kYCbCr8bw422pSecondaryCodeLengths);

static_assert(kYCbCr8bw422iPrimary.valid && kYCbCr8bw422iSecondary.valid && kYCbCr8bw422pPrimary.valid &&
              kYCbCr8bw422pSecondary.valid);
static_assert(CodewordIs(kYCbCr8bw422iPrimary.words[0], "000") && CodewordIs(kYCbCr8bw422iPrimary.words[1], "001") &&
              CodewordIs(kYCbCr8bw422iPrimary.words[2], "0100") && CodewordIs(kYCbCr8bw422iPrimary.words[255], "1111"));
// Residual 1 has two bits and 2 has four: 10 plus 1 is 11, written 1100. With 111 at the top, -1
// costs one bit more than 1.
static_assert(CodewordIs(kYCbCr8bw422pSecondary.words[0], "0") && CodewordIs(kYCbCr8bw422pSecondary.words[1], "10") &&
              CodewordIs(kYCbCr8bw422pSecondary.words[2], "1100") &&
              CodewordIs(kYCbCr8bw422pSecondary.words[255], "111"));

// Chroma here is a signed byte, so its neutral value is 0 and not 128. Plain left prediction is
// enough for it, because a difference taken modulo 256 has the same bits whether the bytes are
// read as signed or unsigned.
constexpr ChannelRule kLeftFrom0{0, Prediction::Left};
// Halving, unlike subtracting, depends on the sign: the byte 0xFE is -2 and its half is -1, but
// read as unsigned it is 254 with half 127. This is why the signed sources need a prediction kind
// of their own and cannot reuse the half-gradient of "BYRY".
constexpr ChannelRule kSignedHalfGradientFrom0{0, Prediction::SignedHalfGradient};

// ---------------------------------------------------------------------------
// Y'CbCr 10-bit 4:2:2 interlaced: YCbCr10bv422i (A2 59 52 79) and "CA2i". The fields of
// the 8-bit 4:2:2 sources at 10 bits with codes of their own; every coded row is
// predicted from the left, from 502 for luma and alpha and 512 for chroma.

constexpr CodeLengthRun kYCbCr10bv422iPrimaryCodeLengths[] = {
    {1, 3},   {3, 5},   {8, 6},   {9, 7},   {12, 8},  {19, 9},  {27, 10}, {27, 11},
    {40, 12}, {48, 13}, {64, 14}, {93, 15}, {328, 16}, {89, 15}, {65, 14}, {49, 13},
    {38, 12}, {26, 11}, {26, 10}, {20, 9},  {12, 8},  {9, 7},   {8, 6},   {3, 5},
};
// Lopsided around zero: 0 has two bits and -1 has three, yet 1 needs four, as no three-bit run
// follows the first entry. Sixteen bits go to residuals 99 to 928, so shorter words cover -95 to
// 98.
constexpr CodeLengthRun kYCbCr10bv422iSecondaryCodeLengths[] = {
    {1, 2},   {3, 4},   {1, 5},   {3, 6},   {3, 7},   {3, 8},   {6, 9},   {7, 10},  {7, 11},
    {12, 12}, {11, 13}, {19, 14}, {23, 15}, {830, 16}, {20, 15}, {18, 14}, {12, 13}, {12, 12},
    {8, 11},  {6, 10},  {5, 9},   {4, 8},   {3, 7},   {2, 6},   {2, 5},   {2, 4},   {1, 3},
};

constexpr auto kYCbCr10bv422iPrimary = BuildResidualCode<1024>(kYCbCr10bv422iPrimaryCodeLengths);
constexpr auto kYCbCr10bv422iSecondary = BuildResidualCode<1024>(kYCbCr10bv422iSecondaryCodeLengths);

static_assert(kYCbCr10bv422iPrimary.valid && kYCbCr10bv422iSecondary.valid);
// The lengths jump from three to five after residual 0, so 000 plus 1 is 001, written 00100. Three
// words later 00111 is extended to 001110 for residual 4. At the top, 1021 to 1023 are the
// matching three words of five bits.
static_assert(CodewordIs(kYCbCr10bv422iPrimary.words[0], "000") &&
              CodewordIs(kYCbCr10bv422iPrimary.words[1], "00100") &&
              CodewordIs(kYCbCr10bv422iPrimary.words[4], "001110") &&
              CodewordIs(kYCbCr10bv422iPrimary.words[1021], "11101") &&
              CodewordIs(kYCbCr10bv422iPrimary.words[1023], "11111"));
// 0100, 0101 and 0110 go to residuals 1 to 3; the next value, 0111, is extended to 01110 for
// residual 4, the one five-bit word on the positive side.
static_assert(CodewordIs(kYCbCr10bv422iSecondary.words[0], "00") &&
              CodewordIs(kYCbCr10bv422iSecondary.words[1], "0100") &&
              CodewordIs(kYCbCr10bv422iSecondary.words[4], "01110") &&
              CodewordIs(kYCbCr10bv422iSecondary.words[1021], "1100") &&
              CodewordIs(kYCbCr10bv422iSecondary.words[1022], "1101") &&
              CodewordIs(kYCbCr10bv422iSecondary.words[1023], "111"));

// Both families using this rule restart on each coded row, so the first luma and alpha residuals
// of a row are differences from 502 and do not depend on the row above.
constexpr ChannelRule kLeftFrom502{502, Prediction::Left};

// ---------------------------------------------------------------------------
// Y'CbCr 8-bit 4:4:4 progressive: " YbR", " YBR", "AYbR" and "AYBR". A unit is a
// pixel: (A,) Y, Cb, Cr, each residual coded on its own; every channel takes
// the gradient. Luma starts at 110 in the sources coding luma minus 16 and at
// 125 in the video-range ones; alpha at 128 and 125 respectively.

constexpr CodeLengthRun kYCbCr8b444pPrimaryCodeLengths[] = {
    {2, 3},  {2, 4},   {2, 5},   {3, 6},   {5, 7},   {5, 8},  {7, 9},  {7, 10}, {8, 11},
    {9, 12}, {13, 13}, {13, 14}, {19, 15}, {70, 16}, {16, 15}, {14, 14}, {12, 13}, {9, 12},
    {9, 11}, {7, 10},  {6, 9},   {6, 8},   {4, 7},   {4, 6},  {1, 5},  {2, 4},  {1, 3},
};
// The steepest of the 8-bit codes: 212 of its 256 words have sixteen bits, for residuals 23 to
// 234, and only -21 to 22 are shorter. After residual 3 the lengths go straight from six to nine
// bits.
constexpr CodeLengthRun kYCbCr8b444pSecondaryCodeLengths[] = {
    {1, 1},   {1, 2},  {1, 4},  {1, 6},  {1, 9},  {1, 10}, {2, 11}, {2, 12}, {3, 13}, {5, 14}, {5, 15},
    {212, 16}, {5, 15}, {5, 14}, {3, 13}, {2, 12}, {2, 11}, {1, 10}, {1, 8},  {1, 5},  {1, 3},
};

// One pair of codes serves the four 8-bit 4:4:4 sources, whether luma starts at 110 or at 125;
// these families differ in their rules and fields, not in their codes.
constexpr auto kYCbCr8b444pPrimary = BuildResidualCode<256>(kYCbCr8b444pPrimaryCodeLengths);
constexpr auto kYCbCr8b444pSecondary = BuildResidualCode<256>(kYCbCr8b444pSecondaryCodeLengths);

static_assert(kYCbCr8b444pPrimary.valid && kYCbCr8b444pSecondary.valid);
static_assert(CodewordIs(kYCbCr8b444pPrimary.words[0], "000") && CodewordIs(kYCbCr8b444pPrimary.words[1], "001") &&
              CodewordIs(kYCbCr8b444pPrimary.words[2], "0100") && CodewordIs(kYCbCr8b444pPrimary.words[4], "01100") &&
              CodewordIs(kYCbCr8b444pPrimary.words[253], "1100") &&
              CodewordIs(kYCbCr8b444pPrimary.words[254], "1101") && CodewordIs(kYCbCr8b444pPrimary.words[255], "111"));
// Near the top three zeros are dropped at once: 11010111 plus 1 is 11011000, written 11011 for
// residual 254. Then 11100 shortens to 111 for 255, so -1, -2 and -3 cost three, five and eight
// bits.
static_assert(CodewordIs(kYCbCr8b444pSecondary.words[0], "0") && CodewordIs(kYCbCr8b444pSecondary.words[1], "10") &&
              CodewordIs(kYCbCr8b444pSecondary.words[2], "1100") &&
              CodewordIs(kYCbCr8b444pSecondary.words[3], "110100") &&
              CodewordIs(kYCbCr8b444pSecondary.words[253], "11010111") &&
              CodewordIs(kYCbCr8b444pSecondary.words[254], "11011") &&
              CodewordIs(kYCbCr8b444pSecondary.words[255], "111"));

// With one pixel per unit each sample number is 0, and the family's unit width in kFamilies is 1
// where the 4:2:2 families have 2.
constexpr StreamField kYCbCr444Fields[] = {
    {kY, 0, CodeId::Primary, -1},
    {kCb, 0, CodeId::Secondary, -1},
    {kCr, 0, CodeId::Secondary, -1},
};
// Alpha uses the secondary code like chroma, although its prediction rule is separate and may
// start from a different value.
constexpr StreamField kYCbCrA4444Fields[] = {
    {kA, 0, CodeId::Secondary, -1},
    {kY, 0, CodeId::Primary, -1},
    {kCb, 0, CodeId::Secondary, -1},
    {kCr, 0, CodeId::Secondary, -1},
};

// Used for luma alone: the families with this rule start their alpha at 128. It is one more than
// 125 - 16 = 109, so it has to be given as a number of its own.
constexpr ChannelRule kGradientFrom110{110, Prediction::Gradient};

// ---------------------------------------------------------------------------
// Y'CbCr 10-bit 4:4:4 progressive: "YBR\n" and "CA4p". The fields of the 8-bit
// 4:4:4 sources at 10 bits, every channel on the gradient; luma and alpha start
// at 502, chroma at 512. The luma code is that of the 10-bit 4:2:2 sources.

constexpr CodeLengthRun kYCbCr10bv444pSecondaryCodeLengths[] = {
    {1, 2},  {2, 3},  {1, 4},   {2, 5},   {1, 6},    {1, 7},   {1, 8},   {2, 9},  {3, 10}, {2, 11},
    {5, 12}, {6, 13}, {10, 14}, {20, 15}, {912, 16}, {20, 15}, {10, 14}, {6, 13}, {4, 12}, {3, 11},
    {2, 10}, {2, 9},  {2, 8},   {1, 7},   {1, 6},    {1, 5},   {2, 4},   {1, 3},
};
// Only a secondary code is built for this block, since luma takes kYCbCr10bv422pPrimary. The list
// has 912 words of sixteen bits, for residuals 57 to 968, the longest such run of the 10-bit
// codes.
constexpr auto kYCbCr10bv444pSecondary = BuildResidualCode<1024>(kYCbCr10bv444pSecondaryCodeLengths);

static_assert(kYCbCr10bv444pSecondary.valid);
// Two three-bit words follow 00, and 011 plus 1 is 100, written 1000 for residual 3. On the
// negative side -2 and -3 have four bits and -1 has three, so 1 and -1 cost the same while 2 is
// cheaper than -2.
static_assert(CodewordIs(kYCbCr10bv444pSecondary.words[0], "00") &&
              CodewordIs(kYCbCr10bv444pSecondary.words[1], "010") &&
              CodewordIs(kYCbCr10bv444pSecondary.words[2], "011") &&
              CodewordIs(kYCbCr10bv444pSecondary.words[3], "1000") &&
              CodewordIs(kYCbCr10bv444pSecondary.words[1021], "1100") &&
              CodewordIs(kYCbCr10bv444pSecondary.words[1022], "1101") &&
              CodewordIs(kYCbCr10bv444pSecondary.words[1023], "111"));
// Adds a check to the shared luma code at its first six-bit word: 00111 plus 1 is 01000, written
// 010000. Above, only the length of this word was asserted.
static_assert(CodewordIs(kYCbCr10bv422pPrimary.words[7], "010000"));

// ---------------------------------------------------------------------------
// Y'CbCr 10-bit 4:4:4 interlaced: 79 42 52 0A and "CA4i". The fields of the
// progressive sources with codes of their own; every coded row is predicted from
// the left, luma and alpha from 502, chroma from 512.

constexpr CodeLengthRun kYCbCr10bv444iPrimaryCodeLengths[] = {
    {1, 3},   {3, 5},   {8, 6},   {9, 7},   {12, 8},  {19, 9},  {27, 10}, {27, 11},
    {39, 12}, {50, 13}, {63, 14}, {93, 15}, {328, 16}, {89, 15}, {64, 14}, {50, 13},
    {38, 12}, {26, 11}, {26, 10}, {20, 9},  {12, 8},  {9, 7},   {8, 6},   {3, 5},
};
// Sixteen-bit words cover residuals 82 to 941, so -82 to 81 have shorter ones. That is a wider
// range than in the progressive 4:4:4 code, where it ends at -55 and 56.
constexpr CodeLengthRun kYCbCr10bv444iSecondaryCodeLengths[] = {
    {1, 2},  {1, 3},  {2, 4},   {2, 5},   {1, 6},    {2, 7},   {2, 8},   {4, 9},   {4, 10}, {6, 11},
    {7, 12}, {9, 13}, {13, 14}, {28, 15}, {860, 16}, {28, 15}, {12, 14}, {11, 13}, {6, 12}, {7, 11},
    {5, 10}, {3, 9},  {3, 8},   {1, 7},   {1, 6},    {2, 5},   {2, 4},   {1, 3},
};
// Built from a list that is almost the interlaced 4:2:2 one. Just three residuals change length:
// 145 goes from twelve bits to thirteen, 194 and 832 from fourteen to thirteen. Still, all the
// words from 145 to 832 differ between the two codes, so neither can stand in for the other.
constexpr auto kYCbCr10bv444iPrimary = BuildResidualCode<1024>(kYCbCr10bv444iPrimaryCodeLengths);
constexpr auto kYCbCr10bv444iSecondary = BuildResidualCode<1024>(kYCbCr10bv444iSecondaryCodeLengths);

static_assert(kYCbCr10bv444iPrimary.valid && kYCbCr10bv444iSecondary.valid);
// These words lie in the outer parts that this code shares with the 4:2:2 interlaced primary, so
// they confirm how the list begins and ends but do not tell the two codes apart.
static_assert(CodewordIs(kYCbCr10bv444iPrimary.words[0], "000") &&
              CodewordIs(kYCbCr10bv444iPrimary.words[1], "00100") &&
              CodewordIs(kYCbCr10bv444iPrimary.words[2], "00101") &&
              CodewordIs(kYCbCr10bv444iPrimary.words[1022], "11110") &&
              CodewordIs(kYCbCr10bv444iPrimary.words[1023], "11111"));
// One word each of two and three bits, then two of four: 010 plus 1 is 011, written 0110, followed
// by 0111. The negative side mirrors this without the two-bit word, with 1101 for -2 and 111 for
// -1.
static_assert(CodewordIs(kYCbCr10bv444iSecondary.words[0], "00") &&
              CodewordIs(kYCbCr10bv444iSecondary.words[1], "010") &&
              CodewordIs(kYCbCr10bv444iSecondary.words[2], "0110") &&
              CodewordIs(kYCbCr10bv444iSecondary.words[3], "0111") &&
              CodewordIs(kYCbCr10bv444iSecondary.words[1022], "1101") &&
              CodewordIs(kYCbCr10bv444iSecondary.words[1023], "111"));

// ---------------------------------------------------------------------------

const SourceFamily kFamilies[] = {
    {"RGB8bfp", 0x42475220, 8, 1, kRGB8Fields,
     {kGradientFrom128, kGradientFrom128, kGradientFrom128, kGradientFrom128}, RowStart::Constant,
     kRGB8bfpPrimary.words, kRGB8bfpSecondary.words},
    {"RGBA8bfp", 0x42475241, 8, 1, kRGBA8Fields,
     {kGradientFrom128, kGradientFrom128, kGradientFrom128, kGradientFrom128}, RowStart::Constant,
     kRGB8bfpPrimary.words, kRGB8bfpSecondary.words},
    {"RGB8bfi", 0x42477220, 8, 1, kRGB8Fields, {kLeftFrom128, kLeftFrom128, kLeftFrom128, kLeftFrom128},
     RowStart::FirstOfRowAbove, kRGB8bfiPrimary.words, kRGB8bfiSecondary.words},
    {"RGBA8bfi", 0x42477241, 8, 1, kRGBA8Fields, {kLeftFrom128, kLeftFrom128, kLeftFrom128, kLeftFrom128},
     RowStart::FirstOfRowAbove, kRGB8bfiPrimary.words, kRGB8bfiSecondary.words},
    {"RGB10bfp", 0x58424752, 10, 1, kRGB8Fields,
     {kGradientFrom512, kGradientFrom512, kGradientFrom512, kGradientFrom512}, RowStart::Constant,
     kRGB10bfpPrimary.words, kRGB10bfpSecondary.words},
    {"RGBA10bfp", 0x58475241, 10, 1, kRGBA8Fields,
     {kGradientFrom512, kGradientFrom512, kGradientFrom512, kGradientFrom512}, RowStart::Constant,
     kRGB10bfpPrimary.words, kRGB10bfpSecondary.words},
    {"RGB10bfi", 0x58424772, 10, 1, kRGB8Fields, {kLeftFrom512, kLeftFrom512, kLeftFrom512, kLeftFrom512},
     RowStart::Constant, kRGB10bfiPrimary.words, kRGB10bfiSecondary.words},
    {"RGBA10bfi", 0x58477241, 10, 1, kRGBA8Fields, {kLeftFrom512, kLeftFrom512, kLeftFrom512, kLeftFrom512},
     RowStart::Constant, kRGB10bfiPrimary.words, kRGB10bfiSecondary.words},
    {"YCbCr8bv422p", 0x59525942, 8, 2, kYCbCr422Fields,
     {kGradientFrom125, kHalfGradientFrom128, kHalfGradientFrom128, kGradientFrom125}, RowStart::Constant,
     kYCbCr8bv422pPrimary.words, kYCbCr8bv422pSecondary.words},
    {"YCbCrA8bv4224p", 0x70323843, 8, 2, kYCbCrA4224Fields,
     {kGradientFrom125, kHalfGradientFrom128, kHalfGradientFrom128, kGradientFrom125}, RowStart::Constant,
     kYCbCr8bv422pPrimary.words, kYCbCr8bv422pSecondary.words},
    {"YCbCr10bv422p", 0x595259A2, 10, 2, kYCbCr422Fields,
     {kGradientFrom502, kHalfGradientFrom512, kHalfGradientFrom512, kGradientFrom502}, RowStart::Constant,
     kYCbCr10bv422pPrimary.words, kYCbCr10bv422pSecondary.words},
    {"YCbCrA10bv4224p", 0x70324143, 10, 2, kYCbCrA4224Fields,
     {kGradientFrom502, kHalfGradientFrom512, kHalfGradientFrom512, kGradientFrom502}, RowStart::Constant,
     kYCbCr10bv422pPrimary.words, kYCbCr10bv422pSecondary.words},
    {"YCbCr8bv422i", 0x79525942, 8, 2, kYCbCr422Fields, {kLeftFrom125, kLeftFrom128, kLeftFrom128, kLeftFrom125},
     RowStart::FirstOfRowAbove, kYCbCr8bv422iPrimary.words, kYCbCr8bv422iSecondary.words},
    {"YCbCrA8bv4224i", 0x69323843, 8, 2, kYCbCrA4224Fields, {kLeftFrom125, kLeftFrom128, kLeftFrom128, kLeftFrom125},
     RowStart::Constant, kYCbCr8bv422iPrimary.words, kYCbCr8bv422iSecondary.words},
    {"YCbCr8bw422p", 0x72596259, 8, 2, kYCbCr422Fields,
     {kGradientFrom128, kSignedHalfGradientFrom0, kSignedHalfGradientFrom0, kGradientFrom128}, RowStart::Constant,
     kYCbCr8bw422pPrimary.words, kYCbCr8bw422pSecondary.words},
    {"YCbCr8bw422i", 0x72796259, 8, 2, kYCbCr422Fields, {kLeftFrom128, kLeftFrom0, kLeftFrom0, kLeftFrom128},
     RowStart::FirstOfRowAbove, kYCbCr8bw422iPrimary.words, kYCbCr8bw422iSecondary.words},
    {"YCbCr10bv422i", 0x795259A2, 10, 2, kYCbCr422Fields, {kLeftFrom502, kLeftFrom512, kLeftFrom512, kLeftFrom502},
     RowStart::Constant, kYCbCr10bv422iPrimary.words, kYCbCr10bv422iSecondary.words},
    {"YCbCrA10bv4224i", 0x69324143, 10, 2, kYCbCrA4224Fields, {kLeftFrom502, kLeftFrom512, kLeftFrom512, kLeftFrom502},
     RowStart::Constant, kYCbCr10bv422iPrimary.words, kYCbCr10bv422iSecondary.words},
    {"YCbCr8bu444p", 0x52625920, 8, 1, kYCbCr444Fields,
     {kGradientFrom110, kGradientFrom128, kGradientFrom128, kGradientFrom128}, RowStart::Constant,
     kYCbCr8b444pPrimary.words, kYCbCr8b444pSecondary.words},
    {"YCbCr8bv444p", 0x52425920, 8, 1, kYCbCr444Fields,
     {kGradientFrom125, kGradientFrom128, kGradientFrom128, kGradientFrom125}, RowStart::Constant,
     kYCbCr8b444pPrimary.words, kYCbCr8b444pSecondary.words},
    {"YCbCrA8bu4444p", 0x52625941, 8, 1, kYCbCrA4444Fields,
     {kGradientFrom110, kGradientFrom128, kGradientFrom128, kGradientFrom128}, RowStart::Constant,
     kYCbCr8b444pPrimary.words, kYCbCr8b444pSecondary.words},
    {"YCbCrA8bv4444p", 0x52425941, 8, 1, kYCbCrA4444Fields,
     {kGradientFrom125, kGradientFrom128, kGradientFrom128, kGradientFrom125}, RowStart::Constant,
     kYCbCr8b444pPrimary.words, kYCbCr8b444pSecondary.words},
    {"YCbCr10bv444p", 0x0A524259, 10, 1, kYCbCr444Fields,
     {kGradientFrom502, kGradientFrom512, kGradientFrom512, kGradientFrom502}, RowStart::Constant,
     kYCbCr10bv422pPrimary.words, kYCbCr10bv444pSecondary.words},
    {"YCbCrA10bv4444p", 0x70344143, 10, 1, kYCbCrA4444Fields,
     {kGradientFrom502, kGradientFrom512, kGradientFrom512, kGradientFrom502}, RowStart::Constant,
     kYCbCr10bv422pPrimary.words, kYCbCr10bv444pSecondary.words},
    {"YCbCr10bv444i", 0x0A524279, 10, 1, kYCbCr444Fields, {kLeftFrom502, kLeftFrom512, kLeftFrom512, kLeftFrom502},
     RowStart::Constant, kYCbCr10bv444iPrimary.words, kYCbCr10bv444iSecondary.words},
    {"YCbCrA10bv4444i", 0x69344143, 10, 1, kYCbCrA4444Fields, {kLeftFrom502, kLeftFrom512, kLeftFrom512, kLeftFrom502},
     RowStart::Constant, kYCbCr10bv444iPrimary.words, kYCbCr10bv444iSecondary.words},
};

}  // namespace

// The table has internal linkage, so other source files reach it through this function. The span
// refers to the static array, copies nothing and stays usable after the call; its length follows
// the table, so a new entry needs no count changed. The number after each name holds the four
// characters with the first in the lowest byte: 0x42475220 is a space, R, G and B.
std::span<const SourceFamily> Families() { return kFamilies; }

}  // namespace nacre::testenc
