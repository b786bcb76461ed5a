// The floor of the whole-run benchmark: what a batch rename of the current
// directory cannot avoid, and nothing more.
//
//   quibr_bench_floor [--preview] SEARCH REPLACEMENT [LIMIT]
//
// Reads the directory to its end first, then gives each entry the name that
// quibr /R SEARCH REPLACEMENT [/T LIMIT] '*' gives it (byte for byte, for the
// single-byte names the benchmark makes) with one renameat2 each, never
// replacing an entry, and prints quibr's report through one buffered stream.
// With --preview it renames nothing: one fstatat of each new name tells
// whether the name is free, and the report is that of quibr /L.

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr size_t kBufferSize = 64 * 1024;

void Put(const char* text) { fputs_unlocked(text, stdout); }

void PutNumber(long value) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%ld", value);
  Put(digits);
}

void ReplaceEvery(const char* name, const std::string& search, const std::string& replacement,
                  std::string& result) {
  result.clear();
  const char* scan = name;
  while (const char* match = std::strstr(scan, search.c_str())) {
    result.append(scan, match - scan).append(replacement);
    scan = match + search.size();
  }
  result.append(scan);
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

}  // namespace

int main(int argc, char** argv) {
  const bool preview = argc > 1 && std::strcmp(argv[1], "--preview") == 0;
  if (preview) {
    --argc;
    ++argv;
  }
  if (argc < 3 || argv[1][0] == 0) {
    std::fprintf(stderr, "usage: %s [--preview] SEARCH REPLACEMENT [LIMIT]\n", argv[0]);
    return 2;
  }
  const std::string search = argv[1];
  const std::string replacement = argv[2];
  const long limit = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 0;
  static char buffer[kBufferSize];
  setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  Put("Quibrel Renamer v" QUIBR_VERSION "\n\n");
  if (preview) Put("Preview: no entry is renamed.\n");

  DIR* dir = opendir(".");
  if (dir == nullptr) return 1;
  std::string names;  // each name with its terminating zero, in directory order
  long count = 0;
  while (const dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    names.append(name, std::strlen(name) + 1);
    ++count;
  }

  const int dirFd = dirfd(dir);
  long renamed = 0, noNeed = 0, failed = 0;
  std::string result;
  struct stat taken;
  for (const char* name = names.data(); name < names.data() + names.size();
       name += std::strlen(name) + 1) {
    ReplaceEvery(name, search, replacement, result);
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
      Put(result.c_str());
      Put("\n");
      ++renamed;
    } else {
      Put("Error: Unable to rename ");
      Put(name);
      Put(" to ");
      Put(result.c_str());
      Put("\n");
      ++failed;
    }
  }
  closedir(dir);
  Put("\nFiles renamed:      ");
  PutNumber(renamed);
  Put("\nNo need to rename:  ");
  PutNumber(noNeed);
  Put("\nFailed renames:     ");
  PutNumber(failed);
  Put("\n");
  return std::fflush(stdout) == 0 ? 0 : 1;
}
