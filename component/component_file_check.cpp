// The read-back check of a Windows component file: reads "NacreVideo Reader.qtx" back and
// compares it with what QuickTime for Windows and the components rely on. The
// expected values are written out here on their own, not taken from the code that makes
// the file:
//   - PE headers: a DLL for the named processor (i386 with PE32, or x86-64 with PE32+),
//     no COFF symbol table after the sections;
//   - exports: the library name, exactly DllMain, Qd0 ... Qd6 and Qd_, undecorated, with
//     their ordinals, each in the image's code; DllMain's code returns TRUE and, on 32-bit
//     Windows, pops its three arguments (__stdcall);
//   - imports: Windows' own libraries only (no QuickTime file, no MinGW run-time library);
//   - the resource fork directly after the last section: a standard fork (data at 256, the
//     map after the data, map and resource attributes 0, no names), the resource types in
//     their order, one resource of each component type per component, the shared icons,
//     picture and two 'vers';
//   - every 'thng' record field by field, every 'dlle' name (and that it is exported), every
//     'avvd' subtype and 'strn' name;
//   - the 36-byte trailer: image offset 0, image length and fork offset both the end of the
//     last section, the fork length, zero bytes up to the trailer, "mkQuickTime" and 0xAA.
#include "component/component_file_check.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace {

// Collects the lines that become report.failures. CheckComponentFile empties it before and after a
// run, so one file's findings don't reach the next report; being thread-local, it keeps checks
// running on different threads apart.
thread_local std::vector<std::string> gFailures;  // of the file being checked

// A failed check is recorded and the run goes on, so one pass can list several differences. Code
// that needs a condition to hold before reading further must test it again itself, as the callers
// do with offsets and sizes.
void Expect(bool ok, const std::string& what)
{
    if (!ok) gFailures.push_back(what);
}

std::string Hex(uint64_t v)
{
    // The longest result is "0x" and 16 digits, 19 bytes with the terminating zero, so 24 are
    // enough.
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(v));
    return text;
}

// Takes the bytes from the highest down, the reverse of Q: 0x74686E67 becomes 'thng', quotes
// included.
std::string FourCC(uint32_t v)
{
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) s += char(v >> shift);
    return "'" + s + "'";
}

// Packs the first character into the highest byte, so the result compares directly with a
// four-byte Be read: "thng" gives 0x74686E67. The argument must have at least four characters; the
// casts through uint8_t keep a character above 0x7F from being sign-extended.
constexpr uint32_t Q(const char* s)
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint8_t(s[3]);
}

// Bounded reads: a read outside the bytes is a failure of the file, reported once.
struct Bytes {
    std::span<const uint8_t> b;
    // Once set it stays set for the whole run, since CheckComponentFile passes one Bytes to each
    // stage. The loops that test it stop at the first read out of range, and a final Expect there
    // turns it into a failure.
    bool bad = false;

    bool Has(uint64_t at, uint64_t n)
    {
        // Subtracting rather than adding at + n keeps a huge offset from wrapping round. With 100
        // bytes, at 96 and n 8, the test is 8 <= 4 and fails; UINT64_MAX, which FileOffset gives
        // for an unmapped address, fails the first half.
        if (at <= b.size() && n <= b.size() - at) return true;
        bad = true;
        return false;
    }
    // Little-endian, as PE headers are: starts with the last byte, so 4C 01 reads as 0x014C. A
    // read out of range gives 0 and sets bad, so a 0 alone doesn't show that the field was there.
    uint32_t Le(uint64_t at, int n)
    {
        if (!Has(at, uint64_t(n))) return 0;
        uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = v << 8 | b[at + uint64_t(i)];
        return v;
    }
    // Big-endian, as the resource fork and the trailer are: 4D 5A reads as 0x4D5A. It also serves
    // for signatures in the PE part that are compared in byte order. Out of range it gives 0 and
    // sets bad, like Le.
    uint32_t Be(uint64_t at, int n)
    {
        if (!Has(at, uint64_t(n))) return 0;
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = v << 8 | b[at + uint64_t(i)];
        return v;
    }
    // Stops at the zero byte or after 256 characters, whichever comes first. Text that meets the
    // end of the file before its zero sets bad, because Has is asked before each byte is read.
    std::string CString(uint64_t at)
    {
        std::string s;
        while (Has(at, 1) && b[at] != 0 && s.size() < 256) s += char(b[at++]);
        return s;
    }
};

