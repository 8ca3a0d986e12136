/*
 * Makes malloc fail on request through one process-wide threshold and switch, which the
 * constructor sets and the wrapped malloc reads. The destructor clears only the switch, so
 * overlapping objects share one state and the first destroyed ends the failures for both.
 */
#include "failing_allocations.h"

#include <atomic>
#include <cstdint>

#ifndef NACRE_MALLOC_WRAPPED
#define NACRE_MALLOC_WRAPPED 0
#endif

namespace {
std::atomic<size_t> gFailFrom{SIZE_MAX};
std::atomic<bool> gFailing{false};
}  // namespace

#if NACRE_MALLOC_WRAPPED
extern "C" void* __real_malloc(size_t bytes);
extern "C" void* __wrap_malloc(size_t bytes)
{
    if (gFailing.load(std::memory_order_relaxed) && bytes >= gFailFrom.load(std::memory_order_relaxed)) return nullptr;
    return __real_malloc(bytes);
}
#endif

namespace nacre::component::test {

bool FailingAllocations::Available() { return NACRE_MALLOC_WRAPPED != 0; }

FailingAllocations::FailingAllocations(size_t bytes)
{
    gFailFrom = bytes;
    gFailing = true;
}

FailingAllocations::~FailingAllocations() { gFailing = false; }

}  // namespace nacre::component::test
