// The named scalar routines of the RGB 10-bit progressive sources, generated from the
// family's routine table: each is the 10-bit core joined to one destination writer.
#include "decoders/common/rgb_source_writer.h"
#include "decoders/common/routine_frame.h"
#include "decoders/rgb10/rgb10_core.h"
#include "decoders/rgb10/rgb10_samples.h"
#include "decoders/rgb10/rgb10bfp_codes.h"

namespace nacre::rgb10 {

template <Source S, Dst D>
struct Rgb10pBinding {
    using Core = Rgb10Core<Rgb10ProgressiveCodes, Info(S).alpha, true>;
    using Writer = RgbSourceWriter<D, Rgb10Samples, Info(S).alpha>;
};

}  // namespace nacre::rgb10

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask) \
    NACRE_DEFINE_SCALAR_ROUTINE(nacre::rgb10::Rgb10pBinding, source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask)
#include "decoders/rgb10/rgb10bfp_routines.def"
