// SSE2 routines of the RGB 8-bit interlaced sources into 32 (A, R, G, B): the packed 8-bit
// interlaced SSE2 core over these sources' stream, the channel differences of four pixels
// undone bytewise at once, each block of four pixels written with one 16-byte store.
#include "decoders/common/sse2_packed_interlaced.h"
#include "decoders/rgb8/rgb8_sse2.h"
#include "decoders/rgb8/rgb8bfi_core.h"

namespace nacre::rgb8 {
namespace {

template <Source S, Dst D>
class Rgb8iSse2Core
    : public PackedInterlacedSse2Core<Rgb8iSse2Stream<Info(S).alpha>, StreamOrderLayout, PixelEntryOutput> {
    static constexpr bool kAlpha = Info(S).alpha;
    using Base = PackedInterlacedSse2Core<Rgb8iSse2Stream<kAlpha>, StreamOrderLayout, PixelEntryOutput>;

public:
    explicit Rgb8iSse2Core(const DecodeCall& c)
        : Base(c, kAlpha ? 0 : AlphaFill(AlphaSlot::k8, c.opaqueAlpha, 0), PixelEntryOutput{})
    {
    }
};

}  // namespace
}  // namespace nacre::rgb8

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask)
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask) \
    NACRE_DEFINE_SSE_ROUTINE(nacre::Sse2Binding<nacre::rgb8::Rgb8iSse2Core>::Of, source, part, dst, sig, bpp, mask)
#include "decoders/rgb8/rgb8bfi_routines.def"
