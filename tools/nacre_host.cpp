// nacre-host: does with Nacre frames what a QuickTime application does with a
// movie's frames. It registers the component file through the in-process
// QuickTime, opens a decompression sequence on one of its components, and
// decodes each frame whole into the destination pixel format asked for, through
// the component's band cycle; then it writes each picture as a PNG file (or the
// destination's bytes) and reports frames per second.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
// it); base is null when it cannot be allocated, also when the address space cannot hold it.
struct Buffer {
    std::unique_ptr<uint8_t[]> storage;
    uint8_t* base = nullptr;
    explicit Buffer(uint64_t bytes)
        : storage(bytes <= uint64_t(PTRDIFF_MAX) - 16 ? new (std::nothrow) uint8_t[size_t(bytes) + 16] : nullptr)
    {
        if (storage) base = storage.get() + ((16 - reinterpret_cast<uintptr_t>(storage.get()) % 16) % 16);
    }
};

// The output folder as the filesystem reaches it: absolute, each symbolic link on the way
// followed where it stands (so that ".." after a link leaves the link's target, as the
// filesystem takes it), and the part that does not exist yet, which the run creates, as
// plain names after it. Refused, with why in *error: a name on the way that is not a folder,
// and a link that leads nowhere (to nothing, or a loop), which the run could neither write
// through nor create a folder in place of.
std::optional<fs::path> ResolveOutputFolder(const fs::path& folder, std::string* error)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(folder, ec);
    if (ec) {
        *error = ec.message();
        return std::nullopt;
    }
    fs::path resolved = absolute.root_path();
    bool missing = false;  // what is resolved so far does not exist
    for (const fs::path& name : absolute.relative_path()) {
        if (name.empty() || name == ".") continue;
        if (name == "..") {  // the parent of what is resolved so far, which holds no link
            resolved = resolved.parent_path();
            missing = false;  // the next name is looked up again
            continue;
        }
        resolved /= name;
        if (missing) continue;
        const fs::file_status status = fs::symlink_status(resolved, ec);
        if (status.type() == fs::file_type::not_found) {
            missing = true;
            continue;
        }
        if (ec) {
            *error = resolved.string() + ": " + ec.message();
            return std::nullopt;
        }
        if (fs::is_symlink(status)) {
            const fs::path target = fs::canonical(resolved, ec);
            if (ec) {
                std::error_code unread;
                const fs::path link = fs::read_symlink(resolved, unread);
                *error = resolved.string() + " is a symbolic link " +
                         (ec == std::errc::too_many_symbolic_link_levels ? std::string("loop")
                          : ec == std::errc::no_such_file_or_directory
                              ? "to " + link.string() + ", which does not exist"
                              : "that cannot be followed: " + ec.message());
                return std::nullopt;
            }
            resolved = target;
        }
        if (!fs::is_directory(resolved, ec)) {
            *error = resolved.string() + " is not a folder";
            return std::nullopt;
        }
    }
    return resolved;
}

// Why the run may not put a file at `path`; nothing when it may: the name is free, or a file
// of the user's is there, which is replaced only when the whole run succeeds. A folder, a
// symbolic link or anything else of that name is the user's and stays as it is.
std::optional<std::string> Unwritable(const fs::path& path)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    switch (status.type()) {
    case fs::file_type::not_found:
    case fs::file_type::regular: return std::nullopt;
    case fs::file_type::directory: return "cannot write " + path.string() + ": a folder of that name is there";
    case fs::file_type::symlink: return "cannot write " + path.string() + ": a symbolic link of that name is there";
    default:
        return "cannot write " + path.string() + ": " +
               (ec ? ec.message() : std::string("something that is not a file is there"));
    }
}

// The name of each frame's output: its file's stem, with "-2", "-3" and so on where another
// frame's output has the name already.
std::vector<std::string> OutputNames(const std::vector<std::string>& frames)
{
    std::vector<std::string> names;
    for (const std::string& path : frames) {
        const std::string stem = fs::path(path).stem().string();
        std::string name = stem;
        for (int n = 2; std::find(names.begin(), names.end(), name) != names.end(); ++n)
            name = stem + "-" + std::to_string(n);
        names.push_back(name);
    }
    return names;
}

