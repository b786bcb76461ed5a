// The Win32 platform layer: the console's (OEM) code page for every name,
// the system's directory search, and MoveFileA for the rename.

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <utility>

#include "platform/platform.h"

// The C runtime must hand the pattern over as typed: the directory search
// gives wildcards their meaning, not the start-up code.
extern "C" {
int _dowildcard = 0;
}

namespace {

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

// Everything up to and including the last separator. In a double-byte code
// page the byte after a lead byte is never a separator (0x5C is a common
// second byte in code page 932).
std::string DirectoryPart(const char* pattern) {
  size_t end = 0;
  for (size_t i = 0; pattern[i] != 0;) {
    if (IsDBCSLeadByte(static_cast<BYTE>(pattern[i])) && pattern[i + 1] != 0) {
      i += 2;
      continue;
    }
    if (IsSeparator(pattern[i])) end = i + 1;
    ++i;
  }
  return std::string(pattern, end);
}

// Names as NTFS compares them: in UTF-16, without regard to letter case.
bool NamesEqualIgnoringCase(const char* a, const char* b) {
  wchar_t wideA[MAX_PATH], wideB[MAX_PATH];
  int lengthA = MultiByteToWideChar(CP_OEMCP, 0, a, -1, wideA, MAX_PATH);
  int lengthB = MultiByteToWideChar(CP_OEMCP, 0, b, -1, wideB, MAX_PATH);
  return lengthA > 0 && lengthB > 0 && CompareStringOrdinal(wideA, -1, wideB, -1, TRUE) == CSTR_EQUAL;
}

// The key NTFS tells names apart by: the UTF-16 text, upper-cased by the
// invariant table.
void UpperCaseKey(const char* name, std::string& key) {
  wchar_t wide[MAX_PATH], upper[MAX_PATH];
  int length = MultiByteToWideChar(CP_OEMCP, 0, name, -1, wide, MAX_PATH);
  int upperLength = length > 0 ? LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide, length, upper,
                                               MAX_PATH, nullptr, nullptr, 0)
                               : 0;
  if (upperLength <= 0) {
    key.assign(name);
    return;
  }
  key.assign(reinterpret_cast<const char*>(upper), upperLength * sizeof(wchar_t));
}

// What the system refuses in a new name before it looks at the disk: more
// than 255 UTF-16 units (the longest name NTFS holds), or a character that no
// Windows name may hold.
bool NameAllowed(const char* name) {
  wchar_t wide[MAX_PATH];
  int length = MultiByteToWideChar(CP_OEMCP, 0, name, -1, wide, MAX_PATH);
  if (length <= 0 || length - 1 > 255) return false;
  for (int i = 0; i + 1 < length; ++i) {
    if (wide[i] < 32 || std::wcschr(L"<>\"|?*", wide[i]) != nullptr) return false;
  }
  return true;
}

class Win32Search : public DirectorySearch {
 public:
  Win32Search(HANDLE handle, const WIN32_FIND_DATAA& found, std::string directory)
      : handle_(handle), found_(found), directory_(std::move(directory)) {}
  ~Win32Search() override { FindClose(handle_); }

  // Copies the name of the current entry, or of the next one that fits.
  bool TakeFittingName(char* name, size_t capacity) {
    do {
      size_t length = std::strlen(found_.cFileName);
      if (length < capacity) {
        std::memcpy(name, found_.cFileName, length + 1);
        return true;
      }
    } while (FindNextFileA(handle_, &found_));
    return false;
  }

  bool NextName(char* name, size_t capacity) override {
    return FindNextFileA(handle_, &found_) && TakeFittingName(name, capacity);
  }

  // MoveFileA changes the letter case of an entry itself, in one step.
  bool Rename(const char* from, const char* to, std::string&) override {
    std::string oldPath = directory_ + from;
    std::string newPath = directory_ + to;
    // MoveFileA never replaces an existing entry: it fails instead.
    return MoveFileA(oldPath.c_str(), newPath.c_str()) != 0;
  }

  bool EntryExists(const char* name) override {
    return GetFileAttributesA((directory_ + name).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  // The system's rename changes the letter case of an entry itself.
  bool NamesSameEntry(const char* from, const char* to) override { return NamesEqualIgnoringCase(from, to); }

  // Whether an entry is in use or protected shows only when it is renamed.
  bool MayRename(const char*, const char* to) override { return NameAllowed(to); }

 private:
  HANDLE handle_;
  WIN32_FIND_DATAA found_;
  std::string directory_;  // the pattern's directory part, with its last separator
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

  void PrepareArguments(int argc, char** argv) override {
    SetFileApisToOEM();
    for (int i = 0; i < argc; ++i) CharToOemA(argv[i], argv[i]);
  }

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

  void NameKey(const char* name, std::string& key) const override { UpperCaseKey(name, key); }

  // A write to a closed pipe fails here without ending the process.
  void CatchSignals() override { SetConsoleCtrlHandler(NoteStopRequest, TRUE); }

  bool StopRequested() const override { return stopRequested != 0; }

  // The status the console gives a process that Ctrl-C ends.
  void EndIfStopRequested() override {
    if (stopRequested != 0) ExitProcess(STATUS_CONTROL_C_EXIT);
  }

  std::unique_ptr<DirectorySearch> StartSearch(const char* pattern, char* name,
                                               size_t capacity) override {
    WIN32_FIND_DATAA found;
    HANDLE handle = FindFirstFileA(pattern, &found);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    std::unique_ptr<Win32Search> search(new Win32Search(handle, found, DirectoryPart(pattern)));
    if (!search->TakeFittingName(name, capacity)) return nullptr;
    return search;
  }

 private:
  CharModel model_;
};

}  // namespace

std::unique_ptr<Platform> SystemPlatform() { return std::unique_ptr<Platform>(new Win32Platform); }
