// Image descriptions and their extensions, pixel maps and ports.
#include <algorithm>
#include <cstring>

#include "platform/quicktime/standin.h"

namespace {

// Bytes before each extension's data: a big-endian 32-bit size that counts these 8 bytes too, then
// the 32-bit type.
constexpr size_t kExtensionHeader = 8;

uint32_t ReadBig32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
void WriteBig32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// The extensions area of a description: from the end of the record to idSize,
// within the handle.
std::span<const uint8_t> Extensions(ImageDescriptionHandle desc)
{
    // The returned span points into the handle's own data, so it must not be used after the handle
    // is resized or disposed.
    const size_t handleSize = size_t(GetHandleSize(reinterpret_cast<Handle>(desc)));
    const auto* base = reinterpret_cast<const uint8_t*>(*desc);
    if (handleSize < sizeof(ImageDescription)) return {};
    const int32_t idSize = (*desc)->idSize;
    // The sign is tested before the cast because a negative idSize would become a huge size_t and
    // pass as the full handle size.
    size_t end = idSize > 0 ? std::min(size_t(idSize), handleSize) : 0;
    if (end < sizeof(ImageDescription)) return {};
    return {base + sizeof(ImageDescription), end - sizeof(ImageDescription)};
}

}  // namespace

extern "C" {

OSErr GetImageDescriptionExtension(ImageDescriptionHandle desc, Handle* extension, OSType idType, int32_t index)
{
    if (!desc || !*desc || !extension || index < 1) return paramErr;
    std::span<const uint8_t> area = Extensions(desc);
    int32_t seen = 0;
    while (area.size() >= kExtensionHeader) {
        const uint32_t size = ReadBig32(area.data());
        // A size of 0 would leave the area unchanged and loop forever, one below 8 would wrap the
        // length computed below, and one past the area would break subspan.
        if (size < kExtensionHeader || size > area.size()) break;  // damaged: nothing beyond is trusted
        // The index is 1-based and counts only entries of the wanted type: with types A, B, A,
        // asking for A at index 2 yields the third entry.
        if (ReadBig32(area.data() + 4) == idType && ++seen == index) {
            const size_t length = size - kExtensionHeader;
            // The caller gets a copy in a new handle and owns it; *extension is written only on
            // success.
            Handle h = NewHandle(Size(length));
            if (!h) return MemError();
            std::memcpy(*h, area.data() + kExtensionHeader, length);
            *extension = h;
            return noErr;
        }
        area = area.subspan(size);
    }
    return extensionNotFoundErr;
}

OSErr AddImageDescriptionExtension(ImageDescriptionHandle desc, Handle extension, OSType idType)
{
    if (!extension) return paramErr;
    return nacre::qt::AddImageDescriptionExtension(
        desc, idType, {reinterpret_cast<const uint8_t*>(*extension), size_t(GetHandleSize(extension))});
}

PixMapHandle GetPortPixMap(CGrafPtr port) { return port ? port->portPixMap : nullptr; }

uint32_t GetPixMapStateFlags(PixMapHandle pm) { return pm && *pm ? (*pm)->stateFlags : 0; }

}  // extern "C"

namespace nacre::qt {

ImageDescriptionHandle NewImageDescription(CodecType type, int16_t width, int16_t height, int32_t dataSize)
{
    Handle h = NewHandleClear(sizeof(ImageDescription));
    if (!h) return nullptr;
    auto desc = reinterpret_cast<ImageDescriptionHandle>(h);
    ImageDescription& d = **desc;
    // With idSize equal to the record there are no extensions yet, and the first one added starts
    // right after it.
    d.idSize = sizeof(ImageDescription);
    d.cType = type;
    d.width = width;
    d.height = height;
    // 72 dpi as 16.16 fixed point, 0x00480000.
    d.hRes = d.vRes = 72 << 16;
    d.dataSize = dataSize;
    d.frameCount = 1;
    d.depth = 24;
    return desc;
}

OSErr AddImageDescriptionExtension(ImageDescriptionHandle desc, OSType type, std::span<const uint8_t> data)
{
    if (!desc || !*desc) return paramErr;
    const size_t oldSize = size_t(GetHandleSize(reinterpret_cast<Handle>(desc)));
    // A negative idSize wraps to a huge value here and is refused by the comparison with oldSize.
    const size_t idSize = size_t((*desc)->idSize);
    if (idSize < sizeof(ImageDescription) || idSize > oldSize) return paramErr;
    // The entry goes at idSize, not at the end of the handle, so bytes past idSize are overwritten
    // or cut off. Ten bytes of data add 18 to idSize.
    const size_t newSize = idSize + kExtensionHeader + data.size();
    SetHandleSize(reinterpret_cast<Handle>(desc), Size(newSize));
    if (MemError() != noErr) return MemError();
    // The master pointer is read again because resizing may have moved the data; a pointer taken
    // earlier would dangle.
    auto* bytes = reinterpret_cast<uint8_t*>(*desc);
    WriteBig32(bytes + idSize, uint32_t(kExtensionHeader + data.size()));
    WriteBig32(bytes + idSize + 4, type);
    if (!data.empty()) std::memcpy(bytes + idSize + kExtensionHeader, data.data(), data.size());
    (*desc)->idSize = int32_t(newSize);
    return noErr;
}

std::vector<uint8_t> NclcColorExtension(uint16_t primaries, uint16_t transfer, uint16_t matrix)
{
    // Ten bytes, each value big-endian: 1, 1, 1 gives 'nclc' 00 01 00 01 00 01.
    return {'n',
            'c',
            'l',
            'c',
            uint8_t(primaries >> 8),
            uint8_t(primaries),
            uint8_t(transfer >> 8),
            uint8_t(transfer),
            uint8_t(matrix >> 8),
            uint8_t(matrix)};
}

}  // namespace nacre::qt
