// The argument grammar on random argument vectors: a parse either prints
// exactly one refusal (after any "already specified" lines) or yields options
// that account for every flag, with the operations in command-line order,
// each as its flag and the arguments after it give it, or an undo from the
// argument after /U, beside nothing but /L and /Q. Where the shell expands
// wildcards, a "--" that no flag takes as its value ends the flags.
// Each input is parsed by both command lines: the Windows one, and the one
// of a shell that expands wildcards, which accepts only a single pattern.
//
// Input: the arguments after the program's name, separated by zero bytes.

#include <cstring>
#include <string>

#include "cli/argument_parser.h"
#include "cli/flag_table.h"
#include "fuzz_support.h"
#include "output/report_lines.h"

namespace {

constexpr size_t kMaxArguments = 64;

// A flag begins with "/"; where the shell expands wildcards, one with a
// second "/" is a path instead.
bool IsFlag(const char* argument, bool shellExpandsWildcards) {
  return argument[0] == '/' && !(shellExpandsWildcards && std::strchr(argument + 1, '/') != nullptr);
}

char FlagLetterOf(const char* flag) {
  char letter = flag[1];
  return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

// Where the shell expands wildcards, the index of the "--" after which no
// argument is a flag: the first that is not a flag's value. Else, or
// without one, the number of arguments.
size_t EndOfFlags(const std::vector<char*>& argv, bool shellExpandsWildcards) {
  size_t values = 0;
  for (size_t i = 1; shellExpandsWildcards && i < argv.size() && argv[i] != nullptr; ++i) {
    if (values > 0) {
      --values;
    } else if (IsFlag(argv[i], shellExpandsWildcards)) {
      const FlagRule* flag = FindFlag(FlagLetterOf(argv[i]));
      values = flag != nullptr ? static_cast<size_t>(flag->values) : 0;
    } else if (std::strcmp(argv[i], "--") == 0) {
      return i;
    }
  }
  return argv.size();
}

std::string Printed(LineKind kind, std::initializer_list<Field> fields = {}) {
  Output out;
  Print(out, LineText(kind), fields);
  return out.pending;
}

bool IsRefusal(const std::string& line, const std::vector<char*>& argv, bool shellExpandsWildcards) {
  if (line.empty()) return false;
  if (shellExpandsWildcards && line == Printed(LineKind::kSeveralPatterns)) return true;
  for (LineKind fixed : {LineKind::kTruncateTwice, LineKind::kTruncateToZero, LineKind::kNoFiles, LineKind::kNoFlags,
                         LineKind::kCaseChangeValue, LineKind::kUndoNotAlone, LineKind::kUndoTwice,
                         LineKind::kNumberingTwice, LineKind::kTemplateEmpty, LineKind::kTemplateSecondRun,
                         LineKind::kTemplateCounting}) {
    if (line == Printed(fixed)) return true;
  }
  // The refusal of a 21st operation names /R, /D and each other operation
  // flag that the command line holds.
  std::string letters = "RD";
  const size_t end = EndOfFlags(argv, shellExpandsWildcards);
  for (const FlagRule* flag = FlagsBegin(); flag != FlagsEnd(); ++flag) {
    if (!flag->operation || letters.find(flag->letter) != std::string::npos) continue;
    for (size_t i = 1; i < end && i < argv.size(); ++i) {
      if (IsFlag(argv[i], shellExpandsWildcards) && FlagLetterOf(argv[i]) == flag->letter) {
        letters += flag->letter;
        break;
      }
    }
  }
  if (line == Printed(LineKind::kTooManyOperations,
                      {Text(OperationFlagList(letters).c_str()), Number(kMaxOperations)})) {
    return true;
  }
  for (const FlagRule* flag = FlagsBegin(); flag != FlagsEnd(); ++flag) {
    if (flag->values == 0) continue;
    if (line == Printed(LineKind::kFlagForValue, {Letter(flag->letter)}) ||
        line == Printed(LineKind::kFlagWithoutValue, {Letter(flag->letter)})) {
      return true;
    }
  }
  for (size_t i = 1; i < argv.size(); ++i) {
    if (IsFlag(argv[i], shellExpandsWildcards) && line == Printed(LineKind::kInvalidFlag, {Text(argv[i])})) {
      return true;
    }
  }
  return false;
}

enum class Ending { kNothing, kOneRefusal };

// True when `text` from `at` is some "already specified" messages, each with
// one of the arguments, followed by `ending`.
bool ReadsAs(const std::string& text, size_t at, const std::vector<char*>& argv, bool shellExpandsWildcards,
             Ending ending) {
  const std::string rest = text.substr(at);
  if (ending == Ending::kNothing ? rest.empty() : IsRefusal(rest, argv, shellExpandsWildcards)) return true;
  // The message's text before its argument.
  static const std::string kAlready = [] {
    const std::string text = LineText(LineKind::kPatternAlreadyGiven);
    return text.substr(0, text.find("%s"));
  }();
  if (rest.compare(0, kAlready.size(), kAlready) != 0) return false;
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::string message = Printed(LineKind::kPatternAlreadyGiven, {Text(argv[i])});
    if (rest.compare(0, message.size(), message) == 0 &&
        ReadsAs(text, at + message.size(), argv, shellExpandsWildcards, ending)) {
      return true;
    }
  }
  return false;
}

// The value of /C, read here by lowering its letters.
bool ReadsAsCaseChange(const char* value, CaseChange* change) {
  std::string word(value);
  for (char& c : word) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  change->extensionOnly = !word.empty() && word[0] == '.';
  if (change->extensionOnly) word.erase(0, 1);
  change->upper = word == "upper";
  return change->upper || word == "lower";
}

// The index of the argument that `text` is (the parser keeps references,
// never copies), or 0 when it is none of them.
size_t IndexOf(const std::vector<char*>& argv, const char* text) {
  for (size_t i = 1; i < argv.size(); ++i) {
    if (argv[i] == text) return i;
  }
  return 0;
}

// `argv` ends with a null element, as the program's own does.
void CheckParse(std::vector<char*> argv, bool shellExpandsWildcards) {
  const int argc = static_cast<int>(argv.size()) - 1;
  RunOptions options;
  Output out;
  const bool accepted = ParseArguments(argc, argv.data(), shellExpandsWildcards, &options, out);
  argv.pop_back();

  // Arguments may hold line ends, so the output is read as messages, not lines.
  Require(ReadsAs(out.pending, 0, argv, shellExpandsWildcards, accepted ? Ending::kNothing : Ending::kOneRefusal),
          accepted ? "an accepted command line prints no refusal"
                   : "a refused command line prints exactly one refusal, last",
          out.pending);
  if (!accepted) return;
  Require(!shellExpandsWildcards || out.pending.empty(),
          "where the shell expands wildcards, an accepted command line holds one pattern", out.pending);

  // Every flag was consumed with the arguments after it, so the flags alone
  // tell what the options hold.
  int truncateFlags = 0, listFlags = 0, walkFlags = 0, undoFlags = 0, quietFlags = 0;
  std::vector<size_t> operationFlags;  // where each /R, /D, /C and /X stands
  const size_t end = EndOfFlags(argv, shellExpandsWildcards);
  auto isFlag = [&](size_t i) { return i < end && IsFlag(argv[i], shellExpandsWildcards); };
  for (size_t i = 1; i < argv.size(); ++i) {
    if (!isFlag(i)) continue;
    const char letter = FlagLetterOf(argv[i]);
    Require(FindFlag(letter) != nullptr, "only the flags of the flag table are accepted", argv[i]);
    if (letter == 'T') ++truncateFlags;
    else if (letter == 'L') ++listFlags;
    else if (letter == 'S') ++walkFlags;
    else if (letter == 'U') ++undoFlags;
    else if (letter == 'Q') ++quietFlags;
    else if (FindFlag(letter)->operation) operationFlags.push_back(i);
  }
  Require(options.listOnly == (listFlags > 0), "the preview is asked for exactly by /L", out.pending);
  Require(options.noNeedLeftOut == (quietFlags > 0), "the lines of no need are left out exactly by /Q", out.pending);
  Require(options.subdirectories == (walkFlags > 0), "the walk is asked for exactly by /S", out.pending);
  Require(undoFlags <= 1 && (undoFlags == 1) == (options.undoReport != nullptr), "an undo only from one /U",
          out.pending);
  if (options.undoReport != nullptr) {
    const size_t report = IndexOf(argv, options.undoReport);
    Require(report > 1 && FlagLetterOf(argv[report - 1]) == 'U', "/U takes the argument after it");
    Require(operationFlags.empty() && truncateFlags == 0 && walkFlags == 0, "/U combines with /L and /Q alone",
            out.pending);
    const size_t pattern = IndexOf(argv, options.filePattern);
    Require(options.filePattern == nullptr || (pattern > 0 && !isFlag(pattern)),
            "an undo's pattern, when given, is one of the value arguments");
    return;
  }
  Require(options.operationCount == static_cast<int>(operationFlags.size()) &&
              options.operationCount <= kMaxOperations,
          "one operation for each /R, /D, /C and /X flag", out.pending);
  Require(truncateFlags <= 1 && (truncateFlags == 1) == (options.truncateLength != -1) &&
              (options.truncateLength == -1 || options.truncateLength >= 1),
          "a truncation length only from one /T, and at least 1", out.pending);
  Require(options.operationCount > 0 || options.truncateLength >= 1, "something to do", out.pending);

  for (int i = 0; i < options.operationCount; ++i) {
    const RenameOperation& operation = options.operations[i];
    const size_t at = operationFlags[static_cast<size_t>(i)];
    const std::string index = std::to_string(i);
    switch (FlagLetterOf(argv[at])) {
      case 'R':
        Require(operation.kind == OperationKind::kReplace && operation.search == argv[at + 1] &&
                    operation.replacement == argv[at + 2],
                "/R replaces the argument after it by the one after that", index);
        break;
      case 'D':
        Require(operation.kind == OperationKind::kReplace && operation.search == argv[at + 1] &&
                    operation.replacement != nullptr && operation.replacement[0] == 0,
                "/D replaces the argument after it by the empty text", index);
        break;
      case 'N':
        Require(operation.kind == OperationKind::kNumber && operation.numbering.text == argv[at + 1] &&
                    options.numbersEntries,
                "/N numbers by the argument after it", index);
        break;
      case 'X':
        Require(operation.kind == OperationKind::kRegex && operation.search == argv[at + 1] &&
                    operation.replacement == argv[at + 2],
                "/X takes the argument after it as its regular expression, the one after that as its text",
                index);
        break;
      default: {
        CaseChange expected;
        Require(ReadsAsCaseChange(argv[at + 1], &expected), "/C is accepted with one of its four values",
                argv[at + 1]);
        Require(operation.kind == OperationKind::kChangeCase && operation.caseChange.upper == expected.upper &&
                    operation.caseChange.extensionOnly == expected.extensionOnly,
                "/C changes the case its value names", argv[at + 1]);
      }
    }
  }
  const size_t pattern = IndexOf(argv, options.filePattern);
  Require(pattern > 0 && !isFlag(pattern) && pattern != end, "the pattern is one of the value arguments");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> texts = SplitAtZeros(data, size, 0);
  if (texts.size() > kMaxArguments) texts.resize(kMaxArguments);
  std::string program = "quibr";
  std::vector<char*> argv{&program[0]};
  for (std::string& text : texts) argv.push_back(&text[0]);
  argv.push_back(nullptr);
  CheckParse(argv, false);
  CheckParse(argv, true);
  return 0;
}
