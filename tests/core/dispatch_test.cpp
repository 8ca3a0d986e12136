#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "core/dispatch.h"
#include "core/frame_header.h"
#include "decode_harness.h"
#include "support/test_encoder.h"

namespace nacre::test {
namespace {

// Destination part of a routine's name, for sources with alpha / without.
const std::map<Dst, std::pair<std::string, std::string>> kNameParts = {
    {Dst::kb64a, {"b64a", "b64_"}}, {Dst::kL64A, {"L64A", "L64_"}}, {Dst::kA46L, {"A46L", "_46L"}},
    {Dst::kb48r, {"b48r", "b48r"}}, {Dst::kF10k, {"F10k", "F10k"}}, {Dst::kS10k, {"S10k", "S10k"}},
    {Dst::kF210, {"F210", "F210"}}, {Dst::kS210, {"S210", "S210"}}, {Dst::k32, {"ARGB", "_RGB"}},
    {Dst::kABGR, {"ABGR", "_BGR"}}, {Dst::kRGBA, {"RGBA", "RGB_"}}, {Dst::kBGRA, {"BGRA", "BGR_"}},
    {Dst::kVRGB, {"AVRGB", "_VRGB"}}, {Dst::k24, {"RGB", "RGB"}},  {Dst::k24BG, {"BGR", "BGR"}},
    {Dst::k16, {"B555", "B555"}},   {Dst::kL555, {"L555", "L555"}}, {Dst::kL565, {"L565", "L565"}},
    {Dst::kV416, {"AV416", "_V416"}}, {Dst::kv410, {"v410", "v410"}}, {Dst::kv408, {"Av408", "_v408"}},
    {Dst::kVUYA, {"VUYA", "VUY_"}}, {Dst::kr408, {"Ar408", "_r408"}}, {Dst::kv216, {"v216", "v216"}},
    {Dst::kY216, {"Y216", "Y216"}}, {Dst::kv210, {"v210", "v210"}}, {Dst::k2vuy, {"2vuy", "2vuy"}},
    {Dst::kyuvs, {"yuvs", "yuvs"}}, {Dst::kUYVY, {"UYVY", "UYVY"}}, {Dst::kyuvu, {"yuvu", "yuvu"}},
};

bool Served(Dst d, Source s)
{
    switch (Info(s).model) {
    case ColourModel::kRGB: return d != Dst::kyuvu;
    case ColourModel::kYCbCr:
        return d != Dst::kyuvu && d != Dst::k16 && d != Dst::kL555 && d != Dst::kL565 && d != Dst::kb48r;
    case ColourModel::kYCbCr8bw: return d == Dst::kyuvu;
    }
    return false;
}

TEST(DispatchRelation, EveryRoutineIsAServedPairUnderItsOwnNameAndLandedFamiliesAreWhole)
{
    std::map<Source, int> routinesOfSource;
    for (const RoutineRow& r : kRoutineRows) {
        ASSERT_TRUE(Served(r.dst, r.source)) << r.name;
        const auto& parts = kNameParts.at(r.dst);
        const std::string expected = std::string("Nacre") + Info(r.source).name + "To" +
                                     (Info(r.source).alpha ? parts.first : parts.second) + "Decode" +
                                     (r.sse ? "SSE" : "");
        EXPECT_EQ(r.name, expected);
        if (!r.sse) ++routinesOfSource[r.source];
    }
    int served = 0;
    for (size_t d = 0; d < size_t(Dst::kCount); ++d)
        for (size_t s = 0; s < size_t(Source::kCount); ++s) {
            const RoutineRow* r = SelectRoutine(Info(Dst(d)).code, Source(s), 0, 16, nullptr);
            if (!Served(Dst(d), Source(s))) {
                EXPECT_EQ(r, nullptr) << Info(Dst(d)).name << " from " << Info(Source(s)).name;
                continue;
            }
            ++served;
            if (routinesOfSource.count(Source(s))) {
                ASSERT_NE(r, nullptr) << Info(Dst(d)).name << " from " << Info(Source(s)).name;
                EXPECT_FALSE(r->sse);
                EXPECT_EQ(r->dst, Dst(d));
                EXPECT_EQ(r->source, Source(s));
            }
        }
    EXPECT_EQ(served, 734);
    EXPECT_EQ(SelectRoutine(0, Source::kRGB8bfp, 0, 16, nullptr), nullptr);
}

TEST(DispatchGate, LegacyRuleAndSse2Gate)
{
    alignas(16) static uint8_t buffer[32];
    const void* aligned = buffer;
    const void* off4 = buffer + 4;
    const char* legacy = SelectRoutine(Info(Dst::kb64a).code, Source::kRGB8bfp, kDecodeFlagLegacyHost, 16, aligned)->name;
    EXPECT_STREQ(legacy, "NacreRGB8bfpToL64_Decode");
    EXPECT_STREQ(SelectRoutine(Info(Dst::kb64a).code, Source::kRGB8bfp, 0, 16, aligned)->name,
                 "NacreRGB8bfpTob64_Decode");
    // The legacy rule comes before the gate: a 'b64a' pair with an SSE2 routine still takes
    // the scalar 'L64A' routine under flags 7.
    EXPECT_STREQ(SelectRoutine(Info(Dst::kb64a).code, Source::kRGB10bfp, 7, -4096, aligned)->name,
                 "NacreRGB10bfpToL64_Decode");
    EXPECT_STREQ(SelectRoutine(Info(Dst::kb64a).code, Source::kRGB10bfp, 3, -4096, aligned)->name,
                 NacreHasIntegerSSE() ? "NacreRGB10bfpTob64_DecodeSSE" : "NacreRGB10bfpTob64_Decode");

    struct Case {
        DecodeFlags flags;
        int32_t rowBytes;
        const void* dst;
        bool sse;
    } cases[] = {
        {3, -4096, aligned, true}, {3 | 0xF8, 4096, aligned, true}, {1, 4096, aligned, false},
        {2, 4096, aligned, false}, {3, 4100, aligned, false},      {3, 4096, off4, false},
        {7, 4096, aligned, true},
    };
    for (const Case& c : cases) {
        const RoutineRow* r = SelectRoutine(0x20, Source::kRGB8bfp, c.flags, c.rowBytes, c.dst);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->sse, c.sse && NacreHasIntegerSSE()) << c.flags << " " << c.rowBytes;
        EXPECT_EQ(std::string(r->name).rfind("NacreRGB8bfpTo_RGBDecode", 0), 0u);
    }
}

// The interlaced 10-bit 4:4:4 sources' SSE2 routines are called for a dst that is a
// multiple of 4, but 'v210' and 'v216' only for a multiple of 16.
TEST(DispatchGate, FourByteDestinationsForTheInterlacedTenBit444Sources)
{
    alignas(16) static uint8_t buffer[32];
    struct Case {
        Source source;
        Dst dst;
        uint32_t phase;
        bool sse;
    } cases[] = {
        {Source::kYCbCr10bv444i, Dst::k2vuy, 4, true},     {Source::kYCbCrA10bv4444i, Dst::kv410, 12, true},
        {Source::kYCbCr10bv444i, Dst::kv408, 8, true},     {Source::kYCbCr10bv444i, Dst::kUYVY, 2, false},
        {Source::kYCbCrA10bv4444i, Dst::kv210, 4, false},  {Source::kYCbCr10bv444i, Dst::kv216, 8, false},
        {Source::kYCbCr10bv444i, Dst::kv216, 0, true},     {Source::kYCbCr10bv444p, Dst::k2vuy, 4, false},
    };
    for (const Case& c : cases) {
        const RoutineRow* r = SelectRoutine(Info(c.dst).code, c.source, 3, 4096, buffer + c.phase);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->sse, c.sse && NacreHasIntegerSSE()) << r->name << " phase " << c.phase;
    }
}

