// The in-process QuickTime's own pieces: handles, Gestalt, image-description
// extensions, the pixel-format registry, the host facts, the mixed-mode call of a
// routine by its ProcInfo, and what a decompression sequence hands its codec.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/quicktime/standin.h"

namespace nacre::qt {
namespace {

TEST(Handles, SizeGrowthAndFailures)
{
    // The armed allocation failure further down is machine state shared between tests, so the test
    // resets on entry and again on exit.
    ResetMachine();
    Handle h = NewHandle(10);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(GetHandleSize(h), 10);
    std::memcpy(*h, "0123456789", 10);
    // Growing by a factor of a hundred may move the block, so the test dereferences h again
    // afterwards and compares the first ten bytes, which have to survive the resize.
    SetHandleSize(h, 1000);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(GetHandleSize(h), 1000);
    EXPECT_EQ(std::memcmp(*h, "0123456789", 10), 0);
    DisposeHandle(h);
    DisposeHandle(nullptr);

    Handle clear = NewHandleClear(64);
    EXPECT_TRUE(std::all_of(*clear, *clear + 64, [](char c) { return c == 0; }));
    DisposeHandle(clear);

    // A negative size is a parameter error and not a shortage of memory, so the two failures in
    // this test report different codes through MemError.
    EXPECT_EQ(NewHandle(-1), nullptr);
    EXPECT_EQ(MemError(), paramErr);
    // The argument is the number of allocations that still succeed: with 1, the four-byte handle
    // is made and the request after it fails with memFullErr.
    FailNewHandleAfter(1);
    Handle ok = NewHandle(4);
    EXPECT_NE(ok, nullptr);
    EXPECT_EQ(NewHandle(4), nullptr);
    EXPECT_EQ(MemError(), memFullErr);
    DisposeHandle(ok);
    ResetMachine();
}

TEST(Gestalt, QuickTimeVersionIsSettable)
{
    // The version expected first is the one a freshly reset machine reports, so a value set by an
    // earlier test must be gone before the query.
    ResetMachine();
    int32_t v = 0;
    EXPECT_EQ(Gestalt(gestaltQuickTime, &v), noErr);
    EXPECT_EQ(uint32_t(v), 0x07600000u);
    SetQuickTimeVersion(0x06500000);
    EXPECT_EQ(Gestalt(gestaltQuickTime, &v), noErr);
    EXPECT_EQ(uint32_t(v), 0x06500000u);
    // The switch covers more than the QuickTime selector: the unrelated system-version query has
    // to fail as well.
    SetGestaltFails(true);
    EXPECT_NE(Gestalt(gestaltQuickTime, &v), noErr);
    EXPECT_NE(Gestalt(NACRE_FOUR_CC('s', 'y', 's', 'v'), &v), noErr);
    ResetMachine();
}

TEST(ImageDescriptions, ExtensionsByTypeAndIndex)
{
    ImageDescriptionHandle desc = NewImageDescription(NACRE_FOUR_CC('N', 'c', 'r', '0'), 640, 480, 1234);
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ((*desc)->width, 640);
    EXPECT_EQ((*desc)->dataSize, 1234);
    const OSType a = NACRE_FOUR_CC('a', 'a', 'a', 'a'), b = NACRE_FOUR_CC('b', 'b', 'b', 'b');
    EXPECT_EQ(AddImageDescriptionExtension(desc, a, std::vector<uint8_t>{1, 2, 3}), noErr);
    EXPECT_EQ(AddImageDescriptionExtension(desc, b, std::vector<uint8_t>{}), noErr);
    EXPECT_EQ(AddImageDescriptionExtension(desc, a, std::vector<uint8_t>{4, 5}), noErr);
    // Each extension costs an eight-byte header plus its data, and an empty one still costs the
    // header: three headers and 3 + 0 + 2 data bytes.
    EXPECT_EQ(size_t((*desc)->idSize), sizeof(ImageDescription) + 3 * 8 + 5);

    // Fetches one extension and frees the handle it came in, returning a copy. A failure comes
    // back as the single byte 0xEE, which no stored extension holds, so a missing extension
    // differs from the empty one of type b. The index counts from 1 within a type, whatever other
    // types lie between.
    auto get = [&](OSType type, int32_t index) -> std::vector<uint8_t> {
        Handle h = nullptr;
        if (GetImageDescriptionExtension(desc, &h, type, index) != noErr) return {0xEE};
        std::vector<uint8_t> out(*h, *h + GetHandleSize(h));
        DisposeHandle(h);
        return out;
    };
    EXPECT_EQ(get(a, 1), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(get(a, 2), (std::vector<uint8_t>{4, 5}));
    EXPECT_EQ(get(b, 1), (std::vector<uint8_t>{}));
    EXPECT_EQ(get(a, 3), (std::vector<uint8_t>{0xEE}));
    EXPECT_EQ(get(NACRE_FOUR_CC('c', 'c', 'c', 'c'), 1), (std::vector<uint8_t>{0xEE}));
    Handle h = nullptr;
    // Index 0 and a null description are caller errors with a code of their own, where the helper
    // above accepts any failure for an extension that is merely absent.
    EXPECT_EQ(GetImageDescriptionExtension(desc, &h, a, 0), paramErr);
    EXPECT_EQ(GetImageDescriptionExtension(nullptr, &h, a, 1), paramErr);

    // A damaged extension size: nothing from it on is read.
    auto* bytes = reinterpret_cast<uint8_t*>(*desc);
    // The offset steps over the first extension, eight header bytes and three of data, and then to
    // the last byte of the second one's four-byte size. In either byte order, 0xFF there gives a
    // size that cannot fit in the handle.
    bytes[sizeof(ImageDescription) + 8 + 3 + 3] = 0xFF;  // the second extension's size
    EXPECT_EQ(get(a, 1), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(get(b, 1), (std::vector<uint8_t>{0xEE}));
    // The bytes of this extension are intact, but it lies behind the damaged one and can be
    // reached only by stepping over that size.
    EXPECT_EQ(get(a, 2), (std::vector<uint8_t>{0xEE}));
    // An idSize beyond the handle is bounded by the handle.
    (*desc)->idSize = 1 << 30;
    EXPECT_EQ(get(a, 1), (std::vector<uint8_t>{1, 2, 3}));
    DisposeHandle(reinterpret_cast<Handle>(desc));
}

TEST(PixelFormats, RegistryAndPixelSizes)
{
    ResetMachine();
    const OSType v210 = NACRE_FOUR_CC('v', '2', '1', '0');
    ICMPixelFormatInfo info{};
    // The caller states how large its record is, and the lookup checks this; the value 50 further
    // down is refused for that reason.
    info.size = sizeof info;
    EXPECT_NE(ICMGetPixelFormatInfo(v210, &info), noErr);
    // An unregistered format has pixel size 0. The value 32 is answered as a plain depth, and
    // '2vuy' is known without being registered.
    EXPECT_EQ(QTGetPixelSize(v210), 0);
    EXPECT_EQ(QTGetPixelSize(32), 32);
    EXPECT_EQ(QTGetPixelSize(NACRE_FOUR_CC('2', 'v', 'u', 'y')), 16);
    info.bitsPerPixel[0] = 20;
    EXPECT_EQ(ICMSetPixelFormatInfo(v210, &info), noErr);
    // The count records how often the format was set, so a test can tell one registration from a
    // repeated one. ResetPixelFormats clears it along with the entry.
    EXPECT_EQ(PixelFormatSetCount(v210), 1);
    ICMPixelFormatInfo back{};
    back.size = sizeof back;
    EXPECT_EQ(ICMGetPixelFormatInfo(v210, &back), noErr);
    EXPECT_EQ(back.bitsPerPixel[0], 20);
    EXPECT_EQ(QTGetPixelSize(v210), 20);
    back.size = 50;  // a record too small for the answer
    EXPECT_EQ(ICMGetPixelFormatInfo(v210, &back), paramErr);
    ResetPixelFormats();
    EXPECT_EQ(QTGetPixelSize(v210), 0);
    EXPECT_EQ(PixelFormatSetCount(v210), 0);
}

TEST(HostFacts, ExecutablePathAndVersionResource)
{
    ResetMachine();
    char path[4096];
    EXPECT_GT(GetModuleFileNameA(nullptr, path, sizeof path), 0u);
    // The first version is the product's and the second the file's, each with the major number in
    // the upper 16 bits. They differ in the low word, so an answer that mixed them up would show
    // below.
    SetHostExecutable("C:\\Adobe\\AfterFX.exe", HostVersion{7 << 16 | 2, 7 << 16});
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, sizeof path), 20u);
    EXPECT_STREQ(path, "C:\\Adobe\\AfterFX.exe");
    // Six bytes hold five characters and the terminator, and the return value counts the
    // characters without the terminator, as the 20 for the full path does.
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, 6), 5u);  // truncated, terminated
    EXPECT_STREQ(path, "C:\\Ad");

