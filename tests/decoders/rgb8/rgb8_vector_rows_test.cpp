// Where SSE2 is the baseline, the scalar routines of the progressive RGB 8-bit sources into
// destinations without an SSE2 routine of their own decode their rows in lanes
// (rgb8_binding.h); in the 32-bit build those into the main destinations, and the interlaced
// sources' into '2vuy' and 'v210', take an SSE2 stage of the whole routine. Each of them
// against its plain path, which the build without SSE2 runs: the same bytes, guard bytes,
// status and read position on random, truncated and corrupt frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode_harness.h"
#include "decoders/rgb8/rgb8_binding.h"
#include "twin_check.h"

namespace nacre::test {
namespace {

constexpr VectorRowsLine kLines[] = {
#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask) \
    NACRE_VECTOR_ROWS_LINE(rgb8::Rgb8Binding, source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask)
#include "decoders/rgb8/rgb8bfi_routines.def"
#include "decoders/rgb8/rgb8bfp_routines.def"
#undef NACRE_ROUTINE
#undef NACRE_ROUTINE_SSE
};

std::vector<const VectorRowsLine*> VectorLines() { return VectorRowsOnly(kLines); }

class Rgb8VectorRows : public ::testing::TestWithParam<const VectorRowsLine*> {};

TEST_P(Rgb8VectorRows, EqualPlainPath) { ExpectVectorRowsEqualPlain(*GetParam()); }

INSTANTIATE_TEST_SUITE_P(Rgb8Routines, Rgb8VectorRows, ::testing::ValuesIn(VectorLines()),
                         [](const auto& info) { return std::string(info.param->name); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Rgb8VectorRows);

// The benchmark's main destinations without an SSE2 routine decode in lanes where SSE2 is
// the baseline and, through their SSE2 stages, in the 32-bit build; 32, whose SSE2 routines are held to the plain routines, never does.
TEST(Rgb8VectorRows, CoverTheMainDestinationsWithoutSse2Routines)
{
    if (!kVectorDecodeBuild && !kSse2Stages) GTEST_SKIP() << "this build decodes no rows in lanes";
    const auto lanes = [](Source s, Dst d) { return VectorRowsCover(kLines, s, d); };
    for (Source s : {Source::kRGB8bfp, Source::kRGBA8bfp}) {
        for (Dst d : {Dst::k2vuy, Dst::kv210, Dst::kb64a}) EXPECT_TRUE(lanes(s, d)) << Info(s).name << " " << Info(d).name;
        EXPECT_FALSE(lanes(s, Dst::k32)) << Info(s).name;
    }
    if (!kSse2Stages) return;
    for (Source s : {Source::kRGB8bfi, Source::kRGBA8bfi})
        for (Dst d : {Dst::k2vuy, Dst::kv210}) EXPECT_TRUE(lanes(s, d)) << Info(s).name << " " << Info(d).name;
}

}  // namespace
}  // namespace nacre::test
