// Writes the fuzz targets' seed corpora: frames of every source format the routine tables
// serve, made by the test encoder (valid frames, raw-only and mixed rows, and their
// truncations), each behind the parameter block of its target. The dispatch and routine
// targets get one for every routine of the tables (the routine target also the routines
// no dispatcher reaches), the component target one for every routine a component offers
// a destination for, spread over the components, their conditions, strides and
// deliveries; each target also gets a wide frame of every source.
//     nacre-fuzz-seeds FOLDER   (rewrites FOLDER/dispatch, routines, component, installer)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/frame_header.h"
#include "decoders/common/routine_entries.h"
#include "fuzz/component_params.h"
#include "fuzz/dispatch_params.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/routine_params.h"
#include "support/test_encoder.h"

using namespace nacre;
using namespace nacre::fuzz;
namespace fs = std::filesystem;

namespace {

// The shape of the routine seeds, and of the wide ones: long rows (past the component's
// inline line buffers, through every SSE2 block loop and its tail) in few of them.
constexpr int kWidth = 16, kHeight = 3;
constexpr int kWideWidth = 643, kWideHeight = 4;

void Write(const fs::path& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          std::streamsize(bytes.size()));
}

std::vector<uint8_t> Frame(uint32_t code, int width, int height, bool mixed, uint32_t seed)
{
    const auto& family = testenc::FamilyFor(code);
    const auto picture = testenc::MakeSyntheticPicture(width, height, seed, family.bitDepth);
    return mixed ? testenc::EncodeFrame(code, picture, testenc::MixedRows(height, seed)).bytes
                 : testenc::EncodeFrame(code, picture, testenc::RowKind::Raw).bytes;
}

// A frame for a routine: the reduced-precision rows for the routine that decodes them
// (every precision from 0 to 7 dropped bits, raw and coded rows), else mixed rows.
std::vector<uint8_t> FrameFor(const RoutineRow& r, int width, int height, uint32_t seed)
{
    const uint32_t code = Info(r.source).code;
    const bool reduced = std::any_of(std::begin(kDirectRoutineRows), std::end(kDirectRoutineRows),
                                     [&](const RoutineRow& d) { return &d == &r; });
    if (!reduced) return Frame(code, width, height, true, seed);
    testenc::EncodeOptions options;
    for (int y = 0; y < height; ++y) options.reducedPrecision.push_back((y + int(seed)) % 8);
    const auto picture = testenc::MakeSyntheticPicture(width, height, seed, 8);
    return testenc::EncodeFrame(code, picture, testenc::MixedRows(height, seed), options).bytes;
}

std::vector<uint8_t> With(std::vector<uint8_t> block, const std::vector<uint8_t>& frame)
{
    block.insert(block.end(), frame.begin(), frame.end());
    return block;
}

// A stride byte (FuzzStride) that passes the dispatchers' SSE2 gate, or fails it.
uint8_t StrideByte(bool sse2, Dst dst, int width)
{
    if (sse2) return 0x40;
    return RealRowBytes(dst, width) % 16 == 0 ? 4 : 0;
}

// The first routine of each source the tables serve, the SSE2 one where there is one (so
// that its wide seed runs the block loops).
std::vector<const RoutineRow*> OneRoutineEachSource()
{
    std::vector<const RoutineRow*> out;
    for (const RoutineRow& r : kRoutineRows) {
        const RoutineRow** seen = nullptr;
        for (auto& s : out)
            if (s->source == r.source) seen = &s;
        if (!seen)
            out.push_back(&r);
        else if (r.sse && !(*seen)->sse)
            *seen = &r;
    }
    return out;
}

// The dispatcher of a source's own component (the universal one takes every source).
NacreDispatcher OwnDispatcher(const std::vector<uint8_t>& frame, Dst dst, int width, int height)
{
    std::vector<uint8_t> out(size_t(RealRowBytes(dst, width)) * size_t(height) + 64), line(1 << 16);
    for (NacreDispatcher d = kNacreDispatchRGB8bf; d <= kNacreDispatchRGB10bf; ++d) {
        int32_t wordIndex = 0;
        uint32_t bitOffset = 0;
        if (NacreDecodeFrameWithLength(d, Info(dst).code, width, height, int32_t(RealRowBytes(dst, width)), out.data(),
                                       kColorSpaceRec601, &wordIndex, &bitOffset, frame.data(), 0, line.data(),
                                       frame.size()) != kDecodeErrBadFrame)
            return d;
    }
    return kNacreDispatchUniversal;
}

