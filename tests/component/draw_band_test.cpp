// DrawBand: whole frames through the components decode exactly as direct calls of
// the frame dispatchers do; the 'v210' row check; the decode flags; frames that
// end early or are damaged; alignment warnings; the frame's length, from the call
// rather than from a description shared by frames of other sizes.
#include <algorithm>
#include <random>

#include "component/decoder_routines.h"
#include "component_harness.h"
#include "decoders/common/pixel_formats.h"

namespace nacre::component::test {
namespace {

// Row bytes for a destination: its real row size (when the catalogue has it) up to 16.
int32_t RowBytesFor(uint32_t dstPixelFormat, int width)
{
    for (const PixelFormatInfo& f : kPixelFormats)
        if (f.code == dstPixelFormat) return int32_t((RealRowBytes(Dst(&f - kPixelFormats), width) + 15) & ~15u);
    return 8 * width + 16;
}

struct DirectResult {
    DecodeStatus status;
    std::vector<uint8_t> bytes;
};

// The dispatcher called directly, as the component calls it.
DirectResult DecodeDirect(const ComponentKind& k, uint32_t dstPixelFormat, int width, int height, int32_t rowBytes,
                          const std::vector<uint8_t>& frame, DecodeFlags flags)
{
    Destination dst(rowBytes, height);
    std::vector<uint8_t> line(FamilyLineBufferBytes(*FamilyOf(NacreNormalizeSourceFormat(
                                                        uint32_t(frame[16]) | uint32_t(frame[17]) << 8 |
                                                        uint32_t(frame[18]) << 16 | uint32_t(frame[19]) << 24)),
                                                    uint32_t(width)) +
                              64);
    int32_t wordIndex = 0;
    uint32_t bitOffset = 0;
    const DecodeStatus status =
        NacreDecodeFrameWithLength(k.dispatcher, dstPixelFormat, width, height, rowBytes, dst.Base(), kColorSpaceRec601,
                                   &wordIndex, &bitOffset, frame.data(), flags, line.data(), frame.size());
    return {status, dst.bytes};
}

DecodeFlags FlagsOfThisMachine()
{
    return NacreHasMMX() ? kDecodeFlagSIMD | (NacreHasIntegerSSE() ? kDecodeFlagIntegerSSE : 0) : 0;
}

// Which destinations BeginBand lets each kind of source family decode into, after
// QuickTime's code is mapped; every other one is refused.
struct DestinationRow {
    OSType requested, mapped;
    bool rgb, ycbcr, eightBitW;  // RGB[A] families; Y'CbCr[A] families but the 8bw one; the 8bw one
};
constexpr DestinationRow kDestinationRows[] = {
    {24, 24, true, true, false},
    {32, 32, true, true, false},
    {Q("24BG"), Q("24BG"), true, true, false},
    {Q("ABGR"), Q("ABGR"), true, true, false},
    {Q("BGRA"), Q("BGRA"), true, true, false},
    {Q("VRGB"), Q("VRGB"), true, true, false},
    {Q("L555"), Q("L555"), true, false, false},
    {Q("L565"), Q("L565"), true, false, false},
    {Q("b48r"), Q("b48r"), true, false, false},
    {Q("b64a"), Q("b64a"), true, true, false},
    {Q("L64A"), Q("L64A"), true, true, false},
    {Q("A46L"), Q("A46L"), true, true, false},
    {Q("F10k"), Q("F10k"), true, true, false},
    {Q("R10k"), Q("F10k"), true, true, false},
    {Q("F210"), Q("F210"), true, true, false},
    {Q("r210"), Q("S210"), true, true, false},
    {Q("S10k"), Q("S10k"), true, true, false},
    {Q("S210"), Q("S210"), true, true, false},
    {Q("2vuy"), Q("2vuy"), true, true, false},
    {Q("2Vuy"), Q("2vuy"), true, true, false},
    {Q("yuvs"), Q("yuvs"), true, true, false},
    {Q("UYVY"), Q("UYVY"), true, true, false},
    {Q("v210"), Q("v210"), true, true, false},
    {Q("V210"), Q("V210"), true, true, false},  // allowed, and refused by the dispatcher
    {Q("Y216"), Q("Y216"), true, true, false},
    {Q("v216"), Q("v216"), true, true, false},
    {Q("r408"), Q("r408"), true, true, false},
    {Q("VUYA"), Q("VUYA"), true, true, false},
    {Q("v408"), Q("v408"), true, true, false},
    {Q("v410"), Q("v410"), true, true, false},
    {Q("V416"), Q("V416"), true, true, false},
    {Q("yuvu"), Q("yuvu"), false, false, true},
    {16, 16, false, false, false},
    {Q("RGBA"), 0, false, false, false},
};

bool AllowedFor(const DestinationRow& row, Family family)
{
    switch (family) {
    case Family::kRGB8bf:
    case Family::kRGBA8bf:
    case Family::kRGB10bf:
    case Family::kRGBA10bf: return row.rgb;
    case Family::kYCbCr8bw422: return row.eightBitW;
    default: return row.ycbcr;
    }
}

bool Untouched(const Destination& dst)
{
    return std::all_of(dst.bytes.begin(), dst.bytes.end(), [](uint8_t b) { return b == 0xA5; });
}

// Every destination a frame of the source may be asked for, through each
// component that accepts it: where the destination is allowed and the dispatcher
// decodes it, noErr and the dispatcher's bytes; anywhere else -8972, and nothing written.
TEST(DrawBand, DecodesEveryDestinationAsTheDispatcherDoes)
{
    ResetMachine();
    constexpr int kWidth = 37, kHeight = 9;
    int compared = 0;
    for (const ComponentNames& names : kComponentNames) {
        const ComponentKind& k = *names.kind;
        for (const SourceInfo& source : kSourceInfo) {
            if (!(k.families & Bit(*FamilyOf(source.code))) || !EncoderWrites(source.code)) continue;
            const std::vector<uint8_t> frame = EncodedFrame(source.code, kWidth, kHeight);
            Description desc(kWidth, kHeight, source.code);
            for (const DestinationRow& row : kDestinationRows) {
                SCOPED_TRACE(std::string(names.exportName) + " " + source.name + " into " +
                             std::to_string(row.requested));
                const int32_t rowBytes = RowBytesFor(row.mapped, kWidth);
                Destination dst(rowBytes, kHeight);
                const OSErr result =
                    DecodeThroughSequence(k.subtype, desc.h, row.requested, dst.Base(), rowBytes, frame);

                const DirectResult direct =
                    DecodeDirect(k, row.mapped, kWidth, kHeight, rowBytes, frame, FlagsOfThisMachine());
                if (AllowedFor(row, *FamilyOf(source.code)) && direct.status == kDecodeOK) {
                    EXPECT_EQ(result, noErr);
                    EXPECT_EQ(dst.bytes, direct.bytes);
                    ++compared;
                } else {
                    EXPECT_EQ(result, codecBadDataErr);
                    EXPECT_TRUE(Untouched(dst));
                }
            }
        }
    }
    EXPECT_GT(compared, 0);
}

// One whole frame through a band of the instance into dst: DrawBand's result, or
// the first refusal before it.
ComponentResult DrawWholeFrame(ComponentInstance ci, ImageDescriptionHandle desc, OSType dstPixelFormat,
                               const std::vector<uint8_t>& frame, Destination& dst)
{
    BandCall band(ci, desc, dstPixelFormat);
    ComponentResult result = band.Preflight();
    if (result == noErr) result = band.Begin(frame);
    if (result == noErr) result = band.Draw(dst.Base(), dst.rowBytes);
    band.End();
    return result;
}

// The processor's and the host's facts reach the dispatcher as flags. What shows
// at the boundary is the legacy host's rule, 'b64a' served as 'L64A'; the SIMD
// flags choose routines whose bytes equal the scalar ones.
TEST(DrawBand, DecodeFlags)
{
    ResetMachine();
    constexpr int kWidth = 24, kHeight = 3;
    const struct {
        int32_t mmx, integerSSE, legacy;
        DecodeFlags flags;
    } rows[] = {
        {1, 1, 0, 3}, {1, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 4}, {1, 1, 1, 7}, {1, 0, 1, 5},
    };
    const struct {
        const ComponentKind* kind;
        uint32_t code;
    } sources[] = {{&kNcr0, kRGB8bfp}, {&kNcr1, kRGBA8bfp}, {&kNcr7, kRGB10bfp}};
    for (const auto& source : sources) {
        const ComponentKind& k = *source.kind;
        const auto frame = EncodedFrame(source.code, kWidth, kHeight, 9);
        const DirectResult b64a = DecodeDirect(k, Q("b64a"), kWidth, kHeight, 8 * kWidth, frame, 0);
        const DirectResult l64a = DecodeDirect(k, Q("L64A"), kWidth, kHeight, 8 * kWidth, frame, 0);
        ASSERT_EQ(b64a.status, kDecodeOK);
        ASSERT_EQ(l64a.status, kDecodeOK);
        ASSERT_NE(b64a.bytes, l64a.bytes);
        Instance inst(k.subtype);
        Description desc(kWidth, kHeight, source.code);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::to_string(k.resourceId) + " flags " + std::to_string(row.flags));
            inst.Globals()->hasMMX = row.mmx;
            inst.Globals()->hasIntegerSSE = row.integerSSE;
            inst.Globals()->legacyHost = row.legacy;
            Destination dst(8 * kWidth, kHeight);
            EXPECT_EQ(DrawWholeFrame(inst.ci, desc.h, Q("b64a"), frame, dst), noErr);
            EXPECT_EQ(dst.bytes, (row.flags & kDecodeFlagLegacyHost) ? l64a.bytes : b64a.bytes);
        }
    }
}

