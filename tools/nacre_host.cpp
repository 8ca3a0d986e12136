// nacre-host: does with Nacre frames what a QuickTime application does with a
// movie's frames. It registers the component file through the in-process
// QuickTime, opens a decompression sequence on one of its components, and
// decodes each frame whole into the destination pixel format asked for, through
// the component's band cycle; then it writes each picture as a PNG file (or the
// destination's bytes) and reports frames per second.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <new>

#include "core/nacre_decoder.h"
#include "core/source_formats.h"
#include "decoders/common/worst_case_sizes.h"
#include "platform/quicktime/standin.h"
#include "tools/host_images.h"

namespace fs = std::filesystem;
using nacre::host::DestinationFormat;

namespace {

constexpr OSType Q(const char (&s)[5]) { return NACRE_FOUR_CC(s[0], s[1], s[2], s[3]); }

struct Options {
    std::vector<std::string> frames;
    int width = 0, height = 0;
    std::string format = "32";
    std::string component = "universal";
    std::string colorSpace = "none";
    std::string output = "decoded";
    std::string componentFile;
    std::string quickTime = "7.6";
    std::string accuracy = "normal";
    std::string afterEffects;
    int repeat = 1;
    int chunk = 0;
    bool raw = false;
    bool noOutput = false;
    bool direct = false;
    bool list = false;
    bool quiet = false;
};

// The components by the names a user gives them; the subtype's digit is the dispatcher's number.
const std::map<std::string, OSType> kComponentNames = {
    {"universal", Q("Ncr0")}, {"rgb8", Q("Ncr1")},      {"ycc444-8", Q("Ncr2")},  {"ycc422-8", Q("Ncr3")},
    {"8bw", Q("Ncr4")},       {"ycc444-10", Q("Ncr5")}, {"ycc422-10", Q("Ncr6")}, {"rgb10", Q("Ncr7")},
};

int Fail(const std::string& message)
{
    std::fprintf(stderr, "nacre-host: %s\n", message.c_str());
    return 1;
}

std::string Hex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

// QuickTime's version as Gestalt reports it: "7.6" is 0x07600000.
std::optional<uint32_t> ParseQuickTimeVersion(const std::string& text)
{
    unsigned major = 0, minor = 0, bug = 0;
    const int n = std::sscanf(text.c_str(), "%u.%u.%u", &major, &minor, &bug);
    if (n < 1 || major > 99 || minor > 15 || bug > 15) return std::nullopt;
    return uint32_t(major / 10 << 28 | major % 10 << 24 | minor << 20 | bug << 16);
}

std::string DefaultComponentFile()
{
    if (const char* env = std::getenv("NACRE_COMPONENT_FILE")) return env;
    std::error_code ec;
    const fs::path beside =
        fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "component" / "NacreVideoReader.qtx";
    if (!ec && fs::exists(beside)) return beside.string();
    return NACRE_BUILT_COMPONENT_FILE;
}

// The most bytes one frame can be delivered in: QuickTime's data sizes are 32-bit.
constexpr uint64_t kMostDeliveredBytes = INT32_MAX;

struct Frame {
    std::string path;
    std::vector<uint8_t> bytes;
    const nacre::SourceInfo* source;
};

// Reads `in` onto the end of `bytes` until it ends or `most` bytes are there; false when
// the stream fails. Nothing beyond `most` is read, whatever the file, device or pipe.
bool ReadUpTo(std::istream& in, std::vector<uint8_t>& bytes, uint64_t most)
{
    constexpr size_t kPiece = 1 << 20;
    while (bytes.size() < most) {
        const size_t have = bytes.size();
        const size_t want = size_t(std::min<uint64_t>(kPiece, most - have));
        bytes.resize(have + want);
        in.read(reinterpret_cast<char*>(bytes.data() + have), std::streamsize(want));
        bytes.resize(have + size_t(in.gcount()));
        if (in.eof()) return true;
        if (!in) return false;
    }
    return true;
}

// Reads a frame file and checks what can be checked before decoding it. The header names
// the source, and with the width and height that bounds the frame: a file is read no
// further than the largest frame it can be and one byte more, so that any file, device or
// pipe is refused in bounded time and memory.
std::optional<Frame> ReadFrame(const std::string& path, const Options& o, std::string* error)
{
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        *error = path + ": is a folder, not a frame file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    Frame f{path, {}, nullptr};
    if (!in || !ReadUpTo(in, f.bytes, kNacreFrameHeaderBytes)) {
        *error = path + ": cannot be read";
        return std::nullopt;
    }
    if (f.bytes.size() < kNacreFrameHeaderBytes) {
        *error = path + ": truncated frame: " + std::to_string(f.bytes.size()) + " bytes, shorter than the " +
                 std::to_string(kNacreFrameHeaderBytes) + "-byte frame header";
        return std::nullopt;
    }
    const bool word0 = std::equal(f.bytes.begin(), f.bytes.begin() + 4, "Nacr") ||
                       std::equal(f.bytes.begin(), f.bytes.begin() + 4, "Zaro");
    static const uint8_t kRest[] = {0x0D, 0x0A, 0x00, 0x0A};
    const bool rest = std::equal(f.bytes.begin() + 4, f.bytes.begin() + 8, kRest) &&
                      (f.bytes[8] == 0xFF || f.bytes[8] == 0xAD) &&
                      std::equal(f.bytes.begin() + 9, f.bytes.begin() + 16, "FenLark");
    if (!word0 || !rest) {
        *error = path + ": not a Nacre frame (its 16-byte signature is wrong)";
        return std::nullopt;
    }
    const uint32_t code = NacreNormalizeSourceFormat(uint32_t(f.bytes[16]) | uint32_t(f.bytes[17]) << 8 |
                                                     uint32_t(f.bytes[18]) << 16 | uint32_t(f.bytes[19]) << 24);
    for (const nacre::SourceInfo& s : nacre::kSourceInfo)
        if (s.code == code) f.source = &s;
    if (!f.source) {
        *error = path + ": unknown source format code " + Hex(code);
        return std::nullopt;
    }
    // The sizes a frame of the source can have at this width and height (in 64 bits: the
    // largest frames are bigger than a 32-bit count): at most the worst case, and at least
    // a row flag and one bit a pixel for every row, since every codeword takes a bit.
    const uint64_t w = uint64_t(o.width), h = uint64_t(o.height);
    const uint64_t smallest = uint64_t(kNacreFrameHeaderBytes) + (h * (1 + w) + 7) / 8;
    const uint64_t largest = uint64_t(kNacreFrameHeaderBytes) +
                             nacre::WorstCaseFrameBytes<uint64_t>(nacre::Source(f.source - nacre::kSourceInfo), w, h) + 16;
    const uint64_t most = std::min(largest, kMostDeliveredBytes);
    // A regular file tells its size: one too long is refused unread. Anything else is read
    // to one byte past the most it may hold, beyond which its length stays unknown.
    const uintmax_t fileSize = fs::is_regular_file(path, ec) ? fs::file_size(path, ec) : 0;
    const bool unread = !ec && fileSize > most;
    if (!unread && !ReadUpTo(in, f.bytes, most + 1)) {
        *error = path + ": cannot be read";
        return std::nullopt;
    }
    const uint64_t size = unread ? uint64_t(fileSize) : f.bytes.size();
    const std::string length = unread || size <= most ? std::to_string(size) + " bytes, " : "";
    const std::string frameSize = std::to_string(o.width) + "x" + std::to_string(o.height);
    if (size > largest) {
        *error = path + ": wrong size: " + length + "longer than any " + frameSize + " " + f.source->name +
                 " frame (at most " + std::to_string(largest) + " bytes); give its real width and height";
        return std::nullopt;
    }
    if (size > most) {
        *error = path + ": too large: " + length + "longer than the " + std::to_string(kMostDeliveredBytes) +
                 " bytes QuickTime delivers as one frame";
        return std::nullopt;
    }
    if (size < smallest) {
        *error = path + ": truncated frame: " + std::to_string(size) + " bytes, fewer than any " + frameSize +
                 " frame holds";
        return std::nullopt;
    }
    return f;
}

std::string DecodeError(ComponentResult r, const Frame& f, const Options& o, const DestinationFormat& d)
{
    const std::string where = f.path + ": ";
    switch (r) {
    case readErr: return where + "not a frame the component accepts (its signature is wrong)";
    case codecBadDataErr:
        return where + "does not decode at " + std::to_string(o.width) + "x" + std::to_string(o.height) + " into '" +
               d.name + "': the frame is truncated or damaged, or it is not " + std::to_string(o.width) + "x" +
               std::to_string(o.height);
    case codecRowBytesErr: return where + "destination rows too short for '" + d.name + "'";
    case memFullErr: return where + "out of memory";
    default: return where + "QuickTime error " + std::to_string(r);
    }
}

// A destination buffer whose first byte is 16-byte aligned, not filled (the frames fill
// it); base is null when it cannot be allocated.
struct Buffer {
    std::unique_ptr<uint8_t[]> storage;
    uint8_t* base = nullptr;
    explicit Buffer(size_t bytes) : storage(new (std::nothrow) uint8_t[bytes + 16])
    {
        if (storage) base = storage.get() + ((16 - reinterpret_cast<uintptr_t>(storage.get()) % 16) % 16);
    }
};

// What a run that writes leaves behind if it fails: nothing. The staging folder always
// goes; unless the run is done, so do the outputs already moved into place and every
// folder the run created (deepest first; only while empty).
struct OutputCleanup {
    fs::path staging;
    std::vector<fs::path> createdFolders;
    std::vector<fs::path> moved;
    bool done = false;
    ~OutputCleanup()
    {
        std::error_code ignored;
        if (!staging.empty()) fs::remove_all(staging, ignored);
        if (done) return;
        for (const fs::path& p : moved) fs::remove(p, ignored);
        for (const fs::path& p : createdFolders) fs::remove(p, ignored);
    }
};

class Progress {
public:
    Progress(size_t total, bool quiet) : total_(total), quiet_(quiet), tty_(isatty(2)) {}
    void Update(size_t done, double seconds)
    {
        if (quiet_ || seconds - last_ < (tty_ ? 0.5 : 5.0) || seconds < 2.0) return;
        last_ = seconds;
        std::fprintf(stderr, "%sdecoded %zu of %zu frames, %.1f frames/s%s", tty_ ? "\r" : "", done, total_,
                     done / seconds, tty_ ? "" : "\n");
        shown_ = true;
    }
    ~Progress()
    {
        if (shown_ && tty_) std::fprintf(stderr, "\n");
    }

private:
    size_t total_;
    bool quiet_, tty_;
    double last_ = 0;
    bool shown_ = false;
};

int Run(const Options& o)
{
    const std::string componentFile = o.componentFile.empty() ? DefaultComponentFile() : o.componentFile;
    std::vector<Component> registered;
    std::string message;
    if (nacre::qt::RegisterComponentFile(componentFile, &registered, &message) != noErr) return Fail(message);
    if (o.list) {
        for (Component c : nacre::qt::RegisteredComponents(decompressorComponentType)) {
            const auto d = *nacre::qt::GetComponentDetails(c);
            std::printf("'%s' %-34s version 0x%X, entry %s%s%s\n",
                        nacre::host::FormatName(d.description.componentSubType).c_str(), d.name.c_str(), d.version,
                        d.exportName.empty() ? "(QuickTime's own)" : d.exportName.c_str(), d.file.empty() ? "" : " in ",
                        d.file.c_str());
        }
        return 0;
    }
    if (o.width < 1 || o.width > 32767 || o.height < 1 || o.height > 32767)
        return Fail("wrong size: width and height must be 1 to 32767");
    const auto format = nacre::host::FindDestinationFormat(o.format);
    if (!format)
        return Fail("unknown destination pixel format '" + o.format +
                    "'; known: " + nacre::host::KnownDestinationNames());
    const std::map<std::string, std::array<uint16_t, 3>> kColorSpaces = {
        {"601", {6, 1, 6}}, {"709", {1, 1, 1}}, {"240m", {7, 7, 7}}};
    if (o.colorSpace != "none" && !kColorSpaces.count(o.colorSpace))
        return Fail("unknown colour space '" + o.colorSpace + "'; known: none, 601, 709, 240m");
    const auto quickTime = ParseQuickTimeVersion(o.quickTime);
    if (!quickTime) return Fail("unknown QuickTime version '" + o.quickTime + "'");
    OSType subtype = 0;
    if (kComponentNames.count(o.component))
        subtype = kComponentNames.at(o.component);
    else if (o.component.size() == 4 && o.component.rfind("Ncr", 0) == 0 && o.component[3] >= '0' &&
             o.component[3] <= '7')
        subtype = NACRE_FOUR_CC('N', 'c', 'r', o.component[3]);
    else
        return Fail("unknown component '" + o.component +
                    "'; known: universal, rgb8, rgb10, ycc444-8, ycc444-10, ycc422-8, ycc422-10, 8bw, Ncr0 to Ncr7");
    if (o.repeat < 1) return Fail("--repeat must be 1 or more");
    if (o.chunk < 0) return Fail("--chunk must be 0 (whole frames) or more");
    if (o.accuracy != "normal" && o.accuracy != "high")
        return Fail("unknown accuracy '" + o.accuracy + "'; known: normal, high");

    // The output folder, checked before anything is read, decoded or written.
    const bool writing = !o.noOutput;
    const fs::path outDir = o.output;
    fs::path outFolder;
    if (writing) {
        std::error_code ec;
        if (outDir.empty()) return Fail("the output folder is empty: give -o a folder, or --no-output");
        outFolder = fs::absolute(outDir, ec).lexically_normal();
        if (ec) return Fail("unusable output folder " + outDir.string() + ": " + ec.message());
        // The folder, or the nearest of its parents that exists (the rest is created), must be a folder.
        fs::path existing = outFolder;
        while (!fs::exists(existing, ec) && existing != existing.parent_path()) existing = existing.parent_path();
        if (!fs::is_directory(existing, ec))
            return Fail("unusable output folder " + outDir.string() + ": " + existing.string() + " is not a folder");
    }

    // The machine: QuickTime's version, and the host QuickTime tells the component about.
    nacre::qt::SetQuickTimeVersion(*quickTime);
    if (!o.afterEffects.empty()) {
        const auto version = ParseQuickTimeVersion(o.afterEffects);
        if (!version) return Fail("unknown After Effects version '" + o.afterEffects + "'");
        const uint32_t ms = (*version >> 28) * 10 + (*version >> 24 & 15);
        nacre::qt::SetHostExecutable("C:\\Program Files\\Adobe\\After Effects\\Support Files\\AfterFX.exe",
                                     nacre::qt::HostVersion{ms << 16, ms << 16});
    }

    if (o.frames.empty()) return Fail("no frames given");
    const ComponentDescription looking{decompressorComponentType, subtype, NACRE_FOUR_CC('F', 'n', 'L', 'k'), 0, 0};
    const Component codec = FindNextComponent(nullptr, &looking);
    if (!codec) return Fail(componentFile + " holds no component '" + nacre::host::FormatName(subtype) + "'");

    // Every frame is read and checked before anything is decoded or written.
    std::vector<Frame> frames;
    for (const std::string& path : o.frames) {
        std::string error;
        auto frame = ReadFrame(path, o, &error);
        if (!frame) return Fail(error);
        frames.push_back(std::move(*frame));
    }

    // The movie's image description: size, the source format ('Zaro'), the colour space ('colr').
    ImageDescriptionHandle desc = nacre::qt::NewImageDescription(subtype, int16_t(o.width), int16_t(o.height), 0);
    const uint32_t code = frames[0].source->code;
    nacre::qt::AddImageDescriptionExtension(
        desc, Q("Zaro"),
        std::vector<uint8_t>{uint8_t(code), uint8_t(code >> 8), uint8_t(code >> 16), uint8_t(code >> 24)});
    ColorSpace colorSpace = kColorSpaceRec601;
    if (o.colorSpace != "none") {
        const auto& nclc = kColorSpaces.at(o.colorSpace);
        nacre::qt::AddImageDescriptionExtension(desc, Q("colr"),
                                                nacre::qt::NclcColorExtension(nclc[0], nclc[1], nclc[2]));
        colorSpace = o.colorSpace == "709"    ? kColorSpaceRec709
                     : o.colorSpace == "240m" ? kColorSpaceSMPTE240M
                                              : kColorSpaceRec601;
    }
    struct DescriptionOwner {
        ImageDescriptionHandle h;
        ~DescriptionOwner() { DisposeHandle(reinterpret_cast<Handle>(h)); }
    } descOwner{desc};

    const int64_t rowBytes = int64_t(nacre::host::DestinationRowBytes(format->layout, o.width));
    const Buffer destination(size_t(rowBytes) * size_t(o.height));
    if (!destination.base)
        return Fail("cannot allocate the " + std::to_string(o.width) + "x" + std::to_string(o.height) + " '" +
                    format->name + "' destination (" + std::to_string(size_t(rowBytes) * size_t(o.height)) +
                    " bytes): not enough memory");
    nacre::qt::SequenceSetup setup;
    setup.codec = codec;
    setup.description = desc;
    setup.destination.baseAddr = reinterpret_cast<Ptr>(destination.base);
    setup.destination.rowBytes = int32_t(rowBytes);
    setup.destination.bounds = {0, 0, int16_t(o.height), int16_t(o.width)};
    setup.destination.pixelFormat = format->code;
    setup.accuracy = o.accuracy == "high" ? 0x300 : codecNormalQuality;
    nacre::qt::DecompressionSequence* seq = nullptr;
    if (OSErr err = nacre::qt::DecompressSequenceBegin(&seq, setup); err != noErr)
        return Fail("the component cannot start a sequence: QuickTime error " + std::to_string(err));
    struct SequenceOwner {
        nacre::qt::DecompressionSequence* s;
        ~SequenceOwner() { nacre::qt::DecompressSequenceEnd(s); }
    } seqOwner{seq};

    const std::vector<OSType> wanted = nacre::qt::WantedPixelFormats(seq);
    if (std::find(wanted.begin(), wanted.end(), format->code) == wanted.end()) {
        std::string offered;
        for (OSType w : wanted) offered += (offered.empty() ? "" : ", ") + nacre::host::FormatName(w);
        return Fail("component '" + nacre::host::FormatName(subtype) + "' does not offer '" + format->name + "' for " +
                    frames[0].source->name + " frames" + (offered.empty() ? "" : " (it offers " + offered + ")"));
    }

    // Outputs go to a staging folder and move into place only when every frame has decoded.
    const fs::path staging = outDir / (".nacre-host-" + std::to_string(getpid()));
    std::error_code ec;
    OutputCleanup cleanup;
    if (writing) {
        fs::path folder = outFolder;
        if (folder.filename().empty()) folder = folder.parent_path();
        while (!folder.empty() && !fs::exists(folder, ec) && folder != folder.parent_path()) {
            cleanup.createdFolders.push_back(folder);
            folder = folder.parent_path();
        }
        cleanup.staging = staging;
        fs::create_directories(staging, ec);
        if (ec) return Fail("cannot create " + staging.string() + ": " + ec.message());
    }

    std::vector<fs::path> outputs;
    const bool png = format->viewable && !o.raw;
    const size_t total = frames.size() * size_t(o.repeat);
    Progress progress(total, o.quiet);
    double decodeSeconds = 0;
    size_t decoded = 0;
    for (int pass = 0; pass < o.repeat; ++pass) {
        for (const Frame& f : frames) {
            const auto start = std::chrono::steady_clock::now();
            // A piece larger than the frame is the frame.
            const OSErr r = nacre::qt::DecompressSequenceFrame(seq, f.bytes.data(), int32_t(f.bytes.size()),
                                                               int32_t(std::min<size_t>(size_t(o.chunk), f.bytes.size())));
            decodeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (r != noErr) return Fail(DecodeError(r, f, o, *format));
            ++decoded;
            progress.Update(decoded, decodeSeconds);
            if (pass > 0 || !writing) continue;

            std::string name = fs::path(f.path).stem().string();
            for (int n = 2; std::find_if(outputs.begin(), outputs.end(),
                                         [&](const fs::path& p) {
                                             return p.stem() == name || p.stem().stem() == name;
                                         }) != outputs.end();
                 ++n)
                name = fs::path(f.path).stem().string() + "-" + std::to_string(n);
            std::string error;
            fs::path out;
            if (png) {
                out = staging / (name + ".png");
                const auto picture =
                    nacre::host::ToPicture(*format, destination.base, rowBytes, o.width, o.height, colorSpace);
                if (!nacre::host::WritePng(out.string(), picture, &error)) return Fail(error);
            } else {
                out = staging / (name + "." + format->name + ".raw");
                const size_t realRow = size_t(nacre::host::RealRowBytes(format->layout, o.width));
                std::vector<uint8_t> bytes;
                for (int32_t y = 0; y < o.height; ++y)
                    bytes.insert(bytes.end(), destination.base + y * rowBytes,
                                 destination.base + y * rowBytes + realRow);
                if (!nacre::host::WriteRaw(out.string(), bytes, &error)) return Fail(error);
            }
            outputs.push_back(out);
        }
    }

    // The same frames straight through the component's dispatcher, for comparison.
    double directSeconds = 0;
    if (o.direct) {
        const NacreDispatcher which = NacreDispatcher(subtype & 0xFF) - '0';
        std::vector<uint8_t> line(16 * size_t(o.width) + 1024);
        const DecodeFlags flags =
            NacreHasMMX() ? kDecodeFlagSIMD | (NacreHasIntegerSSE() ? kDecodeFlagIntegerSSE : 0) : 0;
        for (int pass = 0; pass < o.repeat; ++pass) {
            for (const Frame& f : frames) {
                int32_t wordIndex = 0;
                uint32_t bitOffset = 0;
                const auto start = std::chrono::steady_clock::now();
                NacreDecodeFrameWithLength(which, format->layout, o.width, o.height, int32_t(rowBytes),
                                           destination.base, colorSpace, &wordIndex, &bitOffset, f.bytes.data(), flags,
                                           line.data() + 16 - reinterpret_cast<uintptr_t>(line.data()) % 16,
                                           f.bytes.size());
                directSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
        }
    }

    // Every frame decoded: the outputs move into place.
    for (const fs::path& staged : outputs) {
        fs::rename(staged, outDir / staged.filename(), ec);
        if (ec) return Fail("cannot move " + staged.string() + " into " + outDir.string() + ": " + ec.message());
        cleanup.moved.push_back(outDir / staged.filename());
    }
    cleanup.done = true;
    const auto details = *nacre::qt::GetComponentDetails(codec);
    std::printf("decoded %zu frame%s of %dx%d into '%s' through '%s' (%s): %.1f frames/s\n", decoded,
                decoded == 1 ? "" : "s", o.width, o.height, format->name.c_str(),
                nacre::host::FormatName(subtype).c_str(), details.name.c_str(), decoded / decodeSeconds);
    if (o.direct)
        std::printf("the same frames through the dispatcher directly: %.1f frames/s\n", decoded / directSeconds);
    if (!outputs.empty())
        std::printf("wrote %zu %s file%s to %s\n", outputs.size(), png ? "PNG" : "raw", outputs.size() == 1 ? "" : "s",
                    outFolder.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    CLI::App app{
        "Decodes Nacre frames through the QuickTime decompressor components, as a QuickTime "
        "application does, and writes the pictures as PNG files.",
        "nacre-host"};
    app.add_option("frames", o.frames, "Compressed frame files, one frame each");
    app.add_option("-W,--width", o.width, "Width of the frames in pixels");
    app.add_option("-H,--height", o.height, "Height of the frames in pixels");
    app.add_option("-f,--format", o.format,
                   "Destination pixel format: 32, 24, 16, or four characters such as 2vuy, v210, b64a")
        ->capture_default_str();
    app.add_option("-c,--component", o.component,
                   "Component: universal, rgb8, rgb10, ycc444-8, ycc444-10, ycc422-8, ycc422-10, 8bw, or Ncr0 to Ncr7")
        ->capture_default_str();
    app.add_option("--color-space", o.colorSpace, "Colour space of the movie: none, 601, 709 or 240m")
        ->capture_default_str();
    app.add_option("-o,--output", o.output, "Folder the pictures go to")->capture_default_str();
    app.add_flag("--raw", o.raw, "Write the destination's bytes instead of PNG files");
    app.add_flag("--no-output", o.noOutput, "Decode only, write nothing");
    app.add_option("--repeat", o.repeat, "Decode every frame this many times (for timing)")->capture_default_str();
    app.add_option("--chunk", o.chunk, "Deliver frames in pieces of this many bytes through a data-loading procedure");
    app.add_option("--accuracy", o.accuracy, "Requested accuracy: normal or high")->capture_default_str();
    app.add_option("--quicktime", o.quickTime, "QuickTime version the machine has, such as 6.5 or 7.6")
        ->capture_default_str();
    app.add_option("--after-effects", o.afterEffects, "Run as Adobe After Effects of this version, such as 7.0");
    app.add_option("--component-file", o.componentFile,
                   "The component file (default: the one built beside this program)");
    app.add_flag("--direct", o.direct, "Also time the same frames through the frame dispatcher directly");
    app.add_flag("--list", o.list, "List the registered components and stop");
    app.add_flag("-q,--quiet", o.quiet, "No progress line");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    if (!o.list && (o.width == 0 || o.height == 0) && !o.frames.empty())
        return Fail("give the frames' width and height (-W and -H); the frames do not carry them");
    try {
        return Run(o);
    } catch (const std::bad_alloc&) {
        return Fail("out of memory");
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
