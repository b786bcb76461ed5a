#ifndef QUIBR_RUN_UNWRITTEN_RENAMES_H_
#define QUIBR_RUN_UNWRITTEN_RENAMES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "output/output.h"
#include "platform/platform.h"
#include "run/run_outcome.h"

// The renames made in the open folder whose lines may not have reached the
// report yet. When the report cannot be written, the run renames nothing
// more and gives these back, the last first, so that every rename left on
// disk has its line. Its room is taken before the first rename, and a
// rename for which there is none waits for the report to be written, so
// that no rename made ever waits for memory.
struct UnwrittenRename {
  uint64_t lineEnd;  // where its line ends in the report
  size_t from;       // in `names`: the entry's name before and after, each zero-terminated
  size_t to;
};

struct UnwrittenRenames {
  std::string names;
  std::vector<UnwrittenRename> renames;
  int givenBack = 0;     // renames taken back for want of their lines
  int notGivenBack = 0;  // those that could not be taken back
};

// Takes the room, before anything is renamed.
void ReserveUnwritten(UnwrittenRenames& unwritten);

// Before the rename of `from` to `to` by `renamer`: when the record has no
// room for it, the report is written first (see SettleUnwritten). False
// when the report is lost: nothing more is to be renamed.
bool MakeRoomForRename(UnwrittenRenames& unwritten, Output& out, DirectoryRenamer* renamer, const char* from,
                       const char* to);

// After the line of the rename of `from` to `to` was printed.
void NoteRename(UnwrittenRenames& unwritten, const Output& out, const char* from, const char* to);

// Writes what is printed of the report; when it is lost, gives back by
// `renamer` each rename whose line did not reach it (a line cut short
// included), the last first, without replacing any entry. Before the
// folder's renamer goes. False when the report is lost.
bool SettleUnwritten(UnwrittenRenames& unwritten, Output& out, DirectoryRenamer* renamer);

// The end of a run or an undo that came to `outcome`: the report written
// whole, or, when it could not be, the renames it lacks given back (none
// can be by now: the folders are gone), said on `out`'s standard error with
// how many were given back and how many could not be, and kReportLost.
RunOutcome FinishReport(UnwrittenRenames& unwritten, Output& out, RunOutcome outcome);

#endif  // QUIBR_RUN_UNWRITTEN_RENAMES_H_
