// Makes a new tree of directories and empty files for the whole-run
// benchmark of the walk through subdirectories.
//
//   quibr_bench_make_tree DIR [LEVELS FANOUT FILES [SEED]]
//
// DIR and every directory down to LEVELS below it hold FILES empty files;
// every directory above the last level holds FANOUT subdirectories besides
// (the defaults 3, 10 and 90 make 1,111 directories of 90 files each). Every
// name, of a file or of a directory, is one of entry_names.h, drawn from one
// stream: each directory gets its files first, then its subdirectories, and
// then each subdirectory is filled in the order it was made. The same
// arguments always give the same tree. Prints
// "entries E name_bytes B directories D widest W": E entries below DIR (files
// and directories), B bytes of their names, D directories with DIR itself,
// and W entries in the widest directory.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "entry_names.h"

namespace {

struct Shape {
  long levels;
  long fanout;
  long files;
};

struct Made {
  unsigned long long entries;
  unsigned long long nameBytes;
  unsigned long long directories;
};

// A fresh name of this directory: a name already there is drawn again.
bool MakeEntry(int dirFd, Random& random, bool directory, std::string& name, Made& made) {
  for (;;) {
    name = MakeName(random);
    int done = directory ? mkdirat(dirFd, name.c_str(), 0755)
                         : mknodat(dirFd, name.c_str(), S_IFREG | 0644, 0);
    if (done == 0) break;
    if (errno != EEXIST) {
      std::fprintf(stderr, "cannot make %s: %s\n", name.c_str(), std::strerror(errno));
      return false;
    }
  }
  ++made.entries;
  made.nameBytes += name.size();
  return true;
}

bool Fill(int dirFd, long level, const Shape& shape, Random& random, Made& made) {
  ++made.directories;
  std::string name;
  for (long i = 0; i < shape.files; ++i) {
    if (!MakeEntry(dirFd, random, false, name, made)) return false;
  }
  if (level == shape.levels) return true;
  std::vector<std::string> subdirectories;
  for (long i = 0; i < shape.fanout; ++i) {
    if (!MakeEntry(dirFd, random, true, name, made)) return false;
    subdirectories.push_back(name);
  }
  for (const std::string& subdirectory : subdirectories) {
    int subFd = openat(dirFd, subdirectory.c_str(), O_RDONLY | O_DIRECTORY);
    if (subFd < 0) {
      std::fprintf(stderr, "cannot open %s: %s\n", subdirectory.c_str(), std::strerror(errno));
      return false;
    }
    bool filled = Fill(subFd, level + 1, shape, random, made);
    close(subFd);
    if (!filled) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: %s DIR [LEVELS FANOUT FILES [SEED]]\n", argv[0]);
    return 2;
  }
  const char* directory = argv[1];
  Shape shape{3, 10, 90};
  if (argc >= 5) {
    shape = {std::strtol(argv[2], nullptr, 10), std::strtol(argv[3], nullptr, 10),
             std::strtol(argv[4], nullptr, 10)};
  }
  if (shape.levels < 0 || shape.fanout < 0 || shape.files < 0) {
    std::fprintf(stderr, "LEVELS, FANOUT and FILES must not be negative\n");
    return 2;
  }
  Random random{argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 1};
  if (mkdir(directory, 0755) != 0) {
    std::fprintf(stderr, "cannot make %s: %s\n", directory, std::strerror(errno));
    return 1;
  }
  int dirFd = open(directory, O_RDONLY | O_DIRECTORY);
  if (dirFd < 0) {
    std::fprintf(stderr, "cannot open %s: %s\n", directory, std::strerror(errno));
    return 1;
  }
  Made made{0, 0, 0};
  bool filled = Fill(dirFd, 0, shape, random, made);
  close(dirFd);
  if (!filled) return 1;
  const long widest = shape.files + (shape.levels > 0 ? shape.fanout : 0);
  std::printf("entries %llu name_bytes %llu directories %llu widest %ld\n", made.entries,
              made.nameBytes, made.directories, widest);
  return 0;
}
