// The Win32 platform layer. The program's names are text in the console's
// (OEM) code page; here they meet the file system in UTF-16, by exact names
// and full \\?\ paths, so that what is renamed is exactly what was found and
// no path rule or code-page "best fit" changes a name on the way.

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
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

bool IsWideSeparator(wchar_t c) { return c == L'\\' || c == L'/' || c == L':'; }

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

// Console text to UTF-16; false for bytes that are no text of the code page.
bool ToWide(const char* text, std::wstring& wide) {
  int size = MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
  if (size <= 0) return false;
  wide.assign(static_cast<size_t>(size), L'\0');
  if (MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, text, -1, &wide[0], size) != size) return false;
  wide.resize(static_cast<size_t>(size - 1));
  return true;
}

// UTF-16 to console text. Characters the code page lacks become its default
// character, never a look-alike ("best fit"); the result is true only when
// the text is the `length` units at `wide` exactly, so that it leads back to
// the same name.
bool ToConsoleText(const wchar_t* wide, size_t length, std::string& text) {
  text.clear();
  if (length == 0) return true;
  if (length > 0x7FFFFFFF) return false;
  int units = static_cast<int>(length);
  // UTF-8 holds every character and refuses the best-fit flag.
  bool utf8 = GetOEMCP() == CP_UTF8;
  DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* usedDefaultOut = utf8 ? nullptr : &usedDefault;
  int size = WideCharToMultiByte(CP_OEMCP, flags, wide, units, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return false;
  text.assign(static_cast<size_t>(size), '\0');
  if (WideCharToMultiByte(CP_OEMCP, flags, wide, units, &text[0], size, nullptr, usedDefaultOut) != size ||
      usedDefault) {
    return false;
  }
  if (MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0) != units) return false;
  std::wstring back(length, L'\0');
  return MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, text.data(), size, &back[0], units) == units &&
         back.compare(0, length, wide, length) == 0;
}

bool ToConsoleText(const wchar_t* wide, std::string& text) { return ToConsoleText(wide, std::wcslen(wide), text); }

// A name the program gives, as the file system's exact name: false when the
// text does not stand for one name both ways.
bool ExactWideName(const char* name, std::wstring& wide) {
  std::string back;
  return ToWide(name, wide) && ToConsoleText(wide.c_str(), back) && back == name;
}

std::u16string ToUtf16(const std::wstring& wide) { return std::u16string(wide.begin(), wide.end()); }

// Letters as NTFS compares them: by the system's upper-case table.
bool SameLetter(char16_t a, char16_t b) {
  if (a < 0x80 && b < 0x80) {
    auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    return upper(a) == upper(b);
  }
  wchar_t wideA = static_cast<wchar_t>(a), wideB = static_cast<wchar_t>(b);
  return CompareStringOrdinal(&wideA, 1, &wideB, 1, TRUE) == CSTR_EQUAL;
}

// The full path of `path` in the \\?\ form, which the system takes as it
// is: no rule strips a trailing dot or space, and MAX_PATH does not apply.
// The path rules apply once, here, as they would to the path typed.
bool PrefixedFullPath(const std::wstring& path, std::wstring& full) {
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return false;
  full.assign(size, L'\0');
  DWORD length = GetFullPathNameW(path.c_str(), size, &full[0], nullptr);
  if (length == 0 || length >= size) return false;
  full.resize(length);
  if (full.compare(0, 4, L"\\\\?\\") == 0 || full.compare(0, 4, L"\\\\.\\") == 0) return true;
  if (full.compare(0, 2, L"\\\\") == 0) {
    full = L"\\\\?\\UNC" + full.substr(1);  // \\server\share\... as \\?\UNC\server\share\...
  } else {
    full = L"\\\\?\\" + full;
  }
  return true;
}

