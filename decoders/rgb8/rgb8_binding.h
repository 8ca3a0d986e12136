// What every scalar routine of the 8-bit RGB sources is made of: the source's decoding core
// (progressive or interlaced, with or without alpha) joined to the destination's writer.
#pragma once

#include <cstddef>
#include <type_traits>

#include "decoders/common/rgb_source_writer.h"
#include "decoders/rgb8/rgb8_samples.h"
#include "decoders/rgb8/rgb8bfi_core.h"
#include "decoders/rgb8/rgb8bfp_core.h"

namespace nacre::rgb8 {

template <Source S, Dst D>
struct Rgb8Binding {
    using Core = std::conditional_t<Info(S).progressive, Rgb8ProgressiveCore<Info(S).alpha>,
                                    Rgb8InterlacedCore<Info(S).alpha>>;
    using Writer = RgbSourceWriter<D, Rgb8Samples, Info(S).alpha>;
};

}  // namespace nacre::rgb8
