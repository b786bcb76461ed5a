/*
 * Checks that ParseArguments turns a command line into RunOptions, or refuses it with an exact
 * text, under the rules of a POSIX shell and of Windows. The parser tests go through Parse, which
 * builds an argv, runs the parser and hands back its verdict, the options and the printed text. A
 * table of refused command lines drives one parameterized test; separate tests read the options of
 * accepted ones, and one calls DecimalValue directly. The options point into texts that Parse
 * keeps in one static vector, so a result's texts must be checked before the next call to Parse
 * replaces them.
 */
#include "cli/argument_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/truncate_number.h"
#include "support/case_name.h"

namespace {

// What one run of the parser gives. An accepted command line can have printed text too, because on
// Windows an extra pattern brings a warning and no refusal.
struct Parsed {
  bool accepted;
  RunOptions options;
  std::string printed;
};

// `shellExpandsWildcards`: the command line of a POSIX shell, or else of the
// Windows one.
Parsed Parse(std::vector<std::string> arguments, bool shellExpandsWildcards = true) {
  static std::vector<std::string> storage;  // the options refer to these texts
  // Replacing the vector drops the texts of the previous call, so the text pointers in an earlier
  // Parsed are stale from here on; its numbers and bools stay usable.
  storage = std::move(arguments);
  // The program's own name takes argv[0]. It goes in before the pointers are taken, because an
  // insertion at the front moves the strings and would leave earlier pointers stale.
  storage.insert(storage.begin(), "quibr");
  std::vector<char*> argv;
  // data() gives a writable, null-terminated text without a copy, so argv points straight into
  // storage. No null pointer follows the last entry; the count alone marks the end.
  for (std::string& a : storage) argv.push_back(a.data());
  Parsed parsed;
  Output out;
  parsed.accepted = ParseArguments(static_cast<int>(argv.size()), argv.data(), shellExpandsWildcards,
                                   &parsed.options, out);
  // The text is read from the Output itself, which is local to this call, so no case sees what
  // another one printed.
  parsed.printed = out.pending;
  return parsed;
}

// One row of the refusal table. The expected text is the whole output, so a row whose command line
// also draws warnings lists these before the refusal. A row for the Windows command line ends with
// false.
struct RefusalCase {
  std::vector<std::string> arguments;
  std::string printed;
  bool shellExpandsWildcards = true;
};

// Belongs to the POSIX rules alone. Any other refusal comes first: a and b without a flag are
// refused for the missing flag, and this text is not printed.
const std::string kMoreThanOnePattern =
    "Error: More than one pattern given; quote the pattern so that the shell does not expand it.\n";

// The flags are named in the order of the letters in /U's row of the flag table, RDTCNXS. /L and
// /Q are not among them, since an undo may have them beside it.
const std::string kUndoAlone = "Error: /U cannot be combined with /R, /D, /T, /C, /N, /X or /S.\n";

class ParserRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(ParserRefusal, PrintsExactlyOneRefusal) {
  Parsed parsed = Parse(GetParam().arguments, GetParam().shellExpandsWildcards);
  EXPECT_FALSE(parsed.accepted);
  // The whole output is compared, so a second refusal or a stray warning fails the case just as a
  // wrong text does.
  EXPECT_EQ(parsed.printed, GetParam().printed);
}

// One operation more than the limit of 20: 21 pairs of /D and x, then the pattern, 43 arguments in
// all. No /C is among them, so the refusal must leave that flag out.
std::vector<std::string> TwentyOneDeletes() {
  std::vector<std::string> arguments;
  for (int i = 0; i < 21; ++i) arguments.insert(arguments.end(), {"/D", "x"});
  arguments.push_back("*");
  return arguments;
}

// /R, /D and /C in turn, `count` operations in all, then the pattern.
std::vector<std::string> MixedOperations(int count) {
  // The remainder picks the flag: 0 gives /R, 1 gives /D, 2 gives /C. With a count of 20 the last
  // three operations, 17 to 19, are /C, /R and /D, and the whole line holds seven /R, seven /D and
  // six /C.
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) {
    if (i % 3 == 0) arguments.insert(arguments.end(), {"/R", "a", "b"});
    if (i % 3 == 1) arguments.insert(arguments.end(), {"/D", "x"});
    if (i % 3 == 2) arguments.insert(arguments.end(), {"/C", "lower"});
  }
  arguments.push_back("*");
  return arguments;
}

