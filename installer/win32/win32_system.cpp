// The core's system calls made with Win32, the error boxes, and the file operations
// behind their progress bar.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>

#include "../core/file_operations.h"
#include "../core/texts.h"
#include "shell.h"

// Carries out with Win32 what the portable core asks for, shows the error boxes and runs the file
// operations behind a progress bar. The core reaches the system through the function table
// gSystem, whose entries take an unused context first. RunFileOperations hands that table, the
// global file table and two callbacks to ProcessFileTable; the callbacks step the bar and show
// delete failures. It returns only when the operations completed, and other outcomes end the
// process. ReadSystemDirectory, also used outside the table, leaves an empty string and a nonzero
// error when it fails.
bool ReadSystemDirectory(char* out, std::size_t size, uint32_t* error) {
  UINT length = GetSystemDirectoryA(out, static_cast<UINT>(size));
  if (length == 0) {
    *error = GetLastError();
    // Callers get a nonzero code even if the system left none, since 0 stands for success
    // elsewhere in this interface.
    if (*error == 0) *error = ERROR_PATH_NOT_FOUND;
    out[0] = '\0';
    return false;
  }
  // On success the length excludes the final zero, so in 260 bytes a path of 259 characters fits
  // and a returned 260 means failure.
  if (length >= size) {  // the buffer was too small: the size needed was returned
    *error = ERROR_FILENAME_EXCED_RANGE;
    out[0] = '\0';
    return false;
  }
  return true;
}

namespace {

uint32_t ReadRegistryValue(void*, const char* key, const char* name, uint32_t* type, unsigned char* data,
                           uint32_t* size) {
  HKEY opened = nullptr;
  LONG result = RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &opened);
  if (result != ERROR_SUCCESS) return static_cast<uint32_t>(result);
  DWORD valueType = 0;
  // Goes in as the room in `data` and comes back as the bytes stored. Both outputs of the caller
  // stay unchanged on failure, including a value too large for the buffer.
  DWORD valueSize = *size;
  result = RegQueryValueExA(opened, name, nullptr, &valueType, data, &valueSize);
  // Closed before the result is tested, so the key is released on both paths.
  RegCloseKey(opened);
  if (result != ERROR_SUCCESS) return static_cast<uint32_t>(result);
  *type = valueType;
  *size = valueSize;
  return 0;
}

// A path that cannot be queried gives INVALID_FILE_ATTRIBUTES, passed on unchanged.
uint32_t FileAttributes(void*, const char* path) { return GetFileAttributesA(path); }

bool SystemDirectory(void*, char* buffer, std::size_t size, uint32_t* error) {
  return ReadSystemDirectory(buffer, size, error);
}

int32_t QuickTimeVersion(void*, uint32_t* version) { return QueryQuickTimeVersion(version); }

// Tests by opening for reading, so a file that exists but cannot be opened counts as absent.
bool FileExists(void*, const char* path) {
  FILE* file = std::fopen(path, "r");
  if (!file) return false;
  std::fclose(file);
  return true;
}

bool FileSize(void*, const char* path, uint32_t* size) {
  // Opening without sharing fails while another program holds the file open; the result is then
  // false and `size` is not written.
  HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  *size = GetFileSize(file, nullptr);
  CloseHandle(file);
  return true;
}

uint32_t CopyOneFile(void*, const char* source, const char* destination) {
  // FALSE lets the copy replace an existing destination. The error is read at once, before another
  // call can change it.
  return CopyFileA(source, destination, FALSE) ? 0 : GetLastError();
}

uint32_t DeleteOneFile(void*, const char* path) { return DeleteFileA(path) ? 0 : GetLastError(); }

using GetDiskFreeSpaceExProc = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);

DiskFreeFigures DiskFree(void*, const char* root) {
  // If neither query succeeds, the zeroed figures are returned.
  DiskFreeFigures figures{};
  // Looked up at run time because the earliest Windows 95 lacks this function; a direct import
  // would keep the program from starting there.
  auto query = reinterpret_cast<GetDiskFreeSpaceExProc>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetDiskFreeSpaceExA")));
  if (query) {
    ULARGE_INTEGER available, total, totalFree;
    if (query(root, &available, &total, &totalFree)) {
      figures.kind = kDiskFreeBytes;
      // The volume's whole free space, not the part a quota leaves to the user.
      figures.totalFreeBytes = totalFree.QuadPart;
    }
    // A failed query ends here too; the cluster figures are for systems without the function.
    return figures;
  }
  DWORD sectorsPerCluster, bytesPerSector, freeClusters, clusters;
  if (GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)) {
    figures.kind = kDiskFreeClusters;
    figures.sectorsPerCluster = sectorsPerCluster;
    figures.bytesPerSector = bytesPerSector;
    figures.freeClusters = freeClusters;
  }
  return figures;
}

