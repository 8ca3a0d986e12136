// Initialize, BeginBand and EndBand: the band record, the frame's signature and
// source, the destination checks, the line buffer (inline or a pool slot), frames
// gathered from a data-loading procedure, and what EndBand gives back.
#include "component/decoder_routines.h"
#include "component_harness.h"
#include "failing_allocations.h"

namespace nacre::component::test {
namespace {

using testenc::SignatureByte8;
using testenc::SignatureWord0;

// A frame header of the code with a zero body: enough for BeginBand, which decodes nothing.
std::vector<uint8_t> HeaderFrame(uint32_t code, SignatureWord0 word0 = SignatureWord0::Nacr,
                                 SignatureByte8 byte8 = SignatureByte8::FF, size_t bodyBytes = 64)
{
    const auto header = testenc::FrameHeader(code, word0, byte8);
    std::vector<uint8_t> frame(header.begin(), header.end());
    frame.resize(frame.size() + bodyBytes, 0);
    return frame;
}

// A source each component accepts, to put in its frames.
uint32_t SourceOf(const ComponentKind& k)
{
    for (const SourceInfo& s : kSourceInfo)
        if (k.families & Bit(*FamilyOf(s.code))) return s.code;
    return 0;
}

// A destination each source family allows.
OSType DestinationFor(uint32_t code) { return FamilyOf(code) == Family::kYCbCr8bw422 ? Q("yuvu") : 32; }

TEST(Initialize, SubCodecRecord)
{
    for (uint32_t version : {0x06500000u, 0x07000000u}) {
        ResetMachine();
        qt::SetQuickTimeVersion(version);
        for (const ComponentNames& n : kComponentNames) {
            Instance inst(n.kind->subtype);
            ImageSubCodecDecompressCapabilities cap{};
            cap.subCodecIsMultiBufferAware = 7;  // QuickTime's own value stays below 7.0
            ASSERT_EQ(qt::ImageCodecInitialize(inst.ci, &cap), noErr);
            EXPECT_EQ(cap.recordSize, 32);
            const size_t expected = n.kind->eightBitW ? sizeof(BandDecompressRecord<InlineAreaBytes(kNcr4)>)
                                                      : sizeof(BandDecompressRecord<InlineAreaBytes(kNcr0)>);
            EXPECT_EQ(size_t(cap.decompressRecordSize), expected);
            EXPECT_EQ(cap.canAsync, version >= 0x07000000u);
            EXPECT_EQ(cap.subCodecIsMultiBufferAware, version >= 0x07000000u ? 1 : 7);
            cap.recordSize = 48;
            ASSERT_EQ(qt::ImageCodecInitialize(inst.ci, &cap), noErr);
            EXPECT_EQ(cap.recordSize, 48);
            EXPECT_EQ(qt::ImageCodecInitialize(inst.ci, nullptr), paramErr);
        }
    }
    ResetMachine();
}

TEST(BeginBand, SignatureVariantsByComponent)
{
    ResetMachine();
    for (const ComponentNames& n : kComponentNames) {
        const ComponentKind& k = *n.kind;
        const uint32_t code = SourceOf(k);
        Instance inst(k.subtype);
        Description desc(16, 2, code);
        for (auto word0 : {SignatureWord0::Nacr, SignatureWord0::Zaro}) {
            for (auto byte8 : {SignatureByte8::FF, SignatureByte8::AD}) {
                const bool canonical = word0 == SignatureWord0::Nacr && byte8 == SignatureByte8::FF;
                BandCall band(inst.ci, desc.h, DestinationFor(code));
                ASSERT_EQ(band.Preflight(), noErr);
                const auto frame = HeaderFrame(code, word0, byte8);
                // The description, shared with a shorter frame, does not decide the length.
                EXPECT_EQ(band.Begin(frame, 21), canonical || !k.nacrFFOnly ? noErr : readErr)
                    << n.exportName << " " << int(word0) << " " << int(byte8);
                EXPECT_EQ(k.eightBitW ? band.Record<kNcr4>()->frameBytes : band.Record<kNcr0>()->frameBytes,
                          frame.size());
                EXPECT_EQ(band.End(), noErr);
            }
        }
    }
}

TEST(BeginBand, SignatureAndSourceChecks)
{
    ResetMachine();
    Instance inst(Q("Ncr0"));
    // Without a 'Zaro', bytes 0 to 3 are not examined: the reading's error, not -19 ...
    {
        Description desc(16, 2, 0);
        BandCall band(inst.ci, desc.h, 32);
        auto frame = HeaderFrame(kRGB8bfp);
        frame[0] = 'x';
        EXPECT_EQ(band.Begin(frame), extensionNotFoundErr);
        // ... but a wrong byte among 4 to 15 is -19 all the same.
        frame[5] = 0x0B;
        EXPECT_EQ(band.Begin(frame), readErr);
        EXPECT_EQ(band.Record<kNcr0>()->wordIndex, 0);
        EXPECT_EQ(band.Record<kNcr0>()->bitOffset, 0u);
        band.End();
    }
    // The frame's code decides; the record keeps the description's.
    {
        Description desc(16, 2, kYCbCr8bv422p);
        BandCall band(inst.ci, desc.h, Q("L565"));
        EXPECT_EQ(band.Begin(HeaderFrame(kRGB8bfp)), noErr);  // 'L565' is allowed for RGB, not for Y'CbCr
        EXPECT_EQ(band.Record<kNcr0>()->sourceFormat, kYCbCr8bv422p);
        band.End();
        Description rgb(16, 2, kRGB8bfp);
        BandCall other(inst.ci, rgb.h, Q("L565"));
        EXPECT_EQ(other.Begin(HeaderFrame(kYCbCr8bv422p)), codecBadDataErr);
        other.End();
    }
    // Missing arguments.
    Description desc(16, 2, kRGB8bfp);
    BandCall band(inst.ci, desc.h, 32);
    EXPECT_EQ(qt::ImageCodecBeginBand(inst.ci, nullptr, &band.drp, 0), paramErr);
    EXPECT_EQ(qt::ImageCodecBeginBand(inst.ci, &band.params, nullptr, 0), paramErr);
    band.drp.userDecompressRecord = nullptr;
    const auto frame = HeaderFrame(kRGB8bfp);
    EXPECT_EQ(band.Begin(frame), paramErr);
    EXPECT_EQ(band.End(), paramErr);
}

TEST(BeginBand, DestinationsEachFamilyAllows)
{
    ResetMachine();
    const struct {
        OSType subtype;
        uint32_t code;
        OSType destination;
        OSErr expected;
    } rows[] = {
        {Q("Ncr0"), kRGB8bfp, Q("RGBA"), codecBadDataErr},  // mapped to 0
        {Q("Ncr0"), kRGB8bfp, 16, codecBadDataErr},
        {Q("Ncr0"), kRGB8bfp, Q("V210"), noErr},  // refused later, by the dispatcher
        {Q("Ncr0"), kRGB8bfp, Q("uyvy"), noErr},
        {Q("Ncr0"), kRGB8bfp, 0x32323456, noErr},
        {Q("Ncr0"), kRGB8bfp, Q("b48r"), noErr},
        {Q("Ncr0"), kYCbCr8bv422p, Q("b48r"), codecBadDataErr},
        {Q("Ncr0"), kYCbCr8bv422p, Q("L555"), codecBadDataErr},
        {Q("Ncr0"), kYCbCr8bv422p, Q("R10k"), noErr},
        {Q("Ncr0"), kYCbCr8bw422p, Q("yuv2"), noErr},
        {Q("Ncr4"), kYCbCr8bw422p, Q("yuv2"), noErr},
        {Q("Ncr4"), kYCbCr8bw422p, 32, codecBadDataErr},
        {Q("Ncr0"), kRGB8bfp, Q("yuv2"), codecBadDataErr},
        {Q("Ncr3"), kRGB8bfp, 32, codecBadDataErr},
        {Q("Ncr1"), kRGB10bfp, 32, codecBadDataErr},
        {Q("Ncr0"), FourBytes("qqqq"), 32, codecBadDataErr},
    };
    for (const auto& row : rows) {
        Instance inst(row.subtype);
        Description desc(16, 2, row.code);
        BandCall band(inst.ci, desc.h, row.destination);
        band.Preflight();
        EXPECT_EQ(band.Begin(HeaderFrame(row.code)), row.expected) << row.code << " into " << row.destination;
        band.End();
    }
}

TEST(BeginBand, AlphaSourcesIntoAlphaDestinationsHaveFourComponents)
{
    ResetMachine();
    Instance inst(Q("Ncr0"));
    const struct {
        uint32_t code;
        OSType destination;
        int16_t cmpCount;
    } rows[] = {{kRGBA8bfp, 32, 4},
                {kRGBA8bfp, 24, 3},
                {kRGB8bfp, 32, 3},
                {FourBytes("C82p"), Q("v408"), 4},
                {FourBytes("C82p"), Q("2vuy"), 3},
                {kRGBA8bfp, Q("b64a"), 4}};
    for (const auto& row : rows) {
        Description desc(16, 2, row.code);
        BandCall band(inst.ci, desc.h, row.destination);
        band.params.dstPixMap.cmpCount = 3;
        EXPECT_EQ(band.Begin(HeaderFrame(row.code)), noErr);
        EXPECT_EQ(band.params.dstPixMap.cmpCount, row.cmpCount) << row.code << " " << row.destination;
        band.End();
    }
}

TEST(BeginBand, FramesShorterThanTheirHeaderAreRefused)
{
    ResetMachine();
    Instance inst(Q("Ncr1"));
    Description desc(16, 2, kRGB8bfp);
    BandCall band(inst.ci, desc.h, 32);
    const auto whole = HeaderFrame(kRGB8bfp, SignatureWord0::Nacr, SignatureByte8::FF, 0);
    for (size_t length = 0; length < 20; ++length) {
        std::vector<uint8_t> frame(whole.begin(), whole.begin() + ptrdiff_t(length));
        frame.shrink_to_fit();
        EXPECT_EQ(band.Begin(frame), codecBadDataErr) << length;
        band.End();
    }
    EXPECT_EQ(band.Begin(whole), noErr);  // a header and no rows: refused when drawn
    std::vector<uint8_t> dst(64 * 2);
    EXPECT_EQ(band.Draw(dst.data(), 64), codecBadDataErr);
    band.End();
}

// ---- line buffers -------------------------------------------------------------------------------

TEST(LineBuffer, InsideTheRecordUpToTheThresholdAlignedTo16)
{
    ResetMachine();
    Instance inst(Q("Ncr1"));
    for (size_t phase = 0; phase < 16; phase += alignof(void*)) {  // every place QuickTime may put a record
        for (int16_t width : {1, 4100, 4101}) {                    // RGB8bfp: 4 * 4101 + 12 = 16416
            Description desc(width, 2, kRGB8bfp);
            BandCall band(inst.ci, desc.h, 32, phase);
            ASSERT_EQ(band.Preflight(), noErr);
            ASSERT_EQ(band.Begin(HeaderFrame(kRGB8bfp)), noErr);
            const auto* record = band.Record<kNcr1>();
            EXPECT_EQ(record->lineBufferSlot, -1);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(record->lineBuffer) % 16, 0u);
            EXPECT_GE(record->lineBuffer, record->inlineArea);
            EXPECT_LE(record->lineBuffer + NacreRGB8bfpLineBufferBytes(uint32_t(width)) + kLineBufferSlack,
                      record->inlineArea + sizeof record->inlineArea);
            // From the inline area's first multiple of 16.
            EXPECT_EQ(record->lineBuffer - record->inlineArea,
                      ptrdiff_t((16 - reinterpret_cast<uintptr_t>(record->inlineArea) % 16) % 16));
            band.End();
            EXPECT_EQ(record->lineBuffer, nullptr);
        }
    }
}

TEST(LineBuffer, SizedFromTheSourceFamilyNotTheDestination)
{
    ResetMachine();
    // A 10-bit RGB frame of width 3000 into a 32-bit destination needs 24024 bytes of
    // line buffer: a slot, although 4 bytes a pixel would have fitted the record.
    Instance inst(Q("Ncr0"));
    Description desc(3000, 2, kRGB10bfp);
    BandCall band(inst.ci, desc.h, 32);
    ASSERT_EQ(band.Preflight(), noErr);
    ASSERT_EQ(band.Begin(HeaderFrame(kRGB10bfp)), noErr);
    EXPECT_EQ(band.Record<kNcr0>()->lineBufferSlot, 0);
    EXPECT_EQ(band.Record<kNcr0>()->lineBuffer, inst.Globals()->pool.slots[0]);
    EXPECT_GE(inst.Globals()->pool.slotSize, 24024u + kLineBufferSlack);
    band.End();
    EXPECT_EQ(inst.Globals()->pool.inUseMask, 0u);

    // Wider than every slot Preflight made (here none): refused, no slot taken.
    Instance narrow(Q("Ncr1"));
    Description small(64, 2, kRGB8bfp);
    BandCall preflighted(narrow.ci, small.h, 32);
    ASSERT_EQ(preflighted.Preflight(), noErr);
    Description wide(4102, 2, kRGB8bfp);
    BandCall tooWide(narrow.ci, wide.h, 32);
    EXPECT_EQ(tooWide.Begin(HeaderFrame(kRGB8bfp)), codecBadDataErr);
    EXPECT_EQ(tooWide.Record<kNcr1>()->lineBuffer, nullptr);
    EXPECT_EQ(tooWide.Record<kNcr1>()->lineBufferSlot, -1);
    tooWide.End();
}

TEST(LineBuffer, ThirtyThreeBandsInFlight)
{
    ResetMachine();
    Instance inst(Q("Ncr1"));
    Description desc(5000, 2, kRGB8bfp);
    const auto frame = HeaderFrame(kRGB8bfp);
    std::vector<std::unique_ptr<BandCall>> bands;
    for (int i = 0; i < 33; ++i) {
        bands.push_back(std::make_unique<BandCall>(inst.ci, desc.h, 32));
        if (i == 0) {
            ASSERT_EQ(bands[0]->Preflight(), noErr);
        }
        const ComponentResult result = bands.back()->Begin(frame);
        const auto* record = bands.back()->Record<kNcr1>();
        if (i < 32) {
            EXPECT_EQ(result, noErr);
            EXPECT_EQ(record->lineBufferSlot, i);
        } else {
            EXPECT_EQ(result, codecNoBufferErr);
            EXPECT_EQ(record->lineBuffer, nullptr);
            EXPECT_EQ(record->lineBufferSlot, -1);
        }
    }
    EXPECT_EQ(inst.Globals()->pool.inUseMask, 0xFFFFFFFFu);
    // Slots never overlap: each line buffer ends before the next slot starts.
    for (int i = 0; i + 1 < 32; ++i)
        EXPECT_LE(bands[i]->Record<kNcr1>()->lineBuffer + NacreRGB8bfpLineBufferBytes(5000) + kLineBufferSlack,
                  bands[i + 1]->Record<kNcr1>()->lineBuffer);
    // The refused band gives nothing back; one EndBand frees the slot the next band takes.
    EXPECT_EQ(bands[32]->End(codecNoBufferErr), noErr);
    EXPECT_EQ(inst.Globals()->pool.inUseMask, 0xFFFFFFFFu);
    EXPECT_EQ(bands[7]->End(codecBadDataErr), noErr);
    EXPECT_EQ(bands[12]->End(), noErr);
    EXPECT_EQ(bands[32]->Begin(frame), noErr);
    EXPECT_EQ(bands[32]->Record<kNcr1>()->lineBufferSlot, 7);
    for (auto& b : bands) b->End();
    EXPECT_EQ(inst.Globals()->pool.inUseMask, 0u);
}

TEST(LineBuffer, ARecordNeverReleasesASlotItDoesNotHold)
{
    ResetMachine();
    Instance inst(Q("Ncr1"));
    Description desc(5000, 2, kRGB8bfp);
    BandCall holder(inst.ci, desc.h, 32);
    ASSERT_EQ(holder.Preflight(), noErr);
    ASSERT_EQ(holder.Begin(HeaderFrame(kRGB8bfp)), noErr);
    ASSERT_EQ(holder.Record<kNcr1>()->lineBufferSlot, 0);

    // A fresh (zero-filled) record reads as slot 0; ending it, or a band refused before its
    // line buffer was placed, must not free the holder's slot.
    BandCall fresh(inst.ci, desc.h, 32);
    EXPECT_EQ(fresh.End(), noErr);
    EXPECT_EQ(inst.Globals()->pool.inUseMask, 1u);
    BandCall refused(inst.ci, desc.h, Q("RGBA"));
    EXPECT_EQ(refused.Begin(HeaderFrame(kRGB8bfp)), codecBadDataErr);
    EXPECT_EQ(refused.End(), noErr);
    EXPECT_EQ(inst.Globals()->pool.inUseMask, 1u);
    // A record that claims the slot by number alone.
    refused.Record<kNcr1>()->lineBufferSlot = 0;
    EXPECT_EQ(refused.End(), noErr);
    EXPECT_EQ(inst.Globals()->pool.inUseMask, 1u);
    EXPECT_EQ(holder.End(), noErr);
    EXPECT_EQ(inst.Globals()->pool.inUseMask, 0u);
}

// ---- frames gathered from a data-loading procedure ----------------------------------------------

// A data-loading procedure that serves the frame from a buffer of QuickTime's
// size and logs every call; it may answer a given status at a given call.
struct ScriptedSource {
    std::vector<uint8_t> frame;
    std::vector<char> buffer;
    size_t position = 0;
    std::vector<int32_t> calls;  // bytesNeeded of each call; -1 for the priming call
    int failAt = -1;             // call index
    OSErr failWith = noErr;
    bool moveToNull = false;  // point the codec at nothing when failing

