// QuickTime's client layer of the Windows component library. The library links against no
// QuickTime file: every QuickTime call it makes (client_calls.def) is defined here and bound
// on its first use to the routine of the same name in QuickTime's run-time library,
// "QuickTime.qts", which QuickTime has loaded before it loads any component file. A routine
// the run-time library lacks answers as a call that failed.
#include <windows.h>

#include <atomic>

#include "platform/quicktime/quicktime.h"

namespace {

constexpr char kRunTimeLibraryName[] = "QuickTime.qts";
constexpr char kQuickTimeKey[] = "SOFTWARE\\Apple Computer, Inc.\\QuickTime";
constexpr char kQuickTimeSystemFolderValue[] = "QTSysDir";
constexpr OSErr kRoutineMissing = -4;  // unimpErr: the run-time library has no such routine

// Loads the run-time library from a folder, by full path. Loaded for the life of the process:
// nothing unloads it again.
HMODULE LoadFrom(const char* folder, DWORD folderChars)
{
    char path[MAX_PATH];
    constexpr DWORD kNameChars = sizeof kRunTimeLibraryName - 1;
    if (folderChars == 0 || folderChars + 1 + kNameChars >= MAX_PATH) return nullptr;
    CopyMemory(path, folder, folderChars);
    DWORD n = folderChars;
    if (path[n - 1] != '\\') path[n++] = '\\';
    CopyMemory(path + n, kRunTimeLibraryName, kNameChars + 1);
    return LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// QuickTime's run-time library: the one already in the process, else the one in the system
// folder (QuickTime 6) or in the folder QuickTime 7 names in the registry.
HMODULE FindRunTimeLibrary()
{
    if (HMODULE loaded = GetModuleHandleA(kRunTimeLibraryName)) return loaded;
    char folder[MAX_PATH];
    const UINT systemChars = GetSystemDirectoryA(folder, MAX_PATH);
    if (systemChars > 0 && systemChars < MAX_PATH) {
        if (HMODULE library = LoadFrom(folder, systemChars)) return library;
    }
    DWORD bytes = sizeof folder - 1;
    DWORD type = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kQuickTimeKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
    const LONG read = RegQueryValueExA(key, kQuickTimeSystemFolderValue, nullptr, &type,
                                       reinterpret_cast<BYTE*>(folder), &bytes);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || type != REG_SZ) return nullptr;
    folder[bytes] = '\0';
    return LoadFrom(folder, DWORD(lstrlenA(folder)));
}

HMODULE RunTimeLibrary()
{
    static std::atomic<HMODULE> library{nullptr};
    HMODULE found = library.load(std::memory_order_acquire);
    if (!found) {
        found = FindRunTimeLibrary();
        library.store(found, std::memory_order_release);
    }
    return found;
}

// One QuickTime routine: its name and, once bound, its address.
struct Binding {
    const char* name;
    std::atomic<void*> address;
};

void* Bind(Binding& binding)
{
    void* address = binding.address.load(std::memory_order_acquire);
    if (!address) {
        if (HMODULE library = RunTimeLibrary()) {
            address = reinterpret_cast<void*>(GetProcAddress(library, binding.name));
            binding.address.store(address, std::memory_order_release);
        }
    }
    return address;
}

}  // namespace

#define NACRE_QUICKTIME_CALL(result, name, parameters, arguments, missing)              \
    namespace {                                                                          \
    Binding name##Binding{#name, {nullptr}};                                             \
    }                                                                                    \
    extern "C" result name parameters                                                    \
    {                                                                                    \
        using Routine = result(*) parameters;                                            \
        const auto routine = reinterpret_cast<Routine>(Bind(name##Binding));             \
        return routine ? routine arguments : missing;                                    \
    }
#include "platform/quicktime/client_calls.def"
#undef NACRE_QUICKTIME_CALL