// A frame of " RGB" at a chosen byte phase, decoded into 32 through a dispatcher.
struct Dispatched {
    DecodeStatus status;
    int32_t wordIndex;
    uint32_t bitOffset;
    std::vector<uint8_t> image;
};

using DispatchFn = DecodeStatus (*)(uint32_t, int32_t, int32_t, int32_t, void*, ColorSpace, int32_t*, uint32_t*,
                                    const void*, DecodeFlags, void*);

Dispatched DispatchInto32(DispatchFn fn, const std::vector<uint8_t>& frame, uint32_t phase, uint32_t bitOffset, int32_t w,
               int32_t h, DecodeFlags flags = 0)
{
    // The plain dispatchers read up to the worst-case bound: the caller makes that much readable.
    std::vector<uint8_t> storage(frame.size() + 4096);
    uint8_t* src = storage.data() + ((4 - (reinterpret_cast<uintptr_t>(storage.data()) & 3)) & 3) + phase;
    std::memcpy(src, frame.data(), frame.size());
    alignas(16) static uint8_t line[4096];
    Dispatched d{0, 0, bitOffset, std::vector<uint8_t>(size_t(4 * w * h))};
    d.status = fn(0x20, w, h, 4 * w, d.image.data(), kColorSpaceRec601, &d.wordIndex, &d.bitOffset, src, flags, line);
    return d;
}