    static OSErr Proc(Ptr* dataP, int32_t bytesNeeded, RefCon refCon)
    {
        auto* s = reinterpret_cast<ScriptedSource*>(refCon);
        const int index = int(s->calls.size());
        s->calls.push_back(dataP ? bytesNeeded : -1);
        const OSErr answer = index == s->failAt ? s->failWith : OSErr(noErr);
        if (!dataP) return answer;
        if (answer != noErr && answer != eofErr) {
            if (s->moveToNull) *dataP = nullptr;  // nothing to copy from
            return answer;
        }
        const size_t n = std::min(size_t(bytesNeeded), s->frame.size() - s->position);
        std::memcpy(s->buffer.data(), s->frame.data() + s->position, n);
        s->position += n;
        *dataP = s->buffer.data();
        return answer;
    }
};

// Hands the band its frame through the source's procedure, in pieces of the source's buffer.
void DeliverThrough(BandCall& band, ScriptedSource& source)
{
    band.params.data = source.buffer.data();
    band.params.bufferSize = int32_t(source.buffer.size());
    band.drp.codecData = band.params.data;
    band.drp.dataProcRecord = {ScriptedSource::Proc, reinterpret_cast<RefCon>(&source)};
}

struct GatherCase {
    int failAt;
    OSErr failWith;
    OSErr expected;
    std::vector<int32_t> calls;
};

TEST(Gathering, AThousandByteFrameInThreeHundredBytePieces)
{
    ResetMachine();
    Instance inst(Q("Ncr1"));
    std::vector<uint8_t> frame = HeaderFrame(kRGB8bfp, SignatureWord0::Nacr, SignatureByte8::FF, 980);
    for (size_t i = 20; i < frame.size(); ++i) frame[i] = uint8_t(i * 7);
    const GatherCase cases[] = {
        {-1, noErr, noErr, {-1, 300, 300, 300, 100}},
        {4, eofErr, noErr, {-1, 300, 300, 300, 100}},  // end of data with the last piece: success
        {2, eofErr, eofErr, {-1, 300, 300}},           // before it: an error, and no further call
        {3, readErr, readErr, {-1, 300, 300, 300}},
        {0, memFullErr, memFullErr, {-1}},  // the priming call fails
    };
    for (const GatherCase& c : cases) {
        SCOPED_TRACE(c.failAt);
        Description desc(16, 2, kRGB8bfp, int32_t(frame.size()));
        BandCall band(inst.ci, desc.h, 32);
        ScriptedSource source{frame, std::vector<char>(300), 0, {}, c.failAt, c.failWith, true};
        DeliverThrough(band, source);
        EXPECT_EQ(qt::ImageCodecBeginBand(inst.ci, &band.params, &band.drp, 0), c.expected);
        EXPECT_EQ(source.calls, c.calls);
        const auto* record = band.Record<kNcr1>();
        if (c.expected == noErr) {
            ASSERT_NE(record->frameCopy, nullptr);
            EXPECT_EQ(std::vector<uint8_t>(record->frameCopy, record->frameCopy + frame.size()), frame);
            EXPECT_EQ(record->frameBytes, frame.size());
        }
        EXPECT_EQ(band.End(c.expected), noErr);
        EXPECT_EQ(record->frameCopy, nullptr);
    }
}

TEST(Gathering, NothingToGatherOrNoProgressIsRefused)
{
    ResetMachine();
    Instance inst(Q("Ncr1"));
    const auto frame = HeaderFrame(kRGB8bfp);
    const struct {
        int32_t dataSize, bufferSize;
    } rows[] = {{0, 300}, {-5, 300}, {int32_t(frame.size()), 0}, {int32_t(frame.size()), -1}};
    for (const auto& row : rows) {
        Description desc(16, 2, kRGB8bfp, row.dataSize);
        BandCall band(inst.ci, desc.h, 32);
        ScriptedSource source{frame, std::vector<char>(300), 0, {}, -1, noErr, false};
        band.params.data = source.buffer.data();
        band.params.bufferSize = row.bufferSize;
        band.drp.codecData = band.params.data;
        band.drp.dataProcRecord = {ScriptedSource::Proc, reinterpret_cast<RefCon>(&source)};
        EXPECT_EQ(qt::ImageCodecBeginBand(inst.ci, &band.params, &band.drp, 0), paramErr);
        EXPECT_TRUE(source.calls.empty());
        band.End();
    }
}


// No memory for the copy: -108 before the procedure is asked for anything, and
// nothing for EndBand to free.
TEST(Gathering, NoMemoryForTheCopy)
{
    if (!FailingAllocations::Available()) GTEST_SKIP() << "allocations cannot be made to fail in this build";
    ResetMachine();
    Instance inst(Q("Ncr1"));
    const auto frame = HeaderFrame(kRGB8bfp);
    constexpr int32_t kDataSize = 1 << 20;
    Description desc(16, 2, kRGB8bfp, kDataSize);
    BandCall band(inst.ci, desc.h, 32);
    band.Unclear();
    ScriptedSource source{frame, std::vector<char>(300), 0, {}, -1, noErr, false};
    DeliverThrough(band, source);
    {
        FailingAllocations failing(kDataSize);
        EXPECT_EQ(DecoderBeginBand<kNcr1>(inst.Globals(), &band.params, &band.drp, 0), memFullErr);
    }
    EXPECT_TRUE(source.calls.empty());
    EXPECT_EQ(band.Record<kNcr1>()->frameCopy, nullptr);
    EXPECT_EQ(band.End(), noErr);
}


// ---- records QuickTime hands over ----------------------------------------------------------------

// A record that comes uncleared holds stray pointers and numbers: BeginBand frees and
// trusts none of them, also when it refuses the band, and EndBand after it gives back
// only what the band took.
TEST(BeginBand, UnclearedRecordsHoldNothingUntilWritten)
{
    ResetMachine();
    Instance inst(Q("Ncr1"));
    const auto frame = HeaderFrame(kRGB8bfp);
    for (int16_t width : {16, 5000}) {  // a line buffer in the record, and a slot
        SCOPED_TRACE(width);
        Description desc(width, 2, kRGB8bfp);
        BandCall band(inst.ci, desc.h, 32);
        ASSERT_EQ(band.Preflight(), noErr);
        const auto* record = band.Record<kNcr1>();

        band.Unclear();
        EXPECT_EQ(qt::ImageCodecBeginBand(inst.ci, nullptr, &band.drp, 0), paramErr);
        EXPECT_EQ(band.End(), noErr);

        band.Unclear();
        ASSERT_EQ(band.Begin(frame), noErr);
        EXPECT_EQ(record->frameCopy, nullptr);
        EXPECT_EQ(record->frameBytes, frame.size());
        EXPECT_EQ(record->lineBufferSlot, width > 4101 ? 0 : -1);
        EXPECT_EQ(band.End(), noErr);
        EXPECT_EQ(inst.Globals()->pool.inUseMask, 0u);

        // Refused before its line buffer is placed.
        band.Unclear();
        band.params.dstPixMap.pixelFormat = Q("RGBA");
        EXPECT_EQ(band.Begin(frame), codecBadDataErr);
        EXPECT_EQ(band.End(), noErr);
        band.params.dstPixMap.pixelFormat = 32;

        // Gathered from a data-loading procedure.
        band.Unclear();
        ScriptedSource source{frame, std::vector<char>(7), 0, {}, -1, noErr, false};
        DeliverThrough(band, source);
        (*desc.h)->dataSize = int32_t(frame.size());
        EXPECT_EQ(qt::ImageCodecBeginBand(inst.ci, &band.params, &band.drp, 0), noErr);
        EXPECT_EQ(record->frameBytes, frame.size());
        EXPECT_EQ(band.End(), noErr);
        EXPECT_EQ(inst.Globals()->pool.inUseMask, 0u);
    }
}


// The band records whose gathered copies the instance records, newest first.
std::vector<const void*> GatheredFor(const Instance& inst)
{
    std::vector<const void*> owners;
    for (const GatheredFrame* f = inst.Globals()->gathered; f; f = f->next) owners.push_back(f->owner);
    return owners;
}

// Begins the band with its frame gathered through the source, from the frame's start.
ComponentResult BeginGathered(BandCall& band, ScriptedSource& source)
{
    DeliverThrough(band, source);
    source.position = 0;
    return qt::ImageCodecBeginBand(band.ci, &band.params, &band.drp, 0);
}

// A gathered copy lives one band cycle of its record: BeginBand again on the record without
// EndBand frees the copy the last one gathered, EndBand frees the one left, and Close frees
// what a band never gave back. (The sanitizer build reports any copy lost.)
TEST(Gathering, ACopyLivesOneBandCycle)
{
    ResetMachine();
    const auto frame = HeaderFrame(kRGB8bfp, SignatureWord0::Nacr, SignatureByte8::FF, 560);
    Description desc(16, 2, kRGB8bfp, int32_t(frame.size()));
    ScriptedSource source{frame, std::vector<char>(300), 0, {}, -1, noErr, false};
    Instance inst(Q("Ncr1"));
    BandCall band(inst.ci, desc.h, 32);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(BeginGathered(band, source), noErr);
        EXPECT_EQ(GatheredFor(inst), std::vector<const void*>{band.drp.userDecompressRecord});
    }
    EXPECT_EQ(band.End(), noErr);
    EXPECT_TRUE(GatheredFor(inst).empty());

