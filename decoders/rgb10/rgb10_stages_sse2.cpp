// The SSE2 stages of the 10-bit RGB sources' writers (decoders/common/sse2_stages.h): the
// Y'CbCr 4:2:2 writers' runs in vector lanes, which the 32-bit build's scalar routines call
// on a processor with SSE2. Compiled for SSE2 in that build alone.
#include "decoders/common/sse2_stage_file.h"
#include "decoders/common/ycc_writers.h"
#include "decoders/rgb10/rgb10_samples.h"

NACRE_YCC422_WRITERS(NACRE_LANE_STAGE, nacre::rgb10::Rgb10Samples)
