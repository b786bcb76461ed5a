#include "cli/argument_parser.h"

#include <cstring>

#include "cli/truncate_number.h"

namespace {

// A flag's letter is its second byte raised to upper case; a lone "/" has none.
char FlagLetter(const char* argument) {
  char letter = argument[1];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  return letter;
}

// The flags that /U refuses beside it. /C counts by its letter wherever the
// parser meets it.
bool RefusedBesideUndo(char letter) {
  return letter == 'R' || letter == 'D' || letter == 'T' || letter == 'C' || letter == 'S';
}

bool IsFlag(const char* argument, bool shellExpandsWildcards) {
  if (argument[0] != '/') return false;
  return !shellExpandsWildcards || std::strchr(argument + 1, '/') == nullptr;
}

// True when `text` is `word` (in upper case) but for the letter case of the
// bytes a to z, as flag letters are read.
bool IsWordInAnyCase(const char* text, const char* word) {
  for (; *word != 0; ++text, ++word) {
    char c = *text;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != *word) return false;
  }
  return *text == 0;
}

// The value of /C: lower, upper, .lower or .upper, in any letter case.
bool ReadCaseChange(const char* value, CaseChange* change) {
  change->extensionOnly = value[0] == '.';
  const char* word = change->extensionOnly ? value + 1 : value;
  change->upper = IsWordInAnyCase(word, "UPPER");
  return change->upper || IsWordInAnyCase(word, "LOWER");
}

}  // namespace

bool ParseArguments(int argc, char** argv, bool shellExpandsWildcards, RunOptions* options, Output& out) {
  int expecting = 0;
  char currentFlag = 0;
  int patternCount = 0;
  bool refusedBesideUndo = false;
  static const char kEmpty[] = "";
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    bool isFlag = IsFlag(argument, shellExpandsWildcards);
    if (expecting > 0) {
      if (isFlag) {
        Print(out, "Error: Expected argument for flag %c, found new flag.\n", {Letter(currentFlag)});
        return false;
      }
      if (currentFlag == 'T') {
        expecting = 0;
        if (options->truncateLength != -1) {
          Print(out, "Truncate can only be specified once\n");
          return false;
        }
        options->truncateLength = DecimalValue(argument);
        if (options->truncateLength < 1) {
          Print(out, "Can't truncate to zero characters\n");
          return false;
        }
        continue;
      }
      if (currentFlag == 'U') {
        // As for /T: a second /U is refused when its value arrives.
        expecting = 0;
        if (options->undoReport != nullptr) {
          Print(out, "Undo can only be specified once\n");
          return false;
        }
        options->undoReport = argument;
        continue;
      }
      RenameOperation& slot = options->operations[options->operationCount];
      if (currentFlag == 'C') {
        if (!ReadCaseChange(argument, &slot.caseChange)) {
          Print(out, "Error: /C takes lower, upper, .lower or .upper.\n");
          return false;
        }
        slot.kind = OperationKind::kChangeCase;
        ++options->operationCount;
        expecting = 0;
      } else if (currentFlag == 'R' && expecting == 2) {
        slot.search = argument;
        expecting = 1;
      } else {
        if (currentFlag == 'R') {
          slot.replacement = argument;
        } else {
          slot.search = argument;
          slot.replacement = kEmpty;
        }
        ++options->operationCount;
        expecting = 0;
      }
      continue;
    }
    if (!isFlag) {
      if (options->filePattern != nullptr) {
        Print(out, "Error: Files are already specified as %s\n", {Text(options->filePattern)});
      }
      options->filePattern = argument;
      ++patternCount;
      continue;
    }
    currentFlag = FlagLetter(argument);
    refusedBesideUndo = refusedBesideUndo || RefusedBesideUndo(currentFlag);
    if (currentFlag == 'L') {
      options->listOnly = true;
    } else if (currentFlag == 'S') {
      options->subdirectories = true;
    } else if (currentFlag == 'R' || currentFlag == 'D' || currentFlag == 'C') {
      // The operation slots are fixed; a 21st operation is refused up front.
      if (options->operationCount == kMaxOperations) {
        Print(out, "Error: Too many /R, /D and /C flags, at most 20 can be given.\n");
        return false;
      }
      expecting = currentFlag == 'R' ? 2 : 1;
    } else if (currentFlag == 'T' || currentFlag == 'U') {
      expecting = 1;
    } else {
      Print(out, "Invalid flag: %s\n", {Text(argument)});
      return false;
    }
  }
  if (expecting > 0) {
    Print(out, "Error: Expected argument for flag %c\n", {Letter(currentFlag)});
    return false;
  }
  bool undo = options->undoReport != nullptr;
  if (undo && refusedBesideUndo) {
    Print(out, "Error: /U cannot be combined with /R, /D, /T, /C or /S.\n");
    return false;
  }
  // An undo needs no pattern: without one it undoes every line of the report.
  if (options->filePattern == nullptr && !undo) {
    Print(out, "Error: No files specified.\n");
    return false;
  }
  if (options->operationCount == 0 && options->truncateLength < 1 && !undo) {
    Print(out, "Error: No flags specified, nothing to do.\n");
    return false;
  }
  if (shellExpandsWildcards && patternCount > 1) {
    Print(out, "Error: More than one pattern given; quote the pattern so that the shell does not expand it.\n");
    return false;
  }
  return true;
}
