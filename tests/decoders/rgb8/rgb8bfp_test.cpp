#include <gtest/gtest.h>

#include <string>

#include "decode_harness.h"

namespace nacre::test {
namespace {

// A frame body from a string of '0' and '1' (spaces ignored), after a 20-byte header.
std::vector<uint8_t> BodyFromBits(const std::string& bits)
{
    std::vector<uint8_t> frame(20, 0);
    int n = 0;
    for (char ch : bits) {
        if (ch == ' ') continue;
        if (n % 8 == 0) frame.push_back(0);
        if (ch == '1') frame.back() |= uint8_t(0x80 >> (n % 8));
        ++n;
    }
    while (frame.size() % 4) frame.push_back(0);
    return frame;
}

TEST(RGB8bfp, WorkedFirstRowExample)
{
    // Coded row: 001 111 00 -> d1 = 1, d2 = 255, d3 = 0; then 000 00 00 repeats the pixel.
    const auto frame = BodyFromBits("0 001 111 00 000 00 00");
    const auto r = Decode(RoutineNamed("NacreRGB8bfpToRGBDecode"), 2, 1, frame);
    EXPECT_EQ(r.status, kDecodeOK);
    EXPECT_EQ(r.image, (std::vector<uint8_t>{129, 128, 128, 129, 128, 128}));
    EXPECT_EQ(r.wordIndex, 5);
    EXPECT_EQ(r.bitOffset, 16u);
    EXPECT_TRUE(r.guardsIntact);
}

}  // namespace
}  // namespace nacre::test
