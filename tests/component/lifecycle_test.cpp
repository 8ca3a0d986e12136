// Open and Close: the instance record, the host program's flags, QuickTime's
// version, the pixel formats registered at Open, and every failure of Open.
#include "component_harness.h"

namespace nacre::component::test {
namespace {

// Puts the major number in the high 16 bits, so V(7, 5) is 0x00070005 and versions compare in
// order as plain integers.
constexpr uint32_t V(uint32_t major, uint32_t minor) { return major << 16 | minor; }

TEST(Open, RecordsProcessorQuickTimeAndDelegate)
{
    ResetMachine();
    qt::SetQuickTimeVersion(0x07100000);
    Instance inst(Q("Ncr0"));
    ASSERT_EQ(inst.openResult, noErr);
    const DecoderGlobals* g = inst.Globals();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->self, inst.ci);
    EXPECT_EQ(g->hasMMX, NacreHasMMX());
    EXPECT_EQ(g->hasIntegerSSE, NacreHasIntegerSSE());
    EXPECT_EQ(g->quickTimeVersion, 0x07100000u);
    EXPECT_EQ(g->sourceGamma, 0);
    EXPECT_EQ(g->colorSpace, kColorSpaceRec601);
    // Sizes are in bytes of 4-byte codes: 512 holds 128 entries, while the 16 expected of 'Ncr4'
    // below holds 4, enough for its two codes and the zero terminator.
    EXPECT_EQ(GetHandleSize(g->wantedFormats), 512);
    EXPECT_EQ(g->pool.block, nullptr);
    const auto delegate = qt::GetComponentDetails(qt::InstanceComponent(g->delegate));
    ASSERT_TRUE(delegate);
    EXPECT_EQ(delegate->description.componentSubType, Q("base"));

