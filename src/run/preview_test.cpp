#include "run/foresight.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/address_space_limit.h"
#include "support/platform_fake.h"
#include "run/rename_run.h"

namespace {

struct Scenario {
  const char* what;
  std::vector<std::string> entries;
  std::vector<RenameOperation> operations;
  int truncateLength;
  void (*prepare)(FakeDirectory& directory);
  const char* pattern = "*";
};

RunOptions OptionsOf(const Scenario& scenario) {
  RunOptions options;
  options.filePattern = scenario.pattern;
  for (const RenameOperation& operation : scenario.operations) {
    options.operations[options.operationCount++] = operation;
    if (operation.kind == OperationKind::kNumber) options.numbersEntries = true;
  }
  options.truncateLength = scenario.truncateLength;
  return options;
}

std::string RunOn(Platform& platform, const RunOptions& options) {
  Output out;
  RunRename(options, platform, out);
  return out.pending;
}

std::string PreviewOn(Platform& platform, RunOptions options) {
  options.listOnly = true;
  return RunOn(platform, options);
}

void Plain(FakeDirectory&) {}

std::vector<std::string> Numbered(const char* stem, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(stem + std::to_string(i));
  return names;
}

const std::string kLong(130, 'a');

// A /N operation of `text`, a template the command line would take.
RenameOperation Numbering(const char* text) {
  RenameOperation operation;
  operation.kind = OperationKind::kNumber;
  ReadNumberTemplate(text, &operation.numbering);
  return operation;
}

// Each scenario runs twice on the same directory: once through the preview,
// once for real. The preview must print the real run's report, and change
// and rename nothing.
const Scenario kScenarios[] = {
    {"a name held by an entry the pattern does not match", {"a1", "a2"}, {{"a", "b"}}, -1,
     [](FakeDirectory& d) { d.entries.push_back("b1"); }, "a*"},
    {"a chain whose later link comes first", {"x3", "y3"}, {{"y", "z"}, {"x", "y"}}, -1, Plain},
    {"a chain whose later link comes last: the freed name is taken", {"y3", "x3"}, {{"y", "z"}, {"x", "y"}}, -1,
     Plain},
    {"a freed name taken once, then refused", {"y3", "x3", "w3"}, {{"y", "z"}, {"x", "y"}, {"w", "y"}}, -1, Plain},
    {"a cycle", {"a1", "b1"}, {{"a", "_"}, {"b", "a"}, {"_", "b"}}, -1, Plain},
    // a1 finds b1 on disk, so the index of old names is built there; x1
    // leaves its name after that, and y1 takes it.
    {"a name freed after the old names were first asked about", {"a1", "b1", "x1", "y1"},
     {{"a", "b"}, {"x", "z"}, {"y", "x"}}, -1, Plain},
    // The key of t37 has a hash tag that an empty slot could be taken for.
    {"two names onto one", {"o37", "p37"}, {{"o", "t"}, {"p", "t"}}, -1, Plain},
    {"ten names onto one", Numbered("f", 10), {}, 1, Plain},
    {"rewrite failures, a too-long outcome and a separator", {"abc", kLong, "a_b", ".profile"},
     {{"a", "aa"}, {"_", "/"}}, 5, Plain},
    {"an empty search text", {"abc", "x"}, {{"", "z"}}, -1, Plain},
    {"a refusal the system can tell in advance", {"a1", "a2"}, {{"a", "c"}}, -1,
     [](FakeDirectory& d) {
       d.refused = {"a1"};
       d.renameError["a1"] = EACCES;
     }},
    {"a case-only change where names fold case", {"abc", "xyz"}, {{"a", "A"}, {"x", "X"}}, -1,
     [](FakeDirectory& d) { d.foldsCase = true; }},
    {"names folding onto a present name and onto a taken one", {"abc", "ABD", "x1", "y1"},
     {{"c", "D"}, {"x", "Q"}, {"y", "q"}}, -1, [](FakeDirectory& d) { d.foldsCase = true; }},
    {"two names of one entry", {"abc", "Abc"}, {{"a", "A"}}, -1,
     [](FakeDirectory& d) { d.sameEntries = {"abc>Abc"}; }},
    {"no match", {"a"}, {{"q", "r"}}, -1, [](FakeDirectory& d) { d.entries.clear(); }},
    {"names the code page cannot show and names a path cannot address", {"a1", "c?1", "q\\1", "e*f"},
     {{"1", "2"}}, -1,
     [](FakeDirectory& d) {
       d.inexact = {"c?1"};
       d.unaddressable = {"q\\1", "e*f"};
     }},
    // Enough moves for both indexes to grow, with names that are freed and
    // taken again throughout: n1234 becomes n12, itself an entry.
    {"three thousand entries", Numbered("n", 3000), {}, 3, Plain},
    {"three thousand entries where names fold case", Numbered("n", 3000), {{"n", "N"}}, 3,
     [](FakeDirectory& d) { d.foldsCase = true; }},
    {"a numbered sequence shifted up", Numbered("0", 10), {Numbering("0#{1}")}, -1, Plain},
    {"a numbered sequence shifted down", Numbered("0", 10), {Numbering("0#{-1}")}, -1, Plain},
    {"a numbered swap", {"1", "2"}, {Numbering("#{2,-1}")}, -1, Plain},
    {"a numbered shift where names fold case", {"F1", "F2", "F3"}, {Numbering("f#{2}")}, -1,
     [](FakeDirectory& d) { d.foldsCase = true; }},
    {"a numbered name held by an entry the pattern does not match", {"a1", "a2"}, {Numbering("b#")}, -1,
     [](FakeDirectory& d) { d.entries.push_back("b2"); }, "a*"},
};

TEST(Preview, PrintsTheRealRunsReportAndChangesNothing) {
  for (const Scenario& scenario : kScenarios) {
    SCOPED_TRACE(scenario.what);
    RunOptions options = OptionsOf(scenario);
    FakePlatform real, previewed;
    real.directory.entries = previewed.directory.entries = scenario.entries;
    scenario.prepare(real.directory);
    scenario.prepare(previewed.directory);
    std::vector<std::string> before = previewed.directory.entries;

    std::string predicted = PreviewOn(previewed, options);
    std::string printed = RunOn(real, options);

    EXPECT_EQ(predicted, printed);
    EXPECT_EQ(previewed.directory.entries, before);
    EXPECT_TRUE(previewed.directory.renameCalls.empty());
    EXPECT_FALSE(previewed.directory.searchOpen);
  }
}

// One look-up per entry that would be renamed, a second only when its new
// name is present; none for an entry that keeps its name or fails its
// rewrite, and none when the system refuses the rename anyway.
TEST(Preview, LooksUpEachNewNameOnce) {
  FakePlatform platform;
  platform.directory.entries = {"a1", "a2", "a3", "b1", "keep", "a_x"};
  platform.directory.refused = {"a3"};
  RunOptions options;
  options.filePattern = "*";
  options.operations[0] = {"a", "b"};
  options.operations[1] = {"_", "/"};
  options.operationCount = 2;
  EXPECT_EQ(PreviewOn(platform, options),
            "Error: Unable to rename a1 to b1\n"
            "a2 -> b2\n"
            "Error: Unable to rename a3 to b3\n"
            "b1 does not need to be renamed\n"
            "keep does not need to be renamed\n"
            "Error: Unable to rename a_x to b/x\n"
            "\n"
            "Files renamed:      1\n"
            "No need to rename:  2\n"
            "Failed renames:     3\n");
  // a1: b1 is there (and not the same entry); a2: b2 is free; a3: refused.
  EXPECT_EQ(platform.directory.lookUps, 3);
  EXPECT_EQ(platform.directory.rightsAsked, 3);
}

// The walk's preview foresees each directory with a store of its own: the
// same name in two directories is two names.
TEST(Preview, WalksTheTreeAsTheRunDoes) {
  FakePlatform real, previewed;
  for (FakePlatform* platform : {&real, &previewed}) {
    FakeDirectory inner;
    inner.name = "a0";
    inner.entries = {"a1", "b1", "a2"};
    FakeDirectory locked;
    locked.name = "a9";
    locked.unreadable = true;
    platform->directory.entries = {"a0", "a1", "a9"};
    platform->directory.subdirectories = {inner, locked};
  }
  RunOptions options;
  options.filePattern = "*";
  options.operations[0] = {"a", "b"};
  options.operationCount = 1;
  options.subdirectories = true;
  std::string printed = RunOn(real, options);
  EXPECT_EQ(PreviewOn(previewed, options), printed);
  EXPECT_NE(printed.find("a0/a2 -> a0/b2\n"), std::string::npos);
  EXPECT_TRUE(previewed.directory.renameCalls.empty());
  EXPECT_TRUE(previewed.directory.subdirectories[0].renameCalls.empty());
}

#ifndef QUIBR_UNDER_ADDRESS_SANITIZER
// In a child process of its own: previews 300,000 renames with the address
// space capped 256 KiB above what is in use once the names are collected;
// the store of the foreseen renames needs some 1.7 MiB at the first rename.
// The report goes to a file; its last two lines go to standard error for
// the death test to match; the process exits with 1 when the run ran out of
// memory.
[[noreturn]] void PreviewUnderAMemoryLimit() {
  std::FILE* report = std::tmpfile();
  if (report == nullptr) std::exit(99);
  static const std::string kLongText(240, 'q');
  RunOptions options;
  options.filePattern = "*";
  options.operations[0] = {"endless", kLongText.c_str()};
  options.operationCount = 1;
  options.listOnly = true;
  FakePlatform platform;
  platform.directory.endless = true;
  platform.directory.searchEndsAfter = 300000;
  platform.directory.roomAfterSearch = size_t{256} << 10;
  Output out;
  out.stream = report;
  RunOutcome outcome = RunRename(options, platform, out);
  FlushOutput(out);
  char tail[1024] = {};
  long size = std::ftell(report);
  std::fseek(report, size > 1000 ? size - 1000 : 0, SEEK_SET);
  size_t read = std::fread(tail, 1, sizeof tail - 1, report);
  tail[read] = 0;
  const char* lastTwo = tail + read - 1;
  for (int newlines = 0; lastTwo > tail && !(lastTwo[-1] == '\n' && ++newlines == 2);) --lastTwo;
  std::fputs(lastTwo, stderr);
  std::exit(outcome == RunOutcome::kOutOfMemory ? 1 : 0);
}
#endif

// Memory runs out in the preview's record of the renames it foresaw (here
// at its first rename, where the record's index is made): the run says so
// and the process fails, as when memory runs out while collecting; no
// summary, and no line for the entry at hand.
TEST(Preview, OutOfMemoryInTheRecordOfRenames) {
#ifdef QUIBR_UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer cannot run under a small address-space limit";
#else
  // A fresh process: the memory that earlier tests freed would count as room.
  std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(PreviewUnderAMemoryLimit(), testing::ExitedWithCode(1),
              "^Error: Out of memory\\.\n$");
  GTEST_FLAG_SET(death_test_style, style);
#endif
}

}  // namespace