TEST(Dispatchers, SourceAlignmentKeepsTheReadPosition)
{
    const auto picture = testenc::MakeSyntheticPicture(9, 3, 7);
    struct Case {
        uint32_t phase, bitOffset;
        int32_t expectWordShift;  // the routine's src relative to the frame's word base
    } cases[] = {{0, 0, 0}, {2, 0, 0}, {3, 8, 0}, {3, 16, 1}, {1, 0, 0}, {0, 37, 0}};
    const Dispatched reference = DispatchInto32(NacreDecodeFrame, testenc::EncodeFrame(FourBytes(" RGB"), picture,
                                                                             testenc::MixedRows(3, 1)).bytes,
                                     0, 0, 9, 3);
    ASSERT_EQ(reference.status, kDecodeOK);
    for (const Case& c : cases) {
        testenc::EncodeOptions o;
        o.startBit = c.bitOffset;
        const auto frame = testenc::EncodeFrame(FourBytes(" RGB"), picture, testenc::MixedRows(3, 1), o);
        for (DispatchFn fn : {DispatchFn(NacreDecodeFrame), DispatchFn(NacreDecodeRGB8bfFrame)}) {
            const Dispatched d = DispatchInto32(fn, frame.bytes, c.phase, c.bitOffset, 9, 3);
            EXPECT_EQ(d.status, kDecodeOK);
            EXPECT_EQ(d.image, reference.image);
            // Bits from the routine's aligned src to the next unread bit.
            const uint64_t bits = 8 * uint64_t(c.phase) + 32 * uint64_t(frame.EndWordIndex()) + frame.EndBitOffset() -
                                  32 * uint64_t(c.expectWordShift);
            EXPECT_EQ(uint64_t(d.wordIndex) * 32 + d.bitOffset, bits) << c.phase << " " << c.bitOffset;
            EXPECT_LT(d.bitOffset, 32u);
        }
    }
}

TEST(Dispatchers, SignatureVariantsAndRefusals)
{
    const auto picture = testenc::MakeSyntheticPicture(4, 2, 3);
    struct Case {
        testenc::SignatureWord0 word0;
        testenc::SignatureByte8 byte8;
    } variants[] = {{testenc::SignatureWord0::Nacr, testenc::SignatureByte8::FF},
                    {testenc::SignatureWord0::Zaro, testenc::SignatureByte8::FF},
                    {testenc::SignatureWord0::Nacr, testenc::SignatureByte8::AD},
                    {testenc::SignatureWord0::Zaro, testenc::SignatureByte8::AD}};
    for (const Case& v : variants) {
        testenc::EncodeOptions o;
        o.word0 = v.word0;
        o.byte8 = v.byte8;
        const auto rgb = testenc::EncodeFrame(FourBytes(" RGB"), picture, testenc::RowKind::Coded, o).bytes;
        EXPECT_EQ(DispatchInto32(NacreDecodeFrame, rgb, 0, 0, 4, 2).status, kDecodeOK);
        EXPECT_EQ(DispatchInto32(NacreDecodeRGB8bfFrame, rgb, 0, 0, 4, 2).status, kDecodeOK);
        // Another byte order of the same code decodes the same.
        o.headerCode = FourBytes("BGR3");
        EXPECT_EQ(DispatchInto32(NacreDecodeRGB8bfFrame, testenc::EncodeFrame(FourBytes(" RGB"), picture, testenc::RowKind::Coded,
                                                                  o).bytes, 0, 0, 4, 2).image,
                  DispatchInto32(NacreDecodeRGB8bfFrame, rgb, 0, 0, 4, 2).image);
        // The 10-bit dispatchers take "Nacr" with FF only; refused with wordIndex raised for their own source.
        std::vector<uint8_t> rgbx = rgb;
        const uint32_t code = FourBytes("RGBX");
        std::memcpy(rgbx.data() + 16, &code, 4);
        const Dispatched d = DispatchInto32(NacreDecodeRGB10bfFrame, rgbx, 0, 0, 4, 2);
        const bool plain = v.word0 == testenc::SignatureWord0::Nacr && v.byte8 == testenc::SignatureByte8::FF;
        if (!plain) {
            EXPECT_EQ(d.status, kDecodeErrBadFrame);
            EXPECT_EQ(d.wordIndex, 5);
        }
    }
    const auto frame = testenc::EncodeFrame(FourBytes(" RGB"), picture, testenc::RowKind::Coded).bytes;
    // Another family's source: refused by a component dispatcher without raising wordIndex.
    Dispatched d = DispatchInto32(NacreDecodeRGB10bfFrame, frame, 0, 0, 4, 2);
    EXPECT_EQ(d.status, kDecodeErrBadFrame);
    EXPECT_EQ(d.wordIndex, 0);
    // One wrong byte anywhere in the signature is refused everywhere, nothing written.
    for (size_t i : {size_t(1), size_t(5), size_t(8), size_t(9), size_t(15)}) {
        std::vector<uint8_t> bad = frame;
        bad[i] ^= 0x20;
        for (DispatchFn fn : {DispatchFn(NacreDecodeFrame), DispatchFn(NacreDecodeRGB8bfFrame)}) {
            d = DispatchInto32(fn, bad, 0, 0, 4, 2);
            EXPECT_EQ(d.status, kDecodeErrBadFrame) << i;
            EXPECT_EQ(d.image, std::vector<uint8_t>(32, 0));
        }
    }
}

