// The named routines of the 10-bit 4:2:2 interlaced sources, generated from the family's
// routine table: each is the 4:2:2 interlaced core at 10 bits joined to one of the 4:2:2
// writers, the core keeping the source's alpha only where the writer stores it.
#include "decoders/ycc422/ycc10_422_bindings.h"

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask) \
    NACRE_DEFINE_SCALAR_ROUTINE(nacre::ycc422::YCbCr10bv422iBinding, source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask)
#include "decoders/ycc422/ycbcr10bv422i_routines.def"
