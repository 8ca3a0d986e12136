// The entry points and their selector tables: which selectors a component answers,
// which it refuses, which it hands to its delegate; CanDo, Version, Target and the
// small answers.
#include <atomic>

#include "component_harness.h"

namespace nacre::component::test {
namespace {

// A delegate that records the selectors it receives and answers 1000 + selector
// (CanDo: 500 + the asked selector).
std::atomic<int> gSpyCalls{0};
std::atomic<int> gSpyLastSelector{0};

// Open and Close must succeed here, or the Component Manager could not open the spy as an ordinary
// component. Both are still counted, so a test has to zero the counter after opening the spy.
ComponentResult SpyEntry(ComponentParameters* params, Handle)
{
    ++gSpyCalls;
    gSpyLastSelector = params->what;
    if (params->what == kComponentOpenSelect || params->what == kComponentCloseSelect) return noErr;
    // The selector travels in the low 16 bits and is read back signed, so negative ones survive:
    // asking about -5 answers 495, about 0x207 (519) answers 1019.
    if (params->what == kComponentCanDoSelect) return 500 + ComponentResult(int16_t(params->params[0]));
    return 1000 + params->what;
}

// Registered on the first call; the function-local static hands later calls the same component, so
// repeated instances do not register it again.
Component SpyComponent()
{
    static const Component spy = [] {
        qt::ComponentDetails d;
        d.description = {Q("spy "), Q("spy "), Q("test"), 0, 0};
        d.name = "spy";
        return qt::RegisterComponent(d, SpyEntry);
    }();
    return spy;
}

// An instance whose delegate is the spy for the length of a test.
struct SpiedInstance : Instance {
    ComponentInstance spy = nullptr;
    // The delegate the component had after opening, kept so that it can be put back.
    ComponentInstance base = nullptr;