void DispatchSeeds(const fs::path& folder)
{
    // Truncations of every source's frame: inside the body, and inside the header.
    for (const RoutineRow* r : OneRoutineEachSource()) {
        const auto frame = Frame(Info(r->source).code, 9, 4, true, 7);
        DispatchParams d{};
        d.which = 1;  // the universal dispatcher
        d.dstIndex = uint8_t(r->dst);
        d.width = 9;
        d.height = 4 + 2;
        std::vector<uint8_t> block;
        AppendParams(block, d);
        const std::string tag = std::string(Info(r->source).name) + "-mixed";
        Write(folder, tag + "-cut", With(block, {frame.begin(), frame.end() - 6}));
        Write(folder, tag + "-header", With(block, {frame.begin(), frame.begin() + 12}));
    }
    // Every routine once, through the universal dispatcher or the source's own, in rows
    // that pass the SSE2 gate with the SSE2 flags (so the SSE2 routines are chosen where
    // the processor has SSE2) and fail it without them; and a wide frame of every source.
    size_t index = 0;
    auto seed = [&](const RoutineRow& r, int width, int height, bool wide) {
        const auto frame = FrameFor(r, width, height, 13);
        DispatchParams d{};
        d.which = uint8_t(1 + (index++ % 2 ? OwnDispatcher(frame, r.dst, width, height) : kNacreDispatchUniversal));
        d.dstIndex = uint8_t(r.dst);
        d.width = uint16_t(width);
        d.height = uint8_t(height + 2);
        d.rowBytes = StrideByte(r.sse, r.dst, width);
        d.flagsAndSrcPhase = r.sse ? kDecodeFlagSIMD | kDecodeFlagIntegerSSE : 0;
        std::vector<uint8_t> block;
        AppendParams(block, d);
        Write(folder, (wide ? "wide-" : "") + std::string(r.name), With(block, frame));
    };
    for (const RoutineRow& r : kRoutineRows) seed(r, kWidth, kHeight, false);
    for (const RoutineRow* r : OneRoutineEachSource()) seed(*r, kWideWidth, kWideHeight, true);
}

void RoutineSeeds(const fs::path& folder)
{
    auto seed = [&](size_t index, int width, int height, bool wide) {
        const RoutineRow& r = FuzzedRoutine(index);
        RoutineParams p{};
        p.routine = uint16_t(index);
        p.width = uint16_t(width);
        p.height = uint8_t(height + 2);
        p.rowBytes = StrideByte(r.sse, r.dst, width);
        p.opaqueAlpha = 1;
        p.wordIndex = 5 + 1;
        std::vector<uint8_t> block;
        AppendParams(block, p);
        Write(folder, (wide ? "wide-" : "") + std::string(r.name), With(block, FrameFor(r, width, height, 11)));
    };
    for (size_t i = 0; i < kFuzzedRoutines; ++i) seed(i, 9, 3, false);
    for (const RoutineRow* r : OneRoutineEachSource()) seed(size_t(r - kRoutineRows), kWideWidth, kWideHeight, true);
    for (size_t i = kTableRoutines; i < kFuzzedRoutines; ++i) seed(i, kWideWidth, kWideHeight, true);
}

// ---- the component ----------------------------------------------------------------------

// The conditions a seed may ask for (ComponentParams::machine without the QuickTime version):
// the full lists, high accuracy, After Effects as the host (both accuracies), and a final
// destination that cannot be drawn into.
constexpr uint8_t kConditions[] = {0, 8, 4, 4 | 8, 2 << 5};

// The destinations `subtype` offers for a frame of `code` under the conditions of `p`.
std::vector<OSType> Offered(ComponentParams p, uint32_t code)
{
    ImageDescriptionHandle desc =
        qt::NewImageDescription(NACRE_FOUR_CC('N', 'c', 'r', '0'), int16_t(p.width), int16_t(FuzzHeight(p.height)), 0);
    qt::AddImageDescriptionExtension(
        desc, kExtensionTypes[0],
        std::vector<uint8_t>{uint8_t(code), uint8_t(code >> 8), uint8_t(code >> 16), uint8_t(code >> 24)});
    SetFuzzedMachine(p);
    FinalDestination final;
    const std::vector<OSType> offered = OfferedDestinations(FuzzedSetup(p, desc, final));
    DisposeHandle(reinterpret_cast<Handle>(desc));
    return offered;
}

ComponentParams SequenceOn(uint8_t subtype, int width, int height, uint8_t conditions)
{
    ComponentParams p{};
    p.subtype = subtype;
    p.width = uint16_t(width);
    p.height = uint8_t(height + 2);
    p.machine = uint8_t(3 | conditions);  // QuickTime 7.6
    p.extensionCount = 1;
    return p;
}

// The parameters of a sequence on `subtype` under one of the conditions, from the `first`
// on, whose component offers a destination the decoders write as `dst`; its index in the
// offered list picks the `alias`-th of the codes that name it.
std::optional<ComponentParams> Offering(uint8_t subtype, Dst dst, uint32_t code, int width, int height, size_t first,
                                        size_t alias)
{
    for (size_t k = 0; k < std::size(kConditions); ++k) {
        ComponentParams p = SequenceOn(subtype, width, height, kConditions[(first + k) % std::size(kConditions)]);
        const std::vector<OSType> offered = Offered(p, code);
        std::vector<uint8_t> matches;
        for (size_t i = 0; i < offered.size() && i < 0x80; ++i)
            if (DecodedLayout(offered[i]) == dst) matches.push_back(uint8_t(i));
        if (matches.empty()) continue;
        p.dstIndex = matches[alias % matches.size()];
        return p;
    }
    return std::nullopt;
}

