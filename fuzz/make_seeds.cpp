// Writes the fuzz targets' seed corpora: frames of every source format the routine tables
// serve, made by the test encoder (valid frames, raw-only and mixed rows, and their
// truncations), each behind the parameter block of its target; for the dispatch and the
// routine targets one for every routine of the tables.
//     nacre-fuzz-seeds FOLDER   (writes FOLDER/dispatch, routines, component, installer)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// A source the routine tables serve, and the first destination that serves it.
struct Served {
    Source source;
    Dst dst;
};
std::vector<Served> ServedSources()
{
    std::vector<Served> out;
    for (const RoutineRow& r : kRoutineRows) {
        bool seen = false;
        for (const auto& s : out) seen |= s.source == r.source;
        if (!seen) out.push_back({r.source, r.dst});
    }
    return out;
}

std::vector<uint8_t> With(std::vector<uint8_t> block, const std::vector<uint8_t>& frame)
{
    block.insert(block.end(), frame.begin(), frame.end());
    return block;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: nacre-fuzz-seeds FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];

    for (const Served& s : ServedSources()) {
        const std::string name = Info(s.source).name;
        const uint32_t code = Info(s.source).code;
        for (const bool mixed : {false, true}) {
            const auto frame = Frame(code, 9, 4, mixed, 7);
            const std::string tag = name + (mixed ? "-mixed" : "-raw");
            std::vector<uint8_t> block;
            if (mixed) {
                // Truncations: inside the body, and inside the header.
                DispatchParams d{};
                d.which = 1;  // the universal dispatcher
                d.dstIndex = uint8_t(s.dst);
                d.width = 9;
                d.height = 4 + 2;
                AppendParams(block, d);
                Write(root / "dispatch", tag + "-cut", With(block, {frame.begin(), frame.end() - 6}));
                Write(root / "dispatch", tag + "-header", With(block, {frame.begin(), frame.begin() + 12}));
            }

            ComponentParams c{};
            c.subtype = 0;  // 'Ncr0'
            c.dstIndex = uint8_t(s.dst);
            c.width = 9;
            c.height = 4 + 2;
            c.machine = mixed ? 3 | 16 : 3;  // QuickTime 7.6; the mixed frame queued
            c.chunkBytes = mixed ? 0 : 16;
            c.extensionCount = 1;
            block.clear();
            AppendParams(block, c);
            block.insert(block.end(), {0 /* 'Zaro' */, 4, uint8_t(code), uint8_t(code >> 8), uint8_t(code >> 16),
                                       uint8_t(code >> 24)});
            Write(root / "component", tag, With(block, frame));
        }
    }

    // Every routine once: through the universal dispatcher at a width whose rows are whole
    // multiples of 16 bytes, with the SSE2 flags (so the SSE2 routines are chosen where the
    // processor has SSE2), and by name.
    size_t index = 0;
    for (const RoutineRow& r : kRoutineRows) {
        DispatchParams d{};
        d.which = 1;
        d.dstIndex = uint8_t(r.dst);
        d.width = 16;
        d.height = 3 + 2;
        d.flagsAndSrcPhase = r.sse ? kDecodeFlagSIMD | kDecodeFlagIntegerSSE : 0;
        std::vector<uint8_t> dispatchBlock;
        AppendParams(dispatchBlock, d);
        Write(root / "dispatch", r.name, With(dispatchBlock, Frame(Info(r.source).code, 16, 3, true, 13)));

        RoutineParams p{};
        p.routine = uint16_t(index++);
        p.width = 9;
        p.height = 3 + 2;
        p.opaqueAlpha = 1;
        p.wordIndex = 5 + 1;
        std::vector<uint8_t> block;
        AppendParams(block, p);
        Write(root / "routines", r.name, With(block, Frame(Info(r.source).code, 9, 3, true, 11)));
    }

    // The installer: an empty system, and one with texts and sizes in the stream.
    Write(root / "installer", "empty", {});
    std::vector<uint8_t> system;
    const std::string module = "C:\\Downloads\\Install NacreVideo Reader.exe";
    system.push_back(uint8_t(module.size()));
    system.push_back(0);
    system.insert(system.end(), module.begin(), module.end());
    for (int i = 0; i < 64; ++i) system.push_back(uint8_t(i * 37));
    Write(root / "installer", "module-path", system);
    return 0;
}
