// The eight components' entry points and selector tables. An entry point looks the
// call's selector up in its component's table and runs the component's routine,
// answers the call itself, or hands it to the base decompressor, the delegate.
#include "component/decoder_routines.h"

namespace nacre::component {
namespace {

enum class EntryKind : uint8_t { kDelegate, kBadSelector, kNoErr, kRoutine };

struct SelectorEntry {
    EntryKind kind;
    RoutineDescriptor routine;  // the routine and its ProcInfo
};

// Selectors -8 to -1, 0x000 to 0x03C and 0x200 to 0x20F; range 1 (0x100 ...) has no entries.
struct SelectorTable {
    SelectorEntry negative[8];
    SelectorEntry range0[61];
    SelectorEntry range2[16];
};

template <typename F>
SelectorEntry Routine(F* f, ProcInfoType procInfo)
{
    return {EntryKind::kRoutine, {reinterpret_cast<ProcPtr>(f), procInfo}};
}
constexpr SelectorEntry kBadSelector{EntryKind::kBadSelector, {}};
constexpr SelectorEntry kAnswerNoErr{EntryKind::kNoErr, {}};

template <const ComponentKind& K>
ComponentResult DecoderCanDo(DecoderGlobals* g, int16_t selector);

template <const ComponentKind& K>
SelectorTable MakeSelectorTable()
{
    SelectorTable t{};  // every entry delegates
    auto negative = [&](int selector) -> SelectorEntry& { return t.negative[selector + 8]; };
    negative(kComponentGetMPWorkFunctionSelect) = Routine(&DecoderGetMPWorkFunction<K>, 0x0FF0);
    negative(kComponentUnregisterSelect) = kBadSelector;
    negative(kComponentTargetSelect) = Routine(&DecoderTarget, 0x03F0);
    negative(kComponentRegisterSelect) = kBadSelector;
    negative(kComponentVersionSelect) = Routine(&DecoderVersion, 0x00F0);
    negative(kComponentCanDoSelect) = Routine(&DecoderCanDo<K>, 0x02F0);
    negative(kComponentCloseSelect) = Routine(&DecoderClose, 0x03F0);
    negative(kComponentOpenSelect) = Routine(&DecoderOpen<K>, 0x03F0);
    t.range0[kImageCodecGetCodecInfoSelect] = Routine(&DecoderGetCodecInfo<K>, 0x03F0);
    t.range0[kImageCodecGetCompressedImageSizeSelect] = Routine(&DecoderGetCompressedImageSize, 0x3FFF0);
    t.range0[kImageCodecRequestGammaLevelSelect] = Routine(&DecoderRequestGammaLevel, 0x3FF0);
    t.range0[kImageCodecGetSourceDataGammaLevelSelect] = Routine(&DecoderGetSourceDataGammaLevel, 0x03F0);
    t.range2[kImageCodecPreflightSelect & 0xFF] = Routine(&DecoderPreflight<K>, 0x03F0);
    t.range2[kImageCodecInitializeSelect & 0xFF] = Routine(&DecoderInitialize<K>, 0x03F0);
    t.range2[kImageCodecBeginBandSelect & 0xFF] = Routine(&DecoderBeginBand<K>, 0x3FF0);
    t.range2[kImageCodecDrawBandSelect & 0xFF] = Routine(&DecoderDrawBand<K>, 0x03F0);
    t.range2[kImageCodecEndBandSelect & 0xFF] = Routine(&DecoderEndBand<K>, 0x3BF0);
    t.range2[kImageCodecQueueStartingSelect & 0xFF] = kAnswerNoErr;
    t.range2[kImageCodecQueueStoppingSelect & 0xFF] = kAnswerNoErr;
    return t;
}

template <const ComponentKind& K>
const SelectorTable kSelectorTable = MakeSelectorTable<K>();

// The table's entry for a selector; null when the call goes to the delegate.
const SelectorEntry* FindEntry(const SelectorTable& t, int16_t what)
{
    if (what < 0) return what + 8 < 0 ? nullptr : &t.negative[what + 8];
    const int range = what >> 8, index = what & 0xFF;
    if (range == 0 && index < int(std::size(t.range0))) return &t.range0[index];
    if (range == 2 && index < int(std::size(t.range2))) return &t.range2[index];
    return nullptr;
}

ComponentResult Dispatch(const SelectorTable& table, ComponentParameters* params, Handle storage)
{
    if (!params) return paramErr;
    const SelectorEntry* entry = FindEntry(table, params->what);
    switch (entry ? entry->kind : EntryKind::kDelegate) {
    case EntryKind::kDelegate: {
        // An instance without globals has no delegate to hand the call to.
        auto* g = reinterpret_cast<DecoderGlobals*>(storage);
        return g && g->delegate ? DelegateComponentCall(params, g->delegate) : badComponentSelector;
    }
    case EntryKind::kBadSelector: return badComponentSelector;
    case EntryKind::kNoErr: return noErr;
    case EntryKind::kRoutine:
        if (entry->routine.procInfo == 0) return badComponentSelector;
        return CallComponentFunctionWithStorage(storage, params, &entry->routine);
    }
    return badComponentSelector;
}

template <const ComponentKind& K>
ComponentResult DecoderCanDo(DecoderGlobals* g, int16_t selector)
{
    const SelectorEntry* entry = FindEntry(kSelectorTable<K>, selector);
    if (entry && (entry->kind == EntryKind::kRoutine || entry->kind == EntryKind::kNoErr)) return 1;
    return g && g->delegate ? ComponentFunctionImplemented(g->delegate, selector) : 0;
}

}  // namespace
}  // namespace nacre::component

using nacre::component::Dispatch;
using nacre::component::kSelectorTable;

#define NACRE_EXPORT extern "C" __attribute__((visibility("default")))

// The library does nothing when it is loaded or unloaded.
NACRE_EXPORT BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

// The entry points, one per component, by the names of their 'dlle' resources.
#define NACRE_ENTRY_POINT(name, kind)                                              \
    NACRE_EXPORT ComponentResult name(ComponentParameters* params, Handle storage) \
    {                                                                              \
        return Dispatch(kSelectorTable<nacre::component::kind>, params, storage);  \
    }
NACRE_ENTRY_POINT(Qd_, kNcr0)
NACRE_ENTRY_POINT(Qd0, kNcr7)
NACRE_ENTRY_POINT(Qd1, kNcr1)
NACRE_ENTRY_POINT(Qd2, kNcr5)
NACRE_ENTRY_POINT(Qd3, kNcr2)
NACRE_ENTRY_POINT(Qd4, kNcr6)
NACRE_ENTRY_POINT(Qd5, kNcr3)
NACRE_ENTRY_POINT(Qd6, kNcr4)