// ---- the PE image ----------------------------------------------------------------------

struct Section {
    // The order matters: CheckPe fills this by position, and the section header in the file stores
    // the virtual size before the address and the file size before the file offset.
    uint32_t rva, virtualSize, fileOffset, fileSize, characteristics;
};

// What CheckPe learns from the headers and the later stages need: end places the resource fork,
// and the exports are matched against the expected names and the 'dlle' resources.
struct Image {
    std::vector<Section> sections;
    uint64_t end = 0;  // the end of the last section's data in the file
    std::vector<std::pair<std::string, uint32_t>> exports;  // name, ordinal
    // Runs parallel to exports: CheckPe appends to both in the same step, and CheckExports uses
    // one index for the two.
    std::vector<uint32_t> exportRvas;                       // of the named exports, in order
};

// A section's file size is padded to the file alignment, and its virtual size can be larger where
// memory is zero-filled, so the greater of the two bounds the range. Gives null when no section
// holds the address.
const Section* SectionOf(const Image& image, uint32_t rva)
{
    for (const Section& s : image.sections)
        if (rva >= s.rva && rva < s.rva + std::max(s.virtualSize, s.fileSize)) return &s;
    return nullptr;
}

// Turns an address in the loaded image into a position in the file: with a section at address
// 0x1000 stored at 0x400, 0x1010 becomes 0x410. An address in no section becomes UINT64_MAX, which
// Bytes::Has refuses.
uint64_t FileOffset(const Image& image, uint32_t rva)
{
    const Section* s = SectionOf(image, rva);
    return s ? uint64_t(s->fileOffset) + (rva - s->rva) : UINT64_MAX;
}

constexpr uint32_t kCodeSection = 0x20000000;  // IMAGE_SCN_MEM_EXECUTE

