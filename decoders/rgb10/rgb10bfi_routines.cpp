// The named scalar routines of the RGB 10-bit interlaced sources, generated from the
// family's routine table: each is the 10-bit core, every coded row predicted from the
// left from 512, joined to one destination writer.
#include "decoders/rgb10/rgb10_binding.h"

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask) \
    NACRE_DEFINE_SCALAR_ROUTINE(nacre::rgb10::Rgb10Binding, source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask)
#include "decoders/rgb10/rgb10bfi_routines.def"
