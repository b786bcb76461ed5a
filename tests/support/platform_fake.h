#ifndef QUIBR_SUPPORT_PLATFORM_FAKE_H_
#define QUIBR_SUPPORT_PLATFORM_FAKE_H_

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

// A scripted stand-in for the platform, for tests of the run: a tree of
// directories held in memory. Its search matches '*' as any run of bytes and
// every other byte as itself, reads the listing as it is at each step (as a
// real directory does), and never replaces an entry when renaming; a
// renamed entry moves to the end of the listing. The faults are what another
// process or the system can do to a real run.
struct FakeDirectory {
  std::string name;                       // in its parent, for a subdirectory
  std::vector<std::string> entries;       // in the directory's own order
  // The subdirectories a walk enters, in its order; each is an entry too,
  // and renaming that entry renames the subdirectory.
  std::vector<FakeDirectory> subdirectories;
  bool unreadable = false;                // it cannot be opened as a subdirectory
  // Its path from the start no longer leads to it (another process moved
  // it), from the start or once the run has asked for this many renames.
  bool moved = false;
  int movedAfterRenames = -1;
  std::map<std::string, int> renameError; // renames of these entries fail with this errno
  std::vector<std::string> renameCalls;   // "from>to" for each rename asked for
  std::vector<std::string> sameEntries;   // "from>to": two names of one entry
  std::vector<std::string> refused;       // entries that MayRename refuses
  bool foldsCase = false;                 // names differing in ASCII letter case are one name
  // Renames of these entries fail half-way, with this outcome: the entry is
  // left under its `strandedAs`, and its `secondName` when that is given.
  std::map<std::string, RenameResult> stranded;
  std::vector<std::string> inexact;       // names the search gives as not shown exactly
  std::vector<std::string> unaddressable; // names the search gives as not addressable
  // The short (8.3) name of an entry, by the entry: the listing never gives
  // it, a rename onto it fails as onto a taken name.
  std::map<std::string, std::string> shortNames;
  bool endless = false;                   // after `entries`, new names without end
  size_t searchEndsAfter = static_cast<size_t>(-1);  // the search gives up after this many names
  // Applied when the search reports its end, before the first rename.
  std::vector<std::string> vanishAfterSearch;
  std::vector<std::string> appearAfterSearch;
  // When set, the address space is capped this many bytes above its use
  // once the search reports its end.
  size_t roomAfterSearch = 0;
  bool searchOpen = false;
  int searchesEnded = 0;
  int lookUps = 0;      // EntryExists and NamesSameEntry calls: a system call each
  int rightsAsked = 0;  // MayRename calls
};

class FakePlatform : public Platform {
 public:
  FakeDirectory directory;
  CharModel model = SingleByteModel();
  bool terminal = false;
  bool stopRequested = false;
  int stopAfterRenames = -1;  // a request to stop arrives during this rename (1 = the first)
  long stopAfterNames = -1;   // a request to stop arrives as the search gives this name (1 = the first)
  int renamesAsked = 0;
  bool highControls = false;
  bool shellExpands = true;
  ExitStatusRule statusRule = ExitStatusRule::kPosixUtility;
  bool argumentsExact = true;
  bool byteOrder = false;  // the run sorts the names, as on POSIX
  std::map<std::string, std::string> files;  // what ReadWholeFile reads, by path

  void PrepareArguments(int&, char**&) override {}
  bool ArgumentsHeldExactly() const override { return argumentsExact; }
  const CharModel& NameModel() const override { return model; }
  bool StandardOutputIsTerminal() const override { return terminal; }
  bool HighBytesAreControls() const override { return highControls; }
  bool ShellExpandsWildcards() const override { return shellExpands; }
  ExitStatusRule StatusRule() const override { return statusRule; }
  bool IsPathSeparator(char c) const override { return c == '/'; }
  char ShownSeparator() const override { return '/'; }
  bool ReportsShowLineBreaks() const override { return false; }
  bool NamesInByteOrder() const override { return byteOrder; }
  void CatchSignals() override {}
  bool StopRequested() const override { return stopRequested; }
  void EndIfStopRequested() override {}
  // Searches `directory`, or the subdirectory that the pattern's directory
  // part names through `subdirectories` ("." stays where it is); nullptr when
  // there is none by that name or it is unreadable.
  std::unique_ptr<DirectorySearch> OpenSearch(const char* pattern) override;
  // Only the ASCII letters have another case here.
  bool MapLetterCase(const char* text, bool upper, char* result, size_t capacity) const override;

  // Name text is UTF-8 here, as in a UTF-8 locale.
  bool NameTextToUtf8(std::string_view text, std::string& utf8) const override {
    utf8.assign(text.data(), text.size());
    return true;
  }
  bool NameTextOfUtf8(std::string_view utf8, std::string& text) const override {
    text.assign(utf8.data(), utf8.size());
    return true;
  }

  bool ReadWholeFile(const char* path, std::string& bytes) override;
  // Code points up to U+00FF as the bytes of the same value, as in ISO 8859-1;
  // others have no form.
  bool ConsoleTextOfUtf16(const std::u16string& units, std::string& text) const override;
  bool PatternMatchesName(const char* pattern, const char* name) const override;
};

#endif  // QUIBR_SUPPORT_PLATFORM_FAKE_H_
