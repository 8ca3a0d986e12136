// Decode speed on a real photograph, beside the fastest lossless image formats.
//
// The picture is a 1920x1080 crop (+320+260) of the Debian wallpaper EveningGlow
// (package plasma-workspace-wallpapers, installed here when missing), decoded with
// libjpeg-turbo; its sha256 is printed beside the one the crop must have. When the
// wallpaper cannot be had the benchmark says so and uses a synthetic picture.
//
// Every source family that has landed is encoded by the test encoder and decoded through
// the universal dispatcher with the flags a QuickTime host passes (0 on a processor
// without SIMD, 3 with it), into 32, '2vuy', 'v210', 'b64a' and the source's own lossless
// format. In the same run, pinned to one core: QOI, PNG (libspng), zstd -1 and LZ4
// decompression of the same picture and a memcpy of each destination's bytes. Every decode
// is checked before it is timed. The run is made of rounds, each timing every row of the table
// once: its decode and a QOI decode of the picture right after it, in this thread's processor
// time; a row's ratio is the median of its rounds' ratios. A pair with an SSE2 routine times
// its scalar and SSE2 rows one after the other in each round. The
// closing table gives ms per frame (the median of the rounds), megapixels per second, the QOI
// time beside the row, the ratio and how closely the rounds pin it, an SSE2 row's time over
// its scalar twin's, and the sizes. The same file builds at 64 bits and, in the i686
// configuration, at 32 bits, QOI and the other formats beside it compiled or packaged for the
// same width.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <lz4.h>
#include <openssl/sha.h>
#include <sched.h>
#include <spng.h>
#include <unistd.h>
#include <zstd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/dispatch.h"
#include "core/nacre_decoder.h"
#include "decoders/common/routine_entries.h"
#include "support/test_encoder.h"

// QOI decodes into a buffer allocated once, so that its time is the decoder's and not
// the page faults of a fresh 8 MB allocation every frame.
namespace qoibench {
void* Allocate(size_t bytes);
}
#define QOI_MALLOC(sz) qoibench::Allocate(sz)
#define QOI_FREE(p) ((void)(p))
#define QOI_IMPLEMENTATION
#include <qoi.h>

namespace {

using namespace nacre;

constexpr int32_t kWidth = 1920, kHeight = 1080;
constexpr int kCropX = 320, kCropY = 260;
constexpr const char* kWallpaper = "/usr/share/wallpapers/EveningGlow/contents/images/2560x1600.jpg";
constexpr const char* kWallpaperPackage = "plasma-workspace-wallpapers";
constexpr const char* kCropSha256 = "afa462ed9c0adfd314f6949a68afa9ad8dc270e016a79b2c79ec24491cb59753";
// The rounds, each over the whole table: a row's decodes are spread evenly over the run, so
// that every row meets the machine's changing load alike.
constexpr int kRounds = 35;

// ---- the picture ----

struct RgbPicture {
    std::vector<uint8_t> rgb;  // R, G, B a pixel, rows top down
    std::string origin;
};

std::optional<std::vector<uint8_t>> DecodeJpegCrop(const char* path)
{
    FILE* file = std::fopen(path, "rb");
    if (!file) return std::nullopt;
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    errors.error_exit = [](j_common_ptr) { throw std::runtime_error("jpeg decode failed"); };
    std::vector<uint8_t> crop;
    try {
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        if (info.output_width < kCropX + kWidth || info.output_height < kCropY + kHeight ||
            info.output_components != 3)
            throw std::runtime_error("unexpected wallpaper size");
        std::vector<uint8_t> line(size_t(info.output_width) * 3);
        crop.resize(size_t(kWidth) * kHeight * 3);
        while (info.output_scanline < unsigned(kCropY + kHeight)) {
            JSAMPROW rows[1] = {line.data()};
            const unsigned y = info.output_scanline;
            jpeg_read_scanlines(&info, rows, 1);
            if (y >= unsigned(kCropY))
                std::memcpy(&crop[size_t(y - kCropY) * kWidth * 3], &line[size_t(kCropX) * 3], size_t(kWidth) * 3);
        }
        jpeg_abort_decompress(&info);
        jpeg_destroy_decompress(&info);
    } catch (const std::exception&) {
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        return std::nullopt;
    }
    std::fclose(file);
    return crop;
}

std::string Sha256Hex(const std::vector<uint8_t>& bytes)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(bytes.data(), bytes.size(), digest);
    std::string hex;
    char two[3];
    for (unsigned char d : digest) {
        std::snprintf(two, sizeof two, "%02x", d);
        hex += two;
    }
    return hex;
}

