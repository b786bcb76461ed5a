/*
 * Answers whether a name is borne in a directory from one listing of it held in memory. ListNames
 * reads the search to its end, packs the keys into blocks and then builds the hash table over
 * them; the lookups rely on that order. AnsweredFromListing wraps the search so that its renamer
 * looks names up in the table and turns to the disk for the rest. The slot functions let a caller
 * look a key up once, then test or mark the slot it got.
 */
#include "run/listed_names.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "run/key_hash.h"

namespace {

constexpr int kOffsetBits = 47;
constexpr uint64_t kOffsetMask = (uint64_t{1} << kOffsetBits) - 1;
constexpr uint64_t kTouched = uint64_t{1} << kOffsetBits;
constexpr uint64_t kShortName = uint64_t{1} << (kOffsetBits + 1);
// The flags are left out of the tag, so a slot still matches its key after it is marked touched.
constexpr uint64_t kTagMask = ~(kOffsetMask | kTouched | kShortName);
// The high bit of a key's two-byte length marks a short name's.
constexpr size_t kShortNameLength = 0x8000;

uint64_t TagOf(uint64_t hash) { return hash & kTagMask; }

// The hash's low half scaled to the table, whatever its size.
size_t HomeOf(const ListedKeys& names, uint64_t hash) {
  // The product shifted down stays below the table's size without a division: a low half of
  // 0x80000000 in 1,024 slots gives 512. The tag comes from the high bits, so keys that share a
  // home still tend to differ in tag.
  return static_cast<size_t>(((hash & 0xFFFFFFFFu) * names.slots.size()) >> 32);
}

constexpr int kBlockBits = 18;
constexpr size_t kBlockSize = size_t{1} << kBlockBits;

// The key at `at` (a block and an offset in it) after its two-byte length.
const unsigned char* EntryAt(const ListedKeys& names, size_t at) {
  return reinterpret_cast<const unsigned char*>(names.blocks[at >> kBlockBits].get() + (at & (kBlockSize - 1)));
}

size_t LengthOf(const unsigned char* entry) {
  // The length lies low byte first; masking the flag lets a short name and a listed name of the
  // same key compare equal.
  return (entry[0] | static_cast<size_t>(entry[1]) << 8) & ~kShortNameLength;
}

bool IsShortName(const unsigned char* entry) { return (entry[1] & 0x80) != 0; }

bool KeyAt(const ListedKeys& names, uint64_t slot, const char* key, size_t length) {
  // The slot must not be 0: the place is stored plus one, and an empty slot would give a place
  // before the first.
  const unsigned char* entry = EntryAt(names, static_cast<size_t>((slot & kOffsetMask) - 1));
  return LengthOf(entry) == length && std::memcmp(entry + 2, key, length) == 0;
}

// The slot that holds the key, or the empty one where it would go.
size_t SlotOf(const ListedKeys& names, const char* key, size_t length, uint64_t hash) {
  size_t slot = HomeOf(names, hash);
  // Probing goes on to the next slot and wraps at the end; it stops because the table keeps empty
  // slots. The tag is compared first, so that the key's bytes are read for few slots other than
  // the right one.
  for (; names.slots[slot] != 0; slot = slot + 1 == names.slots.size() ? 0 : slot + 1) {
    if ((names.slots[slot] & kTagMask) == TagOf(hash) && KeyAt(names, names.slots[slot], key, length)) break;
  }
  return slot;
}

// The slot of `key`'s listed name or short name; 0 when it has none.
uint64_t SlotValue(const ListedKeys& names, const std::string& key) {
  // An empty table is caught here, since SlotOf would read a slot that does not exist.
  return names.slots.empty() ? 0 : names.slots[SlotOf(names, key.data(), key.size(), HashOfKey(key))];
}

bool Holds(const ListedKeys& names, const std::string& key) {
  uint64_t slot = SlotValue(names, key);
  return slot != 0 && (slot & kShortName) == 0;
}

// Appends a key to the listing's bytes; the table is made at the end.
void Add(ListedKeys& names, const std::string& key, bool shortName) {
  if (key.size() >= kShortNameLength) return;  // its length would not fit its two bytes
  // A key is never split over two blocks. The largest one kept, 32,767 bytes and its length, fits
  // a new block with room to spare.
  if (names.blocks.empty() || kBlockSize - names.used.back() < key.size() + 2) {
    names.blocks.emplace_back(new char[kBlockSize]);
    names.used.push_back(0);
  }
  char* entry = names.blocks.back().get() + names.used.back();
  size_t length = key.size() | (shortName ? kShortNameLength : 0);
  entry[0] = static_cast<char>(length & 0xFF);
  entry[1] = static_cast<char>(length >> 8);
  std::memcpy(entry + 2, key.data(), key.size());
  names.used.back() += key.size() + 2;
  ++names.count;
}

// One slot for each key, at least one in three empty; a key given twice
// (two names the directory takes for one) keeps its first, but that a
// listed name takes the place of a short name.
void MakeTable(ListedKeys& names) {
  // For 100,000 keys this makes 151,024 slots. The constant keeps the table from being empty when
  // the directory gave no names.
  names.slots.assign(names.count + names.count / 2 + 1024, 0);
  for (size_t block = 0; block < names.blocks.size(); ++block) {
    for (size_t offset = 0; offset < names.used[block];) {
      // Block 1, offset 5 gives 262,149, which EntryAt takes apart again by the same shift and
      // mask.
      size_t at = block << kBlockBits | offset;
      const unsigned char* entry = EntryAt(names, at);
      size_t length = LengthOf(entry);
      const char* key = reinterpret_cast<const char*>(entry + 2);
      uint64_t hash = HashOfBytes(key, length);
      size_t slot = SlotOf(names, key, length, hash);
      bool shortName = IsShortName(entry);
      // A short name met after a listed name of its key changes nothing, so the result does not
      // depend on which came first.
      if (names.slots[slot] == 0 || (!shortName && (names.slots[slot] & kShortName) != 0)) {
        names.slots[slot] = TagOf(hash) | (shortName ? kShortName : 0) | (at + 1);
      }
      offset += 2 + length;
    }
  }
}

bool AnsweredByListing(const ListedKeys& names, const char* name) { return names.complete && name[0] != '.'; }

class ListedRenamer : public DirectoryRenamer {
 public:
  ListedRenamer(const DirectorySearch& search, DirectoryRenamer& disk, const ListedKeys& names)
      : search_(search), disk_(disk), names_(names) {}

