#ifndef QUIBR_RUN_RUN_OPTIONS_H_
#define QUIBR_RUN_RUN_OPTIONS_H_

#include "rewrite/change_case.h"
#include "rewrite/number_template.h"

struct RegexOperation;

enum class OperationKind {
  kReplace,     // /R, or /D with the empty text as its replacement
  kChangeCase,  // /C
  kNumber,      // /N
  kRegex,       // /X
};

// One operation of the command line. The texts of /R and /D belong to the
// argument vector; /D has the empty text as its replacement.
struct RenameOperation {
  const char* search = nullptr;       // kReplace
  const char* replacement = nullptr;  // kReplace
  OperationKind kind = OperationKind::kReplace;
  CaseChange caseChange;              // kChangeCase
  NumberTemplate numbering;           // kNumber
  // kRegex: `search` and `replacement` are its regular expression and its
  // text; compiled once the command line is accepted.
  const RegexOperation* regex = nullptr;

  RenameOperation() = default;
  // A /R or /D operation, written {search, replacement}.
  RenameOperation(const char* searchText, const char* replacementText)
      : search(searchText), replacement(replacementText) {}
};

// /R, /D, /C, /N and /X together.
constexpr int kMaxOperations = 20;

// The accepted command line.
struct RunOptions {
  RenameOperation operations[kMaxOperations];
  int operationCount = 0;
  int truncateLength = -1;            // -1 when no /T was given
  const char* filePattern = nullptr;  // the argument naming the entries
  bool listOnly = false;              // /L: print what the run would do, rename nothing
  bool subdirectories = false;        // /S: the same pass in every directory below too
  const char* undoReport = nullptr;   // /U: the saved report whose renames are undone
  bool noNeedLeftOut = false;         // /Q: no line for an entry in no need of renaming; the summary counts it
  bool numbersEntries = false;        // /N: entries are numbered and handled in numbering order
};

#endif  // QUIBR_RUN_RUN_OPTIONS_H_
