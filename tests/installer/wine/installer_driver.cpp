// Walks the installer's dialogs under Wine, scenario by scenario, and checks what each run
// shows, its exit status and the files that appear in and vanish from the Wine drive.
//
//   installer_driver <installer folder> <stand-in QuickTime library> <screenshot folder>
//
// The installer folder holds "Install NacreVideo Reader.exe", the agreement and
// "Installer Files\". Every scenario starts from a clean registry and drive, copies the
// installer to a folder of its own and starts it from another current directory. A
// screenshot of each dialog is written into the screenshot folder as a 24-bit bitmap. The
// shell starts the link recorder beside the driver for every web and mail link the installer
// opens, so that the driver sees which link a click opened.
#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::string kExeName = "Install NacreVideo Reader.exe";
const std::string kTestRoot = "C:\\NacreTest\\";
const std::string kRunFolder = kTestRoot + "Installer\\";
const std::string kWorkFolder = kTestRoot + "Elsewhere\\";
const std::string kQuickTimeFolder = "C:\\Program Files\\QuickTime\\";
const std::string kDefaultComponents = kQuickTimeFolder + "QTComponents\\";
const std::string kQuickTimeSystemFolder = kQuickTimeFolder + "QTSystem\\";
const std::string kCustomComponents = kTestRoot + "QuickTime Components\\";
const std::string kAfterEffects70 = kTestRoot + "After Effects 7.0";
const std::string kAfterEffects65 = kTestRoot + "After Effects 6.5\\";
const std::string kScripts70 = kAfterEffects70 + "\\Support Files\\Scripts\\Startup\\";
const std::string kScripts65 = kAfterEffects65 + "Scripts\\Startup\\";

const std::string kLibrary = "NacreVideo Reader.qtx";
const std::string kUpdate = "Update NacreVideo Reader.exe";
const std::string kScript = "NacreVideo.jsx";

const char kQuickTimeKey[] = "SOFTWARE\\Apple Computer, Inc.\\QuickTime";
const char kAppleKey[] = "SOFTWARE\\Apple Computer, Inc.";
const char kAdobeKey[] = "Software\\Adobe";
const char kWineAppKey[] = "Software\\Wine\\AppDefaults\\Install NacreVideo Reader.exe";
const char kFontSubstitutesKey[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes";
const char kDesktopKey[] = "Control Panel\\Desktop";

// The links the installer opens, one a line, as the shell hands them to the link recorder.
const std::string kLinksFile = kTestRoot + "links opened.txt";

constexpr DWORD kWindowTimeoutMs = 20000;
constexpr DWORD kExitTimeoutMs = 20000;

std::string gStage;        // the installer folder given on the command line
std::string gStandIn;      // the stand-in QuickTime library
std::string gShots;        // the screenshot folder
std::string gSystemFolder;  // C:\windows\system32
std::string gScenario;
int gFailures = 0;

void Fail(const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  std::printf("  FAIL [%s] %s\n", gScenario.c_str(), text);
  std::fflush(stdout);
  ++gFailures;
}

bool Expect(bool condition, const char* what) {
  if (!condition) Fail("%s", what);
  return condition;
}

void ExpectText(const std::string& actual, const std::string& expected, const char* what) {
  if (actual != expected) Fail("%s: \"%s\", expected \"%s\"", what, actual.c_str(), expected.c_str());
}

// Files and folders.

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ReadAll(const std::string& path) {
  std::string bytes;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) bytes.append(buffer, read);
  CloseHandle(file);
  return bytes;
}

bool WriteAll(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  CloseHandle(file);
  return ok;
}

void MakeFolders(const std::string& path) {
  for (std::size_t i = 3; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\') CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
  }
}

void RemoveTree(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
    return;
  }
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((path + "\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string name = entry.cFileName;
      if (name != "." && name != "..") RemoveTree(path + "\\" + name);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
  }
  RemoveDirectoryA(path.c_str());
}

