#include "run/rename_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <string>
#include <vector>

#include "support/address_space_limit.h"
#include "support/platform_fake.h"
#include "support/report_file_fake.h"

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
  RunOutcome status = RunOutcome::kRefused;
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
  EXPECT_EQ(status, RunOutcome::kDone);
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

// F1 -> f2 waits for F2, which the folder takes for the same name, and
// F2 -> f3 for F3: the chain is renamed from its free end, F10 (numbered
// after F3, in natural order) waits for none, and nothing fails.
TEST_F(RenameRun, NumberingRenamesAChainFromItsFreeEndByTheFoldersKeys) {
  platform.directory.foldsCase = true;
  RunOptions options = Options("F*", {});
  options.operations[0].kind = OperationKind::kNumber;
  ASSERT_EQ(ReadNumberTemplate("f#{2}", &options.operations[0].numbering), TemplateFault::kNone);
  options.operationCount = 1;
  options.numbersEntries = true;
  std::string printed = Run({"F10", "F2", "F1", "F3"}, options);
  EXPECT_EQ(printed,
            "F3 -> f4\n"
            "F2 -> f3\n"
            "F1 -> f2\n"
            "F10 -> f5\n"
            "\n"
            "Files renamed:      4\n"
            "No need to rename:  0\n"
            "Failed renames:     0\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"f2", "f3", "f4", "f5"}));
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
  EXPECT_EQ(status, RunOutcome::kNotAllDone);
}

TEST_F(RenameRun, CaseOnlyChangeIsAskedFor) {
  Run({"abc"}, Options("*", {{"a", "A"}}));
  EXPECT_EQ(platform.directory.renameCalls, (std::vector<std::string>{"abc>Abc"}));
}

RenameOperation CaseOperation(bool upper, bool extensionOnly) {
  RenameOperation operation;
  operation.kind = OperationKind::kChangeCase;
  operation.caseChange = {upper, extensionOnly};
  return operation;
}

TEST_F(RenameRun, ChangeOfCaseActsWhereItStandsAmongTheOperations) {
  const RenameOperation lower = CaseOperation(false, false);
  // Before /R, the name it sees is in lower case already; after it, /R found nothing.
  Run({"IMG_01.JPG"}, Options("*", {lower, {"img", "Photo"}}));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Photo_01.jpg"}));
  Run({"IMG_01.JPG"}, Options("*", {{"img", "Photo"}, lower}));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"img_01.jpg"}));
  // /T comes after it all: the extension in upper case, then the cut.
  Run({"holiday_photo.jpg"}, Options("*", {CaseOperation(true, true)}, 8));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"holi.JPG"}));
}

