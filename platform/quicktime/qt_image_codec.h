/*
 * Image Compression Manager: image descriptions and their extensions, pixel maps
 * and ports, the records of a decompression, the image codec selectors, pixel-
 * format information and the base decompressor's work function.
 */
#ifndef NACRE_QT_IMAGE_CODEC_H
#define NACRE_QT_IMAGE_CODEC_H

#include "platform/quicktime/qt_components.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    decompressorComponentType = NACRE_FOUR_CC('i', 'm', 'd', 'c'),
    baseDecompressorSubType = NACRE_FOUR_CC('b', 'a', 's', 'e')
};

/* Pixel formats QuickTime names by number. */
enum { k24RGBPixelFormat = 24, k32ARGBPixelFormat = 32 };

/* ---- image descriptions ---- */

/* Followed, within idSize bytes, by the extensions: each a big-endian 32-bit size
   (of the whole extension), a big-endian type and the data. */
typedef struct ImageDescription {
    int32_t idSize;
    CodecType cType;
    int16_t version;
    int16_t revisionLevel;
    OSType vendor;
    int16_t width;
    int16_t height;
    Fixed hRes;
    Fixed vRes;
    int32_t dataSize;
    int16_t frameCount;
    int16_t depth;
    uint8_t name[32]; /* length byte, then the text */
} ImageDescription;
typedef ImageDescription** ImageDescriptionHandle;

/* A copy of the index-th (from 1) extension of the type in a new handle. */
OSErr GetImageDescriptionExtension(ImageDescriptionHandle desc, Handle* extension, OSType idType, int32_t index);
OSErr AddImageDescriptionExtension(ImageDescriptionHandle desc, Handle extension, OSType idType);

/* ---- pixel maps and ports ---- */

typedef struct Rect {
    int16_t top, left, bottom, right;
} Rect;

typedef struct PixMap {
    Ptr baseAddr;
    int32_t rowBytes; /* signed: negative fills from the last row upwards */
    Rect bounds;
    int16_t pixelSize;
    int16_t cmpCount;
    int16_t cmpSize;
    OSType pixelFormat;
    uint32_t stateFlags;
} PixMap;
typedef PixMap** PixMapHandle;

typedef struct CGrafPort {
    PixMapHandle portPixMap;
} CGrafPort;
typedef CGrafPort* CGrafPtr;

PixMapHandle GetPortPixMap(CGrafPtr port);
/* The pixel map's state flags; bit 31 set: the pixel map cannot be drawn into directly. */
uint32_t GetPixMapStateFlags(PixMapHandle pm);

/* ---- codec information ---- */

/* The layout of a 'cdci' resource, 72 bytes. */
typedef struct CodecInfo {
    uint8_t typeName[32];
    int16_t version;
    int16_t revisionLevel;
    OSType vendor;
    uint32_t decompressFlags;
    uint32_t compressFlags;
    uint32_t formatFlags;
    uint8_t compressionAccuracy;
    uint8_t decompressionAccuracy;
    uint16_t compressionSpeed;
    uint16_t decompressionSpeed;
    uint8_t compressionLevel;
    uint8_t resvd;
    int16_t minimumHeight;
    int16_t minimumWidth;
    int16_t decompressPipelineLatency;
    int16_t compressPipelineLatency;
    int32_t privateData;
} CodecInfo;

typedef struct CodecCapabilities {
    int32_t flags;
    int16_t wantedPixelSize;
    int16_t extendWidth;
    int16_t extendHeight;
    int16_t bandMin;
    int16_t bandInc;
    int16_t pad;
    uint32_t time;
    int32_t flags2;
} CodecCapabilities;

enum {
    codecCanAsync = 1 << 13,
    codecCanAsyncWhen = 1 << 16,
    codecNormalQuality = 0x200,
    codecConditionFirstBand = 1 << 0,
    codecConditionLastBand = 1 << 1
};

/* ---- data loading and completion ---- */

/* Makes bytesNeeded bytes of the frame available at *dataP (and may move
 *dataP to where they are); a null dataP with 0 bytes primes the procedure. */
typedef OSErr (*ICMDataProcPtr)(Ptr* dataP, int32_t bytesNeeded, RefCon refCon);
typedef struct ICMDataProcRecord {
    ICMDataProcPtr dataProc;
    RefCon dataRefCon;
} ICMDataProcRecord;

/* Called once a frame queued for asynchronous decompression has finished. */
typedef void (*ICMCompletionProcPtr)(OSErr result, int16_t flags, RefCon refCon);
typedef struct ICMCompletionProcRecord {
    ICMCompletionProcPtr completionProc;
    RefCon completionRefCon;
} ICMCompletionProcRecord;

