#ifndef QUIBR_RUN_UNDO_RUN_H_
#define QUIBR_RUN_UNDO_RUN_H_

#include "output/output.h"
#include "platform/platform.h"
#include "run/run_options.h"

// The undo (/U): reads the whole saved report `options.undoReport`, then
// renames each entry that its rename lines record back, NEW to OLD, the last
// line first, through the same no-replace rename as every run, and prints
// the run's own lines and summary. `bannerLine` is the first line of the
// banner that begins every report. With a pattern, its directory part is
// where the report's paths start and its last part chooses the entries the
// undo may touch; with /L every rename is foreseen instead of made. Returns
// the process's exit status: 0, or 1 when a preview's record of its renames
// could grow no further.
int RunUndo(const RunOptions& options, const char* bannerLine, Platform& platform, Output& out);

#endif  // QUIBR_RUN_UNDO_RUN_H_
