// Preflight: the extensions it reads, the capabilities it declares, the destination
// lists it hands QuickTime by source family, host, accuracy and final destination,
// and the line-buffer pool it sizes.
#include "component/decoder_routines.h"
#include "component_harness.h"
#include "failing_allocations.h"

namespace nacre::component::test {
namespace {

// ---- extensions -------------------------------------------------------------------------------

TEST(Extensions, ColourSpaceFromNclc)
{
    const struct {
        uint16_t primaries, transfer, matrix;
        ColorSpace expected;
    } rows[] = {
        {1, 1, 1, kColorSpaceRec709},    {6, 1, 6, kColorSpaceRec601}, {6, 7, 7, kColorSpaceSMPTE240M},
        {1, 1, 7, kColorSpaceSMPTE240M}, {5, 1, 6, kColorSpaceOther},  {1, 1, 6, kColorSpaceOther},
        {2, 2, 2, kColorSpaceOther},     {6, 2, 2, kColorSpaceRec601},
    };
    for (const auto& row : rows) {
        Description desc(8, 8, kRGB8bfp);
        desc.Add(Q("colr"), qt::NclcColorExtension(row.primaries, row.transfer, row.matrix));
        EXPECT_EQ(GetImageColorSpace(desc.h), row.expected) << row.primaries << row.transfer << row.matrix;
    }
    // Stored with little-endian fields, its kind reading "clcn".
    Description little(8, 8, kRGB8bfp);
    little.Add(Q("colr"), {'c', 'l', 'c', 'n', 1, 0, 1, 0, 1, 0});
    EXPECT_EQ(GetImageColorSpace(little.h), kColorSpaceRec709);
    // Another kind, none at all, one shorter than its 10 bytes, no description.
    Description other(8, 8, kRGB8bfp);
    other.Add(Q("colr"), {'p', 'r', 'o', 'f', 0, 1, 0, 1, 0, 1});
    EXPECT_EQ(GetImageColorSpace(other.h), kColorSpaceNone);
    Description none(8, 8, kRGB8bfp);
    EXPECT_EQ(GetImageColorSpace(none.h), kColorSpaceNone);
    Description shortColr(8, 8, kRGB8bfp);
    shortColr.Add(Q("colr"), {'n', 'c', 'l', 'c', 0, 1, 0, 1, 0});
    EXPECT_EQ(GetImageColorSpace(shortColr.h), kColorSpaceNone);
    EXPECT_EQ(GetImageColorSpace(nullptr), kColorSpaceNone);
}

TEST(Extensions, PreflightReadsZaroGamaAndColr)
{
    ResetMachine();
    Instance inst(Q("Ncr0"));
    DecoderGlobals* g = inst.Globals();

    Description first(16, 4, kRGB8bfp);
    first.Add(Q("gama"), {0x00, 0x01, 0xC0, 0x00});
    first.Add(Q("colr"), qt::NclcColorExtension(1, 1, 1));
    BandCall a(inst.ci, first.h, 32);
    ASSERT_EQ(a.Preflight(), noErr);
    EXPECT_EQ(g->sourceGamma, 0x0001C000);
    EXPECT_EQ(g->colorSpace, kColorSpaceRec709);

    // No 'gama' keeps the gamma; no 'colr' means Rec. 601; a 'gama' shorter than 4 bytes is no gamma.
    Description second(16, 4, kRGB8bfp);
    second.Add(Q("gama"), {0x00, 0x02, 0x00});
    BandCall b(inst.ci, second.h, 32);
    ASSERT_EQ(b.Preflight(), noErr);
    EXPECT_EQ(g->sourceGamma, 0x0001C000);
    EXPECT_EQ(g->colorSpace, kColorSpaceRec601);

    // Without a 'Zaro', or with one shorter than a code, Preflight fails and touches nothing.
    Description missing(16, 4, 0);
    missing.Add(Q("colr"), qt::NclcColorExtension(1, 1, 7));
    BandCall c(inst.ci, missing.h, 32);
    c.capabilities.flags = 0x5A5A;
    EXPECT_EQ(c.Preflight(), extensionNotFoundErr);
    EXPECT_EQ(c.capabilities.flags, 0x5A5A);
    EXPECT_EQ(c.params.wantedDestinationPixelTypes, nullptr);
    EXPECT_EQ(g->colorSpace, kColorSpaceRec601);
    Description shortZaro(16, 4, 0);
    shortZaro.Add(Q("Zaro"), {' ', 'R', 'G'});
    BandCall d(inst.ci, shortZaro.h, 32);
    EXPECT_EQ(d.Preflight(), paramErr);

    // Missing arguments.
    EXPECT_EQ(qt::ImageCodecPreflight(inst.ci, nullptr), paramErr);
    BandCall e(inst.ci, first.h, 32);
    e.params.capabilities = nullptr;
    EXPECT_EQ(e.Preflight(), paramErr);
}

// ---- capabilities and lists ------------------------------------------------------------------

std::vector<OSType> Wanted(const CodecDecompressParams& p)
{
    std::vector<OSType> out;
    for (const OSType* c = *p.wantedDestinationPixelTypes; *c; ++c) out.push_back(*c);
    return out;
}

struct Conditions {
    bool afterEffects = false;
    CodecQ accuracy = codecNormalQuality;
    bool destinationDrawable = true;
};

std::vector<OSType> ListFor(OSType subtype, uint32_t code, const Conditions& c = {}, int16_t* pixelSize = nullptr)
{
    ResetMachine();
    if (c.afterEffects) qt::SetHostExecutable("C:\\Adobe\\AfterFX.exe", qt::HostVersion{8 << 16, 8 << 16});
    Instance inst(subtype);
    Description desc(64, 8, code);
    BandCall band(inst.ci, desc.h, 32);
    band.params.accuracy = c.accuracy;
    PixMap pixMap{};
    pixMap.stateFlags = c.destinationDrawable ? 0 : 0x80000000u;
    PixMap* pixMapPtr = &pixMap;
    CGrafPort port{&pixMapPtr};
    band.params.finalDestinationPort = &port;
    EXPECT_EQ(band.Preflight(), noErr);
    if (pixelSize) *pixelSize = band.params.preferredOffscreenPixelSize;
    ResetMachine();
    return Wanted(band.params);
}

TEST(Preflight, CapabilitiesFollowQuickTimesVersion)
{
    for (uint32_t version : {0x06500000u, 0x07000000u}) {
        ResetMachine();
        qt::SetQuickTimeVersion(version);
        Instance inst(Q("Ncr1"));
        Description desc(64, 27, kRGB8bfp);
        BandCall band(inst.ci, desc.h, 32);
        band.capabilities.wantedPixelSize = band.capabilities.extendWidth = band.capabilities.extendHeight = 9;
        ASSERT_EQ(band.Preflight(), noErr);
        EXPECT_EQ(band.capabilities.flags, version >= 0x07000000u ? 0x12000 : 0);
        EXPECT_EQ(band.capabilities.bandMin, 27);
        EXPECT_EQ(band.capabilities.bandInc, 27);
        EXPECT_EQ(band.capabilities.wantedPixelSize, 0);
        EXPECT_EQ(band.capabilities.extendWidth, 0);
        EXPECT_EQ(band.capabilities.extendHeight, 0);
        EXPECT_EQ(band.params.wantedDestinationPixelTypes, reinterpret_cast<OSType**>(inst.Globals()->wantedFormats));
    }
    ResetMachine();
}

// Entries of the five lists of each family: model, full, high-accuracy, After
// Effects, After Effects high-accuracy.
TEST(Preflight, ListLengthsOfEveryFamily)
{
    const struct {
        Family family;
        size_t counts[5];
    } rows[] = {
        {Family::kRGB8bf, {19, 43, 19, 19, 17}},       {Family::kRGBA8bf, {19, 43, 19, 19, 17}},
        {Family::kRGB10bf, {19, 43, 11, 19, 10}},      {Family::kRGBA10bf, {19, 43, 11, 19, 10}},
        {Family::kYCbCr8bv444, {24, 40, 14, 16, 9}},   {Family::kYCbCr8bu444, {24, 40, 14, 16, 9}},
        {Family::kYCbCrA8bv4444, {24, 40, 14, 16, 9}}, {Family::kYCbCrA8bu4444, {24, 40, 14, 16, 9}},
        {Family::kYCbCr10bv444, {24, 40, 5, 16, 3}},   {Family::kYCbCrA10bv4444, {24, 40, 5, 16, 3}},
        {Family::kYCbCr8bv422, {24, 40, 33, 16, 9}},   {Family::kYCbCrA8bv4224, {24, 40, 33, 16, 3}},
        {Family::kYCbCr10bv422, {24, 40, 9, 16, 3}},   {Family::kYCbCrA10bv4224, {24, 40, 9, 16, 3}},
        {Family::kYCbCr8bw422, {2, 2, 2, 2, 2}},
    };
    for (const auto& row : rows) {
        for (int kind = 0; kind < 5; ++kind) {
            const auto list = DestinationList(row.family, ListKind(kind));
            EXPECT_EQ(list.size(), row.counts[kind]) << int(row.family) << " " << kind;
            // No code twice in a list.
            for (size_t i = 0; i < list.size(); ++i)
                EXPECT_EQ(std::count(list.begin(), list.end(), list[i]), 1) << int(row.family) << " " << list[i];
        }
    }
}

// Not After Effects as the host (the Windows builds cannot stand in for another host program).
TEST(Preflight, ListChosenByAccuracyAndDestination)
{
    const OSType kRun2vuy[] = {Q("2vuy"),  Q("2Vuy"),  0x32565559, Q("uyvy"),
                               0x43594448, 0x32323459, 0x564E5955, 0x59565955};
    const OSType kRunYuvs[] = {Q("yuvs"), 0x59555956, 0x32323456, 0x564E5559, 0x32595559, 0x56595559, Q("UYVY")};

    // RGB8bfp, destination drawable: accuracy 0x200 gives the full list, 0x201 the high-accuracy one.
    int16_t pixelSize = 0;
    const auto full = ListFor(Q("Ncr1"), kRGB8bfp, {}, &pixelSize);
    ASSERT_EQ(full.size(), 43u);
    EXPECT_EQ((std::vector<OSType>(full.begin(), full.begin() + 3)), (std::vector<OSType>{24, Q("24BG"), 32}));
    EXPECT_EQ(pixelSize, 24);
    const auto high = ListFor(Q("Ncr1"), kRGB8bfp, {false, 0x201, true});
    ASSERT_EQ(high.size(), 19u);
    EXPECT_EQ(high[17], Q("v410"));
    EXPECT_EQ(high[18], Q("V416"));
    EXPECT_EQ(ListFor(Q("Ncr0"), kRGB8bfp), full);

    // RGBA10bfi through the universal and its own component: the same lists; the yuvs run follows the 2vuy run.
    const uint32_t kRGBA10bfi = FourBytes("ArGX");
    for (int kind = 0; kind < 3; ++kind) {
        const Conditions c{false, kind == 2 ? 0x300u : 0x200u, kind != 0};
        EXPECT_EQ(ListFor(Q("Ncr0"), kRGBA10bfi, c), ListFor(Q("Ncr7"), kRGBA10bfi, c));
    }
    const auto rgba10 = ListFor(Q("Ncr7"), kRGBA10bfi);
    const auto run = std::search(rgba10.begin(), rgba10.end(), std::begin(kRun2vuy), std::end(kRun2vuy));
    ASSERT_NE(run, rgba10.end());
    EXPECT_TRUE(std::equal(std::begin(kRunYuvs), std::end(kRunYuvs), run + 8));

    // YCbCr8bv422p: the same through both components; no 'b48r' and no yuvu pair in any list.
    for (const Conditions& c : {Conditions{}, Conditions{false, 0x300, true}, Conditions{false, 0x200, false}}) {
        const auto list = ListFor(Q("Ncr3"), kYCbCr8bv422p, c);
        EXPECT_EQ(list, ListFor(Q("Ncr0"), kYCbCr8bv422p, c));
        for (OSType absent : {Q("b48r"), Q("yuvu"), Q("yuv2")})
            EXPECT_EQ(std::count(list.begin(), list.end(), absent), 0);
    }

    // A final destination that cannot be drawn into: the model list whatever the accuracy.
    for (CodecQ accuracy : {0x100u, 0x200u, 0x400u}) {
        const auto model = ListFor(Q("Ncr3"), kYCbCr8bv422p, {false, accuracy, false});
        ASSERT_EQ(model.size(), 24u);
        EXPECT_TRUE(std::equal(std::begin(kRun2vuy), std::end(kRun2vuy), model.begin()));
    }

    // 8bw: 'yuvu', 'yuv2' whatever the conditions, preferred size that of 'yuvu'.
    for (OSType subtype : {Q("Ncr0"), Q("Ncr4")})
        for (const Conditions& c : {Conditions{}, Conditions{false, 0x400, false}})
            EXPECT_EQ(ListFor(subtype, FourBytes("Ybyr"), c), (std::vector<OSType>{Q("yuvu"), Q("yuv2")}));

    // A source of another family, or a code that names none: the terminator alone, and no error.
    int16_t emptySize = -1;
    EXPECT_TRUE(ListFor(Q("Ncr1"), kYCbCr8bv422p, {}, &emptySize).empty());
    EXPECT_EQ(emptySize, QTGetPixelSize(0));
    EXPECT_TRUE(ListFor(Q("Ncr0"), FourBytes("xxxx")).empty());
    int16_t bwSize = 0;
    EXPECT_TRUE(ListFor(Q("Ncr4"), kRGB8bfp, {}, &bwSize).empty());
    EXPECT_EQ(bwSize, 16);
    // An alternative byte order is folded before the choice.
    EXPECT_EQ(ListFor(Q("Ncr1"), FourBytes("RGB ")), full);
}

// After Effects as the host: its own lists, by accuracy only.
TEST(Preflight, AfterEffectsListsByAccuracy)
{
    // YCbCr8bv422p: the same through both components; no 'b48r' and no yuvu pair;
    // 24 and '24BG' once each.
    for (const Conditions& c : {Conditions{true, 0x200, true}, Conditions{true, 0x300, true}}) {
        const auto list = ListFor(Q("Ncr3"), kYCbCr8bv422p, c);
        EXPECT_EQ(list, ListFor(Q("Ncr0"), kYCbCr8bv422p, c));
        for (OSType absent : {Q("b48r"), Q("yuvu"), Q("yuv2")})
            EXPECT_EQ(std::count(list.begin(), list.end(), absent), 0);
    }
    const auto ae = ListFor(Q("Ncr3"), kYCbCr8bv422p, {true, 0x200, true});
    EXPECT_EQ(std::count(ae.begin(), ae.end(), OSType{24}), 1);
    EXPECT_EQ(std::count(ae.begin(), ae.end(), Q("24BG")), 1);

    // With high accuracy: YCbCr10bv444p gets the three 16-bit RGB formats only.
    EXPECT_EQ(ListFor(Q("Ncr5"), FourBytes(0x59, 0x42, 0x52, 0x0A), {true, 0x300, true}),
              (std::vector<OSType>{Q("b64a"), Q("L64A"), Q("A46L")}));

    // 8bw: 'yuvu', 'yuv2' for After Effects too.
    for (OSType subtype : {Q("Ncr0"), Q("Ncr4")})
        EXPECT_EQ(ListFor(subtype, FourBytes("Ybyr"), {true, 0x400, false}), (std::vector<OSType>{Q("yuvu"), Q("yuv2")}));
}

// ---- the line-buffer pool -----------------------------------------------------------------------

const LineBufferPool& PreflightAt(Instance& inst, int16_t width, uint32_t code)
{
    Description desc(width, 4, code);
    BandCall band(inst.ci, desc.h, 32);
    EXPECT_EQ(band.Preflight(), noErr);
    return inst.Globals()->pool;
}

void ExpectSlots(const LineBufferPool& pool, uint32_t slotSize)
{
    ASSERT_NE(pool.block, nullptr);
    EXPECT_EQ(pool.slotSize, slotSize);
    for (int k = 0; k < kPoolSlots; ++k) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pool.slots[k]) % 16, 0u);
        EXPECT_EQ(pool.slots[k], pool.slots[0] + size_t(k) * slotSize);
    }
    EXPECT_GE(pool.slots[0], static_cast<uint8_t*>(pool.block));
    EXPECT_LT(pool.slots[0], static_cast<uint8_t*>(pool.block) + 16);
}

