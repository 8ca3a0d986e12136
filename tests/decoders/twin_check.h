// Two routines of one source and destination held to the same decode on random frames of
// the source (raw, coded and mixed rows, frames that end in the source-range status, long
// rows of short and long codewords mixed, every frame ending right after its last
// codeword), widths around the block sizes, every destination phase, both row directions,
// rows whose length is and is not a multiple of 16: destination bytes, guard bytes and the
// stored read position equal, and statuses as statusesAgree(reference's, twin's) allows.
// Used for every SSE2 routine against its scalar twin, and for the routines that decode in
// lanes where SSE2 is the baseline against their plain path.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "decode_harness.h"
#include "decoders/common/packed_vector_rows.h"
#include "exhaustive.h"
#include "support/test_encoder.h"

namespace nacre::test {

template <class StatusesAgree>
void ExpectTwinDecodesAlike(const RoutineRow& reference, const RoutineRow& twin, StatusesAgree&& statusesAgree)
{
    const SourceInfo& source = Info(twin.source);
    testenc::TestRandom random(std::hash<std::string>{}(twin.name));
    const auto compare = [&](int32_t width, int32_t height, const std::vector<uint8_t>& frame, bool everyPhase) {
        const size_t realRow = size_t(RealRowBytes(twin.dst, width));
        // The dispatchers' phases, then any phase a direct caller may use.
        const std::vector<uint32_t> phases = everyPhase ? std::vector<uint32_t>{0, 4, 8, 12, 1 + random.Below(15)}
                                                        : std::vector<uint32_t>{0, 1 + random.Below(15)};
        for (uint32_t phase : phases)
            for (bool bottomUp : {false, true})
                for (bool wholeBlocks : {true, false}) {
                    DecodeOptions o;
                    o.dstPhase = phase;
                    o.lineBufferPhase = random.Below(4) == 0 ? random.Below(16) : 4 * random.Below(4);
                    o.bottomUp = bottomUp;
                    o.rowPadding = wholeBlocks ? WholeBlockPadding(realRow) : 4;
                    o.opaqueAlpha = random.Below(2) ? 1 : 0x100;
                    o.colorSpace = ColorSpace(random.Below(4));
                    const auto a = Decode(reference, width, height, frame, o);
                    const auto b = Decode(twin, width, height, frame, o);
                    SCOPED_TRACE(std::string(twin.name) + " width " + std::to_string(width) + " phase " +
                                 std::to_string(phase) + (bottomUp ? " bottom-up" : "") +
                                 (wholeBlocks ? "" : " short rows"));
                    ASSERT_TRUE(statusesAgree(a.status, b.status)) << a.status << " vs " << b.status;
                    ASSERT_EQ(a.image, b.image);
                    ASSERT_TRUE(b.guardsIntact);
                    ASSERT_TRUE(a.lineGuardsIntact);
                    ASSERT_TRUE(b.lineGuardsIntact);
                    ASSERT_EQ(a.wordIndex, b.wordIndex);
                    ASSERT_EQ(a.bitOffset, b.bitOffset);
                }
    };
    for (int32_t width = 1; width <= 200; width += (width < 40 ? 1 : 7)) {
        const int32_t height = 1 + int32_t(random.Below(4));
        // Coded noise runs past the worst-case bound; mixed steps put short and long
        // codewords side by side, as a photograph does.
        const uint32_t kind = random.Below(8);
        const uint32_t seed = random.Below(1000);
        const auto picture = kind == 0   ? testenc::MakeNoisePicture(width, height, seed, source.bitDepth)
                             : kind <= 3 ? testenc::MakeMixedStepPicture(width, height, seed, source.bitDepth)
                                         : testenc::MakeSyntheticPicture(width, height, seed, source.bitDepth);
        const auto frame = testenc::EncodeFrame(source.code, picture, testenc::MixedRows(height, random.Below(1000)));
        compare(width, height, frame.bytes, true);
        if (::testing::Test::HasFatalFailure()) return;
    }
    // Long coded rows of mixed steps, each frame ending right after its last codeword: a
    // reader that takes more bits between refills than it holds meets its worst cases here.
    for (int32_t width : {509, 640, 1021, 1024, 1280, 1920}) {
        const int32_t height = 8;
        const auto picture = testenc::MakeMixedStepPicture(width, height, random.Below(1000), source.bitDepth);
        const auto frame = testenc::EncodeFrame(source.code, picture, testenc::RowKind::Coded);
        compare(width, height, frame.bytes, false);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// The scalar routines that decode their rows in lanes where SSE2 is the baseline, and in the
// 32-bit build those into the main destinations through their SSE2 stages, on a processor
// with SSE2 (packed_vector_rows.h), each against its plain path, which the build without
// SSE2 runs.
// A line of a family's table: the routine's name, its plain path run in the routine's own
// frame (null where the test does not hold it to it), and whether this build's routine
// decodes in lanes.
struct VectorRowsLine {
    const char* name;
    RoutineEntry plain;
    bool vectorRows;
};

template <template <Source, Dst, bool> class Binding, Source S, Dst D, int32_t kBpp, uint32_t kMask,
          Validator kValidator>
DecodeStatus PlainPath(const DecodeCall& c)
{
    using B = Binding<S, D, false>;
    static constexpr RoutineInfo kInfo{"plain path", S, kBpp, kMask, kValidator, kDecodeErrDestRange};
    return RunRoutine<typename B::Core, typename B::Writer>(kInfo, c);
}

// Whether the test holds source S into destination D to its plain path: every routine that
// decodes in lanes in this build; under the sanitizers only those into the main destinations
// (32, 'v210', 'b64a'), since each plain path is a whole routine instantiated again and the
// whole table makes the sanitized test one of the build's costliest files in time and memory.
template <template <Source, Dst, bool> class Binding, Source S, Dst D>
constexpr bool kTestsVectorRows = (Binding<S, D, kVectorDecodeBuild>::kVectorRows || Binding<S, D, kVectorDecodeBuild>::kRoutineStage)
#if defined(NACRE_TEST_SANITIZED)
                                  && (D == Dst::k32 || D == Dst::kv210 || D == Dst::kb64a)
#endif
    ;

// The plain path of a line the test holds to it; none for the others.
template <template <Source, Dst, bool> class Binding, Source S, Dst D, int32_t kBpp, uint32_t kMask,
          Validator kValidator>
constexpr RoutineEntry PlainPathOfVectorRows()
{
    if constexpr (kTestsVectorRows<Binding, S, D>)
        return &PlainPath<Binding, S, D, kBpp, kMask, kValidator>;
    else
        return nullptr;
}

// NACRE_ROUTINE of a family's table as a VectorRowsLine over its Binding.
#define NACRE_VECTOR_ROWS_LINE(Binding, source, part, dst, sig, bpp, mask)                                    \
    {"Nacre" #source "To" #part "Decode",                                                                    \
     ::nacre::test::PlainPathOfVectorRows<Binding, Source::k##source, Dst::k##dst, bpp, mask,                \
                                          NACRE_VALIDATOR_SCALAR_##sig>(),                                   \
     Binding<Source::k##source, Dst::k##dst>::kVectorRows || Binding<Source::k##source, Dst::k##dst>::kRoutineStage},

// The lines whose routine decodes in lanes in this build and that the test holds to their
// plain paths.
inline std::vector<const VectorRowsLine*> VectorRowsOnly(std::span<const VectorRowsLine> lines)
{
    std::vector<const VectorRowsLine*> out;
    for (const VectorRowsLine& l : lines)
        if (l.vectorRows && l.plain) out.push_back(&l);
    return out;
}

// Whether the routine of source s into destination d decodes in lanes in this build.
inline bool VectorRowsCover(std::span<const VectorRowsLine> lines, Source s, Dst d)
{
    for (const VectorRowsLine& l : lines)
        if (l.vectorRows && RoutineNamed(l.name).source == s && RoutineNamed(l.name).dst == d) return true;
    return false;
}

// The routine of a line against its plain path: the same bytes, guards, status and position.
inline void ExpectVectorRowsEqualPlain(const VectorRowsLine& line)
{
    const RoutineRow& routine = RoutineNamed(line.name);
    RoutineRow plain = routine;
    plain.entry = line.plain;
    ExpectTwinDecodesAlike(plain, routine, [](DecodeStatus a, DecodeStatus b) { return a == b; });
}

}  // namespace nacre::test
