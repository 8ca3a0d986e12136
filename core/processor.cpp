// The processor tests: CPUID leaf 1's MMX and SSE2 bits. The dispatchers ask the SSE2 test
// before they call an SSE2 routine, and the writers before they use an SSE2 stage.
#include <cpuid.h>

#include "core/nacre_decoder.h"

extern "C" {

int32_t NacreHasMMX(void)
{
    unsigned eax, ebx, ecx, edx;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (edx & (1u << 23)) ? 1 : 0;
}

int32_t NacreHasIntegerSSE(void)
{
    unsigned eax, ebx, ecx, edx;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (edx & (1u << 26)) ? 1 : 0;
}

}  // extern "C"
