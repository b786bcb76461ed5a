#include "run/run_report.h"

#include "output/report_lines.h"

const char* ShownPath(const std::string& folder, const char* name, std::string& shown) {
  if (folder.empty()) return name;
  shown.assign(folder).append(name);
  return shown.c_str();
}

void ReportRename(const RenameResult& result, const std::string& folder, const char* from, const char* to, Output& out,
                  RunCounters& counters) {
  // Kept from call to call, so that the paths of a walk's entries do not
  // cost two allocations an entry.
  static std::string shownOld, shownNew;
  const char* oldName = ShownPath(folder, from, shownOld);
  const char* newName = ShownPath(folder, to, shownNew);
  std::string shownStranded, shownSecond;
  switch (result.kind) {
    case RenameOutcome::kDone:
      Print(out, LineText(LineKind::kRenamed), {Text(oldName), Text(newName)});
      ++counters.renamed;
      return;
    case RenameOutcome::kNotForeseen:
      return;
    case RenameOutcome::kTaken:
    case RenameOutcome::kRefused:
    case RenameOutcome::kFailed:
      Print(out, LineText(LineKind::kUnableToRename), {Text(oldName), Text(newName)});
      break;
    case RenameOutcome::kLeftAsTemporary:
      Print(out, LineText(LineKind::kUnableNamed),
            {Text(oldName), Text(newName), Text(ShownPath(folder, result.strandedAs.c_str(), shownStranded))});
      break;
    case RenameOutcome::kLeftWithBothNames:
      Print(out, LineText(LineKind::kUnableNamedBoth),
            {Text(oldName), Text(newName), Text(ShownPath(folder, result.strandedAs.c_str(), shownStranded)),
             Text(ShownPath(folder, result.secondName.c_str(), shownSecond))});
      break;
  }
  ++counters.failed;
}

RenameOutcome RenameAndReport(DirectoryRenamer* renamer, const std::string& folder, const char* from, const char* to,
                              Output& out, RunCounters& counters) {
  RenameResult result;
  if (renamer != nullptr) result = renamer->Rename(from, to);
  ReportRename(result, folder, from, to, out, counters);
  return result.kind;
}

void PrintInterrupted(Output& out, int notHandled, int notReached) {
  if (notReached > 0) {
    Print(out, LineText(LineKind::kInterruptedWithFolders), {Number(notHandled), Number(notReached)});
    return;
  }
  Print(out, LineText(LineKind::kInterrupted), {Number(notHandled)});
}

void PrintSummary(Output& out, const RunCounters& counters) {
  Print(out, LineText(LineKind::kSummaryStart));
  Print(out, LineText(LineKind::kRenamedCount), {Number(counters.renamed)});
  Print(out, LineText(LineKind::kNoNeedCount), {Number(counters.noNeed)});
  Print(out, LineText(LineKind::kFailedCount), {Number(counters.failed)});
  if (counters.foldersNotRead > 0) {
    Print(out, LineText(LineKind::kFoldersNotReadCount), {Number(counters.foldersNotRead)});
  }
}

RunOutcome OutcomeOfCounts(const RunCounters& counters) {
  return counters.failed > 0 || counters.foldersNotRead > 0 ? RunOutcome::kNotAllDone : RunOutcome::kDone;
}
