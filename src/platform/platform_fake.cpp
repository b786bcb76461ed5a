/*
 * Keeps one directory in memory and answers the platform calls from it, so that a test can script
 * names, failures and changes made by others. StartSearch copies the entries and gives the first
 * name, FindNextName gives the later ones, and when it reports the end it applies the scripted
 * changes to the directory itself. Renames act on those live entries, not on the copy. A search
 * that StartSearch returned is freed by EndSearch.
 */
#include "platform/platform_fake.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

FakeDirectory& TheFakeDirectory() {
  static FakeDirectory directory;
  return directory;
}

struct DirectorySearch {
  std::string pattern;
  std::vector<std::string> snapshot;  // a real search also sees the listing as it was read
  size_t next = 0;
  // Counts the names handed out, endless ones included, while `next` also moves past entries that
  // do not match.
  size_t given = 0;
  unsigned long endlessCount = 0;
};

namespace {

bool Matches(const char* pattern, const char* name) {
  if (*pattern == 0) return *name == 0;
  // The star either stands for nothing or takes one more byte: "*.txt" meets "a.txt" by taking
  // "a". The test for the name's end keeps the recursion inside the string.
  if (*pattern == '*') return Matches(pattern + 1, name) || (*name != 0 && Matches(pattern, name + 1));
  return *name == *pattern && Matches(pattern + 1, name + 1);
}

bool Exists(const std::string& name) {
  const std::vector<std::string>& entries = TheFakeDirectory().entries;
  return std::find(entries.begin(), entries.end(), name) != entries.end();
}

bool NextMatchingName(DirectorySearch* search, char* name, size_t capacity) {
  while (search->next < search->snapshot.size()) {
    const std::string& entry = search->snapshot[search->next++];
    // Strictly less, to leave room for the terminating zero; a name that does not fit is passed
    // over.
    if (Matches(search->pattern.c_str(), entry.c_str()) && entry.size() < capacity) {
      std::memcpy(name, entry.c_str(), entry.size() + 1);
      return true;
    }
  }
  if (!TheFakeDirectory().endless) return false;
  std::snprintf(name, capacity, "endless%lu", search->endlessCount++);
  return true;
}

// Another process changes the directory once the names are collected.
void ChangeAfterSearch() {
  FakeDirectory& directory = TheFakeDirectory();
  for (const std::string& name : directory.vanishAfterSearch) {
    directory.entries.erase(std::remove(directory.entries.begin(), directory.entries.end(), name),
                            directory.entries.end());
  }
  for (const std::string& name : directory.appearAfterSearch) directory.entries.push_back(name);
  // Emptied so that a further call after the end changes nothing more.
  directory.vanishAfterSearch.clear();
  directory.appearAfterSearch.clear();
}

}  // namespace

void PrepareConsoleCodePage() {}
void ConvertArgumentToConsoleCodePage(char*) {}
SystemCodePage QuerySystemCodePage() { return SystemCodePage{}; }
bool StandardOutputIsTerminal() { return false; }
bool IsPathSeparator(char c) { return c == '/'; }

DirectorySearch* StartSearch(const char* pattern, char* name, size_t capacity) {
  DirectorySearch* search = new DirectorySearch{pattern, TheFakeDirectory().entries, 0};
  // On failure the search is already freed and searchOpen untouched, so there is nothing to pass
  // to EndSearch.
  if (*pattern == 0 || !NextMatchingName(search, name, capacity)) {
    delete search;
    return nullptr;
  }
  TheFakeDirectory().searchOpen = true;
  // The first name counts towards searchEndsAfter: with a limit of 2, FindNextName gives one more.
  search->given = 1;
  return search;
}

bool FindNextName(DirectorySearch* search, char* name, size_t capacity) {
  if (search->given < TheFakeDirectory().searchEndsAfter && NextMatchingName(search, name, capacity)) {
    ++search->given;
    return true;
  }
  ChangeAfterSearch();
  return false;
}

bool RenameInSearchedDirectory(DirectorySearch*, const char* from, const char* to) {
  FakeDirectory& directory = TheFakeDirectory();
  // Noted before any check, so that refused renames are in the list too.
  directory.renameCalls.push_back(std::string(from) + ">" + to);
  auto fault = directory.renameError.find(from);
  if (fault != directory.renameError.end()) {
    errno = fault->second;
    return false;
  }
  if (Exists(to) || !Exists(from)) return false;
  // Replaced in place, so the entry keeps its position in the directory's order.
  std::replace(directory.entries.begin(), directory.entries.end(), std::string(from), std::string(to));
  return true;
}

void EndSearch(DirectorySearch* search) {
  TheFakeDirectory().searchOpen = false;
  ++TheFakeDirectory().searchesEnded;
  delete search;
}
