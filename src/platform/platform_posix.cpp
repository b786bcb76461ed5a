// The POSIX platform layer. File names, arguments and the terminal share one
// encoding here, so the code page preparation converts nothing.

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/platform.h"
#include "platform/platform_posix.h"

void PrepareConsoleCodePage() {}

void ConvertArgumentToConsoleCodePage(char*) {}

int CodePageOfCodeset(const char* codeset) {
  std::string key;  // upper case, without '-' and '_'
  for (const char* p = codeset; *p != 0; ++p) {
    if (*p == '-' || *p == '_') continue;
    key.push_back(*p >= 'a' && *p <= 'z' ? static_cast<char>(*p - 'a' + 'A') : *p);
  }
  struct Known {
    const char* key;
    int codePage;
  };
  // The C/POSIX locale's codeset counts as UTF-8: modern tools treat its bytes so.
  static const Known kKnown[] = {
      {"SHIFTJIS", 932}, {"SJIS", 932},   {"CP932", 932},  {"WINDOWS31J", 932},
      {"GBK", 936},      {"CP936", 936},  {"EUCKR", 949},  {"CP949", 949},
      {"UHC", 949},      {"BIG5", 950},   {"CP950", 950},  {"JOHAB", 1361},
      {"UTF8", 65001},   {"ANSIX3.41968", 65001},
  };
  for (const Known& known : kKnown) {
    if (key == known.key) return known.codePage;
  }
  return 0;
}

SystemCodePage QuerySystemCodePage() {
  SystemCodePage page;
  std::setlocale(LC_CTYPE, "");
  page.number = CodePageOfCodeset(nl_langinfo(CODESET));
  if (page.number != 0 || MB_CUR_MAX != 2) return page;
  // Another codeset of at most two bytes a character: its lead bytes are the
  // bytes that the C library takes as the start of an incomplete character.
  for (int b = 1; b < 256; ++b) {
    char byte = static_cast<char>(b);
    std::mbstate_t state{};
    wchar_t wide;
    if (std::mbrtowc(&wide, &byte, 1, &state) == static_cast<size_t>(-2)) {
      page.leadBytes[b] = true;
      page.doubleByte = true;
    }
  }
  return page;
}

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

bool IsPathSeparator(char c) { return c == '/'; }

// FNM_PERIOD: a leading dot must be matched explicitly, as the shell's glob does.
bool NameMatchesPattern(const char* pattern, const char* name) {
  // The commonest pattern is answered here: in a multibyte locale the C
  // library would first widen both texts, for every entry of the directory.
  if (pattern[0] == '*' && pattern[1] == 0) return name[0] != '.';
  return fnmatch(pattern, name, FNM_PERIOD) == 0;
}

struct DirectorySearch {
  DIR* dir;
  std::string namePattern;  // the pattern's last component
};

namespace {

bool ReadMatchingName(DirectorySearch* search, char* name, size_t capacity) {
  while (const dirent* entry = readdir(search->dir)) {
    if (!NameMatchesPattern(search->namePattern.c_str(), entry->d_name)) continue;
    size_t length = std::strlen(entry->d_name);
    if (length >= capacity) continue;
    std::memcpy(name, entry->d_name, length + 1);
    return true;
  }
  return false;
}

// The same entry under both names (a case-only change on a case-insensitive
// file system): the same inode, which no second hard link shares.
bool IsSameEntry(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && (S_ISDIR(a.st_mode) || a.st_nlink == 1);
}

bool NamesSameEntry(int dirFd, const char* from, const char* to) {
  struct stat a, b;
  return fstatat(dirFd, from, &a, AT_SYMLINK_NOFOLLOW) == 0 &&
         fstatat(dirFd, to, &b, AT_SYMLINK_NOFOLLOW) == 0 && IsSameEntry(a, b);
}

bool RefusesLinks(int error) {
  return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK;
}

}  // namespace

DirectorySearch* StartSearch(const char* pattern, char* name, size_t capacity) {
  const char* slash = std::strrchr(pattern, '/');
  const char* component = slash == nullptr ? pattern : slash + 1;
  if (*component == 0) return nullptr;
  std::string directory = ".";
  if (slash != nullptr) directory.assign(pattern, slash == pattern ? 1 : slash - pattern);
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return nullptr;
  DirectorySearch* search = new DirectorySearch{dir, component};
  if (!ReadMatchingName(search, name, capacity)) {
    EndSearch(search);
    return nullptr;
  }
  return search;
}

bool FindNextName(DirectorySearch* search, char* name, size_t capacity) {
  return ReadMatchingName(search, name, capacity);
}

void EndSearch(DirectorySearch* search) {
  closedir(search->dir);
  delete search;
}

bool RenameWithoutNoReplaceFlag(int dirFd, const char* from, const char* to) {
  struct stat source;
  if (fstatat(dirFd, from, &source, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISDIR(source.st_mode)) {
    // A new link fails atomically when the name is taken.
    if (linkat(dirFd, from, dirFd, to, 0) == 0) {
      if (unlinkat(dirFd, from, 0) == 0) return true;
      unlinkat(dirFd, to, 0);  // undo: the entry keeps its old name only
      return false;
    }
    if (errno == EEXIST) return NamesSameEntry(dirFd, from, to) && renameat(dirFd, from, dirFd, to) == 0;
    if (!RefusesLinks(errno)) return false;
  }
  // Directories, and file systems without links: check, then rename. An
  // entry that another process creates under the new name between the check
  // and the rename would be replaced; nothing here can close that gap.
  struct stat target;
  if (fstatat(dirFd, to, &target, AT_SYMLINK_NOFOLLOW) == 0) {
    return IsSameEntry(source, target) && renameat(dirFd, from, dirFd, to) == 0;
  }
  return errno == ENOENT && renameat(dirFd, from, dirFd, to) == 0;
}

bool RenameInSearchedDirectory(DirectorySearch* search, const char* from, const char* to) {
  int dirFd = dirfd(search->dir);
  if (renameat2(dirFd, from, dirFd, to, RENAME_NOREPLACE) == 0) return true;
  switch (errno) {
    case EEXIST:
      return NamesSameEntry(dirFd, from, to) && renameat(dirFd, from, dirFd, to) == 0;
    case EINVAL:
    case ENOSYS:
    case ENOTSUP:
#if EOPNOTSUPP != ENOTSUP
    case EOPNOTSUPP:
#endif
      return RenameWithoutNoReplaceFlag(dirFd, from, to);
    default:
      return false;
  }
}