    // Left for Close.
    BandCall unended(inst.ci, desc.h, 32);
    ASSERT_EQ(BeginGathered(unended, source), noErr);
    EXPECT_EQ(GatheredFor(inst), std::vector<const void*>{unended.drp.userDecompressRecord});
}

// A band of an 'Ncr1' instance, begun at width 5000 with its frame gathered: it holds pool
// slot 0 and a copy of its frame.
struct HeldBand {
    std::vector<uint8_t> frame = HeaderFrame(kRGB8bfp);
    Description desc{5000, 2, kRGB8bfp, int32_t(frame.size())};
    ScriptedSource source{frame, std::vector<char>(30), 0, {}, -1, noErr, false};
    Instance inst{Q("Ncr1")};
    BandCall band{inst.ci, desc.h, 32};

    HeldBand()
    {
        EXPECT_EQ(band.Preflight(), noErr);
        EXPECT_EQ(BeginGathered(band, source), noErr);
        EXPECT_EQ(inst.Globals()->pool.inUseMask, 1u);
        EXPECT_EQ(GatheredFor(inst), std::vector<const void*>{band.drp.userDecompressRecord});
    }
    // EndBand gives back the slot and the copy.
    void End()
    {
        EXPECT_EQ(band.End(), noErr);
        EXPECT_EQ(inst.Globals()->pool.inUseMask, 0u);
        EXPECT_TRUE(GatheredFor(inst).empty());
    }
};

