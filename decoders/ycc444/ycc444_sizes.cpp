// Line-buffer sizes of the Y'CbCr 4:4:4 sources. Their pixels are coded whole, as those
// of the RGB sources of the same depth and channel count, so the sizes are the same counts.
#include "core/nacre_decoder.h"
#include "decoders/rgb10/rgb10_sizes.h"

extern "C" {

// 8-bit progressive sources keep 4 bytes a pixel of the row above, and 3 pixels of slack.
uint32_t NacreYCbCr8bv444pLineBufferBytes(uint32_t w) { return 4 * w + 12; }
uint32_t NacreYCbCr8bu444pLineBufferBytes(uint32_t w) { return NacreYCbCr8bv444pLineBufferBytes(w); }
uint32_t NacreYCbCrA8bv4444pLineBufferBytes(uint32_t w) { return NacreYCbCr8bv444pLineBufferBytes(w); }
uint32_t NacreYCbCrA8bu4444pLineBufferBytes(uint32_t w) { return NacreYCbCr8bv444pLineBufferBytes(w); }

uint32_t NacreYCbCr10bv444pLineBufferBytes(uint32_t w) { return nacre::rgb10::LineBufferBytes(w); }
uint32_t NacreYCbCrA10bv4444pLineBufferBytes(uint32_t w) { return nacre::rgb10::LineBufferBytes(w); }

}  // extern "C"
