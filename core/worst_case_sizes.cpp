// The exported worst-case frame sizes of every source, in unsigned 32-bit arithmetic: the
// values are part of the contract, wrap included. The formulas are the ones the routines
// bound their reading with, taken in 64 bits there.
#include "core/nacre_decoder.h"
#include "decoders/common/worst_case_sizes.h"

using nacre::Source;
using nacre::WorstCaseFrameBytes;

extern "C" {

#define NACRE_WORST_CASE(name, source) \
    uint32_t name(uint32_t w, uint32_t h) { return WorstCaseFrameBytes<uint32_t>(Source::k##source, w, h); }
NACRE_WORST_CASE(NacreRGB8bfMaxFrameBytes, RGB8bfp)
NACRE_WORST_CASE(NacreRGBA8bfMaxFrameBytes, RGBA8bfp)
NACRE_WORST_CASE(NacreRGB10bfMaxFrameBytes, RGB10bfp)
NACRE_WORST_CASE(NacreRGBA10bfMaxFrameBytes, RGBA10bfp)
NACRE_WORST_CASE(NacreYCbCr8bv444MaxFrameBytes, YCbCr8bv444p)
NACRE_WORST_CASE(NacreYCbCrA8bv4444MaxFrameBytes, YCbCrA8bv4444p)
NACRE_WORST_CASE(NacreYCbCr8bu444MaxFrameBytes, YCbCr8bu444p)
NACRE_WORST_CASE(NacreYCbCrA8bu4444MaxFrameBytes, YCbCrA8bu4444p)
NACRE_WORST_CASE(NacreYCbCr10bv444MaxFrameBytes, YCbCr10bv444p)
NACRE_WORST_CASE(NacreYCbCrA10bv4444MaxFrameBytes, YCbCrA10bv4444p)
NACRE_WORST_CASE(NacreYCbCr8bv422MaxFrameBytes, YCbCr8bv422p)
NACRE_WORST_CASE(NacreYCbCrA8bv4224MaxFrameBytes, YCbCrA8bv4224p)
NACRE_WORST_CASE(NacreYCbCr10bv422MaxFrameBytes, YCbCr10bv422p)
NACRE_WORST_CASE(NacreYCbCrA10bv4224MaxFrameBytes, YCbCrA10bv4224p)
NACRE_WORST_CASE(NacreYCbCr8bw422MaxFrameBytes, YCbCr8bw422p)
#undef NACRE_WORST_CASE

}  // extern "C"
