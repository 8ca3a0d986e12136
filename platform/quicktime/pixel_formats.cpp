// The pixel-format registry of the in-process QuickTime: the formats it knows from
// the start and those that components register.
#include <cstring>
#include <map>
#include <mutex>

#include "platform/quicktime/standin.h"

namespace {

struct Registry {
    std::mutex mutex;
    std::map<OSType, ICMPixelFormatInfo> known;
    // Counts successful ICMSetPixelFormatInfo calls per format; the defaults and DefinePixelFormat
    // do not add to it.
    std::map<OSType, int> setCounts;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

ICMPixelFormatInfo SimpleFormat(int16_t bitsPerPixel)
{
    // Zero-initialised, so only the size and the first bitsPerPixel entry carry a value.
    ICMPixelFormatInfo info{};
    info.size = sizeof(ICMPixelFormatInfo);
    info.bitsPerPixel[0] = bitsPerPixel;
    return info;
}

// Drops everything registered, and the counts, before refilling. The caller must hold r.mutex.
void LoadDefaults(Registry& r)
{
    static constexpr struct {
        OSType format;
        int16_t bits;
    } kDefaults[] = {
        {1, 1},
        {2, 2},
        {4, 4},
        {8, 8},
        {16, 16},
        {k24RGBPixelFormat, 24},
        {k32ARGBPixelFormat, 32},
        {NACRE_FOUR_CC('2', '4', 'B', 'G'), 24},
        {NACRE_FOUR_CC('A', 'B', 'G', 'R'), 32},
        {NACRE_FOUR_CC('B', 'G', 'R', 'A'), 32},
        {NACRE_FOUR_CC('R', 'G', 'B', 'A'), 32},
        {NACRE_FOUR_CC('L', '5', '5', '5'), 16},
        {NACRE_FOUR_CC('L', '5', '6', '5'), 16},
        {NACRE_FOUR_CC('2', 'v', 'u', 'y'), 16},
        {NACRE_FOUR_CC('y', 'u', 'v', 's'), 16},
        {NACRE_FOUR_CC('y', 'u', 'v', 'u'), 16},
        {NACRE_FOUR_CC('y', 'u', 'v', '2'), 16},
        {NACRE_FOUR_CC('b', '4', '8', 'r'), 48},
        {NACRE_FOUR_CC('b', '6', '4', 'a'), 64},
    };
    r.known.clear();
    r.setCounts.clear();
    for (const auto& d : kDefaults) r.known[d.format] = SimpleFormat(d.bits);
}

Registry& Loaded()
{
    static std::once_flag once;
    Registry& r = TheRegistry();
    // The first call locks r.mutex inside the lambda, so callers must call Loaded before taking
    // that non-recursive mutex themselves; the other way round would deadlock.
    std::call_once(once, [&] {
        std::lock_guard lock(r.mutex);
        LoadDefaults(r);
    });
    return r;
}

}  // namespace

extern "C" {

OSErr ICMGetPixelFormatInfo(OSType pixelFormat, ICMPixelFormatInfo* info)
{
    // The caller fills in info->size before the call, even though the rest of the struct is
    // output.
    if (!info || info->size < int32_t(sizeof(ICMPixelFormatInfo))) return paramErr;
    Registry& r = Loaded();
    std::lock_guard lock(r.mutex);
    auto it = r.known.find(pixelFormat);
    if (it == r.known.end()) return paramErr;
    *info = it->second;
    // A registered entry keeps the size its caller gave, which may be larger than this struct, so
    // the size handed back is set to what was really copied.
    info->size = sizeof(ICMPixelFormatInfo);
    return noErr;
}

OSErr ICMSetPixelFormatInfo(OSType pixelFormat, ICMPixelFormatInfo* info)
{
    if (!info || info->size < int32_t(sizeof(ICMPixelFormatInfo))) return paramErr;
    Registry& r = Loaded();
    std::lock_guard lock(r.mutex);
    // Replaces an existing entry, defaults included, and the count rises even when the same info
    // is set again.
    r.known[pixelFormat] = *info;
    ++r.setCounts[pixelFormat];
    return noErr;
}

int16_t QTGetPixelSize(OSType pixelFormat)
{
    Registry& r = Loaded();
    std::lock_guard lock(r.mutex);
    auto it = r.known.find(pixelFormat);
    // Reads only the first bitsPerPixel entry; 0 stands for an unknown format.
    return it == r.known.end() ? 0 : it->second.bitsPerPixel[0];
}

}  // extern "C"

namespace nacre::qt {

void ResetPixelFormats()
{
    Registry& r = Loaded();
    std::lock_guard lock(r.mutex);
    LoadDefaults(r);
}

void ForgetPixelFormat(OSType format)
{
    Registry& r = Loaded();
    std::lock_guard lock(r.mutex);
    // The set count survives, so a format can be unknown and still report earlier registrations.
    r.known.erase(format);
}

void DefinePixelFormat(OSType format, int16_t bitsPerPixel)
{
    Registry& r = Loaded();
    std::lock_guard lock(r.mutex);
    r.known[format] = SimpleFormat(bitsPerPixel);
}

int PixelFormatSetCount(OSType format)
{
    Registry& r = Loaded();
    std::lock_guard lock(r.mutex);
    // Uses find rather than operator[] so that asking about a format adds no entry.
    auto it = r.setCounts.find(format);
    return it == r.setCounts.end() ? 0 : it->second;
}

}  // namespace nacre::qt