    Instance bw(Q("Ncr4"));
    EXPECT_EQ(GetHandleSize(bw.Globals()->wantedFormats), 16);
}

TEST(Open, HostFlagsFromTheExecutableNameAndVersion)
{
    // The legacy flag needs this host and either version below 8.0: {8.0, 7.0} and {7.5, 9.0} both
    // give 1, and a host without version information gives 0. The file name must match in full and
    // in case, with or without a directory before it, so 'afterfx.exe' and 'AfterFX.ex' leave both
    // flags 0.
    const struct {
        const char* path;
        std::optional<qt::HostVersion> version;
        int afterEffects, legacy;
    } rows[] = {
        {"C:\\Program Files\\Adobe\\AfterFX.exe", qt::HostVersion{V(7, 0), V(7, 0)}, 1, 1},
        {"C:\\Program Files\\Adobe\\AfterFX.exe", qt::HostVersion{V(8, 0), V(8, 0)}, 1, 0},
        {"C:\\Program Files\\Adobe\\AfterFX.exe", qt::HostVersion{V(8, 0), V(7, 0)}, 1, 1},
        {"C:\\Program Files\\Adobe\\AfterFX.exe", qt::HostVersion{V(7, 5), V(9, 0)}, 1, 1},
        {"C:\\Program Files\\Adobe\\AfterFX.exe", std::nullopt, 1, 0},
        {"AfterFX.exe", qt::HostVersion{V(6, 5), V(6, 5)}, 1, 1},
        {"C:\\Adobe\\afterfx.exe", qt::HostVersion{V(7, 0), V(7, 0)}, 0, 0},
        {"AfterFX.ex", qt::HostVersion{V(7, 0), V(7, 0)}, 0, 0},
        {"C:\\Apps\\Player.exe", qt::HostVersion{V(7, 0), V(7, 0)}, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        ResetMachine();
        // Set before the instance opens, because the flags are checked straight after Open.
        qt::SetHostExecutable(row.path, row.version);
        Instance inst(Q("Ncr1"));
        ASSERT_EQ(inst.openResult, noErr);
        EXPECT_EQ(inst.Globals()->afterEffectsHost, row.afterEffects);
        EXPECT_EQ(inst.Globals()->legacyHost, row.legacy);
        // The 8bw component computes neither.
        Instance bw(Q("Ncr4"));
        EXPECT_EQ(bw.Globals()->afterEffectsHost, 0);
        EXPECT_EQ(bw.Globals()->legacyHost, 0);
    }
    ResetMachine();
}

// The format count shows how far Open got: still 0 when Gestalt fails, above 0 when the delegate
// is missing. Each case starts from a reset machine so that one forced failure cannot mask the
// next.
TEST(Open, FailuresReturnTheirErrorAndCloseReleasesWhatExists)
{
    ResetMachine();
    ComponentInstance ci = nullptr;
    qt::SetGestaltFails(true);
    qt::ResetPixelFormats();
    EXPECT_EQ(OpenAComponent(ComponentFor(Q("Ncr0")), &ci), qtVersionUnknownErr);
    EXPECT_EQ(ci, nullptr);
    EXPECT_EQ(qt::PixelFormatSetCount(Q("v210")), 0);  // Gestalt failed before registration

    ResetMachine();
    qt::FailNewHandleAfter(0);
    EXPECT_EQ(OpenAComponent(ComponentFor(Q("Ncr2")), &ci), memFullErr);

    ResetMachine();
    qt::SetBaseDecompressorAvailable(false);
    EXPECT_EQ(OpenAComponent(ComponentFor(Q("Ncr3")), &ci), componentNotFoundErr);
    EXPECT_GT(qt::PixelFormatSetCount(Q("v210")), 0);  // registered before the delegate was looked for
    ResetMachine();
}

ICMPixelFormatInfo InfoOf(OSType format)
{
    // The size goes in before the call, as the caller states its record size there. EXPECT is used
    // because googletest's fatal ASSERT macros cannot stand in a function that returns a value.
    ICMPixelFormatInfo info{};
    info.size = sizeof info;
    EXPECT_EQ(ICMGetPixelFormatInfo(format, &info), noErr);
    return info;
}

TEST(Open, RegistersThePixelFormatsQuickTimeLacks)
{
    // Subsampling appears from 6.0 and component data from 6.5; on 5.0 both stay zero, though the
    // formats are still registered.
    const struct {
        uint32_t version;
        int subsampling;
        bool components;
    } rows[] = {{0x05000000, 0, false}, {0x06000000, 1, false}, {0x06500000, 1, true}, {0x07600000, 1, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.version);
        ResetMachine();
        qt::SetQuickTimeVersion(row.version);
        {
            // Closed again at the brace: the registrations must outlast the instance that made
            // them.
            Instance inst(Q("Ncr0"));
        }
        for (OSType f : {Q("L64A"), Q("F10k"), Q("R10k"), Q("S10k"), Q("F210"), Q("r210"), Q("S210"), Q("VRGB"),
                         Q("V416"), Q("v410"), Q("VUYA"), Q("v210"), Q("v216"), Q("Y216"), Q("2Vuy")}) {
            const ICMPixelFormatInfo info = InfoOf(f);
            EXPECT_EQ(info.horizontalSubsampling[0], row.subsampling);
            EXPECT_EQ(info.verticalSubsampling[0], row.subsampling);
            EXPECT_EQ(info.cmpCount != 0, row.components) << f;
            EXPECT_EQ(qt::PixelFormatSetCount(f), 1);
        }
    }
    // These records are read from the machine as the last row above, version 7.6, left it; ending
    // on a version older than 6.5 would leave cmpCount 0. Bits are per pixel, not cmpCount times
    // cmpSize: 'v210' averages 10 luma and 10 chroma bits, giving 20 with three 10-bit components.
    // Gamma is 16.16 fixed point, so 0x00023333 is about 2.2.
    const struct {
        OSType format;
        uint32_t flags;
        int16_t bits;
        Fixed gamma;
        int16_t cmpCount, cmpSize;
    } records[] = {
        {Q("L64A"), 0x80, 64, 0, 4, 16},       {Q("F10k"), 0, 30, 0, 3, 10},
        {Q("VRGB"), 0x80, 32, 0, 4, 8},        {Q("V416"), 0x80, 64, 0x00023333, 4, 16},
        {Q("v410"), 0, 30, 0x00023333, 3, 10}, {Q("VUYA"), 0x80, 32, 0x00023333, 4, 8},
        {Q("v210"), 0, 20, 0x00023333, 3, 10}, {Q("v216"), 0, 32, 0x00023333, 3, 16},
        {Q("Y216"), 0, 32, 0x00023333, 3, 16}, {Q("2Vuy"), 0, 16, 0x00023333, 3, 8},
    };
    for (const auto& r : records) {
        const ICMPixelFormatInfo info = InfoOf(r.format);
        EXPECT_EQ(info.size, 100);
        EXPECT_EQ(info.formatFlags, r.flags);
        EXPECT_EQ(info.bitsPerPixel[0], r.bits);
        EXPECT_EQ(info.bitsPerPixel[1], 0);
        EXPECT_EQ(info.defaultGammaLevel, r.gamma);
        EXPECT_EQ(info.cmpCount, r.cmpCount);
        EXPECT_EQ(info.cmpSize, r.cmpSize);
    }

    // A format QuickTime knows already is neither filled nor set; the 8bw component registers none.
    ResetMachine();
    // Defined before Open so that 'v210' is found already present. The skip is per format, as
    // 'V416' is still set once.
    qt::DefinePixelFormat(Q("v210"), 20);
    {
        Instance inst(Q("Ncr6"));
    }
    EXPECT_EQ(qt::PixelFormatSetCount(Q("v210")), 0);
    EXPECT_EQ(qt::PixelFormatSetCount(Q("V416")), 1);
    ResetMachine();
    {
        Instance bw(Q("Ncr4"));
    }
    EXPECT_EQ(qt::PixelFormatSetCount(Q("V416")), 0);
    ResetMachine();
}

TEST(PixelFormats, DestinationMapping)
{
    // A code maps to 0, to one representative of its group, or to itself. Case counts: '2VUY'
    // becomes '2vuy' and 'r210' becomes 'S210', yet 'UYVY' and 'V210' pass through. Small values
    // differ too: 3 gives 0 while 32 is kept.
    const struct {
        uint32_t from, to;
    } rows[] = {
        {0, 0},
        {3, 0},
        {0x20424944, 0},
        {0x20524742, 0},
        {Q("RGBA"), 0},
        {32, 32},
        {0x32323459, Q("2vuy")},
        {Q("2VUY"), Q("2vuy")},
        {Q("2Vuy"), Q("2vuy")},
        {Q("2vuy"), Q("2vuy")},
        {0x43594448, Q("2vuy")},
        {0x564E5955, Q("2vuy")},
        {0x59565955, Q("2vuy")},
        {0x32595559, Q("yuvs")},
        {0x564E5559, Q("yuvs")},
        {0x56595559, Q("yuvs")},
        {0x59555956, Q("yuvs")},
        {Q("R10k"), Q("F10k")},
        {Q("r210"), Q("S210")},
        {Q("yuv2"), Q("yuvu")},
        {Q("UYVY"), Q("UYVY")},
        {Q("V210"), Q("V210")},
        {Q("b64a"), Q("b64a")},
        {Q("zzzz"), Q("zzzz")},
    };
    for (const auto& row : rows) EXPECT_EQ(MapDestinationPixelFormat(row.from), row.to) << row.from;
}

}  // namespace
}  // namespace nacre::component::test
