// The 32-bit build's SSE2 stages of the whole scalar routines of the 8-bit Y'CbCr 4:4:4[:4]
// progressive sources into the main destinations that have no SSE2 routine (32, 'v210',
// 'b64a'): their rows decoded in lanes by the packed progressive SSE2 core, as the 64-bit
// build decodes them (decoders/common/packed_vector_rows.h, vector_rows_stage.h).
#include "decoders/ycc444/ycc444_binding.h"
#include "decoders/common/vector_rows_stage.h"

NACRE_VECTOR_ROWS_STAGES(nacre::ycc444::Ycc444Binding, YCbCr8bv444p, k32, kv210, kb64a)
NACRE_VECTOR_ROWS_STAGES(nacre::ycc444::Ycc444Binding, YCbCrA8bv4444p, k32, kv210, kb64a)
NACRE_VECTOR_ROWS_STAGES(nacre::ycc444::Ycc444Binding, YCbCr8bu444p, k32, kv210, kb64a)
NACRE_VECTOR_ROWS_STAGES(nacre::ycc444::Ycc444Binding, YCbCrA8bu4444p, k32, kv210, kb64a)