// Two texts for one limit. The first applies when a /C is read as a flag anywhere on the command
// line, even behind the operation that is one too many. /R and /D are named in both, even where
// only /D is used, as in TwentyOneDeletes().
const std::string kTooMany = "Error: Too many /R, /D and /C flags, at most 20 can be given.\n";
const std::string kTooManyWithoutCase = "Error: Too many /R and /D flags, at most 20 can be given.\n";

// `arguments` with `more` inserted before the pattern.
std::vector<std::string> Before(std::vector<std::string> arguments, std::vector<std::string> more) {
  // The last argument has to be the pattern, so the list must not be empty. Put into
  // MixedOperations(20), for example, a /N becomes the 21st operation and * stays last.
  arguments.insert(arguments.end() - 1, more.begin(), more.end());
  return arguments;
}
// This text and the next are printed as the value arrives, so they come before a refusal that a
// later argument or an end check would bring: a bad /C value is reported even when an incomplete
// /x follows it.
const std::string kBadCaseValue = "Error: /C takes lower, upper, .lower or .upper.\n";
const std::string kBadCounting =
    "Error: /N takes {start} or {start,step} after the #: whole numbers of up to 9 digits, step not 0.\n";

// Named by the arguments, and by the shell where it is the Windows one.
std::string RefusalCaseName(const testing::TestParamInfo<RefusalCase>& info) {
  // A copy, because the list is shortened for the name while the case keeps its full arguments.
  std::vector<std::string> parts = info.param.arguments;
  if (parts.size() > 8) {  // a long command line: its head, how many more, its last
    // Four arguments of the head and the last one are shown, hence the 5: the 43 arguments of
    // TwentyOneDeletes() become /D, x, /D, x, and_38_more, *. The count has to be taken before
    // parts is replaced.
    std::string more = "and_" + std::to_string(parts.size() - 5) + "_more";
    parts = {parts[0], parts[1], parts[2], parts[3], more, parts.back()};
  }
  if (parts.empty()) parts.push_back("no_arguments");
  if (!info.param.shellExpandsWildcards) parts.insert(parts.begin(), "windows");
  // The parts do not tell all cases apart: TwentyOneDeletes() with /C lower and with /N # both
  // shorten to /D, x, /D, x, and_40_more, *. GoogleTest requires unique names, so the index goes
  // along.
  return CaseName(info.index, parts);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParserRefusal,
    testing::Values(
        RefusalCase{{"/R", "a"}, "Error: Expected argument for flag R\n"},
        RefusalCase{{"/R", "a", "/D", "b", "*"}, "Error: Expected argument for flag R, found new flag.\n"},
        RefusalCase{{"/D", "/?", "*"}, "Error: Expected argument for flag D, found new flag.\n"},
        RefusalCase{{"/t", "/x"}, "Error: Expected argument for flag T, found new flag.\n"},
        RefusalCase{{"/k", "*"}, "Invalid flag: /k\n"},
        RefusalCase{{"/", "*"}, "Invalid flag: /\n"},
        RefusalCase{{"*", "/?"}, "Invalid flag: /?\n"},
        RefusalCase{{"/?x", "*"}, "Invalid flag: /?x\n"},
        RefusalCase{{"/T", "5", "/T", "6", "*"}, "Truncate can only be specified once\n"},
        RefusalCase{{"/T", "5", "/T"}, "Error: Expected argument for flag T\n"},
        RefusalCase{{"/T", "0", "*"}, "Can't truncate to zero characters\n"},
        RefusalCase{{"/T", "-2", "*"}, "Can't truncate to zero characters\n"},
        RefusalCase{{"/T", "abc", "*"}, "Can't truncate to zero characters\n"},
        RefusalCase{{"/D", "x"}, "Error: No files specified.\n"},
        RefusalCase{{}, "Error: No files specified.\n"},
        RefusalCase{{"*"}, "Error: No flags specified, nothing to do.\n"},
        RefusalCase{{"a", "b", "/k"}, "Error: Files are already specified as a\nInvalid flag: /k\n"},
        // The refusal names /C only where one stands on the command line.
        RefusalCase{TwentyOneDeletes(), kTooManyWithoutCase},
        RefusalCase{TwentyOneDeletes(), kTooManyWithoutCase, false},
        RefusalCase{Before(TwentyOneDeletes(), {"/R", "a", "b"}), kTooManyWithoutCase},
        RefusalCase{Before(TwentyOneDeletes(), {"/C", "lower"}), kTooMany},
        RefusalCase{Before(TwentyOneDeletes(), {"/c", "lower"}), kTooMany, false},
        // /C counts among the 20, wherever it stands, and is refused as its flag arrives.
        RefusalCase{MixedOperations(21), kTooMany},
        RefusalCase{[] {
                      // Twenty-one operations with the bad one in front: title is refused as it
                      // arrives, before the count can pass 20, so the text is the one for the
                      // value and not the one for the limit.
                      std::vector<std::string> arguments = MixedOperations(20);
                      arguments.insert(arguments.begin(), {"/C", "title"});
                      return arguments;
                    }(),
                    kBadCaseValue},
        RefusalCase{[] {
                      // The counterpart: a valid /c as the 21st operation, right before the
                      // pattern. The 20 before it have taken every slot, so the limit is reported.
                      std::vector<std::string> arguments = MixedOperations(20);
                      arguments.insert(arguments.end() - 1, {"/c", "upper"});
                      return arguments;
                    }(),
                    kTooMany},
        // Any other value of /C, checked when it arrives.
        RefusalCase{{"/C", "title", "*"}, kBadCaseValue},
        RefusalCase{{"/C", "", "*"}, kBadCaseValue},
        RefusalCase{{"/C", ".", "*"}, kBadCaseValue},
        RefusalCase{{"/C", "lowercase", "*"}, kBadCaseValue},
        RefusalCase{{"/C", "..lower", "*"}, kBadCaseValue},
        RefusalCase{{"/C", "lower.", "*"}, kBadCaseValue},
        RefusalCase{{"/C", " upper", "*"}, kBadCaseValue},
        RefusalCase{{"/C", "upper", "/C", "Lowr", "/x"}, kBadCaseValue},
        RefusalCase{{"/C"}, "Error: Expected argument for flag C\n"},
        RefusalCase{{"/C", "/T", "5", "*"}, "Error: Expected argument for flag C, found new flag.\n"},
        // A forgotten value: the pattern is taken for it.
        RefusalCase{{"/R", "a", "b", "/C", "*"}, kBadCaseValue},
        RefusalCase{{"/C", "lower"}, "Error: No files specified.\n"},
        // /N: once, with a template that holds at most one run of # and
        // counts by {start} or {start,step}; it counts among the 20.
        RefusalCase{{"/N", "a#", "/n", "b#", "*"}, "Numbering can only be specified once\n"},
        RefusalCase{{"/N", "", "*"}, "Error: The template of /N is empty.\n"},
        RefusalCase{{"/N", "#_#", "*"}, "Error: The template of /N holds more than one run of #.\n"},
        RefusalCase{{"/N", "#{1,0}", "*"}, kBadCounting},
        RefusalCase{{"/N", "#{1000000000}", "*"}, kBadCounting},
        RefusalCase{{"/N", "#{x}", "/x"}, kBadCounting},
        RefusalCase{{"/N"}, "Error: Expected argument for flag N\n"},
        RefusalCase{Before(TwentyOneDeletes(), {"/N", "#"}),
                    "Error: Too many /R, /D and /N flags, at most 20 can be given.\n"},
        RefusalCase{Before(MixedOperations(20), {"/N", "#"}),
                    "Error: Too many /R, /D, /C and /N flags, at most 20 can be given.\n"},
        RefusalCase{{"/U", "r.txt", "/N", "#"}, kUndoAlone},
        // /X takes two values and one of the 20 places; the refusal names it
        // where one stands, after /C.
        RefusalCase{{"/X", "a"}, "Error: Expected argument for flag X\n"},
        RefusalCase{{"/X", "(a)", "/T", "3", "*"}, "Error: Expected argument for flag X, found new flag.\n"},
        RefusalCase{Before(TwentyOneDeletes(), {"/x", "a", "b"}),
                    "Error: Too many /R, /D and /X flags, at most 20 can be given.\n"},
        RefusalCase{Before(MixedOperations(20), {"/X", "a", "b"}),
                    "Error: Too many /R, /D, /C and /X flags, at most 20 can be given.\n"},
        RefusalCase{{"/U", "r.txt", "/X", "a", "b"}, kUndoAlone},
        // /L is a flag like any other, and no operation.
        RefusalCase{{"/R", "a", "/L", "*"}, "Error: Expected argument for flag R, found new flag.\n"},
        RefusalCase{{"/D", "/l", "*"}, "Error: Expected argument for flag D, found new flag.\n"},
        RefusalCase{{"/T", "/L", "*"}, "Error: Expected argument for flag T, found new flag.\n"},
        RefusalCase{{"/L", "*"}, "Error: No flags specified, nothing to do.\n"},
        RefusalCase{{"/L", "/D", "x"}, "Error: No files specified.\n"},
        RefusalCase{{"/L", "/R", "a"}, "Error: Expected argument for flag R\n"},
        // So is /S.
        RefusalCase{{"/R", "a", "/S", "*"}, "Error: Expected argument for flag R, found new flag.\n"},
        RefusalCase{{"/T", "/s", "*"}, "Error: Expected argument for flag T, found new flag.\n"},
        RefusalCase{{"/S", "/L", "*"}, "Error: No flags specified, nothing to do.\n"},
        RefusalCase{{"/S", "/D", "x"}, "Error: No files specified.\n"},
        // /U takes one value and combines with /L alone.
        RefusalCase{{"/U"}, "Error: Expected argument for flag U\n"},
        RefusalCase{{"/U", "/L", "r.txt"}, "Error: Expected argument for flag U, found new flag.\n"},
        RefusalCase{{"/U", "r.txt", "/u", "s.txt"}, "Undo can only be specified once\n"},
        RefusalCase{{"/U", "r.txt", "/R", "a", "b"}, kUndoAlone},
        RefusalCase{{"/D", "x", "/U", "r.txt", "*"}, kUndoAlone},
        RefusalCase{{"/T", "3", "/U", "r.txt"}, kUndoAlone},
        RefusalCase{{"/U", "r.txt", "/subdirs"}, kUndoAlone},
        RefusalCase{{"/U", "r.txt", "/R", "a"}, "Error: Expected argument for flag R\n"},
        RefusalCase{{"/U", "r.txt", "a*", "b*"}, "Error: Files are already specified as a*\n" + kMoreThanOnePattern},
        // Patterns that the shell expanded: every other refusal comes first.
        RefusalCase{{"/R", "a", "o", "Avalanche.mp3", "Lambada.mp3", "Tovarn.mp3"},
                    "Error: Files are already specified as Avalanche.mp3\n"
                    "Error: Files are already specified as Lambada.mp3\n" + kMoreThanOnePattern},
        RefusalCase{{"-n", "/R", "IMG_", "P_", "*.JPG"},
                    "Error: Files are already specified as -n\n" + kMoreThanOnePattern},
        RefusalCase{{"a", "b"}, "Error: Files are already specified as a\nError: No flags specified, nothing to do.\n"},
        RefusalCase{{"a", "b", "/D"}, "Error: Files are already specified as a\nError: Expected argument for flag D\n"},
        // An absolute path is a value, so it can be a second pattern too.
        RefusalCase{{"/D", "x", "/tmp/a/*", "/tmp/b/*"},
                    "Error: Files are already specified as /tmp/a/*\n" + kMoreThanOnePattern},
        // "--" ends the flags: a pattern must follow, and every argument
        // after it is one, even one that looks like a flag.
        RefusalCase{{"/R", "a", "b", "--"}, "Error: No files specified.\n"},
        RefusalCase{{"--"}, "Error: No files specified.\n"},
        RefusalCase{{"/R", "a", "b", "--", "x", "y"},
                    "Error: Files are already specified as x\n" + kMoreThanOnePattern},
        RefusalCase{{"--", "*", "/R", "a"},
                    "Error: Files are already specified as *\nError: Files are already specified as /R\n"
                    "Error: No flags specified, nothing to do.\n"},
        RefusalCase{[] {
                      // The 21st /D is one too many. The /C added at the end stands behind the --,
                      // which makes it a pattern and no flag, so the refusal must not name it.
                      std::vector<std::string> arguments = Before(TwentyOneDeletes(), {"--"});
                      arguments.push_back("/C");
                      return arguments;
                    }(),
                    kTooManyWithoutCase},
        // The Windows command line: a path that begins with "/" is a flag.
        RefusalCase{{"/D", "_old", "/tmp/x/*"}, "Error: Expected argument for flag T\n", false},
        RefusalCase{{"/R", "a", "/tmp/b", "*"}, "Error: Expected argument for flag R, found new flag.\n", false}),
    RefusalCaseName);