// A refused frame: status 7, nothing written. A component dispatcher raises wordIndex as soon
// as the source is its own, whatever else is wrong; the universal one only right before a
// call, so never on a refusal. The source alignment step runs in every case.
TEST(Dispatchers, RefusalsMoveThePositionAsEachDispatcherSays)
{
    using W0 = testenc::SignatureWord0;
    using B8 = testenc::SignatureByte8;
    constexpr uint32_t kYuvu = 0x79757675, k2vuy = 0x32767579, k32 = 0x20, k16 = 0x10;
    struct Case {
        const char* what;
        NacreDispatcher which;
        uint32_t code;
        W0 word0;
        B8 byte8;
        bool badSignature;  // byte 9 altered
        uint32_t dst;
        int32_t wordIndex;
    } cases[] = {
        {"universal: pair not served", kNacreDispatchUniversal, FourBytes(" RGB"), W0::Zaro, B8::AD, false, kYuvu, 0},
        {"universal: bad signature", kNacreDispatchUniversal, FourBytes(" RGB"), W0::Nacr, B8::FF, true, k32, 0},
        {"universal: unknown code", kNacreDispatchUniversal, FourBytes("QQQQ"), W0::Nacr, B8::FF, false, k32, 0},
        {"universal: unknown destination", kNacreDispatchUniversal, FourBytes(" RGB"), W0::Nacr, B8::FF, false, 0,
         0},
        {"own source, pair not served", kNacreDispatchRGB8bf, FourBytes(" RGB"), W0::Nacr, B8::FF, false, kYuvu, 5},
        {"own folded source, bad signature", kNacreDispatchRGB8bf, FourBytes("BGR3"), W0::Nacr, B8::FF, true, k32,
         5},
        {"another family's source", kNacreDispatchRGB8bf, FourBytes("RGBX"), W0::Nacr, B8::FF, false, k32, 0},
        {"10-bit component: Zaro", kNacreDispatchRGB10bf, FourBytes("XBGR"), W0::Zaro, B8::FF, false, k32, 5},
        {"10-bit component: AD", kNacreDispatchRGB10bf, FourBytes("RGBX"), W0::Nacr, B8::AD, false, k32, 5},
        {"Y'CbCr component: RGB-only destination", kNacreDispatchYCbCr8bv422, FourBytes("BYRY"), W0::Nacr, B8::FF,
         false, k16, 5},
        {"8bw component: not 'yuvu'", kNacreDispatchYCbCr8bw422, FourBytes("YbYr"), W0::Nacr, B8::FF, false, k2vuy,
         5},
    };
    struct Phase {
        uint32_t srcPhase, bitOffset, alignedBitOffset;
    } phases[] = {{0, 5, 5}, {2, 0, 16}, {3, 16, 8}};
    for (const Case& c : cases)
        for (const Phase& p : phases) {
            const auto header = testenc::FrameHeader(c.code, c.word0, c.byte8);
            alignas(4) uint8_t storage[32] = {};
            uint8_t* frame = storage + p.srcPhase;
            std::memcpy(frame, header.data(), header.size());
            if (c.badSignature) frame[9] ^= 0x20;
            alignas(16) uint8_t image[64] = {}, line[64];
            int32_t wordIndex = 0;
            uint32_t bitOffset = p.bitOffset;
            const DecodeStatus s = NacreDecodeFrameWithLength(c.which, c.dst, 4, 2, 32, image, kColorSpaceRec601,
                                                              &wordIndex, &bitOffset, frame, 3, line, 24);
            SCOPED_TRACE(std::string(c.what) + ", src phase " + std::to_string(p.srcPhase));
            EXPECT_EQ(s, kDecodeErrBadFrame);
            EXPECT_EQ(wordIndex, c.wordIndex);
            EXPECT_EQ(bitOffset, p.alignedBitOffset);
            EXPECT_EQ(std::vector<uint8_t>(image, image + 64), std::vector<uint8_t>(64, 0));
        }
}

