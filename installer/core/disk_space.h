// Free and needed disk space, in units of 2^20 bytes, and their texts.
#pragma once

#include <cstddef>

#include "file_table.h"
#include "install_system.h"

// Free space of the system drive; 0 when it cannot be measured. The 64-bit query gives
// whole units (the remainder is dropped); the older cluster query keeps its fraction.
double GetFreeDiskSpaceMB(const InstallerSystem& system);

// Total size of the table's source files; a source that cannot be opened adds nothing.
double GetNeededDiskSpaceMB(const InstallerSystem& system, const InstallFileTable& table);

// Formats `figure` with `format` (a string resource such as "Disk space needed: %.2f MB").
// Returns false when the text had to be cut to fit `size`.
bool FormatSpaceText(char* out, std::size_t size, const char* format, double figure);