// Three of the values here begin with a slash and would be taken for flags without their second
// one; /tmp/b would be a /T and cut the values of /R short. The // shows that nothing has to stand
// between the two slashes.
TEST(Parser, AnArgumentWithASecondSlashIsAValue) {
  Parsed parsed = Parse({"/R", "a", "/tmp/b", "/D", "//", "/home/me/photos/*.jpg"});
  ASSERT_TRUE(parsed.accepted);
  EXPECT_EQ(parsed.printed, "");
  ASSERT_EQ(parsed.options.operationCount, 2);
  EXPECT_STREQ(parsed.options.operations[0].replacement, "/tmp/b");
  EXPECT_STREQ(parsed.options.operations[1].search, "//");
  EXPECT_STREQ(parsed.options.filePattern, "/home/me/photos/*.jpg");
}

// A "--" that a flag takes is its value; the first one that none takes ends
// the flags. The Windows command line has no such rule: "--" is a pattern.
TEST(Parser, DoubleDashEndsTheFlags) {
  // The first -- is the search text that /R awaits, so the flags go on. The second stands where no
  // value is awaited and ends them, which makes /x the pattern; as a flag it would ask for two
  // values.
  Parsed parsed = Parse({"/R", "--", "-", "/D", "x", "--", "/x"});
  ASSERT_TRUE(parsed.accepted);
  EXPECT_EQ(parsed.printed, "");
  ASSERT_EQ(parsed.options.operationCount, 2);
  EXPECT_STREQ(parsed.options.operations[0].search, "--");
  EXPECT_STREQ(parsed.options.operations[0].replacement, "-");
  EXPECT_STREQ(parsed.options.filePattern, "/x");

  // Only the first free -- ends the flags. The next one is an argument like any other after it,
  // and so the pattern.
  parsed = Parse({"/D", "x", "--", "--"});
  ASSERT_TRUE(parsed.accepted);
  EXPECT_STREQ(parsed.options.filePattern, "--");

  // Here -- becomes the pattern and * then replaces it, which prints a warning but leaves the
  // command line accepted.
  parsed = Parse({"/D", "x", "--", "*"}, false);
  ASSERT_TRUE(parsed.accepted);
  EXPECT_EQ(parsed.printed, "Error: Files are already specified as --\n");
  EXPECT_STREQ(parsed.options.filePattern, "*");
}

