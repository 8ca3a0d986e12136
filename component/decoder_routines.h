// The routines of a decompressor component, one set per component kind: Open and
// Close, the small answers, Preflight, Initialize, BeginBand, DrawBand, EndBand and
// the work-function request. Each receives the instance's DecoderGlobals first.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "component/decoder_component.h"

namespace nacre::component {

template <const ComponentKind& K>
using BandRecord = BandDecompressRecord<InlineAreaBytes(K)>;

// ---- lifecycle --------------------------------------------------------------------------------

template <const ComponentKind& K>
ComponentResult DecoderOpen(DecoderGlobals*, ComponentInstance self)
{
    auto* g = static_cast<DecoderGlobals*>(std::calloc(1, sizeof(DecoderGlobals)));
    if (!g) return memFullErr;
    SetComponentInstanceStorage(self, reinterpret_cast<Handle>(g));
    g->self = self;
    g->wantedFormats = NewHandle(Size(WantedFormatsCapacity(K) * sizeof(OSType)));
    if (!g->wantedFormats) return MemError() != noErr ? MemError() : OSErr(memFullErr);
    g->hasMMX = NacreHasMMX();
    g->hasIntegerSSE = NacreHasIntegerSSE();
    if (!K.eightBitW) {
        g->legacyHost = IsOldAfterEffectsHost();
        g->afterEffectsHost = IsAfterEffectsHost();
    }
    int32_t version = 0;
    if (Gestalt(gestaltQuickTime, &version) != noErr) return qtVersionUnknownErr;
    g->quickTimeVersion = uint32_t(version);
    if (!K.eightBitW) RegisterPixelFormats();
    if (OSErr err = OpenADefaultComponent(decompressorComponentType, baseDecompressorSubType, &g->delegate);
        err != noErr)
        return err;
    ComponentSetTarget(g->delegate, self);  // the base decompressor calls this instance for the band routines
    return noErr;
}

// Releases whatever exists, also after a failed Open.
inline ComponentResult DecoderClose(DecoderGlobals* g, ComponentInstance self)
{
    if (!g) return noErr;
    if (g->delegate) CloseComponent(g->delegate);
    if (g->wantedFormats) {
        DisposeHandle(g->wantedFormats);
        g->wantedFormats = nullptr;
    }
    FreeLineBufferPool(g->pool);
    FreeGatheredFrames(g->gathered);  // copies of bands that never reached EndBand
    SetComponentInstanceStorage(self, nullptr);
    std::free(g);
    return noErr;
}

// ---- small answers ----------------------------------------------------------------------------

inline ComponentResult DecoderTarget(DecoderGlobals* g, ComponentInstance) { return g ? noErr : paramErr; }

inline ComponentResult DecoderVersion(DecoderGlobals*) { return ComponentResult(kComponentVersion); }

template <const ComponentKind& K>
ComponentResult DecoderGetCodecInfo(DecoderGlobals* g, CodecInfo* info)
{
    if (!g || !info) return paramErr;
    Handle h = nullptr;
    if (OSErr err = GetComponentResource(reinterpret_cast<Component>(g->self), Q("cdci"), K.resourceId, &h);
        err != noErr)
        return err;
    // A resource shorter than a CodecInfo is refused, not read past.
    const bool whole = h && GetHandleSize(h) >= Size(sizeof(CodecInfo));
    if (whole) std::memcpy(info, *h, sizeof(CodecInfo));
    DisposeHandle(h);
    return whole ? noErr : paramErr;
}

inline ComponentResult DecoderGetCompressedImageSize(DecoderGlobals*, ImageDescriptionHandle desc, Ptr, int32_t,
                                                     ICMDataProcRecord*, int32_t* dataSize)
{
    if (!desc || !*desc || !dataSize) return paramErr;
    *dataSize = (*desc)->dataSize;
    return noErr;
}

inline ComponentResult DecoderRequestGammaLevel(DecoderGlobals* g, Fixed srcGammaLevel, Fixed dstGammaLevel,
                                                int32_t* codecCanMatch)
{
    if (!g || !codecCanMatch) return paramErr;
    *codecCanMatch = srcGammaLevel == dstGammaLevel && srcGammaLevel == g->sourceGamma;
    return noErr;
}

inline ComponentResult DecoderGetSourceDataGammaLevel(DecoderGlobals* g, Fixed* sourceDataGammaLevel)
{
    if (!g || !sourceDataGammaLevel) return paramErr;
    *sourceDataGammaLevel = g->sourceGamma;
    return noErr;
}

// ---- Preflight ---------------------------------------------------------------------------------

// The list for the source: its family's list for the host, the accuracy and the
// final destination; empty for a code the component does not accept.
template <const ComponentKind& K>
std::span<const OSType> ChooseDestinationList(const DecoderGlobals* g, const CodecDecompressParams* params,
                                              SourceFormat code)
{
    const std::optional<Family> family = FamilyOf(code);
    if (!family || !(K.families & Bit(*family))) return {};
    if (K.eightBitW) return DestinationList(*family, ListKind::kModel);  // one list whatever the conditions
    const bool highAccuracy = params->accuracy > codecNormalQuality;
    if (g->afterEffectsHost)
        return DestinationList(*family, highAccuracy ? ListKind::kAfterEffectsHighAccuracy : ListKind::kAfterEffects);
    const bool drawable = !params->finalDestinationPort ||
                          !(GetPixMapStateFlags(GetPortPixMap(params->finalDestinationPort)) & 0x80000000u);
    if (!drawable) return DestinationList(*family, ListKind::kModel);
    return DestinationList(*family, highAccuracy ? ListKind::kHighAccuracy : ListKind::kFull);
}

// The largest line buffer any of the component's families needs at this width.
template <const ComponentKind& K>
uint32_t LargestLineBuffer(uint32_t width)
{
    uint32_t need = 0;
    for (size_t f = 0; f < kFamilyCount; ++f)
        if (K.families & Bit(Family(f))) need = std::max(need, FamilyLineBufferBytes(Family(f), width));
    return need;
}

template <const ComponentKind& K>
ComponentResult DecoderPreflight(DecoderGlobals* g, CodecDecompressParams* params)
{
    if (!g || !params || !params->imageDescription || !*params->imageDescription || !params->capabilities)
        return paramErr;
    ImageDescriptionHandle desc = params->imageDescription;
    SourceFormat raw = 0;
    if (OSErr err = ReadSourceFormat(desc, &raw); err != noErr) return err;
    ReadSourceGamma(desc, &g->sourceGamma);
    if (!K.eightBitW) {
        const ColorSpace cs = GetImageColorSpace(desc);
        g->colorSpace = cs == kColorSpaceNone ? kColorSpaceRec601 : cs;
    }

    CodecCapabilities& cap = *params->capabilities;
    cap.flags = g->quickTimeVersion >= kQuickTime7 ? codecCanAsync | codecCanAsyncWhen : 0;
    cap.wantedPixelSize = cap.extendWidth = cap.extendHeight = 0;
    cap.bandMin = cap.bandInc = (*desc)->height;  // one band: the whole image

    const std::span<const OSType> list = ChooseDestinationList<K>(g, params, NacreNormalizeSourceFormat(raw));
    // Codes, then the terminator, never beyond the handle's room.
    const size_t room = size_t(GetHandleSize(g->wantedFormats)) / sizeof(OSType);
    const size_t written = room ? std::min(list.size(), room - 1) : 0;
    auto* codes = reinterpret_cast<OSType*>(*g->wantedFormats);
    std::copy_n(list.begin(), written, codes);
    if (room) codes[written] = 0;
    params->wantedDestinationPixelTypes = reinterpret_cast<OSType**>(g->wantedFormats);
    params->preferredOffscreenPixelSize = QTGetPixelSize(K.eightBitW ? Q("yuvu") : list.empty() ? 0 : list[0]);
    if (list.size() + 1 > WantedFormatsCapacity(K) || list.size() + 1 > room) return memAdrErr;

    // Slots for every band whose line buffer does not fit its record, so that bands never allocate.
    const int32_t width = (*desc)->width;
    if (width < 1) return noErr;  // no frame of this description decodes
    const uint32_t need = LargestLineBuffer<K>(uint32_t(width));
    if (need <= InlineThreshold(K)) return noErr;
    return SizeLineBufferPool(g->pool, need + kLineBufferSlack);
}

// ---- Initialize, BeginBand, EndBand --------------------------------------------------------------

template <const ComponentKind& K>
ComponentResult DecoderInitialize(DecoderGlobals* g, ImageSubCodecDecompressCapabilities* cap)
{
    if (!g || !cap) return paramErr;
    if (cap->recordSize == 0) cap->recordSize = 32;
    cap->decompressRecordSize = int32_t(sizeof(BandRecord<K>));
    const bool qt7 = g->quickTimeVersion >= kQuickTime7;
    cap->canAsync = qt7;
    if (qt7) cap->subCodecIsMultiBufferAware = true;
    return noErr;
}

// Gives back what the instance gave the record's band, as the instance's own bookkeeping
// records it: the pool slot and the gathered copy; then the record holds nothing. What the
// record itself says is never trusted or freed: QuickTime may hand a record over uncleared,
// or one whose last band never reached EndBand.
template <const ComponentKind& K>
void ReleaseBand(DecoderGlobals* g, BandRecord<K>* band)
{
    ReleaseLineBufferSlot(g->pool, band);
    FreeGatheredFrame(g->gathered, band);
    band->frameCopy = nullptr;
    band->frameBytes = 0;
    band->lineBufferSlot = -1;
    band->lineBuffer = nullptr;
}

// Copies the frame that QuickTime delivers through its data-loading procedure
// into band->frameCopy, piece by piece. A procedure's failure is seen before
// anything is copied from it; eofErr ends the last piece successfully.
template <const ComponentKind& K>
OSErr GatherFrame(DecoderGlobals* g, const CodecDecompressParams* params, const ImageSubCodecDecompressRecord* drp,
                  BandRecord<K>* band)
{
    const int32_t dataSize = (*params->imageDescription)->dataSize;
    const int32_t bufferSize = params->bufferSize;
    if (dataSize <= 0 || bufferSize <= 0) return paramErr;  // nothing to gather, or no progress through it
    band->frameCopy = NewGatheredFrame(g->gathered, band, size_t(dataSize));
    if (!band->frameCopy) return memFullErr;
    const ICMDataProcRecord& proc = drp->dataProcRecord;
    if (OSErr primed = proc.dataProc(nullptr, 0, proc.dataRefCon); primed != noErr) return primed;
    Ptr p = drp->codecData;
    size_t copied = 0;
    for (size_t left = size_t(dataSize); left > 0;) {
        const size_t chunk = std::min(size_t(bufferSize), left);
        OSErr status = proc.dataProc(&p, int32_t(chunk), proc.dataRefCon);
        if (status == eofErr && chunk == left) status = noErr;
        if (status != noErr) return status;
        if (!p) return paramErr;
        BlockMove(p, band->frameCopy + copied, Size(chunk));
        p += chunk;
        copied += chunk;
        left -= chunk;
    }
    band->frameBytes = copied;
    return noErr;
}

inline uint32_t LittleEndianWord(const uint8_t* b)
{
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

template <const ComponentKind& K>
bool SignatureWordRight(const uint8_t* frame)
{
    return std::memcmp(frame, "Nacr", 4) == 0 || (!K.nacrFFOnly && std::memcmp(frame, "Zaro", 4) == 0);
}

template <const ComponentKind& K>
bool SignatureRestRight(const uint8_t* frame)
{
    static constexpr uint8_t kLineEnds[4] = {0x0D, 0x0A, 0x00, 0x0A};
    return std::memcmp(frame + 4, kLineEnds, 4) == 0 && (frame[8] == 0xFF || (!K.nacrFFOnly && frame[8] == 0xAD)) &&
           std::memcmp(frame + 9, "FenLark", 7) == 0;
}

// A 16-byte aligned line buffer of `need` bytes and the SSE2 slack: in the record
// when it fits the inline threshold, else one of the instance's slots.
template <const ComponentKind& K>
OSErr PlaceLineBuffer(DecoderGlobals* g, BandRecord<K>* band, uint64_t need)
{
    if (need <= InlineThreshold(K)) {
        const auto start =
            (reinterpret_cast<uintptr_t>(band->inlineArea) + kLineBufferAlign - 1) & ~uintptr_t{kLineBufferAlign - 1};
        band->lineBufferSlot = -1;
        band->lineBuffer = reinterpret_cast<uint8_t*>(start);
        return noErr;
    }
    if (need + kLineBufferSlack > g->pool.slotSize) return codecBadDataErr;  // Preflight made no room this large
    const int slot = TakeLineBufferSlot(g->pool, band);
    if (slot < 0) return codecNoBufferErr;
    band->lineBufferSlot = slot;
    band->lineBuffer = g->pool.slots[slot];
    return noErr;
}

// The length of a frame that lies whole at codecData: what the call says its buffer
// holds. The description's dataSize counts only when the call gives no size: an
// application may share one description, with one dataSize, across frames of
// different sizes. 0 when neither says.
inline size_t WholeFrameBytes(const CodecDecompressParams* params)
{
    if (params->bufferSize > 0) return size_t(params->bufferSize);
    const int32_t dataSize = (*params->imageDescription)->dataSize;
    return dataSize > 0 ? size_t(dataSize) : 0;
}

template <const ComponentKind& K>
ComponentResult DecoderBeginBand(DecoderGlobals* g, CodecDecompressParams* params, ImageSubCodecDecompressRecord* drp,
                                 int32_t)
{
    // A refusal for a missing argument writes nothing, the record included.
    if (!g || !params || !params->imageDescription || !*params->imageDescription || !drp || !drp->userDecompressRecord)
        return paramErr;
    auto* band = static_cast<BandRecord<K>*>(drp->userDecompressRecord);
    // A record begun again without EndBand gives back what its last band took.
    ReleaseBand<K>(g, band);
    drp->frameType = 1;  // every frame is a key frame

    const uint8_t* frame = reinterpret_cast<const uint8_t*>(drp->codecData);
    if (drp->dataProcRecord.dataProc) {
        if (OSErr err = GatherFrame<K>(g, params, drp, band); err != noErr) return err;
        frame = band->frameCopy;
    } else {
        band->frameBytes = WholeFrameBytes(params);
    }
    if (!(params->conditionFlags & codecConditionFirstBand)) return noErr;

    const ImageDescription& desc = **params->imageDescription;
    band->dstPixelFormat = MapDestinationPixelFormat(params->dstPixMap.pixelFormat);
    band->height = desc.height;
    band->width = desc.width;
    band->wordIndex = 0;
    band->bitOffset = 0;
    // No size known, or no whole header.
    if (!frame || band->frameBytes < kNacreFrameHeaderBytes) return codecBadDataErr;

    OSErr status = noErr;
    SourceFormat zaro = 0;
    if (OSErr err = ReadSourceFormat(params->imageDescription, &zaro); err == noErr) {
        band->sourceFormat = NacreNormalizeSourceFormat(zaro);
        if (!SignatureWordRight<K>(frame)) status = readErr;
    } else {
        status = err;
    }
    if (!SignatureRestRight<K>(frame)) status = readErr;
    if (status != noErr) return status;

    // The frame's own code decides; it may differ from the description's.
    const std::optional<Family> family = FamilyOf(NacreNormalizeSourceFormat(LittleEndianWord(frame + 16)));
    if (!family || !(K.families & Bit(*family)) || !DestinationAllowed(*family, band->dstPixelFormat))
        return codecBadDataErr;

    const uint64_t need = band->width > 0 ? FamilyLineBufferBytes(*family, uint32_t(band->width)) : 0;
    if (OSErr err = PlaceLineBuffer<K>(g, band, need); err != noErr) return err;

    if (KeepsAlpha(*family, band->dstPixelFormat)) params->dstPixMap.cmpCount = 4;
    return noErr;
}

template <const ComponentKind& K>
ComponentResult DecoderEndBand(DecoderGlobals* g, ImageSubCodecDecompressRecord* drp, OSErr, int32_t)
{
    if (!g || !drp || !drp->userDecompressRecord) return paramErr;
    ReleaseBand<K>(g, static_cast<BandRecord<K>*>(drp->userDecompressRecord));
    return noErr;
}

// ---- DrawBand and the work function ---------------------------------------------------------------

// The bytes a 'v210' row of this width occupies as the decoders write it: six
// pixels in 16 bytes, the width taken up to an even number.
inline int64_t V210RowBytes(int32_t width)
{
    const int64_t even = (int64_t(width) + 1) & ~int64_t{1};
    return 4 * ((2 * even + 2) / 3);
}

// The flags of every decode: SIMD routines when the processor has MMX, integer SSE
// with it, and the legacy host's rule (never in the 8bw component).
template <const ComponentKind& K>
DecodeFlags DecodeFlagsFor(const DecoderGlobals* g)
{
    DecodeFlags flags = 0;
    if (g->hasMMX) flags |= kDecodeFlagSIMD;
    if (g->hasMMX && g->hasIntegerSSE) flags |= kDecodeFlagIntegerSSE;
    if (!K.eightBitW && g->legacyHost) flags |= kDecodeFlagLegacyHost;
    return flags;
}

template <const ComponentKind& K>
ComponentResult DecoderDrawBand(DecoderGlobals* g, ImageSubCodecDecompressRecord* drp)
{
    if (!g || !drp || !drp->codecData || !drp->baseAddr || !drp->userDecompressRecord) return codecBadDataErr;
    const auto* band = static_cast<const BandRecord<K>*>(drp->userDecompressRecord);
    int32_t wordIndex = band->wordIndex;
    uint32_t bitOffset = band->bitOffset;
    const DecodeFlags flags = DecodeFlagsFor<K>(g);
    if (!band->lineBuffer) return codecBadDataErr;
    const void* src = band->frameCopy ? band->frameCopy : reinterpret_cast<const uint8_t*>(drp->codecData);
    if ((band->dstPixelFormat == Q("v210") || band->dstPixelFormat == Q("V210")) &&
        drp->rowBytes < V210RowBytes(band->width))
        return codecRowBytesErr;
    const DecodeStatus status =
        NacreDecodeFrameWithLength(K.dispatcher, band->dstPixelFormat, band->width, band->height, drp->rowBytes,
                                   drp->baseAddr, K.eightBitW ? kColorSpaceRec601 : g->colorSpace, &wordIndex,
                                   &bitOffset, src, flags, band->lineBuffer, band->frameBytes);
    // A frame decoded whole with only an alignment warning is decoded.
    const bool decoded = status == kDecodeOK || (status >= kDecodeWarnDestAlign && status <= kDecodeWarnSourceAlign);
    return decoded ? noErr : codecBadDataErr;
}

template <const ComponentKind& K>
ComponentResult DecoderGetMPWorkFunction(DecoderGlobals* g, ComponentMPWorkFunctionUPP* workFunction, void** refCon)
{
    if (!g) return paramErr;
    if (g->quickTimeVersion < kQuickTime7) return codecUnimpErr;
    return ImageCodecGetBaseMPWorkFunction(g->delegate, workFunction, refCon,
                                           reinterpret_cast<ImageCodecMPDrawBandUPP>(&DecoderDrawBand<K>), g);
}

}  // namespace nacre::component
