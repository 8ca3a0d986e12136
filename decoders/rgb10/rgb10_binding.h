// What every scalar routine of the 10-bit RGB sources is made of: the 10-bit core with
// the scan's codes and row rule (progressive or interlaced, with or without alpha) joined
// to the destination's writer.
#pragma once

#include <type_traits>

#include "decoders/common/rgb_source_writer.h"
#include "decoders/rgb10/rgb10_core.h"
#include "decoders/rgb10/rgb10_samples.h"
#include "decoders/rgb10/rgb10bfi_codes.h"
#include "decoders/rgb10/rgb10bfp_codes.h"

namespace nacre::rgb10 {

// The residual codes of a scan.
template <bool kProgressive>
using Rgb10Codes = std::conditional_t<kProgressive, Rgb10ProgressiveCodes, Rgb10InterlacedCodes>;

template <Source S, Dst D>
struct Rgb10Binding {
    using Core = Rgb10Core<Rgb10Codes<Info(S).progressive>, Info(S).alpha, Info(S).progressive>;
    using Writer = RgbSourceWriter<D, Rgb10Samples, Info(S).alpha>;
};

}  // namespace nacre::rgb10
