#ifndef QUIBR_RUN_LISTED_NAMES_H_
#define QUIBR_RUN_LISTED_NAMES_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

// The names of one directory as one listing found them, by the directory's
// own keys (DirectorySearch::NameKey), so that the undo's check of a whole
// report asks the directory once rather than once a line; and the keys of
// the short names the system gives its entries (DirectorySearch::
// ShortNameOfLast), which no entry bears but a rename cannot take. The keys
// lie one after another, each after its two-byte length (its high bit marks
// a short name's), in blocks of 256 KiB (so that no copy is made as they
// grow; a key that does not fit the rest of a block begins the next), and an
// open-addressing table of 64-bit slots (15 bits of the key's hash, a bit
// that says the key is a short name's, a bit that says a foreseen rename
// touched the name, then the key's place plus one: 18 bits of offset in its
// block, the rest the block; 0 is empty) finds them. The table is made once
// the whole listing is read, sized to it: a directory of 100,000 names costs
// about its names' bytes and 1.2 MB.
struct ListedKeys {
  std::vector<std::unique_ptr<char[]>> blocks;
  std::vector<size_t> used;  // bytes of each block
  std::vector<uint64_t> slots;
  size_t count = 0;
  bool shortNames = false;  // a short name is among the keys
  bool complete = false;  // every entry the listing can give was read
};

// Reads the names that `search` gives (a search of every name, "*") into
// `names`. A name that begins with "." is none that such a search gives,
// and a name that is not exact names no entry by its text: neither is kept.
void ListNames(DirectorySearch& search, ListedKeys& names);

// `search` as a listing whose renamer answers whether an entry exists from
// `names` (the directory itself for a name that begins with ".", or when
// the listing was not complete) and hands every other question and every
// rename to the directory's own renamer. Both outlive it.
std::unique_ptr<DirectorySearch> AnsweredFromListing(DirectorySearch& search, const ListedKeys& names);

// True when `names` knows that no entry bears `name` (keyed as `search`
// keys it).
bool ListedAsAbsent(const DirectorySearch& search, const ListedKeys& names, const char* name);

// True when `names` answers for `name`: the listing was complete and the
// name is one that a search of every name gives.
bool AnswersFor(const ListedKeys& names, const char* name);

// The slot of `key` (of hash HashOfKey(key)), or the empty one where it
// would go; SIZE_MAX when `names` has no table.
size_t ListedSlotOf(const ListedKeys& names, const std::string& key, uint64_t hash);

// Whether the slot holds a listed name, whether it holds one that is taken
// (a listed name or a short name), and whether a foreseen rename touched it.
bool SlotHolds(const ListedKeys& names, size_t slot);
bool SlotTaken(const ListedKeys& names, size_t slot);
bool SlotTouched(const ListedKeys& names, size_t slot);

// Notes that a foreseen rename touched the name of a slot that holds one,
// or the listed name of `key`, if any.
void TouchSlot(ListedKeys& names, size_t slot);
void MarkTouched(ListedKeys& names, const std::string& key);

#endif  // QUIBR_RUN_LISTED_NAMES_H_
