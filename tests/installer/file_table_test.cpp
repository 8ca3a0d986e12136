// The file table: QuickTime's components folder for QuickTime 6 and 7, the After Effects
// script folders, and the rows built from them, over a temporary drive and a fake registry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_system.h"
#include "installer/core/file_table.h"

namespace {

// The tests describe a machine in a FakeSystem (QuickTime version, registry values, folders), let
// BuildFileList fill a table over it, and compare the rows with rows put together here from folder
// names. Build is the common path: it runs the call and copies the table into plain strings, so
// cases can compare whole vectors, order included. The components rows come first, then one script
// row for each After Effects slot with a folder. A few tests call TakeRegistryFolder,
// GetComponentsFolder or FindAfterEffectsScriptFolders directly, to look at an output buffer or a
// count that the rows do not show.
const std::string kInstallerFolder = "C:\\Downloads\\Installer\\";
const std::string kSources = kInstallerFolder + "Installer Files\\";
const std::string kRegistryComponents = "D:\\Media\\QuickTime Components\\";
// It has no drive letter, so Windows resolves it on the current drive; the other folders here name
// theirs.
const std::string kDefaultComponents = "\\Program Files\\QuickTime\\QTComponents\\";
const std::string kQuickTime6Components = "C:\\Windows\\System32\\QuickTime\\";
const std::string kAfterEffectsKey = "Software\\Adobe\\After Effects\\";

struct Row {
  std::string source;
  std::string destination;
  int32_t required;