typedef struct CodecDecompressParams {
    ImageDescriptionHandle imageDescription;
    Ptr data;           /* the frame, or the buffer a data-loading procedure fills */
    int32_t bufferSize; /* bytes at data */
    int32_t frameNumber;
    int32_t startLine;
    int32_t stopLine;
    int32_t conditionFlags;
    CodecCapabilities* capabilities;
    ICMDataProcRecord dataProcRecord;
    ICMCompletionProcRecord completionProcRecord;
    PixMap dstPixMap;
    CodecQ accuracy;
    OSType** wantedDestinationPixelTypes; /* zero-terminated */
    int16_t preferredOffscreenPixelSize;
    CGrafPtr finalDestinationPort;
} CodecDecompressParams;

/* ---- the base decompressor's sub-codec interface ---- */

typedef struct ImageSubCodecDecompressCapabilities {
    int32_t recordSize;
    int32_t decompressRecordSize;
    Boolean canAsync;
    Boolean subCodecIsMultiBufferAware;
    uint16_t suggestedQueueSize;
} ImageSubCodecDecompressCapabilities;

typedef struct ImageSubCodecDecompressRecord {
    Ptr baseAddr;
    int32_t rowBytes;
    Ptr codecData;
    ICMDataProcRecord dataProcRecord;
    void* userDecompressRecord;
    uint8_t frameType;
} ImageSubCodecDecompressRecord;

typedef struct ComponentMPWorkFunctionHeaderRecord {
    uint32_t headerSize;
    uint32_t recordSize;
    uint32_t workFlags;
    uint16_t processorCount;
    uint8_t unused;
    uint8_t isRunning;
} ComponentMPWorkFunctionHeaderRecord;
typedef ComponentResult (*ComponentMPWorkFunctionUPP)(void* globalRefCon, ComponentMPWorkFunctionHeaderRecord* header);
/* The draw-band procedure that the base decompressor's work function calls. */
typedef ComponentResult (*ImageCodecMPDrawBandUPP)(void* refCon, ImageSubCodecDecompressRecord* drp);

enum {
    kImageCodecGetCodecInfoSelect = 0x0000,
    kImageCodecPreDecompressSelect = 0x0005,
    kImageCodecBandDecompressSelect = 0x0006,
    kImageCodecGetCompressedImageSizeSelect = 0x0008,
    kImageCodecFlushSelect = 0x0010,
    kImageCodecGetBaseMPWorkFunctionSelect = 0x0016,
    kImageCodecRequestGammaLevelSelect = 0x0028,
    kImageCodecGetSourceDataGammaLevelSelect = 0x0029,
    kImageCodecPreflightSelect = 0x0200,
    kImageCodecInitializeSelect = 0x0201,
    kImageCodecBeginBandSelect = 0x0202,
    kImageCodecDrawBandSelect = 0x0203,
    kImageCodecEndBandSelect = 0x0204,
    kImageCodecQueueStartingSelect = 0x0205,
    kImageCodecQueueStoppingSelect = 0x0206
};

/* Asks the base decompressor (ci) for its work function, which calls drawProc(drawProcRefCon, drp)
   for each band it schedules on a worker thread. */
ComponentResult ImageCodecGetBaseMPWorkFunction(ComponentInstance ci, ComponentMPWorkFunctionUPP* workFunction,
                                                void** refCon, ImageCodecMPDrawBandUPP drawProc, void* drawProcRefCon);

/* ---- pixel formats ---- */

typedef struct ICMPixelFormatInfo {
    int32_t size;
    uint32_t formatFlags;
    int16_t bitsPerPixel[14];
    Fixed defaultGammaLevel;
    int16_t horizontalSubsampling[14];
    int16_t verticalSubsampling[14];
    int16_t cmpCount;
    int16_t cmpSize;
} ICMPixelFormatInfo;

enum { kICMPixelFormatHasAlphaChannel = 0x80 };

/* noErr when QuickTime knows the format (the record filled), an error otherwise. */
OSErr ICMGetPixelFormatInfo(OSType pixelFormat, ICMPixelFormatInfo* info);
OSErr ICMSetPixelFormatInfo(OSType pixelFormat, ICMPixelFormatInfo* info);
/* Bits per pixel of a pixel format; 0 when it is unknown. */
int16_t QTGetPixelSize(OSType pixelFormat);

#ifdef __cplusplus
}
#endif

#endif
