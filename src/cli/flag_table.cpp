/*
 * Holds a table with one row for each flag, and the functions that store flag values in
 * RunOptions. A row says how many values follow, whether the flag fills an operation slot, what it
 * clashes with and which function takes its values. The functions for operations write to the slot
 * at operationCount, which the parser raises after the last value. One that turns a value down
 * prints the refusal and returns false.
 */
#include "cli/flag_table.h"

#include "cli/truncate_number.h"
#include "output/report_lines.h"

namespace {

// True when `text` is `word` (in upper case) but for the letter case of the
// bytes a to z, as flag letters are read.
bool IsWordInAnyCase(const char* text, const char* word) {
  // A text shorter than word fails at its terminating 0, which equals no letter of word, so
  // nothing is read past its end.
  for (; *word != 0; ++text, ++word) {
    char c = *text;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != *word) return false;
  }
  // Turns down a longer text: lowercase matches the five letters of LOWER, then still has a c
  // left.
  return *text == 0;
}

// The value of /C: lower, upper, .lower or .upper, in any letter case.
bool ReadCaseChange(const char* value, CaseChange* change) {
  // Only one dot is dropped, so ..lower leaves .lower, which matches neither word.
  change->extensionOnly = value[0] == '.';
  const char* word = change->extensionOnly ? value + 1 : value;
  change->upper = IsWordInAnyCase(word, "UPPER");
  return change->upper || IsWordInAnyCase(word, "LOWER");
}

// The slot of the operation whose values arrive; the parser counts it once
// its last value is taken.
RenameOperation& OpenSlot(RunOptions* options) { return options->operations[options->operationCount]; }

// Does not write slot.kind, so a slot that nobody has touched must already have the kind kReplace.
bool TakeReplace(const char* value, int index, RunOptions* options, Output&) {
  RenameOperation& slot = OpenSlot(options);
  if (index == 0) {
    slot.search = value;
  } else {
    slot.replacement = value;
  }
  return true;
}

bool TakeDelete(const char* value, int, RunOptions* options, Output&) {
  // Static, because the slot goes on pointing to this text after the call.
  static const char kEmpty[] = "";
  OpenSlot(options) = RenameOperation(value, kEmpty);
  return true;
}

bool TakeCaseChange(const char* value, int, RunOptions* options, Output& out) {
  RenameOperation& slot = OpenSlot(options);
  if (!ReadCaseChange(value, &slot.caseChange)) {
    Print(out, LineText(LineKind::kCaseChangeValue));
    return false;
  }
  slot.kind = OperationKind::kChangeCase;
  return true;
}

bool TakeRegex(const char* value, int index, RunOptions* options, Output& out) {
  if (!TakeReplace(value, index, options, out)) return false;
  OpenSlot(options).kind = OperationKind::kRegex;
  return true;
}

bool TakeNumbering(const char* value, int, RunOptions* options, Output& out) {
  RenameOperation& slot = OpenSlot(options);
  switch (ReadNumberTemplate(value, &slot.numbering)) {
    case TemplateFault::kNone:
      break;
    case TemplateFault::kEmpty:
      Print(out, LineText(LineKind::kTemplateEmpty));
      return false;
    case TemplateFault::kSecondRun:
      Print(out, LineText(LineKind::kTemplateSecondRun));
      return false;
    case TemplateFault::kBadCounting:
      Print(out, LineText(LineKind::kTemplateCounting));
      return false;
  }
  slot.kind = OperationKind::kNumber;
  // Set only here, after the template has been accepted.
  options->numbersEntries = true;
  return true;
}

bool TakeTruncate(const char* value, int, RunOptions* options, Output& out) {
  options->truncateLength = DecimalValue(value);
  // DecimalValue gives 0 for a text such as abc, so one comparison covers words, zero and negative
  // numbers.
  if (options->truncateLength < 1) {
    Print(out, LineText(LineKind::kTruncateToZero));
    return false;
  }
  return true;
}

bool TakeUndo(const char* value, int, RunOptions* options, Output&) {
  options->undoReport = value;
  return true;
}

bool TakeListOnly(const char*, int, RunOptions* options, Output&) {
  options->listOnly = true;
  return true;
}

bool TakeSubdirectories(const char*, int, RunOptions* options, Output&) {
  options->subdirectories = true;
  return true;
}

bool TakeQuiet(const char*, int, RunOptions* options, Output&) {
  options->noNeedLeftOut = true;
  return true;
}

// A nullptr in the fourth column lets a flag be repeated, as with /L. Letters must be in upper
// case, because FindFlag compares them exactly.
const FlagRule kFlags[] = {
    {'R', 2, true, nullptr, "", nullptr, TakeReplace},
    {'D', 1, true, nullptr, "", nullptr, TakeDelete},
    {'C', 1, true, nullptr, "", nullptr, TakeCaseChange},
    {'N', 1, true, LineText(LineKind::kNumberingTwice), "", nullptr, TakeNumbering},
    {'X', 2, true, nullptr, "", nullptr, TakeRegex},
    {'T', 1, false, LineText(LineKind::kTruncateTwice), "", nullptr, TakeTruncate},
    {'L', 0, false, nullptr, "", nullptr, TakeListOnly},
    {'S', 0, false, nullptr, "", nullptr, TakeSubdirectories},
    {'Q', 0, false, nullptr, "", nullptr, TakeQuiet},
    // An undo replays a report; nothing of a rename's own may come with it.
    {'U', 1, false, LineText(LineKind::kUndoTwice), "RDTCNXS", LineText(LineKind::kUndoNotAlone), TakeUndo},
};

}  // namespace

const FlagRule* FindFlag(char letter) {
  for (const FlagRule& flag : kFlags) {
    if (flag.letter == letter) return &flag;
  }
  return nullptr;
}

const FlagRule* FlagsBegin() { return kFlags; }
// Points one past the last row. The count comes from the array, so a new row is included without a
// change here.
const FlagRule* FlagsEnd() { return kFlags + sizeof kFlags / sizeof kFlags[0]; }
