// Included by every file of the 32-bit build's SSE2 stages (sse2_stages.h): such a file
// belongs to that build alone and is compiled for SSE2 there.
#pragma once

#include "decoders/common/sse2_stages.h"

static_assert(nacre::kSse2Stages, "the stage files belong to the 32-bit build");
#if !defined(__SSE2__)
#error "a stage file is compiled for SSE2"
#endif
