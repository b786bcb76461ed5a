/*
 * Builds report texts in memory and checks what the parser makes of them: which lines are renames,
 * where a line's names part, how long its folder is, and which encoding the raw bytes are in. The
 * rules for whole reports are rows of one table, which a helper runs through ReadReports and turns
 * into plain strings, so that a row states its expected lines as readable text. The folder test
 * feeds the byte offsets of such a reading to SplitAt and FolderLengthAt and compares the two. The
 * constants at the top must stay defined above the table built from them, because such objects are
 * initialized in the order of their definitions.
 */
#include "run/undo_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kBanner = "Quibrel Renamer v1.01\n\n";
// Begins with a line break because the blank line before the counts belongs to the summary; the
// text in front of it has already ended its own line. It equals SummaryOf(1, 0, 0), and a row
// without any rename can use it too, since a count higher than the lines listed is accepted.
const std::string kSummary = "\nFiles renamed:      1\nNo need to rename:  0\nFailed renames:     0\n";

// The summary of `renamed`, `noNeed` and `failed` entries.
std::string SummaryOf(int renamed, int noNeed, int failed) {
  return "\nFiles renamed:      " + std::to_string(renamed) + "\nNo need to rename:  " + std::to_string(noNeed) +
         "\nFailed renames:     " + std::to_string(failed) + "\n";
}

// ReportRules keeps its model by pointer, so the models are constants that last as long as the
// program.
const CharModel kSingleByte = SingleByteModel();
// In code page 932 the bytes 0x95 0x5C are one character, whose second byte has the value of a
// backslash. A search for separators that looked at single bytes would cut a name in the middle of
// it.
const CharModel kCodePage932 = ModelForCodePage(932, nullptr);

// The banner argument has no line end and must equal the first line of kBanner; otherwise no
// report would be found in the texts built from it.
ReportRules PosixRules() { return MakeReportRules(kSingleByte, "/", '/', "Quibrel Renamer v1.01"); }
// Three bytes separate the parts of a path here, but a line is printed with the backslash alone,
// so `2019/a -> 2019/b` and `c:a -> c:b` are stray lines under these rules. The result holds a
// pointer to a model, so pass one of the constants above and not a temporary.
ReportRules WindowsRules(const CharModel& model = kSingleByte) {
  return MakeReportRules(model, "\\/:", '\\', "Quibrel Renamer v1.01");
}

// What a reading gave: the verdict, the stray line's number, and each
// rename line with the arrow that parts it shown as " => " (or "? " before
// a line that parts more than one way).
struct Reading {
  ReportReading verdict;
  // Stays 0 unless ReadReports writes it, and has a meaning only for the two verdicts that name a
  // line.
  int strayLine;
  std::vector<std::string> renames;
};

// Runs ReadReports once and copies the lines it found out of `text`, so the result does not depend
// on the text living on. The lines are taken over whatever the verdict is, which lets the table
// check them for refused texts as well.
Reading Read(const std::string& text, const ReportRules& rules = PosixRules()) {
  Reading reading{ReportReading::kRead, 0, {}};
  std::vector<RenameLine> lines;
  reading.verdict = ReadReports(text, rules, lines, &reading.strayLine);
  for (const RenameLine& line : lines) {
    std::string shown = text.substr(line.start, line.length);
    // kSeveralSplits is a marker and no offset, so it has to be ruled out before the arrow is used
    // as a position: std::string::replace throws when the position lies past the end.
    if (line.arrow == kSeveralSplits) {
      shown = "? " + shown;
    } else {
      // The arrow counts from the start of the line, not of the text. Both arrows are four bytes
      // long, so the rest of the line stays in place: `a1 -> c1` has its arrow at byte 2 and
      // becomes `a1 => c1`. In `x/a -> b -> x/c` the mark goes to byte 8, which shows that the
      // second arrow was the one chosen.
      shown.replace(line.arrow, 4, " => ");
    }
    reading.renames.push_back(shown);
  }
  return reading;
}

// An aggregate filled by position: a row may leave off the last two members, but one that sets
// `rules` has to write a strayLine before it, 0 where none is expected.
struct ReadingCase {
  const char* what;
  std::string text;
  ReportReading verdict;
  // Written as Read shows them. Empty in a row whose verdict is not kRead, even where an earlier
  // report in the same text has sound rename lines: one stray line gives up the whole text.
  std::vector<std::string> renames;
  // Counted through the whole text, with the banners, blank lines and summaries of earlier
  // reports.
  int strayLine = 0;
  ReportRules rules = PosixRules();
};

