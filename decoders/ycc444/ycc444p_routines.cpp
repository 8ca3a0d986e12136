// The named routines of the 8-bit Y'CbCr 4:4:4 progressive sources, generated from the
// family's routine table: each is the progressive core of the 8-bit four-sample sources,
// reading these sources' stream, joined to one of the 8-bit 4:4:4 writers.
#include "decoders/common/routine_frame.h"
#include "decoders/ycc444/ycc444_writers.h"
#include "decoders/ycc444/ycc444p_stream.h"

namespace nacre::ycc444 {

template <Source S, Dst D>
struct Ycc444pBinding {
    static constexpr bool kAlpha = Info(S).alpha;
    using Writer = Ycc444SourceWriter<D, SourceKind<IsBu(S)>, kAlpha>;
    using Core = rgb8::Rgb8ProgressiveCore<kAlpha, Ycc444ProgressiveStream<kAlpha, IsBu(S)>>;
};

}  // namespace nacre::ycc444

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask) \
    NACRE_DEFINE_SCALAR_ROUTINE(nacre::ycc444::Ycc444pBinding, source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask)
#include "decoders/ycc444/ycc444p_routines.def"
