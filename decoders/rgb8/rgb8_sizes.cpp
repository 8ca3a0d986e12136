/*
 * Gives C callers the progressive sources' line-buffer size.
 */
#include "core/nacre_decoder.h"
#include "decoders/rgb8/rgb8_sizes.h"

extern "C" {
uint32_t NacreRGB8bfpLineBufferBytes(uint32_t w) { return nacre::rgb8::RGB8bfpLineBufferBytes(w); }
// Same size as without alpha: each pixel keeps four bytes either way.
uint32_t NacreRGBA8bfpLineBufferBytes(uint32_t w) { return nacre::rgb8::RGB8bfpLineBufferBytes(w); }
}