TEST_F(RenameRun, ChangeOfCaseMeetsTakenNamesAndNamesAlreadyAsAsked) {
  const RenameOperation extensionLower = CaseOperation(false, true);
  EXPECT_EQ(Run({"a.JPG", "a.jpg", "b.Jpg", "notes"}, Options("*", {extensionLower})),
            "Error: Unable to rename a.JPG to a.jpg\n"
            "a.jpg does not need to be renamed\n"
            "b.Jpg -> b.jpg\n"
            "notes does not need to be renamed\n"
            "\n"
            "Files renamed:      1\n"
            "No need to rename:  2\n"
            "Failed renames:     1\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"a.JPG", "a.jpg", "b.jpg", "notes"}));
  EXPECT_EQ(platform.directory.renameCalls, (std::vector<std::string>{"a.JPG>a.jpg", "b.Jpg>b.jpg"}));

  // Where the file system folds case, the entry itself bears the new name.
  platform.directory.renameCalls.clear();
  platform.directory.foldsCase = true;
  EXPECT_EQ(Run({"A.JPG"}, Options("*", {extensionLower})),
            "A.JPG -> A.jpg\n\nFiles renamed:      1\nNo need to rename:  0\nFailed renames:     0\n");
  EXPECT_EQ(platform.directory.renameCalls, (std::vector<std::string>{"A.JPG>A.jpg"}));
}

TEST_F(RenameRun, EntryLeftUnderATemporaryNameIsReportedThere) {
  platform.directory.stranded["abc"] = RenameResult{RenameOutcome::kLeftAsTemporary, ".quibr-7-0", ""};
  EXPECT_EQ(Run({"abc", "ab"}, Options("*", {{"a", "A"}})),
            "Error: Unable to rename abc to Abc; it is now named .quibr-7-0\n"
            "ab -> Ab\n"
            "\n"
            "Files renamed:      1\n"
            "No need to rename:  0\n"
            "Failed renames:     1\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{".quibr-7-0", "Ab"}));
}

// A new link that could not be removed again: the entry bears both names.
TEST_F(RenameRun, EntryLeftUnderTwoNamesIsReportedUnderBoth) {
  platform.directory.stranded["a1"] = RenameResult{RenameOutcome::kLeftWithBothNames, "a1", "c1"};
  platform.directory.subdirectories = {FakeDirectory{}};
  platform.directory.subdirectories[0].name = "sub";
  platform.directory.subdirectories[0].entries = {"a2"};
  platform.directory.subdirectories[0].stranded["a2"] =
      RenameResult{RenameOutcome::kLeftWithBothNames, ".quibr-7-0", "c2"};
  RunOptions options = Options("*", {{"a", "c"}});
  options.subdirectories = true;
  EXPECT_EQ(Run({"a1", "a3"}, options),
            "Error: Unable to rename sub/a2 to sub/c2; it is now named both sub/.quibr-7-0 and sub/c2\n"
            "Error: Unable to rename a1 to c1; it is now named both a1 and c1\n"
            "a3 -> c3\n"
            "\n"
            "Files renamed:      1\n"
            "No need to rename:  0\n"
            "Failed renames:     2\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"a1", "c1", "c3"}));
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
  // The search stands in "c?probe" for a name the code page cannot show, and
  // gives "q\\r" and "e*f" as names that a path cannot address: renaming by
  // them would reach another entry, or none. Each fails whether or not its
  // rewrite would change it.
  platform.directory.inexact = {"c?probe", "?"};
  platform.directory.unaddressable = {"q\\r1", "e*f"};
  std::string printed =
      Run({"a1", "c?probe", "?", "q\\r1", "e*f", "b1"}, Options("*", {{"1", "2"}, {"?", "_"}}));
  EXPECT_EQ(printed,
            "a1 -> a2\n"
            "Error: The name holds characters that the console's code page cannot show.\n"
            "Error: Unable to rename c?probe with the specified flags\n"
            "Error: The name holds characters that the console's code page cannot show.\n"
            "Error: Unable to rename ? with the specified flags\n"
            "Error: The name holds characters that Windows does not allow in a file name.\n"
            "Error: Unable to rename q\\r1 with the specified flags\n"
            "Error: The name holds characters that Windows does not allow in a file name.\n"
            "Error: Unable to rename e*f with the specified flags\n"
            "b1 -> b2\n"
            "\n"
            "Files renamed:      2\n"
            "No need to rename:  0\n"
            "Failed renames:     4\n");
  EXPECT_EQ(platform.directory.renameCalls, (std::vector<std::string>{"a1>a2", "b1>b2"}));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"?", "a2", "b2", "c?probe", "e*f", "q\\r1"}));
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
    // Every fault but the early end of the search fails an entry.
    EXPECT_EQ(status, c.printed == kFirstFails ? RunOutcome::kNotAllDone : RunOutcome::kDone);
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

// A subdirectory of the fake tree: an entry of its parent, and walked.
FakeDirectory Folder(const char* name, std::vector<std::string> entries,
                     std::vector<FakeDirectory> subdirectories = {}) {
  FakeDirectory folder;
  folder.name = name;
  folder.entries = std::move(entries);
  for (FakeDirectory& subdirectory : subdirectories) folder.entries.push_back(subdirectory.name);
  folder.subdirectories = std::move(subdirectories);
  return folder;
}

RunOptions Subdirectories(RunOptions options) {
  options.subdirectories = true;
  return options;
}

// Each directory whole, subdirectories first: a directory is renamed only
// after everything below it, so every printed path is true when printed.
TEST_F(RenameRun, WalkRenamesContentsBeforeTheirDirectory) {
  platform.directory.subdirectories = {Folder("adir", {"a2", "keep"}, {Folder("asub", {"a3"})}), Folder("x", {"a4"})};
  EXPECT_EQ(Run({"a1", "adir", "x"}, Subdirectories(Options("*", {{"a", "b"}}))),
            "adir/asub/a3 -> adir/asub/b3\n"
            "adir/a2 -> adir/b2\n"
            "adir/keep does not need to be renamed\n"
            "adir/asub -> adir/bsub\n"
            "x/a4 -> x/b4\n"
            "a1 -> b1\n"
            "adir -> bdir\n"
            "x does not need to be renamed\n"
            "\n"
            "Files renamed:      6\n"
            "No need to rename:  2\n"
            "Failed renames:     0\n");
  const FakeDirectory& renamed = platform.directory.subdirectories[0];
  EXPECT_EQ(renamed.name, "bdir");
  EXPECT_EQ(renamed.subdirectories[0].name, "bsub");
  EXPECT_EQ(renamed.subdirectories[0].entries, std::vector<std::string>{"b3"});
}

// Where the platform asks for byte order, the names and the subdirectories
// of each directory are handled in it, whatever the search's own order.
TEST_F(RenameRun, ByteOrderDecidesTheOrderOfNamesAndSubdirectories) {
  platform.byteOrder = true;
  platform.directory.subdirectories = {Folder("zd", {"a9"}), Folder("Zd", {"a8"})};
  EXPECT_EQ(Run({"b.txt", "a.txt", "B.txt", "a", "zd", "Zd"}, Subdirectories(Options("*", {{"b", "c"}, {"a", "b"}}))),
            "Zd/a8 -> Zd/b8\n"
            "zd/a9 -> zd/b9\n"
            "B.txt does not need to be renamed\n"
            "Zd does not need to be renamed\n"
            "a -> b\n"
            "Error: Unable to rename a.txt to b.txt\n"
            "b.txt -> c.txt\n"
            "zd does not need to be renamed\n"
            "\n"
            "Files renamed:      4\n"
            "No need to rename:  3\n"
            "Failed renames:     1\n");

  // Bytes are unsigned: one above 0x7F does not lift the bytes before it
  // (a\xE9 before b); names that share their first eight bytes still come
  // in byte order, whatever the listing's order.
  platform.directory = FakeDirectory{};
  EXPECT_EQ(Run({"photo_01b", "b", "photo_01a", "a\xE9"}, Options("*", {{"b", "c"}, {"a\xE9", "b"}})),
            "Error: Unable to rename a\xE9 to b\n"
            "b -> c\n"
            "photo_01a does not need to be renamed\n"
            "photo_01b -> photo_01c\n"
            "\n"
            "Files renamed:      2\n"
            "No need to rename:  1\n"
            "Failed renames:     1\n");
}

TEST_F(RenameRun, WithoutTheFlagNoSubdirectoryIsEntered) {
  platform.directory.subdirectories = {Folder("adir", {"a2"})};
  EXPECT_EQ(Run({"adir"}, Options("*", {{"a", "b"}})),
            "adir -> bdir\n\nFiles renamed:      1\nNo need to rename:  0\nFailed renames:     0\n");
  EXPECT_EQ(platform.directory.subdirectories[0].entries, std::vector<std::string>{"a2"});
}

// A folder that cannot be read is reported where the walk meets it, counted
// in a fourth summary line, and the walk goes on.
TEST_F(RenameRun, UnreadableFolderIsReportedAndCounted) {
  FakeDirectory locked = Folder("d1", {"a2"});
  locked.unreadable = true;
  platform.directory.subdirectories = {locked, Folder("d2", {"a3"})};
  EXPECT_EQ(Run({"a1", "d1", "d2"}, Subdirectories(Options("a*", {{"a", "b"}}))),
            "Error: Unable to read the folder d1\n"
            "d2/a3 -> d2/b3\n"
            "a1 -> b1\n"
            "\n"
            "Files renamed:      2\n"
            "No need to rename:  0\n"
            "Failed renames:     0\n"
            "Folders not read:   1\n");
  // Nothing else matches: the folder not read may hold matches, so the
  // summary is printed, not "No files matches".
  platform.directory = FakeDirectory{};
  platform.directory.subdirectories = {locked};
  EXPECT_EQ(Run({"d1"}, Subdirectories(Options("z*", {{"a", "b"}}))),
            "Error: Unable to read the folder d1\n"
            "\nFiles renamed:      0\nNo need to rename:  0\nFailed renames:     0\nFolders not read:   1\n");
}

TEST_F(RenameRun, StopRequestEndsTheWalk) {
  platform.stopAfterRenames = 1;
  platform.directory.subdirectories = {Folder("d1", {"a1", "a2"}), Folder("d2", {"a3"})};
  EXPECT_EQ(Run({"a4", "d1", "d2"}, Subdirectories(Options("*", {{"a", "b"}}))),
            "d1/a1 -> d1/b1\nInterrupted: 4 entries were not handled and 1 folders were not reached.\n"
            "\nFiles renamed:      1\nNo need to rename:  0\nFailed renames:     0\n");
  EXPECT_EQ(platform.directory.renameCalls, std::vector<std::string>{});
  EXPECT_EQ(platform.directory.subdirectories[1].entries, std::vector<std::string>{"a3"});
}

// A walk cut short counts what it left in the directories it had begun (the
// rest of the one at hand and the entries of each folder above it) and the
// folders it listed and did not enter.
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
            "Interrupted: 5 entries were not handled and 1 folders were not reached.\n"
            "\nFiles renamed:      1\nNo need to rename:  0\nFailed renames:     0\n");
}

