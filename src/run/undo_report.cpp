#include "run/undo_report.h"

#include <cstring>

// A report is read by the order its lines come in, not line by line alone:
// a name may hold a line break, and the pieces of such a name must not pass
// for lines of their own. So each form is taken only where the program
// prints it: the command-line messages right after the banner, the
// messages of a rewrite only before the failure line of their entry, the
// summary only at the end. A line that breaks that order fits no form.

ReportRules MakeReportRules(const CharModel& model, const char* separators, char shownSeparator,
                            const std::string& banner) {
  ReportRules rules;
  rules.model = &model;
  for (const char* p = separators; *p != 0; ++p) rules.separators[static_cast<unsigned char>(*p)] = true;
  rules.shownSeparator = shownSeparator;
  rules.banner = banner;
  return rules;
}

ReportEncoding TakeReportText(std::string& bytes, std::u16string& units) {
  auto byteAt = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  bool littleEndian = bytes.size() >= 2 && byteAt(0) == 0xFF && byteAt(1) == 0xFE;
  bool bigEndian = bytes.size() >= 2 && byteAt(0) == 0xFE && byteAt(1) == 0xFF;
  if (!littleEndian && !bigEndian) {
    if (bytes.size() >= 3 && byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF) bytes.erase(0, 3);
    return ReportEncoding::kConsoleText;
  }
  units.clear();
  units.reserve(bytes.size() / 2);
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    unsigned first = byteAt(i), second = byteAt(i + 1);
    units.push_back(static_cast<char16_t>(littleEndian ? first | second << 8 : first << 8 | second));
  }
  std::string().swap(bytes);
  return ReportEncoding::kUtf16;
}

