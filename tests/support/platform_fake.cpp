/*
 * Plays a directory tree held in memory to the program under test, so that a test can script a run
 * and then read back what it did. OpenSearch walks the path part of a pattern down the tree and
 * hands out a search over one directory; searches of its subdirectories are opened from that
 * search and point back to it. All of them edit the FakeDirectory objects in place, so renames,
 * counters and scripted changes made through one search show in the next. A search has to be read
 * to its end before the scripted changes of another process take effect.
 */
#include "support/platform_fake.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "support/address_space_limit.h"
#include "support/ascii_letters.h"

namespace {

// A star first tries to stand for nothing, then takes one byte of the name and tries again. "*.c"
// on "a.c": ".c" does not match "a.c", so the star takes "a", and ".c" matches the rest. A name
// that ends early fails the byte comparison, so neither pointer moves past its terminator.
bool Matches(const char* pattern, const char* name) {
  if (*pattern == 0) return *name == 0;
  if (*pattern == '*') return Matches(pattern + 1, name) || (*name != 0 && Matches(pattern, name + 1));
  return *name == *pattern && Matches(pattern + 1, name + 1);
}

bool Holds(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Gives the key under which two names count as one in this directory. Without foldsCase the key is
// the name itself, so comparing keys is then an exact comparison.
std::string Folded(const FakeDirectory& directory, const char* name) {
  std::string key(name);
  if (directory.foldsCase) {
    for (char& c : key) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return key;
}

bool HoldsName(const FakeDirectory& directory, const char* name) {
  std::string key = Folded(directory, name);
  for (const std::string& entry : directory.entries) {
    if (Folded(directory, entry.c_str()) == key) return true;
  }
  return false;
}

// A short name counts only while the entry it belongs to is still listed. Move leaves the
// shortNames map alone, so this check is what frees a short name once its entry is renamed or has
// vanished.
bool IsShortName(const FakeDirectory& directory, const char* name) {
  for (const auto& named : directory.shortNames) {
    bool same = Folded(directory, named.second.c_str()) == Folded(directory, name);
    if (same && HoldsName(directory, named.first.c_str())) return true;
  }
  return false;
}

// One search over one directory, which also does the renames there. It refers to the directory
// rather than copying it, so the `subdirectories` vectors must not be resized while a search of
// one of their elements is open.
class FakeSearch : public DirectorySearch, public DirectoryRenamer {
 public:
  FakeSearch(FakePlatform& platform, FakeDirectory& directory, const char* pattern, const FakeSearch* parent)
      : platform_(platform), directory_(directory), pattern_(pattern), parent_(parent) {
    directory_.searchOpen = true;
  }
  ~FakeSearch() override {
    directory_.searchOpen = false;
    ++directory_.searchesEnded;
  }

  // Reaching searchEndsAfter and running out of names end the search alike: with a limit of 2, the
  // third call applies the scripted changes and returns false.
  bool NextName(char* name, size_t capacity) override {
    if (given_ >= directory_.searchEndsAfter || !NextMatchingName(name, capacity)) {
      ChangeAfterSearch();
      return false;
    }
    // The count rises before the comparison, so 1 means the first name and the default of -1 is
    // never met. The name is still handed out when the stop is requested.
    if (static_cast<long>(++given_) == platform_.stopAfterNames) platform_.stopRequested = true;
    lastName_ = name;
    return true;
  }

  // Speaks of the name that NextName gave last; a name in both lists is reported as not shown.
  NameExactness NameIsExact() override {
    if (Holds(directory_.inexact, lastName_)) return NameExactness::kNotShown;
    if (Holds(directory_.unaddressable, lastName_)) return NameExactness::kNotAddressable;
    return NameExactness::kExact;
  }

  bool FoldsCase() const override { return directory_.foldsCase; }

  bool ShortNameOfLast(std::string& shortName) override {
    auto found = directory_.shortNames.find(lastName_);
    if (found == directory_.shortNames.end()) return false;
    shortName = found->second;
    return true;
  }

  DirectoryRenamer& Renamer() override { return *this; }

  // The order of the checks decides the outcome. The call is recorded and counted before any of
  // them, so failed renames count towards stopAfterRenames and movedAfterRenames too. A scripted
  // error comes before the test that the entry exists, and a scripted stranding before the test
  // that the target is free.
  RenameResult Rename(const char* from, const char* to) override {
    directory_.renameCalls.push_back(std::string(from) + ">" + to);
    if (++platform_.renamesAsked == platform_.stopAfterRenames) platform_.stopRequested = true;
    RenameResult result;
    auto fault = directory_.renameError.find(from);
    if (fault != directory_.renameError.end()) {
      errno = fault->second;
      return result;
    }
    if (!Holds(directory_.entries, from)) return result;
    auto stranded = directory_.stranded.find(from);
    if (stranded != directory_.stranded.end()) {
      result = stranded->second;
      Move(from, result.strandedAs);
      if (!result.secondName.empty()) directory_.entries.push_back(result.secondName);
      return result;
    }
    // With foldsCase, renaming "a.txt" to "A.txt" finds the target present but as the same entry,
    // so it goes ahead. NamesSameEntry runs only when the target is listed, and it then adds to
    // lookUps, which matters to a test that counts them.
    if ((HoldsName(directory_, to) && !NamesSameEntry(from, to)) || IsShortName(directory_, to)) {
      result.kind = RenameOutcome::kTaken;
      return result;
    }
    Move(from, to);
    result.kind = RenameOutcome::kDone;
    return result;
  }

  bool EntryExists(const char* name) override {
    ++directory_.lookUps;
    return HoldsName(directory_, name);
  }

  // A system call only where the system gives short names.
  bool ShortNameTaken(const char* name) override {
    if (directory_.shortNames.empty()) return false;
    ++directory_.lookUps;
    return IsShortName(directory_, name);
  }

  // The scripted pairs have a direction: "a>b" does not make "b" to "a" the same entry.
  bool NamesSameEntry(const char* from, const char* to) override {
    ++directory_.lookUps;
    return Holds(directory_.sameEntries, std::string(from) + ">" + to) ||
           (directory_.foldsCase && Folded(directory_, from) == Folded(directory_, to));
  }

  bool MayRename(const char* from, const char*) override {
    ++directory_.rightsAsked;
    return !Holds(directory_.refused, from);
  }

  void NameKey(const char* name, std::string& key) const override { key = Folded(directory_, name); }

  bool ReadSubdirectories(std::vector<Subdirectory>& names) override {
    names.clear();
    // The second field is the position in the list, from 0, as the size is read before the element
    // is added.
    for (const FakeDirectory& subdirectory : directory_.subdirectories) {
      names.push_back(Subdirectory{subdirectory.name, names.size()});
    }
    return true;
  }

  // By its name, as a real directory is opened.
  std::unique_ptr<DirectorySearch> OpenSubdirectory(const Subdirectory& listed, bool* passedOver) override {
    *passedOver = false;
    for (FakeDirectory& subdirectory : directory_.subdirectories) {
      if (subdirectory.name != listed.name) continue;
      if (subdirectory.unreadable) return nullptr;
      // The new search keeps a plain pointer to this one, which must therefore outlive it.
      return std::unique_ptr<DirectorySearch>(new FakeSearch(platform_, subdirectory, pattern_.c_str(), this));
    }
    return nullptr;  // renamed or gone since it was listed
  }

  // A directory counts as moved when any directory above it on the chain of searches has moved. A
  // movedAfterRenames of 2 takes effect once the second rename is asked for, 0 does so from the
  // start, and a negative value turns it off.
  bool StillAtItsPath() override {
    for (const FakeSearch* search = this; search != nullptr; search = search->parent_) {
      const FakeDirectory& directory = search->directory_;
      if (directory.moved || (directory.movedAfterRenames >= 0 && platform_.renamesAsked >= directory.movedAfterRenames)) {
        return false;
      }
    }
    return true;
  }

  // `passedOver` stays true only when no subdirectory has this name; an unreadable one also gives
  // nullptr, but with `passedOver` false, so the caller can tell the two apart.
  std::unique_ptr<DirectorySearch> EnterSubdirectory(const char* name, bool* passedOver) override {
    *passedOver = true;
    for (FakeDirectory& subdirectory : directory_.subdirectories) {
      if (subdirectory.name != name) continue;
      *passedOver = false;
      if (subdirectory.unreadable) return nullptr;
      return std::unique_ptr<DirectorySearch>(new FakeSearch(platform_, subdirectory, pattern_.c_str(), this));
    }
    return nullptr;
  }

 private:
  // Reads on from where the last name was found, in the listing as it is now.
  bool NextMatchingName(char* name, size_t capacity) {
    while (next_ < directory_.entries.size()) {
      const std::string& entry = directory_.entries[next_++];
      // An entry too long for the buffer with its terminator is skipped, and the search goes on.
      if (Matches(pattern_.c_str(), entry.c_str()) && entry.size() < capacity) {
        std::memcpy(name, entry.c_str(), entry.size() + 1);
        return true;
      }
    }
    if (!directory_.endless) return false;
    // These names are not held against the pattern and are not added to `entries`, so a rename of
    // one finds no such entry.
    std::snprintf(name, capacity, "endless%lu", endlessCount_++);
    return true;
  }

  void Move(const std::string& from, const std::string& to) {
    // The subdirectory has to follow its entry, since it is later looked up by name; a search
    // listed under the old name then finds nothing.
    for (FakeDirectory& subdirectory : directory_.subdirectories) {
      if (subdirectory.name == from) subdirectory.name = to;
    }
    std::vector<std::string>& entries = directory_.entries;
    entries.erase(std::remove(entries.begin(), entries.end(), from), entries.end());
    // Dropping the target name first keeps it in the listing once, also when both names are equal.
    entries.erase(std::remove(entries.begin(), entries.end(), to), entries.end());
    entries.push_back(to);
  }

  // Another process changes the directory once the names are collected.
  void ChangeAfterSearch() {
    std::vector<std::string>& entries = directory_.entries;
    for (const std::string& name : directory_.vanishAfterSearch) {
      entries.erase(std::remove(entries.begin(), entries.end(), name), entries.end());
    }
    for (const std::string& name : directory_.appearAfterSearch) entries.push_back(name);
    // Emptied so that a further call at the end, or a later search of this directory, does not
    // apply the changes twice.
    directory_.vanishAfterSearch.clear();
    directory_.appearAfterSearch.clear();
    // Comes last, so the edits to the lists above are not made under the cap.
    if (directory_.roomAfterSearch != 0) CapAddressSpace(directory_.roomAfterSearch);
  }

  FakePlatform& platform_;
  FakeDirectory& directory_;
  std::string pattern_;
  const FakeSearch* parent_;  // the search it was opened from; nullptr for the start
  std::string lastName_;
  size_t next_ = 0;
  size_t given_ = 0;
  unsigned long endlessCount_ = 0;
};

}  // namespace

std::unique_ptr<DirectorySearch> FakePlatform::OpenSearch(const char* pattern) {
  FakeDirectory* searched = &directory;
  const char* part = pattern;
  for (const char* slash; (slash = std::strchr(part, '/')) != nullptr; part = slash + 1) {
    std::string name(part, slash);
    if (name.empty() || name == ".") continue;
    FakeDirectory* found = nullptr;
    for (FakeDirectory& subdirectory : searched->subdirectories) {
      if (subdirectory.name == name && !subdirectory.unreadable) found = &subdirectory;
    }
    if (found == nullptr) return nullptr;
    searched = found;
  }
  if (*part == 0) return nullptr;
  return std::unique_ptr<DirectorySearch>(new FakeSearch(*this, *searched, part, nullptr));
}

bool FakePlatform::MapLetterCase(const char* text, bool upper, char* result, size_t capacity) const {
  return MapAsciiLetters(text, upper, result, capacity);
}
// `bytes` is left as it was when no file is scripted under this path.
bool FakePlatform::ReadWholeFile(const char* path, std::string& bytes) {
  auto file = files.find(path);
  if (file == files.end()) return false;
  bytes = file->second;
  return true;
}

// U+00E9 becomes the single byte E9, while U+20AC makes the call fail; `text` then holds what was
// converted before it.
bool FakePlatform::ConsoleTextOfUtf16(const std::u16string& units, std::string& text) const {
  text.clear();
  for (char16_t unit : units) {
    if (unit > 0xFF) return false;
    text.push_back(static_cast<char>(unit));
  }
  return true;
}

// Uses the same matcher as the searches, so both agree on which names a pattern covers.
bool FakePlatform::PatternMatchesName(const char* pattern, const char* name) const { return Matches(pattern, name); }
