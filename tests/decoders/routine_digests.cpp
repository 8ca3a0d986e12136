// Prints a digest of what every named routine does on a fixed set of frames of its source:
// the destination bytes, the status, the stored read position and whether anything was
// written outside the rows or the line buffer. Two builds whose lists are equal decode
// alike, so a change meant to leave the output as it was (a faster loop, a smaller routine)
// is checked by diffing the lists of the builds before and after, at 32 and at 64 bits, with
// and without SSE2. SSE2 routines print "no SSE2" on a processor without it.
//
//   nacre_routine_digests [NAME-SUBSTRING]
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "decode_harness.h"

namespace nacre::test {
namespace {

// FNV-1a, 64 bits.
struct Digest {
    uint64_t value = 0xcbf29ce484222325u;
    void Add(const void* data, size_t n)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < n; ++i) value = (value ^ p[i]) * 0x100000001b3u;
    }
    template <class T>
    void AddValue(T v)
    {
        Add(&v, sizeof v);
    }
};

// One decode of the set: a frame of the source and how it is called.
struct DigestCase {
    int32_t width, height;
    std::vector<uint8_t> frame;
    DecodeOptions options;
    bool wholeBlocks = false;  // rows padded to a multiple of 16 for the routine's destination
};

// The same cases for every routine of a source, at widths around the routines' block and
// run sizes: the round-trip tests' varied cases (VariedDecodeCase: pictures, row kinds,
// colour spaces, alpha fills, row orders, padding, misplaced buffers, a later start bit);
// coded rows of a photo-like picture at the dispatchers' destination phases with rows of
// whole 16-byte blocks, as the SSE2 routines take them in blocks; and frames cut inside
// their last row and inside their body.
std::vector<DigestCase> CasesOf(Source s)
{
    const SourceInfo& source = Info(s);
    // Seeded from the source's name alike at 32 and 64 bits, so both make the same frames.
    Digest name;
    name.Add(source.name, std::strlen(source.name));
    testenc::TestRandom random(name.value);
    std::vector<DigestCase> cases;
    int variant = 0;
    for (int32_t width : {1, 2, 3, 7, 16, 17, 24, 25, 48, 49, 97, 203, 640, 1021, 1920}) {
        const int32_t height = 2 + int32_t(random.Below(4));
        const VariedCase varied = VariedDecodeCase(random, ++variant, width, height, source.bitDepth);
        cases.push_back({width, height, testenc::EncodeFrame(source.code, varied.picture, varied.rows, varied.encode).bytes,
                         varied.options});

        const auto picture = testenc::MakeMixedStepPicture(width, height, random.Below(1000), source.bitDepth);
        const auto coded = testenc::EncodeFrame(source.code, picture, testenc::RowKind::Coded);
        DecodeOptions blocks;
        blocks.dstPhase = 4 * random.Below(4);
        blocks.bottomUp = random.Below(2) == 1;
        blocks.colorSpace = ColorSpace(random.Below(4));
        cases.push_back({width, height, coded.bytes, blocks, true});

        for (size_t cut : {coded.bytes.size() - 1, coded.bytes.size() / 2})
            cases.push_back({width, height, std::vector<uint8_t>(coded.bytes.begin(), coded.bytes.begin() + ptrdiff_t(cut)),
                             DecodeOptions{}});
    }
    return cases;
}

uint64_t DigestOf(const RoutineRow& routine, const std::vector<DigestCase>& cases)
{
    Digest d;
    for (const DigestCase& c : cases) {
        DecodeOptions o = c.options;
        if (c.wholeBlocks) o.rowPadding = WholeBlockPadding(RealRowBytes(routine.dst, c.width));
        const DecodeResult r = Decode(routine, c.width, c.height, c.frame, o);
        d.AddValue(int32_t(r.status));
        d.AddValue(r.wordIndex);
        d.AddValue(r.bitOffset);
        d.AddValue(uint8_t(r.guardsIntact));
        d.AddValue(uint8_t(r.lineGuardsIntact));
        d.Add(r.image.data(), r.image.size());
    }
    return d.value;
}

}  // namespace
}  // namespace nacre::test

int main(int argc, char** argv)
{
    using namespace nacre;
    using namespace nacre::test;
    const char* only = argc > 1 ? argv[1] : "";
    std::map<Source, std::vector<DigestCase>> cases;
    const auto print = [&](const RoutineRow& routine) {
        if (std::strstr(routine.name, only) == nullptr) return;
        if (routine.sse && !NacreHasIntegerSSE()) {
            std::printf("%s no SSE2\n", routine.name);
            return;
        }
        auto it = cases.find(routine.source);
        if (it == cases.end()) it = cases.emplace(routine.source, CasesOf(routine.source)).first;
        std::printf("%s %016llx\n", routine.name, static_cast<unsigned long long>(DigestOf(routine, it->second)));
    };
    for (const RoutineRow& routine : kRoutineRows) print(routine);
    for (const RoutineRow& routine : kDirectRoutineRows) print(routine);
    return 0;
}
