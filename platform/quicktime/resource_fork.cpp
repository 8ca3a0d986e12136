/*
 * Builds and parses Mac resource forks in memory and ties a fork to the library image it follows.
 * WriteFork lays out a header, the data area and a map whose lists lead from a type to its
 * resources and from each resource to its bytes. ReadFork follows the same links back, checking
 * each offset before it reads through it. AppendFork joins image, fork and a closing trailer, and
 * calls ReadTrailer first so that a fork already present is dropped rather than stacked. All
 * numbers are big-endian, and no state is kept between calls.
 */
#include "platform/quicktime/resource_fork.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace nacre::qt::rsrc {
namespace {

constexpr uint32_t kDataOffset = 256;
constexpr uint32_t kMapHeaderBytes = 28;  // header copy, next map, file ref, attributes, two list offsets
constexpr uint32_t kTypeEntryBytes = 8;
// Id (2), name offset (2), attributes (1), data offset (3) and four bytes written as zero.
constexpr uint32_t kRefEntryBytes = 12;
constexpr uint8_t kTrailerTag[12] = {'m', 'k', 'Q', 'u', 'i', 'c', 'k', 'T', 'i', 'm', 'e', 0xAA};

// No bounds check here or in the two readers below: the caller checks first. The casts matter, as
// a byte of 0x80 or more shifted left by 24 does not fit in an int.
uint32_t Big32(std::span<const uint8_t> b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
uint32_t Big24(std::span<const uint8_t> b, size_t at)
{
    return uint32_t(b[at]) << 16 | uint32_t(b[at + 1]) << 8 | b[at + 2];
}
uint16_t Big16(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] << 8 | b[at + 1]); }

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    out[at] = uint8_t(v >> 24);
    out[at + 1] = uint8_t(v >> 16);
    out[at + 2] = uint8_t(v >> 8);
    out[at + 3] = uint8_t(v);
}
void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v)
{
    out[at] = uint8_t(v >> 8);
    out[at + 1] = uint8_t(v);
}
void Append32(std::vector<uint8_t>& out, uint32_t v)
{
    out.resize(out.size() + 4);
    Put32(out, out.size() - 4, v);
}
void Append16(std::vector<uint8_t>& out, uint16_t v)
{
    out.resize(out.size() + 2);
    Put16(out, out.size() - 2, v);
}

// Returns false so that a caller can write Fail(...), std::nullopt: the comma drops the false and
// nullopt is returned. A null error is allowed and just loses the message.
bool Fail(std::string* error, const char* message)
{
    if (error) *error = message;
    return false;
}

}  // namespace

std::vector<uint8_t> WriteFork(std::span<const Resource> resources)
{
    // Types in order of first appearance, each with its resources.
    std::vector<uint32_t> types;
    std::map<uint32_t, std::vector<const Resource*>> byType;
    for (const Resource& r : resources) {
        if (!byType.count(r.type)) types.push_back(r.type);
        byType[r.type].push_back(&r);
    }

    std::vector<uint8_t> data;
    std::map<const Resource*, uint32_t> dataOffsets;
    for (uint32_t type : types) {
        for (const Resource* r : byType[type]) {
            // Offset of the length prefix, not of the bytes after it, counted from the start of
            // the data area; ReadFork steps over the prefix itself.
            dataOffsets[r] = uint32_t(data.size());
            Append32(data, uint32_t(r->data.size()));
            data.insert(data.end(), r->data.begin(), r->data.end());
        }
    }

    std::vector<uint8_t> map(kMapHeaderBytes, 0);
    const uint32_t typeListOffset = kMapHeaderBytes;
    // Counts are stored less one, so an empty input wraps to 0xFFFF, which ReadFork takes as no
    // types.
    Append16(map, uint16_t(types.size() - 1));
    // Counted from the type list's start, past its count and entries. With two types, the first
    // holding three resources, the reference lists lie at 2 + 8 * 2 = 18 and 18 + 12 * 3 = 54.
    size_t refListOffset = 2 + kTypeEntryBytes * types.size();
    for (uint32_t type : types) {
        Append32(map, type);
        Append16(map, uint16_t(byType[type].size() - 1));
        Append16(map, uint16_t(refListOffset));
        refListOffset += kRefEntryBytes * byType[type].size();
    }
    for (uint32_t type : types) {
        for (const Resource* r : byType[type]) {
            Append16(map, uint16_t(r->id));
            Append16(map, 0xFFFF);                       // no name
            Append32(map, dataOffsets[r] & 0x00FFFFFF);  // attributes 0, 24-bit data offset
            Append32(map, 0);
        }
    }

    const uint32_t mapOffset = kDataOffset + uint32_t(data.size());
    std::vector<uint8_t> fork(kDataOffset, 0);
    Put32(fork, 0, kDataOffset);
    Put32(fork, 4, mapOffset);
    Put32(fork, 8, uint32_t(data.size()));
    Put32(fork, 12, uint32_t(map.size()));
    // Must follow the four Put32 calls, whose 16 bytes it copies.
    std::copy(fork.begin(), fork.begin() + 16, map.begin());  // the map starts with a copy of the header
    Put16(map, 24, uint16_t(typeListOffset));
    Put16(map, 26, uint16_t(map.size()));  // the (empty) name list ends the map
    fork.insert(fork.end(), data.begin(), data.end());
    fork.insert(fork.end(), map.begin(), map.end());
    return fork;
}

