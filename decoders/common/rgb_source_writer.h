// The writer of any destination for a family whose pixels are R, G, B (and A) samples:
// the RGB-type formats through RgbWriter, the Y'CbCr formats through the converting
// writers. A family's routine binding names its writer with this one alias; kRunsInLanes =
// false leaves the 4:2:2 writers' lane path out.
#pragma once

#include <type_traits>

#include "decoders/common/pixel_formats.h"
#include "decoders/common/rgb_writers.h"
#include "decoders/common/ycc_writers.h"

namespace nacre {

template <Dst D, class Samples, bool kSourceAlpha, bool kRunsInLanes = true>
using RgbSourceWriter =
    std::conditional_t<IsRgbType(D), RgbWriter<D, Samples, kSourceAlpha>,
                       std::conditional_t<Info(D).unit == Unit::kPixel, Ycc444Writer<D, Samples, kSourceAlpha>,
                                          Ycc422Writer<D, Samples, kRunsInLanes>>>;

}  // namespace nacre
