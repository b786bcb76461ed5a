#include "run/undo_report.h"

#include <cstring>
#include <string_view>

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
  rules.oneSeparator = std::strlen(separators) == 1 && separators[0] == shownSeparator;
  rules.shownSeparator = shownSeparator;
  rules.banner = banner;
  // UTF-8 sequences hold no ASCII byte, and a single-byte character is one byte.
  rules.bytewise = model.charSet == CharSet::kSingleByte;
  if (model.charSet == CharSet::kUtf8) {
    rules.bytewise = true;
    for (int c = 0x80; c < 256; ++c) rules.bytewise = rules.bytewise && !rules.separators[c];
  }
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

bool Is(const Line& line, std::string_view fixed) {
  return line.length == fixed.size() && std::memcmp(line.text, fixed.data(), fixed.size()) == 0;
}

bool StartsWith(const Line& line, std::string_view prefix) {
  return line.length >= prefix.size() && std::memcmp(line.text, prefix.data(), prefix.size()) == 0;
}

bool EndsWith(const Line& line, size_t from, std::string_view suffix) {
  return line.length >= from + suffix.size() &&
         std::memcmp(line.text + line.length - suffix.size(), suffix.data(), suffix.size()) == 0;
}

// `prefix`, at least one byte of a field, then `suffix`.
bool Around(const Line& line, std::string_view prefix, std::string_view suffix) {
  return StartsWith(line, prefix) && EndsWith(line, prefix.size() + 1, suffix);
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
bool IsCount(const Line& line, std::string_view label) {
  return StartsWith(line, label) && IsNumberFrom(line, label.size(), line.length);
}

bool IsInterrupted(const Line& line) {
  constexpr std::string_view kPrefix = "Interrupted: ";
  constexpr std::string_view kSuffix = " entries were not handled.";
  return StartsWith(line, kPrefix) && EndsWith(line, kPrefix.size(), kSuffix) &&
         IsNumberFrom(line, kPrefix.size(), line.length - kSuffix.size());
}

// A message of a rewrite, or of a name the code page cannot show: the
// failure line of its entry follows.
bool IsRewriteMessage(const Line& line) {
  static constexpr std::string_view kMessages[] = {
      "Error: Replace string is empty.",
      "Error: The new name is too long.",
      "Error: Filenames which includes multi-byte characters cannot be truncated yet",
      "Warning: Too short name, or too long file extension.",
      "Error: Truncation length can't be zero or negative",
      "Error: The name holds characters that the console's code page cannot show.",
      "Error: The name holds characters that Windows does not allow in a file name.",
      "Error: The name holds a line break, which a report cannot show.",
  };
  for (std::string_view message : kMessages) {
    if (Is(line, message)) return true;
  }
  return false;
}

bool IsFlagsFailure(const Line& line) {
  return Around(line, "Error: Unable to rename ", " with the specified flags");
}

// The other lines of an entry, and of a walk or an undo, which record no rename.
bool IsOtherEntryLine(const Line& line) {
  constexpr std::string_view kRename = "Error: Unable to rename ";
  if (StartsWith(line, kRename)) {
    std::string_view rest(line.text + kRename.size(), line.length - kRename.size());
    size_t to = rest.find(" to ", 1);
    if (to != std::string_view::npos && to + 4 < rest.size()) return true;
  }
  return EndsWith(line, 1, " does not need to be renamed") || Around(line, "Error: Unable to read the folder ", "") ||
         Around(line, "Error: Unable to tell the two names apart in ", "");
}

// A refusal of the command line or of the undo's file, after which the
// program prints nothing more.
bool IsRefusal(const Line& line) {
  static constexpr std::string_view kRefusals[] = {
      "Truncate can only be specified once",
      "Can't truncate to zero characters",
      "Error: No files specified.",
      "Error: No flags specified, nothing to do.",
      "Error: More than one pattern given; quote the pattern so that the shell does not expand it.",
      "Error: Too many /R, /D and /C flags, at most 20 can be given.",
      "Error: /C takes lower, upper, .lower or .upper.",
      "Error: An argument holds characters that the console's code page cannot show.",
      "Error: /U cannot be combined with /R, /D, /T, /C or /S.",
      "Undo can only be specified once",
  };
  for (std::string_view refusal : kRefusals) {
    if (Is(line, refusal)) return true;
  }
  constexpr std::string_view kFlag = "Error: Expected argument for flag ";
  constexpr std::string_view kNewFlag = ", found new flag.";
  if (StartsWith(line, kFlag) &&
      (line.length == kFlag.size() + 1 ||
       (line.length == kFlag.size() + 1 + kNewFlag.size() && EndsWith(line, kFlag.size() + 1, kNewFlag)))) {
    return true;
  }
  return Around(line, "Invalid flag: ", "") || Around(line, "Error: ", " is not a report of a run of this program.") ||
         Around(line, "Error: Unable to read ", "") || Around(line, "Error: Line ", "; nothing was renamed.") ||
         Around(line, "Error: The report ", " holds characters that the console's code page cannot show.");
}

constexpr std::string_view kPreviewLine = "Preview: no entry is renamed.";
constexpr std::string_view kUsageLine = "Usage: quibr [/R from_string to_string] [/D string] [/T number] files";

bool IsDotPart(const char* part, size_t length) {
  return (length == 1 && part[0] == '.') || (length == 2 && part[0] == '.' && part[1] == '.');
}

// The next separator at or after `at` (a character's first byte) in the
// `length` bytes at `text`, or `length`. The bytes after them are the arrow
// or the line's end, which no character takes in: a lead byte right before
// them is a character of its own, as before the end of a name.
size_t NextSeparator(const char* text, size_t length, size_t at, const ReportRules& rules) {
  if (rules.bytewise && rules.oneSeparator) {  // POSIX: found by the C library
    const void* found = std::memchr(text + at, rules.shownSeparator, length - at);
    return found == nullptr ? length : static_cast<size_t>(static_cast<const char*>(found) - text);
  }
  while (at < length && !rules.separators[static_cast<unsigned char>(text[at])]) {
    size_t step = rules.bytewise ? 1 : CharLength(*rules.model, text + at);
    at += step == 0 || at + step > length ? 1 : step;
  }
  return at;
}

// Where the bare name of one side of a line begins after its folder; false
// when the folder is not a path below the start as a walk prints it (names
// joined by the shown separator) or the name is none that a search gives.
bool PartSide(const char* text, size_t length, const ReportRules& rules, size_t* nameStart) {
  size_t partStart = 0;
  for (size_t at = NextSeparator(text, length, 0, rules); at < length;
       at = NextSeparator(text, length, at + 1, rules)) {
    if (text[at] != rules.shownSeparator || at == partStart || IsDotPart(text + partStart, at - partStart)) {
      return false;
    }
    partStart = at + 1;
  }
  *nameStart = partStart;
  size_t nameLength = length - partStart;
  return nameLength > 0 && nameLength < kNameBufferSize && !IsDotPart(text + partStart, nameLength);
}

// Where both sides of `line` parted at `arrow` share a folder, its length.
bool SplitFits(const char* line, size_t length, size_t arrow, const ReportRules& rules, size_t* folderLength) {
  if (arrow == 0 || arrow + kArrowLength >= length || std::memcmp(line + arrow, kArrow, kArrowLength) != 0) {
    return false;
  }
  const char* newSide = line + arrow + kArrowLength;
  size_t newLength = length - arrow - kArrowLength;
  size_t oldStart, newStart;
  if (!PartSide(line, arrow, rules, &oldStart) || !PartSide(newSide, newLength, rules, &newStart) ||
      oldStart != newStart || std::memcmp(line, newSide, oldStart) != 0) {
    return false;
  }
  *folderLength = oldStart;
  return true;
}

// The next " -> " at or after `from`, or `length`.
size_t NextArrow(const char* line, size_t length, size_t from) {
  while (from + kArrowLength <= length) {
    const void* found = std::memchr(line + from, '>', length - from);
    if (found == nullptr) break;
    size_t at = static_cast<size_t>(static_cast<const char*>(found) - line);
    if (at >= from + 2 && at + 1 < length && std::memcmp(line + at - 2, kArrow, kArrowLength) == 0) return at - 2;
    from = at + 1;
  }
  return length;
}

// Passes over the arrows of a line, in order, that cannot part it because
// one of the two names would be longer than any name: each is told by where
// the last separator byte before it lies, found by one pass over the line,
// so that a long line with many arrows is not read whole for each of them.
// A separator byte inside a character only makes the bound looser.
struct ArrowSieve {
  size_t scanned = 0;         // the bytes before this were looked at
  size_t afterSeparator = 0;  // just after the last separator byte among them (0: none)
};

bool MayPart(ArrowSieve& sieve, const char* line, size_t length, size_t arrow, const ReportRules& rules) {
  for (; sieve.scanned < arrow; ++sieve.scanned) {
    if (rules.separators[static_cast<unsigned char>(line[sieve.scanned])]) sieve.afterSeparator = sieve.scanned + 1;
  }
  // The old name begins at `afterSeparator` at the latest, and the new name
  // after a folder of the same length.
  size_t latest = sieve.afterSeparator;
  return arrow - latest < kNameBufferSize && length < arrow + kArrowLength + latest + kNameBufferSize;
}

// The number of readings of a rename line and the arrow of the first.
size_t CountSplits(const Line& line, const ReportRules& rules, size_t* firstArrow) {
  size_t count = 0, folderLength;
  ArrowSieve sieve;
  for (size_t at = NextArrow(line.text, line.length, 0); at < line.length;
       at = NextArrow(line.text, line.length, at + 1)) {
    if (!MayPart(sieve, line.text, line.length, at, rules) ||
        !SplitFits(line.text, line.length, at, rules, &folderLength)) {
      continue;
    }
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
  size_t folderLength;
  if (!SplitFits(line, length, arrow, rules, &folderLength)) return false;
  split.folder.assign(line, folderLength);
  split.oldName.assign(line + folderLength, arrow - folderLength);
  split.newName.assign(line + arrow + kArrowLength + folderLength, length - arrow - kArrowLength - folderLength);
  return true;
}

void SplitsOfLine(const char* line, size_t length, const ReportRules& rules, std::vector<LineSplit>& splits) {
  splits.clear();
  LineSplit split;
  ArrowSieve sieve;
  for (size_t at = NextArrow(line, length, 0); at < length; at = NextArrow(line, length, at + 1)) {
    if (MayPart(sieve, line, length, at, rules) && SplitAt(line, length, at, rules, split)) splits.push_back(split);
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
  const std::string bannerCr = rules.banner + "\r";
  auto isBanner = [&](const Line& line) { return Is(line, rules.banner) || Is(line, bannerCr); };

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
          size_t splits = CountSplits(line, rules, &arrow);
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
        static constexpr std::string_view kLabels[] = {"Files renamed:      ", "No need to rename:  ",
                                                       "Failed renames:     "};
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