// A folder moved away before its turn is not entered; one moved while it
// was renamed in is named in a warning after its lines, and so is each
// folder below it that was being walked.
TEST_F(RenameRun, MovedFolderIsNotEnteredOrIsSaid) {
  FakeDirectory gone = Folder("d1", {"a1"});
  gone.moved = true;
  FakeDirectory held = Folder("d2", {"a2", "a3"}, {Folder("in", {"a4"})});
  held.movedAfterRenames = 2;
  platform.directory.subdirectories = {gone, held};
  EXPECT_EQ(Run({"d1", "d2"}, Subdirectories(Options("a*", {{"a", "b"}}))),
            "d2/in/a4 -> d2/in/b4\n"
            "d2/a2 -> d2/b2\n"
            "d2/a3 -> d2/b3\n"
            "Warning: The folder d2 was moved while it was renamed; its lines name it where it was.\n"
            "\nFiles renamed:      3\nNo need to rename:  0\nFailed renames:     0\n");
  EXPECT_TRUE(platform.directory.subdirectories[0].renameCalls.empty());

  platform.directory = FakeDirectory{};
  platform.renamesAsked = 0;
  platform.directory.subdirectories = {Folder("up", {}, {Folder("down", {"a5", "a6"})})};
  platform.directory.subdirectories[0].movedAfterRenames = 1;
  EXPECT_EQ(Run({"up"}, Subdirectories(Options("a*", {{"a", "b"}}))),
            "up/down/a5 -> up/down/b5\n"
            "up/down/a6 -> up/down/b6\n"
            "Warning: The folder up/down was moved while it was renamed; its lines name it where it was.\n"
            "Warning: The folder up was moved while it was renamed; its lines name it where it was.\n"
            "\nFiles renamed:      2\nNo need to rename:  0\nFailed renames:     0\n");
}