// Reads the headers first, then the section table, then the directories. That order is needed:
// export and import tables are given as image addresses, and FileOffset can translate these only
// once image.sections is filled. Failed checks don't end the function; a bad read returns 0 and
// stops the loops.
Image CheckPe(Bytes& f, bool is32)
{
    Image image;
    Expect(f.Be(0, 2) == 0x4D5A, "no MZ header");
    // The DOS header holds the file offset of the PE signature at 0x3C. The 20-byte COFF header
    // follows the four signature bytes, hence the offsets from pe + 4 to pe + 22.
    const uint32_t pe = f.Le(0x3C, 4);
    Expect(f.Be(pe, 4) == 0x50450000, "no PE signature");
    const uint32_t machine = f.Le(pe + 4, 2);
    Expect(machine == (is32 ? 0x14Cu : 0x8664u), "machine " + Hex(machine));
    const uint32_t sectionCount = f.Le(pe + 6, 2);
    // The two fields are the symbol table's file offset and its number of symbols. A table there
    // would lie after the sections, where the fork has to start.
    Expect(f.Le(pe + 12, 4) == 0 && f.Le(pe + 16, 4) == 0, "a COFF symbol table follows the sections");
    const uint32_t optionalBytes = f.Le(pe + 20, 2);
    const uint32_t characteristics = f.Le(pe + 22, 2);
    // 0x2000 marks a DLL and 0x0002 an executable image; both bits must be set, and other bits are
    // left to differ.
    Expect((characteristics & 0x2002) == 0x2002, "not an executable DLL image: characteristics " + Hex(characteristics));
    if (is32) Expect((characteristics & 0x0100) != 0, "not marked as a 32-bit image");
    const uint64_t optional = pe + 24;
    const uint32_t magic = f.Le(optional, 2);
    Expect(magic == (is32 ? 0x10Bu : 0x20Bu), "optional header magic " + Hex(magic));
    // The data directories follow the fixed part of the optional header, 96 bytes in PE32 and 112
    // in PE32+, where some fields are 64 bits wide. The four bytes just before them hold their
    // count. Each entry is 8 bytes, so exports are at +0 and imports at +8.
    const uint64_t directories = optional + (is32 ? 96 : 112);
    const uint32_t directoryCount = f.Le(directories - 4, 4);
    Expect(directoryCount >= 2, "no export and import directories");

    // The section table starts after the optional header's stated size, not after a fixed one,
    // because the number of directories can vary.
    const uint64_t table = optional + optionalBytes;
    for (uint32_t i = 0; i < sectionCount && !f.bad; ++i) {
        const uint64_t at = table + 40 * uint64_t(i);
        Section s{f.Le(at + 12, 4), f.Le(at + 8, 4), f.Le(at + 20, 4), f.Le(at + 16, 4), f.Le(at + 36, 4)};
        image.sections.push_back(s);
        // A section without file data, such as one of zero-filled memory, says nothing about where
        // the file's image ends, so it is passed over. Taking the maximum makes the result
        // independent of the table's order.
        if (s.fileSize != 0) image.end = std::max(image.end, uint64_t(s.fileOffset) + s.fileSize);
    }
    Expect(!image.sections.empty(), "no sections");

    // Exports.
    const uint32_t exportRva = f.Le(directories, 4);
    const uint64_t exports = FileOffset(image, exportRva);
    Expect(exportRva != 0 && exports != UINT64_MAX, "no export table");
    if (exportRva != 0 && exports != UINT64_MAX) {
        const std::string name = f.CString(FileOffset(image, f.Le(exports + 12, 4)));
        Expect(name == "NacreVideo Reader.qtx", "library name \"" + name + "\"");
        const uint32_t base = f.Le(exports + 16, 4);
        const uint32_t functionCount = f.Le(exports + 20, 4);
        const uint32_t nameCount = f.Le(exports + 24, 4);
        const uint64_t functions = FileOffset(image, f.Le(exports + 28, 4));
        const uint64_t names = FileOffset(image, f.Le(exports + 32, 4));
        const uint64_t ordinals = FileOffset(image, f.Le(exports + 36, 4));
        // With CheckExports finding each of the nine expected names, a count of nine leaves no
        // room for a further export.
        Expect(functionCount == 9 && nameCount == 9,
               "exports " + std::to_string(functionCount) + " functions, " + std::to_string(nameCount) + " names");
        // The limit of 64 keeps a damaged count from causing a long run of reads and messages; a
        // count other than nine has already been reported.
        for (uint32_t i = 0; i < nameCount && i < 64 && !f.bad; ++i) {
            const std::string exportName = f.CString(FileOffset(image, f.Le(names + 4 * uint64_t(i), 4)));
            // Names and functions are linked through the ordinal table: entry i there gives the
            // index into the function table for name i. The published ordinal is that index plus
            // the base, so index 0 with base 1 is ordinal 1.
            const uint32_t index = f.Le(ordinals + 2 * uint64_t(i), 2);
            const uint32_t rva = f.Le(functions + 4 * uint64_t(index), 4);
            image.exports.emplace_back(exportName, base + index);
            image.exportRvas.push_back(rva);
            const Section* s = SectionOf(image, rva);
            Expect(s && (s->characteristics & kCodeSection) != 0, exportName + " does not point into code");
        }
    }

    // Imports: one descriptor of 20 bytes per library, ending with an empty one.
    const uint32_t importRva = f.Le(directories + 8, 4);
    const uint64_t imports = FileOffset(image, importRva);
    Expect(importRva != 0 && imports != UINT64_MAX, "no import table");
    if (importRva != 0 && imports != UINT64_MAX) {
        // Offset 12 of a descriptor holds the address of the library's name, and 0 there marks the
        // end. A read past the file also gives 0 and sets bad, so a table without an end still
        // stops the loop.
        for (uint64_t at = imports; !f.bad && f.Le(at + 12, 4) != 0; at += 20) {
            std::string dll = f.CString(FileOffset(image, f.Le(at + 12, 4)));
            // Windows matches library names without regard to case, so KERNEL32.dll and
            // kernel32.dll must compare equal. The cast avoids passing tolower a negative value.
            for (char& c : dll) c = char(std::tolower(static_cast<unsigned char>(c)));
            Expect(dll == "kernel32.dll" || dll == "advapi32.dll" || dll == "version.dll" || dll == "msvcrt.dll",
                   "imports " + dll + ", which is not one of Windows' own libraries kernel32, advapi32, version "
                                      "and msvcrt");
        }
    }
    return image;
}

struct ExpectedExport {
    const char* name;
    uint32_t ordinal;
};
constexpr ExpectedExport kExports[] = {{"DllMain", 1}, {"Qd0", 2}, {"Qd1", 3}, {"Qd2", 4}, {"Qd3", 5},
                                       {"Qd4", 6},     {"Qd5", 7}, {"Qd6", 8}, {"Qd_", 9}};