    // Starts at 1 so that the zero the size query must store can be told from a variable left
    // alone.
    DWORD handle = 1;
    const DWORD size = GetFileVersionInfoSizeA("C:\\Adobe\\AfterFX.exe", &handle);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(handle, 0u);
    std::vector<uint8_t> block(size);
    ASSERT_TRUE(GetFileVersionInfoA("C:\\Adobe\\AfterFX.exe", 0, size, block.data()));
    void* fixed = nullptr;
    UINT length = 0;
    // A single backslash names the root block, which holds the fixed version record; the string
    // table asked for below is not provided.
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &fixed, &length));
    EXPECT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(static_cast<VS_FIXEDFILEINFO*>(fixed)->dwProductVersionMS, DWORD(7 << 16 | 2));
    EXPECT_EQ(static_cast<VS_FIXEDFILEINFO*>(fixed)->dwFileVersionMS, DWORD(7 << 16));
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo", &fixed, &length));
    EXPECT_FALSE(GetFileVersionInfoA("C:\\Adobe\\AfterFX.exe", 0, size - 1, block.data()));
    EXPECT_EQ(GetFileVersionInfoSizeA("C:\\Other.exe", &handle), 0u);

    // A host may be known by path and still have no version resource, and then the size query
    // answers 0 just as it does for a different file.
    SetHostExecutable("C:\\Adobe\\AfterFX.exe", std::nullopt);
    EXPECT_EQ(GetFileVersionInfoSizeA("C:\\Adobe\\AfterFX.exe", &handle), 0u);
    ResetMachine();
}