// A report that cannot be written stops the run: the renames whose lines
// did not reach it (a line cut short too) are given back, the last first,
// and the run ends with status 1.
TEST_F(RenameRun, ALostReportGivesBackTheRenamesItLacks) {
  platform.directory.entries = {"a1", "a2", "a3", "a4"};
  Output out;
  FakeReportFile& file = WriteIntoFakeReport(out, std::string("a1 -> b1\na2 -> b2\na3 -> b").size());
  EXPECT_EQ(RunRename(Options("*", {{"a", "b"}}), platform, out), RunOutcome::kReportLost);
  EXPECT_EQ(file.bytes, "a1 -> b1\na2 -> b2\na3 -> b");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"a3", "a4", "b1", "b2"}));
  EXPECT_EQ(platform.directory.renameCalls,
            (std::vector<std::string>{"a1>b1", "a2>b2", "a3>b3", "a4>b4", "b4>a4", "b3>a3"}));
}

// Once the report is lost nothing more is renamed: the renames wait for
// their lines when the record of those not yet written is full.
TEST_F(RenameRun, NothingMoreIsRenamedOnceTheReportIsLost) {
  for (int i = 0; i < 3000; ++i) platform.directory.entries.push_back("a" + std::to_string(i));
  Output out;
  WriteIntoFakeReport(out, 0);
  EXPECT_EQ(RunRename(Options("*", {{"a", "b"}}), platform, out), RunOutcome::kReportLost);
  EXPECT_EQ(platform.directory.renameCalls.size(), 2u * 2048);
  std::vector<std::string> before;
  for (int i = 0; i < 3000; ++i) before.push_back("a" + std::to_string(i));
  std::sort(before.begin(), before.end());
  EXPECT_EQ(Entries(), before);
}

