// The host program end to end: sample frames through the component file into PNG
// files and raw bytes, frames per second, and clear errors with nothing half-written.
#include <gtest/gtest.h>
#include <png.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/nacre_decoder.h"
#include "decoders/common/worst_case_sizes.h"
#include "support/test_encoder.h"

namespace {

namespace fs = std::filesystem;

struct HostRun {
    int status;
    std::string output;
};

// Where the build's programs run under an emulator (qemu-user for the i686 build), the host
// program is started through it: the shell cannot start it on a machine whose kernel runs no
// programs of its kind.
const std::string kEmulator = NACRE_HOST_EMULATOR;

HostRun Host(const std::string& args, const std::string& shellPrefix = "")
{
    const std::string host = (kEmulator.empty() ? "" : kEmulator + " ") + NACRE_HOST;
    const std::string command = shellPrefix + host + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

struct Png {
    uint32_t width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    std::vector<std::vector<uint8_t>> rows;
};

std::optional<Png> ReadPng(const fs::path& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Png out;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return std::nullopt;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.bitDepth = png_get_bit_depth(png, info);
    out.colorType = png_get_color_type(png, info);
    out.rows.assign(out.height, std::vector<uint8_t>(png_get_rowbytes(png, info)));
    for (auto& row : out.rows) png_read_row(png, row.data(), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return out;
}

struct HostTest : ::testing::Test {
    fs::path dir;
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("nacre-host-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "out");
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    std::vector<fs::path> Outputs() const
    {
        std::vector<fs::path> out;
        for (const auto& entry : fs::directory_iterator(dir / "out")) out.push_back(entry.path());
        return out;
    }
};

constexpr uint32_t kRGB8bfp = 0x42475220, kRGBA8bfp = 0x42475241;

nacre::testenc::Picture PictureFor(int width, int height, uint32_t seed)
{
    return nacre::testenc::MakeSyntheticPicture(width, height, seed, 8);
}

std::vector<uint8_t> FrameOf(uint32_t code, const nacre::testenc::Picture& picture, uint32_t seed)
{
    return nacre::testenc::EncodeFrame(code, picture, nacre::testenc::MixedRows(picture.height, seed)).bytes;
}

// An RGBA frame decoded into 32 gives back the picture's samples exactly: the PNG holds them.
TEST_F(HostTest, DecodesIntoAPngThatHoldsThePicture)
{
    const auto picture = PictureFor(57, 19, 4);
    const fs::path frame = Write("sample.nacre", FrameOf(kRGBA8bfp, picture, 4));
    const HostRun run = Host("-W 57 -H 19 -f 32 -o " + (dir / "out").string() + " " + frame.string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("frames/s"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("wrote 1 PNG file to " + fs::canonical(dir / "out").string()), std::string::npos)
        << run.output;
    const auto png = ReadPng(dir / "out" / "sample.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 57u);
    EXPECT_EQ(png->height, 19u);
    EXPECT_EQ(png->bitDepth, 8);
    ASSERT_EQ(png->colorType, PNG_COLOR_TYPE_RGB_ALPHA);
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 57; ++x)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(png->rows[y][4 * x + c], picture.At(x, y, c)) << x << "," << y << " channel " << c;
    EXPECT_EQ(Outputs().size(), 1u);  // and no staging folder left behind
}

// Every frame of a run, through each component that accepts it, into RGB and Y'CbCr
// destinations and in pieces: the same pictures, 16-bit PNGs for the deep formats.
TEST_F(HostTest, DestinationsComponentsAndPieces)
{
    const auto picture = PictureFor(40, 12, 9);
    const fs::path a = Write("a.nacre", FrameOf(kRGB8bfp, picture, 1));
    const fs::path b = Write("b.nacre", FrameOf(kRGB8bfp, picture, 2));
    const struct {
        std::string args;
        int bitDepth, colorType;
    } rows[] = {
        {"-f 24 -c rgb8", 8, PNG_COLOR_TYPE_RGB},
        {"-f 2vuy -c Ncr1 --chunk 100", 8, PNG_COLOR_TYPE_RGB},
        {"-f b64a --color-space 709", 16, PNG_COLOR_TYPE_RGB_ALPHA},
        {"-f v210 --quicktime 6.5", 16, PNG_COLOR_TYPE_RGB},
        {"-f R10k --repeat 3", 16, PNG_COLOR_TYPE_RGB},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args);
        fs::remove_all(dir / "out");
        const HostRun run =
            Host("-W 40 -H 12 -q " + row.args + " -o " + (dir / "out").string() + " " + a.string() + " " + b.string());
        ASSERT_EQ(run.status, 0) << run.output;
        for (const char* name : {"a.png", "b.png"}) {
            const auto png = ReadPng(dir / "out" / name);
            ASSERT_TRUE(png) << name;
            EXPECT_EQ(png->bitDepth, row.bitDepth);
            EXPECT_EQ(png->colorType, row.colorType);
            EXPECT_EQ(png->width, 40u);
        }
        EXPECT_EQ(ReadPng(dir / "out" / "a.png")->rows, ReadPng(dir / "out" / "b.png")->rows);
    }
}

TEST_F(HostTest, RawBytesAreTheDestinations)
{
    const auto picture = PictureFor(33, 7, 3);
    const std::vector<uint8_t> bytes = FrameOf(kRGB8bfp, picture, 3);
    const fs::path frame = Write("raw.nacre", bytes);
    const HostRun run = Host("-W 33 -H 7 -f 2vuy --raw -o " + (dir / "out").string() + " " + frame.string());
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream in(dir / "out" / "raw.2vuy.raw", std::ios::binary);
    const std::vector<uint8_t> written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // 17 pairs a row, 4 bytes a pair, rows without padding; the same as the dispatcher writes.
    ASSERT_EQ(written.size(), 7u * 68);
    std::vector<uint8_t> direct(7 * 80), line(1024);
    int32_t wordIndex = 0;
    uint32_t bitOffset = 0;
    ASSERT_EQ(NacreDecodeFrameWithLength(kNacreDispatchUniversal, 0x32767579, 33, 7, 80, direct.data(), 0, &wordIndex,
                                         &bitOffset, bytes.data(), 0, line.data(), bytes.size()),
              kDecodeOK);
    for (int y = 0; y < 7; ++y)
        EXPECT_TRUE(std::equal(written.begin() + 68 * y, written.begin() + 68 * (y + 1), direct.begin() + 80 * y)) << y;
}

// Bad input: a clear message, a non-zero exit, and no output at all, even for the
// frames of the run that did decode.
TEST_F(HostTest, ErrorsLeaveNothingBehind)
{
    const auto picture = PictureFor(30, 10, 5);
    const std::vector<uint8_t> good = FrameOf(kRGB8bfp, picture, 5);
    const fs::path ok = Write("ok.nacre", good);
    const fs::path tiny = Write("tiny.nacre", std::vector<uint8_t>(good.begin(), good.begin() + 12));
    const fs::path cut =
        Write("cut.nacre", std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(good.size() / 2)));
    std::vector<uint8_t> notNacre = good;
    notNacre[9] = 'X';
    const fs::path bad = Write("bad.nacre", notNacre);
    std::vector<uint8_t> unknownCode = good;
    unknownCode[16] = 'q';
    const fs::path unknown = Write("unknown.nacre", unknownCode);
    const std::string out = " -o " + (dir / "out").string() + " ";
    const struct {
        std::string args;
        std::string message;
    } rows[] = {
        {"-W 30 -H 10 -f zzzz" + out + ok.string(), "unknown destination pixel format 'zzzz'"},
        {"-W 30 -H 10" + out + ok.string() + " " + tiny.string(), "truncated frame: 12 bytes"},
        {"-W 30 -H 10" + out + ok.string() + " " + cut.string(), "does not decode at 30x10"},
        {"-W 30 -H 10" + out + ok.string() + " " + bad.string(), "not a Nacre frame"},
        {"-W 30 -H 10" + out + unknown.string(), "unknown source format code"},
        {"-W 3 -H 2" + out + ok.string(), "wrong size"},
        {"-W 0 -H 10" + out + ok.string(), "width and height"},
        {out + ok.string(), "width and height"},
        {"-W 30 -H 10 -c rgb10" + out + ok.string(), "does not offer"},
        {"-W 30 -H 10 -f yuvu" + out + ok.string(), "does not offer"},
        {"-W 30 -H 10 -c nope" + out + ok.string(), "unknown component 'nope'"},
        {"-W 30 -H 10 --accuracy bogus" + out + ok.string(), "unknown accuracy 'bogus'"},
        {"-W 30 -H 10" + out + (dir / "missing.nacre").string(), "cannot be read"},
        {"-W 30 -H 10 --component-file " + ok.string() + out + ok.string(), "no resource trailer"},
        {"-W 30 -H 10" + out + dir.string(), "is a folder, not a frame file"},
        {"-W 30 -H 10 --component-file " + dir.string() + out + ok.string(), "is a folder, not a component file"},
        {"-W 32767 -H 32767" + out + ok.string(), "truncated frame"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args);
        const HostRun run = Host(row.args);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.output.find(row.message), std::string::npos) << run.output;
        EXPECT_TRUE(Outputs().empty());
    }
}

// A run that fails leaves no folder behind either: not the output folder, nor the parents
// it created; folders that were there stay.
TEST_F(HostTest, FailuresRemoveTheFoldersTheyCreated)
{
    const auto picture = PictureFor(30, 10, 5);
    const std::vector<uint8_t> good = FrameOf(kRGB8bfp, picture, 5);
    const fs::path ok = Write("ok.nacre", good);
    const fs::path cut =
        Write("cut.nacre", std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(good.size() / 2)));
    for (const char* folder : {"new/deeper/out", "new/deeper/out/"}) {
        SCOPED_TRACE(folder);
        const HostRun run = Host(std::string("-W 30 -H 10 -o ") + (dir / folder).string() + " " + ok.string() + " " + cut.string());
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.output.find("does not decode"), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(dir / "new"));
        EXPECT_TRUE(fs::exists(dir / "out"));
    }
    const HostRun run = Host("-W 30 -H 10 -o " + (dir / "new/deeper/out").string() + " " + ok.string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::exists(dir / "new/deeper/out/ok.png"));
}

