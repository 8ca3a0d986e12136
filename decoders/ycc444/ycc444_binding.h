// What every scalar routine of the 8-bit Y'CbCr 4:4:4 sources is made of: the 8-bit RGB
// core of the source's scan (progressive or interlaced) reading these sources' stream,
// joined to one of the 8-bit 4:4:4 writers.
#pragma once

#include <type_traits>

#include "decoders/rgb8/rgb8bfi_core.h"
#include "decoders/rgb8/rgb8bfp_core.h"
#include "decoders/ycc444/ycc444_stream.h"
#include "decoders/ycc444/ycc444_writers.h"

namespace nacre::ycc444 {

template <Source S, Dst D>
struct Ycc444Binding {
    static constexpr bool kAlpha = Info(S).alpha;
    static constexpr bool kProgressive = Info(S).progressive;
    using Stream = Ycc444Stream<kAlpha, IsBu(S), kProgressive>;
    using Writer = Ycc444SourceWriter<D, SourceKind<IsBu(S)>, kAlpha>;
    using Core = std::conditional_t<kProgressive, rgb8::Rgb8ProgressiveCore<kAlpha, Stream>,
                                    rgb8::Rgb8InterlacedCore<kAlpha, Stream>>;
};

}  // namespace nacre::ycc444
