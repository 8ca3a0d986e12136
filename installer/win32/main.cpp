// Program flow: a fixed sequence of modal dialogs with the RichEdit and QuickTime tests
// and the file list between them.
#include <windows.h>

#include "../core/paths.h"
#include "../core/texts.h"
#include "resource.h"
#include "shell.h"

HINSTANCE gInstance;
char gInstallerFolder[kPathBytes];
InstallFileTable gFileTable;
ScriptFolderList gScriptFolders;
InstallMode gInstallMode = kInstallModeInstall;

namespace {

// Exit statuses of the paths on which the program ends before the install dialog.
constexpr int kExitAgreementDeclined = 2;  // the user chose not to go on, as Cancel does
constexpr int kExitQuickTimeMissing = 1;
constexpr int kExitFailure = -1;

// Loads the first RichEdit library that the system folder holds. Only the system folder
// is searched, so a library of the same name beside the installer is never loaded.
HMODULE LoadRichEditLibrary() {
  static const char* const kNames[] = {"riched20.dll", "riched32.dll", "riched.dll", "richedit.dll"};
  char systemFolder[kPathBytes];
  uint32_t error = 0;
  if (!ReadSystemDirectory(systemFolder, sizeof(systemFolder), &error)) return nullptr;
  for (const char* name : kNames) {
    char path[kPathBytes];
    if (!JoinPath(path, sizeof(path), {systemFolder, "\\", name})) continue;
    HMODULE module = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module) return module;
  }
  return nullptr;
}

// The installer's own folder: its files are found there, whatever the current directory.
bool FindInstallerFolder() {
  char modulePath[kPathBytes];
  DWORD length = GetModuleFileNameA(nullptr, modulePath, sizeof(modulePath));
  if (length == 0 || length >= sizeof(modulePath)) return false;
  return FolderOfPath(gInstallerFolder, sizeof(gInstallerFolder), modulePath);
}

INT_PTR ShowDialog(int resource, DLGPROC procedure) {
  return DialogBoxParamA(gInstance, MAKEINTRESOURCEA(resource), nullptr, procedure, 0);
}

int RunDialogs() {
  if (!FindInstallerFolder()) {
    ShowDamagedMessage(kDamagedCodeMissingSource);
    return kExitFailure;
  }
  ShowDialog(IDD_SPLASH, SplashDlgProc);
  INT_PTR agreement = ShowDialog(IDD_AGREEMENT, AgreementDlgProc);
  if (agreement != IDOK) return agreement == IDCANCEL ? kExitAgreementDeclined : kExitFailure;

  if (!IsQuickTimeInstalled()) {
    ShowDialog(IDD_QUICKTIME_MISSING, QuickTimeMissingDlgProc);
    return kExitQuickTimeMissing;
  }

  int32_t listed = BuildFileList(gSystem, gInstallerFolder, &gFileTable, &gScriptFolders);
  if (listed != 0) {
    ShowComponentsFolderError(listed);
    return kExitFailure;
  }

  INT_PTR result = ShowDialog(IDD_INSTALL, InstallDlgProc);
  if (result == 0) {
    ShowDialog(IDD_SUCCESS, SuccessDlgProc);
    return 0;
  }
  if (result == IDCANCEL) return IDCANCEL;
  ShowDamagedMessage(static_cast<int32_t>(result));
  return static_cast<int>(result);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  gInstance = instance;
  RegisterHotareaClass();
  RegisterHyperlinkClass();

  HMODULE richEdit = LoadRichEditLibrary();
  if (!richEdit) {
    MessageBoxA(nullptr, "Can't load RichEdit Control. Unsupported system!", "ERROR", MB_OK);
    return kExitFailure;
  }
  int status = RunDialogs();
  FreeLibrary(richEdit);
  return status;
}
