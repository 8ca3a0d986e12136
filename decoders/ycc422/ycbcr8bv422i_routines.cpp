// The named routines of the 8-bit 4:2:2 interlaced sources, generated from the family's
// routine table: each is the 4:2:2 interlaced core joined to one of the 4:2:2 writers, the
// core keeping the source's alpha only where the writer stores it; and the reduced-precision
// routine, its own core into the '2vuy' pair writer.
#include "decoders/common/routine_frame.h"
#include "decoders/ycc422/ycbcr8bv422i_family.h"
#include "decoders/ycc422/ycc422_writers.h"
#include "decoders/ycc422/ycc422i_core.h"

namespace nacre::ycc422 {

template <Source S, Dst D>
using YCbCr8bv422iBinding = Ycc422Binding<YCbCr8bv422iTraits<Info(S).alpha>, Ycc422InterlacedCore, D>;

template <Source S, Dst D>
struct YCbCr8bv422irBinding {
    using Traits = YCbCr8bv422iTraits<false>;
    using Writer = PairWriter<D, 8>;
    using Core = Ycc422ReducedPrecisionCore<Traits>;
};

}  // namespace nacre::ycc422

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask) \
    NACRE_DEFINE_SCALAR_ROUTINE(nacre::ycc422::YCbCr8bv422iBinding, source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_DIRECT(name, source, part, dst, sig, bpp, mask)                                          \
    NACRE_DEFINE_ROUTINE(Nacre##name##To##part##Decode, sig, NACRE_VALIDATOR_SCALAR_##sig,                    \
                         nacre::ycc422::YCbCr8bv422irBinding, source, dst, bpp, mask, kDecodeErrDestRange)
#include "decoders/ycc422/ycbcr8bv422i_routines.def"
