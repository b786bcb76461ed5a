// The Win32 platform value: the wide command line as console text, the
// console, and requests to stop; the search lives in win32_search.cpp.

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_win32.h"
#include "platform/windows_names.h"

// The C runtime must hand the pattern over as typed: the directory search
// gives wildcards their meaning, not the start-up code.
extern "C" {
int _dowildcard = 0;
}

namespace {

// The run-time's own split of the wide command line (msvcrt.dll), the one
// its start-up gives a wide entry point.
struct StartInfo {
  int newMode;
};
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment, int doWildCard,
                              StartInfo* startInfo);

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

CharModel ModelOfSystemCodePage() {
  UINT codePage = GetACP();
  // The lead bytes as the system reports them; the character model keeps its
  // own published ranges for the code pages it knows.
  bool leadBytes[256] = {};
  bool doubleByte = false;
  CPINFO info;
  if (GetCPInfo(codePage, &info) && info.MaxCharSize == 2) {
    for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2) {
      for (int b = info.LeadByte[i]; b <= info.LeadByte[i + 1]; ++b) {
        leadBytes[b] = true;
        doubleByte = true;
      }
    }
  }
  return ModelForCodePage(static_cast<int>(codePage), doubleByte ? leadBytes : nullptr);
}

// Ctrl-C and Ctrl-Break only note a request to stop; the console calls the
// handler on a thread of its own.
volatile LONG stopRequested = 0;

BOOL WINAPI NoteStopRequest(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  InterlockedExchange(&stopRequested, 1);
  return TRUE;
}

class Win32Platform : public Platform {
 public:
  Win32Platform() : model_(ModelOfSystemCodePage()) {}

  // The wide arguments, split as the run-time splits them, each converted
  // to the console's code page without best fit.
  void PrepareArguments(int& argc, char**& argv) override {
    int count = 0;
    wchar_t** wide = nullptr;
    wchar_t** environment = nullptr;
    StartInfo startInfo = {0};
    if (__wgetmainargs(&count, &wide, &environment, 0, &startInfo) != 0 || wide == nullptr) {
      argumentsExact_ = false;
      return;
    }
    arguments_.assign(static_cast<size_t>(count), std::string());
    for (int i = 0; i < count; ++i) {
      if (!ToConsoleText(wide[i], arguments_[i]) && i > 0) argumentsExact_ = false;
    }
    for (std::string& argument : arguments_) pointers_.push_back(&argument[0]);
    pointers_.push_back(nullptr);
    argc = count;
    argv = pointers_.data();
  }

  bool ArgumentsHeldExactly() const override { return argumentsExact_; }

  const CharModel& NameModel() const override { return model_; }

  bool StandardOutputIsTerminal() const override {
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
  }

  // The console's OEM code pages hold printable characters at 0x80-0x9F.
  bool HighBytesAreControls() const override { return false; }

  // The command shell hands wildcards over as typed.
  bool ShellExpandsWildcards() const override { return false; }

  ExitStatusRule StatusRule() const override { return ExitStatusRule::kZeroButForMemory; }

  bool IsPathSeparator(char c) const override { return IsSeparator(c); }

  char ShownSeparator() const override { return '\\'; }
  bool ReportsShowLineBreaks() const override { return true; }

  // The order of the system's search: NTFS keeps names sorted already.
  bool NamesInByteOrder() const override { return false; }

