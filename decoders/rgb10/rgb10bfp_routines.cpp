// The named scalar routines of the RGB 10-bit progressive sources, generated from the
// family's routine table: each is the 10-bit core joined to one destination writer.
#include "decoders/rgb10/rgb10_binding.h"

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask) \
    NACRE_DEFINE_SCALAR_ROUTINE(nacre::rgb10::Rgb10Binding, source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask)
#include "decoders/rgb10/rgb10bfp_routines.def"