  // A rename leaves `names_` as it was: EntryExists goes on answering as the directory was listed.
  RenameResult Rename(const char* from, const char* to) override { return disk_.Rename(from, to); }

  bool EntryExists(const char* name) override {
    if (!AnsweredByListing(names_, name)) return disk_.EntryExists(name);
    search_.NameKey(name, key_);
    return Holds(names_, key_);
  }

  // Two present names of one key are one entry's; the directory is asked
  // only of two keys (a file with two links has one entry for each).
  bool NamesSameEntry(const char* from, const char* to) override {
    // A second string is needed because `key_`, the buffer the lookups reuse, holds the first
    // name's key.
    std::string other;
    search_.NameKey(from, key_);
    search_.NameKey(to, other);
    return key_ == other || disk_.NamesSameEntry(from, to);
  }

  bool ShortNameTaken(const char* name) override {
    if (!AnsweredByListing(names_, name)) return disk_.ShortNameTaken(name);
    if (!names_.shortNames) return false;
    search_.NameKey(name, key_);
    // An empty slot is 0 and so has no flag: an unknown name gives false, as does a name that an
    // entry bears.
    return (SlotValue(names_, key_) & kShortName) != 0;
  }

  bool MayRename(const char* from, const char* to) override { return disk_.MayRename(from, to); }

 private:
  const DirectorySearch& search_;
  DirectoryRenamer& disk_;
  const ListedKeys& names_;
  std::string key_;
};

// Passes the listing's calls through and replaces just the renamer. Subdirectories come back from
// `search_` unwrapped, since `names` knows this directory alone.
class ListedSearch : public DirectorySearch {
 public:
  ListedSearch(DirectorySearch& search, const ListedKeys& names)
      : search_(search), renamer_(search, search.Renamer(), names) {}

