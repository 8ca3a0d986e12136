// SSE2 routines of the 10-bit Y'CbCr 4:4:4 progressive sources ("YBR\n" and "CA4p") into
// 'UYVY', 'yuvs', '2vuy', 'v210', 'v216', 'v408' and 'v410': the 10-bit 4:4:4 SSE2 core
// with these sources' codes and sizes (the gradient scan, over the line buffer).
#include "decoders/ycc444/ycbcr10bv444p_family.h"
#include "decoders/ycc444/ycc10_444_sse2_core.h"

namespace nacre::ycc444 {
namespace {

template <Source S, Dst D>
using YCbCr10bv444pSse2CoreOf =
    Ycc10x444Sse2Core<YCbCr10bv444pCodes, YCbCr10bv444pSizes<Info(S).alpha>, Info(S).alpha, D>;

}  // namespace
}  // namespace nacre::ycc444

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask, ...)                                               \
    NACRE_DEFINE_SSE_ROUTINE(nacre::Sse2Binding<nacre::ycc444::YCbCr10bv444pSse2CoreOf>::Of, source, part, dst, \
                             sig, bpp, mask, __VA_ARGS__)
#include "decoders/ycc444/ycbcr10bv444p_routines.def"
