// The instance's 32 line-buffer slots: one heap block of equal slots, each
// 16-byte aligned and a multiple of 16 bytes long, so that no two overlap.
// Preflight sizes the block; bands take and give back slots.
#include <cstdlib>
#include <cstring>

#include "component/decoder_component.h"

namespace nacre::component {

void FreeLineBufferPool(LineBufferPool& pool)
{
    std::free(pool.block);
    std::memset(&pool, 0, sizeof pool);
}

OSErr SizeLineBufferPool(LineBufferPool& pool, uint32_t need)
{
    if (pool.block && need <= pool.slotSize) return noErr;  // the block, its slots and their mask stay
    FreeLineBufferPool(pool);
    const uint64_t slotSize = (uint64_t(need) + kLineBufferAlign - 1) & ~uint64_t{kLineBufferAlign - 1};
    const uint64_t bytes = slotSize * kPoolSlots + kLineBufferAlign - 1;
    void* block = bytes <= SIZE_MAX / 2 ? std::malloc(size_t(bytes)) : nullptr;
    if (!block) return memFullErr;
    auto* first = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(block) + kLineBufferAlign - 1) &
                                             ~uintptr_t{kLineBufferAlign - 1});
    pool.block = block;
    pool.slotSize = uint32_t(slotSize);
    for (int k = 0; k < kPoolSlots; ++k) pool.slots[k] = first + size_t(k) * size_t(slotSize);
    return noErr;
}

int TakeLineBufferSlot(LineBufferPool& pool, const void* owner)
{
    if (!pool.block) return -1;
    for (int k = 0; k < kPoolSlots; ++k) {
        const uint32_t bit = uint32_t{1} << k;
        if (pool.inUseMask & bit) continue;
        pool.inUseMask |= bit;
        pool.owners[k] = owner;
        return k;
    }
    return -1;
}

void ReleaseLineBufferSlot(LineBufferPool& pool, const void* owner)
{
    for (int k = 0; k < kPoolSlots; ++k) {
        const uint32_t bit = uint32_t{1} << k;
        if (!(pool.inUseMask & bit) || pool.owners[k] != owner) continue;
        pool.inUseMask &= ~bit;
        pool.owners[k] = nullptr;
        return;  // a record holds one slot at most
    }
}

}  // namespace nacre::component