// What a run that writes changes, undone unless the whole run succeeds. The staging folder
// and what is left in it go; unless the run is done, the outputs moved into place go, the
// user's files they replaced come back, and the folders the run created go, deepest first
// and only while empty. Nothing else is removed: only names this run made, never a link or
// anything of the user's. A replaced file that cannot be put back is kept, and said where.
struct OutputChanges {
    std::vector<fs::path> createdFolders;  // in the order they were made
    fs::path staging;                      // empty until made
    std::vector<fs::path> staged;          // the outputs written in it
    struct Placed {
        fs::path path;
        fs::path replaced;  // the user's file it replaced, set aside in the staging folder
        bool moved;         // the output is at `path`
    };
    std::vector<Placed> placed;
    bool done = false;
    ~OutputChanges()
    {
        std::error_code ignored;
        bool kept = false;
        for (auto p = placed.rbegin(); p != placed.rend(); ++p) {
            if (done) {
                if (!p->replaced.empty()) fs::remove(p->replaced, ignored);
                continue;
            }
            if (p->moved) fs::remove(p->path, ignored);
            if (p->replaced.empty()) continue;
            std::error_code ec;
            fs::rename(p->replaced, p->path, ec);
            if (ec) {
                kept = true;
                std::fprintf(stderr, "nacre-host: cannot put %s back (%s): it is kept as %s\n", p->path.c_str(),
                             ec.message().c_str(), p->replaced.c_str());
            }
        }
        for (const fs::path& p : staged) fs::remove(p, ignored);
        if (!staging.empty() && !kept) ::rmdir(staging.c_str());
        if (done) return;
        for (auto p = createdFolders.rbegin(); p != createdFolders.rend(); ++p) ::rmdir(p->c_str());
    }
};

// Creates the folders of `folder` that are not there, each recorded as the run's own once
// made; then the staging folder in it. An error message, or nothing.
std::optional<std::string> MakeOutputFolders(const fs::path& folder, OutputChanges& changes)
{
    fs::path made;
    for (const fs::path& name : folder) {
        made /= name;
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(made, ec);
        if (fs::is_directory(status)) continue;
        if (status.type() != fs::file_type::not_found)
            return "cannot create " + made.string() + ": it is there, not a folder";
        if (!fs::create_directory(made, ec) || ec)
            return "cannot create " + made.string() + ": " + (ec ? ec.message() : "it appeared meanwhile");
        changes.createdFolders.push_back(made);
    }
    std::string staging = (folder / ".nacre-host-XXXXXX").string();
    if (!::mkdtemp(staging.data()))
        return "cannot create a staging folder in " + folder.string() + ": " + std::strerror(errno);
    changes.staging = staging;
    return std::nullopt;
}