// An output folder that cannot be used is refused before anything is decoded or written:
// an empty name (which would put the pictures in the current folder), a file, a folder
// under a file.
TEST_F(HostTest, UnusableOutputFoldersAreRefusedFirst)
{
    const fs::path ok = Write("ok.nacre", FrameOf(kRGB8bfp, PictureFor(30, 10, 5), 5));
    const fs::path file = Write("file", {1, 2, 3});
    const struct {
        std::string folder, message;
    } rows[] = {
        {"''", "the output folder is empty"},
        {file.string(), "is not a folder"},
        {(file / "below").string(), fs::canonical(file).string() + " is not a folder"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.folder);
        const HostRun run = Host("-W 30 -H 10 -o " + row.folder + " " + ok.string(), "cd " + (dir / "out").string() + " && ");
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.output.find(row.message), std::string::npos) << run.output;
        EXPECT_TRUE(Outputs().empty());
        EXPECT_EQ(fs::file_size(file), 3u);
    }
}

// Everything under a folder as it stands: each name with its kind and its bytes (a hash of
// them for a long file) or its link's target, links not followed.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> out;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().lexically_relative(folder).string();
        if (it->is_symlink()) {
            out[name] = "link to " + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            out[name] = "folder";
        } else if (it->is_regular_file()) {
            std::ifstream in(it->path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            out[name] = "file " + (bytes.size() <= 64 ? bytes
                                                     : std::to_string(bytes.size()) + " bytes, hash " +
                                                           std::to_string(std::hash<std::string>{}(bytes)));
        } else {
            out[name] = "other";
        }
    }
    return out;
}