// Matches by name, not position, so the order of the export table plays no part. DllMain gets a
// further check of its code bytes, read through the address CheckPe stored at the same index.
void CheckExports(Bytes& f, const Image& image, bool is32)
{
    for (const ExpectedExport& e : kExports) {
        bool found = false;
        for (size_t i = 0; i < image.exports.size(); ++i) {
            if (image.exports[i].first != e.name) continue;
            found = true;
            Expect(image.exports[i].second == e.ordinal, std::string(e.name) + " has ordinal " +
                                                             std::to_string(image.exports[i].second) + ", not " +
                                                             std::to_string(e.ordinal));
            if (std::string(e.name) == "DllMain") {
                // mov eax, 1, then ret 12 (__stdcall: the callee pops its three 4-byte
                // arguments) on 32-bit Windows, ret on 64-bit Windows.
                const std::vector<uint8_t> code = is32 ? std::vector<uint8_t>{0xB8, 1, 0, 0, 0, 0xC2, 12, 0}
                                                       : std::vector<uint8_t>{0xB8, 1, 0, 0, 0, 0xC3};
                const uint64_t at = FileOffset(image, image.exportRvas[i]);
                // Has comes before the loop because f.b is indexed directly there; when it fails,
                // same is false and no byte is read.
                bool same = at != UINT64_MAX && f.Has(at, code.size());
                for (size_t k = 0; same && k < code.size(); ++k) same = f.b[at + k] == code[k];
                Expect(same, is32 ? "DllMain is not \"return TRUE\" popping its 12 bytes of arguments"
                                  : "DllMain is not \"return TRUE\"");
            }
        }
        Expect(found, std::string("no export named ") + e.name);
    }
    // Catches names as compilers decorate them, such as a leading underscore or a trailing "@12"
    // of __stdcall. Qd_ has an underscore of its own and is let through by name.
    for (const auto& [name, ordinal] : image.exports)
        Expect(name.find_first_of("@_?") == std::string::npos || name == "Qd_", "decorated or unexpected export " + name);
}

// ---- the resource fork and trailer ------------------------------------------------------

struct Resource {
    uint32_t type;
    int16_t id;
    // Points past the four-byte length that precedes the data in the fork, and counts from the
    // start of the file, so it can be passed to Bytes as it is.
    uint64_t at;  // the data, within the file
    uint32_t size;
};

// One row ties together what must agree for a component: its id is shared by its 'thng', 'dlle',
// 'avvd', 'strn' and other resources, and exportName must be both the text of the 'dlle' and a
// name in the export table.
struct ComponentRow {
    const char* exportName;
    int16_t id;
    const char* subtype;
    const char* name;
};
// The eight components: export, resource id, subtype and name.
constexpr ComponentRow kComponents[] = {
    {"Qd_", 23584, "Ncr0", "Nacre"},
    {"Qd0", 23606, "Ncr7", "Nacre RGB[A] 10bf"},
    {"Qd1", 23586, "Ncr1", "Nacre RGB[A] 8bf"},
    {"Qd2", 23598, "Ncr5", "Nacre Y'CbCr[A] 10bv 4:4:4[:4]"},
    {"Qd3", 23588, "Ncr2", "Nacre Y'CbCr[A] 8bv 4:4:4[:4]"},
    {"Qd4", 23600, "Ncr6", "Nacre Y'CbCr[A] 10bv 4:2:2[:4]"},
    {"Qd5", 23592, "Ncr3", "Nacre Y'CbCr[A] 8bv 4:2:2[:4]"},
    {"Qd6", 23596, "Ncr4", "Nacre Y'CbCr 8bw 4:2:2"},
};
// Resource ids are signed 16-bit numbers. In the file this one is stored as 65536 - 16455 = 49081,
// or 0xBFB9.
constexpr int16_t kIconId = -16455;
// CheckResources uses this both as the required order of types and as the list of types to count.
// A type added here is expected eight times unless that function gives it a case of its own.
constexpr const char* kTypeOrder[] = {"thng", "thnr", "cdci", "cpix", "avvd", "strn", "dlle", "stri",
                                      "icl4", "icl8", "ICN#", "ics#", "ics8", "ics4", "PICT", "vers"};

