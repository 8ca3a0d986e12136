/*
 * Measures free and needed space through the InstallerSystem callbacks, both as doubles in one
 * unit so that they can be compared directly, and formats such a figure as text.
 */
#include "disk_space.h"

#include <cstdio>

namespace {
constexpr double kBytesToUnits = 1.0 / 1048576.0;
constexpr std::size_t kDriveRootLength = 3;  // such as "C:\"
}  // namespace

double GetFreeDiskSpaceMB(const InstallerSystem& system) {
  char root[kPathBytes];
  uint32_t error = 0;
  if (!system.getSystemDirectory(system.context, root, sizeof(root), &error)) return 0.0;
  root[kDriveRootLength] = '\0';  // within the buffer whatever the text's length
  DiskFreeFigures figures = system.queryDiskFree(system.context, root);
  switch (figures.kind) {
    case kDiskFreeBytes:
      return static_cast<double>(figures.totalFreeBytes >> 20);
    case kDiskFreeClusters:
      // Each factor becomes a double before multiplying, since a 32-bit product could wrap: 8
      // sectors of 512 bytes times 2,097,152 clusters is 2^33 bytes, giving 8192.0.
      return static_cast<double>(figures.sectorsPerCluster) * static_cast<double>(figures.bytesPerSector) *
             static_cast<double>(figures.freeClusters) * kBytesToUnits;
    case kDiskFreeUnmeasured:
      break;
  }
  return 0.0;
}

double GetNeededDiskSpaceMB(const InstallerSystem& system, const InstallFileTable& table) {
  double sum = 0.0;
  for (int32_t i = 0; i < table.count; ++i) {
    uint32_t size = 0;
    if (system.getFileSize(system.context, table.rows[i].sourcePath, &size) && size != kInvalidFileSize) {
      sum += static_cast<double>(size) * kBytesToUnits;
    }
  }
  return sum;
}

bool FormatSpaceText(char* out, std::size_t size, const char* format, double figure) {
  if (size == 0) return false;
  int written = std::snprintf(out, size, format, figure);
  // snprintf returns the untruncated length, so a text of 12 characters needs a size of at least
  // 13.
  return written >= 0 && static_cast<std::size_t>(written) < size;
}
