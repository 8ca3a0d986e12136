// The component file: the resource fork after the library image, its trailer, every
// resource of the eight components, and their registration by the in-process QuickTime.
#include <fstream>
#include <map>

#include "component_harness.h"
#include "platform/quicktime/resource_fork.h"

namespace nacre::component::test {
namespace {

using qt::rsrc::Resource;

// Read once for every test: the file carries the library's debugging information (tens of
// megabytes), which the sanitizer build reads slowly.
const std::vector<uint8_t>& ComponentFileBytes()
{
    // The stream opens at its end, so tellg gives the byte count, and seekg(0) rewinds it before
    // the single read. If the file can't be opened the vector stays empty.
    static const std::vector<uint8_t> bytes = [] {
        std::ifstream in(NACRE_COMPONENT_FILE, std::ios::binary | std::ios::ate);
        std::vector<uint8_t> b(in ? size_t(in.tellg()) : 0);
        in.seekg(0);
        in.read(reinterpret_cast<char*>(b.data()), std::streamsize(b.size()));
        return b;
    }();
    return bytes;
}

// Reads a big-endian word at any offset, aligned or not. There is no bounds check, so the caller
// must know that at + 3 lies inside b.
uint32_t Big32(const std::vector<uint8_t>& b, size_t at)
{
    // Each byte is widened to unsigned before its shift: a byte of 0x80 or more shifted by 24
    // would not fit a signed int.
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
// The 16 bits are taken as signed, which resource ids need: bytes BF B9 are 49081 unsigned and
// come back as -16455, the id of the shared icons.
int16_t Big16(const std::vector<uint8_t>& b, size_t at) { return int16_t(b[at] << 8 | b[at + 1]); }
// The byte at `at` is the length and the characters follow it. Whatever comes after them is
// ignored, so padding needs a check of its own.
std::string Pascal(const std::vector<uint8_t>& b, size_t at = 0)
{
    return std::string(b.begin() + at + 1, b.begin() + at + 1 + b[at]);
}

// Fixture that parses the file again for each test. The bytes are shared by reference, while the
// list of resources belongs to the one test.
struct ComponentFile : ::testing::Test {
    const std::vector<uint8_t>& file = ComponentFileBytes();
    std::vector<Resource> resources;

    // The trailer comes first because it alone tells where the fork starts and how long it is. A
    // failed ASSERT here keeps the test body from running, so the tests can take a parsed fork for
    // granted.
    void SetUp() override
    {
        std::string error;
        auto trailer = qt::rsrc::ReadTrailer(file, &error);
        ASSERT_TRUE(trailer) << error;
        auto fork = qt::rsrc::ReadFork(std::span(file).subspan(trailer->forkOffset, trailer->forkLength), &error);
        ASSERT_TRUE(fork) << error;
        resources = *fork;
    }
    // Finds a resource by type and id in a linear search. The array parameter accepts just four
    // characters and their zero. The reference points into `resources`, so it holds as long as
    // that vector is unchanged.
    const Resource& Get(const char (&type)[5], int16_t id) const
    {
        for (const Resource& r : resources)
            if (r.type == Q(type) && r.id == id) return r;
        // A missing resource is recorded as a non-fatal failure, and a reference must still be
        // returned. The static empty one outlives the call, and a size assertion on its data then
        // ends the test.
        static const Resource none;
        ADD_FAILURE() << type << " " << id << " missing";
        return none;
    }
};

// Reads the trailer's raw bytes instead of using ReadTrailer's result, so the layout is checked
// independently of the parser that SetUp relies on.
TEST_F(ComponentFile, TrailerFindsTheForkAfterTheImage)
{
    const size_t end = file.size() - qt::rsrc::kTrailerBytes;
    EXPECT_EQ(Big32(file, end), Q("data"));
    EXPECT_EQ(Big32(file, end + 4), 0u);
    EXPECT_EQ(Big32(file, end + 12), Q("rsrc"));
    const uint32_t imageLength = Big32(file, end + 8), forkOffset = Big32(file, end + 16),
                   forkLength = Big32(file, end + 20);
    // The data part starts at 0, so its length is also the offset where the fork begins: nothing
    // lies between image and fork.
    EXPECT_EQ(imageLength, forkOffset);
    // The sum is made in 64 bits; in 32 bits a huge length could wrap to a small value and pass.
    // Less than `end` is allowed because padding may follow the fork.
    EXPECT_LE(uint64_t(forkOffset) + forkLength, end);
    EXPECT_EQ(std::string(file.begin() + end + 24, file.begin() + end + 35), "mkQuickTime");
    EXPECT_EQ(file[end + 35], 0xAA);
    // The library image is the platform's (PE on Windows, ELF here); between the fork and the
    // trailer only zero bytes.
#ifdef _WIN32
    EXPECT_EQ(std::string(file.begin(), file.begin() + 2), "MZ");
#else
    // An ELF image has the byte 0x7F before these letters, so the comparison starts at 1.
    EXPECT_EQ(std::string(file.begin() + 1, file.begin() + 4), "ELF");
#endif
    EXPECT_TRUE(
        std::all_of(file.begin() + forkOffset + forkLength, file.begin() + end, [](uint8_t b) { return b == 0; }));
    // The fork's data area starts at 256.
    EXPECT_EQ(Big32(file, forkOffset), 256u);
}

// Checks the order of the types, then that each expected resource occurs once, then the total,
// which together rule out additional resources.
TEST_F(ComponentFile, ResourceTypesAndIds)
{
    std::vector<uint32_t> typeOrder;
    std::map<std::pair<uint32_t, int16_t>, int> count;
    for (const Resource& r : resources) {
        // A type is added only when it differs from the one before. Resources of one type that
        // don't stand together would list it twice and fail the comparison.
        if (typeOrder.empty() || typeOrder.back() != r.type) typeOrder.push_back(r.type);
        ++count[{r.type, r.id}];
    }
    const std::vector<uint32_t> expectedOrder = {Q("thng"), Q("thnr"), Q("cdci"), Q("cpix"), Q("avvd"), Q("strn"),
                                                 Q("dlle"), Q("stri"), Q("icl4"), Q("icl8"), Q("ICN#"), Q("ics#"),
                                                 Q("ics8"), Q("ics4"), Q("PICT"), Q("vers")};
    EXPECT_EQ(typeOrder, expectedOrder);
    for (const ComponentNames& n : kComponentNames)
        for (const char* type : {"thng", "thnr", "cdci", "cpix", "avvd", "strn", "dlle", "stri"})
            EXPECT_EQ((count[{NACRE_FOUR_CC(type[0], type[1], type[2], type[3]), n.kind->resourceId}]), 1) << type;
    // The icons and the picture exist once, under one id that all eight components share.
    for (uint32_t shared : {Q("icl4"), Q("icl8"), Q("ICN#"), Q("ics#"), Q("ics8"), Q("ics4"), Q("PICT")})
        EXPECT_EQ((count[{shared, int16_t(-16455)}]), 1);
    EXPECT_EQ((count[{Q("vers"), int16_t(1)}]), 1);
    EXPECT_EQ((count[{Q("vers"), int16_t(2)}]), 1);
    // Eight types for each of eight components, seven shared resources and two versions: 64 + 7 +
    // 2 = 73.
    EXPECT_EQ(resources.size(), 8u * 8 + 7 + 2);
    // Icon sizes: 32x32 at 4 and 8 bits, 1-bit icon and mask, and the 16x16 ones.
    EXPECT_EQ(Get("icl4", -16455).data.size(), 512u);
    EXPECT_EQ(Get("icl8", -16455).data.size(), 1024u);
    // 32 x 32 bits are 128 bytes, and the mask takes as many again.
    EXPECT_EQ(Get("ICN#", -16455).data.size(), 256u);
    EXPECT_EQ(Get("ics#", -16455).data.size(), 64u);
    EXPECT_EQ(Get("ics8", -16455).data.size(), 256u);
    EXPECT_EQ(Get("ics4", -16455).data.size(), 128u);
}

// Follows each component's record to the resources it names. The two arrays run in parallel, so a
// component added or moved must change in both at the same index.
TEST_F(ComponentFile, RegistrationRecords)
{
    const OSType subtypes[] = {Q("Ncr0"), Q("Ncr7"), Q("Ncr1"), Q("Ncr5"), Q("Ncr2"), Q("Ncr6"), Q("Ncr3"), Q("Ncr4")};
    const int16_t ids[] = {23584, 23606, 23586, 23598, 23588, 23600, 23592, 23596};
    for (int c = 0; c < 8; ++c) {
        const int16_t id = ids[c];
        SCOPED_TRACE(id);
        const std::vector<uint8_t>& t = Get("thng", id).data;
        // Must come before the fixed-offset reads, the last of which takes bytes 74 and 75.
        ASSERT_EQ(t.size(), 76u);
        EXPECT_EQ(Big32(t, 0), Q("imdc"));
        EXPECT_EQ(Big32(t, 4), subtypes[c]);
        EXPECT_EQ(Big32(t, 8), Q("FnLk"));
        EXPECT_EQ(Big32(t, 12), 0u);
        EXPECT_EQ(Big32(t, 16), 0u);
        // The code reference in the head of the record is empty; the platform entry further down
        // names the code, as 'dlle' with the component's id.
        EXPECT_EQ(Big32(t, 20), 0u);
        EXPECT_EQ(Big16(t, 24), 0);
        // A reference is a four-byte type and a two-byte id, packed without padding. So the next
        // one starts at 32 and later 32-bit fields are not on multiples of four.
        EXPECT_EQ(Big32(t, 26), Q("strn"));
        EXPECT_EQ(Big16(t, 30), id);
        EXPECT_EQ(Big32(t, 32), Q("stri"));
        EXPECT_EQ(Big16(t, 36), id);
        EXPECT_EQ(Big32(t, 38), Q("icl8"));
        EXPECT_EQ(Big16(t, 42), -16455);
        EXPECT_EQ(Big32(t, 44), 0x280u);
        EXPECT_EQ(Big32(t, 48), 9u);
        EXPECT_EQ(Big16(t, 52), -16455);
        // One platform entry follows, from 58 to 69.
        EXPECT_EQ(Big32(t, 54), 1u);
        EXPECT_EQ(Big32(t, 58), 0x10200020u);
        EXPECT_EQ(Big32(t, 62), Q("dlle"));
        EXPECT_EQ(Big16(t, 66), id);
        EXPECT_EQ(Big16(t, 68), 4);
        // This reference leads to the map that is read next.
        EXPECT_EQ(Big32(t, 70), Q("thnr"));
        EXPECT_EQ(Big16(t, 74), id);

        const std::vector<uint8_t>& map = Get("thnr", id).data;
        ASSERT_EQ(map.size(), 48u);
        const OSType publicTypes[] = {Q("cdci"), Q("cpix"), Q("avvd")};
        // Each 16-byte entry pairs a public type and id with the real ones. For the first
        // component, 'cdci' 1 leads to 'cdci' 23584, so every component can offer its resources
        // under id 1.
        for (int e = 0; e < 3; ++e) {
            EXPECT_EQ(Big32(map, 16 * e), publicTypes[e]);
            EXPECT_EQ(Big16(map, 16 * e + 4), 1);
            EXPECT_EQ(Big16(map, 16 * e + 6), 0);
            EXPECT_EQ(Big32(map, 16 * e + 8), publicTypes[e]);
            EXPECT_EQ(Big16(map, 16 * e + 12), id);
            EXPECT_EQ(Big16(map, 16 * e + 14), 0);
        }
        // The private data begins with the component's own subtype, which ties it to the record
        // above.
        EXPECT_EQ(Big32(Get("avvd", id).data, 0), subtypes[c]);
    }
}

TEST_F(ComponentFile, NamesEntryPointsAndDescriptions)
{
    // Name and family are separate literals because one can't be derived from the other: 23586 has
    // "8bf" in its name and "8b" in its description.
    const struct {
        int16_t id;
        const char* exportName;
        const char* name;
        const char* family;
    } rows[] = {
        {23584, "Qd_", "Nacre", ""},
        {23606, "Qd0", "Nacre RGB[A] 10bf", " RGB[A] 10bf"},
        {23586, "Qd1", "Nacre RGB[A] 8bf", " RGB[A] 8b"},
        {23598, "Qd2", "Nacre Y'CbCr[A] 10bv 4:4:4[:4]", " Y'CbCr[A] 10bv 4:4:4[:4]"},
        {23588, "Qd3", "Nacre Y'CbCr[A] 8bv 4:4:4[:4]", " Y'CbCr[A] 8bv 4:4:4[:4]"},
        {23600, "Qd4", "Nacre Y'CbCr[A] 10bv 4:2:2[:4]", " Y'CbCr[A] 10bv 4:2:2[:4]"},
        {23592, "Qd5", "Nacre Y'CbCr[A] 8bv 4:2:2[:4]", " Y'CbCr[A] 8bv 4:2:2[:4]"},
        {23596, "Qd6", "Nacre Y'CbCr 8bw 4:2:2", " Y'CbCr 8bw 4:2:2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const std::vector<uint8_t>& dlle = Get("dlle", row.id).data;
        // The length 4 takes in the literal's terminator, so this comparison works for export
        // names of exactly three characters.
        EXPECT_EQ(std::string(dlle.begin(), dlle.end()), std::string(row.exportName, 4));  // name and its zero
        EXPECT_EQ(Pascal(Get("strn", row.id).data), row.name);
        EXPECT_EQ(Pascal(Get("stri", row.id).data),
                  std::string("Decodes the perfect-fidelity Nacre\xAA") + row.family + " format from FenLark Inc.");
    }
}

TEST_F(ComponentFile, CodecInfoAndPixelFormats)
{
    // For the pixel formats a row holds the count and the two ends of the list; the entries
    // between them are not compared.
    const struct {
        int16_t id;
        const char* typeName;
        uint32_t compressFlags, formatFlags;
        size_t formats;
        OSType first, last;
    } rows[] = {
        {23584, "Nacre", 0x10200020, 0x1060, 35, 32, Q("yuv2")},
        {23606, "Nacre RGBA 10bf", 0x10200020, 0x1060, 34, Q("b64a"), Q("UYVY")},
        {23586, "Nacre RGB[A] 8bf", 0, 0x1060, 34, 32, Q("UYVY")},
        {23598, "Nacre Y'CbCr[A] 10bv 4:4:4[:4]", 0x10200020, 0x1060, 31, Q("V416"), Q("24BG")},
        {23588, "Nacre Y'CbCr[A] 8bv 4:4:4[:4]", 0x10200020, 0x1060, 33, Q("v408"), Q("24BG")},
        {23600, "Nacre Y'CbCr[A] 10bv 4:2:2[:4]", 0x10200020, 0x1060, 33, Q("v210"), Q("24BG")},
        {23592, "Nacre Y'CbCr[A] 8bv 4:2:2[:4]", 0x10200020, 0x1060, 33, Q("2vuy"), Q("24BG")},
        {23596, "Nacre Y'CbCr 8bw 4:2:2", 0x10200020, 0x1040, 2, Q("yuvu"), Q("yuv2")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const std::vector<uint8_t>& c = Get("cdci", row.id).data;
        ASSERT_EQ(c.size(), 72u);
        EXPECT_EQ(Pascal(c), row.typeName);
        // The name field is 32 bytes with its length byte, and the unused rest must be zero. The
        // longest names have 30 characters, which leaves one byte to check.
        EXPECT_TRUE(std::all_of(c.begin() + 1 + c[0], c.begin() + 32, [](uint8_t b) { return b == 0; }));
        EXPECT_EQ(Big16(c, 32), 0);
        EXPECT_EQ(Big16(c, 34), 0x0280);
        EXPECT_EQ(Big32(c, 36), Q("FnLk"));
        // The same word as in the platform entry of the 'thng' record. It is equal for all rows,
        // unlike the compress flags after it, which are 0 for 23586.
        EXPECT_EQ(Big32(c, 40), 0x10200020u);
        EXPECT_EQ(Big32(c, 44), row.compressFlags);
        EXPECT_EQ(Big32(c, 48), row.formatFlags);
        EXPECT_EQ(c[52], 255);
        EXPECT_EQ(c[53], 255);
        EXPECT_EQ(Big16(c, 54), 205);
        EXPECT_EQ(Big16(c, 56), 236);
        EXPECT_EQ(c[58], 166);
        EXPECT_EQ(c[59], 0);
        EXPECT_EQ(Big16(c, 60), 1);
        EXPECT_EQ(Big16(c, 62), 1);
        EXPECT_EQ(Big32(c, 64), 0u);
        EXPECT_EQ(Big32(c, 68), 0u);
        const std::vector<uint8_t>& cpix = Get("cpix", row.id).data;
        // Four bytes per format, so 35 formats make 140 bytes. The assertion also protects the
        // read at size - 4 below.
        ASSERT_EQ(cpix.size(), 4 * row.formats);
        EXPECT_EQ(Big32(cpix, 0), row.first);
        EXPECT_EQ(Big32(cpix, cpix.size() - 4), row.last);
    }
}

TEST_F(ComponentFile, VersionResources)
{
    for (int16_t id : {1, 2}) {
        const std::vector<uint8_t>& v = Get("vers", id).data;
        ASSERT_GE(v.size(), 7u);
        EXPECT_EQ(v[0], 0x02);
        EXPECT_EQ(v[1], 0x80);
        EXPECT_EQ(v[2], 0x80);
        EXPECT_EQ(v[3], 0x0A);
        EXPECT_EQ(Big16(v, 4), 0);
        // The text spells the number in the bytes before it: 0x02 is 2, 0x80 gives the digits 8
        // and 0, and 0x0A is 10.
        EXPECT_EQ(Pascal(v, 6), "2.8.0.10");
    }
}

// Goes through the registration itself and not the parsed fork. Entry i of kComponentNames must
// describe the i-th registered component, so the order of that table matters.
TEST(Registration, TheEightComponentsRegisterFromTheFile)
{
    ResetMachine();
    const std::vector<Component>& components = RegisteredComponents();
    ASSERT_EQ(components.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        const ComponentNames& n = kComponentNames[i];
        const auto details = qt::GetComponentDetails(components[i]);
        ASSERT_TRUE(details);
        EXPECT_EQ(details->description.componentType, Q("imdc"));
        EXPECT_EQ(details->description.componentSubType, n.kind->subtype);
        EXPECT_EQ(details->description.componentManufacturer, Q("FnLk"));
        EXPECT_EQ(details->version, 0x280u);
        EXPECT_EQ(details->resourceId, n.kind->resourceId);
        EXPECT_EQ(details->exportName, n.exportName);
        EXPECT_EQ(details->name, n.name);
        // Looking the component up by subtype must give the same one as its place in the list.
        EXPECT_EQ(ComponentFor(n.kind->subtype), components[i]);
    }
    // The same file again: every component is already there at its version.
    std::vector<Component> again;
    EXPECT_EQ(qt::RegisterComponentFile(NACRE_COMPONENT_FILE, &again, nullptr), noErr);
    EXPECT_TRUE(again.empty());
}

}  // namespace
}  // namespace nacre::component::test