// The system's text for an error code, or "Unknown error!"; release with ReleaseErrorText.
char* ErrorText(DWORD code, bool* fromSystem) {
  char* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address in `text`, hence the
  // cast of a pointer to the pointer. IGNORE_INSERTS leaves marks such as %1 alone, as no
  // arguments are given.
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, code,
      MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 0, nullptr);
  *fromSystem = length != 0 && text != nullptr;
  // This literal must not reach LocalFree, which is why the caller gets `fromSystem` and hands it
  // back to ReleaseErrorText.
  if (!*fromSystem) return const_cast<char*>("Unknown error!");
  return text;
}

void ReleaseErrorText(char* text, bool fromSystem) {
  if (fromSystem) LocalFree(text);
}

void ShowErrorBox(const char* text) { MessageBoxA(nullptr, text, "ERROR", MB_ICONERROR | MB_OK); }

struct ProgressContext {
  HWND bar;
};

void StepProgress(void* context, int32_t) {
  SendMessageA(static_cast<ProgressContext*>(context)->bar, PBM_STEPIT, 0, 0);
  // Each step waits a tenth of a second, so 20 steps add two seconds.
  Sleep(100);
}

void ReportDeleteFailure(void*, const InstallFileEntry& row, uint32_t error) {
  bool fromSystem = false;
  char* systemText = ErrorText(error, &fromSystem);
  char message[kPathBytes + 512];
  FormatDeleteFailureMessage(message, sizeof(message), row.destinationPath, systemText);
  // Released only after the text has been formatted into `message`.
  ReleaseErrorText(systemText, fromSystem);
  ShowErrorBox(message);
}

}  // namespace

// The entries are matched by position, so their order must follow the fields of InstallerSystem.
// The leading null is the context.
const InstallerSystem gSystem = {
    nullptr,    ReadRegistryValue, FileAttributes, SystemDirectory, QuickTimeVersion,
    FileExists, FileSize,          CopyOneFile,    DeleteOneFile,   DiskFree,
};

void ShowSystemError() {
  bool fromSystem = false;
  // The last error is read before anything else here can overwrite it; callers must leave it set.
  char* text = ErrorText(GetLastError(), &fromSystem);
  ShowErrorBox(text);
  ReleaseErrorText(text, fromSystem);
}

int ShowDamagedMessage(int32_t code) {
  char text[kMessageBytes];
  FormatDamagedMessage(text, code);
  return MessageBoxA(nullptr, text, "ERROR", MB_ICONERROR | MB_OK);
}

void ShowComponentsFolderError(int32_t code) {
  char text[kMessageBytes];
  FormatComponentsFolderMessage(text, code);
  ShowErrorBox(text);
}

WORD RunFileOperations(HWND dialog) {
  // Registers the progress bar's class, without which the window below could not be created.
  InitCommonControls();
  RECT client;
  GetClientRect(dialog, &client);
  // Leaves 10 pixels free on either side: a client area of 300 by 200 puts the bar at 10, 100 with
  // a width of 280.
  HWND bar = CreateWindowExA(0, PROGRESS_CLASSA, nullptr, WS_CHILD | WS_VISIBLE, 10, client.bottom / 2,
                             client.right - 20, GetSystemMetrics(SM_CYVSCROLL), dialog, nullptr, gInstance, nullptr);
  // The range ends at the file count and a step is 1, so a table of 12 files fills the bar in 12
  // steps. The message packs the limit into 16 bits.
  SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, gFileTable.count));
  SendMessageA(bar, PBM_SETSTEP, 1, 0);
  Sleep(100);

  // Both locals outlive the callbacks, which run inside ProcessFileTable on the dialog's thread.
  ProgressContext progress{bar};
  FileOperationsObserver observer{&progress, StepProgress, ReportDeleteFailure};
  FileOperationsOutcome outcome = ProcessFileTable(gSystem, gFileTable, gInstallMode, observer);
  switch (outcome.status) {
    case kOperationsCompleted:
      break;
    case kOperationsRequiredCopyFailed:
      // ShowSystemError reads the last error, so the copy's own code is put back first.
      SetLastError(outcome.error);
      ShowSystemError();
      // ExitProcess does not return, so no case runs on into the next.
      ExitProcess(static_cast<UINT>(-1));
    case kOperationsRequiredSourceMissing:
      ShowDamagedMessage(kDamagedCodeMissingSource);
      ExitProcess(static_cast<UINT>(-1));
    case kOperationsEmptyTable:
      ShowDamagedMessage(kDamagedCodeNoFiles);
      ExitProcess(static_cast<UINT>(-1));
    case kOperationsDeleteFailed:  // each failure has been shown
      ExitProcess(static_cast<UINT>(-1));
  }
  DestroyWindow(bar);
  return 0;
}
