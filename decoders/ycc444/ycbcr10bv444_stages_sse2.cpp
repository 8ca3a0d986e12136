// The 32-bit build's SSE2 stages of the whole scalar routines of the 10-bit Y'CbCr 4:4:4[:4]
// sources, progressive and interlaced, into 32 and 'b64a': their coded rows' predictor lanes
// in a vector register (ycc10_444_core.h, Ycc10x444Lanes), which leaves the general registers
// to the bit reader. Compiled for SSE2 in that build alone.
#include "decoders/common/vector_rows_stage.h"
#include "decoders/ycc444/ycbcr10bv444i_family.h"
#include "decoders/ycc444/ycbcr10bv444p_family.h"

#define NACRE_YCC10_444_ROWS_STAGES(Binding, source)          \
    NACRE_VECTOR_ROWS_STAGE(Binding, source, k32)             \
    NACRE_VECTOR_ROWS_STAGE(Binding, source, kb64a)
NACRE_YCC10_444_ROWS_STAGES(nacre::ycc444::YCbCr10bv444pBinding, YCbCr10bv444p)
NACRE_YCC10_444_ROWS_STAGES(nacre::ycc444::YCbCr10bv444pBinding, YCbCrA10bv4444p)
NACRE_YCC10_444_ROWS_STAGES(nacre::ycc444::YCbCr10bv444iBinding, YCbCr10bv444i)
NACRE_YCC10_444_ROWS_STAGES(nacre::ycc444::YCbCr10bv444iBinding, YCbCrA10bv4444i)
