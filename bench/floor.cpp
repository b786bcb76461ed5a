// The floor of the whole-run benchmark: what a batch rename of the current
// directory cannot avoid, and nothing more.
//
//   quibr_bench_floor [--preview] SEARCH REPLACEMENT [LIMIT]
//   quibr_bench_floor [--preview] --wrap-digits
//   quibr_bench_floor [--preview] --number PREFIX WIDTH
//
// Reads the directory to its end first and sorts the names in byte order
// (the order of quibr's report), then gives each entry the name that
// quibr /R SEARCH REPLACEMENT [/T LIMIT] '*' gives it (byte for byte, for the
// single-byte names the benchmark makes) with one renameat2 each, never
// replacing an entry, and prints quibr's report through one buffered stream.
// Names that begin with '.' are left out, as '*' leaves them out. With
// --preview it renames nothing: one fstatat of each new name tells whether
// the name is free, and the report is that of quibr /L. With --wrap-digits
// each entry gets the name that quibr /X '([0-9]+)' '<\1>' '*' gives it: every
// run of digits between < and >. With --number the
// names are sorted in quibr's natural order instead and each gets the name
// of quibr /N PREFIX followed by WIDTH marks: no name that the benchmark
// makes is such a name, so no entry waits for another.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "floor_report.h"
#include "rewrite/natural_order.h"

namespace {

// A name and its first eight bytes as one big-endian number (zeros after a
// shorter name), so that the sort compares numbers and reaches the names
// only for a shared prefix. At 1,000,000 entries the floor took 1.2 to 1.8 s
// of user time with the names compared through their addresses (a cache miss
// on each side of nearly every comparison), 0.5 to 0.6 s with these keys, and
// 0.1 s without a sort.
struct SortKey {
  uint64_t prefix;
  const char* name;
};

SortKey KeyOf(const char* name) {
  unsigned char bytes[8] = {};
  std::memcpy(bytes, name, strnlen(name, sizeof bytes));
  uint64_t prefix = 0;
  for (unsigned char byte : bytes) prefix = prefix << 8 | byte;
  return {prefix, name};
}

// Keeps the extension (from the last '.'); false when it leaves no room.
bool Truncate(std::string& name, long limit) {
  if (static_cast<long>(name.size()) <= limit) return true;
  size_t dot = name.rfind('.');
  long extension = dot == std::string::npos ? 0 : static_cast<long>(name.size() - dot);
  if (limit - extension <= 0) return false;
  name.erase(limit - extension, name.size() - (limit - extension) - extension);
  return true;
}

void WrapDigits(const char* name, std::string& result) {
  result.clear();
  bool inDigits = false;
  for (const char* p = name; *p != 0; ++p) {
    bool digit = *p >= '0' && *p <= '9';
    if (digit != inDigits) result += digit ? '<' : '>';
    inDigits = digit;
    result += *p;
  }
  if (inDigits) result += '>';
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
  const bool numbered = ReadNumbering(rest, after, numbering);
  const bool wrapDigits = argc == 2 && std::strcmp(argv[1], "--wrap-digits") == 0;
  if (!numbered && !wrapDigits && (argc < 3 || argv[1][0] == 0)) {
    std::fprintf(stderr, "usage: %s [--preview] SEARCH REPLACEMENT [LIMIT]\n"
                 "       %s [--preview] --wrap-digits\n"
                 "       %s [--preview] --number PREFIX WIDTH\n", argv[0], argv[0], argv[0]);
    return 2;
  }
  const bool ownRewrite = numbered || wrapDigits;
  const std::string search = ownRewrite ? "" : argv[1];
  const std::string replacement = ownRewrite ? "" : argv[2];
  const long limit = !ownRewrite && argc > 3 ? std::strtol(argv[3], nullptr, 10) : 0;
  StartReport(preview);

  DIR* dir = opendir(".");
  if (dir == nullptr) return 1;
  std::string names;  // each name with its terminating zero, in directory order
  size_t count = 0;
  while (const dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.') continue;
    names.append(name, std::strlen(name) + 1);
    ++count;
  }
  std::vector<SortKey> sorted;
  sorted.reserve(count);
  for (const char* name = names.data(); name < names.data() + names.size();
       name += std::strlen(name) + 1) {
    sorted.push_back(KeyOf(name));
  }
  if (numbered) {
    std::sort(sorted.begin(), sorted.end(),
              [](const SortKey& x, const SortKey& y) { return CompareNaturally(x.name, y.name) < 0; });
  } else {
    std::sort(sorted.begin(), sorted.end(), [](const SortKey& x, const SortKey& y) {
      return x.prefix != y.prefix ? x.prefix < y.prefix : std::strcmp(x.name, y.name) < 0;
    });
  }

  const int dirFd = dirfd(dir);
  long renamed = 0, noNeed = 0, failed = 0;
  std::string result;
  struct stat taken;
  for (size_t place = 0; place < sorted.size(); ++place) {
    const char* name = sorted[place].name;
    if (numbered) {
      NumberedName(name, numbering, place, result);
    } else if (wrapDigits) {
      WrapDigits(name, result);
    } else {
      ReplaceEvery(name, search, replacement, result);
    }
    if (limit > 0 && !Truncate(result, limit)) {
      Put("Warning: Too short name, or too long file extension.\n");
      Put("Error: Unable to rename ");
      Put(name);
      Put(" with the specified flags\n");
      ++failed;
    } else if (result.empty() || result == name) {
      Put(name);
      Put(" does not need to be renamed\n");
      ++noNeed;
    } else if (preview ? fstatat(dirFd, result.c_str(), &taken, AT_SYMLINK_NOFOLLOW) != 0
                       : renameat2(dirFd, name, dirFd, result.c_str(), RENAME_NOREPLACE) == 0) {
      Put(name);
      Put(" -> ");
      Put(result);
      Put("\n");
      ++renamed;
    } else {
      Put("Error: Unable to rename ");
      Put(name);
      Put(" to ");
      Put(result);
      Put("\n");
      ++failed;
    }
  }
  closedir(dir);
  return EndReport(renamed, noNeed, failed, 0);
}
