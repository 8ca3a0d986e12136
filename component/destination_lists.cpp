// The destination pixel formats each source family asks QuickTime for, as
// Preflight hands them over: five lists a family, chosen by the host program, the
// requested accuracy and whether the final destination can be drawn into.
#include "component/decoder_component.h"

namespace nacre::component {
namespace {

// Codes that stand for one 4:2:2 layout under several names; a Windows FOURCC is
// written as its value, whose letters lie in memory order.
#define NACRE_2VUY_RUN                                                                                    \
    Q("2vuy"), Q("2Vuy"), 0x32565559 /* YUV2 */, Q("uyvy"), 0x43594448 /* HDYC */, 0x32323459 /* Y422 */, \
        0x564E5955 /* UYNV */, 0x59565955 /* UYVY */
// These seven codes follow straight after the eight above in each list that uses them, so the two
// runs add fifteen entries together. The hexadecimal values read backwards: 0x32595559 lies in
// little-endian memory as the bytes 59 55 59 32, the letters YUY2. UYVY stands in both runs, as
// the value 0x59565955 above and through Q here, and the two are different numbers, so neither is
// a duplicate to drop.
#define NACRE_YUVS_RUN                                                                                     \
    Q("yuvs"), 0x59555956 /* VYUY */, 0x32323456 /* V422 */, 0x564E5559 /* YUNV */, 0x32595559 /* YUY2 */, \
        0x56595559 /* YUYV */, Q("UYVY")
// Kept out of both runs above, because only the YCbCr8bw422 list offers these two codes. Codes
// compare by exact value, so the lowercase yuv2 here is not the YUV2 of the first run.
#define NACRE_YUVU_PAIR Q("yuvu"), Q("yuv2")

// Nineteen codes, all RGB, so a source of this family keeps its colour model. The bare 24 and 32
// are QuickTime's own numeric codes for 24-bit RGB and 32-bit ARGB, not counts or depths to be
// read separately. The 8-bit layouts lead because they match the source, and the deeper ones
// follow. The table uses this list for two of the family's kinds.
constexpr OSType kRGB8bfModel[] = {24,        Q("24BG"), 32,        Q("ABGR"), Q("RGBA"), Q("BGRA"), Q("VRGB"),
                                   Q("F10k"), Q("F210"), Q("R10k"), Q("r210"), Q("S10k"), Q("S210"), Q("b48r"),
                                   Q("b64a"), Q("L64A"), Q("A46L"), Q("L555"), Q("L565")};
// The nineteen RGB codes in the same order, then nine Y'CbCr codes and the fifteen of the two
// runs, 43 in all. Y'CbCr comes last since reaching it takes a matrix conversion, and the 4:2:2
// layouts come after the 4:4:4 ones because they also halve the horizontal chroma.
constexpr OSType kRGB8bfFull[] = {24,        Q("24BG"), 32,        Q("ABGR"), Q("RGBA"),      Q("BGRA"),
                                  Q("VRGB"), Q("F10k"), Q("F210"), Q("R10k"), Q("r210"),      Q("S10k"),
                                  Q("S210"), Q("b48r"), Q("b64a"), Q("L64A"), Q("A46L"),      Q("L555"),
                                  Q("L565"), Q("v410"), Q("V416"), Q("r408"), Q("v408"),      Q("VUYA"),
                                  Q("v210"), Q("V210"), Q("v216"), Q("Y216"), NACRE_2VUY_RUN, NACRE_YUVS_RUN};
// L555 and L565 are left out, and v410 and V416 are the only Y'CbCr codes let in. The 8-bit RGB
// codes may stay, since the source itself has 8 bits a channel.
constexpr OSType kRGB8bfHighAccuracy[] = {24,        Q("24BG"), 32,        Q("ABGR"), Q("RGBA"), Q("BGRA"), Q("VRGB"),
                                          Q("F10k"), Q("F210"), Q("R10k"), Q("r210"), Q("S10k"), Q("S210"), Q("b48r"),
                                          Q("b64a"), Q("L64A"), Q("A46L"), Q("v410"), Q("V416")};
// The high accuracy list without v410 and V416, which leaves seventeen codes, all RGB.
constexpr OSType kRGB8bfAfterEffectsHighAccuracy[] = {24,        Q("24BG"), 32,        Q("ABGR"), Q("RGBA"), Q("BGRA"),
                                                      Q("VRGB"), Q("F10k"), Q("F210"), Q("R10k"), Q("r210"), Q("S10k"),
                                                      Q("S210"), Q("b48r"), Q("b64a"), Q("L64A"), Q("A46L")};
// The same nineteen codes as for RGB8bf in another order. Layouts with a fourth channel, such as
// 32 and b64a, move ahead of 24, which would lose the source's alpha.
constexpr OSType kRGBA8bfModel[] = {32,        Q("ABGR"), Q("RGBA"), Q("BGRA"), Q("b64a"), Q("L64A"), Q("A46L"),
                                    Q("VRGB"), 24,        Q("24BG"), Q("F10k"), Q("F210"), Q("R10k"), Q("r210"),
                                    Q("S10k"), Q("S210"), Q("b48r"), Q("L555"), Q("L565")};
// Extends the nineteen codes above to 43, as the RGB8bf list does, but V416 goes ahead of v410
// here.
constexpr OSType kRGBA8bfFull[] = {32,        Q("ABGR"), Q("RGBA"), Q("BGRA"), Q("b64a"),      Q("L64A"),
                                   Q("A46L"), Q("VRGB"), 24,        Q("24BG"), Q("F10k"),      Q("F210"),
                                   Q("R10k"), Q("r210"), Q("S10k"), Q("S210"), Q("b48r"),      Q("L555"),
                                   Q("L565"), Q("V416"), Q("v410"), Q("r408"), Q("v408"),      Q("VUYA"),
                                   Q("v210"), Q("V210"), Q("v216"), Q("Y216"), NACRE_2VUY_RUN, NACRE_YUVS_RUN};
// Holds the same codes as the RGB8bf list of this kind, so the two differ in preference only; an
// addition to one probably belongs in the other, at the place its alpha earns.
constexpr OSType kRGBA8bfHighAccuracy[] = {32,        Q("ABGR"), Q("RGBA"), Q("BGRA"), Q("b64a"), Q("L64A"), Q("A46L"),
                                           Q("VRGB"), 24,        Q("24BG"), Q("F10k"), Q("F210"), Q("R10k"), Q("r210"),
                                           Q("S10k"), Q("S210"), Q("b48r"), Q("V416"), Q("v410")};
// Seventeen RGB codes, in the order of the list above with its last two entries taken off.
constexpr OSType kRGBA8bfAfterEffectsHighAccuracy[] = {32,        Q("ABGR"), Q("RGBA"), Q("BGRA"), Q("b64a"), Q("L64A"),
                                                       Q("A46L"), Q("VRGB"), 24,        Q("24BG"), Q("F10k"), Q("F210"),
                                                       Q("R10k"), Q("r210"), Q("S10k"), Q("S210"), Q("b48r")};
// Again the nineteen RGB codes, now with the ten deeper layouts first, so that 24 and 32, which
// would cut 10-bit samples to 8, are reached only after them.
constexpr OSType kRGB10bfModel[] = {Q("F10k"), Q("F210"), Q("R10k"), Q("r210"), Q("S10k"), Q("S210"), Q("b48r"),
                                    Q("b64a"), Q("L64A"), Q("A46L"), 24,        Q("24BG"), 32,        Q("ABGR"),
                                    Q("RGBA"), Q("BGRA"), Q("VRGB"), Q("L555"), Q("L565")};
// Among the 4:2:2 codes at the end, the deeper v216 and v210 groups precede the 8-bit runs, so the
// source's extra bits are given up last.
constexpr OSType kRGB10bfFull[] = {Q("F10k"),      Q("F210"),     Q("R10k"), Q("r210"), Q("S10k"), Q("S210"), Q("b48r"),
                                   Q("b64a"),      Q("L64A"),     Q("A46L"), 24,        Q("24BG"), 32,        Q("ABGR"),
                                   Q("RGBA"),      Q("BGRA"),     Q("VRGB"), Q("L555"), Q("L565"), Q("V416"), Q("v410"),
                                   Q("r408"),      Q("v408"),     Q("VUYA"), Q("v216"), Q("Y216"), Q("v210"), Q("V210"),
                                   NACRE_2VUY_RUN, NACRE_YUVS_RUN};
// Unlike the 8-bit RGB families, this one drops 24, 32 and their relatives, because 8 bits cannot
// hold a 10-bit sample. V416 is the one Y'CbCr code that remains, after the ten RGB ones.
constexpr OSType kRGB10bfHighAccuracy[] = {Q("F10k"), Q("F210"), Q("R10k"), Q("r210"), Q("S10k"), Q("S210"),
                                           Q("b48r"), Q("b64a"), Q("L64A"), Q("A46L"), Q("V416")};
// The ten deep RGB codes alone, without V416.
constexpr OSType kRGB10bfAfterEffectsHighAccuracy[] = {Q("F10k"), Q("F210"), Q("R10k"), Q("r210"), Q("S10k"),
                                                       Q("S210"), Q("b48r"), Q("b64a"), Q("L64A"), Q("A46L")};
// b64a, L64A and A46L come before b48r and the 10-bit codes, which reverses their places in the
// RGB10bf list: b64a has room for alpha as well as depth, while b48r has only three channels.
constexpr OSType kRGBA10bfModel[] = {Q("b64a"), Q("L64A"), Q("A46L"), Q("b48r"), Q("F10k"), Q("F210"), Q("R10k"),
                                     Q("r210"), Q("S10k"), Q("S210"), 32,        Q("ABGR"), Q("RGBA"), Q("BGRA"),
                                     Q("VRGB"), 24,        Q("24BG"), Q("L555"), Q("L565")};
// 43 codes once more. Here v410, which has no alpha, falls behind V416, r408, v408 and VUYA,
// although v408 has only 8 bits a channel: alpha outranks depth in this stretch.
constexpr OSType kRGBA10bfFull[] = {
    Q("b64a"), Q("L64A"), Q("A46L"), Q("b48r"), Q("F10k"),      Q("F210"),     Q("R10k"), Q("r210"),
    Q("S10k"), Q("S210"), 32,        Q("ABGR"), Q("RGBA"),      Q("BGRA"),     Q("VRGB"), 24,
    Q("24BG"), Q("L555"), Q("L565"), Q("V416"), Q("r408"),      Q("v408"),     Q("VUYA"), Q("v410"),
    Q("v216"), Q("Y216"), Q("v210"), Q("V210"), NACRE_2VUY_RUN, NACRE_YUVS_RUN};
// The same eleven codes as for RGB10bf, led by the 64-bit layouts instead of the 10-bit ones.
constexpr OSType kRGBA10bfHighAccuracy[] = {Q("b64a"), Q("L64A"), Q("A46L"), Q("b48r"), Q("F10k"), Q("F210"),
                                            Q("R10k"), Q("r210"), Q("S10k"), Q("S210"), Q("V416")};
// Drops V416 from the list above, leaving ten codes.
constexpr OSType kRGBA10bfAfterEffectsHighAccuracy[] = {Q("b64a"), Q("L64A"), Q("A46L"), Q("b48r"), Q("F10k"),
                                                        Q("F210"), Q("R10k"), Q("r210"), Q("S10k"), Q("S210")};
// For a Y'CbCr source the list that keeps the colour model has no RGB at all: five 4:4:4 codes,
// the fifteen of the runs and four deeper 4:2:2 codes, 24 in total. The 4:4:4 ones lead so that
// chroma keeps its full resolution where possible.
constexpr OSType kYCbCr8bv444Model[] = {Q("v408"),      Q("VUYA"), Q("v410"), Q("V416"), Q("r408"), NACRE_2VUY_RUN,
                                        NACRE_YUVS_RUN, Q("v210"), Q("V210"), Q("v216"), Q("Y216")};
// Adds sixteen RGB codes to the 24 above, making 40. It has three fewer than the full RGB lists,
// because b48r, L555 and L565 are not offered to this family.
constexpr OSType kYCbCr8bv444Full[] = {Q("v408"),      Q("VUYA"), Q("v410"), Q("V416"), Q("r408"), NACRE_2VUY_RUN,
                                       NACRE_YUVS_RUN, Q("v210"), Q("V210"), Q("v216"), Q("Y216"), Q("b64a"),
                                       Q("L64A"),      Q("A46L"), Q("S10k"), Q("S210"), Q("R10k"), Q("r210"),
                                       Q("F10k"),      Q("F210"), Q("VRGB"), 24,        Q("24BG"), 32,
                                       Q("ABGR"),      Q("RGBA"), Q("BGRA")};
// Leaves out the 4:2:2 codes, which would throw chroma away, and the 8-bit RGB codes, which would
// round the matrix result. The 8-bit v408, VUYA and r408 stay, since they need no change of colour
// model.
constexpr OSType kYCbCr8bv444HighAccuracy[] = {Q("v408"), Q("VUYA"), Q("v410"), Q("V416"), Q("r408"),
                                               Q("b64a"), Q("L64A"), Q("A46L"), Q("S10k"), Q("S210"),
                                               Q("R10k"), Q("r210"), Q("F10k"), Q("F210")};
// Lists that several families share are written once.
constexpr OSType kYCbCr8AfterEffects[] = {Q("S10k"), Q("S210"), Q("R10k"), Q("r210"), Q("F10k"), Q("F210"),
                                          Q("b64a"), Q("L64A"), Q("A46L"), Q("VRGB"), 24,        Q("24BG"),
                                          32,        Q("ABGR"), Q("RGBA"), Q("BGRA")};
// The first nine codes of the list above, without VRGB and the 8-bit layouts after it. Three
// families share both lists: YCbCr8bv444, YCbCr8bu444 and YCbCr8bv422, so an edit here reaches all
// three.
constexpr OSType kYCbCr8AfterEffectsHighAccuracy[] = {Q("S10k"), Q("S210"), Q("R10k"), Q("r210"), Q("F10k"),
                                                      Q("F210"), Q("b64a"), Q("L64A"), Q("A46L")};
// The same codes as for YCbCr8bv444, with r408 moved from fifth place to first and the rest left
// in order.
constexpr OSType kYCbCr8bu444Model[] = {Q("r408"),      Q("v408"), Q("VUYA"), Q("v410"), Q("V416"), NACRE_2VUY_RUN,
                                        NACRE_YUVS_RUN, Q("v210"), Q("V210"), Q("v216"), Q("Y216")};
// Keeps r408 in front here too; the RGB tail is identical to that of YCbCr8bv444.
constexpr OSType kYCbCr8bu444Full[] = {Q("r408"),      Q("v408"), Q("VUYA"), Q("v410"), Q("V416"), NACRE_2VUY_RUN,
                                       NACRE_YUVS_RUN, Q("v210"), Q("V210"), Q("v216"), Q("Y216"), Q("b64a"),
                                       Q("L64A"),      Q("A46L"), Q("S10k"), Q("S210"), Q("R10k"), Q("r210"),
                                       Q("F10k"),      Q("F210"), Q("VRGB"), 24,        Q("24BG"), 32,
                                       Q("ABGR"),      Q("RGBA"), Q("BGRA")};
// Fourteen codes, five Y'CbCr and nine deep RGB, with r408 again the one that changes place.
constexpr OSType kYCbCr8bu444HighAccuracy[] = {Q("r408"), Q("v408"), Q("VUYA"), Q("v410"), Q("V416"),
                                               Q("b64a"), Q("L64A"), Q("A46L"), Q("S10k"), Q("S210"),
                                               Q("R10k"), Q("r210"), Q("F10k"), Q("F210")};
// V416 moves ahead and v410 drops to fifth, behind r408, because v410 cannot carry the source's
// alpha.
constexpr OSType kYCbCrA8bv4444Model[] = {Q("v408"),      Q("VUYA"), Q("V416"), Q("r408"), Q("v410"), NACRE_2VUY_RUN,
                                          NACRE_YUVS_RUN, Q("v210"), Q("V210"), Q("v216"), Q("Y216")};
// In the RGB tail the group that starts with 32 comes before 24 and 24BG, the reverse of the
// opaque YCbCr8bv444 list, so that layouts with a fourth channel are met first.
constexpr OSType kYCbCrA8bv4444Full[] = {
    Q("v408"), Q("VUYA"), Q("V416"), Q("r408"), Q("v410"), NACRE_2VUY_RUN, NACRE_YUVS_RUN, Q("v210"), Q("V210"),
    Q("v216"), Q("Y216"), Q("b64a"), Q("L64A"), Q("A46L"), Q("S10k"),      Q("S210"),      Q("R10k"), Q("r210"),
    Q("F10k"), Q("F210"), Q("VRGB"), 32,        Q("ABGR"), Q("RGBA"),      Q("BGRA"),      24,        Q("24BG")};
// Has the codes of the YCbCr8bv444 list of this kind, with v410 put last of the Y'CbCr group.
constexpr OSType kYCbCrA8bv4444HighAccuracy[] = {Q("v408"), Q("VUYA"), Q("V416"), Q("r408"), Q("v410"),
                                                 Q("b64a"), Q("L64A"), Q("A46L"), Q("S10k"), Q("S210"),
                                                 Q("R10k"), Q("r210"), Q("F10k"), Q("F210")};
// Shared by YCbCrA8bv4444 and YCbCrA8bu4444, which differ only in their Y'CbCr preferences and
// therefore need no separate RGB lists. It equals the RGB tail of their full lists.
constexpr OSType kYCbCrA8b4444AfterEffects[] = {Q("b64a"), Q("L64A"), Q("A46L"), Q("S10k"), Q("S210"), Q("R10k"),
                                                Q("r210"), Q("F10k"), Q("F210"), Q("VRGB"), 32,        Q("ABGR"),
                                                Q("RGBA"), Q("BGRA"), 24,        Q("24BG")};
// The nine deep codes that open the list above, for the same two families.
constexpr OSType kYCbCrA8b4444AfterEffectsHighAccuracy[] = {Q("b64a"), Q("L64A"), Q("A46L"), Q("S10k"), Q("S210"),
                                                            Q("R10k"), Q("r210"), Q("F10k"), Q("F210")};
// Differs from the YCbCrA8bv4444 list only in that r408 leads; v410 still closes the 4:4:4 group.
constexpr OSType kYCbCrA8bu4444Model[] = {Q("r408"),      Q("v408"), Q("VUYA"), Q("V416"), Q("v410"), NACRE_2VUY_RUN,
                                          NACRE_YUVS_RUN, Q("v210"), Q("V210"), Q("v216"), Q("Y216")};
// Its 40 codes and its RGB tail match YCbCrA8bv4444, so a change to that tail has to be made in
// both lists.
constexpr OSType kYCbCrA8bu4444Full[] = {
    Q("r408"), Q("v408"), Q("VUYA"), Q("V416"), Q("v410"), NACRE_2VUY_RUN, NACRE_YUVS_RUN, Q("v210"), Q("V210"),
    Q("v216"), Q("Y216"), Q("b64a"), Q("L64A"), Q("A46L"), Q("S10k"),      Q("S210"),      Q("R10k"), Q("r210"),
    Q("F10k"), Q("F210"), Q("VRGB"), 32,        Q("ABGR"), Q("RGBA"),      Q("BGRA"),      24,        Q("24BG")};
// r408 leads here as well, and the nine deep RGB codes follow the five Y'CbCr ones.
constexpr OSType kYCbCrA8bu4444HighAccuracy[] = {Q("r408"), Q("v408"), Q("VUYA"), Q("V416"), Q("v410"),
                                                 Q("b64a"), Q("L64A"), Q("A46L"), Q("S10k"), Q("S210"),
                                                 Q("R10k"), Q("r210"), Q("F10k"), Q("F210")};
// v410 matches a 10-bit 4:4:4 source directly and so comes first. Further down, the v210 and v216
// groups come before the 8-bit 4:2:2 runs, the opposite of the 8-bit families.
constexpr OSType kYCbCr10bv444Model[] = {Q("v410"), Q("V416"), Q("v408"), Q("VUYA"),      Q("r408"),     Q("v210"),
                                         Q("V210"), Q("v216"), Q("Y216"), NACRE_2VUY_RUN, NACRE_YUVS_RUN};
// The 24 codes above and then the sixteen RGB ones, starting with the 64-bit layouts.
constexpr OSType kYCbCr10bv444Full[] = {
    Q("v410"),      Q("V416"),      Q("v408"), Q("VUYA"), Q("r408"), Q("v210"), Q("V210"), Q("v216"), Q("Y216"),
    NACRE_2VUY_RUN, NACRE_YUVS_RUN, Q("b64a"), Q("L64A"), Q("A46L"), Q("S10k"), Q("S210"), Q("R10k"), Q("r210"),
    Q("F10k"),      Q("F210"),      Q("VRGB"), 24,        Q("24BG"), 32,        Q("ABGR"), Q("RGBA"), Q("BGRA")};
// Only five codes: the two deep 4:4:4 ones and the three that start with b64a. The 10-bit RGB
// codes are absent as well, since a matrix conversion into 10 bits would round 10-bit samples.
constexpr OSType kYCbCr10bv444HighAccuracy[] = {Q("v410"), Q("V416"), Q("b64a"), Q("L64A"), Q("A46L")};
// Shared by YCbCr10bv444 and YCbCr10bv422. It has the same sixteen codes as kYCbCr8AfterEffects,
// but the b64a group goes ahead of the 10-bit RGB codes.
constexpr OSType kYCbCr10AfterEffects[] = {Q("b64a"), Q("L64A"), Q("A46L"), Q("S10k"), Q("S210"), Q("R10k"),
                                           Q("r210"), Q("F10k"), Q("F210"), Q("VRGB"), 24,        Q("24BG"),
                                           32,        Q("ABGR"), Q("RGBA"), Q("BGRA")};
// Five families use this list, among them YCbCrA8bv4224 with its 8-bit source, so a code added for
// the 10-bit families would be offered there too.
constexpr OSType kSixteenBitAfterEffectsHighAccuracy[] = {Q("b64a"), Q("L64A"), Q("A46L")};
// V416 and v410 trade places against YCbCr10bv444, because the source has alpha to keep.
constexpr OSType kYCbCrA10bv4444Model[] = {Q("V416"), Q("v410"), Q("v408"), Q("VUYA"),      Q("r408"),     Q("v210"),
                                           Q("V210"), Q("v216"), Q("Y216"), NACRE_2VUY_RUN, NACRE_YUVS_RUN};
// In the RGB tail VRGB and the 8-bit group of 32 precede the 10-bit codes. r210 and its like have
// no alpha to offer, so alpha is preferred to depth once the 64-bit layouts are passed.
constexpr OSType kYCbCrA10bv4444Full[] = {
    Q("V416"),      Q("v410"),      Q("v408"), Q("VUYA"), Q("r408"), Q("v210"), Q("V210"), Q("v216"), Q("Y216"),
    NACRE_2VUY_RUN, NACRE_YUVS_RUN, Q("b64a"), Q("L64A"), Q("A46L"), Q("VRGB"), 32,        Q("ABGR"), Q("RGBA"),
    Q("BGRA"),      Q("S10k"),      Q("S210"), Q("R10k"), Q("r210"), Q("F10k"), Q("F210"), 24,        Q("24BG")};
// The five codes of the YCbCr10bv444 list, with V416 first.
constexpr OSType kYCbCrA10bv4444HighAccuracy[] = {Q("V416"), Q("v410"), Q("b64a"), Q("L64A"), Q("A46L")};
// Serves YCbCrA10bv4444, YCbCrA8bv4224 and YCbCrA10bv4224, and gives the four-channel 8-bit
// layouts precedence over 10-bit RGB.
constexpr OSType kYCbCrAlphaDeepAfterEffects[] = {Q("b64a"), Q("L64A"), Q("A46L"), Q("VRGB"), 32,        Q("ABGR"),
                                                  Q("RGBA"), Q("BGRA"), Q("S10k"), Q("S210"), Q("R10k"), Q("r210"),
                                                  Q("F10k"), Q("F210"), 24,        Q("24BG")};
// The two 8-bit 4:2:2 runs lead, as they match the source's sampling and depth; the 4:4:4 codes,
// which need chroma interpolated, come last.
constexpr OSType kYCbCr8bv422Model[] = {NACRE_2VUY_RUN, NACRE_YUVS_RUN, Q("v210"), Q("V210"), Q("v216"), Q("Y216"),
                                        Q("v408"),      Q("VUYA"),      Q("v410"), Q("V416"), Q("r408")};
// Its RGB tail starts with S10k and not b64a, in the same order as kYCbCr8AfterEffects.
constexpr OSType kYCbCr8bv422Full[] = {
    NACRE_2VUY_RUN, NACRE_YUVS_RUN, Q("v210"), Q("V210"), Q("v216"), Q("Y216"), Q("v408"), Q("VUYA"), Q("v410"),
    Q("V416"),      Q("r408"),      Q("S10k"), Q("S210"), Q("R10k"), Q("r210"), Q("F10k"), Q("F210"), Q("b64a"),
    Q("L64A"),      Q("A46L"),      Q("VRGB"), 24,        Q("24BG"), 32,        Q("ABGR"), Q("RGBA"), Q("BGRA")};
// Keeps 33 of the 40 codes above, dropping just VRGB and the six 8-bit RGB layouts. The runs can
// stay, unlike in the 4:4:4 families, because the source is already 4:2:2 and loses no chroma in
// them.
constexpr OSType kYCbCr8bv422HighAccuracy[] = {NACRE_2VUY_RUN, NACRE_YUVS_RUN, Q("v210"), Q("V210"), Q("v216"),
                                               Q("Y216"),      Q("v408"),      Q("VUYA"), Q("v410"), Q("V416"),
                                               Q("r408"),      Q("S10k"),      Q("S210"), Q("R10k"), Q("r210"),
                                               Q("F10k"),      Q("F210"),      Q("b64a"), Q("L64A"), Q("A46L")};
// The 4:4:4 codes from v408 to r408 come before the 4:2:2 runs even though the source is 4:2:2, as
// the runs have no alpha. v410, with neither matching sampling nor alpha, is last.
constexpr OSType kYCbCrA8bv4224Model[] = {Q("v408"), Q("VUYA"), Q("V416"), Q("r408"), NACRE_2VUY_RUN, NACRE_YUVS_RUN,
                                          Q("v210"), Q("V210"), Q("v216"), Q("Y216"), Q("v410")};
// Follows the order above, then the RGB codes with 10-bit layouts ahead of 32; the list this
// family shares as kYCbCrAlphaDeepAfterEffects puts them behind it.
constexpr OSType kYCbCrA8bv4224Full[] = {
    Q("v408"), Q("VUYA"), Q("V416"), Q("r408"), NACRE_2VUY_RUN, NACRE_YUVS_RUN, Q("v210"), Q("V210"), Q("v216"),
    Q("Y216"), Q("v410"), Q("b64a"), Q("L64A"), Q("A46L"),      Q("S10k"),      Q("S210"), Q("R10k"), Q("r210"),
    Q("F10k"), Q("F210"), Q("VRGB"), 32,        Q("ABGR"),      Q("RGBA"),      Q("BGRA"), 24,        Q("24BG")};
// Also 33 codes, since the 4:2:2 layouts cost this source no chroma; only the seven codes from
// VRGB to 24BG are gone.
constexpr OSType kYCbCrA8bv4224HighAccuracy[] = {Q("v408"),      Q("VUYA"), Q("V416"), Q("r408"), NACRE_2VUY_RUN,
                                                 NACRE_YUVS_RUN, Q("v210"), Q("V210"), Q("v216"), Q("Y216"),
                                                 Q("v410"),      Q("b64a"), Q("L64A"), Q("A46L"), Q("S10k"),
                                                 Q("S210"),      Q("R10k"), Q("r210"), Q("F10k"), Q("F210")};
// v210 comes first as the 10-bit 4:2:2 match. The deep v410 and V416 are then preferred to the
// 8-bit runs, so extra chroma samples are accepted before bits are lost.
constexpr OSType kYCbCr10bv422Model[] = {Q("v210"),      Q("V210"),      Q("v216"), Q("Y216"), Q("v410"), Q("V416"),
                                         NACRE_2VUY_RUN, NACRE_YUVS_RUN, Q("v408"), Q("VUYA"), Q("r408")};
// 40 codes, whose RGB tail is the same sequence as kYCbCr10AfterEffects.
constexpr OSType kYCbCr10bv422Full[] = {
    Q("v210"), Q("V210"), Q("v216"), Q("Y216"), Q("v410"), Q("V416"), NACRE_2VUY_RUN, NACRE_YUVS_RUN, Q("v408"),
    Q("VUYA"), Q("r408"), Q("b64a"), Q("L64A"), Q("A46L"), Q("S10k"), Q("S210"),      Q("R10k"),      Q("r210"),
    Q("F10k"), Q("F210"), Q("VRGB"), 24,        Q("24BG"), 32,        Q("ABGR"),      Q("RGBA"),      Q("BGRA")};
// Nine codes: the six deep Y'CbCr ones and the b64a group. The 8-bit runs, v408, VUYA and r408 are
// out because they would cut 10-bit samples.
constexpr OSType kYCbCr10bv422HighAccuracy[] = {Q("v210"), Q("V210"), Q("v216"), Q("Y216"), Q("v410"),
                                                Q("V416"), Q("b64a"), Q("L64A"), Q("A46L")};
// V416 leads for the sake of alpha, ahead of v210 with its matching sampling. The 8-bit runs are
// last, having neither alpha nor depth.
constexpr OSType kYCbCrA10bv4224Model[] = {Q("V416"), Q("v210"), Q("V210"), Q("v216"),      Q("Y216"),     Q("v410"),
                                           Q("v408"), Q("VUYA"), Q("r408"), NACRE_2VUY_RUN, NACRE_YUVS_RUN};
// Ends in the sequence of kYCbCrAlphaDeepAfterEffects, which this family uses as well, so the two
// should be kept in step.
constexpr OSType kYCbCrA10bv4224Full[] = {
    Q("V416"),      Q("v210"),      Q("V210"), Q("v216"), Q("Y216"), Q("v410"), Q("v408"), Q("VUYA"), Q("r408"),
    NACRE_2VUY_RUN, NACRE_YUVS_RUN, Q("b64a"), Q("L64A"), Q("A46L"), Q("VRGB"), 32,        Q("ABGR"), Q("RGBA"),
    Q("BGRA"),      Q("S10k"),      Q("S210"), Q("R10k"), Q("r210"), Q("F10k"), Q("F210"), 24,        Q("24BG")};
// The nine codes of the YCbCr10bv422 list, with V416 moved to the front.
constexpr OSType kYCbCrA10bv4224HighAccuracy[] = {Q("V416"), Q("v210"), Q("V210"), Q("v216"), Q("Y216"),
                                                  Q("v410"), Q("b64a"), Q("L64A"), Q("A46L")};
// This family has no RGB or other Y'CbCr destination, so the table repeats the pair for each kind,
// and the host or the accuracy asked for makes no difference to it.
constexpr OSType kYCbCr8bw422Every[] = {NACRE_YUVU_PAIR};

#undef NACRE_2VUY_RUN
#undef NACRE_YUVS_RUN
#undef NACRE_YUVU_PAIR

// One row of the table. Each span takes its length from the array it is built on, so a list can
// grow or shrink without a count to update, and the arrays live as long as the program does.
struct FamilyLists {
    // The position is the meaning here: same colour model, full, high accuracy, and then the two
    // After Effects lists, which hold only RGB except for YCbCr8bw422. The four RGB families reuse
    // their first list as the fourth, since it is already free of Y'CbCr.
    std::span<const OSType> lists[5];  // by ListKind
};

// By family, in the order of Family.
constexpr FamilyLists kLists[kFamilyCount] = {
    {kRGB8bfModel, kRGB8bfFull, kRGB8bfHighAccuracy, kRGB8bfModel, kRGB8bfAfterEffectsHighAccuracy},       // RGB8bf
    {kRGBA8bfModel, kRGBA8bfFull, kRGBA8bfHighAccuracy, kRGBA8bfModel, kRGBA8bfAfterEffectsHighAccuracy},  // RGBA8bf
    {kRGB10bfModel, kRGB10bfFull, kRGB10bfHighAccuracy, kRGB10bfModel, kRGB10bfAfterEffectsHighAccuracy},  // RGB10bf
    {kRGBA10bfModel, kRGBA10bfFull, kRGBA10bfHighAccuracy, kRGBA10bfModel,
     kRGBA10bfAfterEffectsHighAccuracy},  // RGBA10bf
    {kYCbCr8bv444Model, kYCbCr8bv444Full, kYCbCr8bv444HighAccuracy, kYCbCr8AfterEffects,
     kYCbCr8AfterEffectsHighAccuracy},  // YCbCr8bv444
    {kYCbCrA8bv4444Model, kYCbCrA8bv4444Full, kYCbCrA8bv4444HighAccuracy, kYCbCrA8b4444AfterEffects,
     kYCbCrA8b4444AfterEffectsHighAccuracy},  // YCbCrA8bv4444
    {kYCbCr8bu444Model, kYCbCr8bu444Full, kYCbCr8bu444HighAccuracy, kYCbCr8AfterEffects,
     kYCbCr8AfterEffectsHighAccuracy},  // YCbCr8bu444
    {kYCbCrA8bu4444Model, kYCbCrA8bu4444Full, kYCbCrA8bu4444HighAccuracy, kYCbCrA8b4444AfterEffects,
     kYCbCrA8b4444AfterEffectsHighAccuracy},  // YCbCrA8bu4444
    {kYCbCr10bv444Model, kYCbCr10bv444Full, kYCbCr10bv444HighAccuracy, kYCbCr10AfterEffects,
     kSixteenBitAfterEffectsHighAccuracy},  // YCbCr10bv444
    {kYCbCrA10bv4444Model, kYCbCrA10bv4444Full, kYCbCrA10bv4444HighAccuracy, kYCbCrAlphaDeepAfterEffects,
     kSixteenBitAfterEffectsHighAccuracy},  // YCbCrA10bv4444
    {kYCbCr8bv422Model, kYCbCr8bv422Full, kYCbCr8bv422HighAccuracy, kYCbCr8AfterEffects,
     kYCbCr8AfterEffectsHighAccuracy},  // YCbCr8bv422
    {kYCbCrA8bv4224Model, kYCbCrA8bv4224Full, kYCbCrA8bv4224HighAccuracy, kYCbCrAlphaDeepAfterEffects,
     kSixteenBitAfterEffectsHighAccuracy},  // YCbCrA8bv4224
    {kYCbCr10bv422Model, kYCbCr10bv422Full, kYCbCr10bv422HighAccuracy, kYCbCr10AfterEffects,
     kSixteenBitAfterEffectsHighAccuracy},  // YCbCr10bv422
    {kYCbCrA10bv4224Model, kYCbCrA10bv4224Full, kYCbCrA10bv4224HighAccuracy, kYCbCrAlphaDeepAfterEffects,
     kSixteenBitAfterEffectsHighAccuracy},                                                        // YCbCrA10bv4224
    {kYCbCr8bw422Every, kYCbCr8bw422Every, kYCbCr8bw422Every, kYCbCr8bw422Every, kYCbCr8bw422Every},  // YCbCr8bw422
};

}  // namespace

// The span returned points at constant data, so the caller neither frees nor changes it. No list
// ends in a zero entry; the span's size is the only mark of its end, and a caller that needs a
// terminated list has to add the zero itself.
std::span<const OSType> DestinationList(Family family, ListKind kind)
{
    // Neither index is checked, so family must be below kFamilyCount and kind from 0 to 4. With
    // family 4 and kind 2, for example, the row is YCbCr8bv444 and the result is its high accuracy
    // list of fourteen codes, starting at v408. A reordering of either enumeration must be matched
    // in the table, or a source is silently given another's formats.
    return kLists[size_t(family)].lists[size_t(kind)];
}

}  // namespace nacre::component
