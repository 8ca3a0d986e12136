/*
 * Turns pixel buffers in QuickTime layouts into RGB or RGBA pictures and writes pictures or raw
 * bytes to disk. A name given as text is first resolved to a code and a catalogue layout, and the
 * row-size functions tell how long a row of that layout is. ToPicture then reads each pixel by
 * layout and either rescales its RGB samples or converts Y'CbCr, giving 8-bit or 16-bit samples
 * that WritePng stores. The layout must be one that FindDestinationFormat accepted, because
 * ToPicture uses its catalogue entry unchecked. Both writers go through a temporary file, so a
 * failed write leaves no partial file under the final name.
 */
#include "tools/host_images.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "decoders/common/pixel_formats.h"

namespace nacre::host {
namespace {

// Packs four characters with the first in the top byte, so C("BGRA") is 0x42475241. Being
// constexpr it can serve as a case label, and the array size of 5 rejects literals of another
// length at compile time.
constexpr uint32_t C(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 | uint8_t(s[3]);
}

// Names QuickTime also uses for a layout the decoders write under another code.
struct Alias {
    uint32_t code, layout;
};
constexpr Alias kAliases[] = {
    {C("R10k"), C("F10k")}, {C("r210"), C("S210")}, {C("2Vuy"), C("2vuy")},
    {C("2VUY"), C("2vuy")}, {C("yuv2"), C("yuvu")},
};

// Returns a pointer into kPixelFormats itself, not a copy, because RealRowBytes derives the
// entry's index from it. An unknown layout gives null.
const PixelFormatInfo* CatalogueEntry(uint32_t layout)
{
    for (const PixelFormatInfo& f : kPixelFormats)
        if (f.code == layout) return &f;
    return nullptr;
}

// These build values byte by byte, so they work at unaligned addresses and whatever the host's
// byte order.
uint32_t LE16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t BE16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t LE32(const uint8_t* p) { return LE16(p) | LE16(p + 2) << 16; }
uint32_t BE32(const uint8_t* p) { return BE16(p) << 16 | BE16(p + 2); }

uint32_t CodeOf(const std::string& four)
{
    return uint32_t(uint8_t(four[0])) << 24 | uint32_t(uint8_t(four[1])) << 16 | uint32_t(uint8_t(four[2])) << 8 |
           uint8_t(four[3]);
}

// Clamping comes before the conversion, so an overshoot such as 260 with max 255 becomes 255 and a
// negative value 0 instead of wrapping.
uint16_t Clamp(double v, double max) { return uint16_t(std::lround(std::clamp(v, 0.0, max))); }

// One pixel in the destination's own precision.
struct Sample {
    uint32_t a, b, c, alpha;  // R, G, B or Y', Cb, Cr
};

// RGB-type pixels: samples at the format's precision.
Sample ReadRgb(uint32_t layout, const uint8_t* p)
{
    switch (layout) {
    case 16: {
        const uint32_t v = BE16(p);
        return {v >> 10 & 31, v >> 5 & 31, v & 31, 0};
    }
    case C("L555"): {
        const uint32_t v = LE16(p);
        return {v >> 10 & 31, v >> 5 & 31, v & 31, 0};
    }
    case C("L565"): {
        const uint32_t v = LE16(p);
        // Green has six bits here against five for red and blue, which is why ScaleRgb takes a
        // green flag.
        return {v >> 11 & 31, v >> 5 & 63, v & 31, 0};
    }
    case 24: return {p[0], p[1], p[2], 0};
    case C("24BG"): return {p[2], p[1], p[0], 0};
    case 32:
    case C("VRGB"): return {p[1], p[2], p[3], p[0]};
    case C("BGRA"): return {p[2], p[1], p[0], p[3]};
    case C("RGBA"): return {p[0], p[1], p[2], p[3]};
    case C("ABGR"): return {p[3], p[2], p[1], p[0]};
    case C("S210"):
    case C("F210"): {
        const uint32_t v = BE32(p);
        // The two spare bits are at the top of the word here; in 'S10k' and 'F10k' they are at the
        // bottom, so the shifts there are two larger.
        return {v >> 20 & 1023, v >> 10 & 1023, v & 1023, 0};
    }
    case C("S10k"):
    case C("F10k"): {
        const uint32_t v = BE32(p);
        return {v >> 22 & 1023, v >> 12 & 1023, v >> 2 & 1023, 0};
    }
    case C("b48r"): return {BE16(p), BE16(p + 2), BE16(p + 4), 0};
    case C("b64a"): return {BE16(p + 2), BE16(p + 4), BE16(p + 6), BE16(p)};
    case C("L64A"): return {LE16(p + 2), LE16(p + 4), LE16(p + 6), LE16(p)};
    case C("A46L"): return {LE16(p + 4), LE16(p + 2), LE16(p), LE16(p + 6)};
    }
    return {};
}

// An RGB-type sample at the PNG's depth.
uint16_t ScaleRgb(RgbScale scale, uint32_t v, bool green)
{
    switch (scale) {
    // Repeating the top bits in the low ones spreads 5 bits over the full range: 31 gives 248 | 7
    // = 255, and 16 gives 128 | 4 = 132.
    case RgbScale::k555: return uint16_t(v << 3 | v >> 2);
    case RgbScale::k565: return green ? uint16_t(v << 2 | v >> 4) : uint16_t(v << 3 | v >> 2);
    case RgbScale::k8: return uint16_t(v);
    // Video levels are stretched to full range: 16 becomes 0 and 235 becomes 255. The 10-bit case
    // below does the same with 64 and 940. Samples outside those limits are clamped.
    case RgbScale::kVideo8: return Clamp((double(v) - 16) * 255 / 219, 255);
    case RgbScale::kStudio10: return Clamp((double(v) - 64) * 65535 / 876, 65535);
    case RgbScale::kFull10: return Clamp(double(v) * 65535 / 1023, 65535);
    case RgbScale::k16: return uint16_t(v);
    case RgbScale::kNone: break;
    }
    return 0;
}

// The Y'CbCr samples of pixel x of a row, with the scale of 8-bit levels (1, 4 or 256).
struct YccPixel {
    uint32_t y, cb, cr, alpha;
};

YccPixel ReadYcc(uint32_t layout, const uint8_t* row, int32_t x)
{
    // Two neighbouring pixels share one Cb and one Cr. Pixel 5 belongs to the pair at byte 8 and,
    // being odd, takes its second luma sample.
    const uint8_t* pair = row + 4 * (x / 2);
    const bool odd = x & 1;
    switch (layout) {
    case C("UYVY"): return {pair[odd ? 2 : 0], pair[3], pair[1], 0};
    case C("yuvs"): return {pair[odd ? 2 : 0], pair[1], pair[3], 0};
    case C("2vuy"): return {pair[odd ? 3 : 1], pair[0], pair[2], 0};
    case C("v216"):
    case C("Y216"): {
        const uint8_t* p = row + 8 * (x / 2);
        return {LE16(p + (odd ? 6 : 2)), LE16(p), LE16(p + 4), 0};
    }
    case C("v210"): {
        // Samples Cb, Y'0, Cr, Y'1 of each pair, three to a little-endian word.
        auto sample = [&](int64_t i) { return LE32(row + 4 * (i / 3)) >> (10 * (i % 3)) & 1023; };
        // For x = 3, first is 4 and the luma is sample 7, found in word 2 (byte 8) after a shift
        // of 10 bits. Cb is sample 4 and Cr sample 6.
        const int64_t first = 4 * int64_t(x / 2);
        return {sample(first + (odd ? 3 : 1)), sample(first), sample(first + 2), 0};
    }
    case C("r408"): {
        const uint8_t* p = row + 4 * x;
        // Luma is stored here with black at 0. Adding 16 brings it to the levels of the other
        // 8-bit layouts, so ToPicture can use one formula for all.
        return {uint32_t(p[1]) + 16, p[2], p[3], p[0]};
    }
    case C("VUYA"): {
        const uint8_t* p = row + 4 * x;
        return {p[2], p[1], p[0], p[3]};
    }
    case C("v408"): {
        const uint8_t* p = row + 4 * x;
        return {p[1], p[0], p[2], p[3]};
    }
    case C("v410"): {
        const uint32_t v = LE32(row + 4 * x);
        return {v >> 12 & 1023, v >> 2 & 1023, v >> 22 & 1023, 0};
    }
    case C("V416"): {
        const uint8_t* p = row + 8 * x;
        return {LE16(p + 4), LE16(p + 2), LE16(p), LE16(p + 6)};
    }
    }
    return {};
}

// Black is 16 times this factor, so it lies at 64 in 'v210' and at 4096 in 'v216'. ToPicture also
// picks 16-bit output when the factor is above 1.
double YccScale(uint32_t layout)
{
    switch (layout) {
    case C("v210"):
    case C("v410"): return 4;
    case C("Y216"): return 64;  // 'Y216' keeps its samples two bits below the top of the word
    case C("v216"):
    case C("V416"): return 256;
    default: return 1;
    }
}

// Must list the layouts for which ReadYcc fills in alpha, since ToPicture takes the channel count
// for Y'CbCr from here.
bool YccHasAlpha(uint32_t layout)
{
    return layout == C("r408") || layout == C("VUYA") || layout == C("v408") || layout == C("V416");
}

}  // namespace

std::optional<DestinationFormat> FindDestinationFormat(const std::string& text)
{
    std::string name = text;
    // Accepts a code in single quotes too: six characters such as 'v210' with its quotes become
    // the four inside.
    if (name.size() == 6 && name.front() == '\'' && name.back() == '\'') name = name.substr(1, 4);
    uint32_t code = 0;
    if (name == "16" || name == "24" || name == "32")
        code = uint32_t(std::stoul(name));
    else if (name.size() == 4)
        code = CodeOf(name);
    else
        return std::nullopt;
    uint32_t layout = code;
    // Only the layout is replaced. "r210" keeps its own code, and so its own name, but is read as
    // 'S210'.
    for (const Alias& a : kAliases)
        if (a.code == code) layout = a.layout;
    if (!CatalogueEntry(layout)) return std::nullopt;
    // Neither ReadRgb nor ReadYcc has a case for 'yuvu', so its pixels can't be shown. This also
    // covers the alias 'yuv2'.
    const bool viewable = layout != C("yuvu");
    return DestinationFormat{code, layout, FormatName(code), viewable};
}

std::string FormatName(uint32_t code)
{
    // Small codes are pixel depths and print as decimal numbers, such as 32. Larger ones print as
    // four characters, top byte first.
    if (code < 0x100) return std::to_string(code);
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) s += char(code >> shift);
    return s;
}

