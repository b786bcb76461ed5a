#ifndef QUIBR_RUN_RUN_REPORT_H_
#define QUIBR_RUN_RUN_REPORT_H_

#include <string>

#include "output/output.h"
#include "platform/platform.h"
#include "run/run_outcome.h"

struct UnwrittenRenames;

// What every run shares of its report: the counts, the line of a rename and
// the summary. The rename run and the undo print through these, so that the
// undo's report reads as a run's.

struct RunCounters {
  int renamed = 0;
  int noNeed = 0;
  int failed = 0;
  int foldersNotRead = 0;  // /S: subdirectories that could not be opened or read
};

// An entry as its lines show it: `folder` (its directory's path from the
// run's start, with a separator at its end, "" for the start itself) and
// its bare name.
const char* ShownPath(const std::string& folder, const char* name, std::string& shown);

// Prints the line of the rename of the entry `from` to `to`, both shown
// below `folder`, by its outcome, and counts it as renamed or failed.
// Prints and counts nothing when the rename was not foreseen for want of
// memory: nothing is known of that entry.
void ReportRename(const RenameResult& result, const std::string& folder, const char* from, const char* to, Output& out,
                  RunCounters& counters);

// Renames the entry `from` to `to` by `renamer` (tries nothing and fails
// when it is nullptr), reports it by ReportRename, and gives its outcome.
// With `unwritten`, a rename made is kept there until its line is written,
// and nothing is tried (kFailed, no line) once the report is lost.
RenameOutcome RenameAndReport(DirectoryRenamer* renamer, const std::string& folder, const char* from, const char* to,
                              Output& out, RunCounters& counters, UnwrittenRenames* unwritten = nullptr);

// The line of a run that a request to stop cut short; a walk's names the
// folders it did not reach, when there are any.
void PrintInterrupted(Output& out, int notHandled, int notReached = 0);

// The blank line and the summary.
void PrintSummary(Output& out, const RunCounters& counters);

// What the counts of a whole run tell: done, unless a rename failed or a
// folder was not read.
RunOutcome OutcomeOfCounts(const RunCounters& counters);

#endif  // QUIBR_RUN_RUN_REPORT_H_
