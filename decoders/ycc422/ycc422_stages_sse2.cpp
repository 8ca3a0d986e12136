// The SSE2 stages of the Y'CbCr 4:2:2 sources' writers (decoders/common/sse2_stages.h): the
// chroma upsampling and the conversion to every RGB-type destination in vector lanes, which
// the 32-bit build's scalar routines call on a processor with SSE2. Compiled for SSE2 in
// that build alone.
#include "decoders/common/sse2_stage_file.h"
#include "decoders/common/ycc10_to_rgb.h"
#include "decoders/common/ycc_to_rgb.h"
#include "decoders/ycc422/ycc422_writers.h"

// The upsampler into YccRgbWriter<D, Samples, kAlpha>.
#define UPSAMPLER_INTO(D, Samples, kAlpha) \
    NACRE_LANE_STAGE(nacre::ycc422::ChromaUpsampler<nacre::YccRgbWriter<D, Samples, kAlpha>>)

NACRE_YCC_RGB_DESTINATIONS(UPSAMPLER_INTO, nacre::YccRgbSamples, false)
NACRE_YCC_RGB_DESTINATIONS(UPSAMPLER_INTO, nacre::YccRgbSamples, true)
NACRE_YCC_RGB_DESTINATIONS(UPSAMPLER_INTO, nacre::Ycc10RgbSamples, false)
NACRE_YCC_RGB_DESTINATIONS(UPSAMPLER_INTO, nacre::Ycc10RgbSamples, true)
