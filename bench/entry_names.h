// The names of the entries that the whole-run benchmark makes, shared by its
// two makers so that a flat directory and a tree hold names of one kind.
//
// Names are 10 to 40 bytes of lower-case letters, digits, '_' and '-'; three
// in four end in a three-letter extension; nine in ten hold the letter 'a'
// once to three times, the others hold no 'a' at all. The same seed always
// gives the same names in the same order.

#ifndef QUIBR_BENCH_ENTRY_NAMES_H
#define QUIBR_BENCH_ENTRY_NAMES_H

#include <cstddef>
#include <cstdint>
#include <string>

struct Random {
  uint64_t state;
};

inline uint64_t NextRandom(Random& random) {  // splitmix64
  uint64_t z = (random.state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

inline size_t Below(Random& random, size_t bound) { return NextRandom(random) % bound; }

inline std::string MakeName(Random& random) {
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

#endif