// The number in 7x is read up to the first character that is no digit, which gives 7. /T takes no
// operation slot, so /r, /Delete and /R fill slots 0 to 2. /Delete counts as /D because only the
// letter after the slash is read, and the pattern may stand between flags.
TEST(Parser, OperationsKeepCommandLineOrderWhereverTruncateStands) {
  Parsed parsed = Parse({"/T", "7x", "/r", "a", "b", "*.txt", "/Delete", "c", "/R", "", ""});
  ASSERT_TRUE(parsed.accepted);
  EXPECT_EQ(parsed.printed, "");
  const RunOptions& o = parsed.options;
  EXPECT_EQ(o.truncateLength, 7);
  EXPECT_STREQ(o.filePattern, "*.txt");
  ASSERT_EQ(o.operationCount, 3);
  EXPECT_STREQ(o.operations[0].search, "a");
  EXPECT_STREQ(o.operations[0].replacement, "b");
  EXPECT_STREQ(o.operations[1].search, "c");
  EXPECT_STREQ(o.operations[1].replacement, "");
  EXPECT_STREQ(o.operations[2].search, "");
  EXPECT_STREQ(o.operations[2].replacement, "");
}

TEST(Parser, ListOnlyStandsAnywhereAndOnceOrMore) {
  // Without the flag the option has to be false; otherwise the loop below could pass on a default
  // value.
  EXPECT_FALSE(Parse({"/D", "x", "*"}).options.listOnly);
  // Only the first list has to name its type, as the element type is deduced from it. The flag
  // stands first, then last, then three times in one line, where /list and /Lx count as /L. Its
  // table row has no refusal for a second one, so repeating it changes nothing.
  for (std::vector<std::string> arguments :
       {std::vector<std::string>{"/L", "/D", "x", "*"}, {"/D", "x", "*", "/l"}, {"/list", "/D", "x", "/L", "*", "/Lx"}}) {
    Parsed parsed = Parse(arguments);
    ASSERT_TRUE(parsed.accepted);
    EXPECT_EQ(parsed.printed, "");
    EXPECT_TRUE(parsed.options.listOnly);
    EXPECT_FALSE(parsed.options.subdirectories);
    // /L must not use up an operation slot, so the /D stays the only operation.
    EXPECT_EQ(parsed.options.operationCount, 1);
    EXPECT_STREQ(parsed.options.operations[0].search, "x");
    EXPECT_STREQ(parsed.options.filePattern, "*");
  }
}

