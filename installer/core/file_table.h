// Where the installer's files go: QuickTime's components folder, the After Effects
// start-up script folders, and the file table built from them.
#pragma once

#include <cstdint>

#include "install_system.h"

// Fixed texts of the file table.
constexpr const char kInstallerFilesFolder[] = "Installer Files\\";
constexpr const char kComponentLibraryName[] = "NacreVideo Reader.qtx";
constexpr const char kUpdateProgramName[] = "Update NacreVideo Reader.exe";
constexpr const char kScriptName[] = "NacreVideo.jsx";
constexpr const char kDefaultComponentsFolder[] = "\\Program Files\\QuickTime\\QTComponents\\";
constexpr const char kQuickTimeSubFolder[] = "\\QuickTime\\";
constexpr const char kScriptSubPathSupportFiles[] = "\\Support Files\\Scripts\\Startup\\";
constexpr const char kScriptSubPathScripts[] = "Scripts\\Startup\\";
constexpr const char kQuickTimeKey[] = "SOFTWARE\\Apple Computer, Inc.\\QuickTime";
constexpr const char kQuickTimeComponentsValue[] = "QTComponentsDir";
constexpr const char kAfterEffectsInstallPathValue[] = "InstallPath";

// QuickTime 7 and later keep their components folder in the registry.
constexpr uint32_t kQuickTime7Version = 0x07000000u;

// The After Effects versions whose script folders are searched, in slot order.
constexpr int kAfterEffectsVersionCount = 4;
extern const char* const kAfterEffectsKeys[kAfterEffectsVersionCount];

struct InstallFileEntry {
  char sourcePath[kPathBytes];
  char destinationPath[kPathBytes];
  int32_t required;  // 1: the row must succeed, 0: optional
};

// Two fixed rows and one per After Effects version.
constexpr int kInstallFileRowsMax = 2 + kAfterEffectsVersionCount;

struct InstallFileTable {
  InstallFileEntry rows[kInstallFileRowsMax];
  int32_t count;
};

struct ScriptFolderList {
  char folders[kAfterEffectsVersionCount][kPathBytes];  // each ends in a backslash, or is empty
};

enum InstallMode : int32_t {
  kInstallModeDeinstall = 0,
  kInstallModeInstall = 1,
};

// Takes a registry value as a folder text: only a string value, zero-terminated within
// its data (or terminated here when there is room), not empty, and short enough that
// `longestName` can follow it in a path buffer. Returns false and leaves `out` empty
// otherwise.
bool TakeRegistryFolder(uint32_t type, const unsigned char* data, uint32_t size, const char* longestName,
                        char* out, std::size_t outSize);

// Reads a registry value under HKEY_LOCAL_MACHINE as a folder text into `out` (kPathBytes),
// with the checks of TakeRegistryFolder. Returns false and leaves `out` empty otherwise.
bool ReadRegistryFolder(const InstallerSystem& system, const char* key, const char* name, const char* longestName,
                        char* out);

// Fills `folder` (kPathBytes) with QuickTime's components folder. Returns 0, or the
// non-zero result of the QuickTime version query, or on the QuickTime 6 path the Win32
// error met reading the system directory; the folder is then empty.
int32_t GetComponentsFolder(const InstallerSystem& system, char* folder);

// Fills the script-folder list; returns the number of folders found.
int FindAfterEffectsScriptFolders(const InstallerSystem& system, ScriptFolderList* scripts);

// Builds the file table. `installerFolder` is the installer's own folder (ending in a
// backslash); the sources are looked up in its "Installer Files\". Returns 0, or the
// components folder's error, with no row added.
int32_t BuildFileList(const InstallerSystem& system, const char* installerFolder, InstallFileTable* table,
                      ScriptFolderList* scripts);