// A reader that went away keeps the rule of a closed pipe: the pass goes on.
TEST_F(RenameRun, AReaderThatWentAwayLosesNoRename) {
  platform.directory.entries = {"a1", "a2"};
  Output out;
  WriteIntoFakeReport(out, 0, true);
  EXPECT_EQ(RunRename(Options("*", {{"a", "b"}}), platform, out), RunOutcome::kDone);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"b1", "b2"}));
}

#ifndef QUIBR_UNDER_ADDRESS_SANITIZER
// In a child process: caps the address space 64 MiB above what is in use,
// runs on an endless directory, where a request to stop arrives as the
// search gives the name numbered `stopAfterNames` (-1: none does), and exits
// with 1 when the run ran out of memory, else 0, its output on standard
// error for the death test to match.
[[noreturn]] void ExitWithTheRun(const RunOptions& options, FakePlatform& platform) {
  Output out;
  RunOutcome outcome = RunRename(options, platform, out);
  std::fputs(out.pending.c_str(), stderr);
  std::exit(outcome == RunOutcome::kOutOfMemory ? 1 : 0);
}

[[noreturn]] void CollectUnderAMemoryLimit(long stopAfterNames) {
  CapAddressSpace(size_t{64} << 20);
  RunOptions options;
  options.filePattern = "*";
  options.truncateLength = 5;
  FakePlatform platform;
  platform.directory.endless = true;
  platform.stopAfterNames = stopAfterNames;
  ExitWithTheRun(options, platform);
}
#endif

// Memory runs out while collecting from a directory without end: the run
// says so and the process fails, instead of printing a summary of nothing.
TEST_F(RenameRun, OutOfMemoryWhileCollecting) {
#ifdef QUIBR_UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer cannot run under a small address-space limit";
#else
  EXPECT_EXIT(CollectUnderAMemoryLimit(-1), testing::ExitedWithCode(1), "^Error: Out of memory\\.\n$");
#endif
}

#ifndef QUIBR_UNDER_ADDRESS_SANITIZER
// In a child process: numbers 300,000 names with the address space capped
// 256 KiB above what is in use once they are collected.
[[noreturn]] void NumberUnderAMemoryLimit() {
  RunOptions options;
  options.filePattern = "*";
  options.operations[0].kind = OperationKind::kNumber;
  ReadNumberTemplate("f_#", &options.operations[0].numbering);
  options.operationCount = 1;
  options.numbersEntries = true;
  FakePlatform platform;
  platform.directory.endless = true;
  platform.directory.searchEndsAfter = 300000;
  platform.directory.roomAfterSearch = size_t{256} << 10;
  ExitWithTheRun(options, platform);
}
#endif

// Memory runs out while the names are numbered: as while collecting, the
// run says so before any rename and the process fails.
TEST_F(RenameRun, OutOfMemoryWhileNumbering) {
#ifdef QUIBR_UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer cannot run under a small address-space limit";
#else
  // A fresh process: the memory that earlier tests freed would count as room.
  std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(NumberUnderAMemoryLimit(), testing::ExitedWithCode(1), "^Error: Out of memory\\.\n$");
  GTEST_FLAG_SET(death_test_style, style);
#endif
}

// A request to stop while collecting from a directory without end ends the
// collecting, as one before the first rename does: nothing is renamed and
// the summary counts nothing.
TEST_F(RenameRun, StopRequestEndsCollectingFromADirectoryWithoutEnd) {
#ifdef QUIBR_UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer cannot run under a small address-space limit";
#else
  // The 1,000 names collected, and a million more counted.
  EXPECT_EXIT(CollectUnderAMemoryLimit(1000), testing::ExitedWithCode(0),
              "^Interrupted: 1049576 entries were not handled\\.\n"
              "\nFiles renamed:      0\nNo need to rename:  0\nFailed renames:     0\n$");
#endif
}

}  // namespace
