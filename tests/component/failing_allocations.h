// Heap allocations that fail on request, for the component's routines called in
// this process (the loaded component file allocates as usual). Where the build
// links the component tests with malloc wrapped (GNU ld on ELF) they can;
// elsewhere the tests that need them are skipped.
#pragma once

#include <cstddef>

namespace nacre::component::test {

// While it lives, every malloc of at least `bytes` bytes returns null.
class FailingAllocations {
public:
    static bool Available();
    explicit FailingAllocations(size_t bytes);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};

}  // namespace nacre::component::test
