// The named routines of the 10-bit Y'CbCr 4:4:4 interlaced sources, generated from the
// family's routine table: each is the interlaced scan of the 10-bit pixel core, reading
// these sources' stream, joined to one of the 4:4:4 writers at 10 bits.
#include "decoders/common/routine_frame.h"
#include "decoders/ycc444/ycbcr10bv444i_family.h"

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask) \
    NACRE_DEFINE_SCALAR_ROUTINE(nacre::ycc444::YCbCr10bv444iBinding, source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask, ...)
#include "decoders/ycc444/ycbcr10bv444i_routines.def"