// Short names for the table. kStray and kAmbiguous are the two verdicts that come with a line
// number.
const ReportReading kRead = ReportReading::kRead;
const ReportReading kNoRun = ReportReading::kNoRun;
const ReportReading kStray = ReportReading::kStrayLine;
const ReportReading kAmbiguous = ReportReading::kAmbiguousLine;

// Accepted once, before the entries; a second one, or one among the entries, is a stray line.
// After it, a line of the no-need form is no entry of its own: with an arrow it can only be a
// rename, and without one it is stray.
const std::string kQuiet = "Quiet: the entries that need no renaming are counted, not listed.\n";
// Begins a report of help. The row that uses it adds an indented sample line with an arrow in it,
// which must not be taken for a rename.
const std::string kUsage = "Usage: quibr [/R from_string to_string] [/D string] [/T number] files\n";

const ReadingCase kReadings[] = {
    {"every form of a run's entries; only the rename lines count",
     kBanner + "a1 -> c1\nb does not need to be renamed\nError: Unable to rename x1 to c1\n"
               "Error: Replace string is empty.\nError: The new name is too long.\n"
               "Error: Unable to rename q with the specified flags\n"
               "Error: Unable to rename s to S; it is now named .quibr-7-0\n" + SummaryOf(1, 1, 3),
     kRead, {"a1 => c1"}},
    {"reports appended one after another, a preview's passed over",
     kBanner + "a -> b\n" + kSummary + kBanner + "Preview: no entry is renamed.\nb -> c\n" + kSummary + kBanner +
         "c -> d\n" + kSummary,
     kRead, {"a => b", "c => d"}},
    {"a file of previews, refusals, help and a banner alone holds no run",
     kBanner + "Preview: no entry is renamed.\na -> b\n" + kSummary + kBanner + "Error: No files specified.\n" +
         kBanner + kUsage + "\n hello_read_this_file_first.txt -> _read_.txt\n" + kBanner + kBanner +
         "Preview: no entry is renamed.\nError: Unable to read r.txt\n" + kBanner +
         "Error: Expected argument for flag U\n" + kBanner + "Invalid flag: /x\n",
     kNoRun, {}},
    {"an empty file", "", kNoRun, {}},
    {"no banner", "a -> b\n", kNoRun, {}},
    {"a run that matched nothing, or only . and .., is a run", kBanner + "No files matches *.x\n" + kBanner + kSummary,
     kRead, {}},
    {"repeated patterns before a Windows run",
     kBanner + "Error: Files are already specified as *.txt\nx.doc -> .doc\n" + kSummary,
     kRead, {"x.doc => .doc"}, 0, WindowsRules()},
    {"an interrupted run", kBanner + "a -> b\nInterrupted: 3 entries were not handled.\n" + kSummary, kRead,
     {"a => b"}},
    {"an interrupted walk", kBanner + "d/a -> d/b\nInterrupted: 3 entries were not handled and 2 folders were not reached.\n" +
         kSummary, kRead, {"d/a => d/b"}},
    {"an interrupted line with no count of folders",
     kBanner + "a -> b\nInterrupted: 3 entries were not handled and  folders were not reached.\n" + kSummary, kStray,
     {}, 4},
    {"a folder moved during the walk",
     kBanner + "d/a -> d/b\nWarning: The folder d was moved while it was renamed; its lines name it where it was.\n" +
         kSummary, kRead, {"d/a => d/b"}},
    {"a walk: paths, a folder not read and the fourth summary line",
     kBanner + "2019/trip/a -> 2019/trip/b\nError: Unable to read the folder 2019/x\n2019 -> 2020\n" + SummaryOf(2, 0, 0) +
         "Folders not read:   1\n",
     kRead, {"2019/trip/a => 2019/trip/b", "2019 => 2020"}},
    {"an undo's own report", kBanner + "Error: Unable to tell the two names apart in a -> b -> c\nz -> y\n" + SummaryOf(1, 0, 1),
     kRead, {"z => y"}},
    {"memory ran out after some entries", kBanner + "a -> b\nError: Out of memory.\n", kRead, {"a => b"}},

    {"a report saved with Windows line ends", "Quibrel Renamer v1.01\r\n\r\na -> b\r\n\r\nFiles renamed:      1\r\n",
     kRead, {"a => b"}},
    {"a carriage return ends a name in a report with POSIX line ends", kBanner + "a -> b\r\n" + kSummary, kRead,
     {"a => b\r"}},
    {"a line without its carriage return in a Windows report", "Quibrel Renamer v1.01\r\n\r\na -> b\n", kStray, {}, 3},
    {"a last line without its line end was cut", kBanner + "a -> b\nc -> d", kRead, {"a => b"}},
    {"a report cut off, then the next", kBanner + "a -> b\n" + kBanner + "c -> d\n" + kSummary, kRead,
     {"a => b", "c => d"}},

    {"a name with a line break", kBanner + "a\nb -> c\n", kStray, {}, 3},
    {"a rewrite's message followed by no failure line", kBanner + "Error: Replace string is empty.\nq -> r\n", kStray,
     {}, 4},
    {"a summary line among the entries", kBanner + "Files renamed:      1\na -> b\n", kStray, {}, 3},
    {"a line after the summary", kBanner + "a -> b\n" + kSummary + "c -> d\n", kStray, {}, 8},
    {"a line before the first banner", "notes\n" + kBanner + "a -> b\n", kStray, {}, 1},
    {"a blank line that begins no summary", kBanner + "a -> b\n\nc -> d\n", kStray, {}, 5},
    {"no blank line after the banner", "Quibrel Renamer v1.01\na -> b\n", kStray, {}, 2},
    {"a NUL byte", kBanner + std::string("a -> b\0c\n", 9), kStray, {}, 3},
    {"the two names in different folders", kBanner + "x/a -> y/b\n", kStray, {}, 3},
    {"a path that leaves the start", kBanner + "../a -> ../b\n", kStray, {}, 3},
    {"an absolute path", kBanner + "/a -> /b\n", kStray, {}, 3},
    {"a name no search gives", kBanner + "x -> ..\n", kStray, {}, 3},
    {"a name longer than a name buffer", kBanner + std::string(260, 'a') + " -> b\n", kStray, {}, 3},
    {"a Windows line with a slash", kBanner + "2019/a -> 2019/b\n", kStray, {}, 3, WindowsRules()},
    {"a Windows line with a drive", kBanner + "c:a -> c:b\n", kStray, {}, 3, WindowsRules()},

    {"a Windows walk's paths", kBanner + "2019\\a -> 2019\\b\n", kRead, {"2019\\a => 2019\\b"}, 0, WindowsRules()},
    {"code page 932: a second byte 0x5C is no separator", kBanner + "\x95\x5C" "a -> \x95\x5C" "b\n", kRead,
     {"\x95\x5C" "a => \x95\x5C" "b"}, 0, WindowsRules(kCodePage932)},
    {"a name holding the arrow", kBanner + "a -> b -> c\n", kRead, {"? a -> b -> c"}},
    {"only one reading keeps both names in one folder", kBanner + "x/a -> b -> x/c\n", kRead, {"x/a -> b => x/c"}},
    // A line that fits another form and parts as a rename too is read as the
    // summary's counts leave it; where they do not tell, it is ambiguous.
    {"the counts read a line of another form with an arrow as that form",
     kBanner + "a -> b does not need to be renamed\n" + SummaryOf(0, 1, 0), kRead, {}},
    {"a report cut before its summary cannot tell a line of another form with an arrow",
     kBanner + "a -> b does not need to be renamed\n", kAmbiguous, {}, 3},
    {"a name that reads as a folder's warning, decided by the count of renames",
     kBanner + "Warning: The folder x was moved while it was renamed; its lines name it where it was..bak -> "
               "Warning: The folder x was moved while it was renamed; its lines name it where it was.\n"
               "plain.bak -> plain\n" + SummaryOf(2, 0, 0),
     kRead, {"Warning: The folder x was moved while it was renamed; its lines name it where it was..bak => "
             "Warning: The folder x was moved while it was renamed; its lines name it where it was.", "plain.bak => plain"}},
    {"a first line that reads as a repeated pattern",
     kBanner + "Error: Files are already specified as photo.bak -> Error: Files are already specified as photo\n" +
         SummaryOf(1, 0, 0),
     kRead, {"Error: Files are already specified as photo.bak => Error: Files are already specified as photo"}},
    {"a line that reads as a repeated pattern before a refusal is one",
     kBanner + "Error: Files are already specified as a -> b\nError: No files specified.\n", kNoRun, {}},
    {"names that read as failures, no need and a folder not read, decided by the counts",
     kBanner + "Error: Unable to rename x to y.bak -> Error: Unable to rename x to y\n"
               "Error: Unable to read the folder k.bak -> Error: Unable to read the folder k\n"
               "x does not need to be renamed.bak -> x does not need to be renamed\n"
               "Error: Unable to tell the two names apart in k.bak -> Error: Unable to tell the two names apart in k\n" +
         SummaryOf(4, 0, 0),
     kRead, {"Error: Unable to rename x to y.bak => Error: Unable to rename x to y",
             "Error: Unable to read the folder k.bak => Error: Unable to read the folder k",
             "x does not need to be renamed.bak => x does not need to be renamed",
             "Error: Unable to tell the two names apart in k.bak => Error: Unable to tell the two names apart in k"}},
    {"first lines that read as a report's end are renames when the report goes on",
     kBanner + "No files matches a.bak -> No files matches a\n" + SummaryOf(1, 0, 0) + kBanner +
         "Invalid flag: a.bak -> Invalid flag: a\n" + SummaryOf(1, 0, 0) + kBanner + "c -> d\n"
         "Error: 2 lines of r.bak -> Error: 2 lines of r do not fit the entries here; nothing was renamed.\n" +
         SummaryOf(2, 0, 0),
     kRead, {"No files matches a.bak => No files matches a", "Invalid flag: a.bak => Invalid flag: a", "c => d",
             "Error: 2 lines of r.bak => Error: 2 lines of r do not fit the entries here; nothing was renamed."}},
    {"a line that may end the report, and nothing follows", kBanner + "No files matches a -> b\n", kAmbiguous, {}, 3},
    {"one decision leads to the next",
     kBanner + "a -> b does not need to be renamed\nError: Unable to rename c -> d to e\n" + SummaryOf(1, 1, 0),
     kRead, {"Error: Unable to rename c => d to e"}},
    {"counts that allow either line to be the rename",
     kBanner + "a -> b does not need to be renamed\nc -> d does not need to be renamed\n" + SummaryOf(1, 1, 0),
     kAmbiguous, {}, 3},
    {"an ambiguous line past the counts", kBanner + "a -> b does not need to be renamed\nc -> d\n" + SummaryOf(1, 0, 0),
     kStray, {}, 3},

    {"a name beside a path in a folder", kBanner + "a -> b/c\n", kStray, {}, 3},
    {"a failure line without a new name", kBanner + "Error: Unable to rename a to \n", kStray, {}, 3},
    {"a summary count that is no number", kBanner + "a -> b\n\nFiles renamed:      one\n", kStray, {}, 5},
    {"a summary count with a minus sign counts no line", kBanner + "a -> b\n\nFiles renamed:      -1\n", kStray, {}, 3},
    // The summary is the report's checksum: the first line past its count
    // is not as the program printed it; fewer lines are.
    {"a rename line past its count", kBanner + "a -> b\nc -> d\ne -> f\n" + SummaryOf(1, 0, 0), kStray, {}, 4},
    {"lines removed", kBanner + "a -> b\n" + SummaryOf(3, 2, 1), kRead, {"a => b"}},
    {"a line of no need past its count",
     kBanner + "a does not need to be renamed\nc -> d\nb does not need to be renamed\n" + SummaryOf(1, 1, 0), kStray,
     {}, 5},
    {"each failure form is counted as failed",
     kBanner + "Error: Unable to rename a to b\nError: Unable to rename c with the specified flags\n"
               "Error: Unable to rename s to S; it is now named .quibr-7-0\n"
               "Error: Unable to rename t to T; it is now named both .q-1 and T\n"
               "Error: Unable to tell the two names apart in a -> b -> c\n" + SummaryOf(0, 0, 4),
     kStray, {}, 7},
    {"a folder not read and no count of folders", kBanner + "Error: Unable to read the folder d\n" + SummaryOf(0, 0, 0),
     kStray, {}, 3},
    {"a folder not read past its count",
     kBanner + "Error: Unable to read the folder d\nError: Unable to read the folder e\n" + SummaryOf(0, 0, 0) +
         "Folders not read:   1\n",
     kStray, {}, 4},
    {"the earliest line past a count", kBanner + "a -> b\nc does not need to be renamed\ne -> f\n" + SummaryOf(1, 0, 0),
     kStray, {}, 4},
    {"each report of a file has its own counts",
     kBanner + "a -> b\n" + SummaryOf(1, 0, 0) + kBanner + "c -> d\ne -> f\n" + SummaryOf(1, 0, 0), kStray, {}, 11},
    {"a report cut before its summary has no counts", kBanner + "a -> b\nc -> d\n", kRead, {"a => b", "c => d"}},
    {"an interrupted run's count that is no number",
     kBanner + "a -> b\nInterrupted: some entries were not handled.\n" + kSummary, kStray, {}, 4},
    // A report made with /Q says so after the banner (and the preview's
    // line): its entries in no need of renaming have no line of their own.
    {"a quiet run: its no-need entries counted only", kBanner + kQuiet + "a -> b\n" + SummaryOf(1, 5, 0), kRead,
     {"a => b"}},
    {"a quiet preview, passed over", kBanner + "Preview: no entry is renamed.\n" + kQuiet + "a -> b\n" + kSummary,
     kNoRun, {}},
    {"a quiet line before the preview's", kBanner + kQuiet + "Preview: no entry is renamed.\na -> b\n", kStray, {},
     4},
    {"a quiet line twice", kBanner + kQuiet + kQuiet + "a -> b\n", kStray, {}, 4},
    {"a quiet line among the entries", kBanner + "a -> b\n" + kQuiet + kSummary, kStray, {}, 4},
    {"in a quiet report, a line of the no-need form is a rename's",
     kBanner + kQuiet + "a -> b does not need to be renamed\n" + SummaryOf(1, 0, 0), kRead,
     {"a => b does not need to be renamed"}},
    // Nor does the summary's count of no-need lines make it one.
    {"in a quiet report, a line of the no-need form is a rename past its count",
     kBanner + kQuiet + "a -> b does not need to be renamed\n" + SummaryOf(0, 1, 0), kStray, {}, 4},
    {"in a quiet report, a no-need line is a stray line",
     kBanner + kQuiet + "b does not need to be renamed\n" + SummaryOf(0, 1, 0), kStray, {}, 4},
    // On Windows the warnings of a second pattern come before both lines.
    {"a quiet Windows run after a second pattern",
     kBanner + "Error: Files are already specified as *.txt\n" + kQuiet + "x.doc -> .doc\n" + kSummary, kRead,
     {"x.doc => .doc"}, 0, WindowsRules()},
    {"a quiet Windows preview after a second pattern",
     kBanner + "Error: Files are already specified as *.txt\nPreview: no entry is renamed.\n" + kQuiet +
         "x.doc -> .doc\n" + kSummary + kBanner + "a -> b\n" + kSummary,
     kRead, {"a => b"}, 0, WindowsRules()},
    {"the next report is not quiet", kBanner + kQuiet + "a -> b\n" + kSummary + kBanner +
         "c does not need to be renamed\n" + SummaryOf(0, 1, 0), kRead, {"a => b"}},
};

