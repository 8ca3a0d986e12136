// The installer core's system calls over a temporary folder that stands in for drive C:,
// with a fake registry, a settable QuickTime version and settable disk figures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "installer/core/install_system.h"

struct FakeRegistryValue {
  uint32_t type;
  std::string data;
};

struct FakeSystem {
  std::filesystem::path root;  // drive C: is root/"C"; a path without a drive is on C: too

  std::map<std::pair<std::string, std::string>, FakeRegistryValue> registry;  // (key, value name)
  int32_t quickTimeResult = 0;
  uint32_t quickTimeVersion = 0x07108000;
  std::string systemDirectory = "C:\\Windows\\System32";
  uint32_t systemDirectoryError = 0;  // non-zero: reading the system directory fails with it
  DiskFreeFigures diskFree{kDiskFreeBytes, 0, 0, 0, 0};
  std::string diskFreeRoot;                          // the root the last free-space query named
  std::map<std::string, uint32_t> extraAttributes;   // further attribute bits by path
  std::map<std::string, uint32_t> reportedSizes;     // sizes reported instead of the real ones
  std::set<std::string> locked;                      // files that cannot be deleted or replaced

  FakeSystem();
  ~FakeSystem();
  FakeSystem(const FakeSystem&) = delete;
  FakeSystem& operator=(const FakeSystem&) = delete;

  InstallerSystem Interface();

  std::filesystem::path HostPath(const std::string& windowsPath) const;
  void MakeFolder(const std::string& windowsPath) const;
  void WriteFile(const std::string& windowsPath, const std::string& bytes) const;
  std::optional<std::string> ReadFile(const std::string& windowsPath) const;
  bool Exists(const std::string& windowsPath) const;
  void SetString(const std::string& key, const std::string& name, const std::string& value);
};