// A failed run changes nothing the user had, whichever step fails: the user's file of an
// output's name stays, also when another output's name is taken by a folder (checked before
// anything is moved), and is replaced only by a run that succeeds.
TEST_F(HostTest, AFailedRunKeepsTheUsersFiles)
{
    const std::vector<uint8_t> good = FrameOf(kRGB8bfp, PictureFor(30, 10, 5), 5);
    const fs::path a = Write("a.nacre", good);
    const fs::path b = Write("b.nacre", good);
    const fs::path c = Write("c.nacre", good);
    const fs::path broken =
        Write("broken.nacre", std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(good.size() / 2)));
    std::ofstream(dir / "out" / "a.png") << "the user's own";
    fs::create_directory(dir / "out" / "b.png");
    std::ofstream(dir / "out" / "b.png" / "inside") << "kept";
    fs::create_symlink("a.png", dir / "out" / "c.png");
    const auto before = Snapshot(dir);
    const std::string out = " -o " + (dir / "out").string() + " ";
    const struct {
        std::string frames, message;
    } rows[] = {
        {a.string() + " " + b.string(), fs::canonical(dir / "out").string() + "/b.png: a folder of that name is there"},
        {b.string() + " " + a.string(), "b.png: a folder of that name is there"},
        {a.string() + " " + c.string(), "c.png: a symbolic link of that name is there"},
        {a.string() + " " + a.string() + " " + broken.string(), "broken.nacre: does not decode"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.frames);
        const HostRun run = Host("-W 30 -H 10 -q" + out + row.frames);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find(row.message), std::string::npos) << run.output;
        EXPECT_EQ(Snapshot(dir), before);
    }
    // A run that succeeds replaces the file.
    const HostRun run = Host("-W 30 -H 10 -q" + out + a.string());
    ASSERT_EQ(run.status, 0) << run.output;
    const auto png = ReadPng(dir / "out" / "a.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 30u);
    auto after = Snapshot(dir);
    auto expected = before;
    after.erase("out/a.png");
    expected.erase("out/a.png");
    EXPECT_EQ(after, expected);
}

