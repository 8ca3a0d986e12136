/*
 * C-linkage entry points sharing one line-buffer formula, with or without alpha.
 */
#include "core/nacre_decoder.h"
#include "decoders/rgb10/rgb10_sizes.h"

extern "C" {
// A width of 1920 gives 15384 bytes.
uint32_t NacreRGB10bfpLineBufferBytes(uint32_t w) { return nacre::rgb10::LineBufferBytes(w); }
uint32_t NacreRGBA10bfpLineBufferBytes(uint32_t w) { return nacre::rgb10::LineBufferBytes(w); }
}
