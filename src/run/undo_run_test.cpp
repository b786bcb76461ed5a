#include "run/undo_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "support/platform_fake.h"
#include "support/report_file_fake.h"
#include "run/rename_run.h"

namespace {

const char kBannerLine[] = "Quibrel Renamer v1.01";
const std::string kBanner = "Quibrel Renamer v1.01\n\n";

std::string Summary(int renamed, int noNeed, int failed) {
  return "\nFiles renamed:      " + std::to_string(renamed) + "\nNo need to rename:  " + std::to_string(noNeed) +
         "\nFailed renames:     " + std::to_string(failed) + "\n";
}

// A directory of the fake in one comparable text: its entries in name
// order, each subdirectory's own after it.
std::string Tree(const FakeDirectory& directory, const std::string& indent = "") {
  std::vector<std::string> entries = directory.entries;
  std::sort(entries.begin(), entries.end());
  std::string shown;
  for (const std::string& entry : entries) {
    shown += indent + entry + "\n";
    for (const FakeDirectory& subdirectory : directory.subdirectories) {
      if (subdirectory.name == entry) shown += Tree(subdirectory, indent + "  ");
    }
  }
  return shown;
}

FakeDirectory Folder(const std::string& name, std::vector<std::string> entries,
                     std::vector<FakeDirectory> subdirectories = {}) {
  FakeDirectory directory;
  directory.name = name;
  directory.entries = std::move(entries);
  for (const FakeDirectory& subdirectory : subdirectories) directory.entries.push_back(subdirectory.name);
  directory.subdirectories = std::move(subdirectories);
  return directory;
}

RunOptions UndoOptions(const char* report, const char* pattern = nullptr, bool preview = false) {
  RunOptions options;
  options.undoReport = report;
  options.filePattern = pattern;
  options.listOnly = preview;
  return options;
}

std::string Undo(FakePlatform& platform, const RunOptions& options) {
  Output out;
  EXPECT_NE(RunUndo(options, kBannerLine, platform, out), RunOutcome::kOutOfMemory);
  return out.pending;
}

std::string RunAndReport(FakePlatform& platform, const RunOptions& options) {
  Output out;
  RunRename(options, platform, out);
  return kBanner + out.pending;
}

RunOptions RenameOptions(std::vector<RenameOperation> operations, int truncateLength = -1, bool walk = false) {
  RunOptions options;
  options.filePattern = "*";
  for (const RenameOperation& operation : operations) options.operations[options.operationCount++] = operation;
  options.truncateLength = truncateLength;
  options.subdirectories = walk;
  return options;
}

std::vector<std::string> Numbered(const char* stem, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(stem + std::to_string(i));
  return names;
}

// The undo's own report that cannot be written: the renames whose lines it
// lacks are made again (folder by folder, before the undo leaves one), and
// the undo ends with status 1.
TEST(UndoRun, ALostReportOfTheUndoTakesBackItsRenames) {
  FakePlatform platform;
  platform.directory = Folder("", {"a0"}, {Folder("d", {"a1", "a2"})});
  platform.files["run.txt"] = RunAndReport(platform, RenameOptions({{"a", "b"}}, -1, true));
  Output out;
  FakeReportFile& file = WriteIntoFakeReport(out, std::string("b0 -> a0\nd/b2 -> d/").size());
  EXPECT_EQ(RunUndo(UndoOptions("run.txt"), kBannerLine, platform, out), RunOutcome::kReportLost);
  EXPECT_EQ(file.bytes, "b0 -> a0\nd/b2 -> d/");
  EXPECT_EQ(Tree(platform.directory), "a0\nd\n  b1\n  b2\n");
}

struct RoundTrip {
  const char* what;
  FakeDirectory tree;
  RunOptions options;
};

// The run, its undo from the saved report, and the undo's own undo: the
// tree the run began with, then the tree the run left.
TEST(UndoRun, RoundTripsOnTheFake) {
  const RoundTrip kTrips[] = {
      {"collisions", Folder("", {"a1", "b1", "a2"}), RenameOptions({{"a", "b"}})},
      {"a chain", Folder("", {"x3", "y3"}), RenameOptions({{"y", "z"}, {"x", "y"}})},
      {"a chain and a cycle", Folder("", {"a1", "b1", "x3", "y3"}),
       RenameOptions({{"y", "z"}, {"x", "y"}, {"a", "_"}, {"b", "a"}, {"_", "b"}})},
      {"forty names onto one", Folder("", Numbered("f", 40)), RenameOptions({}, 1)},
      {"a walk renaming folders after their contents",
       Folder("", {"a0"}, {Folder("a1", {"a2", "b2"}, {Folder("a3", {"a4"})}), Folder("b1", {"a5"})}),
       RenameOptions({{"a", "c"}}, -1, true)},
  };
  for (const RoundTrip& trip : kTrips) {
    SCOPED_TRACE(trip.what);
    FakePlatform platform;
    platform.directory = trip.tree;
    std::string before = Tree(platform.directory);
    platform.files["run.txt"] = RunAndReport(platform, trip.options);
    std::string after = Tree(platform.directory);
    ASSERT_NE(after, before);
    platform.files["undo.txt"] = kBanner + Undo(platform, UndoOptions("run.txt"));
    EXPECT_EQ(Tree(platform.directory), before) << platform.files["run.txt"] << platform.files["undo.txt"];
    Undo(platform, UndoOptions("undo.txt"));
    EXPECT_EQ(Tree(platform.directory), after);
  }
}

// y3 -> z3 freed y3 for x3: only the last rename undone first frees z3's
// old name again.
TEST(UndoRun, LinesAreUndoneLastFirst) {
  FakePlatform platform;
  platform.directory.entries = {"z3", "y3"};
  platform.files["r"] = kBanner + "y3 -> z3\nx3 -> y3\n" + Summary(2, 0, 0);
  EXPECT_EQ(Undo(platform, UndoOptions("r")), "y3 -> x3\nz3 -> y3\n" + Summary(2, 0, 0));
  EXPECT_EQ(Tree(platform.directory), "x3\ny3\n");
}

TEST(UndoRun, ReportsAppendedAreUndoneLastFirst) {
  FakePlatform platform;
  platform.directory.entries = {"c"};
  platform.files["r"] = kBanner + "a -> b\n" + Summary(1, 0, 0) + kBanner + "b -> c\n" + Summary(1, 0, 0);
  EXPECT_EQ(Undo(platform, UndoOptions("r")), "c -> b\nb -> a\n" + Summary(2, 0, 0));
  EXPECT_EQ(Tree(platform.directory), "a\n");
}

// The whole report is checked first: a line whose names no entry bears (an
// entry renamed or removed since), or whose old name another entry has
// taken since, does not fit, and then nothing is renamed, not even the
// lines that fit; /L prints the same.
TEST(UndoRun, LinesThatDoNotFitRenameNothing) {
  FakePlatform platform;
  platform.directory.entries = {"c1", "a2", "c2", "moved"};
  platform.files["r"] = kBanner + "a1 -> c1\na2 -> c2\na3 -> c3\na4 -> c4\n" + Summary(4, 0, 0);
  const std::string refusal =
      "Error: Unable to rename c4 to a4\nError: Unable to rename c3 to a3\n"
      "Error: Unable to rename c2 to a2\nError: 3 lines of r do not fit the entries here; nothing was renamed.\n";
  EXPECT_EQ(Undo(platform, UndoOptions("r")), refusal);
  EXPECT_EQ(Tree(platform.directory), "a2\nc1\nc2\nmoved\n");
  EXPECT_EQ(Undo(platform, UndoOptions("r", nullptr, true)), refusal);
  // A line whose folder is no entry's name holds neither name either.
  platform.files["r2"] = kBanner + "d/a5 -> d/c5\nc0 -> c1\n" + Summary(2, 0, 0);
  EXPECT_EQ(Undo(platform, UndoOptions("r2")),
            "Error: Unable to rename d/c5 to d/a5\nError: 1 line of r2 does not fit the entries here; nothing was "
            "renamed.\n");
  EXPECT_EQ(Tree(platform.directory), "a2\nc1\nc2\nmoved\n");
}

// The system takes an entry's short name for that entry: an old name that
// one is (in any letter case where the folder folds it) is taken, though no
// entry is listed under it, so the report does not fit and a1 is not
// renamed either; /L foresees the same.
TEST(UndoRun, AnOldNameThatIsAnEntrysShortNameIsTaken) {
  for (bool folds : {false, true}) {
    SCOPED_TRACE(folds);
    FakePlatform platform;
    platform.directory.entries = {"report.docx", "new.txt", "a1"};
    platform.directory.shortNames = {{"report.docx", "REPO~PAJ.DOC"}};
    platform.directory.foldsCase = folds;
    const std::string shortName = folds ? "repo~paj.doc" : "REPO~PAJ.DOC";
    platform.files["r"] = kBanner + shortName + " -> new.txt\nz1 -> a1\n" + Summary(2, 0, 0);
    const std::string refusal = "Error: Unable to rename new.txt to " + shortName +
                                "\nError: 1 line of r does not fit the entries here; nothing was renamed.\n";
    EXPECT_EQ(Undo(platform, UndoOptions("r", nullptr, true)), refusal);
    EXPECT_EQ(Undo(platform, UndoOptions("r")), refusal);
    EXPECT_EQ(Tree(platform.directory), "a1\nnew.txt\nreport.docx\n");
  }
}

// The check answers most lines from the folder's listing and holds their
// renames back from its store of moves till a line needs the store: each
// line must still see every rename foreseen before it. Here two thousand
// lines pass before one whose old name an earlier undone line took back.
TEST(UndoRun, ANameGivenBackTwiceDoesNotFit) {
  FakePlatform platform;
  std::vector<std::string> entries = Numbered("n", 2000);
  entries.push_back("x");
  platform.directory = Folder("", entries);
  std::string lines;
  for (int i = 0; i < 2000; ++i) lines += "o" + std::to_string(i) + " -> n" + std::to_string(i) + "\n";
  platform.files["r"] = kBanner + lines + Summary(2000, 0, 0) + kBanner + "o7 -> x\n" + Summary(1, 0, 0);
  std::string before = Tree(platform.directory);
  EXPECT_EQ(Undo(platform, UndoOptions("r")),
            "Error: Unable to rename n7 to o7\nError: 1 line of r does not fit the entries here; nothing was renamed.\n");
  EXPECT_EQ(Tree(platform.directory), before);
  // Without the second run's line every line fits, in one folder and below.
  platform.directory = Folder("", {"n1", "n2", "e"}, {Folder("e", {"m1"})});
  platform.files["r2"] = kBanner + "o1 -> n1\nd/l1 -> d/m1\nd -> e\no2 -> n2\n" + Summary(4, 0, 0);
  EXPECT_EQ(Undo(platform, UndoOptions("r2")), "n2 -> o2\ne -> d\nd/m1 -> d/l1\nn1 -> o1\n" + Summary(4, 0, 0));
  EXPECT_EQ(Tree(platform.directory), "d\n  l1\no1\no2\n");
}

// An undo cut short leaves lines undone: their old name is back and their
// new one free, so a second undo counts them as needing no rename.
TEST(UndoRun, ALineUndoneAlreadyNeedsNoRename) {
  FakePlatform platform;
  platform.directory = Folder("", {"a1", "a2", "c3"}, {Folder("d", {"a4"})});
  platform.files["r"] = kBanner + "a1 -> c1\na2 -> c2\na3 -> c3\nd/a4 -> d/c4\n" + Summary(4, 0, 0);
  EXPECT_EQ(Undo(platform, UndoOptions("r")),
            "d/a4 does not need to be renamed\nc3 -> a3\na2 does not need to be renamed\n"
            "a1 does not need to be renamed\n" + Summary(1, 3, 0));
  EXPECT_EQ(Tree(platform.directory), "a1\na2\na3\nd\n  a4\n");
}

// The pattern's directory part is where the report's paths start; its last
// part must match the name the entry bears now, after the arrow.
TEST(UndoRun, ThePatternNarrowsTheUndo) {
  FakePlatform platform;
  platform.directory = Folder("", {"b.jpg"}, {Folder("photos", {"b.jpg", "d.txt"}, {Folder("2019", {"f.jpg"})})});
  platform.files["r"] = kBanner + "a.jpg -> b.jpg\nc.jpg -> d.txt\n2019/e.txt -> 2019/f.jpg\n" + Summary(3, 0, 0);
  EXPECT_EQ(Undo(platform, UndoOptions("r", "photos/*.jpg")),
            "2019/f.jpg -> 2019/e.txt\nb.jpg -> a.jpg\n" + Summary(2, 0, 0));
  EXPECT_EQ(Tree(platform.directory), "b.jpg\nphotos\n  2019\n    e.txt\n  a.jpg\n  d.txt\n");
  // Without a pattern the report's paths start in the current directory.
  EXPECT_EQ(Undo(platform, UndoOptions("r")),
            "Error: Unable to rename 2019/f.jpg to 2019/e.txt\nError: Unable to rename d.txt to c.jpg\n"
            "Error: 2 lines of r do not fit the entries here; nothing was renamed.\n");
}

// On POSIX a name may hold " -> ": the reading is the one whose new name an
// entry bears and whose old name none does.
TEST(UndoRun, ANameHoldingTheArrow) {
  FakePlatform platform;
  platform.directory.entries = {"x -> b", "c"};
  platform.files["r"] = kBanner + "a -> b -> x -> b\n" + Summary(1, 0, 0);
  EXPECT_EQ(Undo(platform, UndoOptions("r")), "x -> b -> a -> b\n" + Summary(1, 0, 0));
  EXPECT_EQ(Tree(platform.directory), "a -> b\nc\n");

  // Both readings' new names are entries, but one reading's old name is
  // taken since: only the other's rename can have left this state.
  platform.directory.entries = {"c", "a", "b -> c"};
  platform.files["r2"] = kBanner + "a -> b -> c\n" + Summary(1, 0, 0);
  EXPECT_EQ(Undo(platform, UndoOptions("r2")), "c -> a -> b\n" + Summary(1, 0, 0));
  EXPECT_EQ(Tree(platform.directory), "a\na -> b\nb -> c\n");

  // Two readings fit now: no name is guessed.
  platform.directory.entries = {"x -> b", "b"};
  EXPECT_EQ(Undo(platform, UndoOptions("r")),
            "Error: Unable to tell the two names apart in a -> b -> x -> b\n" + Summary(0, 0, 1));
  // None fits, nor was any undone: the line does not fit.
  platform.directory.entries = {"q"};
  EXPECT_EQ(Undo(platform, UndoOptions("r")),
            "Error: Unable to tell the two names apart in a -> b -> x -> b\n"
            "Error: 1 line of r does not fit the entries here; nothing was renamed.\n");
  // One reading was undone already: its old name is back, its new one free.
  platform.directory.entries = {"a -> b"};
  EXPECT_EQ(Undo(platform, UndoOptions("r")), "a -> b does not need to be renamed\n" + Summary(0, 1, 0));
  EXPECT_EQ(Tree(platform.directory), "a -> b\n");
  // No reading's new name matches the pattern: not the undo's to touch.
  platform.directory.entries = {"x -> b"};
  EXPECT_EQ(Undo(platform, UndoOptions("r", "q*")), Summary(0, 0, 0));
  EXPECT_EQ(Tree(platform.directory), "x -> b\n");
}

TEST(UndoRun, AFileThatIsNoReportRenamesNothing) {
  FakePlatform platform;
  platform.directory.entries = {"b"};
  platform.files["preview"] = kBanner + "Preview: no entry is renamed.\na -> b\n" + Summary(1, 0, 0);
  platform.files["stray"] = kBanner + "c -> d\n" + "a\nb -> c\n" + Summary(1, 0, 0);
  platform.files["wide"] = std::string("\xFF\xFEQ\0\x41\x01", 6);  // U+0141 has no form
  struct {
    const char* path;
    std::string printed;
  } cases[] = {
      {"missing", "Error: Unable to read missing\n"},
      {"preview", "Error: preview is not a report of a run of this program.\n"},
      {"stray", "Error: Line 4 of stray is not a line of a report; nothing was renamed.\n"},
      {"wide", "Error: The report wide holds characters that the console's code page cannot show.\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Undo(platform, UndoOptions(c.path)), c.printed);
  EXPECT_TRUE(platform.directory.renameCalls.empty());
}

TEST(UndoRun, AUtf16ReportIsReadInTheConsolesCodePage) {
  FakePlatform platform;
  platform.directory.entries = {"b\xE9"};
  std::string text = kBanner + "a -> b\xE9\n" + Summary(1, 0, 0);
  std::string bytes = "\xFF\xFE";
  for (char c : text) bytes += std::string{c, '\0'};
  platform.files["r"] = bytes;
  EXPECT_EQ(Undo(platform, UndoOptions("r")), "b\xE9 -> a\n" + Summary(1, 0, 0));
}

TEST(UndoRun, AStopRequestFinishesTheLineAtHand) {
  FakePlatform platform;
  platform.directory.entries = {"b1", "b2", "b3", "other"};
  platform.stopAfterRenames = 1;
  platform.files["r"] = kBanner + "a1 -> b1\nz -> other\na2 -> b2\na3 -> b3\n" + Summary(4, 0, 0);
  EXPECT_EQ(Undo(platform, UndoOptions("r", "b*")),
            "b3 -> a3\nInterrupted: 2 entries were not handled.\n" + Summary(1, 0, 0));
}

// The preview of an undo must print the undo's report, renaming nothing,
// also where one entry moves twice, a name is given back and taken again,
// and a folder's lines follow the undo of its own rename.
struct PreviewScenario {
  const char* what;
  FakeDirectory tree;
  std::string report;
  const char* pattern;
  void (*prepare)(FakeDirectory& directory);
};

void Plain(FakeDirectory&) {}

TEST(UndoRun, PreviewPrintsTheUndosReport) {
  const PreviewScenario kScenarios[] = {
      {"a chain through one name over three reports", Folder("", {"x", "c"}),
       kBanner + "b -> x\n" + Summary(1, 0, 0) + kBanner + "a -> b\n" + Summary(1, 0, 0) + kBanner + "b -> c\n" +
           Summary(1, 0, 0),
       nullptr, Plain},
      {"an entry gone, a name taken, a rename refused", Folder("", {"c2", "a2", "c3", "c4"}),
       kBanner + "a1 -> c1\na2 -> c2\na3 -> c3\na4 -> c4\n" + Summary(4, 0, 0), nullptr,
       [](FakeDirectory& d) {
         d.refused = {"c3"};
         d.renameError["c3"] = EACCES;
       }},
      {"a folder renamed back before its lines", Folder("", {}, {Folder("c1", {"c2"})}),
       kBanner + "a1/a2 -> a1/c2\na1 -> c1\n" + Summary(2, 0, 0), nullptr, Plain},
      {"a folder's old name taken: its lines find no folder", Folder("", {}, {Folder("c1", {"c2"}), Folder("a1", {})}),
       kBanner + "a1/a2 -> a1/c2\na1 -> c1\n" + Summary(2, 0, 0), nullptr, Plain},
      {"a name holding the arrow, one reading fitting only after a later line", Folder("", {"x -> b", "q"}),
       kBanner + "a -> b -> x -> b\nb -> q\n" + Summary(2, 0, 0), nullptr, Plain},
      {"a line undone already", Folder("", {"a1", "c2"}), kBanner + "a1 -> c1\na2 -> c2\n" + Summary(2, 0, 0),
       nullptr, Plain},
      {"a case-only change where names fold case", Folder("", {"ABC"}), kBanner + "abc -> ABC\n" + Summary(1, 0, 0),
       nullptr, [](FakeDirectory& d) { d.foldsCase = true; }},
  };
  for (const PreviewScenario& scenario : kScenarios) {
    SCOPED_TRACE(scenario.what);
    FakePlatform platform;
    platform.directory = scenario.tree;
    scenario.prepare(platform.directory);
    platform.files["r"] = scenario.report;
    std::string before = Tree(platform.directory);
    std::string preview = Undo(platform, UndoOptions("r", scenario.pattern, true));
    EXPECT_EQ(Tree(platform.directory), before);
    EXPECT_TRUE(platform.directory.renameCalls.empty());
    std::string real = Undo(platform, UndoOptions("r", scenario.pattern));
    EXPECT_EQ(preview, real);
  }
}

}  // namespace
