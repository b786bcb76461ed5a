/*
 * Drives RunProgram from the argument list to the printed text and exit status, with a
 * FakePlatform in place of the system. The tests set the fake's entries, files and shell
 * behaviour, then compare the text and often the rename calls as well. The last test runs one
 * table of command lines under both exit status rules.
 */
#include "cli/program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/platform_fake.h"

namespace {

// The Output has no stream, so all that is printed stays in `pending` and is returned whole. The
// pointers in `argv` refer to the local strings, which are complete before the first pointer is
// taken. No null pointer ends the array, so the code under test has to go by `argc`.
std::string Program(FakePlatform& platform, std::vector<std::string> arguments, int* status = nullptr) {
  arguments.insert(arguments.begin(), "quibr");
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  Output out;
  int exitStatus = RunProgram(platform, static_cast<int>(argv.size()), argv.data(), out);
  if (status != nullptr) *status = exitStatus;
  return out.pending;
}

// The version is spelled out here, so a new one has to be entered by hand, and in the version line
// expected below. The same text also opens the saved reports that the undo tests read.
const char kBanner[] = "Quibrel Renamer v1.01\n\n";

// An accepted command line shows the preview line even when nothing matches, as with *.none; one
// the parser refuses shows only its error. The flag counts in either case and also after the
// pattern.
TEST(Program, PreviewLineFollowsAnAcceptedCommandLineOnly) {
  FakePlatform platform;
  platform.directory.entries = {"a1", "b1"};
  EXPECT_EQ(Program(platform, {"/L", "/R", "a", "c", "*"}),
            std::string(kBanner) + "Preview: no entry is renamed.\n"
            "a1 -> c1\nb1 does not need to be renamed\n"
            "\nFiles renamed:      1\nNo need to rename:  1\nFailed renames:     0\n");
  EXPECT_EQ(Program(platform, {"/D", "x", "*.none", "/l"}),
            std::string(kBanner) + "Preview: no entry is renamed.\nNo files matches *.none\n");
  EXPECT_EQ(Program(platform, {"/L", "*"}), std::string(kBanner) + "Error: No flags specified, nothing to do.\n");
  EXPECT_TRUE(platform.directory.renameCalls.empty());
  EXPECT_EQ(platform.directory.entries, (std::vector<std::string>{"a1", "b1"}));
}

// The report says a1 became c1, so the undo turns c1 back into a1. The entry b1 is not in the
// report and so is not counted, not even as having no need. The preview runs first and must leave
// c1 in place, or the real undo after it would find nothing to rename.
TEST(Program, UndoRunsFromTheSavedReportAndPreviews) {
  FakePlatform platform;
  platform.directory.entries = {"c1", "b1"};
  platform.files["r.txt"] = std::string(kBanner) + "a1 -> c1\n\nFiles renamed:      1\n";
  const std::string undone = "c1 -> a1\n\nFiles renamed:      1\nNo need to rename:  0\nFailed renames:     0\n";
  EXPECT_EQ(Program(platform, {"/L", "/U", "r.txt"}),
            std::string(kBanner) + "Preview: no entry is renamed.\n" + undone);
  EXPECT_TRUE(platform.directory.renameCalls.empty());
  EXPECT_EQ(Program(platform, {"/U", "r.txt"}), std::string(kBanner) + undone);
  EXPECT_EQ(platform.directory.renameCalls, (std::vector<std::string>{"c1>a1"}));
}

// Two names at the end are what a POSIX shell makes of an unquoted pattern, so there the command
// line is refused. Elsewhere the first is reported and the run goes on with the second: b1 becomes
// c1 and a1 is left alone.
TEST(Program, ThePlatformsShellDecidesWhichCommandLineIsRead) {
  FakePlatform posix;
  posix.directory.entries = {"a1", "b1"};
  EXPECT_EQ(Program(posix, {"/R", "b", "c", "a1", "b1"}),
            std::string(kBanner) + "Error: Files are already specified as a1\n"
            "Error: More than one pattern given; quote the pattern so that the shell does not expand it.\n");
  EXPECT_EQ(Program(posix, {"--version", "/R", "b", "c", "b1"}), "quibr 1.01\n");
  std::string help = Program(posix, {"-h"});
  // The size of the array counts its closing zero byte, hence the 1 taken off.
  EXPECT_EQ(help.compare(0, sizeof kBanner - 1, kBanner), 0);
  EXPECT_NE(help.find("\n  /U report "), std::string::npos);
  EXPECT_TRUE(posix.directory.renameCalls.empty());

  FakePlatform windows;
  windows.shellExpands = false;
  windows.directory.entries = {"a1", "b1"};
  // Here the option is read as a file pattern, and a pattern without flags is refused.
  EXPECT_EQ(Program(windows, {"--version"}), std::string(kBanner) + "Error: No flags specified, nothing to do.\n");
  EXPECT_EQ(Program(windows, {"/R", "b", "c", "a1", "b1"}),
            std::string(kBanner) + "Error: Files are already specified as a1\nb1 -> c1\n"
            "\nFiles renamed:      1\nNo need to rename:  0\nFailed renames:     0\n");
}

TEST(Program, ArgumentNotHeldExactlyRefusesTheCommandLineBeforeTheParse) {
  FakePlatform platform;
  platform.directory.entries = {"Apple (1).log"};
  platform.shellExpands = false;
  platform.argumentsExact = false;
  // "?*" stands for a pattern the code page cannot show; a second pattern or
  // a missing flag argument would otherwise be reported by the parse.
  for (std::vector<std::string> arguments :
       {std::vector<std::string>{"/D", " (1)", "?*"}, {"a", "b", "/D"}}) {
    EXPECT_EQ(Program(platform, arguments),
              std::string(kBanner) + "Error: An argument holds characters that the console's code page cannot show.\n");
  }
  EXPECT_EQ(platform.directory.searchesEnded, 0);
  EXPECT_TRUE(platform.directory.renameCalls.empty());
}

// The arguments are marked as not held exactly, which alone would refuse the command line, yet the
// detailed help must still appear. The text searched for below is in the detailed help but not in
// the short usage.
TEST(Program, HelpComesBeforeTheArgumentCheck) {
  FakePlatform platform;
  platform.shellExpands = false;
  platform.argumentsExact = false;
  std::string printed = Program(platform, {"/?", "?"});
  EXPECT_EQ(printed.compare(0, sizeof kBanner - 1, kBanner), 0);
  EXPECT_NE(printed.find("/R and /D\n"), std::string::npos);
  EXPECT_EQ(printed.find("Error:"), std::string::npos);
}

// The exit status by each rule: a POSIX tool's 0, 1 and 2; the Windows
// console's 0 (memory running out aside, which the runs' own tests cover).
struct StatusCase {
  const char* what;
  std::vector<std::string> arguments;
  int posix;
  int windows;
};

// Each row meets the entries a1, b1 and d. Replacing a with b would turn a1 into b1, which is
// taken, so the rename fails and the POSIX status is 1; with c the new name c1 is free and the
// status is 0. The last column is 0 throughout because no row runs out of memory or loses its
// report.
const StatusCase kStatusCases[] = {
    {"every entry renamed or in no need", {"/R", "a", "c", "*"}, 0, 0},
    {"a rename failed", {"/R", "a", "b", "*"}, 1, 0},
    {"a preview of a rename that would fail", {"/L", "/R", "a", "b", "*"}, 1, 0},
    {"a preview of a clean run", {"/L", "/R", "a", "c", "*"}, 0, 0},
    {"a folder not read", {"/S", "/R", "a", "c", "*"}, 1, 0},
    {"nothing matched", {"/R", "a", "c", "*.none"}, 1, 0},
    {"an invalid flag", {"/x", "*"}, 2, 0},
    {"a flag without its value", {"/R", "a"}, 2, 0},
    {"no pattern", {"/D", "a"}, 2, 0},
    {"a flag's value refused", {"/T", "0", "*"}, 2, 0},
    {"the short usage", {}, 0, 0},
    {"the detailed help", {"/?"}, 0, 0},
    {"the version line (on Windows a pattern without flags)", {"--version"}, 0, 0},
    {"an undo", {"/U", "r.txt"}, 0, 0},
    {"an undo of a report that cannot be read", {"/U", "missing.txt"}, 1, 0},
    {"an undo of a file that is no report", {"/U", "notes.txt"}, 1, 0},
    {"an undo whose lines do not fit", {"/U", "misfit.txt"}, 1, 0},
};

TEST(Program, ExitStatusByThePlatformsRule) {
  for (const StatusCase& c : kStatusCases) {
    SCOPED_TRACE(c.what);
    for (ExitStatusRule rule : {ExitStatusRule::kPosixUtility, ExitStatusRule::kZeroButForMemory}) {
      // A fresh platform for each run, since a row that renames entries would change what the next
      // one finds.
      FakePlatform platform;
      platform.statusRule = rule;
      // Tied to the rule so that each pass resembles one system: --version prints the version line
      // in the first pass and is a refused pattern in the second, with status 0 both times.
      platform.shellExpands = rule == ExitStatusRule::kPosixUtility;
      platform.directory.entries = {"a1", "b1", "d"};
      FakeDirectory locked;
      locked.name = "d";
      locked.unreadable = true;
      platform.directory.subdirectories = {locked};
      // Three files for the undo rows: this one names a1, which exists and can go back to x1; the
      // next names an entry that is not there; the last has no banner and so is not taken for a
      // report.
      platform.files["r.txt"] = std::string(kBanner) + "x1 -> a1\n\nFiles renamed:      1\n";
      platform.files["misfit.txt"] = std::string(kBanner) + "x1 -> gone\n\nFiles renamed:      1\n";
      platform.files["notes.txt"] = "a1 -> x1\n";
      // Neither rule gives this value, so a status that was never stored would fail the
      // comparison.
      int status = -1;
      Program(platform, c.arguments, &status);
      EXPECT_EQ(status, rule == ExitStatusRule::kPosixUtility ? c.posix : c.windows);
    }
  }
}

}  // namespace