RgbPicture LoadPhoto()
{
    if (access(kWallpaper, R_OK) != 0) {
        std::printf("%s is missing: installing %s\n", kWallpaper, kWallpaperPackage);
        std::fflush(stdout);
        // Runs started side by side on a new machine each install it: the lock timeout makes
        // the others wait for the first one's install rather than fail and fall back.
        const std::string sudo = geteuid() == 0 ? "" : "sudo -n ";
        const std::string apt = sudo + "env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 ";
        const std::string install =
            apt + "install -y -qq --no-install-recommends " + kWallpaperPackage + " >/dev/null 2>&1";
        if (std::system(install.c_str()) != 0) {
            const std::string update = apt + "update -qq >/dev/null 2>&1";
            if (std::system(update.c_str()) == 0) (void)!std::system(install.c_str());
        }
    }
    if (auto crop = DecodeJpegCrop(kWallpaper)) {
        const std::string sha = Sha256Hex(*crop);
        std::printf("picture: %s, crop %dx%d+%d+%d, sha256 %s (%s the expected %s)\n", kWallpaper, kWidth, kHeight,
                    kCropX, kCropY, sha.c_str(), sha == kCropSha256 ? "equals" : "DIFFERS FROM", kCropSha256);
        return {std::move(*crop), "EveningGlow photo"};
    }
    std::printf("picture: the wallpaper %s could not be had; FALLING BACK to the synthetic picture "
                "(gradients with light noise), which flatters the decoders\n", kWallpaper);
    const testenc::Picture synthetic = testenc::MakeSyntheticPicture(kWidth, kHeight, 2024, 8);
    RgbPicture p{std::vector<uint8_t>(size_t(kWidth) * kHeight * 3), "synthetic picture"};
    for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i)
        for (int c = 0; c < 3; ++c) p.rgb[3 * i + c] = uint8_t(synthetic.samples[4 * i + c]);
    return p;
}

const RgbPicture& Photo()
{
    static const RgbPicture photo = LoadPhoto();
    return photo;
}

// The photo as a source of one family takes it: RGB with alpha 255, 10-bit samples
// widened by bit replication; Y'CbCr by the BT.709 video-range conversion at the source's
// depth (luma less 16 where the source codes it so), 4:2:2 chroma the mean of each pair
// (in both pixels of the pair), alpha opaque.
testenc::Picture SourcePicture(Source source)
{
    const SourceInfo& info = Info(source);
    const int bits = info.bitDepth;
    testenc::Picture p = testenc::MakePicture(kWidth, kHeight, bits);
    const std::vector<uint8_t>& rgb = Photo().rgb;
    const double scale = double(1 << (bits - 8));
    const bool pairs = info.model != ColourModel::kRGB && testenc::FamilyFor(info.code).pixelsPerUnit == 2;
    // Sources coding luma minus 16 (" YbR", "AYbR", " ybR", "AybR") hold black at 0.
    const double lumaBlack = std::string_view(info.name).find("8bu") != std::string_view::npos ? 0 : 16;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* s = &rgb[(size_t(y) * kWidth + x) * 3];
            p.A(x, y) = p.MaxSample();
            if (info.model == ColourModel::kRGB) {
                for (int c = 0; c < 3; ++c) p.At(x, y, c) = uint16_t(bits == 8 ? s[c] : s[c] << 2 | s[c] >> 6);
                continue;
            }
            const double r = s[0] / 255.0, g = s[1] / 255.0, b = s[2] / 255.0;
            const double luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
            p.At(x, y, testenc::kY) = uint16_t(std::lround((lumaBlack + 219 * luma) * scale));
            // Chroma kept unrounded in the Cb/Cr slots' place until the pair is complete.
            const double cb = (b - luma) / 1.8556, cr = (r - luma) / 1.5748;
            if (!pairs || x % 2 == 1) {
                double cbMean = cb, crMean = cr;
                if (pairs) {
                    const uint8_t* t = s - 3;
                    const double lr = t[0] / 255.0, lg = t[1] / 255.0, lb = t[2] / 255.0;
                    const double l = 0.2126 * lr + 0.7152 * lg + 0.0722 * lb;
                    cbMean = (cb + (lb - l) / 1.8556) / 2, crMean = (cr + (lr - l) / 1.5748) / 2;
                }
                // The 8bw sources keep chroma as two's-complement bytes.
                const int offset = info.model == ColourModel::kYCbCr8bw ? 0 : 128;
                const uint16_t cbq = uint16_t(std::lround((offset + 224 * cbMean) * scale)) & p.MaxSample();
                const uint16_t crq = uint16_t(std::lround((offset + 224 * crMean) * scale)) & p.MaxSample();
                for (int k = pairs ? x - 1 : x; k <= x; ++k) p.At(k, y, testenc::kCb) = cbq, p.At(k, y, testenc::kCr) = crq;
            }
        }
    }
    return p;
}

// ---- the families measured: one line each ----

