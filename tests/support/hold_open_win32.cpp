// A helper of the end-to-end suite under Windows (or Wine): plays another
// program that holds a file open without delete sharing, as an editor or a
// player does. `quibr_hold_open NAME` opens NAME for reading with read and
// write sharing only, writes "held" on a line of its own once it holds it,
// and keeps it open until its standard input ends; then it closes it and
// ends with status 0. When NAME cannot be opened it writes the system's
// error code and ends with status 1.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <shellapi.h>

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr || count != 2) {
    std::fputs("usage: quibr_hold_open NAME\n", stderr);
    return 2;
  }
  HANDLE held = CreateFileW(arguments[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    std::printf("error %lu\n", GetLastError());
    return 1;
  }
  std::puts("held");
  std::fflush(stdout);
  char buffer[256];
  DWORD read = 0;
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  while (ReadFile(input, buffer, sizeof buffer, &read, nullptr) && read > 0) {
  }
  CloseHandle(held);
  return 0;
}
