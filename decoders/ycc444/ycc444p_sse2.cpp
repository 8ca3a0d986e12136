// SSE2 routines of the 8-bit Y'CbCr 4:4:4[:4] progressive sources (" YbR", " YBR", "AYbR",
// "AYBR") into 'UYVY', 'yuvs', '2vuy' and their own 'r408' or 'v408': the packed 8-bit
// progressive SSE2 core over these sources' stream (ycc444_sse2.h). Into 'r408' and 'v408'
// the line buffer holds the destination's own pixels, into the 4:2:2 formats the entries
// of the pairs, two for every 4-byte pair.
#include "decoders/common/sse2_packed_progressive.h"
#include "decoders/ycc444/ycc444_sse2.h"

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask)
// Compiled in parts, one source each (nacre_routine_parts in decoders/CMakeLists.txt):
// NACRE_IN_PART_<source>(x) keeps x in the part of that source alone.
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask) \
    NACRE_IN_PART_##source(NACRE_DEFINE_SSE_ROUTINE(nacre::Sse2Binding<nacre::ycc444::Ycc444Sse2<nacre::PackedProgressiveSse2Core>::Core>::Of, source, part, dst, sig, bpp, mask))
#include "decoders/ycc444/ycc444p_routines.def"
