// The named routines of the 8-bit Y'CbCr 4:4:4 interlaced sources, generated from the
// family's routine table: each is the interlaced core of the 8-bit four-sample sources,
// reading these sources' stream, joined to one of the 8-bit 4:4:4 writers.
#include "decoders/common/routine_frame.h"
#include "decoders/ycc444/ycc444_binding.h"

// Compiled in parts, one source each (nacre_routine_parts in decoders/CMakeLists.txt):
// NACRE_IN_PART_<source>(x) keeps x in the part of that source alone.
#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask) \
    NACRE_IN_PART_##source(NACRE_DEFINE_SCALAR_ROUTINE(nacre::ycc444::Ycc444Binding, source, part, dst, sig, bpp, mask))
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask)
#include "decoders/ycc444/ycc444i_routines.def"