// The dispatcher of each source's own component (independent of the library's table).
NacreDispatcher FamilyDispatcher(Source s)
{
    const std::string name = Info(s).name;
    const bool tenBit = Info(s).bitDepth == 10;
    if (Info(s).model == ColourModel::kRGB) return tenBit ? kNacreDispatchRGB10bf : kNacreDispatchRGB8bf;
    if (Info(s).model == ColourModel::kYCbCr8bw) return kNacreDispatchYCbCr8bw422;
    if (name.find("422") != std::string::npos) return tenBit ? kNacreDispatchYCbCr10bv422 : kNacreDispatchYCbCr8bv422;
    return tenBit ? kNacreDispatchYCbCr10bv444 : kNacreDispatchYCbCr8bv444;
}

TEST(Dispatchers, UniversalAndFamilyDispatchersCallTheRoutineOfThePair)
{
    // Every landed scalar routine, reached through the universal dispatcher, through its own
    // component's dispatcher (with every signature variant the component takes) and directly:
    // the same bytes, status and stored position. Other components refuse the frame.
    for (const RoutineRow& r : kRoutineRows) {
        if (r.sse) continue;
        const int32_t w = 7, h = 3;
        const auto picture = testenc::MakeSyntheticPicture(w, h, 5, Info(r.source).bitDepth);
        const bool tenBitComponent = FamilyDispatcher(r.source) >= kNacreDispatchYCbCr10bv444;
        testenc::EncodeOptions o;
        if (!tenBitComponent) o.word0 = testenc::SignatureWord0::Zaro, o.byte8 = testenc::SignatureByte8::AD;
        const auto frame = testenc::EncodeFrame(Info(r.source).code, picture, testenc::MixedRows(h, 3), o);
        const auto direct = Decode(r, w, h, frame.bytes);
        const size_t rowBytes = size_t(RealRowBytes(r.dst, w));
        for (NacreDispatcher which = kNacreDispatchUniversal; which <= kNacreDispatchRGB10bf; ++which) {
            std::vector<uint8_t> image(rowBytes * h);
            std::vector<uint8_t> line(LineBufferBytesOf(r.source, w) + 16);
            int32_t wordIndex = 0;
            uint32_t bitOffset = 0;
            const DecodeStatus s = NacreDecodeFrameWithLength(which, Info(r.dst).code, w, h, int32_t(rowBytes),
                                                              image.data(), kColorSpaceRec601, &wordIndex,
                                                              &bitOffset, frame.bytes.data(), 0, line.data(),
                                                              frame.bytes.size());
            const bool serves = which == kNacreDispatchUniversal || which == FamilyDispatcher(r.source);
            SCOPED_TRACE(std::string(r.name) + " through dispatcher " + std::to_string(which));
            if (!serves) {
                EXPECT_EQ(s, kDecodeErrBadFrame);
                continue;
            }
            EXPECT_EQ(s, direct.status);
            EXPECT_EQ(image, direct.image);
            EXPECT_EQ(wordIndex, direct.wordIndex);
            EXPECT_EQ(bitOffset, direct.bitOffset);
        }
    }
}

