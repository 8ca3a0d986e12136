// Handles and Gestalt of the in-process QuickTime.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/quicktime/standin.h"

namespace {

// A handle is the address of the block's data pointer, so that *h is the data.
struct HandleBlock {
    // Must stay the first member: BlockOf casts the address of this field back to the whole block.
    char* data;
    size_t size;
    uint32_t magic;
};
constexpr uint32_t kHandleMagic = 0x48616e64;  // "Hand"

// One per thread, so a failure in one thread does not show up in another's MemError.
thread_local OSErr gMemError = noErr;
// Allocations still allowed to succeed; negative means no limit.
std::atomic<int> gNewHandleSuccessesLeft{-1};

std::atomic<uint32_t> gQuickTimeVersion{0x07600000};
std::atomic<bool> gGestaltFails{false};

HandleBlock* BlockOf(Handle h)
{
    auto* block = reinterpret_cast<HandleBlock*>(h);
    if (block->magic != kHandleMagic) std::abort();  // not a handle: fail loudly, never corrupt the heap
    return block;
}

bool NewHandleAllowed()
{
    int left = gNewHandleSuccessesLeft.load();
    // After FailNewHandleAfter(2) the count goes 2, 1, 0, and then every allocation is refused
    // until it is set again. A failed exchange reloads left, so the loop tests the fresh value and
    // two threads cannot take the same success.
    while (left >= 0) {
        if (left == 0) return false;
        if (gNewHandleSuccessesLeft.compare_exchange_weak(left, left - 1)) return true;
    }
    return true;
}

Handle AllocateHandle(Size byteCount, bool clear)
{
    if (byteCount < 0) {
        gMemError = paramErr;
        return nullptr;
    }
    if (!NewHandleAllowed()) {
        gMemError = memFullErr;
        return nullptr;
    }
    // The block records the requested size, while the buffer gets one extra byte so that a
    // zero-length handle still has a non-null data pointer and null can only mean failure.
    auto* block = new (std::nothrow) HandleBlock{nullptr, size_t(byteCount), kHandleMagic};
    char* data =
        block ? static_cast<char*>(clear ? std::calloc(size_t(byteCount) + 1, 1) : std::malloc(size_t(byteCount) + 1))
              : nullptr;
    if (!data) {
        delete block;
        gMemError = memFullErr;
        return nullptr;
    }
    block->data = data;
    gMemError = noErr;
    return &block->data;
}

}  // namespace

extern "C" {

Handle NewHandle(Size byteCount) { return AllocateHandle(byteCount, false); }
Handle NewHandleClear(Size byteCount) { return AllocateHandle(byteCount, true); }

void DisposeHandle(Handle h)
{
    if (!h) return;
    HandleBlock* block = BlockOf(h);
    block->magic = 0;
    std::free(block->data);
    delete block;
    gMemError = noErr;
}

Size GetHandleSize(Handle h)
{
    if (!h) {
        gMemError = paramErr;
        return 0;
    }
    // Success clears an earlier error too, so MemError has to be read before the next call on a
    // handle.
    gMemError = noErr;
    return Size(BlockOf(h)->size);
}

void SetHandleSize(Handle h, Size newSize)
{
    if (!h || newSize < 0) {
        gMemError = paramErr;
        return;
    }
    HandleBlock* block = BlockOf(h);
    // The data may move but the handle does not, since h is the address of the block's data field.
    // If realloc fails, the old data and size stay valid. Resizing does not use up the allowance
    // of FailNewHandleAfter.
    char* data = static_cast<char*>(std::realloc(block->data, size_t(newSize) + 1));
    if (!data) {
        gMemError = memFullErr;
        return;
    }
    block->data = data;
    block->size = size_t(newSize);
    gMemError = noErr;
}

OSErr MemError(void) { return gMemError; }

void BlockMove(const void* srcPtr, void* destPtr, Size byteCount)
{
    // memmove lets source and destination overlap; zero and negative counts do nothing.
    if (byteCount > 0) std::memmove(destPtr, srcPtr, size_t(byteCount));
}

OSErr Gestalt(OSType selector, int32_t* response)
{
    if (!response) return paramErr;
    // On failure *response is left untouched.
    if (selector != gestaltQuickTime || gGestaltFails.load()) return -5551;  // gestaltUndefSelectorErr
    *response = int32_t(gQuickTimeVersion.load());
    return noErr;
}

}  // extern "C"

namespace nacre::qt {

void SetQuickTimeVersion(uint32_t version) { gQuickTimeVersion = version; }
void SetGestaltFails(bool fails) { gGestaltFails = fails; }
void FailNewHandleAfter(int successes) { gNewHandleSuccessesLeft = successes; }

}  // namespace nacre::qt
