// The named routines of the 10-bit 4:2:2 progressive sources, generated from the family's
// routine table: the 4:2:2 core at 10 bits joined to one destination writer, the core
// keeping the source's alpha only where the writer stores it.
#include "decoders/ycc422/ycc10_422_bindings.h"

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask) \
    NACRE_DEFINE_SCALAR_ROUTINE(nacre::ycc422::YCbCr10bv422pBinding, source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask)
#include "decoders/ycc422/ycbcr10bv422p_routines.def"
