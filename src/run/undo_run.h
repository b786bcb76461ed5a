#ifndef QUIBR_RUN_UNDO_RUN_H_
#define QUIBR_RUN_UNDO_RUN_H_

#include "output/output.h"
#include "platform/platform.h"
#include "run/run_options.h"
#include "run/run_outcome.h"

// The undo (/U): reads the whole saved report `options.undoReport`, then
// renames each entry that its rename lines record back, NEW to OLD, the last
// line first, through the same no-replace rename as every run, and prints
// the run's own lines and summary. `bannerLine` is the first line of the
// banner that begins every report. With a pattern, its directory part is
// where the report's paths start and its last part chooses the entries the
// undo may touch; with /L every rename is foreseen instead of made. Gives
// what came of it: not all done when the report was refused (it cannot be
// read, is no report, holds a line of none, or lines that do not fit) or a
// line failed; out of memory when the report or the check's record of it
// could not be held.
RunOutcome RunUndo(const RunOptions& options, const char* bannerLine, Platform& platform, Output& out);

#endif  // QUIBR_RUN_UNDO_RUN_H_