// Walks the fork's map; the resources in map order.
std::vector<Resource> ReadFork(Bytes& f, uint64_t fork, uint32_t forkLength)
{
    std::vector<Resource> out;
    // The fork's header is four big-endian numbers: data offset, map offset, data length and map
    // length, the offsets counted from the start of the fork.
    const uint32_t dataOffset = f.Be(fork, 4), mapOffset = f.Be(fork + 4, 4);
    const uint32_t dataLength = f.Be(fork + 8, 4), mapLength = f.Be(fork + 12, 4);
    Expect(dataOffset == 256, "fork data at " + std::to_string(dataOffset) + ", not 256");
    Expect(uint64_t(mapOffset) == uint64_t(dataOffset) + dataLength, "the fork's map does not follow its data");
    Expect(uint64_t(mapOffset) + mapLength == forkLength, "the fork's map does not end the fork");
    // The checks above only record failures, so the extent is tested again before the map is
    // followed. Returning nothing here makes the later resource checks fail as well.
    if (!f.Has(fork, forkLength) || uint64_t(mapOffset) + mapLength > forkLength) return out;
    const uint64_t map = fork + mapOffset;
    Expect(f.Be(map, 16) == f.Be(fork, 16) && f.Be(map + 4, 4) == mapOffset && f.Be(map + 8, 4) == dataLength &&
               f.Be(map + 12, 4) == mapLength,
           "the map does not repeat the fork header");
    Expect(f.Be(map + 22, 2) == 0, "map attributes not 0");
    // Offsets nest from here on: the type list is counted from the map, the reference lists from
    // the type list, and the resource data from the start of the fork's data.
    const uint64_t typeList = map + f.Be(map + 24, 2);
    const uint32_t nameList = f.Be(map + 26, 2);
    // A name list that starts where the map ends is empty. Each reference must then hold 0xFFFF as
    // its name offset, which the inner loop checks.
    Expect(nameList == mapLength, "the map has a name list");
    // The map stores counts less one, so 15 stands for the sixteen types. The mask turns a stored
    // 0xFFFF, meaning an empty list, into 0 rather than 65536.
    const uint32_t typeCount = (f.Be(typeList, 2) + 1) & 0xFFFF;
    for (uint32_t t = 0; t < typeCount && !f.bad; ++t) {
        const uint64_t entry = typeList + 2 + 8 * uint64_t(t);
        const uint32_t type = f.Be(entry, 4);
        const uint32_t count = f.Be(entry + 4, 2) + 1;
        const uint64_t refs = typeList + f.Be(entry + 6, 2);
        for (uint32_t r = 0; r < count && !f.bad; ++r) {
            // A reference takes 12 bytes: id at 0, name offset at 2, attributes at 4 and a
            // three-byte data offset at 5; the last four are not read.
            const uint64_t ref = refs + 12 * uint64_t(r);
            const auto id = int16_t(f.Be(ref, 2));
            Expect(f.Be(ref + 2, 2) == 0xFFFF, FourCC(type) + " " + std::to_string(id) + " has a name");
            Expect(f.Be(ref + 4, 1) == 0, FourCC(type) + " " + std::to_string(id) + " has attributes");
            const uint64_t data = fork + dataOffset + f.Be(ref + 5, 3);
            const uint32_t size = f.Be(data, 4);
            // Two bounds are needed: the data must be within the file, and it must also end before
            // the map, which the file's length alone would not show. A size beyond the file sets
            // bad and ends both loops after this entry.
            Expect(f.Has(data + 4, size) && data + 4 + size <= fork + mapOffset,
                   FourCC(type) + " " + std::to_string(id) + " lies outside the fork's data");
            out.push_back({type, id, data + 4, size});
        }
    }
    Expect(!f.bad, "the fork's map points outside the file");
    return out;
}

// Also a check: both a missing and a repeated resource are recorded as a failure, so some callers
// ignore the result. Returns null when there is none and the last match when there are several.
// The pointer refers into the vector passed in.
const Resource* Find(const std::vector<Resource>& resources, uint32_t type, int16_t id)
{
    const Resource* found = nullptr;
    int count = 0;
    for (const Resource& r : resources)
        if (r.type == type && r.id == id) found = &r, ++count;
    Expect(count == 1, std::to_string(count) + " resources " + FourCC(type) + " " + std::to_string(id));
    return found;
}

