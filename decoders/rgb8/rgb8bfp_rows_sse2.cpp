// The 32-bit build's SSE2 stages of the whole scalar routines of the RGB 8-bit progressive
// sources into the main destinations that have no SSE2 routine ('2vuy', 'v210', 'b64a'):
// their rows decoded in lanes by the packed progressive SSE2 core, as the 64-bit build decodes
// them (decoders/common/packed_vector_rows.h, vector_rows_stage.h).
#include "decoders/rgb8/rgb8_binding.h"
#include "decoders/common/vector_rows_stage.h"

NACRE_VECTOR_ROWS_STAGES(nacre::rgb8::Rgb8Binding, RGB8bfp, k2vuy, kv210, kb64a)
NACRE_VECTOR_ROWS_STAGES(nacre::rgb8::Rgb8Binding, RGBA8bfp, k2vuy, kv210, kb64a)
