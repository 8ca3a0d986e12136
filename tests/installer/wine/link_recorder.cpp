// Stands in for the web browser and the mail program in the installer's Wine walk-through:
// the shell starts it for every web and mail link the installer opens (the driver makes it
// the program for those links), and it appends the link to the file it is given, one a line.
// A Windows program without a console, so that no window of its own comes up over the
// installer's dialogs.
//
//   nacre_link_recorder <file> <link>
#include <windows.h>

#include <string>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  // The driver may be reading the file at this moment.
  HANDLE out = INVALID_HANDLE_VALUE;
  for (int tries = 0; tries < 50 && out == INVALID_HANDLE_VALUE; ++tries) {
    out = CreateFileA(argv[1], FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) Sleep(100);
  }
  if (out == INVALID_HANDLE_VALUE) return 1;
  std::string line = std::string(argv[2]) + "\n";
  DWORD written = 0;
  bool ok = WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) && written == line.size();
  CloseHandle(out);
  return ok ? 0 : 1;
}
