// Decompression sequences: what an application does to have QuickTime decompress
// frames into a pixel map, the data-loading procedure by which QuickTime delivers a
// frame in pieces, and band records a caller drives by hand, as a host may.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/quicktime/standin_internal.h"

// Owns the codec instance and the description copy, both released by DecompressSequenceEnd. params
// points at capabilities inside this same object, so the object must not be copied or moved once
// begun.
struct nacre::qt::DecompressionSequence {
    ComponentInstance codec = nullptr;
    ImageDescriptionHandle description = nullptr;  // the sequence's own copy
    DescribedFrameSize describedSize = DescribedFrameSize::kEachFrame;
    CodecCapabilities capabilities{};
    CodecDecompressParams params{};
    int32_t frameNumber = 0;
};

namespace nacre::qt {
namespace {

// The frame as a file would give it: the procedure copies the next piece into
// QuickTime's buffer and points the codec at it.
struct ChunkSource {
    const uint8_t* data;
    size_t size;
    size_t position;
    std::vector<char> buffer;
};

// Copies from position on, fills any shortfall with zeros and reports eofErr along with the last
// piece, not after it. A 10-byte frame asked for 4 bytes at a time gives 4, 4, then 2 and two
// zeros with eofErr; a further request gets zeros and eofErr again. Each piece overwrites the one
// before in the same buffer.
OSErr LoadChunk(Ptr* dataP, int32_t bytesNeeded, RefCon refCon)
{
    auto* source = reinterpret_cast<ChunkSource*>(refCon);
    if (!dataP) return noErr;  // the priming call
    if (bytesNeeded <= 0 || size_t(bytesNeeded) > source->buffer.size()) return paramErr;
    const size_t n = std::min(size_t(bytesNeeded), source->size - source->position);
    std::memcpy(source->buffer.data(), source->data + source->position, n);
    std::fill(source->buffer.begin() + ptrdiff_t(n), source->buffer.begin() + bytesNeeded, 0);
    source->position += n;
    *dataP = source->buffer.data();
    // The data ends with this piece: QuickTime says so, as a file read does.
    return source->position == source->size ? eofErr : noErr;
}

// Points the call at the frame through the data-loading procedure, in pieces of chunkBytes.
void DeliverInPieces(CodecDecompressParams& p, ChunkSource& source, int32_t chunkBytes)
{
    // Nothing is loaded yet: the new buffer holds zeros until LoadChunk first runs. p keeps the
    // addresses of source and of its buffer, so source must outlive the use of p and its buffer
    // must not be resized meanwhile.
    source.buffer.resize(size_t(chunkBytes));
    p.data = source.buffer.data();
    p.bufferSize = chunkBytes;
    p.dataProcRecord = {LoadChunk, reinterpret_cast<RefCon>(&source)};
}

// Takes the handle's full size, so extensions after the fixed fields come along. Null when
// NewHandle fails.
ImageDescriptionHandle CopyDescription(ImageDescriptionHandle desc)
{
    const Size size = GetHandleSize(reinterpret_cast<Handle>(desc));
    Handle copy = NewHandle(size);
    if (copy) std::memcpy(*copy, *desc, size_t(size));
    return reinterpret_cast<ImageDescriptionHandle>(copy);
}

// Rewrites the per-frame fields of params. Clearing dataProcRecord matters: after a chunked frame
// it still points at a ChunkSource that was local to DecompressSequenceFrame. kShared leaves the
// description's dataSize alone, while bufferSize carries the true size in each case.
void PrepareFrame(DecompressionSequence* s, const void* data, int32_t dataSize)
{
    if (s->describedSize == DescribedFrameSize::kEachFrame) (*s->description)->dataSize = dataSize;
    if (s->describedSize == DescribedFrameSize::kZero) (*s->description)->dataSize = 0;
    CodecDecompressParams& p = s->params;
    p.data = static_cast<Ptr>(const_cast<void*>(data));
    p.bufferSize = dataSize;
    p.frameNumber = ++s->frameNumber;
    p.startLine = 0;
    p.stopLine = (*s->description)->height;
    // The whole image is a single band, so it is both first and last.
    p.conditionFlags = codecConditionFirstBand | codecConditionLastBand;
    p.dataProcRecord = {};
    p.completionProcRecord = {};
}

}  // namespace

OSErr DecompressSequenceBegin(DecompressionSequence** sequence, const SequenceSetup& setup)
{
    if (!sequence) return paramErr;
    *sequence = nullptr;
    if (!setup.codec || !setup.description || !*setup.description) return paramErr;
    auto s = std::make_unique<DecompressionSequence>();
    s->description = CopyDescription(setup.description);
    if (!s->description) return memFullErr;
    s->describedSize = setup.describedSize;
    // Until this succeeds there is no instance to close, so only the description is freed by hand;
    // after it, DecompressSequenceEnd undoes everything.
    if (OSErr err = OpenAComponent(setup.codec, &s->codec); err != noErr) {
        DisposeHandle(reinterpret_cast<Handle>(s->description));
        return err;
    }
    CodecDecompressParams& p = s->params;
    p.imageDescription = s->description;
    p.capabilities = &s->capabilities;
    p.dstPixMap = setup.destination;
    p.dstPixMap.pixelSize = QTGetPixelSize(setup.destination.pixelFormat);
    p.accuracy = setup.accuracy;
    p.finalDestinationPort = setup.finalDestination;
    if (ComponentResult r = ImageCodecPreDecompress(s->codec, &p); r != noErr) {
        DecompressSequenceEnd(s.release());
        return OSErr(r);
    }
    *sequence = s.release();
    return noErr;
}

OSErr DecompressSequenceFrame(DecompressionSequence* s, const void* data, int32_t dataSize, int32_t chunkBytes)
{
    if (!s || (!data && dataSize > 0) || dataSize < 0 || chunkBytes < 0) return paramErr;
    PrepareFrame(s, data, dataSize);
    // A local is enough because the frame is done when the call returns.
    ChunkSource source{static_cast<const uint8_t*>(data), size_t(dataSize), 0, {}};
    if (chunkBytes > 0) DeliverInPieces(s->params, source, chunkBytes);
    return OSErr(ImageCodecBandDecompress(s->codec, &s->params));
}

OSErr DecompressSequenceFrameAsync(DecompressionSequence* s, const void* data, int32_t dataSize,
                                   ICMCompletionProcRecord completion, Ptr baseAddr, std::optional<int32_t> rowBytes)
{
    if (!s || (!data && dataSize > 0) || dataSize < 0 || !completion.completionProc) return paramErr;
    PrepareFrame(s, data, dataSize);
    // A copy, so the completion and the overrides apply to this frame alone. rowBytes is tested
    // for presence, not value, since it may be negative.
    CodecDecompressParams p = s->params;
    p.completionProcRecord = completion;
    if (baseAddr) p.dstPixMap.baseAddr = baseAddr;
    if (rowBytes) p.dstPixMap.rowBytes = *rowBytes;
    return OSErr(ImageCodecBandDecompress(s->codec, &p));
}

OSErr DecompressSequenceFlush(DecompressionSequence* s)
{
    return s ? OSErr(ImageCodecFlush(s->codec)) : OSErr(paramErr);
}

void DecompressSequenceEnd(DecompressionSequence* s)
{
    if (!s) return;
    if (s->codec) {
        // Queued frames may still use the instance and the description, so they finish before
        // either goes.
        ImageCodecFlush(s->codec);
        CloseComponent(s->codec);
    }
    DisposeHandle(reinterpret_cast<Handle>(s->description));
    delete s;
}

std::vector<OSType> WantedPixelFormats(const DecompressionSequence* s)
{
    std::vector<OSType> out;
    if (!s || !s->params.wantedDestinationPixelTypes) return out;
    Handle h = reinterpret_cast<Handle>(s->params.wantedDestinationPixelTypes);
    // The handle's size bounds the scan, so a list without its zero terminator still ends; 12
    // bytes holding two codes and a 0 yield two.
    const size_t count = size_t(GetHandleSize(h)) / sizeof(OSType);
    const OSType* codes = *s->params.wantedDestinationPixelTypes;
    for (size_t i = 0; i < count && codes[i] != 0; ++i) out.push_back(codes[i]);
    return out;
}

ComponentInstance SequenceInstance(const DecompressionSequence* s) { return s ? s->codec : nullptr; }

struct HandDrivenBand::State {
    DecompressionSequence* sequence;
    size_t recordBytes;
    std::unique_ptr<uint8_t[]> record;  // zero-filled when made
    CodecDecompressParams params{};
    ImageSubCodecDecompressRecord drp{};
    ChunkSource source{};  // what drp.codecData points into while the frame comes in pieces
};

// With a null sequence cap stays zero and a one-byte record is allocated; Begin, Draw and End then
// return paramErr.
HandDrivenBand::HandDrivenBand(DecompressionSequence* s) : state_(std::make_unique<State>())
{
    ImageSubCodecDecompressCapabilities cap{};
    if (s) ImageCodecInitialize(s->codec, &cap);
    state_->sequence = s;
    state_->recordBytes = size_t(std::max(cap.decompressRecordSize, 0));
    state_->record = std::make_unique<uint8_t[]>(std::max<size_t>(state_->recordBytes, 1));
}

HandDrivenBand::~HandDrivenBand() = default;

OSErr HandDrivenBand::Begin(const void* data, int32_t dataSize, int32_t chunkBytes, bool uncleared)
{
    State& b = *state_;
    DecompressionSequence* s = b.sequence;
    if (!s || (!data && dataSize > 0) || dataSize < 0 || chunkBytes < 0) return paramErr;
    PrepareFrame(s, data, dataSize);
    b.params = s->params;
    // Kept in State rather than on the stack because Draw may load pieces after Begin has
    // returned; assigning it also drops the former band's buffer.
    b.source = {static_cast<const uint8_t*>(data), size_t(dataSize), 0, {}};
    if (chunkBytes > 0) DeliverInPieces(b.params, b.source, chunkBytes);
    // Otherwise the record keeps what the last band left in it, and is sure to be zeros only
    // before the first one.
    if (uncleared) std::memset(b.record.get(), kUnclearedRecordByte, b.recordBytes);
    b.drp.baseAddr = b.params.dstPixMap.baseAddr;
    b.drp.rowBytes = b.params.dstPixMap.rowBytes;
    // Taken after DeliverInPieces so that it is the piece buffer, not the frame, when pieces are
    // used.
    b.drp.codecData = b.params.data;
    b.drp.dataProcRecord = b.params.dataProcRecord;
    b.drp.userDecompressRecord = b.record.get();
    b.drp.frameType = 0;
    return OSErr(ImageCodecBeginBand(s->codec, &b.params, &b.drp, 0));
}

OSErr HandDrivenBand::Draw()
{
    return state_->sequence ? OSErr(ImageCodecDrawBand(state_->sequence->codec, &state_->drp)) : OSErr(paramErr);
}

OSErr HandDrivenBand::End(OSErr result)
{
    return state_->sequence ? OSErr(ImageCodecEndBand(state_->sequence->codec, &state_->drp, result, 0))
                            : OSErr(paramErr);
}

// A setting added elsewhere needs its line here too, or one test's value carries into the next.
void ResetMachine()
{
    SetQuickTimeVersion(0x07600000);
    SetGestaltFails(false);
    ResetHostExecutable();
    ResetPixelFormats();
    FailNewHandleAfter(-1);
    SetBaseDecompressorAvailable(true);
    SetBandRecordsCleared(true);
}

}  // namespace nacre::qt