// A slot holds the family's line buffer and the SSE2 slack, rounded up to 16 bytes.
constexpr uint32_t SlotFor(uint32_t need) { return (need + kLineBufferSlack + 15) & ~15u; }

TEST(Preflight, PoolSizedForTheWidestLineBufferOfTheComponentsFamilies)
{
    ResetMachine();
    {
        Instance inst(Q("Ncr0"));
        EXPECT_EQ(PreflightAt(inst, 2049, kRGB8bfp).block, nullptr);  // 8 * 2049 + 24 = 16416 fits a band record
        ExpectSlots(PreflightAt(inst, 2050, kRGB8bfp), SlotFor(16424));
    }
    {
        Instance inst(Q("Ncr1"));
        EXPECT_EQ(PreflightAt(inst, 4101, kRGB8bfp).block, nullptr);  // 4 * 4101 + 12 = 16416
        ExpectSlots(PreflightAt(inst, 8192, kRGB8bfp), SlotFor(32780));
    }
    {
        Instance inst(Q("Ncr4"));
        EXPECT_EQ(PreflightAt(inst, 2046, FourBytes("YbYr")).block, nullptr);  // 4 * 1023 + 12 = 4104
        ExpectSlots(PreflightAt(inst, 2047, FourBytes("YbYr")), SlotFor(4108));
    }
    {
        // Sized by the component's own families even for a source of another family.
        Instance inst(Q("Ncr7"));
        ExpectSlots(PreflightAt(inst, 3000, kYCbCr8bv422p), SlotFor(24024));
    }
    {
        // The pool only grows; a smaller need keeps the block, its slots and their mask.
        Instance inst(Q("Ncr0"));
        ExpectSlots(PreflightAt(inst, 4096, kRGB8bfp), SlotFor(32792));
        const void* block = inst.Globals()->pool.block;
        inst.Globals()->pool.inUseMask = 0x5;
        ExpectSlots(PreflightAt(inst, 1920, kRGB8bfp), SlotFor(32792));
        EXPECT_EQ(inst.Globals()->pool.block, block);
        EXPECT_EQ(inst.Globals()->pool.inUseMask, 0x5u);
        inst.Globals()->pool.inUseMask = 0;
    }
    {
        Instance inst(Q("Ncr0"));
        EXPECT_EQ(PreflightAt(inst, 1920, kRGB8bfp).block, nullptr);
        ExpectSlots(PreflightAt(inst, 4096, kRGB8bfp), SlotFor(32792));
    }
}