// Compares the list from ReadFork with the tables above: first order and counts, then each
// component's resources. A complete fork has 8 types with 8 resources, 7 with one and 2 'vers', 73
// in all. An empty list is allowed and yields a failure for each thing sought.
void CheckResources(Bytes& f, const std::vector<Resource>& resources, const Image& image)
{
    // Types in map order, and how many of each.
    std::vector<uint32_t> types;
    for (const Resource& r : resources)
        if (types.empty() || types.back() != r.type) types.push_back(r.type);
    // The map lists resources grouped by type, so collapsing neighbours of equal type gives the
    // order of types. A type that turns up again later would appear twice and make the lists
    // differ.
    std::vector<uint32_t> expectedTypes;
    for (const char* t : kTypeOrder) expectedTypes.push_back(Q(t));
    Expect(types == expectedTypes, "resource types not in the expected order");
    for (const char* t : kTypeOrder) {
        const uint32_t type = Q(t);
        size_t count = 0;
        for (const Resource& r : resources) count += r.type == type;
        if (type == Q("vers")) {
            Expect(count == 2, "'vers' count " + std::to_string(count));
            Find(resources, type, 1), Find(resources, type, 2);
        } else if (type == Q("icl4") || type == Q("icl8") || type == Q("ICN#") || type == Q("ics#") ||
                   type == Q("ics8") || type == Q("ics4") || type == Q("PICT")) {
            Expect(count == 1, FourCC(type) + " count " + std::to_string(count));
            Find(resources, type, kIconId);
        } else {
            // Eight in all, together with one found for each component's id further down, means
            // that no resource has a foreign id.
            Expect(count == 8, FourCC(type) + " count " + std::to_string(count));
        }
    }

    for (const ComponentRow& c : kComponents) {
        const std::string which = std::string(c.subtype) + " (" + std::to_string(c.id) + ")";
        const uint32_t subtype = Q(c.subtype);
        if (const Resource* r = Find(resources, Q("thng"), c.id)) {
            Expect(r->size == 76, which + " 'thng' of " + std::to_string(r->size) + " bytes");
            struct Field {
                uint32_t at;
                int bytes;
                uint32_t value;
                const char* what;
            };
            // Be returns unsigned values, so the ids are brought to their unsigned 16-bit form
            // first. Without the cast, -16455 would become 0xFFFFBFB9 and never equal the 0xBFB9
            // read from the file.
            const uint32_t id = uint16_t(c.id), icon = uint16_t(kIconId);
            // Offsets are written out because the record is packed: four-byte fields start at 26,
            // 38 and 70, where a plain C++ struct would insert padding. The last field is two
            // bytes at 74, which gives the 76 bytes required above.
            const Field fields[] = {
                {0, 4, Q("imdc"), "component type"},
                {4, 4, subtype, "subtype"},
                {8, 4, Q("FnLk"), "manufacturer"},
                {12, 4, 0, "component flags"},
                {16, 4, 0, "component flags mask"},
                {20, 4, 0, "code resource type"},
                {24, 2, 0, "code resource id"},
                {26, 4, Q("strn"), "name resource type"},
                {30, 2, id, "name resource id"},
                {32, 4, Q("stri"), "information resource type"},
                {36, 2, id, "information resource id"},
                {38, 4, Q("icl8"), "icon resource type"},
                {42, 2, icon, "icon resource id"},
                {44, 4, 0x00000280, "component version"},
                {48, 4, 9, "registration flags"},
                {52, 2, icon, "icon family id"},
                {54, 4, 1, "platform entry count"},
                {58, 4, 0x10200020, "platform component flags"},
                {62, 4, Q("dlle"), "platform code resource type"},
                {66, 2, id, "platform code resource id"},
                {68, 2, 4, "platform type (Win32)"},
                {70, 4, Q("thnr"), "public resource map type"},
                {74, 2, id, "public resource map id"},
            };
            // A shorter record has been reported already; reading its fields would run into the
            // bytes of whatever follows it.
            if (r->size >= 76) {
                for (const Field& field : fields) {
                    const uint32_t value = f.Be(r->at + field.at, field.bytes);
                    Expect(value == field.value,
                           which + " 'thng' " + field.what + " " + Hex(value) + ", not " + Hex(field.value));
                }
            }
        }
        if (const Resource* r = Find(resources, Q("dlle"), c.id)) {
            const std::string name = f.CString(r->at);
            // Four bytes are the three letters of the name and its zero, such as "Qd0".
            Expect(r->size == 4 && name == c.exportName, which + " 'dlle' \"" + name + "\", not \"" + c.exportName + "\"");
            bool exported = false;
            for (const auto& e : image.exports) exported |= e.first == name;
            Expect(exported, which + " 'dlle' names " + name + ", which the library does not export");
        }
        if (const Resource* r = Find(resources, Q("avvd"), c.id))
            Expect(r->size == 4 && f.Be(r->at, 4) == subtype, which + " 'avvd' is not its subtype");
        if (const Resource* r = Find(resources, Q("strn"), c.id)) {
            const std::string expected = c.name;
            // The name is a Pascal string: a length byte, then the characters without a zero, so
            // "Nacre" takes 6 bytes and starts with 5. The length is checked against the file
            // before the characters are copied, and a name that can't be read becomes empty and
            // fails the comparison.
            const std::string name = r->size > 0 && f.Has(r->at + 1, f.Be(r->at, 1))
                                         ? std::string(f.b.begin() + int64_t(r->at) + 1,
                                                       f.b.begin() + int64_t(r->at) + 1 + f.Be(r->at, 1))
                                         : std::string();
            Expect(r->size == expected.size() + 1 && name == expected, which + " 'strn' \"" + name + "\"");
        }
        for (const char* t : {"thnr", "cdci", "cpix", "stri"}) Find(resources, Q(t), c.id);
    }
}

}  // namespace

