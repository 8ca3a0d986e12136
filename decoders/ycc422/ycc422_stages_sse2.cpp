// The SSE2 stages of the Y'CbCr 4:2:2 sources (decoders/common/sse2_stages.h): the writers'
// chroma upsampling and the conversion to every RGB-type destination in vector lanes, which
// the 32-bit build's scalar routines call on a processor with SSE2, and the whole routines
// of the 10-bit sources into 32 and 'b64a', whose writers' runs go in lanes inline
// (ycc10_422_bindings.h). Compiled for SSE2 in that build alone.
#include "decoders/common/sse2_stage_file.h"
#include "decoders/common/vector_rows_stage.h"
#include "decoders/common/ycc10_to_rgb.h"
#include "decoders/common/ycc_to_rgb.h"
#include "decoders/ycc422/ycc10_422_bindings.h"
#include "decoders/ycc422/ycc10_422_blocks_sse2.h"
#include "decoders/ycc422/ycc422_writers.h"

// The upsampler into YccRgbWriter<D, Samples, kAlpha>.
#define UPSAMPLER_INTO(D, Samples, kAlpha) \
    NACRE_LANE_STAGE(nacre::ycc422::ChromaUpsampler<nacre::YccRgbWriter<D, Samples, kAlpha>>)

NACRE_YCC_RGB_DESTINATIONS(UPSAMPLER_INTO, nacre::YccRgbSamples, false)
NACRE_YCC_RGB_DESTINATIONS(UPSAMPLER_INTO, nacre::YccRgbSamples, true)
NACRE_YCC_RGB_DESTINATIONS(UPSAMPLER_INTO, nacre::Ycc10RgbSamples, false)
NACRE_YCC_RGB_DESTINATIONS(UPSAMPLER_INTO, nacre::Ycc10RgbSamples, true)

#define NACRE_YCC10_422_STAGES(Binding, source)                  \
    NACRE_VECTOR_ROWS_STAGE(nacre::ycc422::Binding, source, k32) \
    NACRE_VECTOR_ROWS_STAGE(nacre::ycc422::Binding, source, kb64a)
NACRE_YCC10_422_STAGES(YCbCr10bv422pBinding, YCbCr10bv422p)
NACRE_YCC10_422_STAGES(YCbCr10bv422pBinding, YCbCrA10bv4224p)
NACRE_YCC10_422_STAGES(YCbCr10bv422iBinding, YCbCr10bv422i)
NACRE_YCC10_422_STAGES(YCbCr10bv422iBinding, YCbCrA10bv4224i)
