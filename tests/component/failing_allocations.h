// Heap allocations that fail on request, for the component's routines called in
// this process (the loaded component file allocates as usual): the component
// tests are linked with malloc wrapped.
#pragma once

#include <cstddef>

namespace nacre::component::test {

// While it lives, every malloc of at least `bytes` bytes returns null.
class FailingAllocations {
public:
    explicit FailingAllocations(size_t bytes);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};

}  // namespace nacre::component::test
