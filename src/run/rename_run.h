#ifndef QUIBR_RUN_RENAME_RUN_H_
#define QUIBR_RUN_RENAME_RUN_H_

#include "output/output.h"
#include "platform/platform.h"
#include "run/run_options.h"

struct RunCounters {
  int renamed = 0;
  int noNeed = 0;
  int failed = 0;
  int foldersNotRead = 0;  // /S: subdirectories that could not be opened or read
};

// Collects every entry that matches the pattern, then rewrites and renames
// them one by one through `platform`, printing a line for each and the
// summary; with /S the same in every directory of the walk, each
// directory's subdirectories before its own entries. With /L every rename
// is foreseen instead of made. Returns the process's exit status: 0, or 1
// when memory ran out while collecting or while a preview kept its record
// of the renames foreseen.
int RunRename(const RunOptions& options, Platform& platform, Output& out);

#endif  // QUIBR_RUN_RENAME_RUN_H_
