#ifndef QUIBR_RUN_RENAME_RUN_H_
#define QUIBR_RUN_RENAME_RUN_H_

#include "output/output.h"
#include "platform/platform.h"
#include "run/run_options.h"
#include "run/run_outcome.h"

// Collects every entry that matches the pattern, then rewrites and renames
// them one by one through `platform`, printing a line for each and the
// summary; with /S the same in every directory of the walk, each
// directory's subdirectories before its own entries. With /L every rename
// is foreseen instead of made. A run that a request to stop cut short says
// so before its summary, with the count of the entries it left in the
// directories it had begun and, in a walk, of the subdirectories it had
// listed and not entered (what lies below those is not known). Gives what
// came of it: a preview the same as the run it foresees; out of memory when
// memory ran out while collecting or while a preview kept its record of the
// renames foreseen.
RunOutcome RunRename(const RunOptions& options, Platform& platform, Output& out);

#endif  // QUIBR_RUN_RENAME_RUN_H_
