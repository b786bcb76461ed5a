// The POSIX directory search on a real directory. The program matches with
// fnmatch(3) itself, so fnmatch is no independent judge of the matching:
// what is tested here is the search around it, on a directory whose entries
// the target made. Every entry that the pattern matches (fnmatch with
// FNM_PERIOD, under a UTF-8 character type in the C and POSIX locales: the
// rule the program promises) comes back exactly once, bare,
// within the name buffer; nothing else comes back; the empty pattern and a
// pattern that matches nothing fail the search. Patterns without wildcards
// and the pattern "*" are also judged without fnmatch.
//
// Input: the pattern's last component, then the names of up to eight
// entries, separated by zero bytes; a name's first byte being odd makes the
// entry a directory.

#include <fcntl.h>
#include <fnmatch.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

#include "fuzz_support.h"
#include "platform/platform.h"

namespace {

constexpr size_t kMaxEntries = 8;
std::string directory;
std::unique_ptr<Platform> platform;  // made first: it sets the locale from the environment

bool MatchesAsPromised(const std::string& pattern, const std::string& name) {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  const bool cLocale = MB_CUR_MAX == 1 && std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0;
  const locale_t previous = cLocale && utf8 != nullptr ? uselocale(utf8) : nullptr;
  const bool matches = fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) == 0;
  if (previous != nullptr) uselocale(previous);
  return matches;
}

bool Usable(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.size() <= 255 &&
         name.find('/') == std::string::npos;
}

bool HasWildcard(const std::string& pattern) {
  return pattern.find_first_of("*?[\\") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform = SystemPlatform();
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string templ = std::string(base) + "/quibr-fuzz-search-XXXXXX";
  Require(mkdtemp(&templ[0]) != nullptr, "a scratch directory can be made", templ);
  directory = templ;
  std::atexit([] { rmdir(directory.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> texts = SplitAtZeros(data, size, 0);
  std::string component = texts[0];
  component.erase(std::remove(component.begin(), component.end(), '/'), component.end());
  std::set<std::string> entries{".", ".."};
  std::vector<std::pair<std::string, bool>> made;  // name, is a directory
  for (size_t i = 1; i < texts.size() && made.size() < kMaxEntries; ++i) {
    const std::string& name = texts[i];
    if (!Usable(name) || entries.count(name) != 0) continue;
    const std::string path = directory + "/" + name;
    const bool isDirectory = (name[0] & 1) != 0;
    const bool created = isDirectory ? mkdir(path.c_str(), 0700) == 0
                                     : close(open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600)) == 0;
    if (!created) continue;  // e.g. a name the file system refuses
    entries.insert(name);
    made.emplace_back(name, isDirectory);
  }

  std::set<std::string> expected;
  for (const std::string& name : entries) {
    if (!component.empty() && MatchesAsPromised(component, name)) expected.insert(name);
  }
  if (!component.empty() && !HasWildcard(component)) {
    Require(expected == (entries.count(component) ? std::set<std::string>{component} : std::set<std::string>{}),
            "a pattern without wildcards matches only the entry of that name", component);
  }
  if (component == "*") {
    for (const std::string& name : entries) {
      Require(expected.count(name) == (name[0] != '.' ? 1u : 0u), "'*' matches every name but dotfiles", name);
    }
  }

  const std::string pattern = directory + "/" + component;
  std::unique_ptr<char[]> name(new char[kNameBufferSize]);
  std::multiset<std::string> found;
  std::unique_ptr<DirectorySearch> search = platform->OpenSearch(pattern.c_str());
  if (search != nullptr) {
    while (search->NextName(name.get(), kNameBufferSize)) {
      Require(std::memchr(name.get(), 0, kNameBufferSize) != nullptr, "a found name stays within the name buffer");
      found.insert(name.get());
    }
    search.reset();
  }
  Require(std::set<std::string>(found.begin(), found.end()).size() == found.size(), "no entry comes back twice",
          component);
  Require(std::set<std::string>(found.begin(), found.end()) == expected,
          "the search returns exactly the matching entries", component);

  for (const auto& entry : made) {
    const std::string path = directory + "/" + entry.first;
    Require((entry.second ? rmdir(path.c_str()) : unlink(path.c_str())) == 0, "the scratch entry can be removed",
            path);
  }
  return 0;
}