// ---- components and the mixed-mode call -----------------------------------------------------------

struct Seen {
    RefCon storage, a, b, c;
};
// Written by ThreeParameters and read by the test after the call; it is cleared before a call that
// must not happen, so leftovers cannot pass for a new record.
Seen gSeen;

// Takes a 16-bit parameter between two pointer-wide ones, so an argument passed at the wrong width
// or place shows up in gSeen. The result 77 proves that the routine's own value is handed back.
ComponentResult ThreeParameters(RefCon storage, RefCon a, int16_t b, RefCon c)
{
    gSeen = {storage, a, b, c};
    return 77;
}

TEST(ComponentCalls, ParametersArePassedAsTheProcInfoDescribes)
{
    // Above its low four bits a ProcInfo holds two-bit size codes, first the result and then the
    // parameters. In 0x3BF0 they read 3, 3, 3, 2, 3: a wide result, storage, a, a two-byte b, and
    // c.
    const RoutineDescriptor routine{reinterpret_cast<ProcPtr>(&ThreeParameters), 0x3BF0};
    // The parameters follow the header directly in memory, so the block reserves four further
    // slots and takes the header's alignment.
    alignas(ComponentParameters) unsigned char block[sizeof(ComponentParameters) + 4 * sizeof(RefCon)] = {};
    auto* params = reinterpret_cast<ComponentParameters*>(block);
    RefCon* slots = &params->params[0];
    slots[0] = 1234;
    slots[1] = RefCon(0x12345678ABCD);  // a 16-bit parameter takes the low 16 bits, sign-extended
    slots[2] = -9;
    params->paramSize = 3 * sizeof(RefCon);
    // An arbitrary pointer value that is recorded and compared but not dereferenced.
    Handle storage = reinterpret_cast<Handle>(0x40);
    EXPECT_EQ(CallComponentFunctionWithStorage(storage, params, &routine), 77);
    EXPECT_EQ(gSeen.storage, 0x40);
    EXPECT_EQ(gSeen.a, 1234);
    // 0xABCD as a signed 16-bit number is -21555; storing it in the wide field of gSeen keeps the
    // sign, and the upper digits of the slot are dropped.
    EXPECT_EQ(gSeen.b, RefCon(int16_t(0xABCD)));
    EXPECT_EQ(gSeen.c, -9);
    // A call that brings fewer parameters than the routine takes is not made.
    params->paramSize = 2 * sizeof(RefCon);
    gSeen = {};
    EXPECT_EQ(CallComponentFunctionWithStorage(storage, params, &routine), paramErr);
    EXPECT_EQ(gSeen.storage, 0);
    // 0x0030 describes a result and no parameters at all, so there is no place for the storage and
    // the call is refused.
    const RoutineDescriptor noStorage{reinterpret_cast<ProcPtr>(&ThreeParameters), 0x0030};
    EXPECT_EQ(CallComponentFunctionWithStorage(storage, params, &noStorage), paramErr);
}

