/*
 * NacreVideo Reader decoder library: the public C interface.
 *
 * Statuses, flags, colour spaces, source-format codes, the argument validators,
 * the error hook, the size functions, the frame dispatchers and every named
 * decode routine, all with C linkage.
 *
 * Decode routines are named Nacre<source>To<destination>Decode (SSE2 variants
 * append "SSE"). Their arguments, in order: width, height, rowBytes, dst,
 * [colorSpace], wordIndex, bitOffset, src, [lineBuffer], [opaqueAlpha].
 *
 * A named routine is given no input length: its caller makes the source
 * readable from src as far as the routine may read, that is up to the family's
 * worst-case frame size past the start word plus one row of the longest
 * codewords and 8 bytes. Callers that know a frame's real length use the
 * length-aware dispatch entry, which never reads past it.
 */
#ifndef NACRE_DECODER_H
#define NACRE_DECODER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t DecodeStatus;
enum {
    kDecodeOK = 0,
    kDecodeErrDestRange = 2,
    kDecodeErrLineBuffer = 3,
    kDecodeErrSourceRange = 4,
    kDecodeErrDestRangeSSE = 5,
    kDecodeErrBadFrame = 7,
    kDecodeErrWidth = 8,
    kDecodeErrHeight = 9,
    kDecodeErrRowBytes = 10,
    kDecodeErrNullDest = 11,
    kDecodeErrNullWordIndex = 12,
    kDecodeErrNullBitOffset = 13,
    kDecodeErrNullSource = 14,
    kDecodeErrNullLineBuffer = 15,
    kDecodeWarnDestAlign = 16,
    kDecodeWarnRowBytesAlign = 17,
    kDecodeWarnWordIndexAlign = 18,
    kDecodeWarnBitOffsetAlign = 19,
    kDecodeWarnSourceAlign = 20
};

typedef uint32_t DecodeFlags;
enum {
    kDecodeFlagSIMD = 1,
    kDecodeFlagIntegerSSE = 2,
    kDecodeFlagLegacyHost = 4
};

/* Compared as a whole 32-bit value: 1 Rec. 709, 2 SMPTE 240M, anything else Rec. 601. */
typedef int32_t ColorSpace;
enum {
    kColorSpaceRec601 = 0,
    kColorSpaceRec709 = 1,
    kColorSpaceSMPTE240M = 2,
    kColorSpaceOther = 3,
    kColorSpaceNone = 4
};

/* Frame bytes 16 to 19 read as a little-endian 32-bit value. */
typedef uint32_t SourceFormat;

/* Frame header: 16-byte signature, 4-byte source-format code, body from byte 20. */
enum { kNacreFrameHeaderBytes = 20 };

SourceFormat NacreNormalizeSourceFormat(SourceFormat code);

/* ---- argument validators and the error hook ---- */

DecodeStatus NacreValidateDecodeArgs(const char* routineName, int32_t bitsPerPixel, uint32_t alignMask,
                                     int32_t width, int32_t height, int32_t rowBytes, const void* dst,
                                     const int32_t* wordIndex, const uint32_t* bitOffset, const void* src);
DecodeStatus NacreValidateDecodeArgsWithLineBuffer(const char* routineName, int32_t bitsPerPixel,
                                                   uint32_t alignMask, int32_t width, int32_t height,
                                                   int32_t rowBytes, const void* dst, const int32_t* wordIndex,
                                                   const uint32_t* bitOffset, const void* src,
                                                   const void* lineBuffer);
DecodeStatus NacreValidateDecodeArgsSSE(const char* routineName, int32_t bitsPerPixel, uint32_t alignMask,
                                        int32_t width, int32_t height, int32_t rowBytes, const void* dst,
                                        const int32_t* wordIndex, const uint32_t* bitOffset, const void* src,
                                        const void* lineBuffer);

/* Called once with the routine's own name on every failing exit after the entry test; returns status. */
DecodeStatus NacreReportDecodeError(const char* routineName, DecodeStatus status);

/* ---- size functions (unsigned 32-bit arithmetic, 0 for a zero width or height) ---- */

