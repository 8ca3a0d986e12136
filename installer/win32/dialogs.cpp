// The five dialogs and the agreement text's loading into its RichEdit control.
#include <windows.h>
#include <richedit.h>

#include <cstdio>
#include <initializer_list>

#include "../core/disk_space.h"
#include "../core/paths.h"
#include "../core/texts.h"
#include "links.h"
#include "resource.h"
#include "shell.h"
#include "splash_layout.h"

namespace {

// Runs the installer's modal dialogs: each fills its controls on WM_INITDIALOG and closes with a
// result from which the main flow picks the next step. Hot areas and hyperlinks report clicks as
// WM_COMMAND, so one helper serves OK and the links alike. The install dialog reads the global
// file table, which must be built before it opens, and stores the chosen mode before the file
// operations start; the success dialog words its text by that mode. The agreement passes from a
// file through one memory block to RichEdit, which pulls it piece by piece through a callback.
constexpr const char kAgreementFileName[] = "ReaderLicenseAgreement.rtf";
constexpr const char kProductWord[] = "Reader";
constexpr std::size_t kTextBytes = 4096;

// The high word, a notification code such as BN_CLICKED, is dropped, so commands are told apart by
// control id alone.
int CommandOf(WPARAM wParam) { return LOWORD(wParam); }

void SetIcon(HWND dialog, int control, int icon) {
  // Icons from LoadIconA are shared by the system, so they are not destroyed here.
  HICON handle = LoadIconA(gInstance, MAKEINTRESOURCEA(icon));
  SendDlgItemMessageA(dialog, control, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(handle));
}

void SetSpaceText(HWND dialog, int control, int format, double figure) {
  char formatText[kTextBytes];
  char text[kTextBytes];
  // The string resource is itself the format for the figure. If it is missing, an empty format is
  // used in place of uninitialised bytes.
  if (LoadStringA(gInstance, format, formatText, sizeof(formatText)) <= 0) formatText[0] = '\0';
  FormatSpaceText(text, sizeof(text), formatText, figure);
  SetDlgItemTextA(dialog, control, text);
}

// A link control of a dialog and the link it opens.
struct LinkCommand {
  int control;
  const char* link;
};

// The commands of a dialog that closes only through OK: a link control opens its link and
// leaves the dialog open; any other command, Escape's included, is not handled.
INT_PTR HandleOkAndLinks(HWND dialog, WPARAM wParam, std::initializer_list<LinkCommand> links) {
  int command = CommandOf(wParam);
  if (command == IDOK) {
    // EndDialog only marks the dialog for closing; it goes away after this procedure has returned.
    EndDialog(dialog, IDOK);
    return TRUE;
  }
  for (const LinkCommand& entry : links) {
    if (entry.control == command) {
      OpenLink(entry.link);
      return TRUE;
    }
  }
  return FALSE;
}

// Lays the splash dialog's hot areas over the addresses its picture shows. The picture keeps
// its own pixels, while the template's dialog units follow the dialog's font (other base
// units under another font, large fonts or another language), so each area is placed in the
// picture's pixels from the picture's top-left corner.
void PlaceHotAreasOverPicture(HWND dialog) {
  RECT picture;
  // Without the picture control the hot areas keep the places the template gave them.
  if (!GetWindowRect(GetDlgItem(dialog, IDC_SPLASH_PICTURE), &picture)) return;
  POINT corner{picture.left, picture.top};
  // GetWindowRect gives screen coordinates, while SetWindowPos wants a child's place in the
  // dialog's client coordinates.
  ScreenToClient(dialog, &corner);
  // Each area macro expands to x, y, width and height in dialog units. The web area 138, 73, 79, 8
  // becomes left 207, top 118 (118.625 rounded down), right 326 (325.5 rounded up) and bottom 132
  // (131.625 rounded up).
  const struct {
    int control;
    NacreSplashPixels area;
  } areas[] = {{IDC_HOT_WEB, NacreHotAreaPixels(NACRE_HOT_WEB_AREA)},
               {IDC_HOT_INFO_MAIL, NacreHotAreaPixels(NACRE_HOT_INFO_MAIL_AREA)},
               {IDC_HOT_SERVICE_MAIL, NacreHotAreaPixels(NACRE_HOT_SERVICE_MAIL_AREA)}};
  for (const auto& entry : areas) {
    // SetWindowPos takes a size, not a far corner, so the web area above is 119 pixels wide and 14
    // high.
    SetWindowPos(GetDlgItem(dialog, entry.control), nullptr, corner.x + entry.area.left, corner.y + entry.area.top,
                 entry.area.right - entry.area.left, entry.area.bottom - entry.area.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// RichEdit calls this again and again until it is given 0 bytes. The cookie points to the
// AgreementText of LoadRtfIntoControl, whose position moves on with each call; returning 0 means
// no error.
DWORD CALLBACK RtfStreamCallback(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) {
  *given = static_cast<LONG>(HandOutAgreementText(reinterpret_cast<AgreementText*>(cookie), buffer, wanted));
  return 0;
}

// Streams the agreement file from the installer's folder into control 1004. A missing,
// unreadable, empty or oversized file leaves the control empty.
void LoadRtfIntoControl(const char* fileName, HWND dialog) {
  char path[kPathBytes];
  // The installer folder ends in a backslash, so no separator is joined in.
  if (!JoinPath(path, sizeof(path), {gInstallerFolder, fileName})) return;
  HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER size;
  // A failed size query is treated like an empty or oversized file: 0 bytes, hence no block and no
  // text.
  uint32_t blockBytes = GetFileSizeEx(file, &size) ? AgreementBlockBytes(static_cast<uint64_t>(size.QuadPart)) : 0;
  char* block = blockBytes ? static_cast<char*>(GlobalAlloc(GMEM_FIXED, blockBytes)) : nullptr;
  if (block) {
    DWORD read = 0;
    // The three spare bytes are not read into, so there is room for the zero at block[read] even
    // when the file fills the rest. For 1000 bytes the block has 1003 and at most 1000 are read.
    if (ReadFile(file, block, blockBytes - 3, &read, nullptr)) {
      // Must come before StartAgreementText, which looks for this zero to find where the text
      // ends.
      block[read] = '\0';
      AgreementText text = StartAgreementText(block);
      EDITSTREAM stream{};
      stream.dwCookie = reinterpret_cast<DWORD_PTR>(&text);
      stream.dwError = 0;
      stream.pfnCallback = RtfStreamCallback;
      // The message returns once the whole stream has been taken, so `text` and `stream` may be
      // locals and the block can be freed right after.
      SendDlgItemMessageA(dialog, IDC_AGREEMENT_TEXT, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    }
    GlobalFree(block);
  }
  CloseHandle(file);
}

}  // namespace

INT_PTR CALLBACK SplashDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      HBITMAP picture = LoadBitmapA(gInstance, MAKEINTRESOURCEA(IDB_SPLASH));
      SendDlgItemMessageA(dialog, IDC_SPLASH_PICTURE, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
      // Done after the picture is set, because a static control can take its bitmap's size and the
      // areas are measured from its corner.
      PlaceHotAreasOverPicture(dialog);
      return TRUE;
    }
    case WM_COMMAND:
      return HandleOkAndLinks(dialog, wParam,
                              {{IDC_HOT_WEB, NACRE_MAKER_WEB_LINK},
                               {IDC_HOT_INFO_MAIL, NACRE_MAKER_INFO_LINK},
                               {IDC_HOT_SERVICE_MAIL, NACRE_MAKER_SERVICE_LINK}});
  }
  return FALSE;
}

INT_PTR CALLBACK AgreementDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      LoadRtfIntoControl(kAgreementFileName, dialog);
      return TRUE;
    case WM_COMMAND:
      if (CommandOf(wParam) == IDOK || CommandOf(wParam) == IDCANCEL) {
        // The command id is the dialog's result: the main flow goes on only after IDOK. Escape
        // arrives as IDCANCEL and so counts as declining.
        EndDialog(dialog, CommandOf(wParam));
        return TRUE;
      }
      break;
  }
  return FALSE;
}