// A component whose storage is one heap-allocated int. Opening allocates it at zero, any other
// selector increments it and returns the new count, and closing frees it, so the results show
// which instance's storage a call received.
ComponentResult CountingEntry(ComponentParameters* params, Handle storage)
{
    switch (params->what) {
    case kComponentOpenSelect:
        SetComponentInstanceStorage(reinterpret_cast<ComponentInstance>(params->params[0]),
                                    reinterpret_cast<Handle>(new int(0)));
        return noErr;
    case kComponentCloseSelect: delete reinterpret_cast<int*>(storage); return noErr;
    default: return ++*reinterpret_cast<int*>(storage);
    }
}

TEST(ComponentCalls, InstancesKeepTheirStorage)
{
    ComponentDetails d;
    d.description = {NACRE_FOUR_CC('t', 'e', 's', 't'), NACRE_FOUR_CC('c', 'n', 't', ' '), 0, 0, 0};
    d.version = 3;
    const Component c = RegisterComponent(d, CountingEntry);
    ASSERT_NE(c, nullptr);
    // A zero subtype matches any subtype, so the search finds the component by type alone;
    // continuing after it yields null, as nothing else of this type is registered.
    const ComponentDescription looking{NACRE_FOUR_CC('t', 'e', 's', 't'), 0, 0, 0, 0};
    EXPECT_EQ(FindNextComponent(nullptr, &looking), c);
    EXPECT_EQ(FindNextComponent(c, &looking), nullptr);
    ComponentInstance one = nullptr, two = nullptr;
    ASSERT_EQ(OpenAComponent(c, &one), noErr);
    ASSERT_EQ(OpenAComponent(c, &two), noErr);
    EXPECT_EQ(CallComponent(one, 5, {}), 1);
    EXPECT_EQ(CallComponent(one, 5, {}), 2);
    // The second instance still counts from one after two calls to the first, so the storage
    // belongs to the instance and not to the component.
    EXPECT_EQ(CallComponent(two, 5, {}), 1);
    EXPECT_EQ(InstanceComponent(one), c);
    EXPECT_EQ(CloseComponent(one), noErr);
    // A closed instance is still recognised as stale: calling it and closing it a second time are
    // both refused, with different error codes.
    EXPECT_EQ(CallComponent(one, 5, {}), badComponentInstance);
    EXPECT_EQ(CloseComponent(one), paramErr);
    EXPECT_EQ(CloseComponent(two), noErr);
    // A lower version of the same kind is not registered beside it.
    d.version = 2;
    EXPECT_EQ(RegisterComponent(d, CountingEntry), nullptr);
}

TEST(ComponentCalls, ComponentFilesMustCarryResources)
{
    std::vector<Component> registered;
    std::string message;
    EXPECT_NE(RegisterComponentFile("/nonexistent/file.qtx", &registered, &message), noErr);
    EXPECT_NE(message.find("cannot be read"), std::string::npos);
    // The test's own executable, a Linux path, can be read but carries no resource trailer, so
    // registration gets further than for the nonexistent file and fails with another message.
    EXPECT_NE(RegisterComponentFile("/proc/self/exe", &registered, &message), noErr);
    EXPECT_NE(message.find("trailer"), std::string::npos);
    EXPECT_TRUE(registered.empty());
}


// ---- decompression sequences ------------------------------------------------------

// A decompressor that decodes nothing and notes what BeginBand is handed.
struct BandSeen {
    int32_t dataSize, bufferSize;
    std::vector<uint8_t> record;
};
std::vector<BandSeen> gBandsSeen;
// Both the record size that the probe requests on initialise and the number of bytes it copies out
// on BeginBand; the two must stay equal, or the copy would not match the record.
constexpr int32_t kProbeRecordBytes = 64;