// The legacy host's rule reaches the dispatcher: After Effects 7 asking for 'b64a' gets 'L64A'.
TEST(DrawBand, OldAfterEffectsGetsL64AForB64a)
{
    ResetMachine();
    qt::SetHostExecutable("C:\\Adobe\\AfterFX.exe", qt::HostVersion{7 << 16, 7 << 16});
    constexpr int kWidth = 16, kHeight = 3;
    const auto frame = EncodedFrame(kRGB8bfp, kWidth, kHeight);
    Instance inst(Q("Ncr1"));
    ASSERT_EQ(inst.Globals()->legacyHost, 1);
    Description desc(kWidth, kHeight, kRGB8bfp);
    Destination dst(8 * kWidth, kHeight);
    ASSERT_EQ(DrawWholeFrame(inst.ci, desc.h, Q("b64a"), frame, dst), noErr);
    const DirectResult legacy = DecodeDirect(kNcr1, Q("L64A"), kWidth, kHeight, 8 * kWidth, frame, 0);
    ASSERT_EQ(legacy.status, kDecodeOK);
    EXPECT_EQ(dst.bytes, legacy.bytes);
    const DirectResult b64a = DecodeDirect(kNcr1, Q("b64a"), kWidth, kHeight, 8 * kWidth, frame, 0);
    EXPECT_NE(dst.bytes, b64a.bytes);
    ResetMachine();
}

