#include "run/name_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

bool AppendName(NameList& list, const char* name, NameExactness exactness) {
  size_t length = std::strlen(name);
  size_t size = length + 2;
  if (list.capacity - list.used < size) {
    size_t capacity = list.capacity == 0 ? 64 * 1024 : list.capacity;
    while (capacity - list.used < size) capacity *= 2;
    char* bytes = static_cast<char*>(std::realloc(list.bytes, capacity));
    if (bytes == nullptr) return false;
    list.bytes = bytes;
    list.capacity = capacity;
  }
  std::memcpy(list.bytes + list.used, name, length + 1);
  list.bytes[list.used + length + 1] = static_cast<char>(exactness);
  list.used += size;
  ++list.count;
  return true;
}

const char* NextName(const char* name) { return name + std::strlen(name) + 2; }

NameExactness NameIsExact(const char* name) {
  return static_cast<NameExactness>(name[std::strlen(name) + 1]);
}

void ReleaseNameList(NameList& list) {
  std::free(list.bytes);
  list = NameList{};
}

namespace {

uint64_t FromBigEndian(uint64_t loaded) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  return loaded;
#else
  return __builtin_bswap64(loaded);
#endif
}

// The first eight bytes of `name` (of `length` bytes), big-endian, the bytes
// from its terminating zero on counted as zeros. One load where the block
// holds eight bytes from the name's start; a name near the block's end is
// copied byte by byte so that nothing past the block is read.
uint64_t HeadOf(const char* name, size_t length, const char* blockEnd) {
  uint64_t loaded = 0;
  std::memcpy(&loaded, name, blockEnd - name >= 8 ? 8 : length);
  uint64_t head = FromBigEndian(loaded);
  return length >= 8 ? head : head & ~(~uint64_t{0} >> (8 * length));
}

}  // namespace

// Sorting the list's names themselves, scattered over its block, costs a
// cache miss a comparison; the heads settle nearly every comparison within
// the array that is sorted.
std::unique_ptr<SortedName[]> NamesInByteOrder(const NameList& list) {
  std::unique_ptr<SortedName[]> sorted(new (std::nothrow) SortedName[list.count]);
  if (sorted == nullptr) return nullptr;
  const char* blockEnd = list.bytes + list.capacity;
  const char* name = list.bytes;
  for (size_t i = 0; i < list.count; ++i) {
    size_t length = std::strlen(name);
    sorted[i] = {HeadOf(name, length, blockEnd), name};
    name += length + 2;
  }
  std::sort(sorted.get(), sorted.get() + list.count, [](const SortedName& a, const SortedName& b) {
    if (a.head != b.head) return a.head < b.head;
    return std::strcmp(a.name, b.name) < 0;
  });
  return sorted;
}