uint32_t NacreRGB8bfMaxFrameBytes(uint32_t width, uint32_t height);
uint32_t NacreRGBA8bfMaxFrameBytes(uint32_t width, uint32_t height);
uint32_t NacreRGB8bfpLineBufferBytes(uint32_t width);
uint32_t NacreRGBA8bfpLineBufferBytes(uint32_t width);
uint32_t NacreYCbCr8bv422MaxFrameBytes(uint32_t width, uint32_t height);
uint32_t NacreYCbCr10bv422MaxFrameBytes(uint32_t width, uint32_t height);
uint32_t NacreYCbCr8bv444MaxFrameBytes(uint32_t width, uint32_t height);
uint32_t NacreYCbCr10bv444MaxFrameBytes(uint32_t width, uint32_t height);
/* the other families' worst-case frame sizes (decoders/rgb10, ycc422, ycc444) */
uint32_t NacreRGB10bfMaxFrameBytes(uint32_t width, uint32_t height);
uint32_t NacreRGBA10bfMaxFrameBytes(uint32_t width, uint32_t height);
uint32_t NacreYCbCrA8bv4224MaxFrameBytes(uint32_t width, uint32_t height);
uint32_t NacreYCbCrA10bv4224MaxFrameBytes(uint32_t width, uint32_t height);
uint32_t NacreYCbCr8bw422MaxFrameBytes(uint32_t width, uint32_t height);
uint32_t NacreYCbCr8bu444MaxFrameBytes(uint32_t width, uint32_t height);
uint32_t NacreYCbCrA8bv4444MaxFrameBytes(uint32_t width, uint32_t height);
uint32_t NacreYCbCrA8bu4444MaxFrameBytes(uint32_t width, uint32_t height);
uint32_t NacreYCbCrA10bv4444MaxFrameBytes(uint32_t width, uint32_t height);
/* the line-buffer sizes of the other families' progressive routines */
uint32_t NacreRGB10bfpLineBufferBytes(uint32_t width);
uint32_t NacreRGBA10bfpLineBufferBytes(uint32_t width);
uint32_t NacreYCbCr8bv422pLineBufferBytes(uint32_t width);
uint32_t NacreYCbCrA8bv4224pLineBufferBytes(uint32_t width);
uint32_t NacreYCbCr10bv422pLineBufferBytes(uint32_t width);
uint32_t NacreYCbCrA10bv4224pLineBufferBytes(uint32_t width);
uint32_t NacreYCbCr8bw422pLineBufferBytes(uint32_t width);
uint32_t NacreYCbCr8bv444pLineBufferBytes(uint32_t width);
uint32_t NacreYCbCr8bu444pLineBufferBytes(uint32_t width);
uint32_t NacreYCbCrA8bv4444pLineBufferBytes(uint32_t width);
uint32_t NacreYCbCrA8bu4444pLineBufferBytes(uint32_t width);
uint32_t NacreYCbCr10bv444pLineBufferBytes(uint32_t width);
uint32_t NacreYCbCrA10bv4444pLineBufferBytes(uint32_t width);

/* ---- processor tests and frame dispatchers ---- */

int32_t NacreHasMMX(void);
int32_t NacreHasIntegerSSE(void);

DecodeStatus NacreDecodeFrame(uint32_t dstPixelFormat, int32_t width, int32_t height, int32_t rowBytes, void* dst,
                              ColorSpace colorSpace, int32_t* wordIndex, uint32_t* bitOffset, const void* src,
                              DecodeFlags flags, void* lineBuffer);
#define NACRE_DISPATCHER_PROTO(name)                                                                       \
    DecodeStatus name(uint32_t dstPixelFormat, int32_t width, int32_t height, int32_t rowBytes, void* dst, \
                      ColorSpace colorSpace, int32_t* wordIndex, uint32_t* bitOffset, const void* src,     \
                      DecodeFlags flags, void* lineBuffer)
NACRE_DISPATCHER_PROTO(NacreDecodeRGB8bfFrame);
NACRE_DISPATCHER_PROTO(NacreDecodeYCbCr8bv444Frame);
NACRE_DISPATCHER_PROTO(NacreDecodeYCbCr8bv422Frame);
NACRE_DISPATCHER_PROTO(NacreDecodeYCbCr10bv444Frame);
NACRE_DISPATCHER_PROTO(NacreDecodeYCbCr10bv422Frame);
NACRE_DISPATCHER_PROTO(NacreDecodeRGB10bfFrame);
DecodeStatus NacreDecodeYCbCr8bw422Frame(uint32_t dstPixelFormat, int32_t width, int32_t height, int32_t rowBytes,
                                         void* dst, int32_t* wordIndex, uint32_t* bitOffset, const void* src,
                                         DecodeFlags flags, void* lineBuffer);