TEST(DrawBand, V210RowsMustHoldTheWholeRow)
{
    ResetMachine();
    const struct {
        int16_t width;
        int32_t rowBytes;
    } rows[] = {{1, 8}, {2, 8}, {7, 24}, {8, 24}, {720, 1920}, {1280, 3416}, {1920, 5120}};
    Instance inst(Q("Ncr0"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.width);
        EXPECT_EQ(V210RowBytes(row.width), row.rowBytes);
        const auto frame = EncodedFrame(kRGB8bfp, row.width, 1);
        Description desc(row.width, 1, kRGB8bfp);
        for (OSType code : {Q("v210"), Q("V210")}) {
            BandCall band(inst.ci, desc.h, code);
            ASSERT_EQ(band.Preflight(), noErr);
            Destination dst(row.rowBytes + 64, 1);
            for (int32_t rowBytes : {row.rowBytes - 1, -row.rowBytes, -2 * row.rowBytes}) {
                ASSERT_EQ(band.Begin(frame), noErr);
                EXPECT_EQ(band.Draw(dst.Base(), rowBytes), codecRowBytesErr);
                band.End();
            }
            EXPECT_TRUE(std::all_of(dst.bytes.begin(), dst.bytes.end(), [](uint8_t b) { return b == 0xA5; }));
            ASSERT_EQ(band.Begin(frame), noErr);
            // Rows long enough: 'v210' decodes where the dispatcher serves it; 'V210' never does.
            const ComponentResult drawn = band.Draw(dst.Base(), row.rowBytes);
            if (code == Q("V210")) {
                EXPECT_EQ(drawn, codecBadDataErr);
            } else {
                EXPECT_EQ(drawn, noErr);
            }
            band.End();
        }
    }
}

