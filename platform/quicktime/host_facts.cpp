// What a component may learn of its host program: the executable's path and the
// version resource of that file. Both are settings of the in-process QuickTime, so
// that a test can stand in for any host.
#ifdef _WIN32

#include "platform/quicktime/standin.h"

// On Windows the component asks the system itself: the settings reach nothing there, and the
// tests that rely on them are left out of the Wine run (tests/windows/).
namespace nacre::qt {
void SetHostExecutable(const std::string&, std::optional<HostVersion>) {}
void ResetHostExecutable() {}
}  // namespace nacre::qt

#else

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "platform/quicktime/standin.h"

namespace {

constexpr DWORD kFixedFileInfoSignature = 0xFEEF04BD;
constexpr uint32_t kVersionBlockMagic = 0x56455253;  // "VERS"

// The version information block GetFileVersionInfoA fills: a tag and the fixed part.
struct VersionBlock {
    uint32_t magic;
    VS_FIXEDFILEINFO fixed;
};

struct HostFacts {
    std::mutex mutex;
    std::string path;
    std::optional<nacre::qt::HostVersion> version;
};

std::string RunningExecutable()
{
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string("host");
}

HostFacts& Facts()
{
    static HostFacts facts{{}, RunningExecutable(), std::nullopt};
    return facts;
}

}  // namespace

extern "C" {

DWORD GetModuleFileNameA(HMODULE module, LPSTR filename, DWORD size)
{
    if (module != nullptr || !filename || size == 0) return 0;
    HostFacts& f = Facts();
    std::lock_guard lock(f.mutex);
    const DWORD n = DWORD(std::min<size_t>(f.path.size(), size - 1));
    std::memcpy(filename, f.path.data(), n);
    filename[n] = '\0';
    return n;
}

DWORD GetFileVersionInfoSizeA(LPCSTR filename, LPDWORD handle)
{
    if (handle) *handle = 0;
    if (!filename) return 0;
    HostFacts& f = Facts();
    std::lock_guard lock(f.mutex);
    return f.version && f.path == filename ? DWORD(sizeof(VersionBlock)) : 0;
}

BOOL GetFileVersionInfoA(LPCSTR filename, DWORD, DWORD len, LPVOID data)
{
    if (!filename || !data || len < sizeof(VersionBlock)) return FALSE;
    HostFacts& f = Facts();
    std::lock_guard lock(f.mutex);
    if (!f.version || f.path != filename) return FALSE;
    VersionBlock block{};
    block.magic = kVersionBlockMagic;
    block.fixed.dwSignature = kFixedFileInfoSignature;
    block.fixed.dwStrucVersion = 0x00010000;
    block.fixed.dwProductVersionMS = f.version->productMS;
    block.fixed.dwFileVersionMS = f.version->fileMS;
    std::memcpy(data, &block, sizeof block);
    return TRUE;
}

BOOL VerQueryValueA(const void* block, LPCSTR subBlock, LPVOID* buffer, PUINT len)
{
    if (!block || !subBlock || !buffer || std::strcmp(subBlock, "\\") != 0) return FALSE;
    const auto* b = static_cast<const VersionBlock*>(block);
    if (b->magic != kVersionBlockMagic) return FALSE;
    *buffer = const_cast<VS_FIXEDFILEINFO*>(&b->fixed);
    if (len) *len = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
}

}  // extern "C"

namespace nacre::qt {

void SetHostExecutable(const std::string& path, std::optional<HostVersion> version)
{
    HostFacts& f = Facts();
    std::lock_guard lock(f.mutex);
    f.path = path;
    f.version = version;
}

void ResetHostExecutable() { SetHostExecutable(RunningExecutable(), std::nullopt); }

}  // namespace nacre::qt

#endif  // _WIN32