std::string KnownDestinationNames()
{
    std::string out;
    for (const PixelFormatInfo& f : kPixelFormats) out += (out.empty() ? "" : ", ") + FormatName(f.code);
    for (const Alias& a : kAliases) out += ", " + FormatName(a.code);
    return out;
}

uint64_t RealRowBytes(uint32_t layout, int32_t width)
{
    const PixelFormatInfo* f = CatalogueEntry(layout);
    // The entry's position in the table is used as its Dst value, so the table and that enum must
    // keep the same order.
    return f ? nacre::RealRowBytes(Dst(f - kPixelFormats), width) : 0;
}

uint64_t DestinationRowBytes(uint32_t layout, int32_t width)
{
    // 'v210' rows grow in blocks of 48 pixels and 128 bytes: width 1 takes 128 bytes and width
    // 1920 takes 5120. Rows of other layouts are rounded up to a multiple of 16, so 20 bytes
    // become 32.
    if (layout == C("v210")) return (uint64_t(std::max(width, 0)) + 47) / 48 * 128;
    return (RealRowBytes(layout, width) + 15) & ~uint64_t{15};
}

Picture ToPicture(const DestinationFormat& format, const uint8_t* base, int64_t rowBytes, int32_t width, int32_t height,
                  ColorSpace colorSpace)
{
    const PixelFormatInfo& info = *CatalogueEntry(format.layout);
    Picture pic;
    pic.width = width;
    pic.height = height;
    const bool rgb = info.rgbScale != RgbScale::kNone;
    pic.channels = (rgb ? info.alphaSlot != AlphaSlot::kNone : YccHasAlpha(format.layout)) ? 4 : 3;
    // The comparison relies on the enum's order: the scales with 16-bit results must come from
    // kStudio10 on, after the 8-bit ones.
    const bool deep = rgb ? info.rgbScale >= RgbScale::kStudio10 : YccScale(format.layout) > 1;
    pic.bitDepth = deep ? 16 : 8;
    const double max = deep ? 65535 : 255;
    pic.samples.resize(size_t(width) * height * pic.channels);

    // Luma coefficients of the colour space, as the decoders choose them.
    const double kr = colorSpace == kColorSpaceRec709 ? 0.2126 : colorSpace == kColorSpaceSMPTE240M ? 0.212 : 0.299;
    // Any colour space other than the two tested gets the 0.299 and 0.114 pair.
    const double kb = colorSpace == kColorSpaceRec709 ? 0.0722 : colorSpace == kColorSpaceSMPTE240M ? 0.087 : 0.114;
    const double s = YccScale(format.layout);
    const size_t unitBytes = info.unitBytes;

    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = base + y * rowBytes;
        uint16_t* out = pic.samples.data() + size_t(y) * width * pic.channels;
        for (int32_t x = 0; x < width; ++x, out += pic.channels) {
            if (rgb) {
                const Sample v = ReadRgb(format.layout, row + unitBytes * x);
                out[0] = ScaleRgb(info.rgbScale, v.a, false);
                out[1] = ScaleRgb(info.rgbScale, v.b, true);
                out[2] = ScaleRgb(info.rgbScale, v.c, false);
                // ReadRgb takes alpha from whole 8-bit or 16-bit fields, so it is copied without
                // scaling.
                if (pic.channels == 4) out[3] = uint16_t(v.alpha);
                continue;
            }
            const YccPixel p = ReadYcc(format.layout, row, x);
            // Luma becomes 0 to 1 and chroma -0.5 to 0.5. With s = 4, luma 940 gives 876 / 876 = 1
            // and chroma 512 gives 0, hence white. The arithmetic is in double, so levels below
            // black go negative instead of wrapping.
            const double luma = (p.y - 16 * s) / (219 * s), cb = (p.cb - 128 * s) / (224 * s),
                         cr = (p.cr - 128 * s) / (224 * s);
            const double r = luma + 2 * (1 - kr) * cr, b = luma + 2 * (1 - kb) * cb;
            // Solves luma = kr r + kg g + kb b for g, where kg is 1 - kr - kb. It needs r and b
            // unclamped, so clamping waits until all three are known.
            const double g = (luma - kr * r - kb * b) / (1 - kr - kb);
            out[0] = Clamp(r * max, max);
            out[1] = Clamp(g * max, max);
            out[2] = Clamp(b * max, max);
            if (pic.channels == 4) {
                if (format.layout == C("r408"))
                    out[3] = uint16_t(p.alpha);
                else  // video-level alpha: 16 (0x1000) transparent, 235 (0xEB00) opaque
                    out[3] = Clamp((p.alpha - 16 * s) * max / (219 * s), max);
            }
        }
    }
    return pic;
}

