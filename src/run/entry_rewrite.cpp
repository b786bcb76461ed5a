/*
 * Turns one entry's name into its new name and decides whether a rename is called for.
 * RewriteEntry passes the name through the operations in turn, each reading what the last
 * successful one wrote, then through the truncation. The small functions above it let the rewrites
 * reach the platform through plain function pointers and an untyped context.
 */
#include "run/entry_rewrite.h"

#include <cstring>

#include "platform/platform.h"
#include "rewrite/change_case.h"
#include "rewrite/number_template.h"
#include "rewrite/regex_name.h"
#include "rewrite/replace_all.h"
#include "rewrite/truncate_name.h"

namespace {

// The cast holds only because LetterCasesOf sets this function and a Platform as context together.
bool MapByPlatform(const void* context, const char* text, bool upper, char* result, size_t capacity) {
  return static_cast<const Platform*>(context)->MapLetterCase(text, upper, result, capacity);
}

bool ToUtf8ByPlatform(const void* context, std::string_view text, std::string& utf8) {
  return static_cast<const Platform*>(context)->NameTextToUtf8(text, utf8);
}

bool FromUtf8ByPlatform(const void* context, std::string_view utf8, std::string& text) {
  return static_cast<const Platform*>(context)->NameTextOfUtf8(utf8, text);
}

}  // namespace

Utf8Conversion Utf8ConversionOf(const Platform& platform) {
  Utf8Conversion conversion;
  conversion.toUtf8 = ToUtf8ByPlatform;
  conversion.fromUtf8 = FromUtf8ByPlatform;
  conversion.context = &platform;
  return conversion;
}

LetterCaseMapping LetterCasesOf(const Platform& platform) {
  LetterCaseMapping letters;
  letters.map = MapByPlatform;
  letters.context = &platform;
  return letters;
}

EntryDecision RewriteEntry(const char* name, size_t place, const RunOptions& options, const CharModel& model,
                           const LetterCaseMapping& letters, char* result, Output& out) {
  char work[kNameBufferSize];
  // Stays empty when no operation runs and the name needs no cutting, which ends as kNoNeed.
  result[0] = 0;
  std::strcpy(work, name);
  bool operationFailed = false;
  for (int i = 0; i < options.operationCount; ++i) {
    const RenameOperation& operation = options.operations[i];
    bool done;
    if (operation.kind == OperationKind::kNumber) {
      const int64_t number = EntryNumber(operation.numbering, place);
      done = ApplyNumberTemplate(work, result, operation.numbering, number, model, out);
    } else if (operation.kind == OperationKind::kRegex) {
      done = RegexReplaceName(work, result, *operation.regex, out);
    } else {
      done = operation.kind == OperationKind::kChangeCase
                 ? ChangeCase(work, result, operation.caseChange, model, letters, out)
                 : ReplaceAll(work, result, operation.search, operation.replacement, model, out);
    }
    if (done) {
      // Operations chain: a to b, then b to c, turns "a" into "c".
      std::strcpy(work, result);
    } else {
      // The loop goes on from the last good text, as a failed rewrite may leave `result` empty;
      // later operations can still print their own errors.
      operationFailed = true;
    }
  }
  if (operationFailed) return EntryDecision::kRewriteFailed;
  // A name that is short enough leaves `result` untouched, so it still holds the last operation's
  // outcome.
  if (options.truncateLength >= 1 &&
      !TruncateName(work, result, options.truncateLength, model, out)) {
    return EntryDecision::kRewriteFailed;
  }
  if (result[0] == 0 || NameTextsEqual(model, result, name)) return EntryDecision::kNoNeed;
  return EntryDecision::kRename;
}
