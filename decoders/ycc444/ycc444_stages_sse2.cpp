// The SSE2 stages of the Y'CbCr 4:4:4 sources' writers (decoders/common/sse2_stages.h): the
// conversion of the cores' runs to every RGB-type destination in vector lanes, which the
// 32-bit build's scalar routines call on a processor with SSE2. Compiled for SSE2 in that
// build alone.
#include "decoders/common/sse2_stage_file.h"
#include "decoders/ycc444/ycc444_writers.h"

NACRE_YCC_RGB_DESTINATIONS(NACRE_YCC444_FRONT_STAGE, nacre::ycc444::VideoKind, false)
NACRE_YCC_RGB_DESTINATIONS(NACRE_YCC444_FRONT_STAGE, nacre::ycc444::VideoKind, true)
NACRE_YCC_RGB_DESTINATIONS(NACRE_YCC444_FRONT_STAGE, nacre::ycc444::BuKind, false)
NACRE_YCC_RGB_DESTINATIONS(NACRE_YCC444_FRONT_STAGE, nacre::ycc444::BuKind, true)
NACRE_YCC_RGB_DESTINATIONS(NACRE_YCC444_FRONT_STAGE, nacre::ycc444::Video10Kind, false)
NACRE_YCC_RGB_DESTINATIONS(NACRE_YCC444_FRONT_STAGE, nacre::ycc444::Video10Kind, true)