#if defined(__i386__)
// Calls fn(arg) with the stack pointer `skew` bytes (0, 4, 8 or 12) short of a multiple of 16
// at the call, as a caller that keeps the stack aligned to 4 bytes only may leave it.
extern "C" void NacreTestCallWithStackSkew(void (*fn)(void*), void* arg, uint32_t skew);
asm(R"(
    .text
    .globl NacreTestCallWithStackSkew
NacreTestCallWithStackSkew:
    pushl %ebp
    movl %esp, %ebp
    andl $-16, %esp
    subl $12, %esp
    subl 16(%ebp), %esp
    pushl 12(%ebp)
    call *8(%ebp)
    leave
    ret
)");

// The universal dispatcher's decode of a frame of r's pair, in the mode that takes its SSE2
// routine or stages, into a 16-byte aligned destination.
struct SkewedDecode {
    SkewedDecode(const RoutineRow& r, int32_t w, int32_t h, const std::vector<uint8_t>& f)
        : row(r), width(w), height(h), frame(f)
    {
    }
    const RoutineRow& row;
    const int32_t width, height;
    const std::vector<uint8_t>& frame;
    DecodeResult out;

    static void Run(void* self) { static_cast<SkewedDecode*>(self)->Decode(); }
    void Decode()
    {
        const int32_t rowBytes = (RealRowBytes(row.dst, width) + 15) & ~15;
        std::vector<uint8_t> buffer(size_t(rowBytes) * size_t(height) + 16);
        std::vector<uint8_t> line(LineBufferBytesOf(row.source, width) + 16);
        uint8_t* dst = Align16(buffer.data());
        out.status = NacreDecodeFrameWithLength(kNacreDispatchUniversal, Info(row.dst).code, width, height, rowBytes,
                                                dst, kColorSpaceRec601, &out.wordIndex, &out.bitOffset, frame.data(),
                                                kDecodeFlagSIMD | kDecodeFlagIntegerSSE, Align16(line.data()),
                                                frame.size());
        out.image.assign(dst, dst + size_t(rowBytes) * size_t(height));
    }
};

TEST(Dispatchers, AlignTheStackOfACallerThatKeepsItTo4Bytes)
{
    // Every pair, in the mode that takes its SSE2 routine or stages, called with the stack
    // 4, 8 and 12 bytes off 16-byte alignment: the same result as from an aligned stack (and
    // no fault in the SSE2 code's aligned stack slots).
    for (const RoutineRow& r : kRoutineRows) {
        if (r.sse) continue;
        const int32_t w = 40, h = 3;
        const auto picture = testenc::MakeNoisePicture(w, h, 7, Info(r.source).bitDepth);
        const auto frame = testenc::EncodeFrame(Info(r.source).code, picture, testenc::MixedRows(h, 3)).bytes;
        SkewedDecode aligned(r, w, h, frame);
        NacreTestCallWithStackSkew(&SkewedDecode::Run, &aligned, 0);
        ASSERT_EQ(aligned.out.status, kDecodeOK) << r.name;
        for (uint32_t skew : {4u, 8u, 12u}) {
            SkewedDecode skewed(r, w, h, frame);
            NacreTestCallWithStackSkew(&SkewedDecode::Run, &skewed, skew);
            SCOPED_TRACE(std::string(r.name) + ", stack " + std::to_string(skew) + " bytes off");
            EXPECT_EQ(skewed.out.status, aligned.out.status);
            EXPECT_EQ(skewed.out.image, aligned.out.image);
            EXPECT_EQ(skewed.out.wordIndex, aligned.out.wordIndex);
            EXPECT_EQ(skewed.out.bitOffset, aligned.out.bitOffset);
        }
    }
}
#endif

