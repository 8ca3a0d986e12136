// The SSE2 stages of the Y'CbCr 4:4:4 sources' writers (decoders/common/sse2_stages.h): the
// conversion of the cores' runs to every RGB-type destination in vector lanes, which the
// 32-bit build's scalar routines call on a processor with SSE2. Compiled for SSE2 in that
// build alone.
#include "decoders/common/sse2_stage_file.h"
#include "decoders/ycc444/ycc444_writers.h"

// The front of a Kind source into YccRgbWriter<D, Kind's RGB samples, kAlpha>.
#define FRONT_INTO(D, Kind, kAlpha) \
    NACRE_LANE_STAGE(nacre::ycc444::Ycc444Front<nacre::YccRgbWriter<D, Kind::RgbSamples, kAlpha>, Kind>)

NACRE_YCC_RGB_DESTINATIONS(FRONT_INTO, nacre::ycc444::VideoKind, false)
NACRE_YCC_RGB_DESTINATIONS(FRONT_INTO, nacre::ycc444::VideoKind, true)
NACRE_YCC_RGB_DESTINATIONS(FRONT_INTO, nacre::ycc444::BuKind, false)
NACRE_YCC_RGB_DESTINATIONS(FRONT_INTO, nacre::ycc444::BuKind, true)
NACRE_YCC_RGB_DESTINATIONS(FRONT_INTO, nacre::ycc444::Video10Kind, false)
NACRE_YCC_RGB_DESTINATIONS(FRONT_INTO, nacre::ycc444::Video10Kind, true)
