#ifndef QUIBR_RUN_LISTED_NAMES_H_
#define QUIBR_RUN_LISTED_NAMES_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

// The names of one directory as one listing found them, by the directory's
// own keys (DirectorySearch::NameKey), so that the undo's check of a whole
// report asks the directory once rather than once a line. The keys lie one
// after another, each after its two-byte length, and an open-addressing
// table of 64-bit slots (16 bits of the key's hash, then the key's offset
// plus one; 0 is empty) finds them: a directory of 100,000 names costs
// about its names' bytes and 1.6 MB.
struct ListedNames {
  std::string bytes;
  std::vector<uint64_t> slots;
  size_t count = 0;
  bool complete = false;  // every entry the listing can give was read
};

// Reads the names that `search` gives (a search of every name, "*") into
// `names`. A name that begins with "." is none that such a search gives,
// and a name that is not exact names no entry by its text: neither is kept.
void ListNames(DirectorySearch& search, ListedNames& names);

// `search` as a listing whose renamer answers whether an entry exists from
// `names` (the directory itself for a name that begins with ".", or when
// the listing was not complete) and hands every other question and every
// rename to the directory's own renamer. Both outlive it.
std::unique_ptr<DirectorySearch> AnsweredFromListing(DirectorySearch& search, const ListedNames& names);

// True when `names` knows that no entry bears `name` (keyed as `search`
// keys it).
bool ListedAsAbsent(const DirectorySearch& search, const ListedNames& names, const char* name);

#endif  // QUIBR_RUN_LISTED_NAMES_H_
