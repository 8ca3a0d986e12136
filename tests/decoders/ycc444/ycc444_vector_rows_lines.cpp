// One part of the 8-bit Y'CbCr 4:4:4[:4] vector-rows lines: NACRE_IN_PART_<source>(x) keeps
// the lines of this part's source (the build makes one part a source).
#include "decoders/ycc444/ycc444_binding.h"
#include "ycc444_vector_rows.h"

namespace nacre::test {
namespace {

constexpr VectorRowsLine kLines[] = {
#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask) \
    NACRE_IN_PART_##source(NACRE_VECTOR_ROWS_LINE(ycc444::Ycc444Binding, source, part, dst, sig, bpp, mask))
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask)
#include "decoders/ycc444/ycc444i_routines.def"
#include "decoders/ycc444/ycc444p_routines.def"
#undef NACRE_ROUTINE
#undef NACRE_ROUTINE_SSE
};

[[maybe_unused]] const bool kAdded = AddYcc444VectorRowsLines(kLines);

}  // namespace
}  // namespace nacre::test
