// The read-back check of a Windows component file ("NacreVideo Reader.qtx"): what the build
// runs on every file it makes (nacre-check-component-file), and what the tests run on files
// spoilt on purpose. component_file_check.cpp lists what it verifies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace nacre::component {

struct ComponentFileReport {
    std::vector<std::string> failures;  // what differs, one line each; empty when nothing does
    size_t resources = 0;               // resources read from the fork
};

// Checks the file as a 32-bit (is32) or 64-bit Windows component file.
ComponentFileReport CheckComponentFile(std::span<const uint8_t> file, bool is32);

}  // namespace nacre::component
