// The in-process QuickTime: what a host program and the tests use beyond the calls
// a component makes. Component files are registered from their resources; an
// application opens a decompression sequence on a component and hands it frames;
// the settings stand for the machine QuickTime runs on (its version, the host
// executable, the pixel formats it knows) and let the tests make calls fail.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/quicktime/quicktime.h"

namespace nacre::qt {

// ---- component files ------------------------------------------------------

struct ComponentDetails {
    ComponentDescription description{};
    std::string name;  // the 'strn' text
    std::string info;  // the 'stri' text, as stored (Mac Roman)
    uint32_t version = 0;
    int16_t resourceId = 0;
    std::string exportName;  // the 'dlle' entry point
    std::string file;        // the library file, empty for QuickTime's own components
};

// Reads the resource fork that the library file carries (located by the trailer
// at the file's end), loads the library and registers every 'thng' it holds.
// Returns noErr and the components registered, or an error with a message; a
// component already registered with the same or a higher version is kept.
OSErr RegisterComponentFile(const std::string& path, std::vector<Component>* registered, std::string* message);
// Registers a component whose entry point is in the running program (it has no
// resources of its own).
Component RegisterComponent(const ComponentDetails& details, ComponentRoutineProcPtr entry);
std::optional<ComponentDetails> GetComponentDetails(Component component);
// Every registered component of the type (0: any), in registration order.
std::vector<Component> RegisteredComponents(OSType type = 0);
// The component an instance belongs to; null for anything else.
Component InstanceComponent(ComponentInstance ci);
OSErr OpenComponentInstance(Component component, ComponentInstance* ci);

// ---- calls into a component (QuickTime's glue) -------------------------------

ComponentResult CallComponent(ComponentInstance ci, int16_t selector, std::initializer_list<RefCon> args);

ComponentResult ComponentCanDo(ComponentInstance ci, int16_t selector);
ComponentResult ComponentVersion(ComponentInstance ci);
ComponentResult ImageCodecGetCodecInfo(ComponentInstance ci, CodecInfo* info);
ComponentResult ImageCodecGetCompressedImageSize(ComponentInstance ci, ImageDescriptionHandle desc, Ptr data,
                                                 int32_t bufferSize, ICMDataProcRecord* dataProc, int32_t* dataSize);
ComponentResult ImageCodecRequestGammaLevel(ComponentInstance ci, Fixed srcGammaLevel, Fixed dstGammaLevel,
                                            int32_t* codecCanMatch);
ComponentResult ImageCodecGetSourceDataGammaLevel(ComponentInstance ci, Fixed* level);
ComponentResult ImageCodecPreDecompress(ComponentInstance ci, CodecDecompressParams* params);
ComponentResult ImageCodecBandDecompress(ComponentInstance ci, CodecDecompressParams* params);
ComponentResult ImageCodecFlush(ComponentInstance ci);
ComponentResult ImageCodecPreflight(ComponentInstance ci, CodecDecompressParams* params);
ComponentResult ImageCodecInitialize(ComponentInstance ci, ImageSubCodecDecompressCapabilities* cap);
ComponentResult ImageCodecBeginBand(ComponentInstance ci, CodecDecompressParams* params,
                                    ImageSubCodecDecompressRecord* drp, int32_t flags);
ComponentResult ImageCodecDrawBand(ComponentInstance ci, ImageSubCodecDecompressRecord* drp);
ComponentResult ImageCodecEndBand(ComponentInstance ci, ImageSubCodecDecompressRecord* drp, OSErr result,
                                  int32_t flags);
ComponentResult ComponentGetMPWorkFunction(ComponentInstance ci, ComponentMPWorkFunctionUPP* workFunction,
                                           void** refCon);

// ---- image descriptions ---------------------------------------------------------

// A new description with no extensions; the caller disposes it with DisposeHandle.
ImageDescriptionHandle NewImageDescription(CodecType type, int16_t width, int16_t height, int32_t dataSize);
OSErr AddImageDescriptionExtension(ImageDescriptionHandle desc, OSType type, std::span<const uint8_t> data);
// 'colr' of kind 'nclc' with the three indices, big-endian.
std::vector<uint8_t> NclcColorExtension(uint16_t primaries, uint16_t transfer, uint16_t matrix);

// ---- decompression sequences (what an application does) ---------------------------

// What the sequence's image description says of each frame's size (its dataSize);
// the call's bufferSize says it in every case.
enum class DescribedFrameSize : uint8_t {
    kEachFrame,  // rewritten to each frame's size
    kShared,     // one description across frames: dataSize stays as the application set it
    kZero,       // 0: not known
};

struct SequenceSetup {
    Component codec = nullptr;
    ImageDescriptionHandle description = nullptr;
    PixMap destination{};  // baseAddr, rowBytes, bounds and pixelFormat; pixelSize is filled in
    CodecQ accuracy = codecNormalQuality;
    CGrafPtr finalDestination = nullptr;
    DescribedFrameSize describedSize = DescribedFrameSize::kEachFrame;
};

struct DecompressionSequence;

// Opens an instance of the codec and prepares it for the destination
// (ImageCodecPreDecompress). On failure *sequence is null.
OSErr DecompressSequenceBegin(DecompressionSequence** sequence, const SequenceSetup& setup);
// Decodes one frame into the destination and returns when it is done. A
// chunkBytes above 0 delivers the frame through a data-loading procedure in
// pieces of that size, as QuickTime does when it reads a frame from a file as it
// goes.
OSErr DecompressSequenceFrame(DecompressionSequence* sequence, const void* data, int32_t dataSize,
                              int32_t chunkBytes = 0);
// Queues one frame; completion is called when it is done (on a worker thread on
// QuickTime 7 and later). data must stay valid until then. Frames may finish in
// any order, so each wants its own destination; baseAddr and rowBytes default to
// the sequence's.
OSErr DecompressSequenceFrameAsync(DecompressionSequence* sequence, const void* data, int32_t dataSize,
                                   ICMCompletionProcRecord completion, Ptr baseAddr = nullptr,
                                   std::optional<int32_t> rowBytes = std::nullopt);
// Waits until every queued frame is done.
OSErr DecompressSequenceFlush(DecompressionSequence* sequence);
void DecompressSequenceEnd(DecompressionSequence* sequence);
// The zero-terminated list the codec asked for, without the terminator.
std::vector<OSType> WantedPixelFormats(const DecompressionSequence* sequence);
ComponentInstance SequenceInstance(const DecompressionSequence* sequence);

// A band record of the sequence's codec that the caller drives through BeginBand, DrawBand
// and EndBand itself, as a host may where the base decompressor does not: begun again
// without EndBand, ended in another order than begun, or still open when the sequence ends.
// The record has the size the codec asks for and starts cleared; each band draws into the
// sequence's destination. Its steps run on the caller's thread, so only while no queued frame
// of the sequence is in flight (BeginBand and EndBand of an instance run one at a time), and
// not after the sequence ends.
class HandDrivenBand {
public:
    explicit HandDrivenBand(DecompressionSequence* sequence);
    ~HandDrivenBand();
    HandDrivenBand(const HandDrivenBand&) = delete;
    HandDrivenBand& operator=(const HandDrivenBand&) = delete;