std::optional<std::vector<Resource>> ReadFork(std::span<const uint8_t> fork, std::string* error)
{
    if (fork.size() < 16) return Fail(error, "resource fork shorter than its header"), std::nullopt;
    // Widened to 64 bits so the sums below cannot wrap: 0xFFFFFFF0 + 0x20 would come out as 0x10
    // in 32 bits and pass the check.
    const uint64_t dataOffset = Big32(fork, 0), mapOffset = Big32(fork, 4);
    const uint64_t dataLength = Big32(fork, 8), mapLength = Big32(fork, 12);
    if (dataOffset + dataLength > fork.size() || mapOffset + mapLength > fork.size())
        return Fail(error, "resource data or map outside the fork"), std::nullopt;
    if (mapLength < kMapHeaderBytes + 2) return Fail(error, "resource map too short"), std::nullopt;
    const auto map = fork.subspan(size_t(mapOffset), size_t(mapLength));
    const auto data = fork.subspan(size_t(dataOffset), size_t(dataLength));

    const size_t typeList = Big16(map, 24);
    if (typeList + 2 > map.size()) return Fail(error, "resource type list outside the map"), std::nullopt;
    const size_t typeCount = size_t(Big16(map, typeList)) + 1;
    // Tested before the size check, since typeCount is 65536 here and the list would seem to
    // overrun the map.
    if (Big16(map, typeList) == 0xFFFF) return std::vector<Resource>{};  // no types at all
    if (typeList + 2 + typeCount * kTypeEntryBytes > map.size())
        return Fail(error, "resource type list runs past the map"), std::nullopt;

    std::vector<Resource> out;
    for (size_t t = 0; t < typeCount; ++t) {
        const size_t entry = typeList + 2 + t * kTypeEntryBytes;
        const uint32_t type = Big32(map, entry);
        const size_t count = size_t(Big16(map, entry + 4)) + 1;
        const size_t refList = typeList + Big16(map, entry + 6);
        if (refList + count * kRefEntryBytes > map.size())
            return Fail(error, "resource reference list runs past the map"), std::nullopt;
        for (size_t i = 0; i < count; ++i) {
            const size_t ref = refList + i * kRefEntryBytes;
            const auto id = int16_t(Big16(map, ref));
            // Byte 5 skips the id, the name offset and the attributes.
            const uint64_t at = Big24(map, ref + 5);
            if (at + 4 > data.size()) return Fail(error, "resource data offset outside the data area"), std::nullopt;
            const uint64_t length = Big32(data, size_t(at));
            if (at + 4 + length > data.size())
                return Fail(error, "resource data runs past the data area"), std::nullopt;
            const auto bytes = data.subspan(size_t(at) + 4, size_t(length));
            out.push_back({type, id, {bytes.begin(), bytes.end()}});
        }
    }
    return out;
}

std::array<uint8_t, kTrailerBytes> WriteTrailer(const Trailer& trailer)
{
    std::vector<uint8_t> out;
    // Six numbers of 4 bytes and the 12-byte tag make exactly kTrailerBytes, 36; the copy into the
    // fixed array relies on that.
    for (uint32_t v : {uint32_t{0x64617461} /* 'data' */, trailer.imageOffset, trailer.imageLength,
                       uint32_t{0x72737263} /* 'rsrc' */, trailer.forkOffset, trailer.forkLength})
        Append32(out, v);
    out.insert(out.end(), std::begin(kTrailerTag), std::end(kTrailerTag));
    std::array<uint8_t, kTrailerBytes> result{};
    std::copy(out.begin(), out.end(), result.begin());
    return result;
}

std::optional<Trailer> ReadTrailer(std::span<const uint8_t> file, std::string* error)
{
    if (file.size() < kTrailerBytes) return Fail(error, "file shorter than a resource trailer"), std::nullopt;
    const auto t = file.subspan(file.size() - kTrailerBytes);
    if (Big32(t, 0) != 0x64617461 || Big32(t, 12) != 0x72737263 ||
        !std::equal(std::begin(kTrailerTag), std::end(kTrailerTag), t.begin() + 24))
        return Fail(error, "no resource trailer at the end of the file"), std::nullopt;
    Trailer trailer{Big32(t, 4), Big32(t, 8), Big32(t, 16), Big32(t, 20)};
    const uint64_t bodyEnd = file.size() - kTrailerBytes;
    // AppendFork relies on these checks: imageLength equals forkOffset and so cannot exceed the
    // file. The fork may end short of bodyEnd, which leaves room for padding.
    if (trailer.imageOffset != 0 || trailer.imageLength != trailer.forkOffset ||
        uint64_t(trailer.forkOffset) + trailer.forkLength > bodyEnd)
        return Fail(error, "resource trailer does not fit the file"), std::nullopt;
    return trailer;
}

std::vector<uint8_t> AppendFork(std::span<const uint8_t> file, std::span<const uint8_t> fork)
{
    size_t imageLength = file.size();
    if (auto old = ReadTrailer(file, nullptr)) imageLength = old->imageLength;
    std::vector<uint8_t> out(file.begin(), file.begin() + imageLength);
    out.insert(out.end(), fork.begin(), fork.end());
    // Rounds up the image and fork together: 100 + 50 bytes become 160, so the trailer starts on a
    // multiple of 16. The forkLength written below leaves the padding out.
    out.resize((out.size() + 15) & ~size_t{15}, 0);
    const auto trailer = WriteTrailer({0, uint32_t(imageLength), uint32_t(imageLength), uint32_t(fork.size())});
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

}  // namespace nacre::qt::rsrc