INT_PTR CALLBACK QuickTimeMissingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      // The template's controls already exist at WM_INITDIALOG, so the link can take the message.
      // It replaces the system colour chosen at WM_CREATE.
      SendDlgItemMessageA(dialog, IDC_QUICKTIME_LINK, kHyperlinkMsgSetColor, RGB(0, 0, 255), 0);
      return TRUE;
    case WM_COMMAND:
      return HandleOkAndLinks(dialog, wParam, {{IDC_QUICKTIME_LINK, NACRE_QUICKTIME_DOWNLOAD_LINK}});
  }
  return FALSE;
}

INT_PTR CALLBACK InstallDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      SetIcon(dialog, IDC_ICON_INSTALLER, IDI_INSTALLER);
      SetIcon(dialog, IDC_ICON_PRODUCT, IDI_PRODUCT);
      SetIcon(dialog, IDC_ICON_FOLDER, IDI_FOLDER);
      // Matches the starting value of gInstallMode, so the OK branch has to store a mode only for
      // deinstallation.
      CheckDlgButton(dialog, IDC_MODE_INSTALL, BST_CHECKED);
      SetSpaceText(dialog, IDC_SPACE_AVAILABLE, IDS_SPACE_AVAILABLE, GetFreeDiskSpaceMB(gSystem));
      SetSpaceText(dialog, IDC_SPACE_NEEDED, IDS_SPACE_NEEDED, GetNeededDiskSpaceMB(gSystem, gFileTable));
      char folder[kPathBytes];
      GetComponentsFolder(gSystem, folder);
      SetDlgItemTextA(dialog, IDC_COMPONENTS_FOLDER, folder);
      return TRUE;
    }
    case WM_COMMAND:
      switch (CommandOf(wParam)) {
        case IDOK:
          // Stored before RunFileOperations, which reads the mode, and read again by the success
          // dialog.
          if (IsDlgButtonChecked(dialog, IDC_MODE_DEINSTALL) == BST_CHECKED) gInstallMode = kInstallModeDeinstall;
          // The operations run while the dialog is still open, as their progress bar is its child.
          // The cast reads the WORD as signed, so 63515 would become -2021 and 0 stays 0, which
          // the main flow takes as success. Fatal failures end the process inside the call, so
          // EndDialog is not reached.
          EndDialog(dialog, static_cast<int16_t>(RunFileOperations(dialog)));
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
      }
      break;
  }
  return FALSE;
}

INT_PTR CALLBACK SuccessDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      SetIcon(dialog, IDC_ICON_INSTALLER, IDI_INSTALLER);
      bool installed = gInstallMode == kInstallModeInstall;
      char text[256];
      if (LoadStringA(gInstance, installed ? IDS_INSTALL_SUCCESS : IDS_DEINSTALL_SUCCESS, text, sizeof(text)) <= 0) {
        text[0] = '\0';
      }
      SetDlgItemTextA(dialog, IDC_SUCCESS_TEXT, text);
      // The buffer can be reused because setting a control's text copies it.
      std::snprintf(text, sizeof(text),
                    installed ? "NacreVideo %s Installation Success" : "NacreVideo %s Deinstallation Success",
                    kProductWord);
      SetWindowTextA(dialog, text);
      return TRUE;
    }
    case WM_COMMAND:
      // No links here, so OK is the one command that is handled.
      return HandleOkAndLinks(dialog, wParam, {});
  }
  return FALSE;
}
