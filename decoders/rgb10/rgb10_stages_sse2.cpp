// The SSE2 stages of the 10-bit RGB sources' routines (decoders/common/sse2_stages.h): the
// Y'CbCr 4:2:2 writers' runs in vector lanes, which the 32-bit build's scalar routines call
// on a processor with SSE2, and the whole routines into '2vuy' and 'v210', whose rows keep
// their predictor lanes in a vector register (rgb10_binding.h). Compiled for SSE2 in that
// build alone.
#include "decoders/common/sse2_stage_file.h"
#include "decoders/common/vector_rows_stage.h"
#include "decoders/common/ycc_writers.h"
#include "decoders/rgb10/rgb10_binding.h"
#include "decoders/rgb10/rgb10_samples.h"

NACRE_YCC422_WRITERS(NACRE_LANE_STAGE, nacre::rgb10::Rgb10Samples)

#define NACRE_RGB10_ROWS_STAGES(source)                                        \
    NACRE_VECTOR_ROWS_STAGE(nacre::rgb10::Rgb10Binding, source, k2vuy)         \
    NACRE_VECTOR_ROWS_STAGE(nacre::rgb10::Rgb10Binding, source, kv210)
NACRE_RGB10_ROWS_STAGES(RGB10bfp)
NACRE_RGB10_ROWS_STAGES(RGBA10bfp)
NACRE_RGB10_ROWS_STAGES(RGB10bfi)
NACRE_RGB10_ROWS_STAGES(RGBA10bfi)
