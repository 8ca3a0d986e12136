// The named routines of the RGB 8-bit interlaced sources, generated from the family's
// routine table.
#include "decoders/rgb8/rgb8_binding.h"

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask) \
    NACRE_DEFINE_SCALAR_ROUTINE(nacre::rgb8::Rgb8Binding, source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask)
#include "decoders/rgb8/rgb8bfi_routines.def"