TEST(Parser, ChangeCaseReadsItsValueInAnyLetterCase) {
  // Two independent properties come out of one value: the word decides upper, and a leading dot
  // decides extensionOnly. For example, .UPPER gives true for both and Upper only for the first.
  struct {
    const char* value;
    bool upper;
    bool extensionOnly;
  } cases[] = {{"lower", false, false}, {"upper", true, false},   {".lower", false, true},
               {".upper", true, true},  {"LOWER", false, false},  {"Upper", true, false},
               {".LoWeR", false, true}, {".UPPER", true, true}};
  for (const auto& c : cases) {
    Parsed parsed = Parse({"/c", c.value, "*"});
    ASSERT_TRUE(parsed.accepted) << c.value;
    EXPECT_EQ(parsed.printed, "");
    ASSERT_EQ(parsed.options.operationCount, 1);
    const RenameOperation& operation = parsed.options.operations[0];
    EXPECT_EQ(operation.kind, OperationKind::kChangeCase) << c.value;
    EXPECT_EQ(operation.caseChange.upper, c.upper) << c.value;
    EXPECT_EQ(operation.caseChange.extensionOnly, c.extensionOnly) << c.value;
  }
}

// /T stands second on the command line but takes no slot, so /C, /R, /Case and /D fill slots 0 to
// 3. A /D is expected with kReplace, the same kind as a /R.
TEST(Parser, ChangeCaseTakesItsPlaceAmongTheOperations) {
  Parsed parsed = Parse({"/C", ".upper", "/T", "8", "/R", "a", "b", "/Case", "lower", "/D", "x", "*"});
  ASSERT_TRUE(parsed.accepted);
  const RunOptions& o = parsed.options;
  EXPECT_EQ(o.truncateLength, 8);
  ASSERT_EQ(o.operationCount, 4);
  EXPECT_EQ(o.operations[0].kind, OperationKind::kChangeCase);
  EXPECT_TRUE(o.operations[0].caseChange.upper);
  EXPECT_TRUE(o.operations[0].caseChange.extensionOnly);
  EXPECT_EQ(o.operations[1].kind, OperationKind::kReplace);
  EXPECT_STREQ(o.operations[1].search, "a");
  EXPECT_STREQ(o.operations[1].replacement, "b");
  EXPECT_EQ(o.operations[2].kind, OperationKind::kChangeCase);
  EXPECT_FALSE(o.operations[2].caseChange.upper);
  EXPECT_FALSE(o.operations[2].caseChange.extensionOnly);
  EXPECT_EQ(o.operations[3].kind, OperationKind::kReplace);
  EXPECT_STREQ(o.operations[3].search, "x");
  EXPECT_STREQ(o.operations[3].replacement, "");

  // This call to Parse replaces the texts that o points to, so only the new result is read from
  // here on. A regular expression uses the same two text fields as a /R, and kind tells them
  // apart. Both texts must arrive unchanged, with the \1 still in place.
  Parsed regex = Parse({"/X", "^(\\d+)", "<\\1>", "/D", "x", "*"});
  ASSERT_TRUE(regex.accepted);
  ASSERT_EQ(regex.options.operationCount, 2);
  EXPECT_EQ(regex.options.operations[0].kind, OperationKind::kRegex);
  EXPECT_STREQ(regex.options.operations[0].search, "^(\\d+)");
  EXPECT_STREQ(regex.options.operations[0].replacement, "<\\1>");
  EXPECT_EQ(regex.options.operations[1].kind, OperationKind::kReplace);

  // /C alone is something to do, and twenty operations with it are accepted.
  EXPECT_TRUE(Parse({"/C", "upper", "*"}).accepted);
  // Twenty is the highest count accepted. Slot 19 holds a /D, as 19 % 3 is 1, and so has the kind
  // kReplace; slot 17 holds a /C, as 17 % 3 is 2.
  Parsed twenty = Parse(MixedOperations(20));
  ASSERT_TRUE(twenty.accepted);
  EXPECT_EQ(twenty.options.operationCount, 20);
  EXPECT_EQ(twenty.options.operations[19].kind, OperationKind::kReplace);
  EXPECT_EQ(twenty.options.operations[17].kind, OperationKind::kChangeCase);
}

