#include "core/nacre_decoder.h"
#include "decoders/ycc422/ycc422_sizes.h"

using namespace nacre::ycc422;

extern "C" {

// 8-bit progressive sources: one entry of 4 (6 with alpha) bytes per whole pair
// of the row above, and 3 entries of slack.
uint32_t NacreYCbCr8bv422pLineBufferBytes(uint32_t w) { return 4 * (w / 2) + 12; }
uint32_t NacreYCbCrA8bv4224pLineBufferBytes(uint32_t w) { return 6 * (w / 2) + 18; }
// The 8bw source counts the pair of an odd width in full.
uint32_t NacreYCbCr8bw422pLineBufferBytes(uint32_t w) { return 4 * CodedPairs(w) + 12; }

uint32_t NacreYCbCr10bv422pLineBufferBytes(uint32_t w) { return LineBufferBytes10(w, 8); }
uint32_t NacreYCbCrA10bv4224pLineBufferBytes(uint32_t w) { return LineBufferBytes10(w, 12); }

}  // extern "C"
