#ifndef QUIBR_REWRITE_CHANGE_CASE_H_
#define QUIBR_REWRITE_CHANGE_CASE_H_

#include "output/output.h"
#include "rewrite/char_model.h"
#include "rewrite/letter_case.h"

// One /C operation: every letter of the whole name, or of its extension only
// (the text from the last "." to the end), to upper or to lower case.
struct CaseChange {
  bool upper = false;
  bool extensionOnly = false;
};

// Writes `source` into `result` (a name buffer, not `source`) with the
// letters of the part that `change` names in the case it asks for, by the
// system's rules for letters (`letters`); the rest of the name is copied as
// it is, and a name without a "." has no extension. Fails, after printing
// why, when the outcome would not fit a name buffer.
bool ChangeCase(const char* source, char* result, CaseChange change, const CharModel& model,
                const LetterCaseMapping& letters, Output& out);

#endif  // QUIBR_REWRITE_CHANGE_CASE_H_
