// Makes a new directory of N empty files for the whole-run benchmark.
//
//   quibr_bench_make_entries DIR N [SEED]
//
// Names are 10 to 40 bytes of lower-case letters, digits, '_' and '-'; three
// in four end in a three-letter extension; nine in ten hold the letter 'a'
// once to three times, the others hold no 'a' at all. The same N and SEED
// always give the same names, created in the same order. Prints
// "entries N name_bytes B" (B: the bytes of all names, without zeros).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Random {
  uint64_t state;
};

uint64_t NextRandom(Random& random) {  // splitmix64
  uint64_t z = (random.state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

size_t Below(Random& random, size_t bound) { return NextRandom(random) % bound; }

std::string MakeName(Random& random) {
  static const char kStemBytes[] = "bcdefghijklmnopqrstuvwxyz0123456789_-";
  static const char kExtensionBytes[] = "bcdefghijklmnopqrstuvwxyz";
  const size_t length = 10 + Below(random, 31);
  const bool withExtension = Below(random, 4) != 0;
  const size_t stemLength = withExtension ? length - 4 : length;
  std::string name;
  for (size_t i = 0; i < stemLength; ++i) name.push_back(kStemBytes[Below(random, sizeof kStemBytes - 1)]);
  if (name[0] == '-') name[0] = '_';  // no name that reads as an option
  if (Below(random, 10) != 0) {
    size_t occurrences = 1 + Below(random, 3);
    for (size_t i = 0; i < occurrences; ++i) name[Below(random, stemLength)] = 'a';
  }
  if (withExtension) {
    name.push_back('.');
    for (int i = 0; i < 3; ++i) name.push_back(kExtensionBytes[Below(random, sizeof kExtensionBytes - 1)]);
  }
  return name;
}

}  // namespace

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
