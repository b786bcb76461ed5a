#ifndef QUIBR_RUN_ENTRY_REWRITE_H_
#define QUIBR_RUN_ENTRY_REWRITE_H_

#include "output/output.h"
#include "rewrite/char_model.h"
#include "rewrite/letter_case.h"
#include "rewrite/regex_name.h"
#include "run/run_options.h"

class Platform;

enum class EntryDecision {
  kRewriteFailed,  // an operation or the truncation failed
  kNoNeed,         // the new name is empty or equal to the old one
  kRename,         // `result` holds the new name
};

// The platform's rules for letters as the rewrites take them; `platform`
// must outlive the mapping.
LetterCaseMapping LetterCasesOf(const Platform& platform);

// The platform's conversion of name text to UTF-8 and back, for /X;
// `platform` must outlive it.
Utf8Conversion Utf8ConversionOf(const Platform& platform);

// Computes the new name of `name`: every operation in order, then the
// truncation. The rewrites print their own messages; `result` is a name
// buffer. `letters` gives the rules for letters that /C follows; `place`
// is the entry's place (from 0) in its folder's numbering, for /N.
EntryDecision RewriteEntry(const char* name, size_t place, const RunOptions& options, const CharModel& model,
                           const LetterCaseMapping& letters, char* result, Output& out);

#endif  // QUIBR_RUN_ENTRY_REWRITE_H_
