/*
 * Holds the names behind report lines that may still be buffered, so that renames can be reversed
 * if those lines are lost. Room is reserved once; then each rename is preceded by the room check
 * and followed by printing its line and noting it. Settling empties the record but keeps its two
 * tallies, which the final error message totals.
 */
#include "run/unwritten_renames.h"

#include <cstring>

namespace {

// About what one block of the report holds.
constexpr size_t kNamesRoom = 64 * 1024;
constexpr size_t kRenamesRoom = 2048;

// Standard error is the one channel left to say it on.
constexpr const char* kReportLost =
    "Error: The report could not be written; %d renames missing from it were given back, %d could not be.\n";

}  // namespace

void ReserveUnwritten(UnwrittenRenames& unwritten) {
  unwritten.names.reserve(kNamesRoom + 2 * kNameBufferSize);
  unwritten.renames.reserve(kRenamesRoom);
}

bool MakeRoomForRename(UnwrittenRenames& unwritten, Output& out, DirectoryRenamer* renamer, const char* from,
                       const char* to) {
  // The 2 counts both terminators: "a" to "b" needs 4 bytes.
  size_t needed = unwritten.names.size() + std::strlen(from) + std::strlen(to) + 2;
  if (needed > unwritten.names.capacity() || unwritten.renames.size() == unwritten.renames.capacity()) {
    return SettleUnwritten(unwritten, out, renamer);
  }
  return !out.lost;
}

void NoteRename(UnwrittenRenames& unwritten, const Output& out, const char* from, const char* to) {
  if (!WritesOut(out)) return;  // kept in memory, nothing to lose
  // Offsets, unlike pointers, stay valid if `names` reallocates. The line must already be printed,
  // since its end is taken from the output's count.
  UnwrittenRename rename{PrintedSoFar(out), unwritten.names.size(), 0};
  unwritten.names.append(from).push_back('\0');
  rename.to = unwritten.names.size();
  unwritten.names.append(to).push_back('\0');
  unwritten.renames.push_back(rename);
}

bool SettleUnwritten(UnwrittenRenames& unwritten, Output& out, DirectoryRenamer* renamer) {
  FlushOutput(out);
  if (out.lost) {
    // Line ends ascend, so the first line that arrived stops the loop. With 19 bytes written, a
    // line ending at 22 is given back and one ending at 9 stays.
    while (!unwritten.renames.empty() && unwritten.renames.back().lineEnd > out.written) {
      const UnwrittenRename& rename = unwritten.renames.back();
      const char* from = unwritten.names.data() + rename.from;
      const char* to = unwritten.names.data() + rename.to;
      // Without a renamer, each remaining rename counts as not given back.
      bool back = renamer != nullptr && renamer->Rename(to, from).kind == RenameOutcome::kDone;
      ++(back ? unwritten.givenBack : unwritten.notGivenBack);
      unwritten.renames.pop_back();
    }
  }
  unwritten.renames.clear();
  unwritten.names.clear();
  return !out.lost;
}

RunOutcome FinishReport(UnwrittenRenames& unwritten, Output& out, RunOutcome outcome) {
  if (SettleUnwritten(unwritten, out, nullptr)) return outcome;
  // A fresh Output, because `out` is already marked lost.
  Output errors;
  errors.stream = out.errorStream;
  errors.interactive = true;
  Print(errors, kReportLost, {Number(unwritten.givenBack), Number(unwritten.notGivenBack)});
  return RunOutcome::kReportLost;
}
