// The named routines of the 10-bit 4:2:2 interlaced sources, generated from the family's
// routine table: each is the 4:2:2 interlaced core at 10 bits joined to one of the 4:2:2
// writers, the core keeping the source's alpha only where the writer stores it.
#include "decoders/common/routine_frame.h"
#include "decoders/ycc422/ycbcr10bv422i_family.h"
#include "decoders/ycc422/ycc422_writers.h"
#include "decoders/ycc422/ycc422i_core.h"

namespace nacre::ycc422 {

template <Source S, Dst D>
using YCbCr10bv422iBinding = Ycc422Binding<YCbCr10bv422iTraits<Info(S).alpha>, Ycc422InterlacedCore, D>;

}  // namespace nacre::ycc422

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask) \
    NACRE_DEFINE_SCALAR_ROUTINE(nacre::ycc422::YCbCr10bv422iBinding, source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask)
#include "decoders/ycc422/ycbcr10bv422i_routines.def"