// Uses EXPECT alone, so a failing row does not keep the later ones from running; the trace puts
// the row's description into the failure message.
TEST(ReadReports, Table) {
  for (const ReadingCase& c : kReadings) {
    SCOPED_TRACE(c.what);
    Reading reading = Read(c.text, c.rules);
    EXPECT_EQ(reading.verdict, c.verdict);
    // Compared for every verdict, so a reading that fails after it has found some renames must not
    // hand them out.
    EXPECT_EQ(reading.renames, c.renames);
    // With the other verdicts a row's 0 only fills the place and is not an expectation.
    if (c.verdict == kStray || c.verdict == kAmbiguous) {
      EXPECT_EQ(reading.strayLine, c.strayLine);
    }
  }
}

TEST(SplitsOfLine, EveryReadingInTheOrderOfItsArrows) {
  std::vector<LineSplit> splits;
  // The arrows stand at bytes 3, 8 and 15. Parted at 3, the folders are `x/` and `b -> x/`; parted
  // at 15, they are `x/a -> b -> x/` and none. Only at 8 do both names lie in `x/`, so one reading
  // is left, and each of its names keeps an arrow of its own.
  std::string line = "x/a -> b -> x/c -> d";
  SplitsOfLine(line.data(), line.size(), PosixRules(), splits);
  // An ASSERT, because the lines below index into the vector.
  ASSERT_EQ(splits.size(), 1u);
  EXPECT_EQ(splits[0].folder, "x/");
  EXPECT_EQ(splits[0].oldName, "a -> b");
  EXPECT_EQ(splits[0].newName, "c -> d");

  // Without any separator both sides lie in the start wherever the line is parted, so the arrows
  // at bytes 1 and 6 both give a reading, the earlier one first.
  line = "a -> b -> c";
  // The vector still holds the split of the first line, so a size of 2 also shows that the call
  // starts it anew and does not append.
  SplitsOfLine(line.data(), line.size(), PosixRules(), splits);
  ASSERT_EQ(splits.size(), 2u);
  EXPECT_EQ(splits[0].oldName + "|" + splits[0].newName, "a|b -> c");
  EXPECT_EQ(splits[1].oldName + "|" + splits[1].newName, "a -> b|c");
  EXPECT_EQ(splits[1].folder, "");
}

