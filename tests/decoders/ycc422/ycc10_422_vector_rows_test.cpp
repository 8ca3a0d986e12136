// The 32-bit build's routines of the 10-bit 4:2:2 sources into 32 and 'b64a' run an SSE2
// stage of the whole routine on a processor with SSE2 (ycc10_422_bindings.h), whose cores
// rebuild the later coded rows in lanes, alpha kept beside luma, and hand them to the
// writer a block at a time. Each of them against its plain path, which a processor without
// SSE2 runs: the same bytes, guard bytes, status and read position on random, truncated and
// corrupt frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode_harness.h"
#include "decoders/ycc422/ycc10_422_bindings.h"
#include "twin_check.h"

namespace nacre::test {
namespace {

constexpr VectorRowsLine kLines[] = {
#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask) \
    NACRE_VECTOR_ROWS_LINE(ycc422::YCbCr10bv422pBinding, source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask, ...)
#include "decoders/ycc422/ycbcr10bv422p_routines.def"
#undef NACRE_ROUTINE
#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask) \
    NACRE_VECTOR_ROWS_LINE(ycc422::YCbCr10bv422iBinding, source, part, dst, sig, bpp, mask)
#include "decoders/ycc422/ycbcr10bv422i_routines.def"
#undef NACRE_ROUTINE
#undef NACRE_ROUTINE_SSE
};

class Ycc10x422VectorRows : public ::testing::TestWithParam<const VectorRowsLine*> {};

TEST_P(Ycc10x422VectorRows, EqualPlainPath) { ExpectVectorRowsEqualPlain(*GetParam()); }

INSTANTIATE_TEST_SUITE_P(Ycc10x422Routines, Ycc10x422VectorRows, ::testing::ValuesIn(VectorRowsOnly(kLines)),
                         [](const auto& info) { return std::string(info.param->name); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Ycc10x422VectorRows);

}  // namespace
}  // namespace nacre::test