// An output folder named through symbolic links: a link that leads nowhere (to nothing or in
// a loop) is refused and stays, also one the folder becomes while the frames are read; a path
// through a link is the folder the filesystem reaches ("link/.." is the parent of the link's
// target), checked, created, cleaned up and reported there.
TEST_F(HostTest, OutputFoldersThroughSymbolicLinks)
{
    const std::vector<uint8_t> good = FrameOf(kRGB8bfp, PictureFor(30, 10, 5), 5);
    const fs::path ok = Write("ok.nacre", good);
    const fs::path cut =
        Write("cut.nacre", std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(good.size() / 2)));
    fs::create_directories(dir / "elsewhere" / "deep");
    fs::create_directory_symlink("elsewhere/deep", dir / "link");
    fs::create_symlink("missing", dir / "dangling");
    fs::create_symlink("loop", dir / "loop");
    const auto before = Snapshot(dir);
    const struct {
        std::string folder, frames, message;
    } rows[] = {
        {"dangling", ok.string(), "dangling is a symbolic link to missing, which does not exist"},
        {"dangling/sub", ok.string(), "dangling is a symbolic link to missing, which does not exist"},
        {"loop", ok.string(), "loop is a symbolic link loop"},
        {"link/../new/sub", ok.string() + " " + cut.string(), "does not decode"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.folder);
        const HostRun run = Host("-W 30 -H 10 -q -o " + (dir / row.folder).string() + " " + row.frames);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find(row.message), std::string::npos) << run.output;
        EXPECT_EQ(Snapshot(dir), before);
    }

    // The folder becomes a link to nothing while its frame is read (from a FIFO, whose writer
    // swaps the folder once the host has opened it).
    fs::create_directory(dir / "swapped");
    const fs::path fifo = dir / "frame.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto beforeSwap = Snapshot(dir);
    const std::string swapper = "( exec 3>" + fifo.string() + "; rmdir " + (dir / "swapped").string() +
                                "; ln -s missing " + (dir / "swapped").string() + "; cat " + ok.string() +
                                " >&3 ) & ";
    const HostRun swapped = Host("-W 30 -H 10 -q -o " + (dir / "swapped").string() + " " + fifo.string(), swapper);
    EXPECT_EQ(swapped.status, 1);
    EXPECT_NE(swapped.output.find("swapped is a symbolic link to missing, which does not exist"), std::string::npos)
        << swapped.output;
    auto afterSwap = Snapshot(dir);
    EXPECT_EQ(afterSwap["swapped"], "link to missing");
    afterSwap.erase("swapped");
    auto expected = beforeSwap;
    expected.erase("swapped");
    EXPECT_EQ(afterSwap, expected);
    fs::remove(fifo);
    fs::remove(dir / "swapped");

    // A run that succeeds: the PNG and the message are where the filesystem puts them.
    const HostRun run = Host("-W 30 -H 10 -q -o " + (dir / "link/../new2").string() + " " + ok.string());
    ASSERT_EQ(run.status, 0) << run.output;
    const fs::path really = fs::canonical(dir / "elsewhere") / "new2";
    EXPECT_NE(run.output.find("wrote 1 PNG file to " + really.string() + "\n"), std::string::npos) << run.output;
    EXPECT_TRUE(ReadPng(really / "ok.png"));
    EXPECT_FALSE(fs::exists(dir / "new2"));
}