// In Trip_##{0,5} the braces give start 0 and step 5, while the stored text keeps the whole
// template, braces included. The /T between the operations takes no slot, so the /D behind it is
// in slot 2.
TEST(Parser, NumberingTakesItsPlaceAmongTheOperations) {
  Parsed parsed = Parse({"/R", "a", "b", "/number", "Trip_##{0,5}", "/T", "8", "/D", "x", "*"});
  ASSERT_TRUE(parsed.accepted);
  EXPECT_EQ(parsed.printed, "");
  const RunOptions& o = parsed.options;
  EXPECT_TRUE(o.numbersEntries);
  ASSERT_EQ(o.operationCount, 3);
  EXPECT_EQ(o.operations[0].kind, OperationKind::kReplace);
  ASSERT_EQ(o.operations[1].kind, OperationKind::kNumber);
  EXPECT_STREQ(o.operations[1].numbering.text, "Trip_##{0,5}");
  EXPECT_EQ(o.operations[1].numbering.start, 0);
  EXPECT_EQ(o.operations[1].numbering.step, 5);
  EXPECT_STREQ(o.operations[2].search, "x");
  // A command line without /N leaves the option false, so the check above cannot hold by default.
  EXPECT_FALSE(Parse({"/D", "x", "*"}).options.numbersEntries);
}

