// The named scalar routines of the RGB 8-bit progressive sources, generated from the
// family's routine table (the SSE2 ones are in rgb8bfp_sse2.cpp).
#include "decoders/rgb8/rgb8_binding.h"

// Compiled in parts, one source each (nacre_routine_parts in decoders/CMakeLists.txt):
// NACRE_IN_PART_<source>(x) keeps x in the part of that source alone.
#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask) \
    NACRE_IN_PART_##source(NACRE_DEFINE_SCALAR_ROUTINE(nacre::rgb8::Rgb8Binding, source, part, dst, sig, bpp, mask))
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask)
#include "decoders/rgb8/rgb8bfp_routines.def"