TEST(DrawBand, MissingPiecesAreUndecodable)
{
    ResetMachine();
    Instance inst(Q("Ncr1"));
    const auto frame = EncodedFrame(kRGB8bfp, 8, 2);
    Description desc(8, 2, kRGB8bfp);
    BandCall band(inst.ci, desc.h, 32);
    ASSERT_EQ(band.Preflight(), noErr);
    Destination dst(32, 2);
    ASSERT_EQ(band.Begin(frame), noErr);
    EXPECT_EQ(qt::ImageCodecDrawBand(inst.ci, nullptr), codecBadDataErr);
    EXPECT_EQ(band.Draw(nullptr, 32), codecBadDataErr);
    band.drp.codecData = nullptr;
    EXPECT_EQ(band.Draw(dst.Base(), 32), codecBadDataErr);
    band.End();
    // No line buffer (the band was refused): -8972.
    EXPECT_EQ(band.Begin(frame), noErr);
    band.End();
    band.drp.codecData = reinterpret_cast<Ptr>(const_cast<uint8_t*>(frame.data()));
    EXPECT_EQ(band.Draw(dst.Base(), 32), codecBadDataErr);
}

// A destination the decoders may store into only with a warning (a base address off
// its alignment) is decoded whole, and the band succeeds.
TEST(DrawBand, AlignmentWarningsStillDecode)
{
    ResetMachine();
    constexpr int kWidth = 21, kHeight = 5;
    const auto frame = EncodedFrame(kRGB8bfp, kWidth, kHeight, 3);
    Instance inst(Q("Ncr0"));
    Description desc(kWidth, kHeight, kRGB8bfp);
    int warnings = 0;
    for (int32_t rowBytes : {4 * kWidth + 16, 4 * kWidth + 18}) {
        BandCall band(inst.ci, desc.h, 32);
        ASSERT_EQ(band.Preflight(), noErr);
        ASSERT_EQ(band.Begin(frame), noErr);
        Destination dst(rowBytes, kHeight, 65);  // base one byte past a multiple of 4
        DecodeFlags flags = DecodeFlagsFor<kNcr0>(inst.Globals());
        std::vector<uint8_t> expected = dst.bytes;
        std::vector<uint8_t> line(NacreRGB8bfpLineBufferBytes(kWidth) + 32);
        int32_t wordIndex = 0;
        uint32_t bitOffset = 0;
        const DecodeStatus direct =
            NacreDecodeFrameWithLength(kNacreDispatchUniversal, 32, kWidth, kHeight, rowBytes, expected.data() + 65, 0,
                                       &wordIndex, &bitOffset, frame.data(), flags, line.data(), frame.size());
        ASSERT_GE(direct, kDecodeWarnDestAlign);
        ASSERT_LE(direct, kDecodeWarnSourceAlign);
        ++warnings;
        EXPECT_EQ(band.Draw(dst.Base(), rowBytes), noErr);
        EXPECT_EQ(dst.bytes, expected);
        band.End();
    }
    EXPECT_EQ(warnings, 2);
}

