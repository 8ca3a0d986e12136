// The build step that makes the component library a QuickTime component file:
// appends the resource fork and its trailer to the linked library. A library
// that already carries them has them replaced.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "component/component_resources.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LIBRARY OUTPUT\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const std::vector<uint8_t> image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::vector<uint8_t> fork = nacre::qt::rsrc::WriteFork(nacre::component::ComponentResources());
    const std::vector<uint8_t> file = nacre::qt::rsrc::AppendFork(image, fork);

    // Written beside the output and renamed, so that the output is whole or absent.
    const std::filesystem::path output = argv[2];
    const std::filesystem::path temporary = output.string() + ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        if (!out) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], temporary.c_str());
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::permissions(temporary,
                                 std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                     std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                     std::filesystem::perms::others_exec,
                                 ec);
    std::filesystem::rename(temporary, output, ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], argv[2], ec.message().c_str());
        return 1;
    }
    return 0;
}
