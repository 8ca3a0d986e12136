// The frames an instance's bands gathered, each recorded with its band record, so that a
// copy is freed once, by the instance that made it: when its band ends, when BeginBand
// starts again on the same record, or when the instance closes.
#include <cstdlib>

#include "component/decoder_component.h"

namespace nacre::component {
namespace {

constexpr size_t kHeaderBytes = sizeof(GatheredFrame);  // the copy's bytes follow

}  // namespace

uint8_t* NewGatheredFrame(GatheredFrame*& gathered, const void* owner, size_t bytes)
{
    if (bytes > SIZE_MAX - kHeaderBytes) return nullptr;
    auto* frame = static_cast<GatheredFrame*>(std::malloc(kHeaderBytes + bytes));
    if (!frame) return nullptr;
    frame->owner = owner;
    frame->next = gathered;
    gathered = frame;
    return reinterpret_cast<uint8_t*>(frame) + kHeaderBytes;
}

void FreeGatheredFrame(GatheredFrame*& gathered, const void* owner)
{
    for (GatheredFrame** link = &gathered; *link; link = &(*link)->next) {
        GatheredFrame* frame = *link;
        if (frame->owner != owner) continue;
        *link = frame->next;
        std::free(frame);
        return;  // a record holds one copy at most
    }
}

void FreeGatheredFrames(GatheredFrame*& gathered)
{
    while (gathered) {
        GatheredFrame* next = gathered->next;
        std::free(gathered);
        gathered = next;
    }
}

}  // namespace nacre::component
