/*
 * Turns the result of each rename into a report line and a count, and the counts into the summary
 * and the run's outcome. One rename passes through a fixed sequence: room for its record, the
 * rename itself, its line, then the note of a rename made. The counters belong to the caller and
 * add up from call to call, so the summary and the outcome hold only for the renames reported
 * before them.
 */
#include "run/run_report.h"

#include "output/report_lines.h"
#include "run/unwritten_renames.h"

// `shown` is only storage: with an empty folder it stays untouched and `name` itself comes back,
// so the result lasts no longer than both arguments do.
const char* ShownPath(const std::string& folder, const char* name, std::string& shown) {
  if (folder.empty()) return name;
  shown.assign(folder).append(name);
  return shown.c_str();
}

void ReportRename(const RenameResult& result, const std::string& folder, const char* from, const char* to, Output& out,
                  RunCounters& counters) {
  // Printed as folder and name: the line of a rename made waits for no memory.
  const char* shownFolder = folder.c_str();
  Field oldName = PathText(shownFolder, from);
  Field newName = PathText(shownFolder, to);
  switch (result.kind) {
    case RenameOutcome::kDone:
      Print(out, LineText(LineKind::kRenamed), {oldName, newName});
      ++counters.renamed;
      return;
    case RenameOutcome::kNotForeseen:
      return;
    case RenameOutcome::kTaken:
    case RenameOutcome::kRefused:
    case RenameOutcome::kFailed:
      Print(out, LineText(LineKind::kUnableToRename), {oldName, newName});
      break;
    case RenameOutcome::kLeftAsTemporary:
      Print(out, LineText(LineKind::kUnableNamed), {oldName, newName, PathText(shownFolder, result.strandedAs.c_str())});
      break;
    case RenameOutcome::kLeftWithBothNames:
      Print(out, LineText(LineKind::kUnableNamedBoth),
            {oldName, newName, PathText(shownFolder, result.strandedAs.c_str()),
             PathText(shownFolder, result.secondName.c_str())});
      break;
  }
  // Reached only by the cases that break, so an entry left under a temporary name counts as failed
  // too.
  ++counters.failed;
}

RenameOutcome RenameAndReport(DirectoryRenamer* renamer, const std::string& folder, const char* from, const char* to,
                              Output& out, RunCounters& counters, UnwrittenRenames* unwritten) {
  // A report that can no longer be written stops the renames.
  if (unwritten != nullptr && renamer != nullptr && !MakeRoomForRename(*unwritten, out, renamer, from, to)) {
    // Leaves before ReportRename, so no count is raised and OutcomeOfCounts does not show this
    // stop.
    return RenameOutcome::kFailed;
  }
  // Without a renamer this default result is what gets reported.
  RenameResult result;
  if (renamer != nullptr) result = renamer->Rename(from, to);
  ReportRename(result, folder, from, to, out, counters);
  if (unwritten != nullptr && result.kind == RenameOutcome::kDone) NoteRename(*unwritten, out, from, to);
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
  // The undo reads these lines back in the order of the line forms' table and checks the counts
  // against the lines above, so wording and order must agree with it.
  Print(out, LineText(LineKind::kSummaryStart));
  Print(out, LineText(LineKind::kRenamedCount), {Number(counters.renamed)});
  Print(out, LineText(LineKind::kNoNeedCount), {Number(counters.noNeed)});
  Print(out, LineText(LineKind::kFailedCount), {Number(counters.failed)});
  // A missing line is read back as zero.
  if (counters.foldersNotRead > 0) {
    Print(out, LineText(LineKind::kFoldersNotReadCount), {Number(counters.foldersNotRead)});
  }
}

RunOutcome OutcomeOfCounts(const RunCounters& counters) {
  // Five entries in no need and none renamed still give kDone, as do counts that are all zero.
  return counters.failed > 0 || counters.foldersNotRead > 0 ? RunOutcome::kNotAllDone : RunOutcome::kDone;
}