// The outputs from the staging folder into `folder`, each checked before any is moved; an
// existing file is set aside in the staging folder first, so that it can come back. An
// error message, or nothing.
std::optional<std::string> PlaceOutputs(const fs::path& folder, OutputChanges& changes)
{
    for (const fs::path& staged : changes.staged)
        if (auto why = Unwritable(folder / staged.filename())) return why;
    for (const fs::path& staged : changes.staged) {
        const fs::path path = folder / staged.filename();
        std::error_code ec;
        OutputChanges::Placed& p = changes.placed.emplace_back(OutputChanges::Placed{path, {}, false});
        if (fs::exists(fs::symlink_status(path, ec))) {
            const fs::path aside = changes.staging / (staged.filename().string() + ".replaced");
            fs::rename(path, aside, ec);
            if (ec) return "cannot replace " + path.string() + ": " + ec.message();
            p.replaced = aside;
        }
        fs::rename(staged, path, ec);
        if (ec) return "cannot move " + staged.string() + " into " + folder.string() + ": " + ec.message();
        p.moved = true;
    }
    return std::nullopt;
}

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

    // The output folder, resolved once and used as resolved from here on, and the files the
    // run would write in it, checked before anything is read, decoded or written.
    const bool writing = !o.noOutput;
    const bool png = format->viewable && !o.raw;
    const std::string suffix = png ? ".png" : "." + format->name + ".raw";
    const std::vector<std::string> outputNames = OutputNames(o.frames);
    fs::path outFolder;
    // The folder as it resolves now, refused when it no longer resolves as it did.
    auto stillResolves = [&](const char* when) -> std::optional<std::string> {
        std::string error;
        const auto folder = ResolveOutputFolder(o.output, &error);
        if (!folder) return "unusable output folder " + o.output + ": " + error;
        if (*folder != outFolder)
            return "the output folder " + o.output + " changed " + when + ": it was " + outFolder.string() +
                   ", it is " + folder->string();
        return std::nullopt;
    };
    if (writing) {
        if (o.output.empty()) return Fail("the output folder is empty: give -o a folder, or --no-output");
        std::string error;
        const auto folder = ResolveOutputFolder(o.output, &error);
        if (!folder) return Fail("unusable output folder " + o.output + ": " + error);
        outFolder = *folder;
        for (const std::string& name : outputNames)
            if (auto why = Unwritable(outFolder / (name + suffix))) return Fail(*why);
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

    // In 64 bits: at 32 bits the largest destinations are more than a size_t counts.
    const int64_t rowBytes = int64_t(nacre::host::DestinationRowBytes(format->layout, o.width));
    const uint64_t destinationBytes = uint64_t(rowBytes) * uint64_t(o.height);
    const Buffer destination(destinationBytes);
    if (!destination.base)
        return Fail("cannot allocate the " + std::to_string(o.width) + "x" + std::to_string(o.height) + " '" +
                    format->name + "' destination (" + std::to_string(destinationBytes) + " bytes): not enough memory");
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

    // Outputs go to a staging folder in the output folder and move into place only when every
    // frame has decoded.
    OutputChanges changes;
    if (writing) {
        if (auto why = stillResolves("while the frames were read")) return Fail(*why);
        if (auto why = MakeOutputFolders(outFolder, changes)) return Fail(*why);
    }

    const size_t total = frames.size() * size_t(o.repeat);
    Progress progress(total, o.quiet);
    double decodeSeconds = 0;
    size_t decoded = 0;
    for (int pass = 0; pass < o.repeat; ++pass) {
        for (size_t i = 0; i < frames.size(); ++i) {
            const Frame& f = frames[i];
            const auto start = std::chrono::steady_clock::now();
            // A piece larger than the frame is the frame.
            const OSErr r = nacre::qt::DecompressSequenceFrame(seq, f.bytes.data(), int32_t(f.bytes.size()),
                                                               int32_t(std::min<size_t>(size_t(o.chunk), f.bytes.size())));
            decodeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (r != noErr) return Fail(DecodeError(r, f, o, *format));
            ++decoded;
            progress.Update(decoded, decodeSeconds);
            if (pass > 0 || !writing) continue;

            std::string error;
            const fs::path out = changes.staging / (outputNames[i] + suffix);
            changes.staged.push_back(out);
            if (png) {
                const auto picture =
                    nacre::host::ToPicture(*format, destination.base, rowBytes, o.width, o.height, colorSpace);
                if (!nacre::host::WritePng(out.string(), picture, &error)) return Fail(error);
            } else {
                const size_t realRow = size_t(nacre::host::RealRowBytes(format->layout, o.width));
                std::vector<uint8_t> bytes;
                for (int32_t y = 0; y < o.height; ++y)
                    bytes.insert(bytes.end(), destination.base + y * rowBytes,
                                 destination.base + y * rowBytes + realRow);
                if (!nacre::host::WriteRaw(out.string(), bytes, &error)) return Fail(error);
            }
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

    // Every frame decoded: the outputs move into place, the folder and every name checked first.
    if (writing) {
        if (auto why = stillResolves("while the frames were decoded")) return Fail(*why);
        if (auto why = PlaceOutputs(outFolder, changes)) return Fail(*why);
    }
    changes.done = true;
    const auto details = *nacre::qt::GetComponentDetails(codec);
    std::printf("decoded %zu frame%s of %dx%d into '%s' through '%s' (%s): %.1f frames/s\n", decoded,
                decoded == 1 ? "" : "s", o.width, o.height, format->name.c_str(),
                nacre::host::FormatName(subtype).c_str(), details.name.c_str(), decoded / decodeSeconds);
    if (o.direct)
        std::printf("the same frames through the dispatcher directly: %.1f frames/s\n", decoded / directSeconds);
    if (!changes.placed.empty())
        std::printf("wrote %zu %s file%s to %s\n", changes.placed.size(), png ? "PNG" : "raw",
                    changes.placed.size() == 1 ? "" : "s", outFolder.c_str());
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