namespace nacre::component {

// Runs the stages in the order they depend on each other: CheckPe finds the end of the image, the
// trailer must point there, and the fork it gives supplies the resources. CheckResources runs even
// without a usable trailer, so one cause can produce many lines.
ComponentFileReport CheckComponentFile(std::span<const uint8_t> file, bool is32)
{
    gFailures.clear();
    const std::span<const uint8_t> bytes = file;
    Bytes f{bytes};

    const Image image = CheckPe(f, is32);
    CheckExports(f, image, is32);

    // The trailer, and the fork it locates.
    constexpr uint64_t kTrailer = 36;
    std::vector<Resource> resources;
    // The size must be known to reach 36 before it is subtracted from, or the unsigned result
    // would wrap. A trailer can't be compared with an image whose end was not found.
    if (f.Has(0, kTrailer) && image.end != 0) {
        const uint64_t trailer = bytes.size() - kTrailer;
        const uint32_t imageLength = f.Be(trailer + 8, 4), forkOffset = f.Be(trailer + 16, 4);
        const uint32_t forkLength = f.Be(trailer + 20, 4);
        // The trailer has two entries of 12 bytes, each a tag, an offset and a length, 'data' for
        // the image at 0 and 'rsrc' for the fork at 12. The closing 12 bytes are the 11 letters of
        // "mkQuickTime" and 0xAA.
        Expect(f.Be(trailer, 4) == Q("data") && f.Be(trailer + 12, 4) == Q("rsrc"), "trailer tags not 'data' and 'rsrc'");
        Expect(f.Be(trailer + 4, 4) == 0, "trailer image offset not 0");
        Expect(imageLength == image.end, "trailer image length " + std::to_string(imageLength) +
                                             ", but the last section ends at " + std::to_string(image.end));
        Expect(forkOffset == image.end, "the fork starts at " + std::to_string(forkOffset) +
                                            ", not directly after the last section at " + std::to_string(image.end));
        const std::string tag(bytes.end() - 12, bytes.end());
        Expect(tag == "mkQuickTime\xAA", "trailer does not end in \"mkQuickTime\" and 0xAA");
        // Adding in 64 bits keeps two large 32-bit values from wrapping to a small sum. The test
        // also keeps the loop below, which indexes the bytes directly, within the file.
        if (uint64_t(forkOffset) + forkLength <= trailer) {
            bool zeros = true;
            for (uint64_t at = uint64_t(forkOffset) + forkLength; at < trailer; ++at) zeros &= bytes[at] == 0;
            Expect(zeros, "bytes other than zero between the fork and the trailer");
            resources = ReadFork(f, forkOffset, forkLength);
        } else {
            Expect(false, "the fork runs into the trailer");
        }
    } else {
        Expect(false, "no trailer");
    }
    CheckResources(f, resources, image);
    Expect(!f.bad, "the file ends where its headers point further");

    ComponentFileReport report;
    report.failures = std::move(gFailures);
    report.resources = resources.size();
    // A moved-from vector has no specified content, so it is emptied explicitly.
    gFailures.clear();
    return report;
}

}  // namespace nacre::component
