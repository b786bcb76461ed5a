#ifndef QUIBR_PLATFORM_PLATFORM_FAKE_H_
#define QUIBR_PLATFORM_PLATFORM_FAKE_H_

#include <set>
#include <string>
#include <vector>

// A scripted stand-in for the platform, for tests of the run: one directory
// held in memory. Its search matches '*' as any run of bytes and every other
// byte as itself, and never replaces an entry when renaming.
struct FakeDirectory {
  std::vector<std::string> entries;        // in the directory's own order
  std::set<std::string> refuseRenameFrom;  // renames of these entries fail
  std::vector<std::string> renameCalls;    // "from>to" for each rename asked for
  bool endless = false;                    // after `entries`, new names without end
  bool searchOpen = false;
  int searchesEnded = 0;
};

// The directory that the platform functions act on; reset by each test.
FakeDirectory& TheFakeDirectory();

#endif  // QUIBR_PLATFORM_PLATFORM_FAKE_H_
