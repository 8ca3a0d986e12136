// SSE2 routines of the 8-bit Y'CbCr 4:4:4[:4] interlaced sources (" ybR", " yBR", "AybR",
// "AyBR") into 'UYVY', 'yuvs', '2vuy' and their own 'r408' or 'v408': the packed 8-bit
// interlaced SSE2 core over these sources' stream (ycc444_sse2.h). A block is four pixels
// into 'r408' and 'v408', eight (four pairs) into the 4:2:2 formats.
#include "decoders/common/sse2_packed_interlaced.h"
#include "decoders/ycc444/ycc444_sse2.h"

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask)
// Compiled in parts, one source each (nacre_routine_parts in decoders/CMakeLists.txt):
// NACRE_IN_PART_<source>(x) keeps x in the part of that source alone.
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask) \
    NACRE_IN_PART_##source(NACRE_DEFINE_SSE_ROUTINE(nacre::Sse2Binding<nacre::ycc444::Ycc444Sse2<nacre::PackedInterlacedSse2Core>::Core>::Of, source, part, dst, sig, bpp, mask))
#include "decoders/ycc444/ycc444i_routines.def"
