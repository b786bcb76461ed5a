#ifndef QUIBR_RUN_KEY_HASH_H_
#define QUIBR_RUN_KEY_HASH_H_

#include <cstdint>
#include <cstring>
#include <string>

// The hash of a name's key (DirectorySearch::NameKey) for the run's tables
// of names: eight bytes at a time, each step mixed, so that names that
// differ in a byte or two (a counter at their end) spread over all the bits,
// the high ones (the tables' tags) and the low ones (their slots) alike.
inline uint64_t HashOfBytes(const char* key, size_t length) {
  uint64_t hash = 0x9E3779B97F4A7C15ull ^ length;
  size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t word;
    std::memcpy(&word, key + i, 8);
    hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
    hash ^= hash >> 31;
  }
  uint64_t tail = 0;
  std::memcpy(&tail, key + i, length - i);
  hash = (hash ^ tail) * 0x94D049BB133111EBull;
  hash ^= hash >> 29;
  hash *= 0xBF58476D1CE4E5B9ull;
  return hash ^ (hash >> 32);
}

inline uint64_t HashOfKey(const std::string& key) { return HashOfBytes(key.data(), key.size()); }

#endif  // QUIBR_RUN_KEY_HASH_H_
