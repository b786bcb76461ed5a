// Makes a new directory of N empty files for the whole-run benchmark.
//
//   quibr_bench_make_entries DIR N [SEED]
//
// The names are those of entry_names.h: the same N and SEED always give the
// same names, created in the same order. Prints
// "entries N name_bytes B" (B: the bytes of all names, without zeros).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "entry_names.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DIR N [SEED]\n", argv[0]);
    return 2;
  }
  const char* directory = argv[1];
  const long count = std::strtol(argv[2], nullptr, 10);
  Random random{argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1};
  if (mkdir(directory, 0755) != 0) {
    std::fprintf(stderr, "cannot make %s: %s\n", directory, std::strerror(errno));
    return 1;
  }
  int dirFd = open(directory, O_RDONLY | O_DIRECTORY);
  if (dirFd < 0) {
    std::fprintf(stderr, "cannot open %s: %s\n", directory, std::strerror(errno));
    return 1;
  }
  unsigned long long nameBytes = 0;
  for (long made = 0; made < count;) {
    std::string name = MakeName(random);
    if (mknodat(dirFd, name.c_str(), S_IFREG | 0644, 0) == 0) {
      nameBytes += name.size();
      ++made;
    } else if (errno != EEXIST) {
      std::fprintf(stderr, "cannot make %s: %s\n", name.c_str(), std::strerror(errno));
      return 1;
    }
  }
  close(dirFd);
  std::printf("entries %ld name_bytes %llu\n", count, nameBytes);
  return 0;
}
