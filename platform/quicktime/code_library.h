// Loading a component file's code and finding its entry points: the system's dynamic
// loader on each platform (dlopen on Linux, LoadLibrary on Windows).
#pragma once

#include <string>

namespace nacre::qt::internal {

// The loaded library, kept for good; null and a message when it cannot be loaded.
void* LoadCodeLibrary(const std::string& path, std::string* error);
// The exported function of that name; null when there is none.
void* FindExport(void* library, const char* name);

}  // namespace nacre::qt::internal
