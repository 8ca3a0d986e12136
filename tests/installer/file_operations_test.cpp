// The copy and delete loops and the space figures over a temporary drive: every row's
// outcome, what stays done after a failure, and what the progress observer is told.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fake_system.h"
#include "installer/core/disk_space.h"
#include "installer/core/file_operations.h"

namespace {

// The folders end in a backslash because AddRow appends the file name directly.
const std::string kSources = "C:\\Setup\\Installer Files\\";
const std::string kComponents = "C:\\QT\\";
const std::string kScripts7 = "C:\\AE7\\Scripts\\Startup\\";
const std::string kScripts6 = "C:\\AE6\\Scripts\\Startup\\";

// Records the observer's calls in the order they arrive; the callbacks below reach it through
// their context pointer.
struct Log {
  std::vector<int32_t> rowsDone;
  std::vector<std::string> deleteFailures;
};

void RowDone(void* context, int32_t row) { static_cast<Log*>(context)->rowsDone.push_back(row); }

// Joins path and error into one string, such as a destination followed by " 32", so a single
// vector comparison checks both and their order.
void DeleteFailed(void* context, const InstallFileEntry& row, uint32_t error) {
  static_cast<Log*>(context)->deleteFailures.push_back(std::string(row.destinationPath) + " " +
                                                       std::to_string(error));
}

// Builds a four-row table: row 0 is required, row 1 optional, and rows 2 and 3 are required and
// share one source, NacreVideo.jsx. The tests refer to rows by these numbers, so the order of the
// AddRow calls matters. The destination folders are made up front because the fake's CopyFile does
// not create them.
class FileOperations : public testing::Test {
 protected:
  void SetUp() override {
    AddRow("NacreVideo Reader.qtx", kComponents, 1, "library");
    AddRow("Update NacreVideo Reader.exe", kComponents, 0, "update");
    AddRow("NacreVideo.jsx", kScripts7, 1, "script");
    AddRow("NacreVideo.jsx", kScripts6, 1, "script");
    for (const std::string& folder : {kComponents, kScripts7, kScripts6}) fake.MakeFolder(folder);
  }

  void AddRow(const std::string& name, const std::string& folder, int32_t required, const std::string& bytes) {
    // Takes the next free row, which relies on count being zero in the value-initialized table.
    InstallFileEntry& row = table->rows[table->count++];
    std::strcpy(row.sourcePath, (kSources + name).c_str());
    std::strcpy(row.destinationPath, (folder + name).c_str());
    row.required = required;
    fake.WriteFile(kSources + name, bytes);
  }

  std::string Destination(int row) const { return table->rows[row].destinationPath; }

  // The observer points at the fixture's log, which is not cleared between runs, so a second Run
  // in one test adds to the first one's entries.
  FileOperationsOutcome Run(InstallMode mode) {
    return ProcessFileTable(fake.Interface(), *table, mode, FileOperationsObserver{&log, RowDone, DeleteFailed});
  }

