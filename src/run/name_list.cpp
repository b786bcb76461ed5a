#include "run/name_list.h"

#include <cstdlib>
#include <cstring>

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
