// The named routines of the RGB 8-bit progressive sources, generated from the family's
// routine table: each is the progressive core joined to one destination writer.
#include "decoders/common/rgb_writers.h"
#include "decoders/common/routine_frame.h"
#include "decoders/rgb8/rgb8_samples.h"
#include "decoders/rgb8/rgb8bfp_core.h"

namespace nacre::rgb8 {

template <Source S, Dst D>
struct Rgb8pBinding {
    using Core = Rgb8ProgressiveCore<Info(S).alpha>;
    using Writer = RgbWriter<D, Rgb8Samples, Info(S).alpha>;
};

}  // namespace nacre::rgb8

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask) \
    NACRE_DEFINE_SCALAR_ROUTINE(nacre::rgb8::Rgb8pBinding, source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask)
#include "decoders/rgb8/rgb8bfp_routines.def"
