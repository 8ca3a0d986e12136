// The component resources: the registration of the eight components ('thng'), their
// public resource maps, CodecInfos, pixel-format lists, subtypes, names, entry-point
// names and descriptions, the shared icons and picture, and the version resources.
// Every value is big-endian, as in any Mac resource.
#include "component/component_resources.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "component/decoder_component.h"

namespace nacre::component {
namespace {

using qt::rsrc::Resource;

// Builds in memory the resources that describe eight decompressor components to QuickTime's
// Component Manager. ComponentResources walks kComponentNames once for each per-component type,
// has a builder lay out the bytes through Writer, then appends the shared icons, picture and
// version resources. A component's resources carry its resourceId as their id, which is how its
// 'thng' record finds its name, description, entry point and resource map. The builders keep no
// state between calls. Field order is the format itself, so adding or dropping one write shifts
// whatever follows it.
constexpr int16_t kIconId = -16455;
constexpr uint32_t kCodecFlags = 0x10200020;  // bits 28, 21 and 5 (codecInfoDoes32)
// The multiple-platforms bit goes with the platform list that Thng writes after the icon family
// id; the two must change together.
constexpr uint32_t kRegistrationFlags = 9;    // componentDoAutoVersion | componentHasMultiplePlatforms
constexpr int16_t kPlatformWin32 = 4;

// The formats each component offers hosts, by resource id; its own negotiation
// uses the destination lists instead.
constexpr OSType kPixelFormats23584[] = {32,        Q("raw "), Q("ABGR"), Q("RGBA"), Q("BGRA"), Q("VRGB"), 24,
                                         Q("24BG"), Q("L555"), Q("L565"), Q("b64a"), Q("L64A"), Q("A46L"), Q("b48r"),
                                         Q("F10k"), Q("R10k"), Q("F210"), Q("r210"), Q("S210"), Q("V416"), Q("v410"),
                                         Q("v408"), Q("VUYA"), Q("r408"), Q("v210"), Q("V210"), Q("v216"), Q("Y216"),
                                         Q("2vuy"), Q("2Vuy"), Q("2VUY"), Q("yuvs"), Q("UYVY"), Q("yuvu"), Q("yuv2")};
// The deep RGB codes come first here. Unlike the universal list above, this one has S10k and
// leaves out yuvu and yuv2.
constexpr OSType kPixelFormats23606[] = {Q("b64a"), Q("L64A"), Q("A46L"), Q("b48r"), Q("F10k"), Q("R10k"), Q("S10k"),
                                         Q("F210"), Q("r210"), Q("S210"), 32,        Q("raw "), Q("ABGR"), Q("RGBA"),
                                         Q("BGRA"), Q("VRGB"), 24,        Q("24BG"), Q("L555"), Q("L565"), Q("V416"),
                                         Q("v410"), Q("r408"), Q("v408"), Q("VUYA"), Q("v210"), Q("V210"), Q("v216"),
                                         Q("Y216"), Q("2vuy"), Q("2Vuy"), Q("2VUY"), Q("yuvs"), Q("UYVY")};
constexpr OSType kPixelFormats23586[] = {32,        Q("raw "), Q("ABGR"), Q("RGBA"), Q("BGRA"), Q("VRGB"), 24,
                                         Q("24BG"), Q("L555"), Q("L565"), Q("b64a"), Q("L64A"), Q("A46L"), Q("b48r"),
                                         Q("F10k"), Q("R10k"), Q("S10k"), Q("F210"), Q("r210"), Q("S210"), Q("V416"),
                                         Q("v410"), Q("r408"), Q("v408"), Q("VUYA"), Q("v210"), Q("V210"), Q("v216"),
                                         Q("Y216"), Q("2vuy"), Q("2Vuy"), Q("2VUY"), Q("yuvs"), Q("UYVY")};
constexpr OSType kPixelFormats23598[] = {Q("V416"), Q("v410"), Q("v408"), Q("VUYA"), Q("r408"), Q("b64a"), Q("L64A"),
                                         Q("A46L"), Q("F10k"), Q("R10k"), Q("S10k"), Q("F210"), Q("r210"), Q("S210"),
                                         Q("v210"), Q("V210"), Q("v216"), Q("Y216"), Q("2vuy"), Q("2Vuy"), Q("2VUY"),
                                         Q("yuvs"), Q("UYVY"), Q("VRGB"), 32,        Q("raw "), Q("ABGR"), Q("RGBA"),
                                         Q("BGRA"), 24,        Q("24BG")};
constexpr OSType kPixelFormats23588[] = {Q("v408"), Q("VUYA"), Q("r408"), Q("v410"), Q("V416"), Q("v210"), Q("V210"),
                                         Q("v216"), Q("Y216"), Q("2vuy"), Q("2Vuy"), Q("2VUY"), Q("yuvs"), Q("UYVY"),
                                         Q("yuvu"), Q("yuv2"), Q("b64a"), Q("L64A"), Q("A46L"), Q("F10k"), Q("R10k"),
                                         Q("S10k"), Q("F210"), Q("r210"), Q("S210"), Q("VRGB"), 32,        Q("raw "),
                                         Q("ABGR"), Q("RGBA"), Q("BGRA"), 24,        Q("24BG")};
constexpr OSType kPixelFormats23600[] = {Q("v210"), Q("V210"), Q("v216"), Q("Y216"), Q("V416"), Q("v410"), Q("v408"),
                                         Q("VUYA"), Q("r408"), Q("2vuy"), Q("2Vuy"), Q("2VUY"), Q("yuvs"), Q("UYVY"),
                                         Q("yuvu"), Q("yuv2"), Q("b64a"), Q("L64A"), Q("A46L"), Q("F10k"), Q("R10k"),
                                         Q("S10k"), Q("F210"), Q("r210"), Q("S210"), Q("VRGB"), 32,        Q("raw "),
                                         Q("ABGR"), Q("RGBA"), Q("BGRA"), 24,        Q("24BG")};
constexpr OSType kPixelFormats23592[] = {Q("2vuy"), Q("2Vuy"), Q("2VUY"), Q("yuvs"), Q("UYVY"), Q("yuvu"), Q("yuv2"),
                                         Q("v210"), Q("V210"), Q("v216"), Q("Y216"), Q("V416"), Q("v410"), Q("v408"),
                                         Q("VUYA"), Q("r408"), Q("b64a"), Q("L64A"), Q("A46L"), Q("F10k"), Q("R10k"),
                                         Q("S10k"), Q("F210"), Q("r210"), Q("S210"), Q("VRGB"), 32,        Q("raw "),
                                         Q("ABGR"), Q("RGBA"), Q("BGRA"), 24,        Q("24BG")};
// Only two codes, so this component's 'cpix' resource is 8 bytes long.
constexpr OSType kPixelFormats23596[] = {Q("yuvu"), Q("yuv2")};

// The spans point at arrays with static storage, so they stay valid after the return.
std::span<const OSType> PixelFormatsOf(int16_t resourceId)
{
    switch (resourceId) {
    case 23584: return kPixelFormats23584;
    case 23606: return kPixelFormats23606;
    case 23586: return kPixelFormats23586;
    case 23598: return kPixelFormats23598;
    case 23588: return kPixelFormats23588;
    case 23600: return kPixelFormats23600;
    case 23592: return kPixelFormats23592;
    // Any id without a case gets the two-code list meant for 23596, with no error; a new component
    // needs a case of its own.
    default: return kPixelFormats23596;
    }
}

// Appends fields to a byte buffer, high byte first whatever the host's byte order. Each call
// returns the writer, so a record reads as one chain of fields in order; nothing is aligned or
// padded unless written.
class Writer {
public:
    Writer& U8(uint8_t v)
    {
        bytes_.push_back(v);
        return *this;
    }
    Writer& U16(uint16_t v) { return U8(uint8_t(v >> 8)).U8(uint8_t(v)); }
    // Splits into halves down to U8: 0x00000280 is stored as 00 00 02 80.
    Writer& U32(uint32_t v) { return U16(uint16_t(v >> 16)).U16(uint16_t(v)); }
    // A length byte and the text, zero-filled to `field` bytes when a field size is given.
    Writer& Pascal(const std::string& text, size_t field = 0)
    {
        const size_t start = bytes_.size();
        // The length is one byte while the whole text is inserted, so a text must stay within 255
        // bytes. A field size only pads: a text too long for it is not cut and would push the
        // later fields along.
        U8(uint8_t(text.size()));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        while (bytes_.size() - start < field) U8(0);
        return *this;
    }
    // Moves the buffer out, so a writer is finished once this has been called.
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

// Lays out the 'thng' record: the component description, four resource references of type and id,
// then the extended part with version, registration flags, icon family and platform list. That
// comes to 76 bytes with one platform.
std::vector<uint8_t> Thng(const ComponentKind& k)
{
    Writer w;
    // The two zeros are the description's flags and flags mask; the codec's flags stand in the
    // platform entry below.
    w.U32(decompressorComponentType).U32(k.subtype).U32(kManufacturer).U32(0).U32(0);
    w.U32(0).U16(0);                               // no code resource: the platform entry names it
    w.U32(Q("strn")).U16(uint16_t(k.resourceId));  // name
    w.U32(Q("stri")).U16(uint16_t(k.resourceId));  // information
    w.U32(Q("icl8")).U16(uint16_t(kIconId));       // icon
    w.U32(kComponentVersion).U32(kRegistrationFlags).U16(uint16_t(kIconId));
    // This count must equal the number of 12-byte platform entries that follow, or the resource
    // map reference after them is read from the wrong place.
    w.U32(1);  // one platform entry
    w.U32(kCodecFlags).U32(Q("dlle")).U16(uint16_t(k.resourceId)).U16(kPlatformWin32);
    w.U32(Q("thnr")).U16(uint16_t(k.resourceId));  // public resource map
    return w.Take();
}

// Writes three 16-byte entries, one for each type, that map the public type and id 1 to the
// component's own resource of that type.
std::vector<uint8_t> Thnr(const ComponentKind& k)
{
    Writer w;
    for (OSType type : {Q("cdci"), Q("cpix"), Q("avvd")})
        w.U32(type).U16(1).U16(0).U32(type).U16(uint16_t(k.resourceId)).U16(0);
    return w.Take();
}

// Fills a CodecInfo field by field, 72 bytes in all. DecoderGetCodecInfo refuses a shorter
// resource and copies exactly that many bytes, so the total must hold.
std::vector<uint8_t> Cdci(const ComponentNames& n)
{
    const ComponentKind& k = *n.kind;
    Writer w;
    // The name field is a length byte and at most 31 characters. The longest codecName has 30,
    // which leaves one zero of padding.
    w.Pascal(n.codecName, 32).U16(0).U16(kComponentVersion).U32(kManufacturer);
    // Decompress flags, then compress flags; the second field is zero for the kNcr1 component
    // alone.
    w.U32(kCodecFlags).U32(k.resourceId == kNcr1.resourceId ? 0 : kCodecFlags);
    w.U32(k.eightBitW ? 0x00001040 : 0x00001060);  // lossless, depth 24, and depth 32 but for the 8bw component
    w.U8(255).U8(255).U16(205).U16(236).U8(166).U8(0);
    w.U16(1).U16(1).U16(0).U16(0).U32(0);
    return w.Take();
}

std::vector<uint8_t> Cpix(const ComponentKind& k)
{
    Writer w;
    // Bare codes with neither count nor terminator, so the resource's size gives their number.
    for (OSType code : PixelFormatsOf(k.resourceId)) w.U32(code);
    return w.Take();
}

std::vector<uint8_t> Stri(const ComponentNames& n)
{
    // "Nacre" is followed by the trade mark sign, 0xAA in Mac Roman.
    std::string text = "Decodes the perfect-fidelity Nacre\xAA";
    // The separating space is added only along with a family text; otherwise two spaces would
    // stand before "format".
    if (*n.familyText) text += std::string(" ") + n.familyText;
    text += " format from FenLark Inc.";
    return Writer().Pascal(text).Take();
}

std::vector<uint8_t> Vers(const std::string& longText)
{
    Writer w;
    // These bytes, the short text below and the long text passed for 'vers' 1 state the same
    // version separately, so change them together.
    w.U8(0x02).U8(0x80).U8(0x80).U8(0x0A).U16(0);  // 2.8.0, final, revision 10; region 0
    w.Pascal("2.8.0.10").Pascal(longText);
    return w.Take();
}

// The icons: a pearl on a dark ground, as 1-, 4- and 8-bit pictures of 32 and 16 pixels.
double Pearl(int x, int y, int size)
{
    // For size 32 the centre is 15.5 and the radius 13.44. The corner pixel lies 21.9 away, d is
    // about 1.63, and the result is 0.
    const double c = (size - 1) / 2.0, r = size * 0.42;
    const double d = std::hypot(x - c, y - c) / r;
    // Inside the disc the value falls from 1 at the centre to 0.4 at the rim, so a result above 0
    // means exactly "inside", which IconBits relies on.
    return d > 1 ? 0 : 1 - 0.6 * d * d;
}

std::vector<uint8_t> IconBits(int size, bool mask)
{
    // One bit a pixel: 128 bytes for size 32, 32 bytes for size 16. The size must be a multiple of
    // 8, so that each row starts on a byte.
    std::vector<uint8_t> out(size_t(size * size / 8), 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (mask || Pearl(x, y, size) > 0) out[size_t((y * size + x) / 8)] |= uint8_t(0x80 >> (x % 8));
    return out;
}

// Scales the pearl to palette indices of `depth` bits and packs them with the leftmost pixel in
// the high bits. At depth 4 the rim's 0.4 becomes index 6 of 15.
std::vector<uint8_t> IconLevels(int size, int depth)
{
    const int levels = (1 << depth) - 1;
    std::vector<uint8_t> out;
    int acc = 0, filled = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int v = int(std::lround(Pearl(x, y, size) * levels));
            // At depth 4, two neighbouring pixels of 10 and 3 give 0xA3.
            acc = acc << depth | v;
            filled += depth;
            // A byte is written only when exactly 8 bits are gathered, so the depth must divide 8;
            // with 3, say, the count would step from 6 to 9 and nothing would be written.
            if (filled == 8) {
                out.push_back(uint8_t(acc));
                acc = filled = 0;
            }
        }
    return out;
}

std::vector<uint8_t> IconList(int size)
{
    // The mask has every bit set, so the ground around the pearl belongs to the icon too. 'ICN#'
    // and 'ics#' hold the picture first and the mask after it.
    std::vector<uint8_t> icon = IconBits(size, false), mask = IconBits(size, true);
    icon.insert(icon.end(), mask.begin(), mask.end());
    return icon;
}

// A version 1 picture of the icon's frame with no drawing: size, frame, version, end.
std::vector<uint8_t> Pict() { return Writer().U16(13).U16(0).U16(0).U16(32).U16(32).U8(0x11).U8(0x01).U8(0xFF).Take(); }

}  // namespace

// Returns 73 resources: eight types for each of the eight components, then seven pictures and two
// version resources.
std::vector<Resource> ComponentResources()
{
    std::vector<Resource> out;
    // Adds one resource of the given type per component, in table order, with the bytes that
    // `make` returns.
    auto each = [&](OSType type, auto make) {
        for (const ComponentNames& n : kComponentNames) out.push_back({type, n.kind->resourceId, make(n)});
    };
    each(Q("thng"), [](const ComponentNames& n) { return Thng(*n.kind); });
    each(Q("thnr"), [](const ComponentNames& n) { return Thnr(*n.kind); });
    each(Q("cdci"), [](const ComponentNames& n) { return Cdci(n); });
    each(Q("cpix"), [](const ComponentNames& n) { return Cpix(*n.kind); });
    each(Q("avvd"), [](const ComponentNames& n) { return Writer().U32(n.kind->subtype).Take(); });
    each(Q("strn"), [](const ComponentNames& n) { return Writer().Pascal(n.name).Take(); });
    // The entry-point name is a C string here, not a Pascal one: "Qd0" takes four bytes with its
    // zero. It must match the function exported in components.cpp, where each name is bound to its
    // component kind.
    each(Q("dlle"), [](const ComponentNames& n) {
        std::string name = n.exportName;
        return std::vector<uint8_t>(name.c_str(), name.c_str() + name.size() + 1);
    });
    each(Q("stri"), [](const ComponentNames& n) { return Stri(n); });
    out.push_back({Q("icl4"), kIconId, IconLevels(32, 4)});
    // This is the icon that each 'thng' names, by the same type and id.
    out.push_back({Q("icl8"), kIconId, IconLevels(32, 8)});
    out.push_back({Q("ICN#"), kIconId, IconList(32)});
    out.push_back({Q("ics#"), kIconId, IconList(16)});
    out.push_back({Q("ics8"), kIconId, IconLevels(16, 8)});
    out.push_back({Q("ics4"), kIconId, IconLevels(16, 4)});
    out.push_back({Q("PICT"), kIconId, Pict()});
    // The space after \xA9 also ends the escape; without it the F of the next word would be read
    // as another hex digit.
    out.push_back({Q("vers"), 1, Vers("2.8.0.10, \xA9 FenLark Inc.")});
    out.push_back({Q("vers"), 2, Vers("NacreVideo Reader")});
    return out;
}

}  // namespace nacre::component
