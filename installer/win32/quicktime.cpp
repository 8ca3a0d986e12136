// The one seam to QuickTime for Windows: load its run-time library, initialise it, ask its
// version, terminate it and unload it again. Nothing else of QuickTime is used.
#include <windows.h>

#include "../core/file_table.h"
#include "../core/paths.h"
#include "shell.h"

namespace {

constexpr const char kRunTimeLibraryName[] = "QuickTime.qts";
constexpr const char kQuickTimeSystemFolderValue[] = "QTSysDir";
constexpr unsigned long kGestaltQuickTimeVersion = 0x7174696D;  // 'qtim'
constexpr int32_t kQuickTimeNotLoaded = -1;  // the library or one of its entry points is missing

using InitializeQTMLProc = long (*)(long flags);
using TerminateQTMLProc = void (*)();
using GestaltProc = short (*)(unsigned long selector, long* response);

struct QuickTimeLibrary {
  HMODULE module;
  InitializeQTMLProc initialize;
  TerminateQTMLProc terminate;
  GestaltProc gestalt;
};

template <typename Proc>
Proc EntryPoint(HMODULE module, const char* name) {
  return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

HMODULE LoadFrom(const char* folder, const char* separator) {
  char path[kPathBytes];
  if (!JoinPath(path, sizeof(path), {folder, separator, kRunTimeLibraryName})) return nullptr;
  return LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// The run-time library lies in the system folder (QuickTime 6) or in the folder that
// QuickTime 7 names in the registry. It is loaded by full path only.
bool LoadQuickTimeLibrary(QuickTimeLibrary* library) {
  *library = QuickTimeLibrary{};
  char folder[kPathBytes];
  uint32_t error = 0;
  if (ReadSystemDirectory(folder, sizeof(folder), &error)) library->module = LoadFrom(folder, "\\");
  if (!library->module &&
      ReadRegistryFolder(gSystem, kQuickTimeKey, kQuickTimeSystemFolderValue, kRunTimeLibraryName, folder)) {
    library->module = LoadFrom(folder, "");
  }
  if (!library->module) return false;
  library->initialize = EntryPoint<InitializeQTMLProc>(library->module, "InitializeQTML");
  library->terminate = EntryPoint<TerminateQTMLProc>(library->module, "TerminateQTML");
  library->gestalt = EntryPoint<GestaltProc>(library->module, "Gestalt");
  if (library->initialize && library->terminate && library->gestalt) return true;
  FreeLibrary(library->module);
  *library = QuickTimeLibrary{};
  return false;
}

void UnloadQuickTimeLibrary(QuickTimeLibrary* library) {
  if (library->module) FreeLibrary(library->module);
  *library = QuickTimeLibrary{};
}

// InitializeQTML succeeded when the low 16 bits of its result are 0.
int16_t Initialize(const QuickTimeLibrary& library) { return static_cast<int16_t>(library.initialize(0) & 0xFFFF); }

}  // namespace

bool IsQuickTimeInstalled() {
  QuickTimeLibrary library;
  if (!LoadQuickTimeLibrary(&library)) return false;
  bool usable = Initialize(library) == 0;
  if (usable) library.terminate();
  UnloadQuickTimeLibrary(&library);
  return usable;
}

int32_t QueryQuickTimeVersion(uint32_t* version) {
  *version = 0;
  QuickTimeLibrary library;
  if (!LoadQuickTimeLibrary(&library)) return kQuickTimeNotLoaded;
  int32_t result = Initialize(library);
  if (result == 0) {
    long response = 0;
    result = library.gestalt(kGestaltQuickTimeVersion, &response);
    library.terminate();
    if (result == 0) *version = static_cast<uint32_t>(response);
  }
  UnloadQuickTimeLibrary(&library);
  return result;
}
