#include "run/run_report.h"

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
      Print(out, "%s -> %s\n", {Text(oldName), Text(newName)});
      ++counters.renamed;
      return;
    case RenameOutcome::kNotForeseen:
      return;
    case RenameOutcome::kTaken:
    case RenameOutcome::kRefused:
    case RenameOutcome::kFailed:
      Print(out, "Error: Unable to rename %s to %s\n", {Text(oldName), Text(newName)});
      break;
    case RenameOutcome::kLeftAsTemporary:
      Print(out, "Error: Unable to rename %s to %s; it is now named %s\n",
            {Text(oldName), Text(newName), Text(ShownPath(folder, result.strandedAs.c_str(), shownStranded))});
      break;
    case RenameOutcome::kLeftWithBothNames:
      Print(out, "Error: Unable to rename %s to %s; it is now named both %s and %s\n",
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

void PrintInterrupted(Output& out, int notHandled) {
  Print(out, "Interrupted: %d entries were not handled.\n", {Number(notHandled)});
}

void PrintSummary(Output& out, const RunCounters& counters) {
  Print(out, "\n");
  Print(out, "Files renamed:      %d\n", {Number(counters.renamed)});
  Print(out, "No need to rename:  %d\n", {Number(counters.noNeed)});
  Print(out, "Failed renames:     %d\n", {Number(counters.failed)});
  if (counters.foldersNotRead > 0) Print(out, "Folders not read:   %d\n", {Number(counters.foldersNotRead)});
}
