// Whether the host program is Adobe After Effects, and one older than version 8:
// learnt from the executable's name and its version resource. Any failing system
// call answers false.
#include <cstdlib>
#include <cstring>

#include "component/decoder_component.h"

namespace nacre::component {
namespace {

constexpr DWORD kPathChars = 4096;
constexpr char kAfterEffects[] = "AfterFX.exe";  // matched exactly, case included
constexpr size_t kAfterEffectsLength = sizeof kAfterEffects - 1;

// The host executable's path when it names After Effects.
bool AfterEffectsPath(char (&path)[kPathChars])
{
    const DWORD n = GetModuleFileNameA(nullptr, path, kPathChars);
    return n >= kAfterEffectsLength && n < kPathChars &&
           std::memcmp(path + n - kAfterEffectsLength, kAfterEffects, kAfterEffectsLength) == 0;
}

}  // namespace

int32_t IsAfterEffectsHost()
{
    char path[kPathChars];
    return AfterEffectsPath(path) ? 1 : 0;
}

int32_t IsOldAfterEffectsHost()
{
    char path[kPathChars];
    if (!AfterEffectsPath(path)) return 0;
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0) return 0;
    void* block = std::malloc(size);
    if (!block) return 0;
    int32_t old = 0;
    void* fixed = nullptr;
    UINT length = 0;
    if (GetFileVersionInfoA(path, 0, size, block) && VerQueryValueA(block, "\\", &fixed, &length) && fixed &&
        length >= sizeof(VS_FIXEDFILEINFO)) {
        const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
        old = (info->dwProductVersionMS >> 16) < 8 || (info->dwFileVersionMS >> 16) < 8;
    }
    std::free(block);
    return old;
}

}  // namespace nacre::component
