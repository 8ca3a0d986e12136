// SSE2 routines of the RGB 8-bit progressive sources into 32 (A, R, G, B): the packed 8-bit
// progressive SSE2 core over these sources' stream, the channel differences of four pixels
// undone bytewise at once, the line buffer holding the previous row as the destination's
// own bytes.
#include "decoders/common/sse2_packed_progressive.h"
#include "decoders/rgb8/rgb8_sse2.h"

namespace nacre::rgb8 {
namespace {

template <Source S, Dst D>
class Rgb8pSse2Core : public PackedProgressiveSse2Core<Rgb8pSse2Stream<Info(S).alpha>, StreamOrderLayout, PixelEntryOutput> {
    static constexpr bool kAlpha = Info(S).alpha;
    using Base = PackedProgressiveSse2Core<Rgb8pSse2Stream<kAlpha>, StreamOrderLayout, PixelEntryOutput>;

public:
    explicit Rgb8pSse2Core(const DecodeCall& c)
        : Base(c, kAlpha ? 0 : AlphaFill(AlphaSlot::k8, c.opaqueAlpha, 0), PixelEntryOutput{})
    {
    }
};

}  // namespace
}  // namespace nacre::rgb8

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask) \
    NACRE_DEFINE_SSE_ROUTINE(nacre::Sse2Binding<nacre::rgb8::Rgb8pSse2Core>::Of, source, part, dst, sig, bpp, mask)
#include "decoders/rgb8/rgb8bfp_routines.def"
