// The conversion and packing stages of the scalar routines in vector lanes, in every build.
//
// Where SSE2 is the instruction-set baseline (x86-64) a writer's lane path is compiled
// inline, as the rest of the routine. The 32-bit x86 build's baseline is the i686 set: there
// each writer kind's lane path is compiled a second time, for SSE2, in its family's
// *_stages_sse2.cpp file (once per writer kind, not once per routine), and a writer calls that
// stage when the processor test, asked once per call as the writer is made, finds SSE2;
// otherwise it runs its plain path, which is the build's own code. So a processor without
// SSE2 never reaches an SSE2 instruction, and every routine gives the same bytes either way.
//
// A stage works on the writer the routine made, so a writer's layout is the same in a
// translation unit compiled for SSE2 and in one that is not: no data member depends on
// __SSE2__, and lane constants are kept in memory as LaneWords, which the plain code fills
// and the lane code loads.
#pragma once

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/nacre_decoder.h"
#include "decoders/common/bit_reader.h"  // NACRE_ALWAYS_INLINE

namespace nacre {

// SSE2 is the baseline: lane paths inline, no processor test.
#if defined(__x86_64__) && defined(__SSE2__)
inline constexpr bool kSse2Baseline = true;
#else
inline constexpr bool kSse2Baseline = false;
#endif

// Lane paths compiled apart for SSE2 (the *_stages_sse2.cpp files), chosen by the processor
// test: the 32-bit x86 build.
#if defined(__i386__)
inline constexpr bool kSse2Stages = true;
#else
inline constexpr bool kSse2Stages = false;
#endif

// Whether a writer made now may run its lane path: always where SSE2 is the baseline; in the
// 32-bit build when the processor has SSE2 (CPUID, the test the dispatchers ask).
inline bool LanePathsRun()
{
    if constexpr (kSse2Baseline) return true;
    else if constexpr (kSse2Stages) return NacreHasIntegerSSE() != 0;
    else return false;
}

// A writer's lane path and the choice of it, one mechanism for every writer that has one.
//
// The writer W defines its lane path as InLanes (with SSE2 only) and names the path's
// signature, W::LaneSignature. LaneStage<W> is that path compiled apart: in the 32-bit build
// its Run is defined in a stage file, for SSE2, by NACRE_LANE_STAGE(W). A LaneChoice member,
// set as the writer is made, chooses: the lane path inline where SSE2 is the baseline; in the
// 32-bit build the stage when the processor test found SSE2, else the writer's plain path.
template <class W, class Signature = typename W::LaneSignature>
struct LaneStage;

template <class W, class R, class... Args>
struct LaneStage<W, R(Args...)> {
    static R Run(W& w, Args... args);
};

#if defined(__SSE2__)
template <class W, class R, class... Args>
NACRE_FLATTEN R LaneStage<W, R(Args...)>::Run(W& w, Args... args)
{
    return w.InLanes(args...);
}
#endif

// W's lane path compiled for SSE2, in a stage file.
#define NACRE_LANE_STAGE(...) template struct nacre::LaneStage<__VA_ARGS__>;

// kLanes: the writer has a lane path. The flag is held whatever the build, so that a
// writer's layout is the same in every translation unit.
template <bool kLanes>
class LaneChoice {
public:
    LaneChoice() : run_(kLanes && LanePathsRun()) {}

    // w's lane path on args where it runs, else plain(); the result of whichever ran.
    template <class W, class Plain, class... Args>
    NACRE_ALWAYS_INLINE decltype(auto) Run(W& w, Plain&& plain, Args... args) const
    {
#if defined(__SSE2__)
        if constexpr (kLanes && kSse2Baseline) {
            return w.InLanes(args...);
        } else
#endif
        {
            if constexpr (kLanes && kSse2Stages) {
                if (run_) return LaneStage<W>::Run(w, args...);
            }
            return plain();
        }
    }

private:
    bool run_;
};

// 16 bytes of lane constants as plain words: the same object in every translation unit.
struct alignas(16) LaneWords {
    uint32_t w[4];

    // Every 32-bit lane v; every 16-bit lane v; every 32-bit lane the float f.
    static constexpr LaneWords Of32(uint32_t v) { return {{v, v, v, v}}; }
    static constexpr LaneWords Of16(uint16_t v) { return Of32(uint32_t(v) | uint32_t(v) << 16); }
    static constexpr LaneWords OfFloat(float f) { return Of32(std::bit_cast<uint32_t>(f)); }
    // v in the low 32 bits, the rest 0 (a shift count).
    static constexpr LaneWords Low32(uint32_t v) { return {{v, 0, 0, 0}}; }
};

#if defined(__SSE2__)
NACRE_ALWAYS_INLINE __m128i Load(const LaneWords& v) { return _mm_load_si128(reinterpret_cast<const __m128i*>(v.w)); }
NACRE_ALWAYS_INLINE __m128 LoadFloats(const LaneWords& v) { return _mm_castsi128_ps(Load(v)); }
#endif

}  // namespace nacre