    // The Instance base has already opened the component, so its globals exist here. The counter
    // is cleared last because opening the spy goes through SpyEntry and counts as a call.
    explicit SpiedInstance(OSType subtype) : Instance(subtype)
    {
        EXPECT_EQ(OpenAComponent(SpyComponent(), &spy), noErr);
        base = Globals()->delegate;
        Globals()->delegate = spy;
        gSpyCalls = 0;
    }
    // This body runs before ~Instance closes the component, so the component closes with its own
    // delegate in place and never holds a closed spy.
    ~SpiedInstance()
    {
        Globals()->delegate = base;
        CloseComponent(spy);
    }
};

TEST(Dispatch, SelectorsOutsideTheTablesGoToTheDelegate)
{
    ResetMachine();
    for (const ComponentNames& n : kComponentNames) {
        SpiedInstance inst(n.kind->subtype);
        // The list takes values just past the handled ones, such as -9 below -8 and 0x207 above
        // 0x206, and some from the gaps between. The expected answer carries the selector: -9
        // gives 991, 0x100 gives 1256.
        for (int16_t selector :
             {-9, 0x03D, 0x0FF, 0x100, 0x150, 0x207, 0x20F, 0x210, 0x300, 0x001, 0x005, 0x006, 0x03C}) {
            SCOPED_TRACE(selector);
            // Cleared for each selector, so a count of 1 shows that this very call was forwarded,
            // and only once.
            gSpyCalls = 0;
            EXPECT_EQ(qt::CallComponent(inst.ci, selector, {}), 1000 + selector);
            EXPECT_EQ(gSpyCalls, 1);
            EXPECT_EQ(gSpyLastSelector, selector);
        }
        // Register and Unregister are refused; QueueStarting and QueueStopping answer noErr; none reaches the delegate.
        gSpyCalls = 0;
        EXPECT_EQ(qt::CallComponent(inst.ci, kComponentRegisterSelect, {}), badComponentSelector);
        EXPECT_EQ(qt::CallComponent(inst.ci, kComponentUnregisterSelect, {}), badComponentSelector);
        EXPECT_EQ(qt::CallComponent(inst.ci, kImageCodecQueueStartingSelect, {}), noErr);
        EXPECT_EQ(qt::CallComponent(inst.ci, kImageCodecQueueStoppingSelect, {}), noErr);
        EXPECT_EQ(gSpyCalls, 0);
    }
}

TEST(Dispatch, CanDoAnswersForTheTableAndAsksTheDelegateForTheRest)
{
    ResetMachine();
    const int16_t handled[] = {-8,    -6,    -4,    -3,    -2,    -1,    0x000, 0x008, 0x028,
                               0x029, 0x200, 0x201, 0x202, 0x203, 0x204, 0x205, 0x206};
    for (const ComponentNames& n : kComponentNames) {
        SpiedInstance inst(n.kind->subtype);
        for (int16_t selector : handled) EXPECT_EQ(qt::ComponentCanDo(inst.ci, selector), 1) << selector;
        EXPECT_EQ(gSpyCalls, 0);
        // -5 and -7 are Register and Unregister. Calling them is refused without the delegate, yet
        // CanDo about them is still passed on, so the two paths differ for these selectors.
        for (int16_t selector : {int16_t(-5), int16_t(-7), int16_t(0x001), int16_t(0x207), int16_t(0x300)})
            EXPECT_EQ(qt::ComponentCanDo(inst.ci, selector), 500 + selector) << selector;
    }
    // With QuickTime's own base decompressor as delegate, Register is what it says.
    Instance inst(Q("Ncr1"));
    EXPECT_EQ(qt::ComponentCanDo(inst.ci, kComponentRegisterSelect),
              ComponentFunctionImplemented(inst.Globals()->delegate, kComponentRegisterSelect));
}

TEST(Dispatch, CallsWithTooFewParametersAreRefused)
{
    ResetMachine();
    Instance inst(Q("Ncr0"));
    // One parameter is too few for BeginBand, and none is too few for CanDo, which needs the
    // selector asked about.
    EXPECT_EQ(qt::CallComponent(inst.ci, kImageCodecBeginBandSelect, {0}), paramErr);
    EXPECT_EQ(qt::CallComponent(inst.ci, kComponentCanDoSelect, {}), paramErr);
}

TEST(SmallAnswers, VersionTargetCompressedSizeAndGamma)
{
    ResetMachine();
    Instance inst(Q("Ncr3"));
    ASSERT_EQ(inst.openResult, noErr);
    EXPECT_EQ(qt::ComponentVersion(inst.ci), 0x280);
    EXPECT_EQ(qt::CallComponent(inst.ci, kComponentTargetSelect, {0}), noErr);

    // The 4321 is the description's dataSize, and the size query below is expected to return it
    // unchanged.
    Description desc(16, 16, kYCbCr8bv422p, 4321);
    int32_t size = 0;
    EXPECT_EQ(qt::ImageCodecGetCompressedImageSize(inst.ci, desc.h, nullptr, 0, nullptr, &size), noErr);
    EXPECT_EQ(size, 4321);
    EXPECT_EQ(qt::ImageCodecGetCompressedImageSize(inst.ci, nullptr, nullptr, 0, nullptr, &size), paramErr);
    EXPECT_EQ(qt::ImageCodecGetCompressedImageSize(inst.ci, desc.h, nullptr, 0, nullptr, nullptr), paramErr);

    // Before any 'gama', the source gamma is 0: only two zero levels match.
    int32_t canMatch = -1;
    EXPECT_EQ(qt::ImageCodecRequestGammaLevel(inst.ci, 0, 0, &canMatch), noErr);
    EXPECT_EQ(canMatch, 1);
    EXPECT_EQ(qt::ImageCodecRequestGammaLevel(inst.ci, 0x00023333, 0x00023333, &canMatch), noErr);
    EXPECT_EQ(canMatch, 0);
    // The extension holds a big-endian 16.16 Fixed: 0x00023333 is 2 + 0x3333/65536, about 2.2.
    desc.Add(Q("gama"), {0x00, 0x02, 0x33, 0x33});
    // The same request that failed above succeeds once Initialize, run by this constructor, and
    // Preflight have seen the extended description. No band has to be begun.
    BandCall band(inst.ci, desc.h, Q("2vuy"));
    ASSERT_EQ(band.Preflight(), noErr);
    Fixed gamma = 0;
    EXPECT_EQ(qt::ImageCodecGetSourceDataGammaLevel(inst.ci, &gamma), noErr);
    EXPECT_EQ(gamma, 0x00023333);
    EXPECT_EQ(qt::ImageCodecRequestGammaLevel(inst.ci, 0x00023333, 0x00023333, &canMatch), noErr);
    EXPECT_EQ(canMatch, 1);
    // Both levels must equal the source gamma: here the first does, but the second is 1.0, so the
    // answer is 0.
    EXPECT_EQ(qt::ImageCodecRequestGammaLevel(inst.ci, 0x00023333, 0x00010000, &canMatch), noErr);
    EXPECT_EQ(canMatch, 0);
    EXPECT_EQ(qt::ImageCodecRequestGammaLevel(inst.ci, 0, 0, nullptr), paramErr);
    EXPECT_EQ(qt::ImageCodecGetSourceDataGammaLevel(inst.ci, nullptr), paramErr);
}

TEST(SmallAnswers, CodecInfoComesFromEachComponentsResource)
{
    ResetMachine();
    for (const ComponentNames& n : kComponentNames) {
        SCOPED_TRACE(n.exportName);
        Instance inst(n.kind->subtype);
        CodecInfo info;
        // A non-zero fill makes a field the call leaves unwritten fail its comparison, even where
        // the expected value is 0.
        std::memset(&info, 0xEE, sizeof info);
        ASSERT_EQ(qt::ImageCodecGetCodecInfo(inst.ci, &info), noErr);
        // typeName is a Pascal string: byte 0 is the length and the characters follow without a
        // terminator.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.typeName + 1), info.typeName[0]), n.codecName);
        EXPECT_EQ(info.revisionLevel, 0x0280);
        EXPECT_EQ(info.vendor, Q("FnLk"));
        EXPECT_EQ(info.decompressFlags, 0x10200020u);
        EXPECT_EQ(info.compressFlags, n.kind == &kNcr1 ? 0u : 0x10200020u);
        // kNcr4 differs from the others by the single bit 0x20.
        EXPECT_EQ(info.formatFlags, n.kind == &kNcr4 ? 0x1040u : 0x1060u);
        EXPECT_EQ(info.decompressionSpeed, 236);
        EXPECT_EQ(info.minimumWidth, 1);
        EXPECT_EQ(qt::ImageCodecGetCodecInfo(inst.ci, nullptr), paramErr);
    }
}

}  // namespace
}  // namespace nacre::component::test
