// The read-back check that the build runs on every Windows component file: it passes the
// built 32-bit file and names what differs in copies of it spoilt on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "component/component_file_check.h"

namespace nacre::component {
namespace {

using File = std::vector<uint8_t>;

// Reads the whole file in binary mode from the path the build defines. A file that can't be opened
// gives an empty vector rather than an error, so each test asserts that it isn't empty before
// going on.
File BuiltFile()
{
    std::ifstream in(NACRE_COMPONENT_FILE_I686, std::ios::binary);
    return File{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The offset of the first `text` at or after `from`; the test fails where there is none.
size_t Find(const File& file, const std::string& text, size_t from = 0)
{
    auto at = std::search(file.begin() + ptrdiff_t(from), file.end(), text.begin(), text.end());
    EXPECT_NE(at, file.end()) << "no \"" << text << "\" in the file";
    return at == file.end() ? 0 : size_t(at - file.begin());
}

// Overwrites bytes in place and never changes the file's length, so offsets stored elsewhere in
// it, such as the trailer's, still hold. Without a match, Find has already failed the test and the
// copy lands at offset 0.
void Replace(File& file, const std::string& text, const std::string& with, size_t from = 0)
{
    std::copy(with.begin(), with.end(), file.begin() + ptrdiff_t(Find(file, text, from)));
}

// Where the fork starts, as the trailer says.
size_t ForkStart(const File& file)
{
    // The offset is four bytes, high byte first, starting 20 bytes before the end. The file must
    // hold at least 20 bytes or this subtraction wraps.
    const size_t at = file.size() - 20;
    return size_t(file[at]) << 24 | size_t(file[at + 1]) << 16 | size_t(file[at + 2]) << 8 | file[at + 3];
}

// Looks for a substring in each failure, so a case can quote just the telling part of a message
// and ignore further failures from the same damage.
bool Names(const ComponentFileReport& report, const std::string& text)
{
    return std::any_of(report.failures.begin(), report.failures.end(),
                       [&](const std::string& failure) { return failure.find(text) != std::string::npos; });
}

TEST(ComponentFileCheck, PassesTheBuiltFile)
{
    const File file = BuiltFile();
    ASSERT_FALSE(file.empty());
    const ComponentFileReport report = CheckComponentFile(file, true);
    // The streamed part is evaluated only when the expectation fails, so front() isn't called on
    // an empty list.
    EXPECT_TRUE(report.failures.empty()) << report.failures.front();
    EXPECT_EQ(report.resources, 73u);
    // 0x14C is the PE machine code for i386, so the same file has to fail once the flag is false.
    EXPECT_TRUE(Names(CheckComponentFile(file, false), "machine 0x14C"));
}

TEST(ComponentFileCheck, NamesWhatDiffers)
{
    const File built = BuiltFile();
    ASSERT_FALSE(built.empty());
    struct Case {
        const char* what;
        std::function<void(File&)> spoil;
        const char* named;
    };
    // Strings given with length 4 include the terminating NUL, so "Qd6" matches a whole name and
    // not the start of a longer one. Searches from ForkStart skip equal bytes earlier in the file.
    const Case cases[] = {
        {"an import that is not Windows' own", [](File& f) { Replace(f, "KERNEL32.dll", "QuickTim.qts"); },
         "imports quicktim.qts"},
        {"an export renamed", [](File& f) { Replace(f, std::string("Qd6\0", 4), std::string("Qd7\0", 4)); },
         "no export named Qd6"},
        {"a 'dlle' naming no export",
         [](File& f) { Replace(f, std::string("Qd5\0", 4), std::string("Qd9\0", 4), ForkStart(f)); },
         "'dlle' names Qd9, which the library does not export"},
        {"a 'thng' field", [](File& f) { Replace(f, "imdcNcr4FnLk", "imdcNcr4FnLK", ForkStart(f)); },
         "Ncr4 (23596) 'thng' manufacturer"},
        {"the fork offset in the trailer", [](File& f) { ++f[f.size() - 17]; }, "not directly after the last section"},
        {"the trailer's tag", [](File& f) { f.back() = 0; }, "mkQuickTime"},
        {"no trailer", [](File& f) { f.resize(f.size() - 36); }, "trailer"},
        {"the fork's data offset", [](File& f) { f[ForkStart(f) + 2] = 2; }, "fork data at 512"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps one case's damage out of the next.
        File file = built;
        c.spoil(file);
        const ComponentFileReport report = CheckComponentFile(file, true);
        EXPECT_TRUE(Names(report, c.named)) << (report.failures.empty() ? "nothing named" : report.failures.front());
    }
}

}  // namespace
}  // namespace nacre::component
