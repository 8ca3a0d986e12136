// Every SSE2 routine against its scalar twin, generated from the routine tables: random
// frames of the twin's source (raw, coded and mixed rows, frames that end in the
// source-range status, long rows of short and long codewords mixed, every frame ending
// right after its last codeword), widths around the block sizes, every destination
// phase, both row directions, rows whose length is and is not a multiple of 16. Destination bytes, guard
// bytes and the stored read position must be equal; statuses equal but for the SSE2
// routines' own (their validator's alignment warnings, and 5 for 2 where the table line says so).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode_harness.h"
#include "twin_check.h"

namespace nacre::test {
namespace {

const RoutineRow& ScalarTwin(const RoutineRow& sse)
{
    std::string name = sse.name;
    return RoutineNamed(name.substr(0, name.size() - 3).c_str());
}

// The SSE2 routine's destination-span status is the one its table line names (5 for the
// lines that say so, else the twin's 2).
bool StatusesAgree(DecodeStatus scalar, DecodeStatus sse, const RoutineRow& row)
{
    if (scalar == sse) return true;
    if (scalar == kDecodeErrDestRange) return sse == row.destRangeStatus;
    const bool sseWarning = sse == kDecodeWarnDestAlign || sse == kDecodeWarnRowBytesAlign;
    return sseWarning && (scalar == kDecodeOK || scalar >= kDecodeWarnDestAlign);
}

std::vector<const RoutineRow*> SseRoutines()
{
    std::vector<const RoutineRow*> rows;
    for (const RoutineRow& r : kRoutineRows)
        if (r.sse) rows.push_back(&r);
    return rows;
}

class Sse2Twin : public ::testing::TestWithParam<const RoutineRow*> {};

TEST_P(Sse2Twin, EqualsScalarTwin)
{
    const RoutineRow& sse = *GetParam();
    if (SkippedWithoutSse2(sse)) return;
    ExpectTwinDecodesAlike(ScalarTwin(sse), sse, [&](DecodeStatus a, DecodeStatus b) { return StatusesAgree(a, b, sse); });
}

INSTANTIATE_TEST_SUITE_P(AllSse2Routines, Sse2Twin, ::testing::ValuesIn(SseRoutines()),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
}  // namespace nacre::test