TEST(Parser, UndoNeedsNeitherAPatternNorAnOperation) {
  Parsed parsed = Parse({"/U", "renames.txt"});
  ASSERT_TRUE(parsed.accepted);
  EXPECT_EQ(parsed.printed, "");
  EXPECT_STREQ(parsed.options.undoReport, "renames.txt");
  // A null pattern means that none was given. With /U the end checks that ask for a pattern and
  // for an operation do not refuse the line.
  EXPECT_EQ(parsed.options.filePattern, nullptr);
  EXPECT_EQ(parsed.options.operationCount, 0);

  // A pattern and /l may stand beside the undo, before it as well. The path of the report is a
  // value because it holds a second slash.
  parsed = Parse({"photos/*.jpg", "/l", "/undo", "/tmp/renames.txt"});
  ASSERT_TRUE(parsed.accepted);
  EXPECT_TRUE(parsed.options.listOnly);
  EXPECT_STREQ(parsed.options.undoReport, "/tmp/renames.txt");
  EXPECT_STREQ(parsed.options.filePattern, "photos/*.jpg");
}

// Three patterns give two warnings, each naming the pattern that is replaced: *.doc takes the
// place of *.txt, then *.md that of *.doc. Under the POSIX rules the same line would be refused at
// the end.
TEST(Parser, OnWindowsTheLaterPatternWinsAfterAWarningPerExtraPattern) {
  Parsed parsed = Parse({"*.txt", "*.doc", "/D", "x", "*.md"}, false);
  ASSERT_TRUE(parsed.accepted);
  EXPECT_EQ(parsed.printed,
            "Error: Files are already specified as *.txt\n"
            "Error: Files are already specified as *.doc\n");
  EXPECT_STREQ(parsed.options.filePattern, "*.md");
}