// The host's address space limited to about 400 MB. Under qemu-user the guest's address space
// is what the emulator reserves for it, bounded by QEMU_RESERVED_VA; a ulimit would only keep
// the emulator from reserving it. `feed` is a command whose output is piped into the host.
std::string AddressSpaceLimited(const std::string& feed = "")
{
    const std::string pipe = feed.empty() ? "" : feed + " | ";
    return kEmulator.empty() ? "ulimit -v 400000; " + pipe : pipe + "QEMU_RESERVED_VA=400000k ";
}

// The host under a memory limit: an address-space limit, or under AddressSanitizer (which
// needs far more address space than any such limit allows) a limit on each allocation.
// `feed` is a command whose output is piped into the host.
std::string MemoryLimited(const std::string& feed = "")
{
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool kAsan = true;
#elif defined(__has_feature)
    constexpr bool kAsan = __has_feature(address_sanitizer);
#else
    constexpr bool kAsan = false;
#endif
    return kAsan ? (feed.empty() ? "" : feed + " | ") + "ASAN_OPTIONS=max_allocation_size_mb=256 "
                 : AddressSpaceLimited(feed);
}

// Any file, device or pipe is refused in bounded time and memory: a frame is read no further
// than the largest frame of its source and size, and one byte more.
TEST_F(HostTest, BoundedOnAnyInput)
{
    const std::vector<uint8_t> good = FrameOf(kRGB8bfp, PictureFor(30, 10, 5), 5);
    const fs::path ok = Write("ok.nacre", good);
    const fs::path sparse = Write("sparse.nacre", good);
    fs::resize_file(sparse, 1200000000);
    const fs::path huge = Write("huge.nacre", good);
    fs::resize_file(huge, uint64_t(INT32_MAX) + 1);
    const std::string out = " -o " + (dir / "out").string() + " ";
    const struct {
        std::string args, feed, message;
    } rows[] = {
        {"-W 30 -H 10" + out + sparse.string(), "", "wrong size: 1200000000 bytes, longer than any 30x10 RGB8bfp"},
        {"-W 30 -H 10" + out + "/dev/stdin", "{ cat " + ok.string() + "; cat /dev/zero; }",
         "wrong size: longer than any 30x10 RGB8bfp"},
        {"-W 30 -H 10" + out + "/dev/zero", "", "not a Nacre frame"},
        // A 32767x32767 frame may be larger than the most QuickTime delivers at once.
        {"-W 32767 -H 32767" + out + huge.string(), "", "too large: 2147483648 bytes"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args);
        const HostRun run = Host(row.args, MemoryLimited(row.feed));
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.output.find(row.message), std::string::npos) << run.output;
        EXPECT_TRUE(Outputs().empty());
    }
    fs::remove(sparse);
    fs::remove(huge);

    // Pieces larger than the frame are the frame: nothing of their size is allocated.
    const HostRun chunked = Host("-W 30 -H 10 --chunk 2147483647" + out + ok.string(), MemoryLimited());
    ASSERT_EQ(chunked.status, 0) << chunked.output;
    EXPECT_TRUE(ReadPng(dir / "out" / "ok.png"));
}

