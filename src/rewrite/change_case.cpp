#include "rewrite/change_case.h"

#include <cstring>

#include "output/report_lines.h"

namespace {

// Where the extension starts: the last "." that begins a character, as a
// walk from the start of `text` reads it; the end of `text` when there is none.
size_t ExtensionStart(const char* text, const CharModel& model) {
  size_t dot = 0, at = 0;
  bool found = false;
  while (text[at] != 0) {
    if (text[at] == '.') {
      dot = at;
      found = true;
    }
    at += CharLength(model, text + at);
  }
  return found ? dot : at;
}

}  // namespace

bool ChangeCase(const char* source, char* result, CaseChange change, const CharModel& model,
                const LetterCaseMapping& letters, Output& out) {
  const size_t start = change.extensionOnly ? ExtensionStart(source, model) : 0;
  std::memcpy(result, source, start);
  if (MapLetters(letters, source + start, change.upper, result + start, kNameBufferSize - start)) return true;
  result[0] = 0;
  Print(out, LineText(LineKind::kNameTooLong));
  return false;
}