// The subtype of the component of a source's own family: the first but the universal one
// that offers anything for it.
uint8_t OwnComponent(Source s)
{
    for (uint8_t subtype = 1; subtype < 8; ++subtype)
        if (!Offered(SequenceOn(subtype, kWidth, kHeight, 0), Info(s).code).empty()) return subtype;
    std::fprintf(stderr, "no component of its own offers anything for %s\n", Info(s).name);
    return 0;
}

void ComponentSeeds(const fs::path& folder)
{
    std::vector<Component> registered;
    std::string message;
    if (qt::RegisterComponentFile(NACRE_COMPONENT_FILE, &registered, &message) != noErr)
        throw std::runtime_error("cannot register the component file: " + message);

    size_t index = 0;
    auto seed = [&](const RoutineRow& r, uint8_t subtype, int width, int height, const std::string& name) {
        const auto frame = Frame(Info(r.source).code, width, height, index % 4 != 1, uint32_t(index));
        auto p = Offering(subtype, r.dst, Info(r.source).code, width, height, index, index);
        if (!p) return false;
        // Bottom-up rows every third seed ('v210' rows the component takes top-down only).
        p->rowBytes = uint8_t(StrideByte(r.sse, r.dst, width) | (index % 3 == 1 && r.dst != Dst::kv210 ? 0x80 : 0));
        p->chunkBytes = 16;
        // Every fourth sequence holds two frames; every fifth shares one description.
        // After Effects 7 and 8 in turn, 8 for 'b64a' (7 reads it as 'L64A').
        p->sequence = uint8_t((index % 4 == 3 ? 1 : 0) | (index % 5 == 4 ? 1 << 2 : 0) |
                              (index % 2 || r.dst == Dst::kb64a ? 1 << 4 : 0));
        // Every other sequence of two frames gathers both through band records of its own, the
        // first left open; the second in another record, left open for Close or both ended at
        // the end, the older first, or in the same record begun again, uncleared.
        const bool byHand = index % 8 == 7;
        const size_t variant = index / 8 % 3;
        if (byHand && variant == 1) p->sequence |= 64;
        std::vector<uint8_t> block;
        AppendParams(block, *p);
        block.insert(block.end(), {0 /* 'Zaro' */, 4});
        block.insert(block.end(), frame.begin() + 16, frame.begin() + 20);
        // The frames whole, in pieces and queued in turn, or by hand as above.
        for (int f = 0; f <= (p->sequence & 3); ++f) {
            uint8_t delivery = uint8_t((index + f) % 3 == 1 ? 4 : (index + f) % 3 == 2 ? 8 : 0);
            if (byHand) delivery = f == 0 ? 16 | 4 | 128 : variant == 2 ? 16 | 8 | 4 : 16 | 32 | 4 | 128;
            FrameParams fp{delivery, uint32_t(frame.size())};
            AppendParams(block, fp);
            block.insert(block.end(), frame.begin(), frame.end());
        }
        Write(folder, name, block);
        ++index;
        return true;
    };
    // Every routine a component offers a destination for, through the universal component
    // and the source's own in turn; and a wide frame of every source.
    std::vector<std::pair<Source, uint8_t>> own;
    auto seedEither = [&](const RoutineRow& r, int width, int height, const std::string& name) {
        auto it = std::find_if(own.begin(), own.end(), [&](auto& o) { return o.first == r.source; });
        if (it == own.end()) it = own.insert(own.end(), {r.source, OwnComponent(r.source)});
        const uint8_t first = index % 2 ? it->second : 0;
        if (!seed(r, first, width, height, name)) seed(r, uint8_t(first ? 0 : it->second), width, height, name);
    };
    for (const RoutineRow& r : kRoutineRows) seedEither(r, kWidth, kHeight, r.name);
    for (const RoutineRow* r : OneRoutineEachSource())
        seedEither(*r, kWideWidth, kWideHeight, std::string("wide-") + r->name);
}

void InstallerSeeds(const fs::path& folder)
{
    // An empty system, and one with texts and sizes in the stream.
    Write(folder, "empty", {});
    std::vector<uint8_t> system;
    const std::string module = "C:\\Downloads\\Install NacreVideo Reader.exe";
    system.push_back(uint8_t(module.size()));
    system.push_back(0);
    system.insert(system.end(), module.begin(), module.end());
    for (int i = 0; i < 64; ++i) system.push_back(uint8_t(i * 37));
    Write(folder, "module-path", system);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: nacre-fuzz-seeds FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];
    for (const char* target : {"dispatch", "routines", "component", "installer"}) fs::remove_all(root / target);
    DispatchSeeds(root / "dispatch");
    RoutineSeeds(root / "routines");
    ComponentSeeds(root / "component");
    InstallerSeeds(root / "installer");
    return 0;
}
