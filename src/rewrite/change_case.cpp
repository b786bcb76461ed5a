/*
 * Changes the letter case of a name or its extension, leaving the mapping itself to the caller's
 * rules.
 */
#include "rewrite/change_case.h"

#include <cstring>

#include "output/report_lines.h"

bool ChangeCase(const char* source, char* result, CaseChange change, const CharModel& model,
                const LetterCaseMapping& letters, Output& out) {
  const size_t start = change.extensionOnly ? ExtensionStart(source, model) : 0;
  std::memcpy(result, source, start);
  if (MapLetters(letters, source + start, change.upper, result + start, kNameBufferSize - start)) return true;
  // A failed mapping may leave unfinished text behind.
  result[0] = 0;
  Print(out, LineText(LineKind::kNameTooLong));
  return false;
}
