// Mac resource forks, and the trailer by which QuickTime for Windows finds the fork
// that a library file carries after its image. The component's build step writes
// them; the in-process QuickTime reads them when it registers a component file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace nacre::qt::rsrc {

struct Resource {
    uint32_t type = 0;
    int16_t id = 0;
    std::vector<uint8_t> data;
};

// A standard resource fork (data area at offset 256, then the map; no names;
// attributes 0). Types are listed in the order they first appear, each type's
// resources in the order given.
std::vector<uint8_t> WriteFork(std::span<const Resource> resources);
// Every resource of a fork, in map order; nullopt and a message when anything in
// it points outside the fork.
std::optional<std::vector<Resource>> ReadFork(std::span<const uint8_t> fork, std::string* error);

inline constexpr size_t kTrailerBytes = 36;

struct Trailer {
    uint32_t imageOffset = 0;
    uint32_t imageLength = 0;  // where the fork starts
    uint32_t forkOffset = 0;
    uint32_t forkLength = 0;
};

std::array<uint8_t, kTrailerBytes> WriteTrailer(const Trailer& trailer);
// The trailer at the end of a file, checked against the file: the fork lies
// within the file before the trailer and starts where the image ends.
std::optional<Trailer> ReadTrailer(std::span<const uint8_t> file, std::string* error);

// The library image followed by the fork, zero bytes to a multiple of 16 and the
// trailer. A file that already carries a trailer has its old fork replaced.
std::vector<uint8_t> AppendFork(std::span<const uint8_t> file, std::span<const uint8_t> fork);

}  // namespace nacre::qt::rsrc
