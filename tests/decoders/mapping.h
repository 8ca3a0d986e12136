// Address space for the tests at the edges of the sizes and of the address space itself:
// reserved inaccessible or readable and writable, pages committed only when written where the
// system allows it, and parts of an inaccessible reservation opened for reading and writing.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#include <cstddef>
#include <cstdint>

namespace nacre::test {

enum class Access { kNone, kReadWrite };

class Mapping {
public:
    Mapping(size_t bytes, Access access) : bytes_(bytes)
    {
#if defined(_WIN32)
        void* p = access == Access::kNone ? VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS)
                                          : VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        base_ = static_cast<uint8_t*>(p);
#else
        const int protection = access == Access::kNone ? PROT_NONE : PROT_READ | PROT_WRITE;
        void* p = mmap(nullptr, bytes, protection, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        base_ = p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
#endif
    }
    ~Mapping()
    {
#if defined(_WIN32)
        if (base_) VirtualFree(base_, 0, MEM_RELEASE);
#else
        if (base_) munmap(base_, bytes_);
#endif
    }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    uint8_t* data() const { return base_; }

    // Makes `bytes` from `offset` (whole pages) readable and writable.
    bool Open(size_t offset, size_t bytes)
    {
#if defined(_WIN32)
        return VirtualAlloc(base_ + offset, bytes, MEM_COMMIT, PAGE_READWRITE) != nullptr;
#else
        return mprotect(base_ + offset, bytes, PROT_READ | PROT_WRITE) == 0;
#endif
    }

private:
    size_t bytes_;
    uint8_t* base_;
};

}  // namespace nacre::test
