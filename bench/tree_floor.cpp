// The floor of the whole-run benchmark's walk: what quibr /S /R SEARCH
// REPLACEMENT '*' cannot avoid on a tree, and nothing more.
//
//   quibr_bench_tree_floor [--preview] SEARCH REPLACEMENT
//   quibr_bench_tree_floor [--preview] --number PREFIX WIDTH
//
// Handles the current directory and each directory below it whole, depth
// first: opens it relative to its parent (openat), reads it to the end
// (getdents64) and sorts its names in byte order, walks each of its
// subdirectories in that order, and only then gives each of its own entries
// the name that /R SEARCH REPLACEMENT gives it, with one renameat2 each that
// never replaces an entry. So a directory's contents are renamed before the
// directory itself. With --preview it renames nothing: one fstatat of each
// new name tells whether the name is free, and the report is that of /L.
// With --number each directory's names are sorted in quibr's natural order
// and numbered from 1, as quibr /S /N PREFIX followed by WIDTH marks does.
//
// Not entered, as the walk of /S never enters them: a symbolic link, a
// directory whose name begins with '.', a directory on another device than
// the current one. Names that begin with '.' are no entries either, as '*'
// leaves them out. The report names an entry below the current directory by
// its path relative to it, and goes through one buffered stream.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "floor_report.h"
#include "rewrite/natural_order.h"

namespace {

struct Walk {
  std::string search;
  std::string replacement;
  bool preview;
  dev_t device;        // of the current directory: no other is entered
  std::string prefix;  // the path of the directory at hand with a '/', empty at the start
  std::string result;
  Numbering numbering;
  long renamed;
  long noNeed;
  long failed;
  long unread;
};

void ReportUnread(Walk& walk) {
  Put("Error: Unable to read the folder ");
  fwrite_unlocked(walk.prefix.data(), 1, walk.prefix.size() - 1, stdout);
  Put("\n");
  ++walk.unread;
}

// Each name of the directory, sorted; the byte before each name is 1 for a
// directory the walk enters, 0 for any other entry. False when it cannot be
// read to the end.
bool ReadDirectory(int dirFd, bool natural, std::string& names, std::vector<const char*>& sorted) {
  static char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = getdents64(dirFd, buffer, sizeof buffer);
    if (got < 0) return false;
    if (got == 0) break;
    for (ssize_t at = 0; at < got;) {
      const dirent64* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (name[0] == '.') continue;
      bool enter = entry->d_type == DT_DIR;
      if (entry->d_type == DT_UNKNOWN) {
        struct stat status;
        enter = fstatat(dirFd, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
      }
      names.push_back(enter ? 1 : 0);
      names.append(name, std::strlen(name) + 1);
    }
  }
  for (size_t at = 0; at < names.size(); at += std::strlen(names.data() + at + 1) + 2) {
    sorted.push_back(names.data() + at + 1);
  }
  if (natural) {
    std::sort(sorted.begin(), sorted.end(), [](const char* x, const char* y) { return CompareNaturally(x, y) < 0; });
  } else {
    std::sort(sorted.begin(), sorted.end(), [](const char* x, const char* y) { return std::strcmp(x, y) < 0; });
  }
  return true;
}

void Rename(int dirFd, const char* name, size_t place, Walk& walk) {
  if (walk.numbering.on) {
    NumberedName(name, walk.numbering, place, walk.result);
  } else {
    ReplaceEvery(name, walk.search, walk.replacement, walk.result);
  }
  if (walk.result.empty() || walk.result == name) {
    Put(walk.prefix);
    Put(name);
    Put(" does not need to be renamed\n");
    ++walk.noNeed;
    return;
  }
  struct stat taken;
  if (walk.preview ? fstatat(dirFd, walk.result.c_str(), &taken, AT_SYMLINK_NOFOLLOW) != 0
                   : renameat2(dirFd, name, dirFd, walk.result.c_str(), RENAME_NOREPLACE) == 0) {
    Put(walk.prefix);
    Put(name);
    Put(" -> ");
    Put(walk.prefix);
    Put(walk.result);
    Put("\n");
    ++walk.renamed;
  } else {
    Put("Error: Unable to rename ");
    Put(walk.prefix);
    Put(name);
    Put(" to ");
    Put(walk.prefix);
    Put(walk.result);
    Put("\n");
    ++walk.failed;
  }
}

void HandleDirectory(int dirFd, Walk& walk) {
  std::string names;
  std::vector<const char*> sorted;
  if (!ReadDirectory(dirFd, walk.numbering.on, names, sorted)) {
    ReportUnread(walk);
    return;
  }
  for (const char* name : sorted) {
    if (name[-1] == 0) continue;
    const size_t parent = walk.prefix.size();
    walk.prefix.append(name).push_back('/');
    const int subFd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status;
    if (subFd < 0 || fstat(subFd, &status) != 0) {
      ReportUnread(walk);
    } else if (status.st_dev == walk.device) {
      HandleDirectory(subFd, walk);
    }
    if (subFd >= 0) close(subFd);
    walk.prefix.resize(parent);
  }
  for (size_t place = 0; place < sorted.size(); ++place) Rename(dirFd, sorted[place], place, walk);
}

}  // namespace

int main(int argc, char** argv) {
  const bool preview = argc > 1 && std::strcmp(argv[1], "--preview") == 0;
  if (preview) {
    --argc;
    ++argv;
  }
  Numbering numbering;
  int rest = argc - 1;
  char** after = argv + 1;
  const bool numbered = ReadNumbering(rest, after, numbering) && rest == 0;
  if (!numbered && (argc != 3 || argv[1][0] == 0)) {
    std::fprintf(stderr, "usage: %s [--preview] SEARCH REPLACEMENT\n"
                 "       %s [--preview] --number PREFIX WIDTH\n", argv[0], argv[0]);
    return 2;
  }
  Walk walk{numbered ? "" : argv[1], numbered ? "" : argv[2], preview, 0, {}, {}, numbering, 0, 0, 0, 0};
  StartReport(preview);
  const int startFd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat status;
  if (startFd < 0 || fstat(startFd, &status) != 0) return 1;
  walk.device = status.st_dev;
  HandleDirectory(startFd, walk);
  close(startFd);
  return EndReport(walk.renamed, walk.noNeed, walk.failed, walk.unread);
}