TEST(Dispatchers, NullPositionPointersAndShortOrTruncatedFrames)
{
    const auto picture = testenc::MakeNoisePicture(6, 5, 9);
    const auto frame = testenc::EncodeFrame(FourBytes(" RGB"), picture, testenc::RowKind::Raw).bytes;
    std::vector<uint8_t> image(6 * 5 * 4);
    alignas(16) uint8_t line[256];
    int32_t wordIndex = 0;
    uint32_t bitOffset = 0;
    EXPECT_EQ(NacreDecodeFrame(0x20, 6, 5, 24, image.data(), 0, nullptr, &bitOffset, frame.data(), 0, line),
              kDecodeErrNullWordIndex);
    EXPECT_EQ(NacreDecodeFrame(0x20, 6, 5, 24, image.data(), 0, &wordIndex, nullptr, frame.data(), 0, line),
              kDecodeErrNullBitOffset);
    // In the validators' order: the position pointers before src.
    EXPECT_EQ(NacreDecodeFrameWithLength(kNacreDispatchUniversal, 0x20, 6, 5, 24, image.data(), 0, nullptr,
                                         &bitOffset, nullptr, 0, line, frame.size()),
              kDecodeErrNullWordIndex);
    EXPECT_EQ(NacreDecodeFrameWithLength(kNacreDispatchUniversal, 0x20, 6, 5, 24, image.data(), 0, &wordIndex,
                                         &bitOffset, nullptr, 0, line, frame.size()),
              kDecodeErrNullSource);
    for (size_t length : {size_t(0), size_t(19)}) {
        wordIndex = 0, bitOffset = 0;
        EXPECT_EQ(NacreDecodeFrameWithLength(kNacreDispatchUniversal, 0x20, 6, 5, 24, image.data(), 0, &wordIndex,
                                             &bitOffset, frame.data(), 0, line, length),
                  kDecodeErrBadFrame);
    }
    // Every cut of the frame: its own allocation, so a read past the cut is an ASan fault.
    for (size_t length = 20; length < frame.size(); length += 3) {
        std::vector<uint8_t> cut(frame.begin(), frame.begin() + ptrdiff_t(length));
        cut.shrink_to_fit();
        wordIndex = 0, bitOffset = 0;
        const DecodeStatus s = NacreDecodeFrameWithLength(kNacreDispatchRGB8bf, 0x20, 6, 5, 24, image.data(), 0,
                                                          &wordIndex, &bitOffset, cut.data(), 0, line, cut.size());
        EXPECT_EQ(s, kDecodeErrSourceRange) << length;
    }
    wordIndex = 0, bitOffset = 0;
    EXPECT_EQ(NacreDecodeFrameWithLength(kNacreDispatchRGB8bf, 0x20, 6, 5, 24, image.data(), 0, &wordIndex,
                                         &bitOffset, frame.data(), 0, line, frame.size()),
              kDecodeOK);
}

// A header position the frame cannot hold is refused with 7 before a pointer is formed from
// it, by every dispatcher, with nothing written or moved: at 32 bits 4 * wordIndex once
// wrapped to an address up to 256 MiB before src, or to src itself, whose frame was decoded.
// Where the caller makes the frame readable (no length), a header past the end of a 32-bit
// address space is refused the same way; at 64 bits such a position names memory the caller
// could make readable.
TEST(Dispatchers, HeaderPositionsPastTheFrameAreRefused)
{
    const auto picture = testenc::MakeNoisePicture(4, 2, 9);
    std::vector<uint8_t> frame = testenc::EncodeFrame(FourBytes(" RGB"), picture, testenc::RowKind::Raw).bytes;
    frame.resize(48);
    frame.shrink_to_fit();
    std::vector<uint8_t> image(4 * 2 * 4, kGuard);
    alignas(16) uint8_t line[256];
    for (const int32_t position : {0x3C000000, 0x3FFFFFFF, 0x40000000, 0x7FFFFFFA})
        for (int which = kNacreDispatchUniversal; which <= kNacreDispatchRGB10bf; ++which) {
            int32_t wordIndex = position;
            uint32_t bitOffset = 0;
            EXPECT_EQ(NacreDecodeFrameWithLength(NacreDispatcher(which), 0x20, 4, 2, 16, image.data(), 0, &wordIndex,
                                                 &bitOffset, frame.data(), 0, line, frame.size()),
                      kDecodeErrBadFrame)
                << "dispatcher " << which << " wordIndex " << position;
            EXPECT_EQ(wordIndex, position);
            EXPECT_EQ(bitOffset, 0u);
        }
    if (sizeof(void*) < 8) {
        int32_t wordIndex = 0x40000000;
        uint32_t bitOffset = 0;
        EXPECT_EQ(NacreDecodeFrame(0x20, 4, 2, 16, image.data(), 0, &wordIndex, &bitOffset, frame.data(), 0, line),
                  kDecodeErrBadFrame);
        EXPECT_EQ(wordIndex, 0x40000000);
    }
    EXPECT_EQ(image, std::vector<uint8_t>(4 * 2 * 4, kGuard));
}

}  // namespace
}  // namespace nacre::test
