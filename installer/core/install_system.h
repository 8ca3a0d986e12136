// What the installer's logic asks of the operating system. The Win32 shell fills this
// with the real calls; the native tests fill it with a temporary folder and a fake registry.
#pragma once

#include <cstddef>
#include <cstdint>

// Every path is a zero-terminated ANSI text in a buffer of this size.
constexpr std::size_t kPathBytes = 4096;

// Win32 values the logic compares against.
constexpr uint32_t kFileAttributeDirectory = 0x10;
constexpr uint32_t kInvalidFileAttributes = 0xFFFFFFFFu;
constexpr uint32_t kRegistryTypeString = 1;  // REG_SZ
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorPathNotFound = 3;
constexpr uint32_t kErrorFilenameTooLong = 206;  // ERROR_FILENAME_EXCED_RANGE
constexpr uint32_t kInvalidFileSize = 0xFFFFFFFFu;

// Free space of a drive, as one of the two system queries reported it.
enum DiskFreeKind : int32_t {
  kDiskFreeUnmeasured = 0,  // the query failed
  kDiskFreeBytes = 1,       // the 64-bit query: total free bytes of the drive
  kDiskFreeClusters = 2,    // the older query: clusters, sectors and bytes
};

struct DiskFreeFigures {
  DiskFreeKind kind;
  uint64_t totalFreeBytes;
  uint32_t sectorsPerCluster;
  uint32_t bytesPerSector;
  uint32_t freeClusters;
};

struct InstallerSystem {
  void* context;

  // Opens `key` under HKEY_LOCAL_MACHINE for reading and reads its value `name`.
  // On entry *size is the capacity of `data`; on success it is the number of bytes
  // stored and *type the value's type. Returns 0 or a Win32 error code (a value larger
  // than the buffer is an error, never a truncated read).
  uint32_t (*readRegistryValue)(void* context, const char* key, const char* name, uint32_t* type,
                                unsigned char* data, uint32_t* size);

  // GetFileAttributesA: the attribute bits, or kInvalidFileAttributes.
  uint32_t (*getFileAttributes)(void* context, const char* path);

  // Writes the system directory, zero-terminated, into `buffer`. Returns false with a
  // non-zero Win32 error code in *error when it cannot be read or does not fit.
  bool (*getSystemDirectory)(void* context, char* buffer, std::size_t size, uint32_t* error);

  // Loads QuickTime, asks its version (Gestalt 'qtim') and unloads it again.
  // Returns 0 with the version, or the non-zero result of the step that failed.
  int32_t (*queryQuickTimeVersion)(void* context, uint32_t* version);

  // True when the file opens for reading.
  bool (*fileExists)(void* context, const char* path);

  // Opens the file for reading; false when it cannot be opened. *size receives the
  // 32-bit size the system reports (kInvalidFileSize when it cannot tell).
  bool (*getFileSize)(void* context, const char* path, uint32_t* size);

  // Copies `source` over `destination` (an existing file is replaced). 0 or a Win32 error.
  uint32_t (*copyFile)(void* context, const char* source, const char* destination);

  // Deletes a file. 0 or a Win32 error.
  uint32_t (*deleteFile)(void* context, const char* path);

  // Free space of the drive whose root is given.
  DiskFreeFigures (*queryDiskFree)(void* context, const char* root);
};
