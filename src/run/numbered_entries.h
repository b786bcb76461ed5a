#ifndef QUIBR_RUN_NUMBERED_ENTRIES_H_
#define QUIBR_RUN_NUMBERED_ENTRIES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "run/name_list.h"

// The entries of one folder as a run with /N takes them: numbered in the
// natural order of their names before the run (rewrite/natural_order.h),
// and handled in the order of run/handling_order.h.
struct NumberedEntries {
  std::vector<const char*> byNumber;  // the list's names; a name's place is its number's
  std::vector<uint32_t> handling;     // places, in the order of handling
  // Each name of the list with its place, in the list's order, for the
  // preview, which asks by a name of the list.
  std::vector<std::pair<const char*, uint32_t>> placeOfName;
};

// Writes into `newName` (a name buffer) the new name of the entry `name` at
// `place` of the numbering; false when the entry will not be renamed.
using NewNameAtPlace = bool (*)(void* context, const char* name, size_t place, char* newName);

// Numbers the names of `list` and orders them for handling. Names are
// ordered by their bytes, or where `platform` gives each name's text in
// code-point order, by those; they are compared as `listing` keys them.
// `placesByName` asks for `placeOfName` too. False when memory ran out.
bool NumberEntries(const NameList& list, const Platform& platform, const DirectorySearch& listing,
                   NewNameAtPlace newNameOf, void* context, bool placesByName, NumberedEntries& entries);

// True when `a` comes before `b` in the order that /N numbers names by.
bool NumberedBefore(const Platform& platform, const char* a, const char* b);

// The place of `name`, a name of the list that `entries` numbered.
size_t PlaceOfName(const NumberedEntries& entries, const char* name);

#endif  // QUIBR_RUN_NUMBERED_ENTRIES_H_
