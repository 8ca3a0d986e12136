/*
 * Basic QuickTime types, result codes and the Memory Manager calls that the
 * decompressor component uses. Declared here from what the component relies on;
 * the in-process implementation is in this folder (memory.cpp and its
 * neighbours), and a build against the real QuickTime client library supplies
 * the same names.
 */
#ifndef NACRE_QT_BASE_H
#define NACRE_QT_BASE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint8_t UInt8;
typedef int8_t SInt8;
typedef uint16_t UInt16;
typedef int16_t SInt16;
typedef uint32_t UInt32;
typedef int32_t SInt32;
typedef unsigned char Boolean;

typedef int16_t OSErr;
typedef int32_t ComponentResult;
typedef uint32_t OSType;
typedef uint32_t ResType;
typedef uint32_t CodecType;
typedef uint32_t CodecQ;
typedef int32_t Fixed; /* 16.16 */
typedef intptr_t Size;
/* A parameter or reference constant as wide as a pointer (32 bits on the 32-bit
   Windows build). */
typedef intptr_t RefCon;

typedef char* Ptr;
typedef Ptr* Handle;

/* A four-character code in the OSType reading: the first letter in the most
   significant byte ('v210' is 0x76323130). */
#define NACRE_FOUR_CC(a, b, c, d)                                                                               \
    ((OSType)(((uint32_t)(uint8_t)(a) << 24) | ((uint32_t)(uint8_t)(b) << 16) | ((uint32_t)(uint8_t)(c) << 8) | \
              (uint32_t)(uint8_t)(d)))

enum {
    noErr = 0,
    readErr = -19,     /* a frame whose signature is wrong */
    eofErr = -39,      /* end of data: success when it ends the last chunk */
    paramErr = -50,    /* a missing or unusable argument */
    memFullErr = -108, /* out of memory */
    memAdrErr = -110,  /* a list beyond its handle's room */
    componentNotFoundErr = -2001,
    extensionNotFoundErr = -2026,
    codecRowBytesErr = -2034, /* destination rows too short for the format */
    qtVersionUnknownErr = -2093,
    codecUnimpErr = -8962,
    codecBadDataErr = -8972, /* a frame or destination that cannot be decoded */
    codecNoBufferErr = -8977 /* every line-buffer slot of the instance is busy */
};

/* ComponentResult values outside the OSErr range. */
#define badComponentInstance ((ComponentResult)0x80008001)
#define badComponentSelector ((ComponentResult)0x80008002)

/* ---- Memory Manager ---- */

Handle NewHandle(Size byteCount);
Handle NewHandleClear(Size byteCount);
void DisposeHandle(Handle h);
Size GetHandleSize(Handle h);
/* Grows or shrinks the handle's data, keeping its start; MemError tells the result. */
void SetHandleSize(Handle h, Size newSize);
/* The result of the calling thread's last Memory Manager call. */
OSErr MemError(void);
void BlockMove(const void* srcPtr, void* destPtr, Size byteCount);

/* ---- Gestalt ---- */

enum { gestaltQuickTime = NACRE_FOUR_CC('q', 't', 'i', 'm') };
OSErr Gestalt(OSType selector, int32_t* response);

#ifdef __cplusplus
}
#endif

#endif
