// The named routines of the 8-bit 4:2:2 progressive sources, generated from the family's
// routine table: each is the 4:2:2 core joined to one destination writer, the core keeping
// the source's alpha only where the writer stores it.
#include "decoders/common/routine_frame.h"
#include "decoders/ycc422/ycbcr8bv422p_family.h"
#include "decoders/ycc422/ycc422_writers.h"
#include "decoders/ycc422/ycc422p_core.h"

namespace nacre::ycc422 {

template <Source S, Dst D>
using YCbCr8bv422pBinding = Ycc422Binding<YCbCr8bv422pTraits<Info(S).alpha>, Ycc422ProgressiveCore, D>;

}  // namespace nacre::ycc422

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask) \
    NACRE_DEFINE_SCALAR_ROUTINE(nacre::ycc422::YCbCr8bv422pBinding, source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask)
#include "decoders/ycc422/ycbcr8bv422p_routines.def"
