/*
 * Opens a component's library through the system loader and looks up its exports by name. Each
 * platform branch defines the same two functions, and the handle from the load is what the lookup
 * takes.
 */
#include "platform/quicktime/code_library.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace nacre::qt::internal {

#ifdef _WIN32

void* LoadCodeLibrary(const std::string& path, std::string* error)
{
    // Given a full path, the loader looks for the library's own dependencies in the library's
    // folder instead of the program's.
    HMODULE library = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library && error) *error = "Windows error " + std::to_string(GetLastError());
    return reinterpret_cast<void*>(library);
}

void* FindExport(void* library, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

#else

void* LoadCodeLibrary(const std::string& path, std::string* error)
{
    // RTLD_NOW makes unresolved functions fail here, where a message can be returned, not at a
    // later call.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library && error) *error = dlerror();
    return library;
}

void* FindExport(void* library, const char* name) { return dlsym(library, name); }

#endif

}  // namespace nacre::qt::internal
