#ifndef QUIBR_RUN_NAME_LIST_H_
#define QUIBR_RUN_NAME_LIST_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/platform.h"

// The names collected by a run, in the order the search returned them. The
// copies sit one after another in one growing block, each with its
// terminating zero and then one byte that tells how the name stands for its
// entry (see NameExactness), so a million names cost little more than their
// bytes.
struct NameList {
  char* bytes = nullptr;
  size_t used = 0;
  size_t capacity = 0;
  size_t count = 0;
};

// Appends a copy of `name` with its mark; false when memory runs out (the
// list is unchanged).
bool AppendName(NameList& list, const char* name, NameExactness exactness);

// The name that follows `name` in the list's block (the first is `list.bytes`).
const char* NextName(const char* name);

// The mark stored with `name`, a name in the list's block.
NameExactness NameIsExact(const char* name);

void ReleaseNameList(NameList& list);

// A name of a list with the first eight bytes of its text, big-endian, so
// that sorting compares the names' texts only where those bytes tie.
struct SortedName {
  uint64_t head;
  const char* name;
};

// The names of `list` in byte order; nullptr when memory runs out.
std::unique_ptr<SortedName[]> NamesInByteOrder(const NameList& list);

#endif  // QUIBR_RUN_NAME_LIST_H_
