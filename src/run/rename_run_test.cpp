#include "run/rename_run.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/platform_fake.h"

namespace {

class RenameRun : public testing::Test {
 protected:
  std::string Run(std::vector<std::string> entries, const RunOptions& options,
                  const CharModel& model = SingleByteModel()) {
    platform.directory.entries = std::move(entries);
    platform.model = model;
    Output out;
    status = RunRename(options, platform, out);
    return out.pending;
  }

  static RunOptions Options(const char* pattern, std::vector<RenameOperation> operations,
                            int truncateLength = -1) {
    RunOptions options;
    options.filePattern = pattern;
    for (const RenameOperation& operation : operations) options.operations[options.operationCount++] = operation;
    options.truncateLength = truncateLength;
    return options;
  }

  std::vector<std::string> Entries() {
    std::vector<std::string> entries = platform.directory.entries;
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  FakePlatform platform;
  int status = -1;
};

TEST_F(RenameRun, WorkedRun) {
  std::string printed = Run({"hello_read_this_file_first.txt", "notes.txt"},
                            Options("*", {{"hello", ""}}, 10));
  EXPECT_EQ(printed,
            "hello_read_this_file_first.txt -> _read_.txt\n"
            "notes.txt does not need to be renamed\n"
            "\n"
            "Files renamed:      1\n"
            "No need to rename:  1\n"
            "Failed renames:     0\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"_read_.txt", "notes.txt"}));
  EXPECT_FALSE(platform.directory.searchOpen);
}

TEST_F(RenameRun, TakenNameFailsAndNothingIsReplaced) {
  std::string printed = Run({"a1", "b1"}, Options("*", {{"a", "b"}}));
  EXPECT_EQ(printed,
            "Error: Unable to rename a1 to b1\n"
            "b1 does not need to be renamed\n"
            "\n"
            "Files renamed:      0\n"
            "No need to rename:  1\n"
            "Failed renames:     1\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"a1", "b1"}));
}

TEST_F(RenameRun, NamesAreCollectedBeforeTheFirstRename) {
  // a -> aa would be found again by a search that ran while renaming.
  std::string printed = Run({"a"}, Options("*", {{"a", "aa"}}));
  EXPECT_EQ(printed.substr(0, printed.find('\n') + 1), "a -> aa\n");
  EXPECT_EQ(platform.directory.renameCalls, (std::vector<std::string>{"a>aa"}));
}

TEST_F(RenameRun, RewriteFailuresAndEmptyOutcomes) {
  std::string printed = Run({".", "..", "abc", "x"}, Options("*", {{"", "z"}, {"x", "y"}}));
  EXPECT_EQ(printed,
            "Error: Replace string is empty.\n"
            "Error: Unable to rename abc with the specified flags\n"
            "Error: Replace string is empty.\n"
            "Error: Unable to rename x with the specified flags\n"
            "\n"
            "Files renamed:      0\n"
            "No need to rename:  0\n"
            "Failed renames:     2\n");
  EXPECT_TRUE(platform.directory.renameCalls.empty());

  printed = Run({"abc", "longname.txt", ".profile"}, Options("*", {{"abc", ""}}, 5));
  EXPECT_EQ(printed,
            "abc does not need to be renamed\n"
            "longname.txt -> l.txt\n"
            "Warning: Too short name, or too long file extension.\n"
            "Error: Unable to rename .profile with the specified flags\n"
            "\n"
            "Files renamed:      1\n"
            "No need to rename:  1\n"
            "Failed renames:     1\n");
}

TEST_F(RenameRun, OnlyDotEntriesGiveAnEmptySummary) {
  EXPECT_EQ(Run({".", ".."}, Options("*", {{"a", "b"}})),
            "\nFiles renamed:      0\nNo need to rename:  0\nFailed renames:     0\n");
}

TEST_F(RenameRun, NoMatchPrintsThePatternAndNoSummary) {
  EXPECT_EQ(Run({"a"}, Options("*.txt", {{"a", "b"}})), "No files matches *.txt\n");
  EXPECT_EQ(Run({"a"}, Options("", {{"a", "b"}})), "No files matches \n");
  EXPECT_EQ(status, 0);
}

TEST_F(RenameRun, CaseOnlyChangeIsAskedFor) {
  Run({"abc"}, Options("*", {{"a", "A"}}));
  EXPECT_EQ(platform.directory.renameCalls, (std::vector<std::string>{"abc>Abc"}));
}

TEST_F(RenameRun, EntryLeftUnderATemporaryNameIsReportedThere) {
  platform.directory.strandedAs["abc"] = ".quibr-7-0";
  EXPECT_EQ(Run({"abc", "ab"}, Options("*", {{"a", "A"}})),
            "Error: Unable to rename abc to Abc; it is now named .quibr-7-0\n"
            "ab -> Ab\n"
            "\n"
            "Files renamed:      1\n"
            "No need to rename:  0\n"
            "Failed renames:     1\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{".quibr-7-0", "Ab"}));
}

TEST_F(RenameRun, NewNameWithSeparatorIsRefused) {
  std::string printed = Run({"a_b"}, Options("*", {{"_", "/"}}));
  EXPECT_EQ(printed.substr(0, printed.find('\n') + 1), "Error: Unable to rename a_b to a/b\n");
  EXPECT_TRUE(platform.directory.renameCalls.empty());
  // The second byte of a double-byte character is no separator.
  Run({"x_"}, Options("*", {{"_", "\x81/"}}), ModelForCodePage(932, nullptr));
  EXPECT_EQ(platform.directory.renameCalls, (std::vector<std::string>{"x_>x\x81/"}));
}

TEST_F(RenameRun, NameNotHeldExactlyFailsAndIsNeverRenamed) {
  // The search stands in "c?probe" for a name the code page cannot show:
  // renaming by it would reach another entry, or none.
  platform.directory.inexact = {"c?probe", "?"};
  std::string printed = Run({"a1", "c?probe", "?", "b1"}, Options("*", {{"1", "2"}, {"?", "_"}}));
  EXPECT_EQ(printed,
            "a1 -> a2\n"
            "Error: The name holds characters that the console's code page cannot show.\n"
            "Error: Unable to rename c?probe with the specified flags\n"
            "Error: The name holds characters that the console's code page cannot show.\n"
            "Error: Unable to rename ? with the specified flags\n"
            "b1 -> b2\n"
            "\n"
            "Files renamed:      2\n"
            "No need to rename:  0\n"
            "Failed renames:     2\n");
  EXPECT_EQ(platform.directory.renameCalls, (std::vector<std::string>{"a1>a2", "b1>b2"}));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"?", "a2", "b2", "c?probe"}));
}

// Faults of the system and of other processes, injected through the
// platform: each is reported for its entry and counted, the run goes on to
// rename the next entry, and nothing else in the directory changes.
struct FaultCase {
  const char* fault;
  void (*inject)(FakeDirectory& directory);
  const char* printed;
  std::vector<std::string> entriesAfter;
};

const char kFirstFails[] =
    "Error: Unable to rename a1 to c1\n"
    "a2 -> c2\n"
    "\n"
    "Files renamed:      1\n"
    "No need to rename:  0\n"
    "Failed renames:     1\n";

const FaultCase kFaults[] = {
    {"no permission", [](FakeDirectory& d) { d.renameError["a1"] = EACCES; }, kFirstFails, {"a1", "c2", "x"}},
    {"entry busy", [](FakeDirectory& d) { d.renameError["a1"] = EBUSY; }, kFirstFails, {"a1", "c2", "x"}},
    {"I/O error", [](FakeDirectory& d) { d.renameError["a1"] = EIO; }, kFirstFails, {"a1", "c2", "x"}},
    {"name too long", [](FakeDirectory& d) { d.renameError["a1"] = ENAMETOOLONG; }, kFirstFails, {"a1", "c2", "x"}},
    {"entry vanished after collecting", [](FakeDirectory& d) { d.vanishAfterSearch = {"a1"}; }, kFirstFails,
     {"c2", "x"}},
    {"target appeared after collecting", [](FakeDirectory& d) { d.appearAfterSearch = {"c1"}; }, kFirstFails,
     {"a1", "c1", "c2", "x"}},
    {"search stopped early", [](FakeDirectory& d) { d.searchEndsAfter = 1; },
     "a1 -> c1\n\nFiles renamed:      1\nNo need to rename:  0\nFailed renames:     0\n",
     {"a2", "c1", "x"}},
};

TEST_F(RenameRun, InjectedFaultsAreReportedAndTheRunGoesOn) {
  for (const FaultCase& c : kFaults) {
    SCOPED_TRACE(c.fault);
    platform.directory = FakeDirectory{};
    c.inject(platform.directory);
    EXPECT_EQ(Run({"a1", "a2", "x"}, Options("a*", {{"a", "c"}})), c.printed);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Entries(), c.entriesAfter);
    EXPECT_FALSE(platform.directory.searchOpen);
  }
}

// A request to stop (an interrupt) finishes the entry at hand, renames
// nothing more and completes the report of the entries handled so far.
TEST_F(RenameRun, StopRequestEndsThePassAfterTheEntryAtHand) {
  platform.stopAfterRenames = 2;
  EXPECT_EQ(Run({"a1", "b", "a2", "a3", "a4"}, Options("*", {{"a", "c"}})),
            "a1 -> c1\n"
            "b does not need to be renamed\n"
            "a2 -> c2\n"
            "Interrupted: 2 entries were not handled.\n"
            "\n"
            "Files renamed:      2\n"
            "No need to rename:  1\n"
            "Failed renames:     0\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"a3", "a4", "b", "c1", "c2"}));
  EXPECT_FALSE(platform.directory.searchOpen);
}

TEST_F(RenameRun, StopRequestBeforeTheFirstRenameRenamesNothing) {
  platform.stopRequested = true;
  EXPECT_EQ(Run({"a1", "a2"}, Options("*", {{"a", "c"}})),
            "Interrupted: 2 entries were not handled.\n"
            "\nFiles renamed:      0\nNo need to rename:  0\nFailed renames:     0\n");
  EXPECT_TRUE(platform.directory.renameCalls.empty());
  EXPECT_FALSE(platform.directory.searchOpen);
}

// A walk cut short counts what it left in the directories it had begun: the
// rest of the one at hand and the entries of each folder above it, not the
// folders it had not reached.
TEST_F(RenameRun, StopRequestInAWalkCountsTheFoldersBegun) {
  FakeDirectory s1;
  s1.name = "s1";
  s1.entries = {"a1", "a2", "a3"};
  FakeDirectory s2;
  s2.name = "s2";
  s2.entries = {"a4"};
  platform.directory.subdirectories = {s1, s2};
  platform.stopAfterRenames = 1;
  RunOptions options = Options("*", {{"a", "c"}});
  options.subdirectories = true;
  EXPECT_EQ(Run({"x1", "s1", "s2"}, options),
            "s1/a1 -> s1/c1\n"
            "Interrupted: 5 entries were not handled.\n"
            "\nFiles renamed:      1\nNo need to rename:  0\nFailed renames:     0\n");
}

#if defined(__SANITIZE_ADDRESS__)
#define QUIBR_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUIBR_UNDER_ADDRESS_SANITIZER 1
#endif
#endif

#ifndef QUIBR_UNDER_ADDRESS_SANITIZER
// In a child process: caps the address space 64 MiB above what is in use,
// runs on an endless directory and exits with the run's status, its output
// on standard error for the death test to match.
[[noreturn]] void CollectUnderAMemoryLimit() {
  long pages = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  rlim_t limit = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (64 << 20);
  rlimit rl{limit, limit};
  setrlimit(RLIMIT_AS, &rl);
  RunOptions options;
  options.filePattern = "*";
  options.truncateLength = 5;
  FakePlatform platform;
  platform.directory.endless = true;
  Output out;
  int status = RunRename(options, platform, out);
  std::fputs(out.pending.c_str(), stderr);
  std::exit(status);
}
#endif

// Memory runs out while collecting from a directory without end: the run
// says so and the process fails, instead of printing a summary of nothing.
TEST_F(RenameRun, OutOfMemoryWhileCollecting) {
#ifdef QUIBR_UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer cannot run under a small address-space limit";
#else
  EXPECT_EXIT(CollectUnderAMemoryLimit(), testing::ExitedWithCode(1), "^Error: Out of memory\\.\n$");
#endif
}

}  // namespace
