// The Component Manager of the in-process QuickTime: the registry of components
// (read from the resources of component files), instances and their storage, calls,
// delegation and component resources.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_set>

#include "platform/quicktime/code_library.h"
#include "platform/quicktime/standin_internal.h"

// One registered component. A Component is the address of this record, so the record must never
// move or be freed while the process runs.
struct ComponentRecord {
    nacre::qt::ComponentDetails details;
    // For a component file this is an address inside the loaded library.
    ComponentRoutineProcPtr entry = nullptr;
    // Components of one file share a single list. Built-in components hold an empty list, not
    // null, because GetComponentResource dereferences it unchecked.
    std::shared_ptr<const std::vector<nacre::qt::rsrc::Resource>> resources;  // of the component's file
    bool superseded = false;  // a later registration of a higher version replaced it
};

// One open instance; a ComponentInstance is its address. It keeps its component even after a newer
// version supersedes that one.
struct ComponentInstanceRecord {
    ComponentRecord* component = nullptr;
    // Null until the component sets it, normally during its Open call. Atomic because one thread
    // may set it while another makes a call.
    std::atomic<Handle> storage{nullptr};
};

namespace nacre::qt {
namespace {

using rsrc::Resource;

constexpr OSType kThng = NACRE_FOUR_CC('t', 'h', 'n', 'g');
constexpr OSType kDlle = NACRE_FOUR_CC('d', 'l', 'l', 'e');
constexpr OSType kStrn = NACRE_FOUR_CC('s', 't', 'r', 'n');
constexpr OSType kStri = NACRE_FOUR_CC('s', 't', 'r', 'i');
constexpr OSType kCdci = NACRE_FOUR_CC('c', 'd', 'c', 'i');
constexpr int16_t kPlatformWin32 = 4;
constexpr OSErr resNotFound = -192;

// The mutex guards both containers. It is not recursive and must not be held while a component's
// entry runs, since components call back into functions here that lock it.
struct Registry {
    std::mutex mutex;
    std::vector<std::unique_ptr<ComponentRecord>> components;  // never removed: instances may point at them
    std::unordered_set<ComponentInstanceRecord*> instances;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

// Compares addresses without dereferencing, so null or an already closed instance simply gives
// null. The lock ends on return: the caller must see to it that the instance is not closed while
// it is in use.
ComponentInstanceRecord* LiveInstance(ComponentInstance ci)
{
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    return r.instances.count(ci) ? ci : nullptr;
}

// Superseded components count as known, so a Component obtained before an upgrade can still be
// opened.
ComponentRecord* KnownComponent(Component c)
{
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    for (auto& record : r.components)
        if (record.get() == c) return c;
    return nullptr;
}

// Does not check bounds; the caller guarantees four bytes from at. The bytes 00 00 00 4C give 76.
uint32_t Big32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
// The result is signed, as resource ids are: the bytes FF FE give -2.
int16_t Big16(const std::vector<uint8_t>& b, size_t at) { return int16_t(b[at] << 8 | b[at + 1]); }

// The first match wins. The pointer leads into the list and lasts only as long as the list does.
const Resource* FindResource(const std::vector<Resource>& resources, OSType type, int16_t id)
{
    auto it = std::find_if(resources.begin(), resources.end(),
                           [&](const Resource& r) { return r.type == type && r.id == id; });
    return it == resources.end() ? nullptr : &*it;
}

// A length byte and text, bounded by the resource.
std::string PascalString(const Resource* r)
{
    if (!r || r->data.empty()) return {};
    // A length byte of 10 in a resource of 6 bytes yields the 5 characters that are there.
    const size_t n = std::min<size_t>(r->data[0], r->data.size() - 1);
    return std::string(r->data.begin() + 1, r->data.begin() + 1 + ptrdiff_t(n));
}

// A zero-terminated string, bounded by the resource.
std::string CString(const Resource* r)
{
    if (!r) return {};
    auto end = std::find(r->data.begin(), r->data.end(), uint8_t{0});
    return std::string(r->data.begin(), end);
}

// QuickTime for Windows hands out the resources it knows in the machine's byte
// order; a CodecInfo is read field by field from its big-endian form.
std::vector<uint8_t> NativeCodecInfo(const std::vector<uint8_t>& b)
{
    // Needs 72 bytes: the last field is read from offset 68 to 71. The only caller checks that
    // size first.
    CodecInfo info{};
    std::memcpy(info.typeName, b.data(), 32);
    info.version = Big16(b, 32);
    info.revisionLevel = Big16(b, 34);
    info.vendor = Big32(b, 36);
    info.decompressFlags = Big32(b, 40);
    info.compressFlags = Big32(b, 44);
    info.formatFlags = Big32(b, 48);
    info.compressionAccuracy = b[52];
    info.decompressionAccuracy = b[53];
    // Big16 is signed, so the cast restores values above 32767: the bytes 90 00 come out as -28672
    // and become 36864.
    info.compressionSpeed = uint16_t(Big16(b, 54));
    info.decompressionSpeed = uint16_t(Big16(b, 56));
    info.compressionLevel = b[58];
    info.resvd = b[59];
    info.minimumHeight = Big16(b, 60);
    info.minimumWidth = Big16(b, 62);
    info.decompressPipelineLatency = Big16(b, 64);
    info.compressPipelineLatency = Big16(b, 66);
    info.privateData = int32_t(Big32(b, 68));
    const auto* p = reinterpret_cast<const uint8_t*>(&info);
    return {p, p + sizeof info};
}

// Flags are left out, so two versions that differ in their flags still compete for the same place.
bool SameKind(const ComponentDescription& a, const ComponentDescription& b)
{
    return a.componentType == b.componentType && a.componentSubType == b.componentSubType &&
           a.componentManufacturer == b.componentManufacturer;
}

// Adds a component unless one of the same kind and at least its version is there;
// an older one is superseded. Returns null when it was not added.
Component AddComponent(std::unique_ptr<ComponentRecord> record)
{
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    for (auto& existing : r.components) {
        // At most one record of a kind is not superseded. If version 1 was replaced by version 2,
        // adding version 3 is compared with version 2 alone.
        if (existing->superseded || !SameKind(existing->details.description, record->details.description)) continue;
        // Equal versions are refused too, so registering the same file twice adds nothing the
        // second time.
        if (existing->details.version >= record->details.version) return nullptr;
        // The old record is only marked, not erased, because open instances still call through it.
        existing->superseded = true;
    }
    r.components.push_back(std::move(record));
    return r.components.back().get();
}

bool Matches(const ComponentDescription& d, const ComponentDescription& looking)
{
    // Zero in a type field matches everything. For the flags, the exclusive or leaves the bits
    // that differ and the mask keeps those that matter: flags 6 against 4 differ in bit value 2,
    // which matches under mask 4 but not under mask 2. A zero mask ignores flags.
    return (looking.componentType == 0 || looking.componentType == d.componentType) &&
           (looking.componentSubType == 0 || looking.componentSubType == d.componentSubType) &&
           (looking.componentManufacturer == 0 || looking.componentManufacturer == d.componentManufacturer) &&
           ((d.componentFlags ^ looking.componentFlags) & looking.componentFlagsMask) == 0;
}

template <typename... Args>
using Routine = ComponentResult (*)(Args...);

// Calls a routine with the parameter list its ProcInfo describes. This is the
// one place where a routine is called through a type other than its own, as
// QuickTime's mixed-mode glue does; every parameter is passed pointer-wide.
NACRE_MIXED_MODE_CALL ComponentResult CallWithSlots(ProcPtr routine, const RefCon* a, int count)
{
    // The count includes the storage in slot 0, so a routine can take the storage and up to six
    // parameters.
    switch (count) {
    case 1: return reinterpret_cast<Routine<RefCon>>(routine)(a[0]);
    case 2: return reinterpret_cast<Routine<RefCon, RefCon>>(routine)(a[0], a[1]);
    case 3: return reinterpret_cast<Routine<RefCon, RefCon, RefCon>>(routine)(a[0], a[1], a[2]);
    case 4: return reinterpret_cast<Routine<RefCon, RefCon, RefCon, RefCon>>(routine)(a[0], a[1], a[2], a[3]);
    case 5:
        return reinterpret_cast<Routine<RefCon, RefCon, RefCon, RefCon, RefCon>>(routine)(a[0], a[1], a[2], a[3], a[4]);
    case 6:
        return reinterpret_cast<Routine<RefCon, RefCon, RefCon, RefCon, RefCon, RefCon>>(routine)(a[0], a[1], a[2],
                                                                                                  a[3], a[4], a[5]);
    case 7:
        return reinterpret_cast<Routine<RefCon, RefCon, RefCon, RefCon, RefCon, RefCon, RefCon>>(routine)(
            a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    default: return paramErr;
    }
}

}  // namespace

namespace internal {

// Does not register the base decompressor first, as RegisterComponent does: the base registers
// itself through here, inside the initializer of a static, and must not enter that initializer
// again.
Component RegisterBuiltInComponent(const ComponentDetails& details, ComponentRoutineProcPtr entry)
{
    auto record = std::make_unique<ComponentRecord>();
    record->details = details;
    record->entry = entry;
    record->resources = std::make_shared<const std::vector<Resource>>();
    return AddComponent(std::move(record));
}

}  // namespace internal

// Reads and parses the file before loading its code, then adds one component for each 'thng'
// resource. Components are added one by one, so when a later one fails, the earlier ones stay
// registered and are already in the caller's list.
OSErr RegisterComponentFile(const std::string& path, std::vector<Component>* registered, std::string* message)
{
    // Comes first so that a component opening the base as its delegate finds it.
    internal::RegisterBaseDecompressor();
    auto fail = [&](OSErr err, const std::string& text) {
        if (message) *message = path + ": " + text;
        return err;
    };
    std::error_code ec;
    // Tested before opening because on some systems a stream opens a folder without an error. The
    // error code form does not throw for a missing path, which then fails at the open below.
    if (std::filesystem::is_directory(path, ec)) return fail(componentNotFoundErr, "is a folder, not a component file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(componentNotFoundErr, "cannot be read");
    // One read of the whole file: a component file carries every routine (tens of
    // megabytes with its debugging sections), too much to take a character at a time.
    std::vector<uint8_t> file;
    try {
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        in.seekg(0, std::ios::beg);
        // A failed tellg gives -1, which would turn into an enormous size in the resize below.
        if (!in || size < 0) return fail(componentNotFoundErr, "cannot be read");
        file.resize(size_t(size));
        if (!in.read(reinterpret_cast<char*>(file.data()), std::streamsize(size)))
            return fail(componentNotFoundErr, "cannot be read");
    } catch (const std::ios_base::failure&) {
        return fail(componentNotFoundErr, "cannot be read");
    }

    std::string error;
    const auto trailer = rsrc::ReadTrailer(file, &error);
    if (!trailer) return fail(componentNotFoundErr, error);
    auto resources = rsrc::ReadFork(std::span(file).subspan(trailer->forkOffset, trailer->forkLength), &error);
    if (!resources) return fail(componentNotFoundErr, error);
    // Held jointly by the records made below, so the resources outlive this call without a copy
    // for each component.
    auto shared = std::make_shared<const std::vector<Resource>>(std::move(*resources));

    // Loaded for good: components stay registered, and instances point into the library.
    void* library = internal::LoadCodeLibrary(path, &error);
    if (!library) return fail(componentNotFoundErr, "cannot be loaded: " + error);

    for (const Resource& thng : *shared) {
        if (thng.type != kThng) continue;
        const auto& b = thng.data;
        // The fixed fields end at byte 57, so this check covers all of the direct reads below. The
        // platform entries after them are bounded by their own loop.
        if (b.size() < 76) return fail(componentNotFoundErr, "a 'thng' resource is too short");
        auto record = std::make_unique<ComponentRecord>();
        ComponentDetails& d = record->details;
        d.description = {Big32(b, 0), Big32(b, 4), Big32(b, 8), Big32(b, 12), Big32(b, 16)};
        d.resourceId = thng.id;
        d.version = Big32(b, 44);
        d.file = path;
        // The name and the info text are each given as a resource type and id. A missing resource
        // leaves the text empty and is not an error.
        d.name = PascalString(FindResource(*shared, uint32_t(Big32(b, 26)), Big16(b, 30)));
        d.info = PascalString(FindResource(*shared, uint32_t(Big32(b, 32)), Big16(b, 36)));
        // The platform entries follow the count; each names the code resource of its platform.
        const uint32_t entries = Big32(b, 54);
        // The count in the file is not relied on alone. In a resource of 76 bytes the first entry
        // ends at 70 and fits, the second would end at 82, and the loop stops there whatever the
        // count says.
        for (uint32_t e = 0; e < entries && 58 + (e + 1) * 12 <= b.size(); ++e) {
            const size_t at = 58 + e * 12;
            // Within an entry the code resource's type is at offset 4, its id at 8 and the
            // platform at 10. If several entries match, the last one decides.
            if (Big16(b, at + 10) != kPlatformWin32 || Big32(b, at + 4) != kDlle) continue;
            d.exportName = CString(FindResource(*shared, kDlle, Big16(b, at + 8)));
        }
        if (d.exportName.empty()) return fail(componentNotFoundErr, "a component names no entry point");
        record->entry = reinterpret_cast<ComponentRoutineProcPtr>(internal::FindExport(library, d.exportName.c_str()));
        if (!record->entry) return fail(componentNotFoundErr, "no export named " + d.exportName);
        record->resources = shared;
        // A component that is already present at this version or a higher one is skipped without
        // an error, so noErr with nothing added to the list is a normal outcome. The reference d
        // points into the record and must not be used after the move.
        if (Component c = AddComponent(std::move(record)); c && registered) registered->push_back(c);
    }
    return noErr;
}

// Returns null when a component of the same kind with at least this version is already registered.
Component RegisterComponent(const ComponentDetails& details, ComponentRoutineProcPtr entry)
{
    internal::RegisterBaseDecompressor();
    return internal::RegisterBuiltInComponent(details, entry);
}

std::optional<ComponentDetails> GetComponentDetails(Component component)
{
    if (!KnownComponent(component)) return std::nullopt;
    // Read without the lock: details are filled in before a record joins the registry and are not
    // changed afterwards.
    return component->details;
}

// Lists components in registration order, leaving out superseded ones. Type 0 lists every type,
// the base decompressor included.
std::vector<Component> RegisteredComponents(OSType type)
{
    internal::RegisterBaseDecompressor();
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<Component> out;
    for (auto& c : r.components)
        if (!c->superseded && (type == 0 || c->details.description.componentType == type)) out.push_back(c.get());
    return out;
}

Component InstanceComponent(ComponentInstance ci)
{
    ComponentInstanceRecord* live = LiveInstance(ci);
    return live ? live->component : nullptr;
}

OSErr OpenComponentInstance(Component component, ComponentInstance* ci) { return OpenAComponent(component, ci); }

// Builds the parameter record on the stack and calls the component's entry directly on the
// caller's thread. The record is gone when the call returns, so a component must copy what it
// wants to keep.
ComponentResult CallComponent(ComponentInstance ci, int16_t selector, std::initializer_list<RefCon> args)
{
    ComponentInstanceRecord* live = LiveInstance(ci);
    if (!live) return badComponentInstance;
    constexpr size_t kMaxParams = 16;
    // The limit also keeps paramSize within its one byte: 16 slots of 8 bytes make 128.
    if (args.size() > kMaxParams) return paramErr;
    // The record with room for every parameter slot after the first.
    alignas(ComponentParameters) unsigned char block[sizeof(ComponentParameters) + kMaxParams * sizeof(RefCon)] = {};
    auto* params = reinterpret_cast<ComponentParameters*>(block);
    params->what = selector;
    params->paramSize = uint8_t(args.size() * sizeof(RefCon));
    std::copy(args.begin(), args.end(), internal::ParamSlots(params));
    // The storage is read at the time of the call, so it is null during Open and holds whatever
    // Open stored from then on. No lock is held here, which lets the component call back.
    return live->component->entry(params, live->storage.load());
}

}  // namespace nacre::qt

using namespace nacre::qt;

extern "C" {

// Passing null starts at the first component, and passing each result back in walks through the
// rest. A null description matches all components.
Component FindNextComponent(Component after, const ComponentDescription* looking)
{
    internal::RegisterBaseDecompressor();
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.components.begin();
    if (after) {
        // A superseded component still marks a place in the list, so a walk can go on even if its
        // current component was replaced meanwhile.
        it = std::find_if(r.components.begin(), r.components.end(), [&](auto& c) { return c.get() == after; });
        // An unknown starting point ends the search; starting over could make a caller loop
        // forever.
        if (it == r.components.end()) return nullptr;
        ++it;
    }
    for (; it != r.components.end(); ++it)
        if (!(*it)->superseded && (!looking || Matches((*it)->details.description, *looking))) return it->get();
    return nullptr;
}

OSErr OpenAComponent(Component comp, ComponentInstance* ci)
{
    if (!ci) return paramErr;
    *ci = nullptr;
    if (!KnownComponent(comp)) return paramErr;
    auto* instance = new ComponentInstanceRecord;
    instance->component = comp;
    {
        Registry& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        // Must come before the Open call: CallComponent refuses an instance that is not in the
        // set, and so would the component's own call to set its storage.
        r.instances.insert(instance);
    }
    const ComponentResult result = CallComponent(instance, kComponentOpenSelect, {RefCon(instance)});
    if (result != noErr) {
        // A failed Open is always followed by Close, which releases what Open made.
        CloseComponent(instance);
        return OSErr(result);
    }
    *ci = instance;
    return noErr;
}

// Opens the first registered match from whichever manufacturer. The availability switch for the
// base decompressor acts only here; FindNextComponent still finds it.
OSErr OpenADefaultComponent(OSType componentType, OSType componentSubType, ComponentInstance* ci)
{
    if (!ci) return paramErr;
    *ci = nullptr;
    if (componentType == decompressorComponentType && componentSubType == baseDecompressorSubType &&
        !internal::BaseDecompressorAvailable())
        return componentNotFoundErr;
    const ComponentDescription looking{componentType, componentSubType, 0, 0, 0};
    Component c = FindNextComponent(nullptr, &looking);
    return c ? OpenAComponent(c, ci) : OSErr(componentNotFoundErr);
}

// The order matters: the component's Close needs a live instance, and the address must leave the
// set before the memory is freed, or a later lookup would accept a dead pointer. The result of
// Close is ignored, so the instance goes away even if Close fails.
OSErr CloseComponent(ComponentInstance ci)
{
    if (!LiveInstance(ci)) return paramErr;
    CallComponent(ci, kComponentCloseSelect, {RefCon(ci)});
    Registry& r = TheRegistry();
    {
        std::lock_guard lock(r.mutex);
        r.instances.erase(ci);
    }
    delete ci;
    return noErr;
}

// Null means either that the instance is not open or that no storage has been set.
Handle GetComponentInstanceStorage(ComponentInstance ci)
{
    ComponentInstanceRecord* live = LiveInstance(ci);
    return live ? live->storage.load() : nullptr;
}

// Does nothing for an instance that is not open.
void SetComponentInstanceStorage(ComponentInstance ci, Handle storage)
{
    if (ComponentInstanceRecord* live = LiveInstance(ci)) live->storage = storage;
}

// Passes on the same parameter record, selector included, but with the delegate's own storage. The
// result is the delegate's, unchanged.
ComponentResult DelegateComponentCall(ComponentParameters* originalParams, ComponentInstance ci)
{
    ComponentInstanceRecord* live = LiveInstance(ci);
    if (!live || !originalParams) return badComponentInstance;
    return live->component->entry(originalParams, live->storage.load());
}

// Unpacks a parameter record into a plain call of the routine, with the storage as its first
// argument. The routine's procInfo tells how many parameters to take and how wide each one is.
ComponentResult CallComponentFunctionWithStorage(Handle storage, ComponentParameters* params, ComponentFunctionUPP fn)
{
    if (!params || !fn || !fn->routine) return paramErr;
    RefCon slots[8];
    slots[0] = RefCon(storage);
    int count = 1;
    const RefCon* given = internal::ParamSlots(params);
    const int available = internal::ParamCount(params);
    // Two bits per parameter from bit 6; the first describes the storage itself.
    ProcInfoType sizes = fn->procInfo >> 6;
    // A routine must declare the storage as its first parameter; one that declares none is
    // refused.
    if ((sizes & 3) == 0) return paramErr;
    // Codes 3, 2, 3 from the low end make 59. The first is the storage; shifting leaves 14, whose
    // low bits 2 take a 16-bit value, then 3, which takes a full slot, then 0, which ends the loop
    // with count 3. If the call brought only one parameter, the second would be refused.
    for (sizes >>= 2; (sizes & 3) != 0; sizes >>= 2) {
        // A call with fewer parameters than the routine takes is refused rather than read past.
        if (count - 1 >= available || count == 8) return paramErr;
        const RefCon value = given[count - 1];
        switch (sizes & 3) {
        case 1: slots[count] = RefCon(int8_t(value)); break;
        // The cast drops the bits above the declared width and extends the sign again, so a slot
        // holding FFFF arrives as -1.
        case 2: slots[count] = RefCon(int16_t(value)); break;
        default: slots[count] = value; break;
        }
        ++count;
    }
    return CallWithSlots(fn->routine, slots, count);
}

int32_t ComponentFunctionImplemented(ComponentInstance ci, SInt16 selector)
{
    return CallComponent(ci, kComponentCanDoSelect, {RefCon(selector)});
}

// In the base decompressor this must come before PreDecompress, which fails without a target,
// since the target is where its band calls go.
ComponentResult ComponentSetTarget(ComponentInstance ci, ComponentInstance target)
{
    return CallComponent(ci, kComponentTargetSelect, {RefCon(target)});
}

// Returns a copy in a new handle, which belongs to the caller. On failure the caller's handle is
// null, provided the pointer to it was not.
OSErr GetComponentResource(Component comp, OSType resType, SInt16 resID, Handle* theResource)
{
    if (!theResource) return paramErr;
    *theResource = nullptr;
    // Callers may pass an open instance in place of a component; it is then exchanged for the
    // component it belongs to.
    if (ComponentInstanceRecord* live = LiveInstance(reinterpret_cast<ComponentInstance>(comp)))
        comp = live->component;
    else if (!KnownComponent(comp))
        return paramErr;
    const Resource* r = FindResource(*comp->resources, resType, resID);
    if (!r) return resNotFound;
    // Only a 'cdci' of exactly 72 bytes is converted to the machine's byte order. Other resources,
    // including a 'cdci' of another size, are handed out just as they are in the file.
    const std::vector<uint8_t> bytes = resType == kCdci && r->data.size() == 72 ? NativeCodecInfo(r->data) : r->data;
    Handle h = NewHandle(Size(bytes.size()));
    if (!h) return MemError();
    std::memcpy(*h, bytes.data(), bytes.size());
    *theResource = h;
    return noErr;
}

}  // extern "C"
