// The named routines of the 8bw 4:2:2 sources, generated from the family's routine table:
// the progressive or the interlaced 4:2:2 core with the 8bw codes and row starts, into the
// 'yuvu' pair writer, which stores the samples as they are.
#include "decoders/common/routine_frame.h"
#include "decoders/ycc422/ycbcr8bw422_family.h"
#include "decoders/ycc422/ycc422_writers.h"
#include "decoders/ycc422/ycc422i_core.h"
#include "decoders/ycc422/ycc422p_core.h"

namespace nacre::ycc422 {

template <Source S, Dst D>
struct YCbCr8bw422Binding {
    static constexpr bool kProgressive = Info(S).progressive;
    using Traits = YCbCr8bw422Traits<kProgressive>;
    using Writer = PairWriter<D, 8>;
    using Core = std::conditional_t<kProgressive, Ycc422ProgressiveCore<Traits, AlphaMode::kAbsent>,
                                    Ycc422InterlacedCore<Traits, AlphaMode::kAbsent>>;
};

}  // namespace nacre::ycc422

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask) \
    NACRE_DEFINE_SCALAR_ROUTINE(nacre::ycc422::YCbCr8bw422Binding, source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask)
#include "decoders/ycc422/ycbcr8bw422_routines.def"
