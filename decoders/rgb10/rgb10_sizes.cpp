#include "core/nacre_decoder.h"
#include "decoders/rgb10/rgb10_sizes.h"

extern "C" {
uint32_t NacreRGB10bfMaxFrameBytes(uint32_t w, uint32_t h) { return nacre::rgb10::MaxFrameBytes(w, h, 30, 48); }
uint32_t NacreRGBA10bfMaxFrameBytes(uint32_t w, uint32_t h) { return nacre::rgb10::MaxFrameBytes(w, h, 40, 64); }
uint32_t NacreRGB10bfpLineBufferBytes(uint32_t w) { return nacre::rgb10::LineBufferBytes(w); }
uint32_t NacreRGBA10bfpLineBufferBytes(uint32_t w) { return nacre::rgb10::LineBufferBytes(w); }
}