// A source family, its own lossless destination and, where it has one, a further
// destination of its own kind. Lines whose source has no landed routine (or that the test
// encoder does not write yet) are skipped.
struct BenchFamily {
    Source source;
    Dst own;
    Dst also = Dst::kCount;
};
const BenchFamily kFamilies[] = {
    {Source::kRGB8bfp, Dst::k32},          {Source::kRGBA8bfp, Dst::k32},
    {Source::kRGB8bfi, Dst::k32},          {Source::kRGBA8bfi, Dst::k32},
    {Source::kRGB10bfp, Dst::kb64a},       {Source::kRGBA10bfp, Dst::kb64a},
    {Source::kRGB10bfi, Dst::kb64a},       {Source::kRGBA10bfi, Dst::kb64a},
    {Source::kYCbCr8bv422p, Dst::k2vuy},   {Source::kYCbCrA8bv4224p, Dst::k2vuy},
    {Source::kYCbCr8bv422i, Dst::k2vuy},   {Source::kYCbCrA8bv4224i, Dst::k2vuy},
    {Source::kYCbCr8bw422p, Dst::kyuvu},   {Source::kYCbCr8bw422i, Dst::kyuvu},
    {Source::kYCbCr10bv422p, Dst::kv210, Dst::kv216},
    {Source::kYCbCrA10bv4224p, Dst::kv210, Dst::kv216},
    {Source::kYCbCr10bv422i, Dst::kv210, Dst::kv216},
    {Source::kYCbCrA10bv4224i, Dst::kv210, Dst::kv216},
    {Source::kYCbCr8bv444p, Dst::kv408},   {Source::kYCbCrA8bv4444p, Dst::kv408},
    {Source::kYCbCr8bu444p, Dst::kr408},   {Source::kYCbCrA8bu4444p, Dst::kr408},
    {Source::kYCbCr8bv444i, Dst::kv408},   {Source::kYCbCrA8bv4444i, Dst::kv408},
    {Source::kYCbCr8bu444i, Dst::kr408},   {Source::kYCbCrA8bu4444i, Dst::kr408},
    {Source::kYCbCr10bv444p, Dst::kv410, Dst::kv216},
    {Source::kYCbCrA10bv4444p, Dst::kv410, Dst::kv216},
    {Source::kYCbCr10bv444i, Dst::kv410, Dst::kv216},
    {Source::kYCbCrA10bv4444i, Dst::kv410, Dst::kv216},
};
// The main destinations every family is measured into, besides its own format.
const Dst kMainDestinations[] = {Dst::k32, Dst::k2vuy, Dst::kv210, Dst::kb64a};

struct SourceData {
    testenc::Picture picture;
    std::vector<uint8_t> frame;
};

bool Landed(Source source)
{
    bool routine = false;
    for (const RoutineRow& r : kRoutineRows) routine = routine || r.source == source;
    if (!routine) return false;
    for (const testenc::SourceFamily& f : testenc::Families())
        if (f.sourceFormat == Info(source).code) return true;
    return false;
}

const SourceData& DataOf(Source source)
{
    static std::map<Source, SourceData> data;
    auto it = data.find(source);
    if (it == data.end()) {
        SourceData d{SourcePicture(source), {}};
        d.frame = testenc::EncodeFrame(Info(source).code, d.picture, testenc::RowKind::Coded).bytes;
        it = data.emplace(source, std::move(d)).first;
    }
    return it->second;
}

// ---- destination bytes the decode must give ----