// The new name as the system must store it, or false for one that a Win32
// path cannot hold as printed (the path rules or a device would change or
// take it) or that is longer than the 255 UTF-16 units NTFS holds.
bool HoldableNewName(const char* to, std::wstring& wide) {
  return ExactWideName(to, wide) && wide.size() <= 255 && WindowsPathCanHoldName(ToUtf16(wide));
}

// The key NTFS tells names apart by: the UTF-16 text, upper-cased by the
// invariant table.
void UpperCaseKey(const char* name, std::string& key) {
  std::wstring wide;
  if (ToWide(name, wide) && !wide.empty()) {
    int length = static_cast<int>(wide.size());
    std::wstring upper(wide.size(), L'\0');
    if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.c_str(), length, &upper[0], length, nullptr,
                      nullptr, 0) == length) {
      key.assign(reinterpret_cast<const char*>(upper.data()), upper.size() * sizeof(wchar_t));
      return;
    }
  }
  key.assign(name);
}

constexpr DWORD kNotEntered = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// A directory that a walk enters: not a reparse point (a link, a junction or
// a mounted folder, whatever it points at), hidden or a system folder.
bool EnteredByWalk(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (attributes & kNotEntered) == 0;
}

bool IsDotName(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

class Win32Search : public DirectorySearch {
 public:
  // `searchedPart`: the pattern's last part as the path rules left it, the
  // part that the system's search matches in each directory.
  Win32Search(std::wstring directory, std::u16string namePattern, std::wstring searchedPart)
      : directory_(std::move(directory)), namePattern_(std::move(namePattern)), searchedPart_(std::move(searchedPart)) {}
  ~Win32Search() override {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
  }

  // The next entry that the pattern matches by its long name and whose name
  // fits `capacity`.
  bool NextName(char* name, size_t capacity) override {
    while (NextFound()) {
      // The search also matches the short (8.3) names: "*.doc" reaches
      // report.docx by REPORT~1.DOC. Only the long name counts.
      if (!LongNameMatchesPattern(namePattern_, ToUtf16(found_.cFileName), SameLetter)) continue;
      std::string text;
      exact_ = ToConsoleText(found_.cFileName, text);
      if (text.size() >= capacity) continue;
      std::memcpy(name, text.c_str(), text.size() + 1);
      return true;
    }
    return false;
  }

  bool NameIsExact() override { return exact_; }

  // MoveFileExW changes the letter case of an entry itself, in one step.
  bool Rename(const char* from, const char* to, std::string&) override {
    std::wstring oldName, newName;
    if (!WideNames(from, to, oldName, newName)) return false;
    // Flags 0: never replace an existing entry, never copy across volumes.
    return MoveFileExW((directory_ + oldName).c_str(), (directory_ + newName).c_str(), 0) != 0;
  }

  bool EntryExists(const char* name) override {
    std::wstring wide;
    return ExactWideName(name, wide) && GetFileAttributesW((directory_ + wide).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  // The system's rename changes the letter case of an entry itself.
  bool NamesSameEntry(const char* from, const char* to) override {
    std::wstring a, b;
    return ExactWideName(from, a) && ExactWideName(to, b) &&
           CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
  }

  // Whether an entry is in use or protected shows only when it is renamed.
  bool MayRename(const char* from, const char* to) override {
    std::wstring oldName, newName;
    return WideNames(from, to, oldName, newName);
  }

  void NameKey(const char* name, std::string& key) const override { UpperCaseKey(name, key); }

  // In the order the system's search gives them.
  bool ReadSubdirectories(std::vector<std::string>& names) override {
    names.clear();
    subdirectories_.clear();
    WIN32_FIND_DATAW found;
    HANDLE handle = FindFirstFileExW((directory_ + L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (handle == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
      if (IsDotName(found.cFileName) || !EnteredByWalk(found.dwFileAttributes)) continue;
      std::string text;
      ToConsoleText(found.cFileName, text);  // an inexact name is only shown; the wide one is opened
      names.push_back(text);
      subdirectories_.push_back(found.cFileName);
    } while (FindNextFileW(handle, &found));
    bool complete = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(handle);
    return complete;
  }

  std::unique_ptr<DirectorySearch> OpenSubdirectory(size_t index) override {
    std::wstring directory = directory_ + subdirectories_[index] + L"\\";
    DWORD attributes = GetFileAttributesW(directory.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !EnteredByWalk(attributes)) return nullptr;
    return std::unique_ptr<DirectorySearch>(new Win32Search(directory, namePattern_, searchedPart_));
  }

 private:
  // The search starts on the first name asked for.
  bool NextFound() {
    if (handle_ == INVALID_HANDLE_VALUE) {
      if (started_) return false;
      started_ = true;
      handle_ = FindFirstFileExW((directory_ + searchedPart_).c_str(), FindExInfoBasic, &found_,
                                 FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
      return handle_ != INVALID_HANDLE_VALUE;
    }
    return FindNextFileW(handle_, &found_) != 0;
  }

  // The exact names of a rename: false when `from` stands for no one name
  // or a Win32 path cannot hold `to`, so that the system is never asked.
  static bool WideNames(const char* from, const char* to, std::wstring& oldName, std::wstring& newName) {
    return ExactWideName(from, oldName) && HoldableNewName(to, newName);
  }

  HANDLE handle_ = INVALID_HANDLE_VALUE;
  bool started_ = false;
  WIN32_FIND_DATAW found_;
  std::wstring directory_;       // the searched directory, \\?\ form, with its last separator
  std::u16string namePattern_;   // the pattern's last part, as typed
  std::wstring searchedPart_;    // the same, as the path rules left it
  bool exact_ = true;
  std::vector<std::wstring> subdirectories_;  // as ReadSubdirectories gave them last
};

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

  bool IsPathSeparator(char c) const override { return IsSeparator(c); }

  char ShownSeparator() const override { return '\\'; }

  // A write to a closed pipe fails here without ending the process.
  void CatchSignals() override { SetConsoleCtrlHandler(NoteStopRequest, TRUE); }

  bool StopRequested() const override { return stopRequested != 0; }

  // The status the console gives a process that Ctrl-C ends.
  void EndIfStopRequested() override {
    if (stopRequested != 0) ExitProcess(STATUS_CONTROL_C_EXIT);
  }

  std::unique_ptr<DirectorySearch> OpenSearch(const char* pattern) override {
    std::wstring widePattern;
    if (!ToWide(pattern, widePattern)) return nullptr;
    size_t nameStart = widePattern.size();
    while (nameStart > 0 && !IsWideSeparator(widePattern[nameStart - 1])) --nameStart;
    std::wstring namePattern = widePattern.substr(nameStart);
    // A last part of only dots and spaces names a directory, not entries.
    if (namePattern.find_first_not_of(L". ") == std::wstring::npos) return nullptr;
    std::wstring path;
    if (!PrefixedFullPath(widePattern, path)) return nullptr;
    size_t lastPart = path.rfind(L'\\') + 1;
    return std::unique_ptr<DirectorySearch>(
        new Win32Search(path.substr(0, lastPart), ToUtf16(namePattern), path.substr(lastPart)));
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

  bool ConsoleTextOfUtf16(const std::u16string& units, std::string& text) const override {
    std::wstring wide(units.begin(), units.end());
    return ToConsoleText(wide.data(), wide.size(), text);
  }

  bool PatternMatchesName(const char* pattern, const char* name) const override {
    std::wstring widePattern, wideName;
    return ToWide(pattern, widePattern) && ToWide(name, wideName) &&
           LongNameMatchesPattern(ToUtf16(widePattern), ToUtf16(wideName), SameLetter);
  }

 private:
  CharModel model_;
  std::vector<std::string> arguments_;  // the arguments in the console's code page
  std::vector<char*> pointers_;         // argv: into `arguments_`, then a null
  bool argumentsExact_ = true;
};

}  // namespace

std::unique_ptr<Platform> SystemPlatform() { return std::unique_ptr<Platform>(new Win32Platform); }
