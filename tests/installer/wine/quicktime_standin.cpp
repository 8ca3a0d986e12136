// A stand-in for QuickTime's run-time library, "QuickTime.qts", for the installer's Wine
// walk-through. The environment variable NACRE_STANDIN_QUICKTIME sets what it reports: a
// version in hexadecimal (such as 07108000), "init-fails" or "gestalt-fails".
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned long kGestaltQuickTimeVersion = 0x7174696D;  // 'qtim'
constexpr short kGestaltUndefinedSelector = -5551;
constexpr long kInitializeFailed = -2092;

bool Setting(char* value, DWORD size) {
  DWORD length = GetEnvironmentVariableA("NACRE_STANDIN_QUICKTIME", value, size);
  return length != 0 && length < size;
}

bool SettingIs(const char* expected) {
  char value[64];
  return Setting(value, sizeof(value)) && std::strcmp(value, expected) == 0;
}

}  // namespace

extern "C" {

__declspec(dllexport) long InitializeQTML(long) { return SettingIs("init-fails") ? kInitializeFailed : 0; }

__declspec(dllexport) void TerminateQTML() {}

__declspec(dllexport) short Gestalt(unsigned long selector, long* response) {
  char value[64];
  if (selector != kGestaltQuickTimeVersion || SettingIs("gestalt-fails") || !Setting(value, sizeof(value))) {
    return kGestaltUndefinedSelector;
  }
  *response = static_cast<long>(std::strtoul(value, nullptr, 16));
  return 0;
}

}  // extern "C"