namespace {

constexpr char kArrow[] = " -> ";
constexpr size_t kArrowLength = 4;

struct Line {
  const char* text;
  size_t length;
};

bool Is(const Line& line, const char* fixed) {
  size_t length = std::strlen(fixed);
  return line.length == length && std::memcmp(line.text, fixed, length) == 0;
}

bool StartsWith(const Line& line, const char* prefix, size_t* length = nullptr) {
  size_t n = std::strlen(prefix);
  if (length != nullptr) *length = n;
  return line.length >= n && std::memcmp(line.text, prefix, n) == 0;
}

bool EndsWith(const Line& line, size_t from, const char* suffix) {
  size_t n = std::strlen(suffix);
  return line.length >= from + n && std::memcmp(line.text + line.length - n, suffix, n) == 0;
}

// `prefix`, at least one byte of a field, then `suffix`.
bool Around(const Line& line, const char* prefix, const char* suffix) {
  size_t n;
  return StartsWith(line, prefix, &n) && EndsWith(line, n + 1, suffix);
}

bool IsNumberFrom(const Line& line, size_t at, size_t end) {
  if (at < end && line.text[at] == '-') ++at;
  if (at == end) return false;
  for (; at < end; ++at) {
    if (line.text[at] < '0' || line.text[at] > '9') return false;
  }
  return true;
}

// `label` followed by a number and nothing else.
bool IsCount(const Line& line, const char* label) {
  size_t n;
  return StartsWith(line, label, &n) && IsNumberFrom(line, n, line.length);
}

bool IsInterrupted(const Line& line) {
  static const char kPrefix[] = "Interrupted: ";
  static const char kSuffix[] = " entries were not handled.";
  size_t n;
  return StartsWith(line, kPrefix, &n) && EndsWith(line, n, kSuffix) &&
         IsNumberFrom(line, n, line.length - (sizeof kSuffix - 1));
}

// A message of a rewrite, or of a name the code page cannot show: the
// failure line of its entry follows.
bool IsRewriteMessage(const Line& line) {
  static const char* const kMessages[] = {
      "Error: Replace string is empty.",
      "Error: The new name is too long.",
      "Error: Filenames which includes multi-byte characters cannot be truncated yet",
      "Warning: Too short name, or too long file extension.",
      "Error: Truncation length can't be zero or negative",
      "Error: The name holds characters that the console's code page cannot show.",
  };
  for (const char* message : kMessages) {
    if (Is(line, message)) return true;
  }
  return false;
}

bool IsFlagsFailure(const Line& line) {
  return Around(line, "Error: Unable to rename ", " with the specified flags");
}

// The other lines of an entry, and of a walk or an undo, which record no rename.
bool IsOtherEntryLine(const Line& line) {
  size_t n;
  if (StartsWith(line, "Error: Unable to rename ", &n)) {
    Line rest{line.text + n, line.length - n};
    for (size_t i = 1; i + 4 < rest.length; ++i) {
      if (std::memcmp(rest.text + i, " to ", 4) == 0) return true;
    }
  }
  return EndsWith(line, 1, " does not need to be renamed") || Around(line, "Error: Unable to read the folder ", "") ||
         Around(line, "Error: Unable to tell the two names apart in ", "");
}

// A refusal of the command line or of the undo's file, after which the
// program prints nothing more.
bool IsRefusal(const Line& line) {
  static const char* const kRefusals[] = {
      "Truncate can only be specified once",
      "Can't truncate to zero characters",
      "Error: No files specified.",
      "Error: No flags specified, nothing to do.",
      "Error: More than one pattern given; quote the pattern so that the shell does not expand it.",
      "Error: Too many /R and /D flags, at most 20 can be given.",
      "Error: An argument holds characters that the console's code page cannot show.",
      "Error: /U cannot be combined with /R, /D, /T, /C or /S.",
      "Undo can only be specified once",
  };
  for (const char* refusal : kRefusals) {
    if (Is(line, refusal)) return true;
  }
  static const char kFlag[] = "Error: Expected argument for flag ";
  size_t n;
  if (StartsWith(line, kFlag, &n) &&
      (line.length == n + 1 || (line.length > n + 1 && EndsWith(line, n + 1, ", found new flag.") &&
                                line.length == n + 1 + std::strlen(", found new flag.")))) {
    return true;
  }
  return Around(line, "Invalid flag: ", "") || Around(line, "Error: ", " is not a report of a run of this program.") ||
         Around(line, "Error: Unable to read ", "") || Around(line, "Error: Line ", "; nothing was renamed.") ||
         Around(line, "Error: The report ", " holds characters that the console's code page cannot show.");
}

const char kPreviewLine[] = "Preview: no entry is renamed.";
const char kUsageLine[] = "Usage: quibr [/R from_string to_string] [/D string] [/T number] files";

bool IsDotPart(const char* part, size_t length) {
  return (length == 1 && part[0] == '.') || (length == 2 && part[0] == '.' && part[1] == '.');
}

// Where the bare name of `side` (a NUL-terminated copy of one side of a
// line) begins after its folder; false when the folder is not a path below
// the start as a walk prints it (names joined by the shown separator) or
// the name is none that a search gives.
bool PartSide(const std::string& side, const ReportRules& rules, size_t* nameStart) {
  const char* text = side.c_str();
  size_t partStart = 0;
  for (const char* p = text; *p != 0; p += CharLength(*rules.model, p)) {
    if (!rules.separators[static_cast<unsigned char>(*p)]) continue;
    size_t at = static_cast<size_t>(p - text);
    if (*p != rules.shownSeparator || at == partStart || IsDotPart(text + partStart, at - partStart)) return false;
    partStart = at + 1;
  }
  *nameStart = partStart;
  size_t nameLength = side.size() - partStart;
  return nameLength > 0 && nameLength < kNameBufferSize && !IsDotPart(text + partStart, nameLength);
}

bool HoldsArrowAt(const char* line, size_t length, size_t at) {
  return at + kArrowLength <= length && std::memcmp(line + at, kArrow, kArrowLength) == 0;
}

// The number of readings of a rename line and the arrow of the first.
size_t CountSplits(const Line& line, const ReportRules& rules, LineSplit& scratch, size_t* firstArrow) {
  size_t count = 0;
  for (size_t at = 0; at + kArrowLength <= line.length; ++at) {
    if (!HoldsArrowAt(line.text, line.length, at) || !SplitAt(line.text, line.length, at, rules, scratch)) continue;
    if (count++ == 0) *firstArrow = at;
  }
  return count;
}

enum class State {
  kOutside,     // before the first banner, or after a report's last line
  kHead,        // right after a banner
  kHeadLines,   // after a preview line or a repeated pattern
  kEntries,     // the lines of the entries
  kMessages,    // a rewrite's messages, before their entry's failure line
  kBeforeBlank, // after the line of an interrupted run
  kSummary,     // after the blank line: `summaryLine` of the summary is next
  kAfterSummary,
  kHelp,        // a help text, to the next banner
};

}  // namespace

bool SplitAt(const char* line, size_t length, size_t arrow, const ReportRules& rules, LineSplit& split) {
  if (!HoldsArrowAt(line, length, arrow) || arrow == 0 || arrow + kArrowLength == length) return false;
  split.oldName.assign(line, arrow);
  split.newName.assign(line + arrow + kArrowLength, length - arrow - kArrowLength);
  size_t oldStart, newStart;
  if (!PartSide(split.oldName, rules, &oldStart) || !PartSide(split.newName, rules, &newStart) ||
      oldStart != newStart || split.oldName.compare(0, oldStart, split.newName, 0, newStart) != 0) {
    return false;
  }
  split.folder.assign(split.oldName, 0, oldStart);
  split.oldName.erase(0, oldStart);
  split.newName.erase(0, newStart);
  return true;
}

void SplitsOfLine(const char* line, size_t length, const ReportRules& rules, std::vector<LineSplit>& splits) {
  splits.clear();
  LineSplit split;
  for (size_t at = 0; at + kArrowLength <= length; ++at) {
    if (SplitAt(line, length, at, rules, split)) splits.push_back(split);
  }
}

