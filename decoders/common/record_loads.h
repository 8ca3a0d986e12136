// Vector loads of records (pixels, samples) that a decoding loop has just stored one at a
// time. A load that spans several such stores waits until all of them have reached the
// cache, whereas a load of exactly one record takes it straight from the store queue. So a
// run handed over right after its last record was stored is read back a record a load, and
// the records are put together in registers.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "decoders/common/bit_reader.h"

namespace nacre {

#if defined(__SSE2__)
// Four 4-byte records, a lane each.
NACRE_ALWAYS_INLINE __m128i LoadRecords4x4(const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d)
{
    const auto record = [](const uint8_t* p) NACRE_ALWAYS_INLINE_LAMBDA {
        int32_t v;
        std::memcpy(&v, p, 4);
        return _mm_cvtsi32_si128(v);
    };
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(record(a), record(b)), _mm_unpacklo_epi32(record(c), record(d)));
}

// Two 8-byte records, a half each.
NACRE_ALWAYS_INLINE __m128 LoadRecords2x8(const uint8_t* a, const uint8_t* b)
{
    return _mm_loadh_pi(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a))),
                        reinterpret_cast<const __m64*>(b));
}
#endif

}  // namespace nacre
