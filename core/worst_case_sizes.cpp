// Worst-case frame sizes of the Y'CbCr families that the core makes available to every
// family's routines. Unsigned 32-bit arithmetic throughout: the values are part of the
// contract, wrap included.
#include "core/nacre_decoder.h"

extern "C" {

uint32_t NacreYCbCr8bv422MaxFrameBytes(uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0) return 0;
    const uint32_t pairs = (width + 1) / 2;
    return (height + 7) / 8 + 4 * height * pairs + 8 * pairs + 4;
}

uint32_t NacreYCbCr10bv422MaxFrameBytes(uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0) return 0;
    const uint32_t pairs = (width + 1) / 2;
    return (height + 40 * height * pairs + 64 * pairs + 7) / 8 + 4;
}

uint32_t NacreYCbCr8bv444MaxFrameBytes(uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0) return 0;
    return 3 * width * height + 6 * width + (height + 7) / 8 + 4;
}

uint32_t NacreYCbCr10bv444MaxFrameBytes(uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0) return 0;
    return ((30 * height + 48) * width + height + 7) / 8 + 4;
}

}  // extern "C"
