// The lines of the 10-bit Y'CbCr 4:4:4[:4] routine tables for the vector-rows test: the
// routines into 32 and 'b64a' decode their rows in lanes (ycc10_444_core.h, Ycc10x444Lanes),
// each held to its plain path.
#include "decoders/ycc444/ycbcr10bv444i_family.h"
#include "decoders/ycc444/ycbcr10bv444p_family.h"
#include "ycc444_vector_rows.h"

namespace nacre::test {
namespace {

constexpr VectorRowsLine kLines[] = {
#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask) \
    NACRE_VECTOR_ROWS_LINE(ycc444::YCbCr10bv444pBinding, source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask, ...)
#include "decoders/ycc444/ycbcr10bv444p_routines.def"
#undef NACRE_ROUTINE
#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask) \
    NACRE_VECTOR_ROWS_LINE(ycc444::YCbCr10bv444iBinding, source, part, dst, sig, bpp, mask)
#include "decoders/ycc444/ycbcr10bv444i_routines.def"
#undef NACRE_ROUTINE
#undef NACRE_ROUTINE_SSE
};

[[maybe_unused]] const bool kAdded = AddYcc444VectorRowsLines(kLines);

}  // namespace
}  // namespace nacre::test