// No memory for the pool: Preflight says so and leaves no slots behind, also when it
// was replacing a smaller block; a band that needs a slot is then refused, and the
// next Preflight that gets memory makes the slots.
TEST(Preflight, NoMemoryForThePool)
{
    if (!FailingAllocations::Available()) GTEST_SKIP() << "allocations cannot be made to fail in this build";
    ResetMachine();
    constexpr int kWidth = 8192;
    const auto frame = EncodedFrame(kRGB8bfp, kWidth, 2);
    Instance inst(Q("Ncr1"));
    ExpectSlots(PreflightAt(inst, 5000, kRGB8bfp), SlotFor(20012));
    Description desc(kWidth, 2, kRGB8bfp);
    BandCall band(inst.ci, desc.h, 32);
    {
        FailingAllocations failing(256 << 10);
        EXPECT_EQ(DecoderPreflight<kNcr1>(inst.Globals(), &band.params), memFullErr);
    }
    const LineBufferPool& pool = inst.Globals()->pool;
    EXPECT_EQ(pool.block, nullptr);
    EXPECT_EQ(pool.slotSize, 0u);
    EXPECT_EQ(pool.slots[0], nullptr);
    EXPECT_EQ(band.Begin(frame), codecBadDataErr);
    band.End();

    ASSERT_EQ(band.Preflight(), noErr);
    ExpectSlots(pool, SlotFor(32780));
    ASSERT_EQ(band.Begin(frame), noErr);
    std::vector<uint8_t> dst(size_t(4) * kWidth * 2);
    EXPECT_EQ(band.Draw(dst.data(), 4 * kWidth), noErr);
    band.End();
}

}  // namespace
}  // namespace nacre::component::test
