// Registration of the pixel formats older QuickTime versions do not know, and the
// mapping of the destination codes QuickTime may use onto the decoders' own.
#include <cstring>

#include "component/decoder_component.h"

namespace nacre::component {
namespace {

constexpr Fixed kVideoGamma = 0x00023333;  // 2.2

struct FormatRow {
    OSType format;
    uint32_t flags;
    int16_t bitsPerPixel;  // information per pixel, not storage
    Fixed gamma;
    int16_t cmpCount;
    int16_t cmpSize;
};

constexpr FormatRow kFormats[] = {
    {Q("L64A"), kICMPixelFormatHasAlphaChannel, 64, 0, 4, 16},
    {Q("F10k"), 0, 30, 0, 3, 10},
    {Q("R10k"), 0, 30, 0, 3, 10},
    {Q("S10k"), 0, 30, 0, 3, 10},
    {Q("F210"), 0, 30, 0, 3, 10},
    {Q("r210"), 0, 30, 0, 3, 10},
    {Q("S210"), 0, 30, 0, 3, 10},
    {Q("VRGB"), kICMPixelFormatHasAlphaChannel, 32, 0, 4, 8},
    {Q("V416"), kICMPixelFormatHasAlphaChannel, 64, kVideoGamma, 4, 16},
    {Q("v410"), 0, 30, kVideoGamma, 3, 10},
    {Q("VUYA"), kICMPixelFormatHasAlphaChannel, 32, kVideoGamma, 4, 8},
    {Q("v210"), 0, 20, kVideoGamma, 3, 10},
    {Q("v216"), 0, 32, kVideoGamma, 3, 16},
    {Q("Y216"), 0, 32, kVideoGamma, 3, 16},
    {Q("2Vuy"), 0, 16, kVideoGamma, 3, 8},
};

struct MapRow {
    uint32_t from;
    uint32_t to;
};

// Codes that are not the decoders' own. Windows FOURCCs are written as their
// values (letters in memory order); the generic Windows bitmap codes and 'RGBA'
// are refused (0). Any other code passes unchanged.
constexpr MapRow kMapping[] = {
    {3, 0},
    {0x20424944 /* "DIB " */, 0},
    {0x20524742 /* "BGR " */, 0},
    {Q("RGBA"), 0},
    {0x32323459 /* Y422 */, Q("2vuy")},
    {Q("2VUY") /* also the FOURCC YUV2 */, Q("2vuy")},
    {Q("2Vuy"), Q("2vuy")},
    {0x43594448 /* HDYC */, Q("2vuy")},
    {0x564E5955 /* UYNV */, Q("2vuy")},
    {0x59565955 /* UYVY */, Q("2vuy")},
    {0x32595559 /* YUY2 */, Q("yuvs")},
    {0x564E5559 /* YUNV */, Q("yuvs")},
    {0x56595559 /* YUYV */, Q("yuvs")},
    {Q("YUYV") /* also the FOURCC VYUY */, Q("yuvs")},
    {Q("R10k"), Q("F10k")},
    {Q("r210"), Q("S210")},
    {Q("yuv2"), Q("yuvu")},
};

}  // namespace

void RegisterPixelFormats()
{
    int32_t version = 0;
    Gestalt(gestaltQuickTime, &version);  // the same answer Open has just had; its result is not needed
    const uint32_t qt = uint32_t(version);
    for (const FormatRow& row : kFormats) {
        ICMPixelFormatInfo info;
        std::memset(&info, 0, sizeof info);
        info.size = sizeof info;
        if (ICMGetPixelFormatInfo(row.format, &info) == noErr) continue;  // QuickTime knows it already
        std::memset(&info, 0, sizeof info);
        info.size = sizeof info;
        info.formatFlags = row.flags;
        info.bitsPerPixel[0] = row.bitsPerPixel;
        info.defaultGammaLevel = row.gamma;
        if (qt >= kQuickTime6) info.horizontalSubsampling[0] = info.verticalSubsampling[0] = 1;
        if (qt >= kQuickTime65) {
            info.cmpCount = row.cmpCount;
            info.cmpSize = row.cmpSize;
        }
        ICMSetPixelFormatInfo(row.format, &info);  // a refusal leaves the format unregistered
    }
}

uint32_t MapDestinationPixelFormat(uint32_t pixelFormat)
{
    if (pixelFormat == 0) return 0;
    for (const MapRow& row : kMapping)
        if (row.from == pixelFormat) return row.to;
    return pixelFormat;
}

}  // namespace nacre::component