// The folder of a line with one reading, told without checking the line
// again, is the one that checking it gives.
TEST(FolderLengthAt, TheFolderOfTheLinesOneReading) {
  struct Case {
    const char* what;
    std::string line;
    ReportRules rules;
    // The expected directory part with its last separator; its size is the expected length.
    std::string folder;
  };
  // In the first code page 932 line, the bytes before the arrow are `d`, a backslash, 0x95, 0x5C
  // and `a`. The last 0x5C is at byte 3, but it is half of a character, so the folder ends after
  // byte 1 and has length 2, not 4. In the other one the folder is itself such a character and its
  // separator, 3 bytes. The literals are broken after 0x5C where `a` or `b` follows, since a hex
  // escape would swallow that letter as another digit.
  const Case cases[] = {
      {"in the start", "a -> b", PosixRules(), ""},
      {"two folders down", "x/y/a -> x/y/b", PosixRules(), "x/y/"},
      {"an arrow in the old name, none parting it", "x/a -> b -> x/c -> d", PosixRules(), "x/"},
      {"an arrow in the new name", "x/a -> x/b -> c", PosixRules(), "x/"},
      {"the shown separator of Windows", "x\\y\\a -> x\\y\\b", WindowsRules(), "x\\y\\"},
      {"code page 932: a second byte 0x5C ends no folder", "d\\\x95\x5C" "a -> d\\\x95\x5C" "b",
       WindowsRules(kCodePage932), "d\\"},
      {"code page 932: a name of one character", "\x95\x5C\\\x95\x5C -> \x95\x5C\\\x95\x5C" "b",
       WindowsRules(kCodePage932), "\x95\x5C\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The line is wrapped in a whole report and read first, because FolderLengthAt does not check
    // its line and needs an arrow that ReadReports found to be the only one.
    std::string text = kBanner + c.line + "\n" + kSummary;
    std::vector<RenameLine> lines;
    int stray = 0;
    ASSERT_EQ(ReadReports(text, c.rules, lines, &stray), ReportReading::kRead);
    ASSERT_EQ(lines.size(), 1u);
    // kSeveralSplits would be used as a byte offset by both calls below.
    ASSERT_NE(lines[0].arrow, kSeveralSplits);
    // Points into `text`, which must stay alive and unchanged while it is used. The banner is 23
    // bytes long, so the line starts at byte 23, and the arrow counts from there.
    const char* line = text.data() + lines[0].start;
    LineSplit split;
    // SplitAt works the folder out with its checks, so the expected folder is confirmed by it
    // before the unchecked length is compared.
    ASSERT_TRUE(SplitAt(line, lines[0].length, lines[0].arrow, c.rules, split));
    EXPECT_EQ(split.folder, c.folder);
    // Only a length comes back: 0 for a line in the start, 4 for `x/y/`.
    EXPECT_EQ(FolderLengthAt(line, lines[0].arrow, c.rules), c.folder.size());
  }
}

TEST(TakeReportText, ByteOrderMarks) {
  std::u16string units;
  std::string bytes = "\xEF\xBB\xBFQuibrel";
  // The third argument is left at false, so a UTF-8 mark is dropped and the text still counts as
  // console text.
  EXPECT_EQ(TakeReportText(bytes, units), ReportEncoding::kConsoleText);
  EXPECT_EQ(bytes, "Quibrel");

  // Little-endian, as Windows PowerShell writes; a last odd byte was cut.
  bytes = std::string("\xFF\xFEQ\0\xE9\0\x3D\xD8\x00\xDEx", 11);
  // Of the 11 bytes, two are the mark and eight make four units, low byte first: 51 00 is Q, E9 00
  // is U+00E9, and 3D D8 00 DE is a surrogate pair, kept as two units. The `x` left over has no
  // partner and is dropped. The length is given because the text holds NUL bytes.
  EXPECT_EQ(TakeReportText(bytes, units), ReportEncoding::kUtf16);
  EXPECT_EQ(units, (std::u16string{u'Q', u'\u00E9', 0xD83D, 0xDE00}));
  EXPECT_TRUE(bytes.empty());

  // The same mark with its bytes the other way round means the high byte comes first, so 00 51 is
  // Q.
  bytes = std::string("\xFE\xFF\0Q\0\n", 6);
  EXPECT_EQ(TakeReportText(bytes, units), ReportEncoding::kUtf16);
  // `units` still held the text of the call before, so this also shows that its contents are
  // replaced.
  EXPECT_EQ(units, u"Q\n");

  // One byte of a mark is none.
  bytes = "\xFFQ";
  EXPECT_EQ(TakeReportText(bytes, units), ReportEncoding::kConsoleText);
  // Without a whole mark nothing is taken off: the 0xFF stays in the text.
  EXPECT_EQ(bytes, "\xFFQ");
}

// Where names are text, a report in UTF-8 is read as UTF-8: after its mark,
// or without one when it is all UTF-8 and not all ASCII. A report in a code
// page (caf\x82 in 437) is seldom UTF-8, and stays console text.
TEST(TakeReportText, Utf8ReadAsTextWhereNamesAreText) {
  // A row fills either `units` or `remaining`, by its expected encoding, and leaves the other
  // null. Plain `abc` stays console text, while `abc` after a mark is UTF-8: without a mark, a
  // byte above 0x7F is needed to tell. When a mark is followed by bytes that are not UTF-8, the
  // mark still goes, so `remaining` is the text without it. The marks are literals of their own
  // because the `c` or `a` after them would otherwise be read as part of the hex escape.
  struct {
    const char* bytes;
    bool asText;
    ReportEncoding encoding;
    const char16_t* units;   // kUtf8
    const char* remaining;   // kConsoleText
  } cases[] = {
      {"\xEF\xBB\xBF" "caf\xC3\xA9", true, ReportEncoding::kUtf8, u"caf\u00E9", nullptr},
      {"caf\xC3\xA9\r\n", true, ReportEncoding::kUtf8, u"caf\u00E9\r\n", nullptr},
      {"\xEF\xBB\xBF" "abc", true, ReportEncoding::kUtf8, u"abc", nullptr},
      {"\xF0\x9F\x98\x80\xE2\x82\xAC", true, ReportEncoding::kUtf8, u"\U0001F600\u20AC", nullptr},
      {"abc", true, ReportEncoding::kConsoleText, nullptr, "abc"},
      {"caf\x82", true, ReportEncoding::kConsoleText, nullptr, "caf\x82"},
      {"\xEF\xBB\xBF" "caf\x82", true, ReportEncoding::kConsoleText, nullptr, "caf\x82"},
      {"\xC0\xAF", true, ReportEncoding::kConsoleText, nullptr, "\xC0\xAF"},          // overlong
      {"\xED\xA0\x80", true, ReportEncoding::kConsoleText, nullptr, "\xED\xA0\x80"},  // a surrogate
      {"\xF4\x90\x80\x80", true, ReportEncoding::kConsoleText, nullptr, "\xF4\x90\x80\x80"},  // past U+10FFFF
      {"caf\xC3", true, ReportEncoding::kConsoleText, nullptr, "caf\xC3"},              // cut short
      {"caf\xC3\xA9", false, ReportEncoding::kConsoleText, nullptr, "caf\xC3\xA9"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each row, since the call changes or empties the string it is given.
    std::string bytes = c.bytes;
    std::u16string units;
    EXPECT_EQ(TakeReportText(bytes, units, c.asText), c.encoding) << c.bytes;
    // Goes by the expected encoding, not the one returned, so the null member of a row is never
    // compared, even when the encoding comes out wrong.
    if (c.encoding == ReportEncoding::kUtf8) {
      EXPECT_EQ(units, c.units) << c.bytes;
      EXPECT_TRUE(bytes.empty());
    } else {
      EXPECT_EQ(bytes, c.remaining);
    }
  }
}

}  // namespace