namespace {

// Writes through `write` into a file beside `path`, then renames it into place.
template <typename Write>
bool WriteWhole(const std::string& path, std::string* error, Write write)
{
    const std::string partial = path + ".partial";
    FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) {
        if (error) *error = "cannot create " + partial;
        return false;
    }
    const bool written = write(file);
    // Buffered data may reach the disk only on closing, so a failed fclose counts as a failed
    // write. The file is closed before it is renamed or removed.
    const bool closed = std::fclose(file) == 0;
    std::error_code ec;
    if (!written || !closed) {
        std::filesystem::remove(partial, ec);
        if (error) *error = "cannot write " + path;
        return false;
    }
    std::filesystem::rename(partial, path, ec);
    if (ec) {
        std::filesystem::remove(partial, ec);
        if (error) *error = "cannot write " + path + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

bool WritePng(const std::string& path, const Picture& pic, std::string* error)
{
    return WriteWhole(path, error, [&](FILE* file) {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        // One test covers both failures, since info stays null when png couldn't be created.
        if (!info) {
            png_destroy_write_struct(&png, nullptr);
            return false;
        }
        const int bytes = pic.bitDepth / 8;
        std::vector<uint8_t> row(size_t(pic.width) * pic.channels * bytes);
        // libpng reports an error by jumping back here. The row buffer is created earlier, so the
        // return still frees it, and WriteWhole then deletes the partial file.
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            return false;
        }
        png_init_io(png, file);
        png_set_IHDR(png, info, uint32_t(pic.width), uint32_t(pic.height), pic.bitDepth,
                     pic.channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        const size_t perRow = size_t(pic.width) * pic.channels;
        for (int32_t y = 0; y < pic.height; ++y) {
            const uint16_t* in = pic.samples.data() + size_t(y) * perRow;
            for (size_t i = 0; i < perRow; ++i) {
                if (bytes == 1) {
                    row[i] = uint8_t(in[i]);
                } else {  // PNG samples are big-endian
                    row[2 * i] = uint8_t(in[i] >> 8);
                    row[2 * i + 1] = uint8_t(in[i]);
                }
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return true;
    });
}

bool WriteRaw(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error)
{
    // An empty vector succeeds and gives an empty file, as fwrite returns 0 and that equals the
    // size.
    return WriteWhole(path, error,
                      [&](FILE* file) { return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(); });
}

}  // namespace nacre::host