  FakeSystem fake;
  std::unique_ptr<InstallFileTable> table = std::make_unique<InstallFileTable>();
  Log log;
};

// An outcome with no failing row is expected as row -1 and error 0.
void ExpectOutcome(const FileOperationsOutcome& outcome, FileOperationsStatus status, int32_t row, uint32_t error) {
  EXPECT_EQ(outcome.status, status);
  EXPECT_EQ(outcome.row, row);
  EXPECT_EQ(outcome.error, error);
}

TEST_F(FileOperations, InstallCopiesEveryRowAndOverwrites) {
  // The old content is longer than "library", so an overwrite that failed to cut the file would
  // leave a tail and show up in the comparison.
  fake.WriteFile(Destination(0), "an older library that is longer than the new one");
  ExpectOutcome(Run(kInstallModeInstall), kOperationsCompleted, -1, 0);
  EXPECT_EQ(fake.ReadFile(Destination(0)), "library");
  EXPECT_EQ(fake.ReadFile(Destination(1)), "update");
  EXPECT_EQ(fake.ReadFile(Destination(2)), "script");
  EXPECT_EQ(fake.ReadFile(Destination(3)), "script");
  EXPECT_EQ(log.rowsDone, (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_F(FileOperations, MissingOptionalSourceIsSkipped) {
  std::filesystem::remove(fake.HostPath(kSources + "Update NacreVideo Reader.exe"));
  ExpectOutcome(Run(kInstallModeInstall), kOperationsCompleted, -1, 0);
  EXPECT_FALSE(fake.Exists(Destination(1)));
  EXPECT_TRUE(fake.Exists(Destination(3)));
  // Row 1 is told as done although nothing was copied: the observer hears of a skipped optional
  // row as well.
  EXPECT_EQ(log.rowsDone, (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_F(FileOperations, FailedOptionalCopyIsIgnored) {
  // The lock makes CopyFile answer with a sharing violation, while WriteFile can still put the old
  // content there.
  fake.locked.insert(Destination(1));
  fake.WriteFile(Destination(1), "in use");
  ExpectOutcome(Run(kInstallModeInstall), kOperationsCompleted, -1, 0);
  EXPECT_EQ(fake.ReadFile(Destination(1)), "in use");
  EXPECT_EQ(fake.ReadFile(Destination(3)), "script");
}

// A required row that fails stops the loop: earlier rows stay done, later ones are not visited.
TEST_F(FileOperations, MissingRequiredSourceStops) {
  // This takes the source from rows 2 and 3 alike; the loop meets it at row 2 and stops there. The
  // failing row itself is not told as done.
  std::filesystem::remove(fake.HostPath(kSources + "NacreVideo.jsx"));
  ExpectOutcome(Run(kInstallModeInstall), kOperationsRequiredSourceMissing, 2, kErrorFileNotFound);
  EXPECT_TRUE(fake.Exists(Destination(0)));
  EXPECT_TRUE(fake.Exists(Destination(1)));
  EXPECT_EQ(log.rowsDone, (std::vector<int32_t>{0, 1}));
}

TEST_F(FileOperations, FailedRequiredCopyStopsWithTheSystemError) {
  // Row 2 still has its source, so the error comes from the destination folder. Row 3's folder
  // remains, so its missing file shows that the loop stopped and not that its own copy failed.
  std::filesystem::remove_all(fake.HostPath("C:\\AE7"));  // no folder is ever created
  ExpectOutcome(Run(kInstallModeInstall), kOperationsRequiredCopyFailed, 2, kErrorPathNotFound);
  EXPECT_FALSE(fake.Exists(Destination(3)));
  EXPECT_EQ(log.rowsDone, (std::vector<int32_t>{0, 1}));
}

// Covers both kinds of absence: row 1 has a folder but no file, and row 2 has lost its folder. Row
// 3 comes after them and must still be removed.
TEST_F(FileOperations, DeinstallRemovesWhatIsThere) {
  fake.WriteFile(Destination(0), "library");
  fake.WriteFile(Destination(3), "script");
  std::filesystem::remove_all(fake.HostPath("C:\\AE7"));  // a folder gone since is no failure either
  ExpectOutcome(Run(kInstallModeDeinstall), kOperationsCompleted, -1, 0);
  EXPECT_FALSE(fake.Exists(Destination(0)));
  EXPECT_FALSE(fake.Exists(Destination(3)));
  EXPECT_TRUE(log.deleteFailures.empty());
  EXPECT_EQ(log.rowsDone, (std::vector<int32_t>{0, 1, 2, 3}));
}

// A file that cannot be deleted is reported; the other rows are still removed.
TEST_F(FileOperations, DeinstallReportsFilesThatStay) {
  for (int row = 0; row < 4; ++row) fake.WriteFile(Destination(row), "installed");
  fake.locked.insert(Destination(1));
  fake.locked.insert(Destination(3));
  // Two rows fail, but the outcome carries only the first, row 1, with the sharing violation code
  // 32; the observer hears of both.
  ExpectOutcome(Run(kInstallModeDeinstall), kOperationsDeleteFailed, 1, 32);
  EXPECT_EQ(log.deleteFailures, (std::vector<std::string>{Destination(1) + " 32", Destination(3) + " 32"}));
  EXPECT_FALSE(fake.Exists(Destination(0)));
  EXPECT_TRUE(fake.Exists(Destination(1)));
  EXPECT_FALSE(fake.Exists(Destination(2)));
  EXPECT_EQ(log.rowsDone, (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_F(FileOperations, EmptyTableIsNoSuccess) {
  // The rows stay filled in, so the result has to come from count alone.
  table->count = 0;
  for (InstallMode mode : {kInstallModeInstall, kInstallModeDeinstall}) {
    ExpectOutcome(Run(mode), kOperationsEmptyTable, -1, 0);
  }
  EXPECT_TRUE(log.rowsDone.empty());
}

// Space figures ---------------------------------------------------------------------------

TEST_F(FileOperations, NeededSpaceSumsTheSourcesThatOpen) {
  // 3 << 19 is 1572864 bytes, 1.5 times 1048576. The update's invalid size adds nothing and the
  // script adds 0.25 twice, giving 2.0. Once the script is removed, GetFileSize fails for it
  // despite the reported size, which leaves 1.5.
  fake.WriteFile(kSources + "NacreVideo Reader.qtx", std::string(3 << 19, 'q'));  // 1.5 units
  fake.reportedSizes[kSources + "Update NacreVideo Reader.exe"] = kInvalidFileSize;
  fake.reportedSizes[kSources + "NacreVideo.jsx"] = 1 << 18;  // 0.25 units, counted for each row
  EXPECT_DOUBLE_EQ(GetNeededDiskSpaceMB(fake.Interface(), *table), 2.0);
  std::filesystem::remove(fake.HostPath(kSources + "NacreVideo.jsx"));
  EXPECT_DOUBLE_EQ(GetNeededDiskSpaceMB(fake.Interface(), *table), 1.5);
}

struct FreeCase {
  const char* name;
  DiskFreeFigures figures;
  uint32_t systemDirectoryError;
  double expected;
  const char* text;
};

// Each row pairs raw figures with the number and the text they must give. In the first, 5 MB plus
// 1048575 bytes is one byte short of 6 MB and still counts as 5.0. The unmeasured row carries
// non-zero figures to show that they are ignored, and the last has 1024 MB free but no system
// directory to find the drive from, so it gives 0.
TEST(FreeSpace, MeasuresTheSystemDrive) {
  const FreeCase cases[] = {
      // The 64-bit query drops the remainder: two zero decimals, whatever the bytes.
      {"bytes drop the remainder", {kDiskFreeBytes, (uint64_t(5) << 20) + 1048575, 0, 0, 0}, 0, 5.0,
       "Disk space available: 5.00 MB"},
      {"bytes beyond 32 bits", {kDiskFreeBytes, uint64_t(3) << 40, 0, 0, 0}, 0, 3145728.0,
       "Disk space available: 3145728.00 MB"},
      // The cluster query keeps its fraction: 8 * 512 * 1000 bytes.
      {"clusters keep the fraction", {kDiskFreeClusters, 0, 8, 512, 1000}, 0, 3.90625,
       "Disk space available: 3.91 MB"},
      {"clusters beyond 32 bits", {kDiskFreeClusters, 0, 64, 4096, 0xFFFFFFFFu}, 0, 1073741823.75,
       "Disk space available: 1073741823.75 MB"},
      {"unmeasured", {kDiskFreeUnmeasured, 123, 1, 1, 1}, 0, 0.0, "Disk space available: 0.00 MB"},
      {"no system directory", {kDiskFreeBytes, uint64_t(1) << 30, 0, 0, 0}, 5, 0.0, "Disk space available: 0.00 MB"},
  };
  for (const FreeCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSystem fake;
    // A drive other than C: shows that the queried root is taken from the system directory. The
    // fake returns the same figures for any root, so only the diskFreeRoot check below can tell.
    fake.systemDirectory = "E:\\WINNT\\system32";
    fake.diskFree = c.figures;
    fake.systemDirectoryError = c.systemDirectoryError;
    double figure = GetFreeDiskSpaceMB(fake.Interface());
    EXPECT_DOUBLE_EQ(figure, c.expected);
    if (!c.systemDirectoryError) {
      EXPECT_EQ(fake.diskFreeRoot, "E:\\");
    }
    char text[64];
    EXPECT_TRUE(FormatSpaceText(text, sizeof(text), "Disk space available: %.2f MB", figure));
    EXPECT_STREQ(text, c.text);
  }
}

TEST(SpaceText, CutTextIsReported) {
  // Twelve bytes hold eleven characters and the terminator, so the 26-character text is cut after
  // "Disk space " and still ends properly.
  char text[12];
  EXPECT_FALSE(FormatSpaceText(text, sizeof(text), "Disk space needed: %.2f MB", 1.75));
  EXPECT_STREQ(text, "Disk space ");
}

}  // namespace
