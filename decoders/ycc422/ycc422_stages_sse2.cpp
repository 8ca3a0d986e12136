// The SSE2 stages of the Y'CbCr 4:2:2 sources' writers (decoders/common/sse2_stages.h): the
// chroma upsampling and the conversion to every RGB-type destination in vector lanes, which
// the 32-bit build's scalar routines call on a processor with SSE2. Compiled for SSE2 in
// that build alone.
#include "decoders/common/sse2_stage_file.h"
#include "decoders/common/ycc10_to_rgb.h"
#include "decoders/common/ycc_to_rgb.h"
#include "decoders/ycc422/ycc422_writers.h"

NACRE_YCC_RGB_DESTINATIONS(NACRE_CHROMA_UPSAMPLER_STAGE, nacre::YccRgbSamples, false)
NACRE_YCC_RGB_DESTINATIONS(NACRE_CHROMA_UPSAMPLER_STAGE, nacre::YccRgbSamples, true)
NACRE_YCC_RGB_DESTINATIONS(NACRE_CHROMA_UPSAMPLER_STAGE, nacre::Ycc10RgbSamples, false)
NACRE_YCC_RGB_DESTINATIONS(NACRE_CHROMA_UPSAMPLER_STAGE, nacre::Ycc10RgbSamples, true)
