// nacre-samples: writes a sample frame of every source format that the test encoder
// writes and the decoders decode, made from a synthetic test picture (colour bars
// above, ramps of red, green, blue and grey below; alpha rising from left to right),
// one file a frame, named after its source format. With --picture camera the
// picture is the test encoder's camera-like one instead (smooth gradients with a
// little noise, every row coded), as the benchmarks decode.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "core/nacre_decoder.h"
#include "core/source_formats.h"
#include "support/test_encoder.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
    double r, g, b;  // 0 to 1
};

Rgb TestColour(int x, int y, int width, int height)
{
    static constexpr Rgb kBars[] = {{.75, .75, .75}, {.75, .75, 0}, {0, .75, .75}, {0, .75, 0},
                                    {.75, 0, .75},   {.75, 0, 0},   {0, 0, .75},   {0, 0, 0}};
    if (y < height * 2 / 3) return kBars[std::min(7, x * 8 / width)];
    const double t = width > 1 ? double(x) / (width - 1) : 0;
    switch (std::min(3, (y - height * 2 / 3) * 4 / std::max(1, height - height * 2 / 3))) {
    case 0: return {t, 0, 0};
    case 1: return {0, t, 0};
    case 2: return {0, 0, t};
    default: return {t, t, t};
    }
}

// The picture in the source's own samples: RGB at full range, or Y'CbCr (Rec. 601)
// at video levels, at the source's bit depth (8bw chroma in two's complement).
nacre::testenc::Picture MakeTestPicture(const nacre::SourceInfo& source, int width, int height)
{
    auto picture = nacre::testenc::MakePicture(width, height, source.bitDepth);
    const double max = (1 << source.bitDepth) - 1, scale = max / 255;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb c = TestColour(x, y, width, height);
            uint16_t s[4];
            if (source.model == nacre::ColourModel::kRGB) {
                s[0] = uint16_t(std::lround(c.r * max));
                s[1] = uint16_t(std::lround(c.g * max));
                s[2] = uint16_t(std::lround(c.b * max));
            } else {
                const double luma = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
                // Sources coding luma minus 16 (" YbR", "AYbR", " ybR", "AybR") hold black at 0.
                const double black = std::string_view(source.name).find("8bu") != std::string_view::npos ? 0 : 16;
                s[0] = uint16_t(std::lround((black + 219 * luma) * scale));
                s[1] = uint16_t(std::lround((128 + 224 * (c.b - luma) / 1.772) * scale));
                s[2] = uint16_t(std::lround((128 + 224 * (c.r - luma) / 1.402) * scale));
                // The 8bw sources store chroma as two's-complement bytes, 0 for no colour.
                if (source.model == nacre::ColourModel::kYCbCr8bw)
                    for (int ch : {1, 2}) s[ch] = uint16_t((s[ch] - 128) & 255);
            }
            s[3] = uint16_t(std::lround(max * (width > 1 ? double(x) / (width - 1) : 1)));
            for (int ch = 0; ch < 4; ++ch) picture.At(x, y, ch) = s[ch];
        }
    }
    return picture;
}

// Whether the decoders decode the source yet: the frame into the first destination they would offer.
bool Decodes(const nacre::SourceInfo& source, const std::vector<uint8_t>& frame, int width, int height)
{
    const uint32_t dst = source.model == nacre::ColourModel::kYCbCr8bw ? 0x79757675 /* 'yuvu' */ : 32;
    std::vector<uint8_t> image(size_t(width) * height * 4 + 64), line(16 * size_t(width) + 1024);
    int32_t wordIndex = 0;
    uint32_t bitOffset = 0;
    const DecodeStatus status = NacreDecodeFrameWithLength(kNacreDispatchUniversal, dst, width, height, 4 * width,
                                                           image.data(), kColorSpaceRec601, &wordIndex, &bitOffset,
                                                           frame.data(), 0, line.data(), frame.size());
    return status == kDecodeOK;
}

}  // namespace

int main(int argc, char** argv)
{
    int width = 640, height = 360;
    std::string output = "frames";
    std::string kind = "bars";
    std::vector<std::string> only;
    CLI::App app{"Writes a sample frame of every source format the decoders decode.", "nacre-samples"};
    app.add_option("-W,--width", width, "Width in pixels")->capture_default_str();
    app.add_option("-H,--height", height, "Height in pixels")->capture_default_str();
    app.add_option("-o,--output", output, "Folder the frames go to")->capture_default_str();
    app.add_option("--picture", kind, "bars (colour bars and ramps) or camera (gradients with noise)")
        ->capture_default_str()
        ->check(CLI::IsMember({"bars", "camera"}));
    app.add_option("--source", only, "Only these source formats (such as RGB8bfp)");
    CLI11_PARSE(app, argc, argv);
    if (width < 1 || height < 1 || width > 32767 || height > 32767) {
        std::fprintf(stderr, "nacre-samples: width and height must be 1 to 32767\n");
        return 1;
    }
    std::error_code ec;
    fs::create_directories(output, ec);
    int written = 0;
    for (const auto& family : nacre::testenc::Families()) {
        const nacre::SourceInfo* source = nullptr;
        for (const nacre::SourceInfo& s : nacre::kSourceInfo)
            if (s.code == family.sourceFormat) source = &s;
        if (!source || (!only.empty() && std::find(only.begin(), only.end(), source->name) == only.end())) continue;
        const bool camera = kind == "camera";
        const auto picture = camera ? nacre::testenc::MakeSyntheticPicture(width, height, 2024, source->bitDepth)
                                    : MakeTestPicture(*source, width, height);
        const auto frame =
            camera ? nacre::testenc::EncodeFrame(source->code, picture, nacre::testenc::RowKind::Coded).bytes
                   : nacre::testenc::EncodeFrame(source->code, picture, nacre::testenc::MixedRows(height, 1)).bytes;
        if (!Decodes(*source, frame, width, height)) continue;
        const fs::path path = fs::path(output) / (std::string(source->name) + ".nacre");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(frame.data()), std::streamsize(frame.size()));
        if (!out) {
            std::fprintf(stderr, "nacre-samples: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%-16s %dx%d %9zu bytes  %s\n", source->name, width, height, frame.size(), path.c_str());
        ++written;
    }
    if (written == 0) {
        std::fprintf(stderr, "nacre-samples: no source format both encodes and decodes yet\n");
        return 1;
    }
    return 0;
}
