// What the component tests share: the component file registered once, instances
// opened as QuickTime opens them, image descriptions, frames made by the test
// encoder, and decodes through a sequence beside direct dispatcher calls.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "component/decoder_component.h"
#include "platform/quicktime/standin.h"
#include "support/test_encoder.h"

namespace nacre::component::test {

using qt::ResetMachine;

// The component file, registered on first use; the components by subtype.
inline const std::vector<Component>& RegisteredComponents()
{
    static const std::vector<Component> components = [] {
        std::vector<Component> out;
        std::string message;
        const OSErr err = qt::RegisterComponentFile(NACRE_COMPONENT_FILE, &out, &message);
        if (err != noErr) ADD_FAILURE() << "cannot register the component file: " << message;
        return out;
    }();
    return components;
}

inline Component ComponentFor(OSType subtype)
{
    RegisteredComponents();
    const ComponentDescription looking{decompressorComponentType, subtype, kManufacturer, 0, 0};
    return FindNextComponent(nullptr, &looking);
}

// An open instance, closed at the end of the scope.
struct Instance {
    ComponentInstance ci = nullptr;
    OSErr openResult = paramErr;

    explicit Instance(OSType subtype) { openResult = OpenAComponent(ComponentFor(subtype), &ci); }
    ~Instance()
    {
        if (ci) CloseComponent(ci);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    DecoderGlobals* Globals() const { return reinterpret_cast<DecoderGlobals*>(GetComponentInstanceStorage(ci)); }
};

// An image description with a 'Zaro' extension holding the code (none when code
// is 0), disposed at the end of the scope.
struct Description {
    ImageDescriptionHandle h = nullptr;

    Description(int16_t width, int16_t height, uint32_t code, int32_t dataSize = 0)
    {
        h = qt::NewImageDescription(Q("Ncr0"), width, height, dataSize);
        if (code != 0) Add(Q("Zaro"), {uint8_t(code), uint8_t(code >> 8), uint8_t(code >> 16), uint8_t(code >> 24)});
    }
    ~Description() { DisposeHandle(reinterpret_cast<Handle>(h)); }
    Description(const Description&) = delete;
    Description& operator=(const Description&) = delete;
    void Add(OSType type, const std::vector<uint8_t>& data) { qt::AddImageDescriptionExtension(h, type, data); }
};

// Canonical codes of the sources the tests use, as frame bytes 16 to 19 read.
inline constexpr uint32_t kRGB8bfp = FourBytes(" RGB");
inline constexpr uint32_t kRGBA8bfp = FourBytes("ARGB");
inline constexpr uint32_t kRGB8bfi = FourBytes(" rGB");
inline constexpr uint32_t kYCbCr8bv422p = FourBytes("BYRY");
inline constexpr uint32_t kYCbCr8bw422p = FourBytes("YbYr");
inline constexpr uint32_t kRGB10bfp = FourBytes("RGBX");

// A frame of the source made by the test encoder from a synthetic picture.
inline std::vector<uint8_t> EncodedFrame(uint32_t code, int width, int height, uint32_t seed = 1,
                                         const testenc::EncodeOptions& options = {})
{
    const auto& family = testenc::FamilyFor(code);
    const testenc::Picture picture = testenc::MakeSyntheticPicture(width, height, seed, family.bitDepth);
    return testenc::EncodeFrame(code, picture, testenc::MixedRows(height, seed), options).bytes;
}

// Whether the test encoder writes frames of the source.
inline bool EncoderWrites(uint32_t code)
{
    for (const auto& f : testenc::Families())
        if (f.sourceFormat == code) return true;
    return false;
}

// A destination buffer with guard bytes around it.
struct Destination {
    std::vector<uint8_t> bytes;
    int32_t rowBytes;
    size_t offset;

