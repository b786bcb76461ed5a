#ifndef QUIBR_RUN_RUN_OUTCOME_H_
#define QUIBR_RUN_RUN_OUTCOME_H_

// What came of a command line as a whole, which the exit status tells (by
// the system's rule: see ExitStatusRule).
enum class RunOutcome : unsigned char {
  // Every matched entry renamed or in no need of it (foreseen so, in a
  // preview); a help text.
  kDone,
  // A rename failed (or would fail), a folder was not read, nothing
  // matched, or the undo refused its report.
  kNotAllDone,
  kOutOfMemory,
  // The report could not be written: the renames that it lacks were given
  // back. A failure on every system's rule.
  kReportLost,
  kRefused,     // the command line was refused
};

#endif  // QUIBR_RUN_RUN_OUTCOME_H_
