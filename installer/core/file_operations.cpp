/*
 * Walks the file table in order, copying or deleting through the InstallerSystem callbacks.
 * InstallRow reduces a row to an outcome, which ProcessFileTable either returns at once or passes
 * over, while deletes carry their first failure to the end. The observer hears of progress along
 * the way.
 */
#include "file_operations.h"

namespace {

FileOperationsOutcome Outcome(FileOperationsStatus status, int32_t row, uint32_t error) {
  return FileOperationsOutcome{status, row, error};
}

// Installs one row; returns kOperationsCompleted when the loop may go on.
FileOperationsOutcome InstallRow(const InstallerSystem& system, const InstallFileEntry& row, int32_t index) {
  if (!system.fileExists(system.context, row.sourcePath)) {
    return row.required ? Outcome(kOperationsRequiredSourceMissing, index, kErrorFileNotFound)
                        : Outcome(kOperationsCompleted, -1, 0);
  }
  uint32_t error = system.copyFile(system.context, row.sourcePath, row.destinationPath);
  if (error != 0 && row.required) return Outcome(kOperationsRequiredCopyFailed, index, error);
  return Outcome(kOperationsCompleted, -1, 0);
}

bool IsAbsent(uint32_t error) { return error == kErrorFileNotFound || error == kErrorPathNotFound; }

}  // namespace

FileOperationsOutcome ProcessFileTable(const InstallerSystem& system, const InstallFileTable& table,
                                       InstallMode mode, const FileOperationsObserver& observer) {
  if (table.count <= 0) return Outcome(kOperationsEmptyTable, -1, 0);

  FileOperationsOutcome outcome = Outcome(kOperationsCompleted, -1, 0);
  for (int32_t i = 0; i < table.count; ++i) {
    const InstallFileEntry& row = table.rows[i];
    if (mode == kInstallModeInstall) {
      FileOperationsOutcome step = InstallRow(system, row, i);
      // Returning here skips rowDone, so the observer is not told of the failing row; a skipped
      // optional row comes back as completed and is reported.
      if (step.status != kOperationsCompleted) return step;
    } else {
      uint32_t error = system.deleteFile(system.context, row.destinationPath);
      if (error != 0 && !IsAbsent(error)) {
        if (observer.deleteFailed) observer.deleteFailed(observer.context, row, error);
        // Keeps the first failure only: if rows 1 and 3 fail, the outcome names row 1, though
        // deleteFailed is called for both.
        if (outcome.status == kOperationsCompleted) outcome = Outcome(kOperationsDeleteFailed, i, error);
      }
    }
    if (observer.rowDone) observer.rowDone(observer.context, i);
  }
  return outcome;
}
