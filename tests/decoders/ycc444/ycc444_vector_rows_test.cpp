// Where SSE2 is the baseline, the scalar routines of the progressive 8-bit Y'CbCr 4:4:4[:4]
// sources into destinations without an SSE2 routine of their own decode their rows in
// lanes (ycc444_binding.h), and so do the 10-bit sources' routines into 32 and 'b64a'
// (ycc10_444_core.h). Each of them against its plain path, which the build without
// SSE2 runs: the same bytes, guard bytes, status and read position on random, truncated
// and corrupt frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode_harness.h"
#include "ycc444_vector_rows.h"

namespace nacre::test {

std::vector<VectorRowsLine>& Ycc444VectorRowsLines()
{
    static std::vector<VectorRowsLine> lines;
    return lines;
}

bool AddYcc444VectorRowsLines(std::span<const VectorRowsLine> lines)
{
    Ycc444VectorRowsLines().insert(Ycc444VectorRowsLines().end(), lines.begin(), lines.end());
    return true;
}

namespace {

// Parameters are taken once the tests start, after every part has added its lines.
std::vector<const VectorRowsLine*> VectorLines() { return VectorRowsOnly(Ycc444VectorRowsLines()); }

class Ycc444VectorRows : public ::testing::TestWithParam<const VectorRowsLine*> {};

TEST_P(Ycc444VectorRows, EqualPlainPath) { ExpectVectorRowsEqualPlain(*GetParam()); }

INSTANTIATE_TEST_SUITE_P(Ycc444Routines, Ycc444VectorRows, ::testing::ValuesIn(VectorLines()),
                         [](const auto& info) { return std::string(info.param->name); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Ycc444VectorRows);

// The benchmark's main destinations without an SSE2 routine decode in lanes where SSE2 is
// the baseline and, through their SSE2 stages, in the 32-bit build; '2vuy', whose SSE2 routines are held to the plain routines, and the
// interlaced sources never do.
TEST(Ycc444VectorRows, CoverTheMainDestinationsWithoutSse2Routines)
{
    if (!kVectorDecodeBuild && !kSse2Stages) GTEST_SKIP() << "this build decodes no rows in lanes";
    const auto lanes = [](Source s, Dst d) { return VectorRowsCover(Ycc444VectorRowsLines(), s, d); };
    for (Source s : {Source::kYCbCr8bu444p, Source::kYCbCr8bv444p, Source::kYCbCrA8bu4444p, Source::kYCbCrA8bv4444p}) {
        for (Dst d : {Dst::k32, Dst::kv210, Dst::kb64a}) EXPECT_TRUE(lanes(s, d)) << Info(s).name << " " << Info(d).name;
        EXPECT_FALSE(lanes(s, Dst::k2vuy)) << Info(s).name;
    }
    for (Source s : {Source::kYCbCr8bu444i, Source::kYCbCrA8bv4444i})
        EXPECT_FALSE(lanes(s, Dst::k32)) << Info(s).name;
}

// The 10-bit sources' routines into 32 and 'b64a' decode in lanes where SSE2 is the baseline
// and, through their SSE2 stages, in the 32-bit build; those into the Y'CbCr destinations,
// held to their SSE2 twins, never do.
TEST(Ycc444VectorRows, CoverThe10BitRgbDestinations)
{
    if (!kVectorDecodeBuild && !kSse2Stages) GTEST_SKIP() << "this build decodes no rows in lanes";
    const auto lanes = [](Source s, Dst d) { return VectorRowsCover(Ycc444VectorRowsLines(), s, d); };
    for (Source s : {Source::kYCbCr10bv444p, Source::kYCbCrA10bv4444p, Source::kYCbCr10bv444i, Source::kYCbCrA10bv4444i}) {
        for (Dst d : {Dst::k32, Dst::kb64a}) EXPECT_TRUE(lanes(s, d)) << Info(s).name << " " << Info(d).name;
        EXPECT_FALSE(lanes(s, Dst::k2vuy)) << Info(s).name;
    }
}

}  // namespace
}  // namespace nacre::test