// Frames cut short anywhere, or damaged, through the component: never a read past
// the frame (the frame lies in an allocation of its own size), -8972 or a whole decode.
TEST(DrawBand, TruncatedAndCorruptFrames)
{
    ResetMachine();
    constexpr int kWidth = 23, kHeight = 7;
    Instance inst(Q("Ncr0"));
    Description desc(kWidth, kHeight, kRGB8bfp);
    std::mt19937 random(7);
    for (uint32_t code : {kRGB8bfp, kRGBA8bfp}) {
        const auto whole = EncodedFrame(code, kWidth, kHeight, 11);
        for (OSType destination : {OSType{32}, Q("2vuy"), Q("b64a"), Q("v210")}) {
            BandCall band(inst.ci, desc.h, destination);
            ASSERT_EQ(band.Preflight(), noErr);
            const int32_t rowBytes = RowBytesFor(destination, kWidth);
            Destination dst(rowBytes, kHeight);
            for (size_t length = 20; length < whole.size(); length += 1 + length / 16) {
                std::vector<uint8_t> cut(whole.begin(), whole.begin() + ptrdiff_t(length));
                cut.shrink_to_fit();
                if (band.Begin(cut) == noErr) {
                    const ComponentResult r = band.Draw(dst.Base(), rowBytes);
                    EXPECT_TRUE(r == noErr || r == codecBadDataErr);
                }
                band.End();
            }
            for (int trial = 0; trial < 40; ++trial) {
                std::vector<uint8_t> damaged = whole;
                for (int flips = 0; flips < 4; ++flips)
                    damaged[20 + random() % (damaged.size() - 20)] ^= uint8_t(1 + random() % 255);
                damaged.resize(20 + random() % (damaged.size() - 19));
                damaged.shrink_to_fit();
                if (band.Begin(damaged) == noErr) {
                    const ComponentResult r = band.Draw(dst.Base(), rowBytes);
                    EXPECT_TRUE(r == noErr || r == codecBadDataErr);
                }
                band.End();
            }
            // Nothing was written outside the rows.
            EXPECT_TRUE(std::all_of(dst.bytes.begin(), dst.bytes.begin() + 64, [](uint8_t b) { return b == 0xA5; }));
            EXPECT_TRUE(std::all_of(dst.bytes.end() - 64, dst.bytes.end(), [](uint8_t b) { return b == 0xA5; }));
        }
    }
}

// A frame delivered in pieces decodes from the gathered copy exactly as the whole frame does.
TEST(DrawBand, FramesDeliveredInPiecesDecodeTheSame)
{
    ResetMachine();
    constexpr int kWidth = 45, kHeight = 11;
    const auto frame = EncodedFrame(kRGBA8bfp, kWidth, kHeight, 5);
    Description desc(kWidth, kHeight, kRGBA8bfp);
    std::vector<uint8_t> reference;
    for (int32_t chunk : {0, 1, 7, 300, int32_t(frame.size()), int32_t(frame.size()) + 10}) {
        Destination dst(4 * kWidth, kHeight);
        EXPECT_EQ(DecodeThroughSequence(Q("Ncr1"), desc.h, 32, dst.Base(), 4 * kWidth, frame, chunk), noErr) << chunk;
        if (reference.empty())
            reference = dst.bytes;
        else
            EXPECT_EQ(dst.bytes, reference) << chunk;
    }
}