/* The eight dispatchers, numbered as their components' subtypes 'Ncr0' to 'Ncr7'. */
typedef int32_t NacreDispatcher;
enum {
    kNacreDispatchUniversal = 0,
    kNacreDispatchRGB8bf = 1,
    kNacreDispatchYCbCr8bv444 = 2,
    kNacreDispatchYCbCr8bv422 = 3,
    kNacreDispatchYCbCr8bw422 = 4,
    kNacreDispatchYCbCr10bv444 = 5,
    kNacreDispatchYCbCr10bv422 = 6,
    kNacreDispatchRGB10bf = 7
};

/* Length-aware dispatch entry: what dispatcher `which` does with the same arguments, reading
   nothing at or beyond src + frameBytes (bytes past the frame's end read as zero, and a frame
   whose rows run past it ends in kDecodeErrSourceRange). A frame shorter than its 20-byte header
   gives kDecodeErrBadFrame. colorSpace is ignored by the 8bw dispatcher. */
DecodeStatus NacreDecodeFrameWithLength(NacreDispatcher which, uint32_t dstPixelFormat, int32_t width,
                                        int32_t height, int32_t rowBytes, void* dst, ColorSpace colorSpace,
                                        int32_t* wordIndex, uint32_t* bitOffset, const void* src,
                                        DecodeFlags flags, void* lineBuffer, size_t frameBytes);

/* ---- named decode routines, one prototype per line of each family's routine table ---- */

#define NACRE_PARAMS_HEAD int32_t width, int32_t height, int32_t rowBytes, void* dst
#define NACRE_PARAMS_POS int32_t* wordIndex, uint32_t* bitOffset, const void* src
#define NACRE_PROTO_I(name) DecodeStatus name(NACRE_PARAMS_HEAD, NACRE_PARAMS_POS)
#define NACRE_PROTO_I_CS(name) DecodeStatus name(NACRE_PARAMS_HEAD, ColorSpace colorSpace, NACRE_PARAMS_POS)
#define NACRE_PROTO_I_OA(name) DecodeStatus name(NACRE_PARAMS_HEAD, NACRE_PARAMS_POS, uint32_t opaqueAlpha)
#define NACRE_PROTO_I_CS_OA(name) \
    DecodeStatus name(NACRE_PARAMS_HEAD, ColorSpace colorSpace, NACRE_PARAMS_POS, uint32_t opaqueAlpha)
#define NACRE_PROTO_P(name) DecodeStatus name(NACRE_PARAMS_HEAD, NACRE_PARAMS_POS, void* lineBuffer)
#define NACRE_PROTO_P_CS(name) \
    DecodeStatus name(NACRE_PARAMS_HEAD, ColorSpace colorSpace, NACRE_PARAMS_POS, void* lineBuffer)
#define NACRE_PROTO_P_OA(name) \
    DecodeStatus name(NACRE_PARAMS_HEAD, NACRE_PARAMS_POS, void* lineBuffer, uint32_t opaqueAlpha)
#define NACRE_PROTO_P_CS_OA(name)                                                                        \
    DecodeStatus name(NACRE_PARAMS_HEAD, ColorSpace colorSpace, NACRE_PARAMS_POS, void* lineBuffer, \
                      uint32_t opaqueAlpha)

#define NACRE_ROUTINE(source, part, dst, sig, bpp, mask) NACRE_PROTO_##sig(Nacre##source##To##part##Decode);
#define NACRE_ROUTINE_SSE(source, part, dst, sig, bpp, mask, ...) \
    NACRE_PROTO_##sig(Nacre##source##To##part##DecodeSSE);
#define NACRE_ROUTINE_DIRECT(name, source, part, dst, sig, bpp, mask) NACRE_PROTO_##sig(Nacre##name##To##part##Decode);
#include "core/routine_tables.def"
#undef NACRE_ROUTINE
#undef NACRE_ROUTINE_SSE
#undef NACRE_ROUTINE_DIRECT

#ifdef __cplusplus
}
#endif

#endif
