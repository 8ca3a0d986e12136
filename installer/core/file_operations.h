// The copy loop (install) and the delete loop (deinstall) over the file table.
#pragma once

#include <cstdint>

#include "file_table.h"
#include "install_system.h"

enum FileOperationsStatus : int32_t {
  kOperationsCompleted = 0,
  kOperationsEmptyTable = 1,           // nothing to do: the file list was never built
  kOperationsRequiredSourceMissing = 2,  // a required source is not in "Installer Files\"
  kOperationsRequiredCopyFailed = 3,   // a required copy failed; `error` holds the system's code
  kOperationsDeleteFailed = 4,         // at least one installed file could not be deleted
};

struct FileOperationsOutcome {
  FileOperationsStatus status;
  int32_t row;     // the row that failed (the first one for deletes), or -1
  uint32_t error;  // the Win32 error of that row, or 0
};

// Told about the loop's progress. Either callback may be null.
struct FileOperationsObserver {
  void* context;
  void (*rowDone)(void* context, int32_t row);
  void (*deleteFailed)(void* context, const InstallFileEntry& row, uint32_t error);
};

// Runs the operations of `mode` over the table in order. Installing stops at the first
// failing required row (rows done stay done); a missing optional source is skipped and a
// failed optional copy ignored. Deinstalling visits every row: a file that is not there
// is fine, any other failure is reported through the observer and in the outcome.
FileOperationsOutcome ProcessFileTable(const InstallerSystem& system, const InstallFileTable& table,
                                       InstallMode mode, const FileOperationsObserver& observer);