// On QuickTime 7 and later frames run on worker threads, several at once, each
// into its own destination; every one comes out as it does alone.
TEST(DrawBand, FramesInFlightOnWorkerThreads)
{
    ResetMachine();
    constexpr int kWidth = 5000, kHeight = 3, kFrames = 24;  // wide enough to take pool slots
    std::vector<std::vector<uint8_t>> frames;
    for (int i = 0; i < kFrames; ++i) frames.push_back(EncodedFrame(i % 2 ? kRGBA8bfp : kRGB8bfp, kWidth, kHeight, i));
    Description desc(kWidth, kHeight, kRGB8bfp);
    qt::SequenceSetup setup;
    setup.codec = ComponentFor(Q("Ncr0"));
    setup.description = desc.h;
    setup.destination.rowBytes = 4 * kWidth;
    setup.destination.pixelFormat = 32;
    qt::DecompressionSequence* seq = nullptr;
    ASSERT_EQ(qt::DecompressSequenceBegin(&seq, setup), noErr);
    std::vector<Destination> dsts;
    for (int i = 0; i < kFrames; ++i) dsts.emplace_back(4 * kWidth, kHeight);
    std::vector<std::atomic<int>> results(kFrames);
    for (auto& r : results) r = 1;
    struct Done {
        std::atomic<int>* result;
        static void Proc(OSErr err, int16_t, RefCon refCon) { *reinterpret_cast<Done*>(refCon)->result = err; }
    };
    std::vector<Done> done(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        done[i].result = &results[i];
        ASSERT_EQ(qt::DecompressSequenceFrameAsync(seq, frames[i].data(), int32_t(frames[i].size()),
                                                   {Done::Proc, reinterpret_cast<RefCon>(&done[i])},
                                                   reinterpret_cast<Ptr>(dsts[i].Base())),
                  noErr);
    }
    ASSERT_EQ(qt::DecompressSequenceFlush(seq), noErr);
    qt::DecompressSequenceEnd(seq);
    for (int i = 0; i < kFrames; ++i) {
        EXPECT_EQ(results[i], noErr);
        const DirectResult direct =
            DecodeDirect(kNcr0, 32, kWidth, kHeight, 4 * kWidth, frames[i], FlagsOfThisMachine());
        EXPECT_EQ(dsts[i].bytes, direct.bytes) << i;
    }
}


// ---- the length of a frame that lies whole at codecData ---------------------------------------

// The call's bufferSize says how much the buffer holds; the description's dataSize
// counts only when the call gives no size. The frame lies in an allocation of
// exactly the size in force, so a read past it would be caught.
TEST(DrawBand, FrameLengthIsWhatTheCallSays)
{
    ResetMachine();
    constexpr int kWidth = 31, kHeight = 6;
    const auto whole = EncodedFrame(kRGB8bfp, kWidth, kHeight, 4);
    const int32_t n = int32_t(whole.size());
    const DirectResult expected = DecodeDirect(kNcr1, 32, kWidth, kHeight, 4 * kWidth, whole, FlagsOfThisMachine());
    ASSERT_EQ(expected.status, kDecodeOK);
    const struct {
        int32_t dataSize, bufferSize;
        OSErr begin, draw;  // draw: noErr means the whole picture
    } rows[] = {
        {n / 2, n, noErr, noErr},  // a description shared with a shorter frame
        {20, n, noErr, noErr},
        {2 * n, n, noErr, noErr},  // ... or with a longer one
        {0, n, noErr, noErr},      // a description that does not know
        {-5, n, noErr, noErr},
        {n, 0, noErr, noErr},  // a call that does not know: the description's
        {n, -1, noErr, noErr},
        {n, 3 * n / 4, noErr, codecBadDataErr},  // the buffer holds less than the frame
        {2 * n, n / 2, noErr, codecBadDataErr},
        {n, 19, codecBadDataErr, noErr},  // less than a header
        {19, 0, codecBadDataErr, noErr},
        {0, 0, codecBadDataErr, noErr},  // no size known
        {-1, -1, codecBadDataErr, noErr},
    };
    Instance inst(Q("Ncr1"));
    Description desc(kWidth, kHeight, kRGB8bfp);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.dataSize) + " " + std::to_string(row.bufferSize));
        const int32_t held = row.bufferSize > 0 ? row.bufferSize : std::max(row.dataSize, 0);
        std::vector<uint8_t> frame(whole.begin(), whole.begin() + std::min(held, n));
        frame.shrink_to_fit();
        BandCall band(inst.ci, desc.h, 32);
        ASSERT_EQ(band.Preflight(), noErr);
        ASSERT_EQ(band.Begin(frame, row.dataSize, row.bufferSize), row.begin);
        if (row.begin == noErr) {
            Destination dst(4 * kWidth, kHeight);
            EXPECT_EQ(band.Draw(dst.Base(), 4 * kWidth), row.draw);
            if (row.draw == noErr) {
                EXPECT_EQ(dst.bytes, expected.bytes);
            }
        }
        band.End();
    }
}