    Destination(int32_t rowBytes, int height, size_t offset = 64)
        : bytes(size_t(rowBytes) * height + 2 * 64, 0xA5), rowBytes(rowBytes), offset(offset)
    {
    }
    uint8_t* Base() { return bytes.data() + offset; }
};

// One frame through a decompression sequence of the component, as an application
// decodes it: noErr or the error of the frame (or of starting the sequence).
inline OSErr DecodeThroughSequence(OSType subtype, ImageDescriptionHandle desc, OSType dstPixelFormat, uint8_t* base,
                                   int32_t rowBytes, const std::vector<uint8_t>& frame, int32_t chunkBytes = 0)
{
    qt::SequenceSetup setup;
    setup.codec = ComponentFor(subtype);
    setup.description = desc;
    setup.destination.baseAddr = reinterpret_cast<Ptr>(base);
    setup.destination.rowBytes = rowBytes;
    setup.destination.pixelFormat = dstPixelFormat;
    qt::DecompressionSequence* seq = nullptr;
    if (OSErr err = qt::DecompressSequenceBegin(&seq, setup); err != noErr) return err;
    const OSErr result = qt::DecompressSequenceFrame(seq, frame.data(), int32_t(frame.size()), chunkBytes);
    qt::DecompressSequenceEnd(seq);
    return result;
}

// One band driven by hand, as the base decompressor drives it: Preflight and
// Initialize, then BeginBand, DrawBand and EndBand on a band record of the size
// Initialize asks for (placed `recordPhase` bytes past a 16-byte boundary).
struct BandCall {
    ComponentInstance ci;
    CodecCapabilities capabilities{};
    CodecDecompressParams params{};
    ImageSubCodecDecompressCapabilities subCodec{};
    std::vector<uint64_t> recordStorage;
    ImageSubCodecDecompressRecord drp{};

    BandCall(ComponentInstance ci, ImageDescriptionHandle desc, OSType dstPixelFormat, size_t recordPhase = 0) : ci(ci)
    {
        params.imageDescription = desc;
        params.capabilities = &capabilities;
        params.dstPixMap.pixelFormat = dstPixelFormat;
        params.dstPixMap.pixelSize = QTGetPixelSize(dstPixelFormat);
        params.accuracy = codecNormalQuality;
        params.conditionFlags = codecConditionFirstBand | codecConditionLastBand;
        EXPECT_EQ(qt::ImageCodecInitialize(ci, &subCodec), noErr);
        recordStorage.assign(size_t(subCodec.decompressRecordSize) / 8 + 4, 0);
        drp.userDecompressRecord = reinterpret_cast<uint8_t*>(recordStorage.data()) + recordPhase;
    }
    ComponentResult Preflight() { return qt::ImageCodecPreflight(ci, &params); }
    // The frame stays the caller's. The description's dataSize and the call's
    // bufferSize say the frame's size unless given otherwise.
    ComponentResult Begin(const std::vector<uint8_t>& frame, std::optional<int32_t> dataSize = std::nullopt,
                          std::optional<int32_t> bufferSize = std::nullopt)
    {
        (*params.imageDescription)->dataSize = dataSize.value_or(int32_t(frame.size()));
        params.data = reinterpret_cast<Ptr>(const_cast<uint8_t*>(frame.data()));
        params.bufferSize = bufferSize.value_or(int32_t(frame.size()));
        drp.codecData = params.data;
        return qt::ImageCodecBeginBand(ci, &params, &drp, 0);
    }
    // The record as QuickTime may hand it over: not cleared.
    void Unclear()
    {
        std::memset(drp.userDecompressRecord, qt::kUnclearedRecordByte, size_t(subCodec.decompressRecordSize));
    }
    ComponentResult Draw(uint8_t* base, int32_t rowBytes)
    {
        drp.baseAddr = reinterpret_cast<Ptr>(base);
        drp.rowBytes = rowBytes;
        return qt::ImageCodecDrawBand(ci, &drp);
    }
    ComponentResult End(OSErr result = noErr) { return qt::ImageCodecEndBand(ci, &drp, result, 0); }
    template <const ComponentKind& K>
    auto* Record() const
    {
        return static_cast<BandDecompressRecord<InlineAreaBytes(K)>*>(drp.userDecompressRecord);
    }
};

}  // namespace nacre::component::test