TEST(Parser, EmptyPatternAndTwentyOperationsAreAccepted) {
  std::vector<std::string> arguments;
  // Fills the 20 slots exactly, one less than TwentyOneDeletes(). The texts are the numbers 0 to
  // 19, so the last slot must hold 19 if the order is kept.
  for (int i = 0; i < 20; ++i) arguments.insert(arguments.end(), {"/D", std::to_string(i)});
  arguments.push_back("");
  Parsed parsed = Parse(arguments);
  ASSERT_TRUE(parsed.accepted);
  EXPECT_EQ(parsed.options.operationCount, 20);
  EXPECT_STREQ(parsed.options.operations[19].search, "19");
  EXPECT_STREQ(parsed.options.filePattern, "");
}

TEST(DecimalValue, ParsesLikeTheCLibrary) {
  // White space and one sign may come first, and a text without a digit right after them gives 0,
  // as in "- 5". Values outside the range of int stop at its limits. 18446744073709551621 is 2 to
  // the power of 64 plus 5, so a product that wrapped would give 5. The smallest int is written as
  // -2147483647 - 1 because 2147483648 does not fit an int.
  struct {
    const char* text;
    int value;
  } cases[] = {{"10", 10},          {"7x", 7},        {"abc", 0},           {"-3", -3},
               {" \t\n\v\f\r+12", 12}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
               {"2147483647", 2147483647}, {"2147483648", 2147483647}, {"", 0}, {"- 5", 0},
               // Past 64 bits: clamped while reading, before any product can wrap.
               {"18446744073709551621", 2147483647}, {"-18446744073709551621", -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(DecimalValue(c.text), c.value) << c.text;
}

}  // namespace

// Parse can be called here too, since the names of an unnamed namespace stay visible in the rest
// of the file after it closes.
TEST(Parser, SubdirectoriesStandAnywhereAndOnceOrMore) {
  EXPECT_FALSE(Parse({"/D", "x", "*"}).options.subdirectories);
  // The flag stands first, then last, then twice, once as /subdirs. The third line also has a /L,
  // which must not disturb it.
  for (std::vector<std::string> arguments : {std::vector<std::string>{"/S", "/D", "x", "*"},
                                             {"/D", "x", "*", "/s"},
                                             {"/subdirs", "/D", "x", "/S", "*", "/L"}}) {
    Parsed parsed = Parse(arguments);
    ASSERT_TRUE(parsed.accepted);
    EXPECT_EQ(parsed.printed, "");
    EXPECT_TRUE(parsed.options.subdirectories);
    EXPECT_EQ(parsed.options.operationCount, 1);
    EXPECT_STREQ(parsed.options.operations[0].search, "x");
    EXPECT_STREQ(parsed.options.filePattern, "*");
  }
}
