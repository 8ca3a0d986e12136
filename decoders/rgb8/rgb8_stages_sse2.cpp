// The SSE2 stages of the 8-bit RGB sources' writers (decoders/common/sse2_stages.h): the
// Y'CbCr 4:2:2 writers' runs and 'b64a''s packed runs in vector lanes, which the 32-bit
// build's scalar routines call on a processor with SSE2; and the whole routines of the
// interlaced sources into '2vuy' and 'v210' (rgb8_binding.h). Compiled for SSE2 in that
// build alone.
#include "decoders/common/sse2_stage_file.h"
#include "decoders/common/rgb_writers.h"
#include "decoders/common/vector_rows_stage.h"
#include "decoders/common/ycc_writers.h"
#include "decoders/rgb8/rgb8_binding.h"
#include "decoders/rgb8/rgb8_samples.h"

NACRE_YCC422_WRITERS(NACRE_LANE_STAGE, nacre::rgb8::Rgb8Samples)
NACRE_LANE_STAGE(nacre::RgbWriter<nacre::Dst::kb64a, nacre::rgb8::Rgb8Samples, false>)
NACRE_LANE_STAGE(nacre::RgbWriter<nacre::Dst::kb64a, nacre::rgb8::Rgb8Samples, true>)
NACRE_LANE_STAGE(nacre::RgbWriter<nacre::Dst::k32, nacre::rgb8::Rgb8Samples, false>)
NACRE_LANE_STAGE(nacre::RgbWriter<nacre::Dst::k32, nacre::rgb8::Rgb8Samples, true>)

NACRE_VECTOR_ROWS_STAGE(nacre::rgb8::Rgb8Binding, RGB8bfi, k2vuy)
NACRE_VECTOR_ROWS_STAGE(nacre::rgb8::Rgb8Binding, RGB8bfi, kv210)
NACRE_VECTOR_ROWS_STAGE(nacre::rgb8::Rgb8Binding, RGBA8bfi, k2vuy)
NACRE_VECTOR_ROWS_STAGE(nacre::rgb8::Rgb8Binding, RGBA8bfi, kv210)
