// Resource forks and the trailer: what the writer makes the reader gives back, and a
// reader that refuses anything pointing outside the fork or the file.
#include <gtest/gtest.h>

#include "platform/quicktime/resource_fork.h"

namespace nacre::qt::rsrc {
namespace {

constexpr uint32_t T(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 | uint8_t(s[3]);
}

std::vector<Resource> Sample()
{
    return {{T("thng"), 1, {1, 2, 3}},
            {T("thng"), -5, {}},
            {T("strn"), 1, {5, 'h', 'e', 'l', 'l', 'o'}},
            {T("thng"), 300, {9}},
            {T("vers"), 2, std::vector<uint8_t>(1000, 7)}};
}

uint32_t Big32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

TEST(ResourceFork, WrittenForkReadsBackTypeByType)
{
    const std::vector<uint8_t> fork = WriteFork(Sample());
    EXPECT_EQ(Big32(fork, 0), 256u);                   // data area at 256
    EXPECT_EQ(Big32(fork, 4), 256u + Big32(fork, 8));  // the map right after the data
    EXPECT_EQ(Big32(fork, 4) + Big32(fork, 12), fork.size());
    std::string error;
    const auto read = ReadFork(fork, &error);
    ASSERT_TRUE(read) << error;
    // Types in order of first appearance, each type's resources in the order given.
    const std::vector<Resource> expected = {Sample()[0], Sample()[1], Sample()[3], Sample()[2], Sample()[4]};
    ASSERT_EQ(read->size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((*read)[i].type, expected[i].type);
        EXPECT_EQ((*read)[i].id, expected[i].id);
        EXPECT_EQ((*read)[i].data, expected[i].data);
    }
}

TEST(ResourceFork, DamagedForksAreRefused)
{
    const std::vector<uint8_t> fork = WriteFork(Sample());
    const uint32_t mapOffset = Big32(fork, 4);
    const struct {
        size_t at;
        uint8_t value;
    } damage[] = {
        {0, 0xFF},                               // data offset past the fork
        {4, 0x7F},                               // map offset past the fork
        {11, 0xFF},                              // data length
        {15, 0xFF},                              // map length
        {mapOffset + 24, 0x7F},                  // type list offset
        {mapOffset + 28, 0x40},                  // type count
        {mapOffset + 36, 0x7F},                  // a reference list offset
        {mapOffset + 28 + 2 + 3 * 8 + 5, 0x7F},  // a resource's data offset
        {256, 0x7F},                             // a resource's length
    };
    for (const auto& d : damage) {
        std::vector<uint8_t> bad = fork;
        bad[d.at] = d.value;
        std::string error;
        EXPECT_FALSE(ReadFork(bad, &error)) << d.at;
        EXPECT_FALSE(error.empty());
    }
    for (size_t length : {size_t(0), size_t(15), fork.size() - 1}) {
        std::vector<uint8_t> cut(fork.begin(), fork.begin() + ptrdiff_t(length));
        cut.shrink_to_fit();
        EXPECT_FALSE(ReadFork(cut, nullptr)) << length;
    }
}

TEST(ResourceFork, TrailerAfterTheImage)
{
    const std::vector<uint8_t> image(1001, 0x11);
    const std::vector<uint8_t> fork = WriteFork(Sample());
    const std::vector<uint8_t> file = AppendFork(image, fork);
    EXPECT_EQ(file.size() % 16, kTrailerBytes % 16);
    std::string error;
    const auto trailer = ReadTrailer(file, &error);
    ASSERT_TRUE(trailer) << error;
    EXPECT_EQ(trailer->imageOffset, 0u);
    EXPECT_EQ(trailer->imageLength, 1001u);
    EXPECT_EQ(trailer->forkOffset, 1001u);
    EXPECT_EQ(trailer->forkLength, fork.size());
    EXPECT_TRUE(std::equal(fork.begin(), fork.end(), file.begin() + 1001));
    EXPECT_EQ(std::string(file.end() - 12, file.end() - 1), "mkQuickTime");
    EXPECT_EQ(file.back(), 0xAA);

    // Appending again replaces the fork rather than stacking a second one.
    const std::vector<Resource> other = {{T("abcd"), 1, {1}}};
    const std::vector<uint8_t> again = AppendFork(file, WriteFork(other));
    const auto second = ReadTrailer(again, nullptr);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->imageLength, 1001u);
    EXPECT_LT(again.size(), file.size());

    // A file without a trailer, and trailers that do not fit their file.
    EXPECT_FALSE(ReadTrailer(image, nullptr));
    for (size_t at : {size_t(8), size_t(16), size_t(20), size_t(24), size_t(35)}) {
        std::vector<uint8_t> bad = file;
        bad[bad.size() - kTrailerBytes + at] ^= 0x40;
        EXPECT_FALSE(ReadTrailer(bad, nullptr)) << at;
    }
}

}  // namespace
}  // namespace nacre::qt::rsrc