ReportReading ReadReports(const std::string& text, const ReportRules& rules, std::vector<RenameLine>& renames,
                          int* strayLine) {
  renames.clear();
  State state = State::kOutside;
  bool anyBanner = false;
  bool anyRun = false;
  bool crlf = false;      // the report at hand was saved with Windows line ends
  bool preview = false;   // the report at hand is a preview's
  int summaryLine = 0;
  int firstStray = 0;     // a line before the first banner
  LineSplit scratch;
  const std::string bannerCr = rules.banner + "\r";
  auto isBanner = [&](const Line& line) { return Is(line, rules.banner.c_str()) || Is(line, bannerCr.c_str()); };

  int number = 0;
  size_t next = 0;
  size_t end;
  bool skipBlank = false;  // the banner's own blank line comes next
  // Only lines with their line end count: a last line without one was cut.
  for (size_t start = 0; (end = text.find('\n', start)) != std::string::npos; start = next) {
    next = end + 1;
    ++number;
    Line raw{text.data() + start, end - start};
    auto stray = [&]() {
      renames.clear();
      *strayLine = firstStray != 0 ? firstStray : number;
      return ReportReading::kStrayLine;
    };
    if (std::memchr(raw.text, 0, raw.length) != nullptr) return stray();
    if (!skipBlank && isBanner(raw)) {
      // A report cut off before its summary may be followed by the next one.
      anyBanner = true;
      crlf = raw.length > rules.banner.size();
      preview = false;
      state = State::kHead;
      skipBlank = true;
      continue;
    }
    if (state == State::kOutside) {
      if (anyBanner) return stray();
      if (firstStray == 0) firstStray = number;
      continue;
    }
    if (state == State::kHelp) continue;
    Line line = raw;
    if (crlf) {
      if (line.length == 0 || line.text[line.length - 1] != '\r') return stray();
      --line.length;
    }
    if (skipBlank) {
      skipBlank = false;
      if (line.length != 0) return stray();
      continue;
    }
    switch (state) {
      case State::kHead:
        if (Is(line, kPreviewLine)) {
          preview = true;
          state = State::kHeadLines;
          continue;
        }
        if (Is(line, kUsageLine)) {
          state = State::kHelp;
          continue;
        }
        state = State::kHeadLines;
        [[fallthrough]];
      case State::kHeadLines:
        if (Around(line, "Error: Files are already specified as ", "")) continue;
        if (!IsRewriteMessage(line) && !IsOtherEntryLine(line) && IsRefusal(line)) {
          state = State::kOutside;
          continue;
        }
        if (Around(line, "No files matches ", "") || Is(line, "Error: Out of memory.")) {
          anyRun = anyRun || !preview;
          state = State::kOutside;
          continue;
        }
        anyRun = anyRun || !preview;
        state = State::kEntries;
        [[fallthrough]];
      case State::kEntries:
      case State::kMessages:
        if (IsRewriteMessage(line)) {
          state = State::kMessages;
          continue;
        }
        if (IsFlagsFailure(line)) {
          state = State::kEntries;
          continue;
        }
        if (state == State::kMessages) return stray();
        if (IsOtherEntryLine(line)) continue;
        if (IsInterrupted(line)) {
          state = State::kBeforeBlank;
          continue;
        }
        if (line.length == 0) {
          state = State::kSummary;
          summaryLine = 0;
          continue;
        }
        if (Is(line, "Error: Out of memory.")) {
          state = State::kOutside;
          continue;
        }
        {
          size_t arrow = 0;
          size_t splits = CountSplits(line, rules, scratch, &arrow);
          if (splits == 0) return stray();
          if (!preview) {
            renames.push_back({static_cast<size_t>(line.text - text.data()), static_cast<uint32_t>(line.length),
                               splits == 1 ? static_cast<uint32_t>(arrow) : kSeveralSplits});
          }
        }
        continue;
      case State::kBeforeBlank:
        if (line.length != 0) return stray();
        state = State::kSummary;
        summaryLine = 0;
        continue;
      case State::kSummary: {
        static const char* const kLabels[] = {"Files renamed:      ", "No need to rename:  ", "Failed renames:     "};
        if (!IsCount(line, kLabels[summaryLine])) return stray();
        if (++summaryLine == 3) state = State::kAfterSummary;
        continue;
      }
      case State::kAfterSummary:
        if (!IsCount(line, "Folders not read:   ")) return stray();
        state = State::kOutside;
        continue;
      case State::kOutside:
      case State::kHelp:
        continue;
    }
  }
  if (!anyBanner) return ReportReading::kNoRun;
  if (firstStray != 0) {
    renames.clear();
    *strayLine = firstStray;
    return ReportReading::kStrayLine;
  }
  return anyRun ? ReportReading::kRead : ReportReading::kNoRun;
}
