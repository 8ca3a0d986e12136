// The build's read-back check of a Windows component file (component_file_check.cpp lists
// what it verifies):
//
//   nacre-check-component-file FILE i686|x86_64
//
// Prints what differs and exits 1; prints a summary and exits 0 when nothing does.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "component/component_file_check.h"

int main(int argc, char** argv)
{
    if (argc != 3 || (std::string(argv[2]) != "i686" && std::string(argv[2]) != "x86_64")) {
        std::fprintf(stderr, "usage: %s FILE i686|x86_64\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const bool is32 = std::string(argv[2]) == "i686";
    const nacre::component::ComponentFileReport report = nacre::component::CheckComponentFile(bytes, is32);
    if (!report.failures.empty()) {
        std::fprintf(stderr, "%s differs from the component file it should be:\n", argv[1]);
        for (const std::string& failure : report.failures) std::fprintf(stderr, "  %s\n", failure.c_str());
        return 1;
    }
    std::printf("%s: %s DLL, exports and ordinals, Windows imports only, %zu resources in the fork after the "
                "last section, 8 components' 'thng' and 'dlle', trailer: as expected\n",
                argv[1], is32 ? "32-bit" : "64-bit", report.resources);
    return 0;
}
