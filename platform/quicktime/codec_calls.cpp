// QuickTime's glue for calls into image codec components: each packs its
// parameters and sends the selector to the instance.
#include <type_traits>

#include "platform/quicktime/standin_internal.h"

namespace nacre::qt {
namespace {
// Widens one argument to a parameter slot. Signed integers are sign-extended, so an OSErr of -50
// still reads as -50 when CallComponentFunctionWithStorage narrows the slot to 16 bits.
template <typename T>
RefCon P(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<RefCon>(value);
    else
        return RefCon(value);
}
}  // namespace

// The answer is the component's own. An instance that is not open gives badComponentInstance,
// which is nonzero too, so a bare truth test would take it for a yes.
ComponentResult ComponentCanDo(ComponentInstance ci, int16_t selector)
{
    return CallComponent(ci, kComponentCanDoSelect, {P(selector)});
}
ComponentResult ComponentVersion(ComponentInstance ci) { return CallComponent(ci, kComponentVersionSelect, {}); }
ComponentResult ImageCodecGetCodecInfo(ComponentInstance ci, CodecInfo* info)
{
    return CallComponent(ci, kImageCodecGetCodecInfoSelect, {P(info)});
}
// The size comes back through dataSize; the return value is only the status. The order of the list
// matters, because the receiving side matches slots to its routine's parameters by position.
ComponentResult ImageCodecGetCompressedImageSize(ComponentInstance ci, ImageDescriptionHandle desc, Ptr data,
                                                 int32_t bufferSize, ICMDataProcRecord* dataProc, int32_t* dataSize)
{
    return CallComponent(ci, kImageCodecGetCompressedImageSizeSelect,
                         {P(desc), P(data), P(bufferSize), P(dataProc), P(dataSize)});
}
ComponentResult ImageCodecRequestGammaLevel(ComponentInstance ci, Fixed srcGammaLevel, Fixed dstGammaLevel,
                                            int32_t* codecCanMatch)
{
    return CallComponent(ci, kImageCodecRequestGammaLevelSelect,
                         {P(srcGammaLevel), P(dstGammaLevel), P(codecCanMatch)});
}
ComponentResult ImageCodecGetSourceDataGammaLevel(ComponentInstance ci, Fixed* level)
{
    return CallComponent(ci, kImageCodecGetSourceDataGammaLevelSelect, {P(level)});
}
// When this reaches the base decompressor, it calls Preflight on its target each time, but
// Initialize only until that has succeeded once.
ComponentResult ImageCodecPreDecompress(ComponentInstance ci, CodecDecompressParams* params)
{
    return CallComponent(ci, kImageCodecPreDecompressSelect, {P(params)});
}
// With the base decompressor behind it, noErr for a frame with a completion procedure can mean
// queued, not drawn. The parameters are read before the return, but the frame's data and
// destination are used later.
ComponentResult ImageCodecBandDecompress(ComponentInstance ci, CodecDecompressParams* params)
{
    return CallComponent(ci, kImageCodecBandDecompressSelect, {P(params)});
}
// In the base decompressor this blocks until no band is in flight.
ComponentResult ImageCodecFlush(ComponentInstance ci) { return CallComponent(ci, kImageCodecFlushSelect, {}); }
ComponentResult ImageCodecPreflight(ComponentInstance ci, CodecDecompressParams* params)
{
    return CallComponent(ci, kImageCodecPreflightSelect, {P(params)});
}
ComponentResult ImageCodecInitialize(ComponentInstance ci, ImageSubCodecDecompressCapabilities* cap)
{
    return CallComponent(ci, kImageCodecInitializeSelect, {P(cap)});
}
ComponentResult ImageCodecBeginBand(ComponentInstance ci, CodecDecompressParams* params,
                                    ImageSubCodecDecompressRecord* drp, int32_t flags)
{
    return CallComponent(ci, kImageCodecBeginBandSelect, {P(params), P(drp), P(flags)});
}
ComponentResult ImageCodecDrawBand(ComponentInstance ci, ImageSubCodecDecompressRecord* drp)
{
    return CallComponent(ci, kImageCodecDrawBandSelect, {P(drp)});
}
// The base decompressor sends this after a failed BeginBand or DrawBand as well, with the failure
// in result, so a target can release what it set up for the band.
ComponentResult ImageCodecEndBand(ComponentInstance ci, ImageSubCodecDecompressRecord* drp, OSErr result, int32_t flags)
{
    return CallComponent(ci, kImageCodecEndBandSelect, {P(drp), P(result), P(flags)});
}
// The base decompressor uses the pair only if this returns noErr and the function is not null;
// otherwise it draws with DrawBand on the caller's thread.
ComponentResult ComponentGetMPWorkFunction(ComponentInstance ci, ComponentMPWorkFunctionUPP* workFunction,
                                           void** refCon)
{
    return CallComponent(ci, kComponentGetMPWorkFunctionSelect, {P(workFunction), P(refCon)});
}

}  // namespace nacre::qt

// The base instance keeps a single drawProc and its refcon, so a second call replaces the first.
// The refCon handed back is the base's own storage: it belongs with the returned work function and
// is valid only while that base instance is open.
extern "C" ComponentResult ImageCodecGetBaseMPWorkFunction(ComponentInstance ci,
                                                           ComponentMPWorkFunctionUPP* workFunction, void** refCon,
                                                           ImageCodecMPDrawBandUPP drawProc, void* drawProcRefCon)
{
    using nacre::qt::CallComponent;
    return CallComponent(ci, kImageCodecGetBaseMPWorkFunctionSelect,
                         {reinterpret_cast<RefCon>(workFunction), reinterpret_cast<RefCon>(refCon),
                          reinterpret_cast<RefCon>(drawProc), reinterpret_cast<RefCon>(drawProcRefCon)});
}
