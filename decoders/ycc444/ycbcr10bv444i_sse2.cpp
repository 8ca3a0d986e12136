// SSE2 routines of the 10-bit Y'CbCr 4:4:4 interlaced sources (YCbCr10bv444i and "CA4i")
// into 'UYVY', 'yuvs', '2vuy', 'v210', 'v216', 'v408' and 'v410': the 10-bit 4:4:4 SSE2
// core with these sources' codes and the interlaced scan (every coded row predicted from
// the left, from the row-start values; no line buffer). In a block the residuals of two
// pixels are summed onto the pixel before them in one vector.
#include "decoders/ycc444/ycbcr10bv444i_family.h"
#include "decoders/ycc444/ycc10_444_sse2_core.h"

namespace nacre::ycc444 {
namespace {

template <Source S, Dst D>
using YCbCr10bv444iSse2CoreOf =
    Ycc10x444Sse2Core<YCbCr10bv444iCodes, rgb10::Rgb10Sizes<Info(S).alpha, false>, Info(S).alpha, D>;

}  // namespace
}  // namespace nacre::ycc444

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask, ...)                                               \
    NACRE_DEFINE_SSE_ROUTINE(nacre::Sse2Binding<nacre::ycc444::YCbCr10bv444iSse2CoreOf>::Of, source, part, dst, \
                             sig, bpp, mask, __VA_ARGS__)
#include "decoders/ycc444/ycbcr10bv444i_routines.def"
