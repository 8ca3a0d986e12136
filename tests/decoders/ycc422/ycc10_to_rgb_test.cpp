// The conversions of 10-bit Y'CbCr samples: the worked values of every precision under the
// colour spaces, the rounding rules each one shows, and the alpha mappings.
#include <gtest/gtest.h>

#include <string>

#include "decoders/common/ycc10_to_rgb.h"

namespace nacre {
namespace {

struct Triple {
    int32_t y, cb, cr;
};

enum Form { kRgb8, kVrgb, kStudio10, kFull10, kFull12 };

RgbValues Convert(Form f, const Triple& t, ColorSpace cs)
{
    const YccToRgbCoefficients k = YccCoefficients(cs, 10);
    switch (f) {
    case kRgb8: return Ycc10RgbSamples::Convert<RgbScale::k8>(t.y, t.cb, t.cr, k);
    case kVrgb: return Ycc10RgbSamples::Convert<RgbScale::kVideo8>(t.y, t.cb, t.cr, k);
    case kStudio10: return Ycc10RgbSamples::Convert<RgbScale::kStudio10>(t.y, t.cb, t.cr, k);
    case kFull10: return Ycc10RgbSamples::Convert<RgbScale::kFull10>(t.y, t.cb, t.cr, k);
    case kFull12: return Ycc10RgbSamples::Convert<RgbScale::k16>(t.y, t.cb, t.cr, k);
    }
    return {};
}

TEST(Ycc10ToRgb, WorkedValues)
{
    struct Case {
        const char* what;
        Form form;
        Triple in;
        ColorSpace cs;
        RgbValues out;
    };
    const Case cases[] = {
        // Neutral chroma, Rec. 709: black, white, above white, below black.
        {"8-bit black", kRgb8, {64, 512, 512}, 1, {0, 0, 0}},
        {"'VRGB' black", kVrgb, {64, 512, 512}, 1, {16, 16, 16}},
        {"8-bit white", kRgb8, {940, 512, 512}, 1, {255, 255, 255}},
        {"'VRGB' white", kVrgb, {940, 512, 512}, 1, {235, 235, 235}},
        {"8-bit above white clamps", kRgb8, {1023, 512, 512}, 1, {255, 255, 255}},
        {"'VRGB' above white clamps from 256", kVrgb, {1023, 512, 512}, 1, {254, 254, 254}},
        {"8-bit Y 0", kRgb8, {0, 512, 512}, 1, {0, 0, 0}},
        {"'VRGB' Y 0 clamps from 0", kVrgb, {0, 512, 512}, 1, {1, 1, 1}},
        {"'VRGB' Y 8", kVrgb, {8, 512, 512}, 1, {2, 2, 2}},
        // Y 502: green from the rounded red and blue.
        {"8-bit mid grey", kRgb8, {502, 512, 512}, 0, {128, 127, 128}},
        {"8-bit mid grey, Rec. 709", kRgb8, {502, 512, 512}, 1, {128, 127, 128}},
        {"'VRGB' mid grey", kVrgb, {502, 512, 512}, 2, {126, 125, 126}},
        {"8-bit green from the unclamped red", kRgb8, {940, 512, 1023}, 1, {255, 187, 255}},
        {"'VRGB' green from the unclamped red", kVrgb, {940, 512, 1023}, 1, {254, 177, 235}},
        {"8-bit red -39142 divides to 0, not -1", kRgb8, {64, 512, 510}, 0, {0, 0, 0}},
        {"'VRGB' of the same pixel", kVrgb, {64, 512, 510}, 0, {15, 17, 16}},
        {"'VRGB' red -0.5 rounds to -1", kVrgb, {62, 512, 512}, 1, {15, 16, 15}},
        {"'VRGB' red 1.5 rounds to 2", kVrgb, {66, 512, 512}, 1, {17, 16, 17}},
        {"8-bit Y 66", kRgb8, {66, 512, 512}, 1, {1, 0, 1}},
        // 10-bit studio and full range.
        {"studio black", kStudio10, {64, 512, 512}, 1, {64, 64, 64}},
        {"full black", kFull10, {64, 512, 512}, 1, {0, 0, 0}},
        {"studio white", kStudio10, {940, 512, 512}, 1, {940, 940, 940}},
        {"full white", kFull10, {940, 512, 512}, 1, {1023, 1023, 1023}},
        {"studio above white", kStudio10, {1023, 512, 512}, 1, {1019, 1019, 1019}},
        {"studio Y 0", kStudio10, {0, 512, 512}, 1, {4, 4, 4}},
        {"full Y 0", kFull10, {0, 512, 512}, 1, {0, 0, 0}},
        {"studio mid grey", kStudio10, {502, 512, 512}, 0, {502, 502, 502}},
        {"full mid grey", kFull10, {502, 512, 512}, 0, {512, 511, 512}},
        {"studio red clamped from 1727", kStudio10, {940, 512, 1023}, 1, {1019, 707, 940}},
        {"full red clamped", kFull10, {940, 512, 1023}, 1, {1023, 750, 1023}},
        {"full red -23, blue -4 truncate to 0", kFull10, {60, 512, 500}, 0, {0, 4, 0}},
        {"studio red 172.5 rounds to 173", kStudio10, {64, 512, 624}, 1, {237, 13, 64}},
        {"studio red -58.5 rounds to -59", kStudio10, {178, 512, 400}, 1, {5, 229, 178}},
        // 12-bit (the 16-bit formats).
        {"12-bit black", kFull12, {64, 512, 512}, 2, {0, 0, 0}},
        {"12-bit white", kFull12, {940, 512, 512}, 0, {4095, 4095, 4095}},
        {"12-bit above white", kFull12, {1023, 512, 512}, 1, {4095, 4095, 4095}},
        {"12-bit Y 0", kFull12, {0, 512, 512}, 1, {0, 0, 0}},
        {"12-bit mid grey", kFull12, {502, 512, 512}, 1, {2048, 2047, 2048}},
        {"12-bit green from red -3285, Rec. 601", kFull12, {64, 512, 0}, 0, {0, 0x67E, 0}},
        {"12-bit green from the unclamped red, Rec. 709", kFull12, {64, 512, 0}, 1, {0, 0x445, 0}},
        {"12-bit green from the unclamped red, SMPTE 240M", kFull12, {64, 512, 0}, 2, {0, 0x456, 0}},
        {"12-bit red -6937 divides to 0", kFull12, {68, 512, 509}, 0, {0, 0x1C, 0x13}},
    };
    for (const Case& c : cases) EXPECT_EQ(Convert(c.form, c.in, c.cs), c.out) << c.what;
}

// Every colorSpace but 1 and 2 is Rec. 601.
TEST(Ycc10ToRgb, OtherColorSpacesAreRec601)
{
    const Triple orange{692, 168, 584};
    for (Form f : {kRgb8, kVrgb, kStudio10, kFull10, kFull12})
        for (ColorSpace cs : {3, 4, -1, 257}) EXPECT_EQ(Convert(f, orange, cs), Convert(f, orange, 0)) << cs;
    EXPECT_NE(Convert(kFull12, orange, 1), Convert(kFull12, orange, 0));
}

TEST(Ycc10ToRgb, AlphaMappings)
{
    struct Case {
        uint32_t a, alpha8, alpha16;
    };
    const Case cases[] = {{0, 0, 0},          {63, 0, 0},         {64, 0, 0},         {65, 0, 0x0050},
                          {66, 1, 0x0090},    {67, 1, 0x00E0},    {502, 128, 0x8000}, {938, 254, 0xFF60},
                          {939, 255, 0xFFA0}, {940, 255, 0xFFF0}, {941, 255, 0xFFF0}, {1023, 255, 0xFFF0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Ycc10RgbSamples::Alpha8(c.a), c.alpha8) << c.a;
        EXPECT_EQ(Ycc10RgbSamples::Alpha16(c.a), c.alpha16) << c.a;
        EXPECT_EQ(VideoYcc10Samples::Alpha<Dst::kr408>(c.a), c.alpha8) << c.a;
    }
    EXPECT_EQ(VideoYcc10Samples::Alpha<Dst::kVUYA>(3), 0u);
    EXPECT_EQ(VideoYcc10Samples::Alpha<Dst::kv408>(1023), 255u);
    EXPECT_EQ(VideoYcc10Samples::Alpha<Dst::kV416>(1023), 0xFFC0u);
}

// 4:4:4 slots: truncated 8-bit values, 'r408' luma above black with no upper clamp, the
// chroma of an odd pixel the 10-bit rounded mean taken to each precision.
TEST(Ycc10ToYcc444, SamplesAtEachPrecision)
{
    using S = VideoYcc10Samples;
    EXPECT_EQ(S::Luma<Dst::kr408>(64), 0u);
    EXPECT_EQ(S::Luma<Dst::kr408>(67), 0u);
    EXPECT_EQ(S::Luma<Dst::kr408>(68), 1u);
    EXPECT_EQ(S::Luma<Dst::kr408>(940), 219u);
    EXPECT_EQ(S::Luma<Dst::kr408>(1023), 239u);
    EXPECT_EQ(S::Luma<Dst::kVUYA>(1023), 255u);
    EXPECT_EQ(S::Luma<Dst::kv410>(1023), 1023u);
    EXPECT_EQ(S::Luma<Dst::kV416>(1023), 0xFFC0u);
    // Chroma 511 and 512 between two pairs.
    EXPECT_EQ(S::Chroma<Dst::kv410>(511 + 512), 512u);
    EXPECT_EQ(S::Chroma<Dst::kV416>(511 + 512), 0x8000u);
    EXPECT_EQ(S::Chroma<Dst::kv408>(511 + 512), 128u);
    // 0 and 4: (0 + 4 + 1) >> 3, not the mean of the 8-bit values 0 and 1.
    EXPECT_EQ(S::Chroma<Dst::kVUYA>(0 + 4), 0u);
    EXPECT_EQ(S::Chroma<Dst::kr408>(0 + 4), 0u);
}

}  // namespace
}  // namespace nacre
