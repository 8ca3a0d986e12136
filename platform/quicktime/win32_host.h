/*
 * The Win32 calls by which a component learns about its host program: the
 * executable's path and its version resource. On Windows they are the system's;
 * elsewhere the in-process QuickTime provides them (host_facts.cpp).
 */
#ifndef NACRE_WIN32_HOST_H
#define NACRE_WIN32_HOST_H

#ifdef _WIN32
#include <windows.h>
#else

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t DWORD;
typedef int32_t BOOL;
typedef unsigned int UINT;
typedef void* HMODULE;
typedef void* HINSTANCE;
typedef void* LPVOID;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef DWORD* LPDWORD;
typedef UINT* PUINT;

#define WINAPI
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

typedef struct VS_FIXEDFILEINFO {
    DWORD dwSignature; /* 0xFEEF04BD */
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
} VS_FIXEDFILEINFO;

/* The path of module (null: the host executable) and its length, truncated to size - 1 characters. */
DWORD GetModuleFileNameA(HMODULE module, LPSTR filename, DWORD size);
/* The size of the file's version information; 0 when it has none. */
DWORD GetFileVersionInfoSizeA(LPCSTR filename, LPDWORD handle);
BOOL GetFileVersionInfoA(LPCSTR filename, DWORD handle, DWORD len, LPVOID data);
/* subBlock "\\" gives the VS_FIXEDFILEINFO within the block. */
BOOL VerQueryValueA(const void* block, LPCSTR subBlock, LPVOID* buffer, PUINT len);

#ifdef __cplusplus
}
#endif

#endif /* _WIN32 */
#endif
