// The installer's Win32 shell: program flow, dialogs, controls and the system calls
// behind the portable core.
#pragma once

#include <windows.h>

#include <cstdint>

#include "../core/file_table.h"
#include "../core/install_system.h"

// Program state, filled once at start and before the install dialog.
extern HINSTANCE gInstance;
extern char gInstallerFolder[kPathBytes];  // the installer's own folder, ending in a backslash
extern InstallFileTable gFileTable;
extern ScriptFolderList gScriptFolders;
extern InstallMode gInstallMode;

// The core's system calls, made with Win32.
extern const InstallerSystem gSystem;

// QuickTime presence (load its library, initialise it, terminate it, unload it).
bool IsQuickTimeInstalled();
int32_t QueryQuickTimeVersion(uint32_t* version);

// Custom controls and the link opener.
ATOM RegisterHotareaClass();
ATOM RegisterHyperlinkClass();
LRESULT CALLBACK HotareaWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK HyperlinkWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void OpenLink(const char* link);

// Private messages of the "Hyperlink" class.
constexpr UINT kHyperlinkMsgRecalc = WM_USER + 1;
constexpr UINT kHyperlinkMsgInvalidate = WM_USER + 2;
constexpr UINT kHyperlinkMsgSetColor = WM_USER + 101;
constexpr UINT kHyperlinkMsgSetDisabledColor = WM_USER + 102;

// Dialog procedures.
INT_PTR CALLBACK SplashDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AgreementDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK QuickTimeMissingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK InstallDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SuccessDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// File operations behind a progress bar on `dialog`; returns 0 when they ran to their end
// and ends the process with exit status -1 on a fatal failure.
WORD RunFileOperations(HWND dialog);

// Error boxes.
void ShowSystemError();
int ShowDamagedMessage(int32_t code);
void ShowComponentsFolderError(int32_t code);

// True when the system directory fits `size` bytes; `out` receives it.
bool ReadSystemDirectory(char* out, std::size_t size, uint32_t* error);