std::string Trimmed(std::string folder) {
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

// The registry.

void SetString(HKEY root, const char* key, const char* name, const std::string& value) {
  HKEY opened;
  if (RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr) != ERROR_SUCCESS) {
    Fail("cannot create registry key %s", key);
    return;
  }
  RegSetValueExA(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(opened);
}

std::string GetString(HKEY root, const char* key, const char* name) {
  char value[1024] = "";
  DWORD bytes = sizeof(value);
  if (RegGetValueA(root, key, name, RRF_RT_REG_SZ, nullptr, value, &bytes) != ERROR_SUCCESS) return "";
  return value;
}

void SetNumber(HKEY root, const char* key, const char* name, DWORD value) {
  HKEY opened;
  if (RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr) != ERROR_SUCCESS) {
    Fail("cannot create registry key %s", key);
    return;
  }
  RegSetValueExA(opened, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
  RegCloseKey(opened);
}

void DeleteValue(HKEY root, const char* key, const char* name) { RegDeleteKeyValueA(root, key, name); }

void DeleteKey(HKEY root, const char* key) { RegDeleteTreeA(root, key); RegDeleteKeyA(root, key); }

// Windows of the installer.

struct WindowSearch {
  DWORD processId;
  const char* caption;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<WindowSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  char className[64];
  char caption[256];
  if (owner != search->processId || !IsWindowVisible(window)) return TRUE;
  if (!GetClassNameA(window, className, sizeof(className)) || std::string(className) != "#32770") return TRUE;
  GetWindowTextA(window, caption, sizeof(caption));
  if (std::string(caption) != search->caption) return TRUE;
  search->found = window;
  return FALSE;
}

struct Installer {
  PROCESS_INFORMATION process{};
  bool running = false;
};

std::string WindowText(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return "";
  std::string text(length + 1, '\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 5000,
                      &copied);
  text.resize(copied);
  return text;
}

std::string ControlText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

std::string ClassOf(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof(name));
  return name;
}

// The pixels of an area of the screen: blue, green and red of each, rows from the top.
struct ScreenPixels {
  RECT area{};
  std::vector<uint8_t> bgr;
  int Width() const { return area.right - area.left; }
  int Height() const { return area.bottom - area.top; }
  const uint8_t* At(int x, int y) const { return bgr.data() + (std::size_t(y) * Width() + x) * 3; }
};

