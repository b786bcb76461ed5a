#include "run/entry_rewrite.h"

#include <cstring>

#include "rewrite/change_case.h"
#include "rewrite/replace_all.h"
#include "rewrite/truncate_name.h"

EntryDecision RewriteEntry(const char* name, const RunOptions& options, const CharModel& model,
                           const Platform& platform, char* result, Output& out) {
  char work[kNameBufferSize];
  result[0] = 0;
  std::strcpy(work, name);
  bool operationFailed = false;
  for (int i = 0; i < options.operationCount; ++i) {
    const RenameOperation& operation = options.operations[i];
    const bool done = operation.kind == OperationKind::kChangeCase
                          ? ChangeCase(work, result, operation.caseChange, model, platform, out)
                          : ReplaceAll(work, result, operation.search, operation.replacement, model, out);
    if (done) {
      std::strcpy(work, result);
    } else {
      operationFailed = true;
    }
  }
  if (operationFailed) return EntryDecision::kRewriteFailed;
  if (options.truncateLength >= 1 &&
      !TruncateName(work, result, options.truncateLength, model, out)) {
    return EntryDecision::kRewriteFailed;
  }
  if (result[0] == 0 || NameTextsEqual(model, result, name)) return EntryDecision::kNoNeed;
  return EntryDecision::kRename;
}
