#ifndef QUIBR_RUN_UNDO_REPORT_H_
#define QUIBR_RUN_UNDO_REPORT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rewrite/char_model.h"

// Reading a saved report for the undo (/U): which of its lines record
// renames, and how such a line parts into the entry's two names. The bytes
// come from the platform; nothing here touches the disk.

// How the system this runs on writes a report.
struct ReportRules {
  const CharModel* model = nullptr;
  bool separators[256] = {};  // the bytes that separate the parts of a path
  char shownSeparator = '/';  // the one that a line's path is printed with
  std::string banner;         // the banner's first line, without its line end
  bool bytewise = false;      // no separator can be a byte inside a character
  bool oneSeparator = false;  // the shown separator is the only one
};

// The rules of a system whose separators are the bytes of `separators`.
ReportRules MakeReportRules(const CharModel& model, const char* separators, char shownSeparator,
                            const std::string& banner);

enum class ReportEncoding {
  kConsoleText,  // bytes as the program printed them
  kUtf16,        // UTF-16 with a byte-order mark, as Windows PowerShell's ">" saves a report
  kUtf8,         // UTF-8 read as text, where names are text (see TakeReportText)
};

// Tells a saved file's encoding by its first bytes. UTF-16 text moves into
// `units` (the byte-order mark dropped, a last odd byte too) and `bytes` is
// emptied; otherwise a UTF-8 byte-order mark is dropped from `bytes`. With
// `utf8AsText` (where names are text rather than bytes, and the console's
// code page seldom UTF-8: Windows), UTF-8 text moves into `units` as
// UTF-16 too: after a UTF-8 byte-order mark, or without one when the whole
// file is UTF-8 and holds a byte above 0x7F, which a report in a code page
// of names beyond ASCII almost never is. A byte-order mark before bytes
// that are not UTF-8 is dropped, and they are console text.
ReportEncoding TakeReportText(std::string& bytes, std::u16string& units, bool utf8AsText = false);

// A line that records a rename: where its text lies in the report, without
// its line end, and at which byte of it the one " -> " that parts its names
// stands (kSeveralSplits when more than one could).
struct RenameLine {
  size_t start;
  uint32_t length;
  uint32_t arrow;
};

constexpr uint32_t kSeveralSplits = 0xFFFFFFFFu;

enum class ReportReading {
  kRead,       // the rename lines of the reports of real runs, in the file's order
  kNoRun,      // the text holds no report of a real run
  kStrayLine,  // a line fits none of a report's forms
  // A line of a genuine report that its names let read as a rename and as
  // another line, and that the report's summary does not decide.
  kAmbiguousLine,
};

// Reads every report in `text`, one after another, each from its banner.
// A report of a preview, of help, or of a refused command line is passed
// over; so is a last line without a line end. A report whose banner line
// ends in a carriage return was saved with Windows line ends: each of its
// lines must end so, and that one carriage return is dropped. A report's
// summary is its checksum: a report whose lines of a kind that the summary
// counts (renamed, no need, failed, folders not read) outnumber that count
// is not as the program printed it, and its first line past the count is
// a stray line; a report cut before its summary has no counts to check.
// A line that fits a form and parts into the names of a rename too (a name
// that holds another line's text) is read as the summary's counts leave it:
// as a rename where the other lines of the report leave a rename uncounted,
// as the other line where they leave no rename for it; where the counts
// allow both, or the report has no summary, the reading is kAmbiguousLine.
// On kStrayLine and kAmbiguousLine, `*strayLine` is the first such line's
// number, from 1.
ReportReading ReadReports(const std::string& text, const ReportRules& rules, std::vector<RenameLine>& renames,
                          int* strayLine);

// One way of reading a rename line as "OLD -> NEW".
struct LineSplit {
  std::string folder;   // the directory part both names share, with its separator ("" in the start)
  std::string oldName;  // bare names
  std::string newName;
};

// Reads `line` (`length` bytes) parted at the " -> " at byte `arrow` into
// `split`; false when that gives no two names of one directory as the
// program prints them.
bool SplitAt(const char* line, size_t length, size_t arrow, const ReportRules& rules, LineSplit& split);

// The length of the directory part, with its last separator, of a rename
// line whose one reading (as ReadReports found it) parts it at the " -> "
// at byte `arrow`: where the old name begins, and the new one that many
// bytes after the arrow. The line is not checked again.
size_t FolderLengthAt(const char* line, size_t arrow, const ReportRules& rules);

// Every reading of `line`, in the order of its arrows.
void SplitsOfLine(const char* line, size_t length, const ReportRules& rules, std::vector<LineSplit>& splits);

#endif  // QUIBR_RUN_UNDO_REPORT_H_