    // BeginBand on the record as it stands (or, `uncleared`, filled with kUnclearedRecordByte),
    // for a frame delivered whole or, when chunkBytes is above 0, through a data-loading
    // procedure in pieces of that size.
    OSErr Begin(const void* data, int32_t dataSize, int32_t chunkBytes = 0, bool uncleared = false);
    OSErr Draw();
    OSErr End(OSErr result = noErr);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// ---- the machine ------------------------------------------------------------------------

// Gestalt('qtim'): QuickTime's version (0x07600000 at start), or a failure.
void SetQuickTimeVersion(uint32_t version);
void SetGestaltFails(bool fails);

struct HostVersion {
    uint32_t productMS;  // major << 16 | minor
    uint32_t fileMS;
};
// The path GetModuleFileNameA reports and the version resource of that file
// (none when absent). Reset: the running executable, no version resource.
// No effect on Windows, where the component asks the system itself.
void SetHostExecutable(const std::string& path, std::optional<HostVersion> version);
void ResetHostExecutable();

// The pixel formats QuickTime knows before any component registers one.
void ResetPixelFormats();
void ForgetPixelFormat(OSType format);
void DefinePixelFormat(OSType format, int16_t bitsPerPixel);
// How often ICMSetPixelFormatInfo has been called for the format since the last reset.
int PixelFormatSetCount(OSType format);

// NewHandle fails (memFullErr) after `successes` more successful calls; -1: never.
void FailNewHandleAfter(int successes);
// Whether OpenADefaultComponent finds the base decompressor.
void SetBaseDecompressorAvailable(bool available);
// Whether the base decompressor hands BeginBand cleared band records (the start).
// QuickTime need not: uncleared, every record comes filled with kUnclearedRecordByte.
void SetBandRecordsCleared(bool cleared);
inline constexpr uint8_t kUnclearedRecordByte = 0xA5;

// Every setting above back to its start.
void ResetMachine();

}  // namespace nacre::qt
