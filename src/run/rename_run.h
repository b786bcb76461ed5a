#ifndef QUIBR_RUN_RENAME_RUN_H_
#define QUIBR_RUN_RENAME_RUN_H_

#include "output/output.h"
#include "platform/platform.h"
#include "run/run_options.h"

struct RunCounters {
  int renamed = 0;
  int noNeed = 0;
  int failed = 0;
};

// Collects every entry that matches the pattern, then rewrites and renames
// them one by one through `platform`, printing a line for each and the
// summary. Returns the process's exit status: 0, or 1 when memory ran out
// while collecting.
int RunRename(const RunOptions& options, Platform& platform, Output& out);

#endif  // QUIBR_RUN_RENAME_RUN_H_