  // Compares all three members, so a wrong required flag fails a test just as a wrong path does.
  bool operator==(const Row&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Row's namespace;
// otherwise a failed comparison would not show rows in this readable form.
void PrintTo(const Row& row, std::ostream* out) {
  *out << "{" << row.source << " -> " << row.destination << ", required " << row.required << "}";
}

// The file name is appended as it is, so the folder must end with a backslash. The library is
// required (1), the update program optional (0), and the library's row comes first.
std::vector<Row> ComponentRows(const std::string& folder) {
  return {{kSources + "NacreVideo Reader.qtx", folder + "NacreVideo Reader.qtx", 1},
          {kSources + "Update NacreVideo Reader.exe", folder + "Update NacreVideo Reader.exe", 0}};
}

Row ScriptRow(const std::string& folder) { return {kSources + "NacreVideo.jsx", folder + "NacreVideo.jsx", 1}; }

struct Built {
  int32_t result;
  std::vector<Row> rows;
  std::unique_ptr<ScriptFolderList> scripts;
};

// The table dies at the end of this function, hence the copies in built.rows; the script list is
// handed on because the slot tests read it.
Built Build(FakeSystem& fake, const std::string& installerFolder = kInstallerFolder) {
  auto table = std::make_unique<InstallFileTable>();
  auto scripts = std::make_unique<ScriptFolderList>();
  // Two rows counted on from -7 would give -5 and an empty built.rows, so the tests that expect
  // rows pass only if BuildFileList sets the count itself.
  table->count = -7;  // whatever was there before
  Built built{BuildFileList(fake.Interface(), installerFolder.c_str(), table.get(), scripts.get()), {}, nullptr};
  for (int32_t i = 0; i < table->count; ++i) {
    const InstallFileEntry& row = table->rows[i];
    built.rows.push_back({row.sourcePath, row.destinationPath, row.required});
  }
  // Moved only now, since the call above writes through the raw pointer.
  built.scripts = std::move(scripts);
  return built;
}

// Components folder ----------------------------------------------------------------------

struct FolderCase {
  const char* name;
  uint32_t version;
  bool registryValue;  // "QTComponentsDir" holds kRegistryComponents
  std::string expected;
};

// 0x06FFFFFF and 0x07000000 are neighbours, so they fix the exact point where the registry begins
// to count. 0xFF000000 is negative as a signed 32-bit number and would land on the QuickTime 6
// side if compared that way.
TEST(ComponentsFolder, FollowsTheQuickTimeVersion) {
  const FolderCase cases[] = {
      {"QuickTime 6", 0x06508000, false, kQuickTime6Components},
      {"QuickTime 6 ignores the registry", 0x06FFFFFF, true, kQuickTime6Components},
      {"QuickTime 7 from the registry", 0x07000000, true, kRegistryComponents},
      {"QuickTime 7 without the value", 0x07108000, false, kDefaultComponents},
      {"the comparison is unsigned", 0xFF000000, true, kRegistryComponents},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSystem fake;
    fake.quickTimeVersion = c.version;
    if (c.registryValue) fake.SetString(kQuickTimeKey, kQuickTimeComponentsValue, kRegistryComponents);
    Built built = Build(fake);
    EXPECT_EQ(built.result, 0);
    EXPECT_EQ(built.rows, ComponentRows(c.expected));
  }
}

// A registry value is a folder only when it is a string, terminated within its data or
// with room for the terminator, not empty, and short enough to take a file name.
struct RegistryCase {
  const char* name;
  uint32_t type;
  std::string data;
  std::string expected;  // empty: the default folder is used
};

TEST(ComponentsRegistryValue, IsCheckedBeforeUse) {
  // 3 + 4065 + 1 makes a folder of 4069 characters. With the 28 of "Update NacreVideo Reader.exe"
  // the path has 4097, too long for 4096 bytes even without its terminator.
  const std::string longFolder = "D:\\" + std::string(4096 - 3 - 28, 'x') + "\\";  // no room for the longest name
  // Type 1 is a string, 2 an expandable string and 4 a number. The terminators are spelled out
  // because data holds raw bytes; the "junk" literal needs its length, 6 + 1 + 4 = 11, or
  // std::string would stop at the zero.
  const RegistryCase cases[] = {
      {"terminated", 1, "D:\\QT\\" + std::string(1, '\0'), "D:\\QT\\"},
      {"not terminated", 1, "D:\\QT\\", "D:\\QT\\"},
      {"ends at the first zero", 1, std::string("D:\\QT\\\0junk", 11), "D:\\QT\\"},
      {"expandable string", 2, "%ProgramFiles%\\QT\\" + std::string(1, '\0'), ""},
      {"number", 4, std::string("\x01\x02\x03\x04", 4), ""},
      {"empty", 1, std::string(1, '\0'), ""},
      {"no data", 1, "", ""},
      {"too long for a file name", 1, longFolder, ""},
      {"larger than the buffer", 1, std::string(5000, 'x'), ""},
      {"full buffer without terminator", 1, std::string(4096, 'x'), ""},
  };
  for (const RegistryCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSystem fake;
    // Stored directly instead of through SetString, so that the case decides the type and the
    // exact bytes.
    fake.registry[{kQuickTimeKey, kQuickTimeComponentsValue}] = FakeRegistryValue{c.type, c.data};
    Built built = Build(fake);
    // A refused value is not an error: the build goes on with the default folder.
    EXPECT_EQ(built.result, 0);
    EXPECT_EQ(built.rows, ComponentRows(c.expected.empty() ? kDefaultComponents : c.expected));
  }
}

TEST(TakeRegistryFolder, LongestFittingFolderIsTaken) {
  const std::string name = "NacreVideo.jsx";
  // Folder, 14-character name and terminator fill kPathBytes exactly. The size passed below counts
  // no terminator, so this is also a value stored without one.
  std::string folder(kPathBytes - 1 - name.size(), 'f');
  char out[kPathBytes];
  EXPECT_TRUE(TakeRegistryFolder(kRegistryTypeString, reinterpret_cast<const unsigned char*>(folder.data()),
                                 static_cast<uint32_t>(folder.size()), name.c_str(), out, sizeof(out)));
  EXPECT_EQ(out, folder);
  // One character more no longer fits, and the refusal must also clear the folder that the first
  // call left in out.
  folder += 'f';
  EXPECT_FALSE(TakeRegistryFolder(kRegistryTypeString, reinterpret_cast<const unsigned char*>(folder.data()),
                                  static_cast<uint32_t>(folder.size()), name.c_str(), out, sizeof(out)));
  EXPECT_STREQ(out, "");
}

// A failed version query, or an unreadable system directory on QuickTime 6, is an error:
// no folder and no row.
TEST(ComponentsFolderFailure, VersionQueryFails) {
  FakeSystem fake;
  fake.quickTimeResult = -5551;
  // A usable registry value is present, to show that it does not stand in for a version that could
  // not be read.
  fake.SetString(kQuickTimeKey, kQuickTimeComponentsValue, kRegistryComponents);
  Built built = Build(fake);
  EXPECT_EQ(built.result, -5551);
  EXPECT_TRUE(built.rows.empty());
  // The old content must be gone after the failure, so that a caller cannot go on with it.
  char folder[kPathBytes] = "stale";
  EXPECT_EQ(GetComponentsFolder(fake.Interface(), folder), -5551);
  EXPECT_STREQ(folder, "");
}

TEST(ComponentsFolderFailure, SystemDirectoryUnreadable) {
  FakeSystem fake;
  // Version 6 takes its folder from the system directory, so the error set below reaches the
  // result unchanged.
  fake.quickTimeVersion = 0x06000000;
  fake.systemDirectoryError = 5;
  Built built = Build(fake);
  EXPECT_EQ(built.result, 5);
  EXPECT_TRUE(built.rows.empty());
}

TEST(ComponentsFolderFailure, SystemDirectoryTooLongForTheFileNames) {
  FakeSystem fake;
  fake.quickTimeVersion = 0x06000000;
  // The folder itself still fits: kPathBytes - 17 characters and the 11 of "\QuickTime\" make
  // kPathBytes - 6. The 21 characters of "NacreVideo Reader.qtx" then go past the end.
  fake.systemDirectory = "C:\\" + std::string(kPathBytes - 20, 's');
  Built built = Build(fake);
  EXPECT_EQ(built.result, static_cast<int32_t>(kErrorFilenameTooLong));
  EXPECT_TRUE(built.rows.empty());
}

TEST(ComponentsFolderFailure, InstallerFolderTooLongForTheSources) {
  FakeSystem fake;
  // The same limit on the source side: kPathBytes - 26 characters plus the 16 of "Installer
  // Files\" leave room for 9 more and the terminator, fewer than either component file name needs.
  Built built = Build(fake, "C:\\" + std::string(kPathBytes - 30, 'i') + "\\");
  EXPECT_EQ(built.result, static_cast<int32_t>(kErrorFilenameTooLong));
  EXPECT_TRUE(built.rows.empty());
}

// After Effects script folders -----------------------------------------------------------

struct AfterEffectsInstall {
  const char* version;      // "8.0", "7.0", "6.5" or "6.0"
  std::string installPath;  // the registry's "InstallPath"
  bool supportFiles;        // installPath + "\Support Files\Scripts\Startup\" exists
  bool scripts;             // installPath + "Scripts\Startup\" exists
  uint32_t supportFilesAttributes = 0;  // further attribute bits of those folders
  uint32_t scriptsAttributes = 0;
};

std::string SupportFilesFolder(const AfterEffectsInstall& a) {
  return a.installPath + "\\Support Files\\Scripts\\Startup\\";
}
// Unlike the Support Files path, this one adds no backslash of its own: "C:\AE7\" gives
// "C:\AE7\Scripts\Startup\", while "C:\AE65" gives "C:\AE65Scripts\Startup\".
std::string ScriptsFolder(const AfterEffectsInstall& a) { return a.installPath + "Scripts\\Startup\\"; }

struct ScriptCase {
  const char* name;
  std::vector<AfterEffectsInstall> installs;
  std::vector<std::string> expectedFolders;  // in slot order 8.0, 7.0, 6.5, 6.0; "" for none
};

const AfterEffectsInstall kAe80{"8.0", "C:\\AE8", true, false};
const AfterEffectsInstall kAe70{"7.0", "C:\\AE7\\", false, true};
const AfterEffectsInstall kAe65{"6.5", "C:\\AE65", true, true};
const AfterEffectsInstall kAe60{"6.0", "C:\\AE6\\", false, true};

TEST(ScriptFolders, OneRowPerPlainStartupFolder) {
  // Installs are listed in varying order, as the slot depends on the version alone. One read-only,
  // hidden or not-indexed bit is enough to rule a folder out. The overlong path has kPathBytes -
  // 26 characters; 16 for "Scripts\Startup\" and 14 for the script name take it past the limit,
  // which empties the slot without failing the build.
  const ScriptCase cases[] = {
      {"none", {}, {"", "", "", ""}},
      {"one version, Support Files", {kAe80}, {SupportFilesFolder(kAe80), "", "", ""}},
      {"one version, Scripts", {kAe70}, {"", ScriptsFolder(kAe70), "", ""}},
      {"both sub-paths: Support Files is taken", {kAe65}, {"", "", SupportFilesFolder(kAe65), ""}},
      {"two versions", {kAe60, kAe80}, {SupportFilesFolder(kAe80), "", "", ScriptsFolder(kAe60)}},
      {"three versions", {kAe70, kAe65, kAe60}, {"", ScriptsFolder(kAe70), SupportFilesFolder(kAe65),
                                                 ScriptsFolder(kAe60)}},
      // Four versions need six rows.
      {"four versions",
       {kAe80, kAe70, kAe65, kAe60},
       {SupportFilesFolder(kAe80), ScriptsFolder(kAe70), SupportFilesFolder(kAe65), ScriptsFolder(kAe60)}},
      {"read-only folder is skipped", {{"7.0", "C:\\AE7\\", false, true, 0, 0x01}}, {"", "", "", ""}},
      {"hidden folder is skipped", {{"7.0", "C:\\AE7\\", false, true, 0, 0x02}}, {"", "", "", ""}},
      {"not-indexed folder is skipped", {{"7.0", "C:\\AE7\\", false, true, 0, 0x2000}}, {"", "", "", ""}},
      {"read-only Support Files falls back to Scripts",
       {{"6.5", "C:\\AE65", true, true, 0x01, 0}},
       {"", "", "C:\\AE65Scripts\\Startup\\", ""}},
      {"install path without folders", {{"8.0", "C:\\Nowhere", false, false}}, {"", "", "", ""}},
      {"install path too long for the script",
       {{"6.0", "C:\\" + std::string(kPathBytes - 30, 'a') + "\\", false, false}},
       {"", "", "", ""}},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSystem fake;
    // QuickTime is the same in all cases, so the first two rows are known and only the script rows
    // vary.
    fake.quickTimeVersion = 0x07108000;
    fake.SetString(kQuickTimeKey, kQuickTimeComponentsValue, kRegistryComponents);
    for (const AfterEffectsInstall& a : c.installs) {
      fake.SetString(kAfterEffectsKey + a.version, kAfterEffectsInstallPathValue, a.installPath);
      if (a.supportFiles) fake.MakeFolder(SupportFilesFolder(a));
      if (a.scripts) fake.MakeFolder(ScriptsFolder(a));
      if (a.supportFilesAttributes) fake.extraAttributes[SupportFilesFolder(a)] = a.supportFilesAttributes;
      if (a.scriptsAttributes) fake.extraAttributes[ScriptsFolder(a)] = a.scriptsAttributes;
    }
    Built built = Build(fake);
    ASSERT_EQ(built.result, 0);

    std::vector<Row> expectedRows = ComponentRows(kRegistryComponents);
    // The slot indexes expectedFolders, so each case must list one entry per version, empty ones
    // included.
    for (int slot = 0; slot < kAfterEffectsVersionCount; ++slot) {
      EXPECT_EQ(built.scripts->folders[slot], c.expectedFolders[slot]) << "slot " << slot;
      if (!c.expectedFolders[slot].empty()) expectedRows.push_back(ScriptRow(c.expectedFolders[slot]));
    }
    EXPECT_EQ(built.rows, expectedRows);
    // A second search over the list already filled must give the same count and not add to it. The
    // 2 are the component rows: six rows for four versions mean four folders.
    EXPECT_EQ(FindAfterEffectsScriptFolders(fake.Interface(), built.scripts.get()),
              static_cast<int>(expectedRows.size()) - 2);
  }
}

TEST(ScriptFoldersRegistry, KeyWithoutInstallPathOrWithANumberIsSkipped) {
  FakeSystem fake;
  fake.SetString(kQuickTimeKey, kQuickTimeComponentsValue, kRegistryComponents);
  // The key exists, but its path is stored under another name; the 7 bytes are six characters and
  // the terminator.
  fake.registry[{kAfterEffectsKey + "8.0", "Other"}] = FakeRegistryValue{1, std::string("C:\\AE8\0", 7)};
  fake.registry[{kAfterEffectsKey + "7.0", "InstallPath"}] = FakeRegistryValue{4, std::string("\0\0\0\0", 4)};
  // With this folder in place, the missing "InstallPath" is what keeps version 8.0 out of the
  // rows.
  fake.MakeFolder("C:\\AE8\\Support Files\\Scripts\\Startup\\");
  Built built = Build(fake);
  EXPECT_EQ(built.result, 0);
  EXPECT_EQ(built.rows, ComponentRows(kRegistryComponents));
}

}  // namespace