// An application that keeps one image description for a whole sequence: frames
// longer and shorter than its dataSize, or with a dataSize of 0, decode through
// every component as they do alone, also when QuickTime hands over band records
// uncleared.
TEST(DrawBand, FramesOfVaryingSizeShareOneDescription)
{
    constexpr int kWidth = 40, kHeight = 8, kFrames = 6;
    int components = 0;
    for (bool cleared : {true, false}) {
        for (auto described : {qt::DescribedFrameSize::kShared, qt::DescribedFrameSize::kZero}) {
            ResetMachine();
            qt::SetBandRecordsCleared(cleared);
            for (const ComponentNames& names : kComponentNames) {
                const ComponentKind& k = *names.kind;
                const SourceInfo* source = nullptr;
                for (const SourceInfo& s : kSourceInfo)
                    if (!source && (k.families & Bit(*FamilyOf(s.code))) && EncoderWrites(s.code)) source = &s;
                if (!source) continue;  // no frames of its sources can be made here
                SCOPED_TRACE(std::string(names.exportName) + (cleared ? " cleared" : " uncleared") +
                             (described == qt::DescribedFrameSize::kZero ? " dataSize 0" : " shared"));
                std::vector<std::vector<uint8_t>> frames;
                for (int i = 0; i < kFrames; ++i) frames.push_back(EncodedFrame(source->code, kWidth, kHeight, i + 1));
                // The description says the size of one frame in the middle: others are longer and shorter.
                std::vector<size_t> sizes;
                for (const auto& f : frames) sizes.push_back(f.size());
                std::sort(sizes.begin(), sizes.end());
                ASSERT_LT(sizes.front(), sizes[kFrames / 2]);
                ASSERT_LT(sizes[kFrames / 2], sizes.back());
                Description desc(kWidth, kHeight, source->code, int32_t(sizes[kFrames / 2]));
                const OSType dstFormat = FamilyOf(source->code) == Family::kYCbCr8bw422 ? Q("yuvu") : OSType{32};
                const int32_t rowBytes = RowBytesFor(dstFormat, kWidth);
                qt::SequenceSetup setup;
                setup.codec = ComponentFor(k.subtype);
                setup.description = desc.h;
                setup.destination.rowBytes = rowBytes;
                setup.destination.pixelFormat = dstFormat;
                setup.describedSize = described;
                Destination dst(rowBytes, kHeight);
                setup.destination.baseAddr = reinterpret_cast<Ptr>(dst.Base());
                qt::DecompressionSequence* seq = nullptr;
                ASSERT_EQ(qt::DecompressSequenceBegin(&seq, setup), noErr);
                for (const auto& frame : frames) {
                    ASSERT_EQ(qt::DecompressSequenceFrame(seq, frame.data(), int32_t(frame.size())), noErr);
                    EXPECT_EQ(dst.bytes,
                              DecodeDirect(k, dstFormat, kWidth, kHeight, rowBytes, frame, FlagsOfThisMachine()).bytes);
                }
                qt::DecompressSequenceEnd(seq);
                ++components;
            }
        }
    }
    EXPECT_GE(components, 4 * 4);
    ResetMachine();
}

}  // namespace
}  // namespace nacre::component::test