  bool NextName(char* name, size_t capacity) override { return search_.NextName(name, capacity); }
  NameExactness NameIsExact() override { return search_.NameIsExact(); }
  bool FoldsCase() const override { return search_.FoldsCase(); }
  void NameKey(const char* name, std::string& key) const override { search_.NameKey(name, key); }
  DirectoryRenamer& Renamer() override { return renamer_; }
  bool ReadSubdirectories(std::vector<Subdirectory>& subdirectories) override {
    return search_.ReadSubdirectories(subdirectories);
  }
  std::unique_ptr<DirectorySearch> OpenSubdirectory(const Subdirectory& subdirectory, bool* passedOver) override {
    return search_.OpenSubdirectory(subdirectory, passedOver);
  }
  bool StillAtItsPath() override { return search_.StillAtItsPath(); }
  std::unique_ptr<DirectorySearch> EnterSubdirectory(const char* name, bool* passedOver) override {
    return search_.EnterSubdirectory(name, passedOver);
  }
  void NamesFromReport() override { search_.NamesFromReport(); }

 private:
  DirectorySearch& search_;
  ListedRenamer renamer_;
};

}  // namespace

void ListNames(DirectorySearch& search, ListedKeys& names) {
  char name[kNameBufferSize];
  std::string key, shortName;
  while (search.NextName(name, sizeof name)) {
    // An inexact name is skipped together with its short name.
    if (search.NameIsExact() != NameExactness::kExact) continue;
    search.NameKey(name, key);
    Add(names, key, false);
    // Must be asked before the next NextName, as it speaks of the name given last.
    if (search.ShortNameOfLast(shortName)) {
      search.NameKey(shortName.c_str(), key);
      Add(names, key, true);
      names.shortNames = true;
    }
  }
  MakeTable(names);
  // Set last: until then AnsweredByListing sends the questions to the disk.
  names.complete = true;
}

std::unique_ptr<DirectorySearch> AnsweredFromListing(DirectorySearch& search, const ListedKeys& names) {
  return std::unique_ptr<DirectorySearch>(new ListedSearch(search, names));
}

// False means either that an entry bears the name or that the listing cannot tell. A name known
// just as a short name counts as absent, because no entry bears it.
bool ListedAsAbsent(const DirectorySearch& search, const ListedKeys& names, const char* name) {
  if (!AnsweredByListing(names, name)) return false;
  std::string key;
  search.NameKey(name, key);
  return !Holds(names, key);
}

bool AnswersFor(const ListedKeys& names, const char* name) { return AnsweredByListing(names, name); }

// The hash is the caller's, so one computed for another table can serve here too. The index stays
// good for as long as the table is not made again.
size_t ListedSlotOf(const ListedKeys& names, const std::string& key, uint64_t hash) {
  if (names.slots.empty()) return SIZE_MAX;
  return SlotOf(names, key.data(), key.size(), hash);
}

bool SlotHolds(const ListedKeys& names, size_t slot) {
  // SlotTaken goes first because it turns away SIZE_MAX before the slot is read.
  return SlotTaken(names, slot) && (names.slots[slot] & kShortName) == 0;
}

bool SlotTaken(const ListedKeys& names, size_t slot) { return slot != SIZE_MAX && names.slots[slot] != 0; }

// Unlike the two tests above, this one and TouchSlot index at once, so the slot must be a real
// one.
bool SlotTouched(const ListedKeys& names, size_t slot) { return (names.slots[slot] & kTouched) != 0; }

void TouchSlot(ListedKeys& names, size_t slot) { names.slots[slot] |= kTouched; }

void MarkTouched(ListedKeys& names, const std::string& key) {
  size_t slot = ListedSlotOf(names, key, HashOfKey(key));
  // An empty slot must stay 0: with the flag set, a probe would take it for an occupied one and no
  // longer stop there.
  if (SlotHolds(names, slot)) names.slots[slot] |= kTouched;
}
