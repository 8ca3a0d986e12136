// The image-description extensions the component reads: 'Zaro' (the source
// format), 'gama' (the source gamma) and 'colr' of kind 'nclc' (the colour space).
// Each is read only as far as its handle reaches.
#include "component/decoder_component.h"

namespace nacre::component {
namespace {

constexpr OSType kZaro = Q("Zaro");
constexpr OSType kGama = Q("gama");
constexpr OSType kColr = Q("colr");

const uint8_t* Bytes(Handle h) { return reinterpret_cast<const uint8_t*>(*h); }
bool Holds(Handle h, Size bytes) { return h && *h && GetHandleSize(h) >= bytes; }

// Reads an extension of at least `bytes` bytes into a new handle; null when there
// is none, when it is shorter, or on any error.
Handle ReadExtension(ImageDescriptionHandle description, OSType type, Size bytes)
{
    Handle h = nullptr;
    if (GetImageDescriptionExtension(description, &h, type, 1) != noErr || !Holds(h, bytes)) {
        DisposeHandle(h);
        return nullptr;
    }
    return h;
}

}  // namespace

OSErr GetSourceFormatExtension(ImageDescriptionHandle description, Handle* extension)
{
    Handle h = nullptr;
    const OSErr err = GetImageDescriptionExtension(description, &h, kZaro, 1);
    *extension = h;
    return err;
}

OSErr ReadSourceFormat(ImageDescriptionHandle description, SourceFormat* code)
{
    Handle h = nullptr;
    if (OSErr err = GetSourceFormatExtension(description, &h); err != noErr) {
        DisposeHandle(h);
        return err;
    }
    // A code is four bytes; a shorter extension is refused, not read past.
    if (!Holds(h, 4)) {
        DisposeHandle(h);
        return paramErr;
    }
    const uint8_t* b = Bytes(h);
    *code = SourceFormat(b[0]) | SourceFormat(b[1]) << 8 | SourceFormat(b[2]) << 16 | SourceFormat(b[3]) << 24;
    DisposeHandle(h);
    return noErr;
}

void ReadSourceGamma(ImageDescriptionHandle description, Fixed* gamma)
{
    Handle h = ReadExtension(description, kGama, 4);
    if (!h) return;
    const uint8_t* b = Bytes(h);
    *gamma = Fixed(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]);
    DisposeHandle(h);
}

ColorSpace GetImageColorSpace(ImageDescriptionHandle description)
{
    if (!description || !*description) return kColorSpaceNone;
    Handle h = ReadExtension(description, kColr, 10);
    if (!h) return kColorSpaceNone;
    const uint8_t* b = Bytes(h);
    // The kind in order ("nclc") with big-endian indices, or stored as a
    // little-endian word ("clcn") with little-endian indices.
    const bool big = b[0] == 'n' && b[1] == 'c' && b[2] == 'l' && b[3] == 'c';
    const bool little = b[0] == 'c' && b[1] == 'l' && b[2] == 'c' && b[3] == 'n';
    auto index = [&](int at) { return big ? uint16_t(b[at] << 8 | b[at + 1]) : uint16_t(b[at + 1] << 8 | b[at]); };
    ColorSpace result = kColorSpaceNone;
    if (big || little) {
        const uint16_t matrix = index(8);
        if (matrix == 1)
            result = kColorSpaceRec709;
        else if (matrix == 7)
            result = kColorSpaceSMPTE240M;
        else
            result = index(4) == 6 ? kColorSpaceRec601 : kColorSpaceOther;
    }
    DisposeHandle(h);
    return result;
}

}  // namespace nacre::component
