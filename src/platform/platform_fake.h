#ifndef QUIBR_PLATFORM_PLATFORM_FAKE_H_
#define QUIBR_PLATFORM_PLATFORM_FAKE_H_

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// A scripted stand-in for the platform, for tests of the run: one directory
// held in memory. Its search matches '*' as any run of bytes and every other
// byte as itself, and never replaces an entry when renaming. The faults are
// what another process or the system can do to a real run.
struct FakeDirectory {
  std::vector<std::string> entries;       // in the directory's own order
  std::map<std::string, int> renameError; // renames of these entries fail with this errno
  std::vector<std::string> renameCalls;   // "from>to" for each rename asked for
  bool endless = false;                   // after `entries`, new names without end
  size_t searchEndsAfter = static_cast<size_t>(-1);  // the search gives up after this many names
  // Applied when the search reports its end, before the first rename.
  std::vector<std::string> vanishAfterSearch;
  std::vector<std::string> appearAfterSearch;
  bool searchOpen = false;
  int searchesEnded = 0;
};

// The directory that the platform functions act on; reset by each test.
FakeDirectory& TheFakeDirectory();

#endif  // QUIBR_PLATFORM_PLATFORM_FAKE_H_