// EndBand on a record that arrives uncleared and that no BeginBand has touched: its pointers
// and slot number are strays, so nothing is freed or given back, and what another band of
// the instance holds stays its own.
TEST(EndBand, ARecordNoBeginBandTouchedGivesBackNothing)
{
    ResetMachine();
    HeldBand held;
    BandCall stray(held.inst.ci, held.desc.h, 32);
    stray.Unclear();
    EXPECT_EQ(stray.End(), noErr);
    EXPECT_EQ(held.inst.Globals()->pool.inUseMask, 1u);
    EXPECT_EQ(GatheredFor(held.inst), std::vector<const void*>{held.band.drp.userDecompressRecord});
    held.End();
}

// BeginBand refused for a missing argument writes nothing: every byte of the record stays
// as it was, drp's frameType too, and the slot and the copy the record's band holds stay
// for its EndBand.
TEST(BeginBand, RefusedForAMissingArgumentWritesNothing)
{
    ResetMachine();
    HeldBand held;
    BandCall& band = held.band;
    DecoderGlobals* g = held.inst.Globals();
    const auto* record = static_cast<const uint8_t*>(band.drp.userDecompressRecord);
    const std::vector<uint8_t> before(record, record + band.subCodec.decompressRecordSize);
    band.drp.frameType = 7;
    Ptr noData = nullptr;
    CodecDecompressParams noDescription = band.params;
    noDescription.imageDescription = nullptr;
    CodecDecompressParams noDescriptionData = band.params;
    noDescriptionData.imageDescription = reinterpret_cast<ImageDescriptionHandle>(&noData);
    const struct {
        const char* missing;
        DecoderGlobals* g;
        CodecDecompressParams* params;
    } calls[] = {{"globals", nullptr, &band.params},
                 {"params", g, nullptr},
                 {"image description", g, &noDescription},
                 {"image description data", g, &noDescriptionData}};
    for (const auto& call : calls) {
        SCOPED_TRACE(call.missing);
        EXPECT_EQ(DecoderBeginBand<kNcr1>(call.g, call.params, &band.drp, 0), paramErr);
        EXPECT_EQ(std::vector<uint8_t>(record, record + before.size()), before);
        EXPECT_EQ(band.drp.frameType, 7);
    }
    EXPECT_EQ(qt::ImageCodecBeginBand(band.ci, nullptr, &band.drp, 0), paramErr);
    EXPECT_EQ(std::vector<uint8_t>(record, record + before.size()), before);
    ImageSubCodecDecompressRecord noRecord = band.drp;
    noRecord.userDecompressRecord = nullptr;
    EXPECT_EQ(DecoderBeginBand<kNcr1>(g, &band.params, &noRecord, 0), paramErr);
    EXPECT_EQ(noRecord.frameType, 7);
    EXPECT_EQ(DecoderBeginBand<kNcr1>(g, &band.params, nullptr, 0), paramErr);
    held.End();
}

}  // namespace
}  // namespace nacre::component::test