// The bound itself: a frame as long as the largest its source and size allow decodes, one
// byte more is refused, read from a file or from a pipe.
TEST_F(HostTest, FramesUpToTheLargestTheirSizeHolds)
{
    std::vector<uint8_t> frame = FrameOf(kRGB8bfp, PictureFor(30, 10, 5), 5);
    const uint64_t largest = kNacreFrameHeaderBytes + nacre::WorstCaseFrameBytes<uint64_t>(nacre::Source::kRGB8bfp, 30, 10) + 16;
    for (const uint64_t size : {largest, largest + 1}) {
        frame.resize(size_t(size), 0);
        const fs::path path = Write("long.nacre", frame);
        for (const bool piped : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (piped ? " piped" : " file"));
            fs::remove_all(dir / "out");
            const HostRun run = Host("-W 30 -H 10 -o " + (dir / "out").string() + " " +
                                         (piped ? "/dev/stdin" : path.string()),
                                     piped ? "cat " + path.string() + " | " : "");
            if (size == largest) {
                EXPECT_EQ(run.status, 0) << run.output;
                EXPECT_TRUE(fs::exists(dir / "out" / (piped ? "stdin.png" : "long.png"))) << run.output;
            } else {
                EXPECT_NE(run.status, 0);
                EXPECT_NE(run.output.find("wrong size"), std::string::npos) << run.output;
                EXPECT_FALSE(fs::exists(dir / "out"));
            }
        }
    }
}

// A destination the machine cannot give gets a message, not an abort: the host's address
// space is limited below the destination's size (not under AddressSanitizer, which needs
// far more address space than any such limit allows). At 32 bits the largest destinations
// are more than the address space holds, and their size is more than a size_t counts.
TEST_F(HostTest, DestinationThatCannotBeAllocated)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "address-space limits and AddressSanitizer do not mix";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "address-space limits and AddressSanitizer do not mix";
#endif
#endif
    const struct {
        int width, height;
        std::string message;
    } rows[] = {
        {8192, 8192, "cannot allocate the 8192x8192 'b64a' destination (536870912 bytes)"},
        {32767, 16385, "cannot allocate the 32767x16385 'b64a' destination (4295229440 bytes)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        // A header and the least body a frame of the size can have (a file with a hole).
        const fs::path big = Write("big.nacre", FrameOf(kRGB8bfp, PictureFor(8, 1, 5), 5));
        fs::resize_file(big, 20 + (uint64_t(row.height) * (row.width + 1) + 7) / 8);
        const HostRun run = Host("-W " + std::to_string(row.width) + " -H " + std::to_string(row.height) +
                                     " -f b64a --raw -o " + (dir / "out").string() + " " + big.string(),
                                 AddressSpaceLimited());
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.output.find(row.message), std::string::npos) << run.output;
        EXPECT_TRUE(Outputs().empty());
    }
}

TEST_F(HostTest, ListsTheRegisteredComponents)
{
    const HostRun run = Host("--list");
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* name : {"'Ncr0' Nacre ", "'Ncr4' Nacre Y'CbCr 8bw 4:2:2", "entry Qd6", "'base'"})
        EXPECT_NE(run.output.find(name), std::string::npos) << name << "\n" << run.output;
}

}  // namespace
