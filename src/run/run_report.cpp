#include "run/run_report.h"

#include <cstring>

#include "output/report_lines.h"

const char* ShownPath(const std::string& folder, const char* name, std::string& shown) {
  if (folder.empty()) return name;
  shown.assign(folder).append(name);
  return shown.c_str();
}

void RenameAndReport(DirectorySearch* search, const std::string& folder, const char* from, const char* to,
                     const bool& outOfMemory, Output& out, RunCounters& counters) {
  // Kept from call to call, so that the paths of a walk's entries do not
  // cost two allocations an entry.
  static std::string shownOld, shownNew;
  const char* oldName = ShownPath(folder, from, shownOld);
  const char* newName = ShownPath(folder, to, shownNew);
  std::string strandedAs;
  if (search != nullptr && search->Rename(from, to, strandedAs)) {
    Print(out, LineText(LineKind::kRenamed), {Text(oldName), Text(newName)});
    ++counters.renamed;
    return;
  }
  if (outOfMemory) return;
  ++counters.failed;
  if (strandedAs.empty()) {
    Print(out, LineText(LineKind::kUnableToRename), {Text(oldName), Text(newName)});
    return;
  }
  // One name where the entry is, or two, separated by a zero byte, where it
  // bears both.
  std::string shownStranded, shownSecond;
  const char* stranded = ShownPath(folder, strandedAs.c_str(), shownStranded);
  size_t second = std::strlen(strandedAs.c_str()) + 1;
  if (second < strandedAs.size()) {
    Print(out, LineText(LineKind::kUnableNamedBoth),
          {Text(oldName), Text(newName), Text(stranded),
           Text(ShownPath(folder, strandedAs.c_str() + second, shownSecond))});
  } else {
    Print(out, LineText(LineKind::kUnableNamed), {Text(oldName), Text(newName), Text(stranded)});
  }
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