  // UTF-8 orders as the code points of the UTF-16 name, so both builds
  // number the same names alike.
  bool CodePointOrderText(const char* name, std::string& text) const override {
    std::wstring wide;
    text.clear();
    if (!ToWide(name, wide) || wide.empty()) return true;
    int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                   nullptr);
    text.resize(static_cast<size_t>(size > 0 ? size : 0));
    if (size > 0) {
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &text[0], size, nullptr, nullptr);
    }
    return true;
  }

  // A write to a closed pipe fails here without ending the process.
  void CatchSignals() override { SetConsoleCtrlHandler(NoteStopRequest, TRUE); }

  bool StopRequested() const override { return stopRequested != 0; }

  // The status the console gives a process that Ctrl-C ends.
  void EndIfStopRequested() override {
    if (stopRequested != 0) ExitProcess(STATUS_CONTROL_C_EXIT);
  }

  std::unique_ptr<DirectorySearch> OpenSearch(const char* pattern) override { return OpenWin32Search(pattern); }

  bool NameTextToUtf8(std::string_view text, std::string& utf8) const override {
    return ConsoleTextToUtf8(text, utf8);
  }

  bool NameTextOfUtf8(std::string_view utf8, std::string& text) const override {
    return ConsoleTextOfUtf8(utf8, text);
  }

  bool MapLetterCase(const char* text, bool upper, char* result, size_t capacity) const override {
    return MapLetterCaseOfConsoleText(text, upper, result, capacity);
  }

  // A console, NUL or serial device is no saved report: reading the console
  // would wait for the keyboard.
  bool ReadWholeFile(const char* path, std::string& bytes) override {
    std::wstring wide, full;
    if (!ToWide(path, wide) || !PrefixedFullPath(wide, full)) return false;
    HANDLE file = CreateFileW(full.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool complete = GetFileType(file) != FILE_TYPE_CHAR;
    bytes.clear();
    LARGE_INTEGER size;
    if (complete && GetFileSizeEx(file, &size) && size.QuadPart > 0) bytes.reserve(static_cast<size_t>(size.QuadPart));
    char block[64 * 1024];
    DWORD got = 0;
    while (complete) {
      if (!ReadFile(file, block, sizeof block, &got, nullptr)) {
        complete = GetLastError() == ERROR_BROKEN_PIPE;  // a pipe's writer has finished
        break;
      }
      if (got == 0) break;
      bytes.append(block, got);
    }
    CloseHandle(file);
    return complete;
  }

  bool ReadsUtf8Reports() const override { return true; }

  bool ConsoleTextOfUtf16(const std::u16string& units, std::string& text) const override {
    std::wstring wide(units.begin(), units.end());
    return ToConsoleText(wide.data(), wide.size(), text);
  }

  bool PatternMatchesName(const char* pattern, const char* name) const override {
    std::wstring widePattern, wideName;
    return ToWide(pattern, widePattern) && ToWide(name, wideName) &&
           LongNameMatchesPattern(ToUtf16(widePattern), ToUtf16(wideName), false, SameLetter);
  }

 private:
  CharModel model_;
  std::vector<std::string> arguments_;  // the arguments in the console's code page
  std::vector<char*> pointers_;         // argv: into `arguments_`, then a null
  bool argumentsExact_ = true;
};

}  // namespace

std::unique_ptr<Platform> SystemPlatform() { return std::unique_ptr<Platform>(new Win32Platform); }

namespace {

// How many of the bytes from `from` have their console text wholly within
// its first `written` bytes.
size_t WhollyWritten(const char* bytes, size_t from, size_t end, size_t written) {
  size_t at = from;
  for (size_t shown = 0; at < end; ++at) {
    shown += bytes[at] == '\n' ? 2 : 1;
    if (shown > written) break;
  }
  return at - from;
}

}  // namespace

// Written here rather than by the C run-time's text mode, whose count of a
// write that failed part way is not that of the bytes that reached the file.
size_t WriteToStandardOutput(const char* bytes, size_t size) {
  HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  char chunk[8192];
  size_t done = 0;
  while (done < size) {
    size_t end = done, used = 0;
    for (; end < size && used + 2 <= sizeof chunk; ++end) {
      if (bytes[end] == '\n') chunk[used++] = '\r';
      chunk[used++] = bytes[end];
    }
    size_t sent = 0;
    while (sent < used) {
      DWORD wrote = 0;
      if (!WriteFile(handle, chunk + sent, static_cast<DWORD>(used - sent), &wrote, nullptr) || wrote == 0) {
        return done + WhollyWritten(bytes, done, end, sent);
      }
      sent += wrote;
    }
    done = end;
  }
  return done;
}

// A pipe whose reader closed it: ERROR_NO_DATA on Windows, and
// ERROR_PIPE_NOT_CONNECTED under Wine.
bool WriteFoundNoReader() {
  DWORD error = GetLastError();
  return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
}