void StoreLE32At(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

// The bytes of a lossless destination for the picture (rows of RealRowBytes, packed), or
// nothing where the destination changes the samples.
std::optional<std::vector<uint8_t>> LosslessBytes(Source source, Dst dst, const testenc::Picture& p)
{
    const SourceInfo& info = Info(source);
    const size_t row = RealRowBytes(dst, kWidth);
    std::vector<uint8_t> out(row * kHeight);
    const bool rgb = info.model == ColourModel::kRGB;
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* o = &out[row * y];
        if (rgb && dst == Dst::k32 && info.bitDepth == 8) {
            for (int x = 0; x < kWidth; ++x, o += 4)
                o[0] = uint8_t(p.A(x, y)), o[1] = uint8_t(p.R(x, y)), o[2] = uint8_t(p.G(x, y)), o[3] = uint8_t(p.B(x, y));
        } else if (rgb && dst == Dst::kb64a) {
            const int shift = 16 - info.bitDepth;
            for (int x = 0; x < kWidth; ++x, o += 8)
                for (int c = 0; c < 4; ++c) {
                    const uint32_t v = uint32_t(p.At(x, y, (c + 3) % 4)) << shift;  // A, R, G, B
                    o[2 * c] = uint8_t(v >> 8), o[2 * c + 1] = uint8_t(v);
                }
        } else if (dst == Dst::kyuvu) {
            for (int x = 0; x < kWidth; x += 2, o += 4)
                o[0] = uint8_t(p.At(x, y, testenc::kY)), o[1] = uint8_t(p.At(x, y, testenc::kCb)),
                o[2] = uint8_t(p.At(x + 1, y, testenc::kY)), o[3] = uint8_t(p.At(x, y, testenc::kCr));
        } else if (!rgb && dst == Dst::k2vuy && info.bitDepth == 8 && testenc::FamilyFor(info.code).pixelsPerUnit == 2) {
            for (int x = 0; x < kWidth; x += 2, o += 4)
                o[0] = uint8_t(p.At(x, y, testenc::kCb)), o[1] = uint8_t(p.At(x, y, testenc::kY)),
                o[2] = uint8_t(p.At(x, y, testenc::kCr)), o[3] = uint8_t(p.At(x + 1, y, testenc::kY));
        } else if (!rgb && dst == Dst::kv210 && info.bitDepth == 10 && testenc::FamilyFor(info.code).pixelsPerUnit == 2) {
            std::vector<uint32_t> samples;
            for (int x = 0; x < kWidth; x += 2)
                for (uint32_t s : {p.At(x, y, testenc::kCb), p.At(x, y, testenc::kY), p.At(x, y, testenc::kCr),
                                   p.At(x + 1, y, testenc::kY)})
                    samples.push_back(s);
            for (size_t i = 0; i < samples.size(); i += 3) {
                uint32_t word = 0;
                for (size_t k = 0; k < 3 && i + k < samples.size(); ++k) word |= samples[i + k] << (10 * k);
                StoreLE32At(out, row * y + 4 * (i / 3), word);
            }
        } else if (!rgb && dst == Dst::kv216 && info.bitDepth == 10 && testenc::FamilyFor(info.code).pixelsPerUnit == 2) {
            for (int x = 0; x < kWidth; x += 2, o += 8) {
                const uint32_t v[] = {p.At(x, y, testenc::kCb), p.At(x, y, testenc::kY), p.At(x, y, testenc::kCr),
                                      p.At(x + 1, y, testenc::kY)};
                for (int c = 0; c < 4; ++c) o[2 * c] = uint8_t(v[c] << 6), o[2 * c + 1] = uint8_t(v[c] >> 2);
            }
        } else if (!rgb && dst == Dst::kv408 && info.bitDepth == 8) {
            for (int x = 0; x < kWidth; ++x, o += 4)
                o[0] = uint8_t(p.At(x, y, testenc::kCb)), o[1] = uint8_t(p.At(x, y, testenc::kY)),
                o[2] = uint8_t(p.At(x, y, testenc::kCr)), o[3] = uint8_t(info.alpha ? p.A(x, y) : 235);
        } else if (!rgb && dst == Dst::kr408 && info.bitDepth == 8) {
            for (int x = 0; x < kWidth; ++x, o += 4)
                o[0] = uint8_t(p.A(x, y)), o[1] = uint8_t(p.At(x, y, testenc::kY)),
                o[2] = uint8_t(p.At(x, y, testenc::kCb)), o[3] = uint8_t(p.At(x, y, testenc::kCr));
        } else if (!rgb && dst == Dst::kv410 && info.bitDepth == 10) {
            for (int x = 0; x < kWidth; ++x)
                StoreLE32At(out, row * y + 4 * x,
                            uint32_t(p.At(x, y, testenc::kCr)) << 22 | uint32_t(p.At(x, y, testenc::kY)) << 12 |
                                uint32_t(p.At(x, y, testenc::kCb)) << 2);
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// ---- decoding through the dispatcher ----

constexpr DecodeFlags kScalarFlags = 0;                                        // a host without SIMD
constexpr DecodeFlags kSimdFlags = kDecodeFlagSIMD | kDecodeFlagIntegerSSE;  // a host on this processor

struct Buffers {
    std::vector<uint8_t> dst, line;
    uint8_t* dstAligned;
    uint8_t* lineAligned;
    int32_t rowBytes;
    explicit Buffers(uint64_t realRow)
    {
        rowBytes = int32_t((realRow + 15) / 16 * 16);
        dst.resize(size_t(rowBytes) * kHeight + 64);
        line.resize(16 * kWidth + 64);
        dstAligned = dst.data() + ((64 - (reinterpret_cast<uintptr_t>(dst.data()) & 63)) & 63);
        lineAligned = line.data() + ((64 - (reinterpret_cast<uintptr_t>(line.data()) & 63)) & 63);
    }
    // The rows as stored bytes, without the padding up to rowBytes.
    std::vector<uint8_t> Rows(uint64_t realRow) const
    {
        std::vector<uint8_t> out(realRow * kHeight);
        for (int y = 0; y < kHeight; ++y) std::memcpy(&out[realRow * y], dstAligned + size_t(rowBytes) * y, realRow);
        return out;
    }
};

// The destinations and line buffers of the timed decodes, one for a row and one for its twin,
// large enough for any destination and allocated once: a row's decodes write to pages that
// earlier rows touched, not to fresh ones.
Buffers& TimedBuffers(size_t slot, uint64_t realRow)
{
    static Buffers pool[2] = {Buffers(uint64_t(16) * kWidth), Buffers(uint64_t(16) * kWidth)};
    Buffers& b = pool[slot];
    b.rowBytes = int32_t((realRow + 15) / 16 * 16);
    return b;
}

struct DecodeCase {
    Source source;
    Dst dst;
    DecodeFlags flags;
};

DecodeStatus Decode(const DecodeCase& c, const std::vector<uint8_t>& frame, Buffers& b)
{
    int32_t wordIndex = 0;
    uint32_t bitOffset = 0;
    return NacreDecodeFrameWithLength(kNacreDispatchUniversal, Info(c.dst).code, kWidth, kHeight, b.rowBytes,
                                      b.dstAligned, kColorSpaceRec709, &wordIndex, &bitOffset, frame.data(), c.flags,
                                      b.lineAligned, frame.size());
}

// Checks one case before it is timed: the source's own format must give the picture back,
// an alpha source's alpha must survive into 32, and every case must give the bytes of the
// scalar routine of its pair (which is checked against the picture where it is lossless).
std::string CheckCase(const DecodeCase& c)
{
    const SourceData& data = DataOf(c.source);
    const uint64_t realRow = RealRowBytes(c.dst, kWidth);
    Buffers b(realRow);
    if (const DecodeStatus status = Decode(c, data.frame, b); status != kDecodeOK)
        return "decode failed with status " + std::to_string(status);
    const std::vector<uint8_t> got = b.Rows(realRow);
    if (const auto expected = LosslessBytes(c.source, c.dst, data.picture)) {
        if (got != *expected) return "not the picture";
    }
    if (c.dst == Dst::k32 && Info(c.source).alpha) {
        for (size_t i = 0; i < got.size(); i += 4)
            if (got[i] != data.picture.A(int(i / 4 % kWidth), int(i / 4 / kWidth)) >> (Info(c.source).bitDepth - 8))
                return "alpha lost";
    }
    if (c.flags != kScalarFlags) {
        Buffers scalar(realRow);
        if (Decode({c.source, c.dst, kScalarFlags}, data.frame, scalar) != kDecodeOK) return "scalar decode failed";
        if (scalar.Rows(realRow) != got) return "differs from the scalar routine";
    }
    return {};
}

// ---- the other formats, on the same picture ----

std::vector<uint8_t> gQoiOutput;
}  // namespace

void* qoibench::Allocate(size_t bytes)
{
    if (gQoiOutput.size() < bytes) gQoiOutput.resize(bytes);
    return gQoiOutput.data();
}

namespace {

struct OtherFormats {
    std::vector<uint8_t> qoi, png, zstd, lz4;
};

const OtherFormats& Others()
{
    static const OtherFormats formats = [] {
        OtherFormats f;
        const std::vector<uint8_t>& rgb = Photo().rgb;
        qoi_desc desc{uint32_t(kWidth), uint32_t(kHeight), 3, QOI_SRGB};
        int qoiBytes = 0;
        void* qoi = qoi_encode(rgb.data(), &desc, &qoiBytes);
        if (!qoi) throw std::runtime_error("QOI encode failed");
        f.qoi.assign(static_cast<uint8_t*>(qoi), static_cast<uint8_t*>(qoi) + qoiBytes);
        gQoiOutput.clear();  // qoi_encode used the shared buffer

        spng_ctx* enc = spng_ctx_new(SPNG_CTX_ENCODER);
        spng_set_option(enc, SPNG_ENCODE_TO_BUFFER, 1);
        spng_ihdr ihdr{};
        ihdr.width = kWidth, ihdr.height = kHeight, ihdr.bit_depth = 8, ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
        spng_set_ihdr(enc, &ihdr);
        if (spng_encode_image(enc, rgb.data(), rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE))
            throw std::runtime_error("PNG encode failed");
        size_t pngBytes = 0;
        int error = 0;
        void* png = spng_get_png_buffer(enc, &pngBytes, &error);
        f.png.assign(static_cast<uint8_t*>(png), static_cast<uint8_t*>(png) + pngBytes);
        std::free(png);
        spng_ctx_free(enc);

        f.zstd.resize(ZSTD_compressBound(rgb.size()));
        f.zstd.resize(ZSTD_compress(f.zstd.data(), f.zstd.size(), rgb.data(), rgb.size(), 1));
        f.lz4.resize(size_t(LZ4_compressBound(int(rgb.size()))));
        f.lz4.resize(size_t(LZ4_compress_default(reinterpret_cast<const char*>(rgb.data()),
                                                 reinterpret_cast<char*>(f.lz4.data()), int(rgb.size()),
                                                 int(f.lz4.size()))));
        return f;
    }();
    return formats;
}

// QOI decodes into RGBA, four bytes a pixel as destination 32.
bool QoiDecode()
{
    qoi_desc desc;
    const OtherFormats& f = Others();
    const uint8_t* out = static_cast<const uint8_t*>(qoi_decode(f.qoi.data(), int(f.qoi.size()), &desc, 4));
    return out && desc.width == uint32_t(kWidth);
}

bool PngDecode(std::vector<uint8_t>& out)
{
    const OtherFormats& f = Others();
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, f.png.data(), f.png.size());
    const int error = spng_decode_image(ctx, out.data(), out.size(), SPNG_FMT_RGB8, 0);
    spng_ctx_free(ctx);
    return error == 0;
}

// Processor time of this thread, in seconds.
double ThreadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Whether QOI's decode gives the picture (checked once: every row times QOI beside it).
bool QoiIsThePicture()
{
    static const bool ok = [] {
        const std::vector<uint8_t>& rgb = Photo().rgb;
        if (!QoiDecode()) return false;
        for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i)
            if (std::memcmp(&gQoiOutput[4 * i], &rgb[3 * i], 3) != 0 || gQoiOutput[4 * i + 3] != 255) return false;
        return true;
    }();
    return ok;
}

// ---- timing ----

// What a row's rounds gave, and the rows that could not be timed.
struct Samples {
    std::vector<double> ms, qoiMs, ratios;
    std::vector<double> overScalar;  // an SSE2 row's decode over its scalar twin's, round by round
};
std::map<std::string, Samples> gSamples;
std::vector<std::string> gRows;  // in the table's order
std::map<std::string, std::string> gFailures;

void Fail(benchmark::State& state, const std::string& row, const std::string& why)
{
    gFailures.emplace(row, why);
    state.SkipWithError(why.c_str());
}

// A row of the table and the decode it times, which returns false when it fails.
struct TimedRow {
    std::string name;
    std::function<bool()> run;
};

// The median (of an even count, the upper of the two middle values).
double Median(std::vector<double> values)
{
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The processor time `run` takes, in seconds, or a negative value when it fails.
double Seconds(const std::function<bool()>& run)
{
    const double start = ThreadSeconds();
    const bool ok = run();
    benchmark::ClobberMemory();
    const double seconds = ThreadSeconds() - start;
    return ok ? seconds : -1;
}

// The round being timed (from 1).
int gRound = 0;

// Times `rows` in this round: each decode followed by a QOI decode of the picture, keeping the
// row's time, QOI's and their ratio. On a shared machine the processor's speed changes from
// moment to moment (other programs on the same core and its caches, the memory they share);
// a row and its yardstick meet nearly the same conditions, its rounds meet the run's changing
// conditions as every other row's do, and the median of the rounds leaves out those that
// another program disturbed. The thread's processor time leaves out the time it waited.
//
// A pair with an SSE2 routine passes its scalar row, then the SSE2 row: the round then also
// keeps the SSE2 decode's time over the scalar one's. Each decode follows a QOI decode (the
// previous row's, in the rounds after the first), so that all start from the same state of
// the caches.
void BesideQoi(benchmark::State& state, const std::vector<TimedRow>& rows)
{
    if (!QoiIsThePicture()) return Fail(state, rows.front().name, "QOI is not the picture");
    const std::function<bool()> qoi = [] {
        const bool ok = QoiDecode();
        benchmark::DoNotOptimize(gQoiOutput.data());
        return ok;
    };
    // In the first round the row's checks come before its decodes, not a QOI decode.
    if (gRound == 1 && !qoi()) return Fail(state, rows.front().name, "QOI decode failed");
    for (auto _ : state) {
        double first = 0;
        for (const TimedRow& row : rows) {
            const double seconds = Seconds(row.run);
            if (seconds <= 0) return Fail(state, row.name, "decode failed");
            const double yardstick = Seconds(qoi);
            if (yardstick <= 0) return Fail(state, row.name, "QOI decode failed");
            Samples& samples = gSamples[row.name];
            samples.ms.push_back(seconds * 1e3), samples.qoiMs.push_back(yardstick * 1e3);
            samples.ratios.push_back(seconds / yardstick);
            if (&row == &rows.front()) first = seconds;
            else samples.overScalar.push_back(seconds / first);
        }
    }
}

void BesideQoi(benchmark::State& state, const char* row, std::function<bool()> run)
{
    BesideQoi(state, {{row, std::move(run)}});
}

std::string CaseName(const DecodeCase& c)
{
    return std::string(Info(c.source).name) + "/" + Info(c.dst).name + (c.flags == kScalarFlags ? "/scalar" : "/sse2");
}

// Whether a case decodes as it must, checked once (in the first round).
const std::string& CheckedOnce(const DecodeCase& c)
{
    static std::map<std::string, std::string> checked;
    const std::string name = CaseName(c);
    auto it = checked.find(name);
    if (it == checked.end()) it = checked.emplace(name, CheckCase(c)).first;
    return it->second;
}

// A source into a destination: its scalar row, and its SSE2 row where the pair has one.
void DecodeBench(benchmark::State& state, Source source, Dst dst, bool sse2)
{
    const std::vector<uint8_t>& frame = DataOf(source).frame;
    std::vector<TimedRow> rows;
    for (const DecodeFlags flags : {kScalarFlags, kSimdFlags}) {
        if (flags == kSimdFlags && !sse2) break;
        const DecodeCase c{source, dst, flags};
        if (const std::string& failure = CheckedOnce(c); !failure.empty()) {
            gFailures.emplace(CaseName(c), failure);
            continue;
        }
        Buffers& b = TimedBuffers(rows.size(), RealRowBytes(dst, kWidth));
        rows.push_back({CaseName(c), [c, &frame, &b] {
                            const bool ok = Decode(c, frame, b) == kDecodeOK;
                            benchmark::DoNotOptimize(b.dstAligned[0]);
                            return ok;
                        }});
    }
    if (rows.empty()) return state.SkipWithError("no case decodes");
    BesideQoi(state, rows);
}

constexpr const char* kQoiName = "qoi/decode";
constexpr const char* kPngName = "png/decode (libspng)";
constexpr const char* kZstdName = "zstd-1/decompress";
constexpr const char* kLz4Name = "lz4/decompress";

void QoiBench(benchmark::State& state)
{
    BesideQoi(state, kQoiName, [] {
        const bool ok = QoiDecode();
        benchmark::DoNotOptimize(gQoiOutput.data());
        return ok;
    });
}

bool ZstdDecode(std::vector<uint8_t>& out)
{
    static const std::unique_ptr<ZSTD_DCtx, size_t (*)(ZSTD_DCtx*)> ctx(ZSTD_createDCtx(), ZSTD_freeDCtx);
    const std::vector<uint8_t>& zstd = Others().zstd;
    return ZSTD_decompressDCtx(ctx.get(), out.data(), out.size(), zstd.data(), zstd.size()) == out.size();
}

bool Lz4Decode(std::vector<uint8_t>& out)
{
    const std::vector<uint8_t>& lz4 = Others().lz4;
    return LZ4_decompress_safe(reinterpret_cast<const char*>(lz4.data()), reinterpret_cast<char*>(out.data()),
                               int(lz4.size()), int(out.size())) == int(out.size());
}

// Another format's decoder of the picture (PNG, zstd, LZ4) into RGB, checked in the first round
// to give the picture; its output buffer is kept from round to round.
void OtherFormatBench(benchmark::State& state, const char* row, bool (*decode)(std::vector<uint8_t>&))
{
    static std::map<std::string, std::pair<std::vector<uint8_t>, bool>> outputs;  // and whether it is the picture
    auto [it, added] = outputs.try_emplace(row);
    auto& [out, isThePicture] = it->second;
    if (added) {
        out.resize(Photo().rgb.size());
        isThePicture = decode(out) && out == Photo().rgb;
    }
    if (!isThePicture) return Fail(state, row, "not the picture");
    BesideQoi(state, row, [&out = out, decode] {
        const bool ok = decode(out);
        benchmark::DoNotOptimize(out.data());
        return ok;
    });
}

void MemcpyBench(benchmark::State& state, const std::string& row, uint64_t bytes)
{
    static std::map<uint64_t, std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> buffers;  // from, to
    auto [it, added] = buffers.try_emplace(bytes);
    auto& [from, to] = it->second;
    if (added) from.assign(bytes, 1), to.assign(bytes, 0);
    BesideQoi(state, row.c_str(), [&from = from, &to = to, bytes] {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        return true;
    });
}

// ---- registration and the closing table ----

// Registers the table's benchmarks once for each round, one round after the other, and lists
// its rows.
void RegisterAll()
{
    struct Entry {
        std::string name;
        std::function<void(benchmark::State&)> run;
        std::vector<std::string> rows;
    };
    std::vector<Entry> table = {
        {kQoiName, QoiBench, {kQoiName}},
        {kPngName, [](benchmark::State& state) { OtherFormatBench(state, kPngName, PngDecode); }, {kPngName}},
        {kZstdName, [](benchmark::State& state) { OtherFormatBench(state, kZstdName, ZstdDecode); }, {kZstdName}},
        {kLz4Name, [](benchmark::State& state) { OtherFormatBench(state, kLz4Name, Lz4Decode); }, {kLz4Name}},
    };
    std::map<uint64_t, std::string> copies;
    for (const BenchFamily& family : kFamilies) {
        if (!Landed(family.source)) continue;
        std::vector<Dst> dsts(std::begin(kMainDestinations), std::end(kMainDestinations));
        if (std::find(dsts.begin(), dsts.end(), family.own) == dsts.end()) dsts.push_back(family.own);
        if (family.also != Dst::kCount) dsts.push_back(family.also);
        for (Dst dst : dsts) {
            // Which routines a host reaches: the scalar one with flags 0, with the SIMD flags the
            // SSE2 one where the pair has it (rowBytes and dst are 16-byte aligned here).
            Buffers& probe = TimedBuffers(0, RealRowBytes(dst, kWidth));
            const RoutineRow* scalar = SelectRoutine(Info(dst).code, family.source, kScalarFlags, probe.rowBytes,
                                                     probe.dstAligned);
            if (!scalar) continue;
            const bool sse2 = SelectRoutine(Info(dst).code, family.source, kSimdFlags, probe.rowBytes,
                                            probe.dstAligned) != scalar;
            const Source source = family.source;
            Entry entry{std::string(Info(source).name) + "/" + Info(dst).name + (sse2 ? "/scalar+sse2" : "/scalar"),
                        [source, dst, sse2](benchmark::State& state) { DecodeBench(state, source, dst, sse2); },
                        {CaseName({source, dst, kScalarFlags})}};
            if (sse2) entry.rows.push_back(CaseName({source, dst, kSimdFlags}));
            table.push_back(std::move(entry));
            const uint64_t bytes = RealRowBytes(dst, kWidth) * kHeight;
            std::string& names = copies[bytes];
            if (names.find(Info(dst).name) == std::string::npos)
                names += (names.empty() ? "" : ",") + std::string(Info(dst).name);
        }
    }
    for (const auto& [bytes, names] : copies) {
        const std::string name = "memcpy/" + names + " (" + std::to_string(bytes) + " bytes)";
        table.push_back({name, [name, bytes](benchmark::State& state) { MemcpyBench(state, name, bytes); }, {name}});
    }
    for (const Entry& entry : table) gRows.insert(gRows.end(), entry.rows.begin(), entry.rows.end());
    for (int round = 1; round <= kRounds; ++round)
        for (const Entry& entry : table)
            benchmark::RegisterBenchmark(entry.name.c_str(), [round, run = entry.run](benchmark::State& state) {
                gRound = round;
                run(state);
            })->Iterations(1);
}

// How closely a row's rounds pin its median: half the width of the median's 95 % confidence
// interval (from the order statistics, whatever the distribution), over the median.
double MedianHalfWidth(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const double n = double(values.size());
    const size_t low = size_t(std::max(0.0, std::floor((n - 1.96 * std::sqrt(n)) / 2)));
    return (values[values.size() - 1 - low] - values[low]) / 2 / Median(values);
}

// Says which round runs, then prints the table from every round.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.error_occurred) gFailures.emplace(r.run_name.function_name, r.error_message);
        if (gRound != shown_) {
            std::printf("round %d of %d\n", shown_ = gRound, kRounds);
            std::fflush(stdout);
        }
    }

    void Finalize() override
    {
        std::FILE* out = stdout;
        const double megapixels = double(kWidth) * kHeight / 1e6;
        std::fprintf(out,
                     "\n%d-bit build, %s, %dx%d, one core, this thread's processor time, %d rounds over the\n"
                     "table; ms per frame and QOI beside: the medians of the row's decodes and of the QOI\n"
                     "decodes, one right after each of the row's; ratio: the median of the rounds' ratios of\n"
                     "the two, +-: half its 95 %% confidence interval; / scalar: the median of the rounds'\n"
                     "ratios of an SSE2 row's decode to its scalar twin's, timed right before it\n",
                     int(8 * sizeof(void*)), Photo().origin.c_str(), kWidth, kHeight, kRounds);
        std::fprintf(out, "%-44s %10s %10s %11s %12s %6s %9s\n", "decode", "ms/frame", "MP/s", "QOI beside",
                     "ratio to QOI", "+-", "/ scalar");
        for (const std::string& name : gRows) {
            const auto it = gSamples.find(name);
            if (it == gSamples.end() || gFailures.count(name)) continue;
            const Samples& row = it->second;
            const double ms = Median(row.ms);
            std::fprintf(out, "%-44s %10.3f %10.1f %11.3f %12.3f %5.1f%%", name.c_str(), ms, megapixels / (ms / 1000),
                         Median(row.qoiMs), Median(row.ratios), 100 * MedianHalfWidth(row.ratios));
            if (!row.overScalar.empty()) std::fprintf(out, " %9.3f", Median(row.overScalar));
            std::fprintf(out, "\n");
        }
        for (const auto& [name, why] : gFailures) std::fprintf(out, "%-44s FAILED: %s\n", name.c_str(), why.c_str());

        const OtherFormats& f = Others();
        const double pixels = double(kWidth) * kHeight;
        std::fprintf(out, "\n%-24s %12s %8s %10s %10s\n", "compressed size", "bytes", "bits/px", "/ QOI", "/ PNG");
        const auto size = [&](const std::string& name, size_t bytes) {
            std::fprintf(out, "%-24s %12zu %8.2f %10.3f %10.3f\n", name.c_str(), bytes, 8.0 * bytes / pixels,
                         double(bytes) / f.qoi.size(), double(bytes) / f.png.size());
        };
        size("raw RGB", Photo().rgb.size());
        size("QOI", f.qoi.size());
        size("PNG (libspng)", f.png.size());
        size("zstd -1", f.zstd.size());
        size("LZ4", f.lz4.size());
        for (const BenchFamily& family : kFamilies)
            if (Landed(family.source)) size(Info(family.source).name, DataOf(family.source).frame.size());
        std::fflush(out);
    }

private:
    int shown_ = 0;
};

// Pins the process to the core it runs on, so every row runs where the others did.
void PinToOneCore()
{
    const int cpu = sched_getcpu();
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu < 0 ? 0 : cpu, &set);
    if (sched_setaffinity(0, sizeof set, &set) == 0) std::printf("pinned to core %d\n", cpu < 0 ? 0 : cpu);
    else std::printf("could not pin to one core\n");
}

}  // namespace

int main(int argc, char** argv)
{
    PinToOneCore();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Photo();
    Others();
    RegisterAll();
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
