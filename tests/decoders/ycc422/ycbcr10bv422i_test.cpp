// The 10-bit 4:2:2 interlaced sources YCbCr10bv422i and "CA2i": frames written bit by bit
// from the row syntax, the worked figures of the conversions and fills, and the read bound.
// The tests that every interlaced 4:2:2 source shares (each routine against its progressive
// sibling, truncated frames, the dispatchers) are in ycbcr8bv422i_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <string>
#include <vector>

#include "decode_harness.h"
#include "frame_bits.h"
#include "support/test_encoder.h"

namespace nacre::test {
namespace {

using testenc::Picture;
using testenc::RowKind;

constexpr Source kPlain = Source::kYCbCr10bv422i;
constexpr Source kAlpha = Source::kYCbCrA10bv4224i;

std::string Code(testenc::CodeId id, uint32_t symbol)
{
    return Bits(testenc::CodewordOf(testenc::FamilyFor(Info(kPlain).code), id, symbol));
}
std::string Ten(uint32_t v) { return std::bitset<10>(v).to_string() + " "; }

std::vector<uint32_t> LE32(const std::vector<uint8_t>& b)
{
    std::vector<uint32_t> w;
    for (size_t i = 0; i + 3 < b.size(); i += 4) w.push_back(b[i] | b[i + 1] << 8 | b[i + 2] << 16 | uint32_t(b[i + 3]) << 24);
    return w;
}
std::vector<uint32_t> BE32(const std::vector<uint8_t>& b)
{
    std::vector<uint32_t> w;
    for (size_t i = 0; i + 3 < b.size(); i += 4) w.push_back(uint32_t(b[i]) << 24 | b[i + 1] << 16 | b[i + 2] << 8 | b[i + 3]);
    return w;
}

// One raw row of pairs (Y0, Cb, Y1, Cr) of the source without alpha.
std::string RawRow(const std::vector<std::array<uint32_t, 4>>& pairs)
{
    std::string bits = "1 ";
    for (const auto& p : pairs) bits += Ten(p[0]) + Ten(p[1]) + Ten(p[2]) + Ten(p[3]);
    return bits;
}

// ---------------------------------------------------------------------------
// Row syntax and prediction

// A coded row of zero residuals is 502, 512, 502, 512 in every pair, 10 bits a pair; a raw
// row carries its samples plainly; a coded row after a raw row starts from the constants.
TEST(YCbCr10bv422i, CodedAndRawRows)
{
    const std::string zero = "0 000 00 000 00 ";
    const auto d = Decode(ScalarRoutine(kPlain, Dst::kv210), 2, 3,
                          BodyFromBits(zero + RawRow({{64, 512, 940, 512}}) + zero), AtWordZero());
    EXPECT_EQ(d.status, kDecodeOK);
    EXPECT_EQ(LE32(d.image), (std::vector<uint32_t>{0x2007DA00, 502, 512 | 64 << 10 | 512 << 20, 940, 0x2007DA00, 502}));
    EXPECT_EQ(uint64_t(d.wordIndex) * 32 + d.bitOffset, 11u + 41u + 11u);
    EXPECT_EQ(Decode(ScalarRoutine(kPlain, Dst::k2vuy), 2, 1, BodyFromBits(zero), AtWordZero()).image,
              (std::vector<uint8_t>{0x80, 0x7D, 0x80, 0x7D}));
    const auto v216 = Decode(ScalarRoutine(kPlain, Dst::kv216), 2, 1, BodyFromBits(zero), AtWordZero());
    EXPECT_EQ(LE16(v216.image), (std::vector<uint32_t>{0x8000, 0x7D80, 0x8000, 0x7D80}));
}

// Wrap-around modulo 1024: residual 1023 on Y0 gives 501; Y0 1023 then residual 1 gives 0.
// Chroma runs from pair to pair; luma from Y1 of the pair before.
TEST(YCbCr10bv422i, LeftPredictionWraps)
{
    using testenc::CodeId;
    const std::string row = "0" + Code(CodeId::Primary, 1023) + Code(CodeId::Secondary, 1) + Code(CodeId::Primary, 522) +
                            Code(CodeId::Secondary, 1023) + Code(CodeId::Primary, 1) + Code(CodeId::Secondary, 1023) +
                            Code(CodeId::Primary, 0) + Code(CodeId::Secondary, 2);
    const auto d = Decode(ScalarRoutine(kPlain, Dst::kY216), 4, 1, BodyFromBits(row), AtWordZero());
    EXPECT_EQ(d.status, kDecodeOK);
    // Cb Y0 Cr Y1 at << 4: pair 0 (501, 513, 1023, 511), pair 1 (0, 512, 0, 513).
    EXPECT_EQ(LE16(d.image), (std::vector<uint32_t>{513 << 4, 501 << 4, 511 << 4, 1023 << 4, 512 << 4, 0, 513 << 4, 0}));
}

// Entry at word 3 bit 0 with 200 bits consumed ends at word 9 bit 8; an entry bit offset of
// 32 or more folds into the word index.
TEST(YCbCr10bv422i, StoredPosition)
{
    // Width 2: four raw rows (41 bits each) and a coded row of 36 bits (symbols whose codes
    // are 7, 10, 9 and 9 bits long).
    using testenc::CodeId;
    std::string bits(96, '0');
    for (int y = 0; y < 4; ++y) bits += RawRow({{100, 200, 300, 400}});
    const std::string coded = "0" + Code(CodeId::Primary, 12) + Code(CodeId::Secondary, 20) + Code(CodeId::Primary, 33) +
                              Code(CodeId::Secondary, 14);
    ASSERT_EQ(coded.size(), 36u);
    bits += coded;
    for (uint32_t entryBit : {0u, 64u}) {
        DecodeOptions o;
        o.wordIndex = 3 - int32_t(entryBit / 32);
        o.bitOffset = entryBit;
        const auto d = Decode(ScalarRoutine(kPlain, Dst::kyuvs), 2, 5, BodyFromBits(bits), o);
        EXPECT_EQ(d.status, kDecodeOK);
        EXPECT_EQ(d.wordIndex, 9);
        EXPECT_EQ(d.bitOffset, 8u);
    }
}

// Frames of 16-bit codes outgrow the worst-case size: width 4 fails after row 8 at height
// 10 (bits 1032 without alpha, 1544 with); width 64 at height 4 after its last row, the
// whole frame written, through the SSE2 routines too.
TEST(YCbCr10bv422i, LongCodesPassTheBound)
{
    using testenc::CodeId;
    const std::string p = Code(CodeId::Primary, 512), s = Code(CodeId::Secondary, 512);
    ASSERT_EQ(p.size() + s.size(), 32u);
    struct Case {
        Source source;
        int width, height, rowsWritten;
    };
    for (const Case c : {Case{kPlain, 4, 10, 8}, Case{kAlpha, 4, 10, 8}, Case{kPlain, 64, 4, 4}, Case{kAlpha, 64, 4, 4}}) {
        const std::string pair = c.source == kAlpha ? s + p + s + s + p + s : p + s + p + s;
        std::string row = "0";
        for (int k = 0; k < (c.width + 1) / 2; ++k) row += pair;
        std::string bits;
        for (int y = 0; y < c.height; ++y) bits += row;
        for (const RoutineRow* r : RoutinesOf({c.source}, true)) {
            if ((r->dst != Dst::k2vuy && r->dst != Dst::kv210) || SkippedWithoutSse2(*r)) continue;
            const auto d = Decode(*r, c.width, c.height, BodyFromBits(bits), AtWordZero());
            SCOPED_TRACE(std::string(r->name) + " width " + std::to_string(c.width));
            EXPECT_EQ(d.status, kDecodeErrSourceRange);
            EXPECT_EQ(uint64_t(d.wordIndex) * 32 + d.bitOffset, uint64_t(c.rowsWritten) * row.size());
            const size_t written = size_t(c.rowsWritten) * size_t(RealRowBytes(r->dst, c.width));
            for (size_t i = 0; i < d.image.size(); ++i) ASSERT_EQ(d.image[i] == kGuard, i >= written) << i;
        }
    }
}

// ---------------------------------------------------------------------------
// Worked conversions and fills, from raw rows of one pair (both pixels take its chroma)

struct PixelCase {
    uint32_t y, cb, cr;
    ColorSpace cs;
    std::vector<uint8_t> rgb24, vrgb;  // 24: R, G, B; 'VRGB': R, G, B
    std::vector<uint32_t> s210, f210;  // R, G, B
    std::vector<uint32_t> b64a;        // R, G, B
};

TEST(YCbCr10bv422i, WorkedConversions)
{
    const PixelCase cases[] = {
        {64, 512, 512, 1, {0, 0, 0}, {16, 16, 16}, {64, 64, 64}, {0, 0, 0}, {0, 0, 0}},
        {940, 512, 512, 2, {255, 255, 255}, {235, 235, 235}, {940, 940, 940}, {1023, 1023, 1023}, {0xFFF0, 0xFFF0, 0xFFF0}},
        {502, 512, 512, 0, {128, 127, 128}, {126, 125, 126}, {502, 502, 502}, {512, 511, 512}, {0x8000, 0x7FF0, 0x8000}},
        {1023, 512, 512, 0, {255, 255, 255}, {254, 254, 254}, {1019, 1019, 1019}, {1023, 1023, 1023}, {0xFFF0, 0xFFF0, 0xFFF0}},
        {0, 512, 512, 0, {0, 0, 0}, {1, 1, 1}, {4, 4, 4}, {0, 0, 0}, {0, 0, 0}},
        {66, 512, 512, 0, {1, 0, 1}, {17, 16, 17}, {66, 66, 66}, {2, 3, 2}, {0x90, 0xA0, 0x90}},
        {66, 512, 512, 1, {1, 0, 1}, {17, 16, 17}, {66, 66, 66}, {2, 2, 2}, {0x90, 0x90, 0x90}},
        {62, 512, 512, 0, {0, 0, 0}, {15, 16, 15}, {62, 62, 62}, {0, 0, 0}, {0, 0, 0}},
        {100, 512, 512, 257, {10, 11, 10}, {}, {}, {}, {}},
        {64, 512, 0, 0, {0, 103, 0}, {1, 105, 16}, {}, {}, {}},
        {64, 512, 0, 1, {0, 68, 0}, {1, 74, 16}, {}, {}, {}},
        {64, 512, 1023, 0, {}, {}, {765, 4, 64}, {819, 0, 0}, {}},
        {64, 512, 1023, 1, {}, {}, {851}, {919}, {}},
        {64, 512, 1023, 2, {}, {}, {852}, {920}, {}},
        {940, 0, 0, -1, {50, 255, 0}, {59, 254, 13}, {237, 1019, 52}, {202, 1023, 0}, {0x3290, 0xFFF0, 0}},
        {4, 4, 4, 3, {0, 134, 0}, {1, 131, 1}, {4, 526, 4}, {0, 538, 0}, {0, 0x86E0, 0}},
    };
    const auto head = [](const std::vector<uint32_t>& v, size_t n) { return std::vector<uint32_t>(v.begin(), v.begin() + long(n)); };
    for (const PixelCase& c : cases) {
        const auto body = BodyFromBits(RawRow({{c.y, c.cb, c.y, c.cr}}));
        DecodeOptions o = AtWordZero();
        o.colorSpace = c.cs;
        const auto run = [&](Dst d) { return Decode(ScalarRoutine(kPlain, d), 2, 1, body, o).image; };
        SCOPED_TRACE("Y " + std::to_string(c.y) + " Cb " + std::to_string(c.cb) + " Cr " + std::to_string(c.cr) +
                     " colorSpace " + std::to_string(c.cs));
        if (!c.rgb24.empty()) {
            const auto rgb = run(Dst::k24);
            EXPECT_EQ(std::vector<uint8_t>(rgb.begin(), rgb.begin() + 3), c.rgb24);
            EXPECT_EQ(std::vector<uint8_t>(rgb.begin() + 3, rgb.end()), c.rgb24);
        }
        if (!c.vrgb.empty()) {
            const auto v = run(Dst::kVRGB);
            EXPECT_EQ(std::vector<uint8_t>(v.begin(), v.begin() + 4),
                      (std::vector<uint8_t>{255, c.vrgb[0], c.vrgb[1], c.vrgb[2]}));
        }
        const auto fields = [](uint32_t w, int shift) {
            return std::vector<uint32_t>{(w >> (20 + shift)) & 1023, (w >> (10 + shift)) & 1023, (w >> shift) & 1023};
        };
        if (!c.s210.empty()) {
            EXPECT_EQ(head(fields(BE32(run(Dst::kS210))[0], 0), c.s210.size()), c.s210);
            EXPECT_EQ(head(fields(BE32(run(Dst::kS10k))[0], 2), c.s210.size()), c.s210);
        }
        if (!c.f210.empty()) {
            EXPECT_EQ(head(fields(BE32(run(Dst::kF210))[0], 0), c.f210.size()), c.f210);
            EXPECT_EQ(head(fields(BE32(run(Dst::kF10k))[0], 2), c.f210.size()), c.f210);
        }
        if (!c.b64a.empty()) {
            const auto b = run(Dst::kb64a);
            std::vector<uint32_t> words;
            for (size_t i = 0; i < 8; i += 2) words.push_back(uint32_t(b[i]) << 8 | b[i + 1]);
            EXPECT_EQ(words, (std::vector<uint32_t>{0xFFF0, c.b64a[0], c.b64a[1], c.b64a[2]}));
            const auto l = LE16(run(Dst::kL64A)), a = LE16(run(Dst::kA46L));
            EXPECT_EQ(std::vector<uint32_t>(l.begin(), l.begin() + 4), words);
            EXPECT_EQ(std::vector<uint32_t>(a.begin(), a.begin() + 4),
                      (std::vector<uint32_t>{c.b64a[2], c.b64a[1], c.b64a[0], 0xFFF0}));
        }
    }
}

// Width 4, pairs (64, 0, 64, 0) and (64, 1023, 64, 1023), Rec. 601: pixel 1 takes the mean
// 512 and is black, pixel 3 repeats the last pair's chroma.
TEST(YCbCr10bv422i, UpsamplingAcrossAPairBoundary)
{
    const auto body = BodyFromBits(RawRow({{64, 0, 64, 0}, {64, 1023, 64, 1023}}));
    const auto run = [&](Dst d) { return Decode(ScalarRoutine(kPlain, d), 4, 1, body, AtWordZero()).image; };
    EXPECT_EQ(run(Dst::k24), (std::vector<uint8_t>{0, 152, 0, 0, 0, 0, 204, 0, 255, 204, 0, 255}));
    std::vector<uint32_t> f210, s210;
    for (uint32_t w : BE32(run(Dst::kF210))) f210.insert(f210.end(), {w >> 20 & 1023, w >> 10 & 1023, w & 1023});
    for (uint32_t w : BE32(run(Dst::kS210))) s210.insert(s210.end(), {w >> 20 & 1023, w >> 10 & 1023, w & 1023});
    EXPECT_EQ(f210, (std::vector<uint32_t>{0, 614, 0, 0, 0, 0, 819, 0, 1023, 819, 0, 1023}));
    EXPECT_EQ(s210, (std::vector<uint32_t>{4, 590, 4, 64, 64, 64, 765, 4, 950, 765, 4, 950}));
    const auto b = run(Dst::kb64a);
    std::vector<uint32_t> rgb16;
    for (size_t px = 0; px < 4; ++px)
        for (size_t c = 1; c < 4; ++c) rgb16.push_back(uint32_t(b[8 * px + 2 * c]) << 8 | b[8 * px + 2 * c + 1]);
    EXPECT_EQ(rgb16, (std::vector<uint32_t>{0, 0x99A0, 0, 0, 0, 0, 0xCCF0, 0, 0xFFF0, 0xCCF0, 0, 0xFFF0}));
    // The 4:4:4 means on the 10-bit samples: 8-bit (0 + 1023 + 1) >> 3, 10-bit >> 1.
    const auto v408 = run(Dst::kv408);
    EXPECT_EQ(std::vector<uint8_t>(v408.begin(), v408.begin() + 16),
              (std::vector<uint8_t>{0, 16, 0, 235, 128, 16, 128, 235, 255, 16, 255, 235, 255, 16, 255, 235}));
    const auto v410 = LE32(run(Dst::kv410));
    EXPECT_EQ(v410[1], 512u << 22 | 64u << 12 | 512u << 2);
}

// Alpha into every slot: the source's alpha mapped per format, and the fills of the source
// without alpha ('VUYA' and 'v408' transparent 0 in this family).
TEST(YCbCr10bv422i, AlphaMappingsAndFills)
{
    const uint32_t as[] = {0, 64, 65, 66, 502, 938, 939, 940, 1023};
    const uint32_t r408[] = {0, 0, 0, 1, 128, 254, 255, 255, 255};
    const uint32_t wide[] = {0, 0, 0x50, 0x90, 0x8000, 0xFF60, 0xFFA0, 0xFFF0, 0xFFF0};
    for (size_t i = 0; i < std::size(as); ++i) {
        // "CA2i" raw pair: A0 Y0 Cb, A1 Y1 Cr.
        const auto body = BodyFromBits("1 " + Ten(as[i]) + Ten(502) + Ten(512) + Ten(as[i]) + Ten(502) + Ten(512));
        const auto run = [&](Dst d) { return Decode(ScalarRoutine(kAlpha, d), 2, 1, body, AtWordZero()).image; };
        SCOPED_TRACE("A " + std::to_string(as[i]));
        EXPECT_EQ(run(Dst::kr408)[0], r408[i]);
        EXPECT_EQ(run(Dst::kBGRA)[3], r408[i]);
        EXPECT_EQ(run(Dst::kVRGB)[0], r408[i]);
        EXPECT_EQ(run(Dst::kv408)[3], as[i] >> 2);
        EXPECT_EQ(run(Dst::kVUYA)[3], as[i] >> 2);
        EXPECT_EQ(LE16(run(Dst::kV416))[3], as[i] << 6);
        EXPECT_EQ(LE16(run(Dst::kA46L))[3], wide[i]);
    }
    const auto body = BodyFromBits(RawRow({{502, 512, 502, 512}}));
    struct Fill {
        Dst dst;
        size_t at;  // byte of the alpha, or 16-bit word for the wide formats
        uint32_t opaque, transparent;
    };
    for (const Fill f : {Fill{Dst::kr408, 0, 255, 0}, Fill{Dst::kVUYA, 3, 235, 0}, Fill{Dst::kv408, 3, 235, 0},
                         Fill{Dst::kV416, 3, 0xEB00, 0x1000}, Fill{Dst::k32, 0, 255, 0}, Fill{Dst::kVRGB, 0, 255, 0},
                         Fill{Dst::kb64a, 0, 0xF0FF, 0}, Fill{Dst::kL64A, 0, 0xFFF0, 0}})
        for (const uint32_t oa : {1u, 0x80u, 0xFFu, 0x1FFu, 0u, 0x100u, 0xFF00u}) {
            DecodeOptions o = AtWordZero();
            o.opaqueAlpha = oa;
            const auto image = Decode(ScalarRoutine(kPlain, f.dst), 2, 1, body, o).image;
            const bool wide = Info(f.dst).unitBytes == 8;
            EXPECT_EQ(wide ? LE16(image)[f.at] : image[f.at], (oa & 0xFF) ? f.opaque : f.transparent)
                << Info(f.dst).name << " opaqueAlpha " << oa;
        }
}

TEST(YCbCr10bv422i, TwentyFiveRoutinesASourceAndFiveSse2)
{
    EXPECT_EQ(RoutinesOf({kPlain}, false).size(), 25u);
    EXPECT_EQ(RoutinesOf({kAlpha}, false).size(), 25u);
    EXPECT_EQ(RoutinesOf({kPlain, kAlpha}, true).size(), 60u);
}

}  // namespace
}  // namespace nacre::test