// Storage is a heap cell holding the instance of the base decompressor. The probe answers the
// selectors it cares about and delegates the rest to that instance, which has the probe as its
// target.
ComponentResult ProbeEntry(ComponentParameters* params, Handle storage)
{
    auto* delegate = reinterpret_cast<ComponentInstance*>(storage);
    const RefCon* a = &params->params[0];
    switch (params->what) {
    case kComponentOpenSelect: {
        const auto self = reinterpret_cast<ComponentInstance>(a[0]);
        auto* fresh = new ComponentInstance(nullptr);
        // Storage is set before the base decompressor is opened, so the cell, still null if that
        // open fails, can be found and freed by the close selector.
        SetComponentInstanceStorage(self, reinterpret_cast<Handle>(fresh));
        const OSErr err = OpenADefaultComponent(decompressorComponentType, baseDecompressorSubType, fresh);
        if (err == noErr) ComponentSetTarget(*fresh, self);
        return err;
    }
    case kComponentCloseSelect:
        if (delegate) {
            if (*delegate) CloseComponent(*delegate);
            delete delegate;
        }
        return noErr;
    case kImageCodecPreflightSelect: return noErr;
    case kImageCodecInitializeSelect:
        reinterpret_cast<ImageSubCodecDecompressCapabilities*>(a[0])->decompressRecordSize = kProbeRecordBytes;
        return noErr;
    case kImageCodecBeginBandSelect: {
        const auto* p = reinterpret_cast<const CodecDecompressParams*>(a[0]);
        const auto* drp = reinterpret_cast<const ImageSubCodecDecompressRecord*>(a[1]);
        const auto* record = static_cast<const uint8_t*>(drp->userDecompressRecord);
        // Values and record bytes are copied here because the test examines them only after the
        // sequence has ended.
        gBandsSeen.push_back({(*p->imageDescription)->dataSize, p->bufferSize,
                              std::vector<uint8_t>(record, record + kProbeRecordBytes)});
        return noErr;
    }
    case kImageCodecDrawBandSelect:
    case kImageCodecEndBandSelect: return noErr;
    default: return DelegateComponentCall(params, *delegate);
    }
}

// What the sequence's description says of each frame's size, and whether the band
// records come cleared, as the application and the machine are set up.
TEST(Sequences, DescribedFrameSizeAndBandRecords)
{
    // The static registers the probe once per process, however often the test body runs.
    static const Component probe = [] {
        ComponentDetails d;
        d.description = {decompressorComponentType, NACRE_FOUR_CC('p', 'r', 'o', 'b'), 0, 0, 0};
        d.version = 1;
        return RegisterComponent(d, ProbeEntry);
    }();
    ASSERT_NE(probe, nullptr);
    const std::vector<uint8_t> frames[] = {std::vector<uint8_t>(300), std::vector<uint8_t>(50)};
    const struct {
        DescribedFrameSize described;
        int32_t dataSizes[2];
    } rows[] = {{DescribedFrameSize::kEachFrame, {300, 50}},
                {DescribedFrameSize::kShared, {1000, 1000}},
                {DescribedFrameSize::kZero, {0, 0}}};
    for (bool cleared : {true, false}) {
        for (const auto& row : rows) {
            // The reset comes before the clearing mode is set, since the reverse order could undo
            // the setting.
            ResetMachine();
            SetBandRecordsCleared(cleared);
            ImageDescriptionHandle desc = NewImageDescription(NACRE_FOUR_CC('p', 'r', 'o', 'b'), 4, 2, 1000);
            SequenceSetup setup;
            setup.codec = probe;
            setup.description = desc;
            setup.describedSize = row.described;
            DecompressionSequence* seq = nullptr;
            ASSERT_EQ(DecompressSequenceBegin(&seq, setup), noErr);
            // Starts the list afresh for each combination, so the two entries asserted below
            // belong to the two frames of this row.
            gBandsSeen.clear();
            for (const auto& frame : frames)
                EXPECT_EQ(DecompressSequenceFrame(seq, frame.data(), int32_t(frame.size())), noErr);
            DecompressSequenceEnd(seq);
            EXPECT_EQ((*desc)->dataSize, 1000);  // the application's own description is not touched
            DisposeHandle(reinterpret_cast<Handle>(desc));
            // Must be an ASSERT, because the loop below indexes both entries.
            ASSERT_EQ(gBandsSeen.size(), 2u);
            for (size_t i = 0; i < 2; ++i) {
                EXPECT_EQ(gBandsSeen[i].dataSize, row.dataSizes[i]);
                // The buffer size is the frame's true length in all three modes; only the size in
                // the description varies.
                EXPECT_EQ(gBandsSeen[i].bufferSize, int32_t(frames[i].size()));
                EXPECT_EQ(gBandsSeen[i].record,
                          std::vector<uint8_t>(kProbeRecordBytes, cleared ? 0 : kUnclearedRecordByte));
            }
        }
    }
    ResetMachine();
}

}  // namespace
}  // namespace nacre::qt
