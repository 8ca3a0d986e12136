/*
 * Answers the installer's system calls from a temporary host folder and from settings a test puts
 * on a FakeSystem object. Interface() hands out free functions together with the object's address,
 * and each function turns that address back into the object before using its state. File calls
 * translate their Windows path through HostPath, while locks, extra attributes and reported sizes
 * are looked up by the path text exactly as passed, so a test must spell a path the way the caller
 * does. The object has to outlive the interface it gave out.
 */
#include "fake_system.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace {

constexpr uint32_t kErrorSharingViolation = 32;
constexpr uint32_t kErrorMoreData = 234;
constexpr uint32_t kFileAttributeArchive = 0x20;

FakeSystem& Self(void* context) { return *static_cast<FakeSystem*>(context); }

uint32_t ReadRegistryValue(void* context, const char* key, const char* name, uint32_t* type, unsigned char* data,
                           uint32_t* size) {
  auto& registry = Self(context).registry;
  auto found = registry.find({key, name});
  if (found == registry.end()) return kErrorFileNotFound;
  const FakeRegistryValue& value = found->second;
  // Checked before the copy, so a short buffer stays untouched. The stored terminator counts:
  // "abc" set through SetString needs four bytes.
  if (value.data.size() > *size) return kErrorMoreData;
  std::memcpy(data, value.data.data(), value.data.size());
  *type = value.type;
  *size = static_cast<uint32_t>(value.data.size());
  return 0;
}

uint32_t GetAttributes(void* context, const char* path) {
  FakeSystem& self = Self(context);
  std::error_code error;
  auto status = std::filesystem::status(self.HostPath(path), error);
  if (error || !std::filesystem::exists(status)) return kInvalidFileAttributes;
  uint32_t attributes = std::filesystem::is_directory(status) ? kFileAttributeDirectory : kFileAttributeArchive;
  // Extra bits are added to the base value, so a file given 0x1 reports 0x21.
  auto extra = self.extraAttributes.find(path);
  return extra == self.extraAttributes.end() ? attributes : attributes | extra->second;
}

bool GetSystemDirectory(void* context, char* buffer, std::size_t size, uint32_t* error) {
  FakeSystem& self = Self(context);
  // The terminator needs room too: the default 19-character directory fails with a size of 19 and
  // fits in 20. A configured error wins over the length error.
  if (self.systemDirectoryError != 0 || self.systemDirectory.size() >= size) {
    *error = self.systemDirectoryError != 0 ? self.systemDirectoryError : kErrorFilenameTooLong;
    return false;
  }
  std::memcpy(buffer, self.systemDirectory.c_str(), self.systemDirectory.size() + 1);
  return true;
}

int32_t QueryQuickTimeVersion(void* context, uint32_t* version) {
  FakeSystem& self = Self(context);
  *version = self.quickTimeResult == 0 ? self.quickTimeVersion : 0;
  return self.quickTimeResult;
}

bool IsFile(const FakeSystem& self, const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(self.HostPath(path), error);
}

bool FileExists(void* context, const char* path) { return IsFile(Self(context), path); }

bool GetFileSize(void* context, const char* path, uint32_t* size) {
  FakeSystem& self = Self(context);
  // A reported size does not make a file exist: without a regular file on the host the call fails
  // and leaves size alone.
  if (!IsFile(self, path)) return false;
  auto reported = self.reportedSizes.find(path);
  *size = reported != self.reportedSizes.end()
              ? reported->second
              : static_cast<uint32_t>(std::filesystem::file_size(self.HostPath(path)));
  return true;
}

// The error a file operation meets at `path`: its folder must exist.
uint32_t FolderError(const FakeSystem& self, const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(self.HostPath(path).parent_path(), error) ? 0 : kErrorPathNotFound;
}

uint32_t CopyFile(void* context, const char* source, const char* destination) {
  FakeSystem& self = Self(context);
  // The order decides which error is met: a missing source first, then a missing destination
  // folder, then a lock.
  if (!IsFile(self, source)) return kErrorFileNotFound;
  if (uint32_t error = FolderError(self, destination)) return error;
  if (self.locked.count(destination)) return kErrorSharingViolation;
  std::error_code error;
  std::filesystem::copy_file(self.HostPath(source), self.HostPath(destination),
                             std::filesystem::copy_options::overwrite_existing, error);
  return error ? kErrorPathNotFound : 0;
}

uint32_t DeleteFile(void* context, const char* path) {
  FakeSystem& self = Self(context);
  if (uint32_t error = FolderError(self, path)) return error;
  // Tested before the lock, so a locked path with no file behind it still gives file-not-found.
  if (!IsFile(self, path)) return kErrorFileNotFound;
  if (self.locked.count(path)) return kErrorSharingViolation;
  std::filesystem::remove(self.HostPath(path));
  return 0;
}

DiskFreeFigures QueryDiskFree(void* context, const char* root) {
  FakeSystem& self = Self(context);
  self.diskFreeRoot = root;
  return self.diskFree;
}

}  // namespace

FakeSystem::FakeSystem() {
  static std::atomic<int> counter{0};
  // The process id separates parallel test runs and the counter separates objects within one run.
  root = std::filesystem::temp_directory_path() /
         ("nacre-installer-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "C");
}

FakeSystem::~FakeSystem() {
  std::error_code error;
  std::filesystem::remove_all(root, error);
}

InstallerSystem FakeSystem::Interface() {
  return InstallerSystem{this,       ReadRegistryValue, GetAttributes, GetSystemDirectory, QueryQuickTimeVersion,
                         FileExists, GetFileSize,       CopyFile,      DeleteFile,         QueryDiskFree};
}

std::filesystem::path FakeSystem::HostPath(const std::string& windowsPath) const {
  std::string rest = windowsPath;
  if (rest.size() >= 2 && rest[1] == ':') rest = rest.substr(2);
  std::filesystem::path host = root / "C";
  std::stringstream parts(rest);
  std::string part;
  while (std::getline(parts, part, '\\')) {
    if (!part.empty()) host /= part;
  }
  return host;
}

void FakeSystem::MakeFolder(const std::string& windowsPath) const {
  std::filesystem::create_directories(HostPath(windowsPath));
}

// Does not consult the locks, so a test can fill a file that CopyFile and DeleteFile then refuse
// to touch.
void FakeSystem::WriteFile(const std::string& windowsPath, const std::string& bytes) const {
  std::filesystem::create_directories(HostPath(windowsPath).parent_path());
  std::ofstream(HostPath(windowsPath), std::ios::binary) << bytes;
}

std::optional<std::string> FakeSystem::ReadFile(const std::string& windowsPath) const {
  std::ifstream file(HostPath(windowsPath), std::ios::binary);
  if (!file) return std::nullopt;
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

bool FakeSystem::Exists(const std::string& windowsPath) const {
  std::error_code error;
  return std::filesystem::exists(HostPath(windowsPath), error);
}

void FakeSystem::SetString(const std::string& key, const std::string& name, const std::string& value) {
  registry[{key, name}] = FakeRegistryValue{kRegistryTypeString, value + std::string(1, '\0')};
}