ScreenPixels ReadScreen(const RECT& area) {
  ScreenPixels pixels;
  pixels.area = area;
  if (pixels.Width() <= 0 || pixels.Height() <= 0) return pixels;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = pixels.Width();
  info.bmiHeader.biHeight = -pixels.Height();  // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, picture);
  BitBlt(memory, 0, 0, pixels.Width(), pixels.Height(), screen, area.left, area.top, SRCCOPY | CAPTUREBLT);
  GdiFlush();
  std::size_t rowBytes = (std::size_t(pixels.Width()) * 3 + 3) & ~std::size_t{3};
  for (int y = 0; y < pixels.Height(); ++y) {
    const auto* row = static_cast<const uint8_t*>(bits) + rowBytes * y;
    pixels.bgr.insert(pixels.bgr.end(), row, row + std::size_t(pixels.Width()) * 3);
  }
  SelectObject(memory, previous);
  DeleteObject(picture);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// A 24-bit bitmap file of the window as the screen shows it.
void Screenshot(HWND window, const std::string& name) {
  RECT area;
  if (!GetWindowRect(window, &area)) return Fail("no window for screenshot %s", name.c_str());
  const ScreenPixels pixels = ReadScreen(area);
  DWORD rowBytes = (static_cast<DWORD>(pixels.Width()) * 3 + 3) & ~3u;
  BITMAPINFOHEADER info{};
  info.biSize = sizeof(info);
  info.biWidth = pixels.Width();
  info.biHeight = pixels.Height();  // rows from the bottom
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = rowBytes * static_cast<DWORD>(pixels.Height());
  BITMAPFILEHEADER header{};
  header.bfType = 0x4D42;
  header.bfOffBits = sizeof(header) + sizeof(info);
  header.bfSize = header.bfOffBits + info.biSizeImage;
  std::string file(reinterpret_cast<const char*>(&header), sizeof(header));
  file.append(reinterpret_cast<const char*>(&info), sizeof(info));
  for (int y = pixels.Height() - 1; y >= 0; --y) {
    std::string row(reinterpret_cast<const char*>(pixels.At(0, y)), std::size_t(pixels.Width()) * 3);
    row.resize(rowBytes, '\0');
    file += row;
  }
  if (!WriteAll(gShots + "\\" + name + ".bmp", file)) Fail("cannot write screenshot %s", name.c_str());
}

// The lines of link-coloured text in the right half of the splash picture, top to bottom, as
// the screen shows them: the box of each line's ink, on the screen. Link ink is far bluer than
// the picture's grey-blue background; the band across the picture's top, as blue, is taller
// than any line of text.
std::vector<RECT> LinkTextLines(HWND picture) {
  constexpr int kTallestLine = 24;
  // The picture as far as the dialog shows it.
  RECT shown, client, area{};
  POINT corner{0, 0};
  GetWindowRect(picture, &shown);
  GetClientRect(GetParent(picture), &client);
  ClientToScreen(GetParent(picture), &corner);
  OffsetRect(&client, corner.x, corner.y);
  IntersectRect(&area, &shown, &client);
  const ScreenPixels pixels = ReadScreen(area);
  auto ink = [&](int x, int y) {
    const uint8_t* bgr = pixels.At(x, y);
    return int(bgr[0]) - int(bgr[2]) >= 48;
  };
  std::vector<RECT> lines;
  RECT line{};
  bool open = false;
  for (int y = 0; y <= pixels.Height(); ++y) {
    int first = -1, last = -1;
    for (int x = pixels.Width() / 2; y < pixels.Height() && x < pixels.Width(); ++x) {
      if (!ink(x, y)) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (first >= 0) {
      if (!open) line = RECT{first, y, last + 1, y + 1};
      line = RECT{std::min(line.left, LONG(first)), line.top, std::max(line.right, LONG(last + 1)), y + 1};
      open = true;
    } else if (open) {
      open = false;
      if (line.bottom - line.top > kTallestLine) continue;
      OffsetRect(&line, pixels.area.left, pixels.area.top);
      lines.push_back(line);
    }
  }
  return lines;
}

// A left click at a point of the screen, as the mouse gives it: the window under the point
// (through every window that lets clicks pass) receives it. The move to the point goes in the
// same queue as the button, so the click never lands where the cursor was before.
void ClickOnScreen(POINT point) {
  INPUT mouse[3]{};
  for (INPUT& input : mouse) input.type = INPUT_MOUSE;
  mouse[0].mi.dx = (point.x * 65536 + GetSystemMetrics(SM_CXSCREEN) / 2) / GetSystemMetrics(SM_CXSCREEN);
  mouse[0].mi.dy = (point.y * 65536 + GetSystemMetrics(SM_CYSCREEN) / 2) / GetSystemMetrics(SM_CYSCREEN);
  mouse[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  mouse[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  mouse[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(3, mouse, sizeof(INPUT));
}

// The links opened so far.
std::vector<std::string> LinksOpened() {
  std::vector<std::string> links;
  std::string all = ReadAll(kLinksFile);
  for (std::size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
    links.push_back(all.substr(start, end - start));
  }
  return links;
}

// Waits until `count` links have been opened, or gives up after a while.
std::vector<std::string> WaitForLinks(std::size_t count) {
  std::vector<std::string> links;
  for (DWORD waited = 0; waited < kWindowTimeoutMs; waited += 100) {
    links = LinksOpened();
    if (links.size() >= count) break;
    Sleep(100);
  }
  return links;
}

// Makes the link recorder beside the driver the program the shell starts for web and mail links.
void RecordLinksOpened() {
  char self[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, self, sizeof(self));
  std::string folder(self, length);
  folder.erase(folder.find_last_of('\\') + 1);
  std::string command = "\"" + folder + "nacre_link_recorder.exe\" \"" + kLinksFile + "\" \"%1\"";
  for (std::string scheme : {"http", "https", "mailto"}) {
    SetString(HKEY_CLASSES_ROOT, (scheme + "\\shell\\open\\command").c_str(), "", command);
    DeleteKey(HKEY_CLASSES_ROOT, (scheme + "\\shell\\open\\ddeexec").c_str());
  }
}

bool Start(Installer& installer, const std::string& quickTime) {
  SetEnvironmentVariableA("NACRE_STANDIN_QUICKTIME", quickTime.empty() ? nullptr : quickTime.c_str());
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  std::string exe = kRunFolder + kExeName;
  std::string commandLine = "\"" + exe + "\"";
  if (!CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, kWorkFolder.c_str(),
                      &startup, &installer.process)) {
    Fail("cannot start the installer (error %lu)", GetLastError());
    return false;
  }
  installer.running = true;
  return true;
}

// Waits for the installer's dialog with this caption, lets it paint and takes its picture.
HWND WaitForDialog(Installer& installer, const char* caption, const char* screenshot = nullptr) {
  WindowSearch search{installer.process.dwProcessId, caption, nullptr};
  for (DWORD waited = 0; waited < kWindowTimeoutMs; waited += 50) {
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found) break;
    if (WaitForSingleObject(installer.process.hProcess, 50) == WAIT_OBJECT_0) break;
  }
  if (!search.found) {
    Fail("no dialog \"%s\"", caption);
    return nullptr;
  }
  DWORD_PTR ignored;
  SendMessageTimeoutA(search.found, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
  Sleep(400);
  std::printf("    dialog \"%s\"\n", caption);
  if (screenshot) Screenshot(search.found, screenshot);
  return search.found;
}

void Click(HWND dialog, int id) { PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

void PressEscape(HWND dialog) {
  PostMessageA(dialog, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  PostMessageA(dialog, WM_KEYUP, VK_ESCAPE, 0xC0010001);
}

// Escape must leave this dialog open.
void ExpectEscapeIgnored(HWND dialog, const char* name) {
  PressEscape(dialog);
  Sleep(500);
  if (!IsWindow(dialog) || !IsWindowVisible(dialog)) Fail("Escape closed the %s dialog", name);
}

// The text of a message box: its longest static text.
std::string MessageBoxText(HWND box) {
  std::string longest;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (ClassOf(child) != "Static") continue;
    std::string text = WindowText(child);
    if (text.size() > longest.size()) longest = text;
  }
  return longest;
}

// Waits for the "ERROR" box, checks its text, takes its picture and closes it.
void ExpectErrorBox(Installer& installer, const std::string& text, const char* screenshot) {
  HWND box = WaitForDialog(installer, "ERROR", screenshot);
  if (!box) return;
  ExpectText(MessageBoxText(box), text, "error box text");
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

void ExpectExit(Installer& installer, int expected) {
  if (!installer.running) return;
  DWORD code = 0;
  if (WaitForSingleObject(installer.process.hProcess, kExitTimeoutMs) != WAIT_OBJECT_0) {
    Fail("the installer did not end");
    TerminateProcess(installer.process.hProcess, 99);
    WaitForSingleObject(installer.process.hProcess, 5000);
  } else if (GetExitCodeProcess(installer.process.hProcess, &code) && static_cast<int>(code) != expected) {
    Fail("exit status %d, expected %d", static_cast<int>(code), expected);
  }
  CloseHandle(installer.process.hProcess);
  CloseHandle(installer.process.hThread);
  installer.running = false;
}

// The walk through the first dialogs, common to every run that gets past the agreement.
void AcceptAgreement(Installer& installer) {
  if (HWND splash = WaitForDialog(installer, "NacreVideo Reader Installer")) Click(splash, IDOK);
  if (HWND agreement = WaitForDialog(installer, "NacreVideo Reader License Agreement")) Click(agreement, IDOK);
}

// Scenario set-up.

void CleanMachine() {
  DeleteKey(HKEY_LOCAL_MACHINE, kAppleKey);
  DeleteKey(HKEY_LOCAL_MACHINE, kAdobeKey);
  DeleteKey(HKEY_CURRENT_USER, kWineAppKey);
  RemoveTree(Trimmed(kTestRoot));
  RemoveTree(Trimmed(kQuickTimeFolder));
  RemoveTree(gSystemFolder + "\\QuickTime");
  RemoveTree(gSystemFolder + "\\QuickTime.qts");
}

// Copies the installer into its run folder; `omit` names a file of "Installer Files\" to leave out.
void StageInstaller(const std::string& omit = "") {
  MakeFolders(kRunFolder + "Installer Files");
  MakeFolders(Trimmed(kWorkFolder));
  for (const std::string& name : {kExeName, std::string("ReaderLicenseAgreement.rtf")}) {
    if (!CopyFileA((gStage + "\\" + name).c_str(), (kRunFolder + name).c_str(), FALSE)) {
      Fail("cannot stage %s", name.c_str());
    }
  }
  for (const std::string& name : {kLibrary, kUpdate, kScript}) {
    if (name == omit) continue;
    if (!CopyFileA((gStage + "\\Installer Files\\" + name).c_str(), (kRunFolder + "Installer Files\\" + name).c_str(),
                   FALSE)) {
      Fail("cannot stage %s", name.c_str());
    }
  }
}

std::string Source(const std::string& name) { return kRunFolder + "Installer Files\\" + name; }

// QuickTime 6: the run-time library in the system folder.
void InstallQuickTimeInSystemFolder() {
  if (!CopyFileA(gStandIn.c_str(), (gSystemFolder + "\\QuickTime.qts").c_str(), FALSE)) {
    Fail("cannot place the stand-in QuickTime library");
  }
}

// QuickTime 7: the run-time library in the folder the registry names, and the components folder.
void InstallQuickTimeWithRegistry(const std::string& componentsFolder) {
  MakeFolders(Trimmed(kQuickTimeSystemFolder));
  if (!CopyFileA(gStandIn.c_str(), (kQuickTimeSystemFolder + "QuickTime.qts").c_str(), FALSE)) {
    Fail("cannot place the stand-in QuickTime library");
  }
  SetString(HKEY_LOCAL_MACHINE, kQuickTimeKey, "QTSysDir", kQuickTimeSystemFolder);
  if (!componentsFolder.empty()) SetString(HKEY_LOCAL_MACHINE, kQuickTimeKey, "QTComponentsDir", componentsFolder);
}

// Two After Effects versions with script folders (one of each sub-path) and one without.
void InstallAfterEffects() {
  MakeFolders(Trimmed(kScripts70));
  MakeFolders(Trimmed(kScripts65));
  SetString(HKEY_LOCAL_MACHINE, "Software\\Adobe\\After Effects\\8.0", "InstallPath", kTestRoot + "After Effects 8.0");
  SetString(HKEY_LOCAL_MACHINE, "Software\\Adobe\\After Effects\\7.0", "InstallPath", kAfterEffects70);
  SetString(HKEY_LOCAL_MACHINE, "Software\\Adobe\\After Effects\\6.5", "InstallPath", kAfterEffects65);
}

// The usual machine: QuickTime 7 with its components folder in the registry and, when asked,
// two After Effects versions with script folders.
void PrepareMachine(bool afterEffects, const std::string& omit = "") {
  StageInstaller(omit);
  InstallQuickTimeWithRegistry(kCustomComponents);
  MakeFolders(Trimmed(kCustomComponents));
  if (afterEffects) InstallAfterEffects();
}

// Starts the installer, accepts the agreement and waits for the install dialog.
HWND StartToInstallDialog(Installer& installer, const std::string& quickTime = "07108000",
                          const char* screenshot = nullptr) {
  if (!Start(installer, quickTime)) return nullptr;
  AcceptAgreement(installer);
  return WaitForDialog(installer, "Install NacreVideo Reader", screenshot);
}

// Clicks the "Deinstall" radio button; the automatic radio buttons clear "Install".
void ChooseDeinstall(HWND dialog) {
  DWORD_PTR ignored;
  SendMessageTimeoutA(GetDlgItem(dialog, 1008), BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
  Expect(IsDlgButtonChecked(dialog, 1008) == BST_CHECKED, "Deinstall is chosen");
  Expect(IsDlgButtonChecked(dialog, 1007) == BST_UNCHECKED, "Install is no longer chosen");
  Sleep(200);
}

struct Expected {
  std::string destination;
  std::string source;
};

std::vector<Expected> FullInstall(const std::string& components) {
  return {{components + kLibrary, Source(kLibrary)},
          {components + kUpdate, Source(kUpdate)},
          {kScripts70 + kScript, Source(kScript)},
          {kScripts65 + kScript, Source(kScript)}};
}

void ExpectInstalled(const std::vector<Expected>& files) {
  for (const Expected& file : files) {
    if (!Exists(file.destination)) {
      Fail("%s was not installed", file.destination.c_str());
    } else if (ReadAll(file.destination) != ReadAll(file.source)) {
      Fail("%s differs from its source", file.destination.c_str());
    }
  }
}

void ExpectAbsent(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (Exists(path)) Fail("%s exists", path.c_str());
  }
}

std::vector<std::string> EveryDestination() {
  std::vector<std::string> paths;
  for (const std::string& folder : {kDefaultComponents, kCustomComponents, gSystemFolder + "\\QuickTime\\"}) {
    paths.push_back(folder + kLibrary);
    paths.push_back(folder + kUpdate);
  }
  paths.push_back(kScripts70 + kScript);
  paths.push_back(kScripts65 + kScript);
  return paths;
}

std::string SuccessText(bool installed) {
  return installed ? "The installation was successful. \nNacreVideo may not be available to some applications "
                     "until they are relaunched."
                   : "The deinstallation was successful.";
}

// Runs the install dialog with the mode chosen, expects the success dialog and exit 0.
void InstallOrRemove(bool install, const char* installShot, const char* successShot,
                     const std::string& quickTime = "07108000") {
  Installer installer;
  if (HWND dialog = StartToInstallDialog(installer, quickTime)) {
    if (!install) ChooseDeinstall(dialog);
    if (installShot) Screenshot(dialog, installShot);
    Click(dialog, IDOK);
  }
  const char* caption = install ? "NacreVideo Reader Installation Success" : "NacreVideo Reader Deinstallation Success";
  if (HWND success = WaitForDialog(installer, caption, successShot)) {
    ExpectText(ControlText(success, 1011), SuccessText(install), "success text");
    ExpectEscapeIgnored(success, "success");
    Click(success, IDOK);
  }
  ExpectExit(installer, 0);
}

std::string DamagedText(int code) {
  return "[" + std::to_string(code) +
         "] This application appears to be damaged. Please download a new installer and try again.\n";
}

// The scenarios.

void RichEditMissing() {
  StageInstaller();
  SetString(HKEY_CURRENT_USER, (std::string(kWineAppKey) + "\\DllOverrides").c_str(), "riched20", "");
  SetString(HKEY_CURRENT_USER, (std::string(kWineAppKey) + "\\DllOverrides").c_str(), "riched32", "");
  Installer installer;
  if (!Start(installer, "07108000")) return;
  ExpectErrorBox(installer, "Can't load RichEdit Control. Unsupported system!", "01-richedit-missing");
  ExpectExit(installer, -1);
}

void AgreementDeclined() {
  PrepareMachine(false);
  Installer installer;
  if (!Start(installer, "07108000")) return;
  if (HWND splash = WaitForDialog(installer, "NacreVideo Reader Installer", "02-splash")) {
    for (int id : {1001, 1002, 1003}) Expect(ClassOf(GetDlgItem(splash, id)) == "Hotarea", "hot areas on the splash");
    Expect(SendDlgItemMessageA(splash, 1005, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0, "splash picture set");
    ExpectEscapeIgnored(splash, "splash");
    Click(splash, IDOK);
  }
  if (HWND agreement = WaitForDialog(installer, "NacreVideo Reader License Agreement", "03-agreement")) {
    std::string text = ControlText(agreement, 1004);
    Expect(text.find("NacreVideo Reader End-User License Agreement") != std::string::npos,
           "agreement text loaded from the installer's folder");
    Expect(text.find("\\rtf") == std::string::npos, "agreement shown as formatted text");
    PressEscape(agreement);
  }
  ExpectExit(installer, 2);
  ExpectAbsent(EveryDestination());
}

// A font for the installer's dialogs: "MS Shell Dlg" replaced by another face, or the screen's
// resolution raised (large fonts), changes the dialogs' base units.
struct DialogFont {
  const char* name;
  const char* shellDlgFace;  // null: as Wine has it
  DWORD logPixels;           // 0: as Wine has it
};

// The base units of the dialog, from its client area's size in pixels: the splash dialog is
// 240 x 147 dialog units.
SIZE BaseUnits(HWND splash) {
  RECT client;
  GetClientRect(splash, &client);
  return SIZE{MulDiv(client.right, 4, 240), MulDiv(client.bottom, 8, 147)};
}

// Clicking the middle of each address the splash picture shows opens that address's link and
// leaves the dialog open, whatever base units the dialog's font gives it.
void SplashLinksUnder(const DialogFont& font) {
  const std::string shellDlgFace = GetString(HKEY_LOCAL_MACHINE, kFontSubstitutesKey, "MS Shell Dlg");
  if (font.shellDlgFace) SetString(HKEY_LOCAL_MACHINE, kFontSubstitutesKey, "MS Shell Dlg", font.shellDlgFace);
  if (font.logPixels) SetNumber(HKEY_CURRENT_USER, kDesktopKey, "LogPixels", font.logPixels);
  Installer installer;
  std::string shot = std::string("13-splash-") + font.name;
  if (Start(installer, "07108000")) {
    if (HWND splash = WaitForDialog(installer, "NacreVideo Reader Installer", shot.c_str())) {
      SIZE units = BaseUnits(splash);
      std::printf("    base units %ld x %ld\n", units.cx, units.cy);
      if (font.shellDlgFace && (units.cx != 6 || units.cy != 13)) {
        Fail("base units %ld x %ld, not the layout's 6 x 13", units.cx, units.cy);
      }
      if (font.logPixels && units.cx == 6 && units.cy == 13) Fail("large fonts left the base units at 6 x 13");
      const char* expected[] = {"https://www.nacre.example/", "mailto:info@nacre.example",
                                "mailto:service@nacre.example"};
      std::vector<RECT> lines = LinkTextLines(GetDlgItem(splash, 1005));
      if (lines.size() != 3) Fail("%zu lines of link text on the splash picture, expected 3", lines.size());
      std::size_t opened = LinksOpened().size();
      for (std::size_t i = 0; i < lines.size() && i < 3; ++i) {
        POINT middle{(lines[i].left + lines[i].right) / 2, (lines[i].top + lines[i].bottom) / 2};
        WaitForInputIdle(installer.process.hProcess, 5000);
        DWORD owner = 0;
        GetWindowThreadProcessId(WindowFromPoint(middle), &owner);
        if (owner != installer.process.dwProcessId) Fail("a window of another program covers address %zu", i + 1);
        ClickOnScreen(middle);
        std::vector<std::string> links = WaitForLinks(opened + 1);
        if (links.size() <= opened) {
          Fail("clicking address %zu opened nothing", i + 1);
          continue;
        }
        ExpectText(links[opened], expected[i], "link opened by the address clicked");
        opened = links.size();
      }
      Sleep(300);
      Expect(IsWindow(splash) && IsWindowVisible(splash), "the splash dialog stays open after its links");
      Click(splash, IDOK);
    }
    if (HWND agreement = WaitForDialog(installer, "NacreVideo Reader License Agreement")) PressEscape(agreement);
    ExpectExit(installer, 2);
  }
  if (font.shellDlgFace) SetString(HKEY_LOCAL_MACHINE, kFontSubstitutesKey, "MS Shell Dlg", shellDlgFace);
  if (font.logPixels) DeleteValue(HKEY_CURRENT_USER, kDesktopKey, "LogPixels");
}

void SplashLinks() {
  StageInstaller();
  for (const DialogFont& font : {DialogFont{"wine-font", nullptr, 0},
                                 DialogFont{"layout-units", "DejaVu Sans Condensed", 0},
                                 DialogFont{"large-fonts", nullptr, 120}}) {
    std::printf("    font: %s\n", font.name);
    SplashLinksUnder(font);
  }
}

void QuickTimeMissing() {
  StageInstaller();
  MakeFolders(Trimmed(kDefaultComponents));
  Installer installer;
  if (!Start(installer, "")) return;
  AcceptAgreement(installer);
  if (HWND dialog = WaitForDialog(installer, "Installation error!", "04-quicktime-missing")) {
    HWND link = GetDlgItem(dialog, 1006);
    Expect(ClassOf(link) == "Hyperlink", "QuickTime link is a Hyperlink");
    ExpectText(WindowText(link), "http://www.apple.com/quicktime/", "QuickTime link text");
    // The control hands back the dialog's font, not its own underlined copy.
    Expect(SendMessageA(link, WM_GETFONT, 0, 0) == SendMessageA(dialog, WM_GETFONT, 0, 0), "Hyperlink font");
    ExpectEscapeIgnored(dialog, "QuickTime-missing");
    Click(dialog, IDOK);
  }
  ExpectExit(installer, 1);
  ExpectAbsent(EveryDestination());
}

void InstallCancelled() {
  PrepareMachine(true);
  Installer installer;
  if (HWND dialog = StartToInstallDialog(installer)) PressEscape(dialog);
  ExpectExit(installer, 2);
  ExpectAbsent(EveryDestination());
}

// QuickTime 7 with its components folder in the registry, two After Effects script folders;
// installs, then removes again.
void InstallAndDeinstall() {
  PrepareMachine(true);
  // A component library of 1.5 units of 2^20 bytes gives a needed-space figure with a fraction.
  std::string library(3u << 19, '\0');
  for (std::size_t i = 0; i < library.size(); ++i) library[i] = static_cast<char>(i * 7 + i / 4096);
  WriteAll(Source(kLibrary), library);

  Installer installer;
  if (HWND dialog = StartToInstallDialog(installer, "07108000", "05-install")) {
    ExpectText(ControlText(dialog, 1014), kCustomComponents, "components folder shown");
    ExpectText(ControlText(dialog, 1013), "Disk space needed: 1.50 MB", "needed space");
    std::string available = ControlText(dialog, 1012);
    const std::string prefix = "Disk space available: ";
    Expect(available.rfind(prefix, 0) == 0 && available.size() > prefix.size() + 6 &&
               available.compare(available.size() - 6, 6, ".00 MB") == 0,
           ("free space with two zero decimals: " + available).c_str());
    Expect(IsDlgButtonChecked(dialog, 1007) == BST_CHECKED, "Install is chosen at start");
    Click(dialog, IDOK);
    // The progress bar stands over the dialog while the files are copied.
    for (int tries = 0; tries < 40; ++tries) {
      if (FindWindowExA(dialog, nullptr, "msctls_progress32", nullptr)) {
        Sleep(150);
        Screenshot(dialog, "06-install-progress");
        break;
      }
      Sleep(25);
    }
  }
  if (HWND success = WaitForDialog(installer, "NacreVideo Reader Installation Success", "07-install-success")) {
    ExpectText(ControlText(success, 1011), SuccessText(true), "success text");
    ExpectEscapeIgnored(success, "success");
    Click(success, IDOK);
  }
  ExpectExit(installer, 0);
  ExpectInstalled(FullInstall(kCustomComponents));
  ExpectAbsent({kTestRoot + "After Effects 8.0\\Scripts\\Startup\\" + kScript});

  InstallOrRemove(false, "08-deinstall", "09-deinstall-success");
  ExpectAbsent(EveryDestination());
}

// QuickTime 6: the library goes to the system folder's "QuickTime" sub-folder.
void QuickTime6() {
  StageInstaller();
  InstallQuickTimeInSystemFolder();
  MakeFolders(gSystemFolder + "\\QuickTime");
  InstallOrRemove(true, nullptr, nullptr, "06508000");
  ExpectInstalled({{gSystemFolder + "\\QuickTime\\" + kLibrary, Source(kLibrary)},
                   {gSystemFolder + "\\QuickTime\\" + kUpdate, Source(kUpdate)}});
}

// QuickTime 7 without "QTComponentsDir": the default folder on the current drive.
void QuickTime7DefaultFolder() {
  StageInstaller();
  InstallQuickTimeWithRegistry("");
  MakeFolders(Trimmed(kDefaultComponents));
  InstallOrRemove(true, nullptr, nullptr);
  ExpectInstalled({{kDefaultComponents + kLibrary, Source(kLibrary)}});
}

void VersionQueryFails() {
  PrepareMachine(false);
  Installer installer;
  if (!Start(installer, "gestalt-fails")) return;
  AcceptAgreement(installer);
  ExpectErrorBox(installer,
                 "[-5551] The QuickTime components folder could not be determined. Please reinstall QuickTime and "
                 "try again.\n",
                 "10-version-query-failed");
  ExpectExit(installer, -1);
  ExpectAbsent(EveryDestination());
}

// A missing script ends the installation after the rows before it; a missing update program
// is skipped.
void RequiredSourceMissing() {
  PrepareMachine(true, kScript);
  Installer installer;
  if (HWND dialog = StartToInstallDialog(installer)) Click(dialog, IDOK);
  ExpectErrorBox(installer, DamagedText(-2021), "11-damaged");
  ExpectExit(installer, -1);
  ExpectInstalled({{kCustomComponents + kLibrary, Source(kLibrary)}, {kCustomComponents + kUpdate, Source(kUpdate)}});
  ExpectAbsent({kScripts70 + kScript, kScripts65 + kScript});
}

void OptionalSourceMissing() {
  PrepareMachine(false, kUpdate);
  InstallOrRemove(true, nullptr, nullptr);
  ExpectInstalled({{kCustomComponents + kLibrary, Source(kLibrary)}});
  ExpectAbsent({kCustomComponents + kUpdate});
}

// An installed file held open cannot be deleted: the failure is shown, the other files are
// still removed, and the run ends with -1 instead of the success dialog.
void DeinstallFailure() {
  PrepareMachine(true);
  InstallOrRemove(true, nullptr, nullptr);
  std::string locked = kScripts70 + kScript;
  HANDLE holder = CreateFileA(locked.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  Expect(holder != INVALID_HANDLE_VALUE, "the installed script opens");

  Installer installer;
  if (HWND dialog = StartToInstallDialog(installer)) {
    ChooseDeinstall(dialog);
    Click(dialog, IDOK);
  }
  if (installer.running) {
    if (HWND box = WaitForDialog(installer, "ERROR", "12-delete-failed")) {
      std::string text = MessageBoxText(box);
      Expect(text.rfind(locked + " could not be removed:\n", 0) == 0, ("delete failure text: " + text).c_str());
      PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    ExpectExit(installer, -1);
  }
  if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
  ExpectAbsent({kCustomComponents + kLibrary, kCustomComponents + kUpdate, kScripts65 + kScript});
  Expect(Exists(locked), "the locked script is still there");
}

struct Scenario {
  const char* name;
  void (*run)();
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: installer_driver <installer folder> <stand-in QuickTime library> <screenshots>\n");
    return 2;
  }
  gStage = argv[1];
  gStandIn = argv[2];
  gShots = argv[3];
  char system[MAX_PATH];
  GetSystemDirectoryA(system, sizeof(system));
  gSystemFolder = system;
  CreateDirectoryA(gShots.c_str(), nullptr);
  // Xvfb runs no window manager: Wine draws the window frames and captions itself, so that
  // screenshots show them, and does not wait for a window manager when a dialog closes.
  SetString(HKEY_CURRENT_USER, "Software\\Wine\\X11 Driver", "Decorated", "N");
  SetString(HKEY_CURRENT_USER, "Software\\Wine\\X11 Driver", "Managed", "N");
  RecordLinksOpened();

  const Scenario scenarios[] = {
      {"richedit-missing", RichEditMissing},
      {"agreement-declined", AgreementDeclined},
      {"splash-links", SplashLinks},
      {"quicktime-missing", QuickTimeMissing},
      {"install-cancelled", InstallCancelled},
      {"install-and-deinstall", InstallAndDeinstall},
      {"quicktime-6", QuickTime6},
      {"quicktime-7-default-folder", QuickTime7DefaultFolder},
      {"version-query-fails", VersionQueryFails},
      {"required-source-missing", RequiredSourceMissing},
      {"optional-source-missing", OptionalSourceMissing},
      {"deinstall-failure", DeinstallFailure},
  };
  int passed = 0;
  int failed = 0;
  for (const Scenario& scenario : scenarios) {
    gScenario = scenario.name;
    int before = gFailures;
    DWORD start = GetTickCount();
    CleanMachine();
    scenario.run();
    CleanMachine();
    bool ok = gFailures == before;
    std::printf("%s %s (%.1f s)\n", ok ? "ok  " : "FAIL", scenario.name, (GetTickCount() - start) / 1000.0);
    std::fflush(stdout);
    (ok ? passed : failed)++;
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
