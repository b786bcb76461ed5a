// The Win32 platform layer: the console's (OEM) code page for every name,
// the system's directory search, and MoveFileA for the rename.

#include <windows.h>

#include <cstring>
#include <string>

#include "platform/platform.h"

// The C runtime must hand the pattern over as typed: the directory search
// gives wildcards their meaning, not the start-up code.
extern "C" {
int _dowildcard = 0;
}

void PrepareConsoleCodePage() { SetFileApisToOEM(); }

void ConvertArgumentToConsoleCodePage(char* text) { CharToOemA(text, text); }

SystemCodePage QuerySystemCodePage() {
  UINT codePage = GetACP();
  SystemCodePage page;
  page.number = static_cast<int>(codePage);
  // The lead bytes as the system reports them; the character model keeps its
  // own published ranges for the code pages it knows.
  CPINFO info;
  if (!GetCPInfo(codePage, &info) || info.MaxCharSize != 2) return page;
  for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2) {
    for (int b = info.LeadByte[i]; b <= info.LeadByte[i + 1]; ++b) {
      page.leadBytes[b] = true;
      page.doubleByte = true;
    }
  }
  return page;
}

bool StandardOutputIsTerminal() {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool IsPathSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

struct DirectorySearch {
  HANDLE handle;
  WIN32_FIND_DATAA found;
  std::string directory;  // the pattern's directory part, with its last separator
};

namespace {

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
    if (IsPathSeparator(pattern[i])) end = i + 1;
    ++i;
  }
  return std::string(pattern, end);
}

// Copies the name of the current entry, or of the next one that fits.
bool TakeFittingName(DirectorySearch* search, char* name, size_t capacity) {
  do {
    size_t length = std::strlen(search->found.cFileName);
    if (length < capacity) {
      std::memcpy(name, search->found.cFileName, length + 1);
      return true;
    }
  } while (FindNextFileA(search->handle, &search->found));
  return false;
}

}  // namespace

DirectorySearch* StartSearch(const char* pattern, char* name, size_t capacity) {
  DirectorySearch* search = new DirectorySearch;
  search->handle = FindFirstFileA(pattern, &search->found);
  if (search->handle == INVALID_HANDLE_VALUE) {
    delete search;
    return nullptr;
  }
  search->directory = DirectoryPart(pattern);
  if (!TakeFittingName(search, name, capacity)) {
    EndSearch(search);
    return nullptr;
  }
  return search;
}

bool FindNextName(DirectorySearch* search, char* name, size_t capacity) {
  return FindNextFileA(search->handle, &search->found) && TakeFittingName(search, name, capacity);
}

bool RenameInSearchedDirectory(DirectorySearch* search, const char* from, const char* to) {
  std::string oldPath = search->directory + from;
  std::string newPath = search->directory + to;
  // MoveFileA never replaces an existing entry: it fails instead.
  return MoveFileA(oldPath.c_str(), newPath.c_str()) != 0;
}

void EndSearch(DirectorySearch* search) {
  FindClose(search->handle);
  delete search;
}
