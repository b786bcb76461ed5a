#include "cli/argument_parser.h"

#include <cstring>
#include <string>

#include "cli/flag_table.h"
#include "output/report_lines.h"

namespace {

// A flag's letter is its second byte raised to upper case; a lone "/" has none.
char FlagLetter(const char* argument) {
  char letter = argument[1];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  return letter;
}

bool IsFlag(const char* argument, bool shellExpandsWildcards) {
  if (argument[0] != '/') return false;
  return !shellExpandsWildcards || std::strchr(argument + 1, '/') == nullptr;
}

// Where the shell expands wildcards, a "--" that no flag takes as its value
// ends the flags, as it does for the POSIX utilities: every argument after it
// is a pattern, even one that begins with "/". The index of that "--", or
// `argc`.
int EndOfFlags(int argc, char** argv, bool shellExpandsWildcards) {
  if (!shellExpandsWildcards) return argc;
  int valuesAwaited = 0;
  for (int i = 1; i < argc; ++i) {
    if (valuesAwaited > 0) {
      --valuesAwaited;
    } else if (IsFlag(argv[i], shellExpandsWildcards)) {
      const FlagRule* flag = FindFlag(FlagLetter(argv[i]));
      valuesAwaited = flag != nullptr ? flag->values : 0;
    } else if (std::strcmp(argv[i], "--") == 0) {
      return i;
    }
  }
  return argc;
}

// Whether a flag of `letter` stands anywhere among the flags of the command
// line. No value before the end of the flags can look like a flag, so every
// argument there that does is one.
bool AnyFlag(int argc, char** argv, bool shellExpandsWildcards, char letter) {
  argc = EndOfFlags(argc, argv, shellExpandsWildcards);
  for (int i = 1; i < argc; ++i) {
    if (IsFlag(argv[i], shellExpandsWildcards) && FlagLetter(argv[i]) == letter) return true;
  }
  return false;
}

// The operation slots are fixed; a flag for one more is refused as it
// arrives. The refusal names /R and /D, and each other operation's flag
// only where the command line holds one.
void PrintTooManyOperations(int argc, char** argv, bool shellExpandsWildcards, Output& out) {
  std::string letters = "RD";
  for (const FlagRule* flag = FlagsBegin(); flag != FlagsEnd(); ++flag) {
    if (flag->operation && letters.find(flag->letter) == std::string::npos &&
        AnyFlag(argc, argv, shellExpandsWildcards, flag->letter)) {
      letters += flag->letter;
    }
  }
  Print(out, LineText(LineKind::kTooManyOperations),
        {Text(OperationFlagList(letters).c_str()), Number(kMaxOperations)});
}

// The refusal of the first flag on the command line that stands beside one
// it may not be combined with.
const FlagRule* FlagRefusedBesideAnother(const bool* seen) {
  for (const FlagRule* flag = FlagsBegin(); flag != FlagsEnd(); ++flag) {
    if (!seen[static_cast<unsigned char>(flag->letter)]) continue;
    for (const char* other = flag->notWith; *other != 0; ++other) {
      if (seen[static_cast<unsigned char>(*other)]) return flag;
    }
  }
  return nullptr;
}

}  // namespace

std::string OperationFlagList(const std::string& letters) {
  std::string list;
  for (size_t i = 0; i < letters.size(); ++i) {
    if (i > 0) list += i + 1 == letters.size() ? " and " : ", ";
    list += '/';
    list += letters[i];
  }
  return list;
}

bool ParseArguments(int argc, char** argv, bool shellExpandsWildcards, RunOptions* options, Output& out) {
  const FlagRule* flag = nullptr;  // the flag whose values arrive, or the last one
  int valuesTaken = 0;
  bool seen[256] = {};   // by letter: the flags on the command line so far
  bool given[256] = {};  // by letter: the flags that have taken all their values
  int patternCount = 0;
  int endOfFlags = EndOfFlags(argc, argv, shellExpandsWildcards);
  for (int i = 1; i < argc; ++i) {
    if (i == endOfFlags) continue;
    const char* argument = argv[i];
    bool isFlag = i < endOfFlags && IsFlag(argument, shellExpandsWildcards);
    if (flag != nullptr && valuesTaken < flag->values) {
      if (isFlag) {
        Print(out, LineText(LineKind::kFlagForValue), {Letter(flag->letter)});
        return false;
      }
      unsigned char letter = static_cast<unsigned char>(flag->letter);
      if (flag->twice != nullptr && given[letter]) {
        Print(out, flag->twice);
        return false;
      }
      if (!flag->take(argument, valuesTaken, options, out)) return false;
      if (++valuesTaken == flag->values) {
        given[letter] = true;
        if (flag->operation) ++options->operationCount;
      }
      continue;
    }
    if (!isFlag) {
      if (options->filePattern != nullptr) {
        Print(out, LineText(LineKind::kPatternAlreadyGiven), {Text(options->filePattern)});
      }
      options->filePattern = argument;
      ++patternCount;
      continue;
    }
    flag = FindFlag(FlagLetter(argument));
    if (flag == nullptr) {
      Print(out, LineText(LineKind::kInvalidFlag), {Text(argument)});
      return false;
    }
    seen[static_cast<unsigned char>(flag->letter)] = true;
    if (flag->operation && options->operationCount == kMaxOperations) {
      PrintTooManyOperations(argc, argv, shellExpandsWildcards, out);
      return false;
    }
    valuesTaken = 0;
    if (flag->values == 0 && !flag->take(nullptr, 0, options, out)) return false;
  }
  if (flag != nullptr && valuesTaken < flag->values) {
    Print(out, LineText(LineKind::kFlagWithoutValue), {Letter(flag->letter)});
    return false;
  }
  if (const FlagRule* refused = FlagRefusedBesideAnother(seen)) {
    Print(out, refused->refusedBeside);
    return false;
  }
  bool undo = options->undoReport != nullptr;
  // An undo needs no pattern: without one it undoes every line of the report.
  if (options->filePattern == nullptr && !undo) {
    Print(out, LineText(LineKind::kNoFiles));
    return false;
  }
  if (options->operationCount == 0 && options->truncateLength < 1 && !undo) {
    Print(out, LineText(LineKind::kNoFlags));
    return false;
  }
  if (shellExpandsWildcards && patternCount > 1) {
    Print(out, LineText(LineKind::kSeveralPatterns));
    return false;
  }
  return true;
}
