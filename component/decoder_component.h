// The QuickTime decompressor components: their records, the eight component kinds,
// and the helpers that the routines of every component share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "core/nacre_decoder.h"
#include "core/source_formats.h"
#include "platform/quicktime/quicktime.h"

namespace nacre::component {

constexpr OSType Q(const char (&s)[5]) { return NACRE_FOUR_CC(s[0], s[1], s[2], s[3]); }

// Records whose layout is QuickTime's: a 'cdci' resource is copied into a CodecInfo
// as it comes, and a pixel-format record is 100 bytes.
static_assert(sizeof(CodecInfo) == 72);
static_assert(sizeof(ICMPixelFormatInfo) == 100);

inline constexpr uint32_t kComponentVersion = 0x00000280;
inline constexpr OSType kManufacturer = Q("FnLk");
inline constexpr uint32_t kQuickTime6 = 0x06000000;
inline constexpr uint32_t kQuickTime65 = 0x06500000;
inline constexpr uint32_t kQuickTime7 = 0x07000000;

// ---- source families ------------------------------------------------------------

// A source family is a source format without its scan letter: the progressive
// and interlaced sources of a pair share line-buffer size, lists and destinations.
// In the order of the source-format table, two sources a family.
enum class Family : uint8_t {
    kRGB8bf,
    kRGBA8bf,
    kRGB10bf,
    kRGBA10bf,
    kYCbCr8bv444,
    kYCbCrA8bv4444,
    kYCbCr8bu444,
    kYCbCrA8bu4444,
    kYCbCr10bv444,
    kYCbCrA10bv4444,
    kYCbCr8bv422,
    kYCbCrA8bv4224,
    kYCbCr10bv422,
    kYCbCrA10bv4224,
    kYCbCr8bw422,
    kCount
};
inline constexpr size_t kFamilyCount = size_t(Family::kCount);
using FamilySet = uint32_t;
constexpr FamilySet Bit(Family f) { return FamilySet{1} << unsigned(f); }
inline constexpr FamilySet kAllFamilies = (FamilySet{1} << kFamilyCount) - 1;

// The family of a normalised source-format code; none for a code that names no source.
std::optional<Family> FamilyOf(SourceFormat normalizedCode);
// The line buffer the family's progressive routines use at this width.
uint32_t FamilyLineBufferBytes(Family family, uint32_t width);
// Whether BeginBand lets a frame of the family decode into the (mapped) destination.
bool DestinationAllowed(Family family, uint32_t dstPixelFormat);
// Whether the family has alpha and the destination keeps it (four components).
bool KeepsAlpha(Family family, uint32_t dstPixelFormat);

// ---- destination lists ------------------------------------------------------------

enum class ListKind : uint8_t { kModel, kFull, kHighAccuracy, kAfterEffects, kAfterEffectsHighAccuracy };
std::span<const OSType> DestinationList(Family family, ListKind kind);

// ---- the components --------------------------------------------------------------------

struct ComponentKind {
    int16_t resourceId;
    OSType subtype;
    NacreDispatcher dispatcher;
    FamilySet families;  // the source families it accepts
    bool eightBitW;      // the 8bw component: smaller records, no colour space or host flags
    bool nacrFFOnly;     // only the signature "Nacr" with byte 8 FF
};

// The eight components, in the order of their exports Qd_, Qd0 ... Qd6.
inline constexpr ComponentKind kNcr0{23584, Q("Ncr0"), kNacreDispatchUniversal, kAllFamilies, false, false};
inline constexpr ComponentKind kNcr7{
    23606, Q("Ncr7"), kNacreDispatchRGB10bf, Bit(Family::kRGB10bf) | Bit(Family::kRGBA10bf), false, true};
inline constexpr ComponentKind kNcr1{
    23586, Q("Ncr1"), kNacreDispatchRGB8bf, Bit(Family::kRGB8bf) | Bit(Family::kRGBA8bf), false, false};
inline constexpr ComponentKind kNcr5{
    23598, Q("Ncr5"), kNacreDispatchYCbCr10bv444, Bit(Family::kYCbCr10bv444) | Bit(Family::kYCbCrA10bv4444),
    false, true};
inline constexpr ComponentKind kNcr2{
    23588,
    Q("Ncr2"),
    kNacreDispatchYCbCr8bv444,
    Bit(Family::kYCbCr8bv444) | Bit(Family::kYCbCrA8bv4444) | Bit(Family::kYCbCr8bu444) | Bit(Family::kYCbCrA8bu4444),
    false,
    false};
inline constexpr ComponentKind kNcr6{
    23600, Q("Ncr6"), kNacreDispatchYCbCr10bv422, Bit(Family::kYCbCr10bv422) | Bit(Family::kYCbCrA10bv4224),
    false, true};
inline constexpr ComponentKind kNcr3{
    23592, Q("Ncr3"), kNacreDispatchYCbCr8bv422, Bit(Family::kYCbCr8bv422) | Bit(Family::kYCbCrA8bv4224), false, false};
inline constexpr ComponentKind kNcr4{23596, Q("Ncr4"), kNacreDispatchYCbCr8bw422, Bit(Family::kYCbCr8bw422),
                                     true,  false};

// What the resources say of each component: its export, its name, and the family
// its description names.
struct ComponentNames {
    const ComponentKind* kind;
    const char* exportName;
    const char* name;
    const char* codecName;   // the CodecInfo's typeName
    const char* familyText;  // after "Nacre\xAA " in the description; empty for the universal one
};
inline constexpr ComponentNames kComponentNames[] = {
    {&kNcr0, "Qd_", "Nacre", "Nacre", ""},
    {&kNcr7, "Qd0", "Nacre RGB[A] 10bf", "Nacre RGBA 10bf", "RGB[A] 10bf"},
    {&kNcr1, "Qd1", "Nacre RGB[A] 8bf", "Nacre RGB[A] 8bf", "RGB[A] 8b"},
    {&kNcr5, "Qd2", "Nacre Y'CbCr[A] 10bv 4:4:4[:4]", "Nacre Y'CbCr[A] 10bv 4:4:4[:4]", "Y'CbCr[A] 10bv 4:4:4[:4]"},
    {&kNcr2, "Qd3", "Nacre Y'CbCr[A] 8bv 4:4:4[:4]", "Nacre Y'CbCr[A] 8bv 4:4:4[:4]", "Y'CbCr[A] 8bv 4:4:4[:4]"},
    {&kNcr6, "Qd4", "Nacre Y'CbCr[A] 10bv 4:2:2[:4]", "Nacre Y'CbCr[A] 10bv 4:2:2[:4]", "Y'CbCr[A] 10bv 4:2:2[:4]"},
    {&kNcr3, "Qd5", "Nacre Y'CbCr[A] 8bv 4:2:2[:4]", "Nacre Y'CbCr[A] 8bv 4:2:2[:4]", "Y'CbCr[A] 8bv 4:2:2[:4]"},
    {&kNcr4, "Qd6", "Nacre Y'CbCr 8bw 4:2:2", "Nacre Y'CbCr 8bw 4:2:2", "Y'CbCr 8bw 4:2:2"},
};

// Widths whose line buffer fits a band record need no pool slot; beyond the
// threshold the record's inline area keeps room for the SSE2 slack and the
// rounding of the start to 16 bytes.
inline constexpr uint32_t kLineBufferAlign = 16;
inline constexpr uint32_t kLineBufferSlack = 16;
constexpr uint32_t InlineThreshold(const ComponentKind& k) { return k.eightBitW ? 4104 : 16416; }
constexpr uint32_t InlineAreaBytes(const ComponentKind& k)
{
    return InlineThreshold(k) + kLineBufferSlack + kLineBufferAlign;
}
constexpr size_t WantedFormatsCapacity(const ComponentKind& k) { return k.eightBitW ? 4 : 128; }

// ---- instance and band records ----------------------------------------------------------

inline constexpr int kPoolSlots = 32;

struct LineBufferPool {
    uint32_t inUseMask;
    uint8_t* slots[kPoolSlots];      // each 16-byte aligned; null when there is no block
    uint32_t slotSize;               // a multiple of 16; 0 when there is no block
    const void* owners[kPoolSlots];  // the band record that holds each slot
    void* block;                     // the heap block the slots lie in
};

// A frame that a band gathered from QuickTime's data-loading procedure, recorded with the
// band record it was gathered for; its bytes follow it in the same heap block. The instance
// frees a copy through this record of its own, never through what a band record says: a
// record may come uncleared, or from a band that never reached EndBand.
struct GatheredFrame {
    const void* owner;
    GatheredFrame* next;
};

struct DecoderGlobals {
    ComponentInstance self;
    ComponentInstance delegate;
    Handle wantedFormats;
    Fixed sourceGamma;
    int32_t hasMMX;
    int32_t hasIntegerSSE;
    ColorSpace colorSpace;
    int32_t legacyHost;
    int32_t afterEffectsHost;
    uint32_t quickTimeVersion;
    LineBufferPool pool;
    GatheredFrame* gathered;  // the copies bands hold, newest first
};

template <uint32_t InlineBytes>
struct BandDecompressRecord {
    SourceFormat sourceFormat;
    int32_t height;
    int32_t width;
    uint32_t dstPixelFormat;
    int32_t wordIndex;
    uint32_t bitOffset;
    int32_t lineBufferSlot;
    uint8_t* lineBuffer;
    uint8_t inlineArea[InlineBytes];
    uint8_t* frameCopy;  // the band's gathered frame; the instance's gathered list owns it
    size_t frameBytes;  // the frame's real length, from frameCopy or codecData
};

// ---- helpers ---------------------------------------------------------------------------------

// Pool sizing (Preflight): keeps a block whose slots hold `need` bytes, else
// replaces it with a fresh one; memFullErr when it cannot be had.
OSErr SizeLineBufferPool(LineBufferPool& pool, uint32_t need);
// The lowest free slot, taken for owner; -1 when all are held.
int TakeLineBufferSlot(LineBufferPool& pool, const void* owner);
// Gives back the slot owner holds, when it holds one.
void ReleaseLineBufferSlot(LineBufferPool& pool, const void* owner);
void FreeLineBufferPool(LineBufferPool& pool);

// A heap copy of `bytes` bytes, recorded as owner's; null when it cannot be had.
uint8_t* NewGatheredFrame(GatheredFrame*& gathered, const void* owner, size_t bytes);
// Frees the copy recorded as owner's, when there is one.
void FreeGatheredFrame(GatheredFrame*& gathered, const void* owner);
// Frees every recorded copy.
void FreeGatheredFrames(GatheredFrame*& gathered);

OSErr GetSourceFormatExtension(ImageDescriptionHandle description, Handle* extension);
// The 'Zaro' code of a description, or the reading's error.
OSErr ReadSourceFormat(ImageDescriptionHandle description, SourceFormat* code);
ColorSpace GetImageColorSpace(ImageDescriptionHandle description);
// The 'gama' value into *gamma; left as it is when there is none.
void ReadSourceGamma(ImageDescriptionHandle description, Fixed* gamma);

void RegisterPixelFormats();
uint32_t MapDestinationPixelFormat(uint32_t pixelFormat);

int32_t IsAfterEffectsHost();
int32_t IsOldAfterEffectsHost();

}  // namespace nacre::component
