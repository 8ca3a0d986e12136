/*
 * Works out where the installer's files go and lists them as source and destination pairs.
 * BuildFileList drives the work: it finds the components folder, adds two fixed rows, then adds a
 * script row for each After Effects folder found. Registry texts pass through TakeRegistryFolder
 * before use, and folder lengths are checked together with the file name that will follow. Failure
 * leaves the table with a count of zero.
 */
#include "file_table.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "paths.h"

const char* const kAfterEffectsKeys[kAfterEffectsVersionCount] = {
    "Software\\Adobe\\After Effects\\8.0",
    "Software\\Adobe\\After Effects\\7.0",
    "Software\\Adobe\\After Effects\\6.5",
    "Software\\Adobe\\After Effects\\6.0",
};

namespace {

// The longest file name that follows the components folder.
constexpr const char* kLongestComponentsFile =
    sizeof(kUpdateProgramName) > sizeof(kComponentLibraryName) ? kUpdateProgramName : kComponentLibraryName;

// A script folder counts only when it is a plain folder: the directory bit and no other.
bool IsPlainFolder(const InstallerSystem& system, const char* path) {
  // Equality also turns away kInvalidFileAttributes, which a test of the directory bit alone would
  // accept because that value has every bit set.
  return system.getFileAttributes(system.context, path) == kFileAttributeDirectory;
}

bool AppendRow(InstallFileTable* table, const char* installerFolder, const char* destinationFolder,
               const char* name, int32_t required) {
  if (table->count >= kInstallFileRowsMax) return false;
  InstallFileEntry& row = table->rows[table->count];
  if (!JoinPath(row.sourcePath, kPathBytes, {installerFolder, kInstallerFilesFolder, name})) return false;
  if (!JoinPath(row.destinationPath, kPathBytes, {destinationFolder, name})) return false;
  row.required = required;
  // Raised only after both paths are joined, so a row left half written by a failure stays outside
  // the table.
  ++table->count;
  return true;
}

}  // namespace

bool TakeRegistryFolder(uint32_t type, const unsigned char* data, uint32_t size, const char* longestName,
                        char* out, std::size_t outSize) {
  if (outSize == 0) return false;
  out[0] = '\0';
  if (type != kRegistryTypeString) return false;
  const auto* text = reinterpret_cast<const char*>(data);
  std::string_view folder(text, size);
  // Without a zero, find gives npos and substr keeps all `size` bytes; with one, the view ends
  // where a C string would.
  folder = folder.substr(0, folder.find('\0'));
  if (folder.empty() || !PathFits(outSize, folder, longestName)) return false;
  return JoinPath(out, outSize, {folder});
}

bool ReadRegistryFolder(const InstallerSystem& system, const char* key, const char* name, const char* longestName,
                        char* out) {
  unsigned char data[kPathBytes];
  uint32_t type = 0;
  uint32_t size = sizeof(data);
  out[0] = '\0';
  if (system.readRegistryValue(system.context, key, name, &type, data, &size) != 0) return false;
  return TakeRegistryFolder(type, data, std::min<uint32_t>(size, sizeof(data)), longestName, out, kPathBytes);
}

int32_t GetComponentsFolder(const InstallerSystem& system, char* folder) {
  folder[0] = '\0';
  uint32_t version = 0;
  int32_t result = system.queryQuickTimeVersion(system.context, &version);
  if (result != 0) return result;

  if (version < kQuickTime7Version) {
    char systemFolder[kPathBytes];
    uint32_t error = 0;
    if (!system.getSystemDirectory(system.context, systemFolder, sizeof(systemFolder), &error)) {
      // A failure that reports error 0 must not reach the caller as 0, which means success.
      return error != 0 ? static_cast<int32_t>(error) : static_cast<int32_t>(kErrorPathNotFound);
    }
    // JoinPath may succeed and PathFits still refuse, which is why `folder` is emptied again
    // below. The 28 characters of kUpdateProgramName limit the folder to 4067.
    if (!JoinPath(folder, kPathBytes, {systemFolder, kQuickTimeSubFolder}) ||
        !PathFits(kPathBytes, folder, kLongestComponentsFile)) {
      folder[0] = '\0';
      return static_cast<int32_t>(kErrorFilenameTooLong);
    }
    return 0;
  }

  if (!ReadRegistryFolder(system, kQuickTimeKey, kQuickTimeComponentsValue, kLongestComponentsFile, folder)) {
    // A missing or unusable registry value is not an error: the fixed folder stands in and the
    // result is still 0.
    JoinPath(folder, kPathBytes, {kDefaultComponentsFolder});
  }
  return 0;
}

int FindAfterEffectsScriptFolders(const InstallerSystem& system, ScriptFolderList* scripts) {
  int found = 0;
  for (int slot = 0; slot < kAfterEffectsVersionCount; ++slot) {
    char* folder = scripts->folders[slot];
    // Cleared first so that a slot passed over by `continue` reads as not found in BuildFileList.
    folder[0] = '\0';
    char installPath[kPathBytes];
    if (!ReadRegistryFolder(system, kAfterEffectsKeys[slot], kAfterEffectsInstallPathValue, "", installPath)) {
      continue;
    }
    char candidate[kPathBytes];
    // Tried in this order; the first plain folder wins, so a version yields at most one script
    // row.
    for (const char* subPath : {kScriptSubPathSupportFiles, kScriptSubPathScripts}) {
      if (!JoinPath(candidate, sizeof(candidate), {installPath, subPath}) ||
          !PathFits(kPathBytes, candidate, kScriptName)) {
        continue;  // a path that would not fit counts as not found
      }
      if (IsPlainFolder(system, candidate)) {
        JoinPath(folder, kPathBytes, {candidate});
        ++found;
        break;
      }
    }
  }
  return found;
}

int32_t BuildFileList(const InstallerSystem& system, const char* installerFolder, InstallFileTable* table,
                      ScriptFolderList* scripts) {
  table->count = 0;
  char components[kPathBytes];
  int32_t result = GetComponentsFolder(system, components);
  if (result != 0) return result;

  bool listed = AppendRow(table, installerFolder, components, kComponentLibraryName, 1) &&
                AppendRow(table, installerFolder, components, kUpdateProgramName, 0);
  FindAfterEffectsScriptFolders(system, scripts);
  for (int slot = 0; listed && slot < kAfterEffectsVersionCount; ++slot) {
    if (scripts->folders[slot][0] != '\0') {
      listed = AppendRow(table, installerFolder, scripts->folders[slot], kScriptName, 1);
    }
  }
  // One row that does not fit discards the rows already added, so a partly built list can never be
  // installed.
  if (!listed) {
    table->count = 0;
    return static_cast<int32_t>(kErrorFilenameTooLong);
  }
  return 0;
}
