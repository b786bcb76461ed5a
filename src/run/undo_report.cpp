#include "run/undo_report.h"

#include <cstring>
#include <string_view>

#include "output/report_lines.h"

// A report is read by the order its lines come in, not line by line alone:
// a name may hold a line break, and the pieces of such a name must not pass
// for lines of their own. So each form is taken only where the program
// prints it: the command-line messages right after the banner, the
// messages of a rewrite only before the failure line of their entry, the
// summary only at the end. A line that breaks that order fits no form.
// The forms, and the role that tells where each stands, are the table of
// the report's lines that the printing code uses too.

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

// The arrow of a rename line, and which of its bytes a search looks for:
// its last one that is not a space, a byte that names seldom hold.
struct Arrow {
  std::string_view text;
  size_t key;
};

const Arrow& RenameLineArrow() {
  static const Arrow kArrow = [] {
    Arrow arrow{RenameArrow(), 0};
    for (size_t i = 0; i < arrow.text.size(); ++i) {
      if (arrow.text[i] != ' ') arrow.key = i;
    }
    return arrow;
  }();
  return kArrow;
}

struct Line {
  const char* text;
  size_t length;
};

// Where a line may stand, as the forms it may be. A rename line is what
// fits none of them, checked by its names rather than by its form.
constexpr uint32_t kEntryRoles = RoleBit(LineRole::kRewriteMessage) | RoleBit(LineRole::kRewriteFailure) |
                                 RoleBit(LineRole::kEntry) | RoleBit(LineRole::kInterrupted) |
                                 RoleBit(LineRole::kSummaryStart) | RoleBit(LineRole::kOutOfMemory);
constexpr uint32_t kHeadRoles = kEntryRoles | RoleBit(LineRole::kRepeatedPattern) | RoleBit(LineRole::kNoEntries) |
                                RoleBit(LineRole::kRefusal);
constexpr uint32_t kFirstHeadRoles = kHeadRoles | RoleBit(LineRole::kPreview) | RoleBit(LineRole::kHelp);

// The role of `line` among `roles`; a line of none is read as a rename line.
LineRole RoleOfLine(const Line& line, uint32_t roles) {
  const LineForm* form = FormOfLine(line.text, line.length, roles);
  return form != nullptr ? form->role : LineRole::kRename;
}

// The summary's forms, in the order the lines come in: the counts, then
// those printed only when not zero.
struct SummaryForms {
  const char* counts[kLineFormCount];
  int countNumber = 0;
  const char* ifAny[kLineFormCount];
  int ifAnyNumber = 0;
};

const SummaryForms& Summary() {
  static const SummaryForms kSummary = [] {
    SummaryForms summary;
    for (const LineForm& form : kLineForms) {
      if (form.role == LineRole::kCount) summary.counts[summary.countNumber++] = form.text;
      if (form.role == LineRole::kCountIfAny) summary.ifAny[summary.ifAnyNumber++] = form.text;
    }
    return summary;
  }();
  return kSummary;
}

bool FitsAnyOf(const Line& line, const char* const* texts, int number) {
  for (int i = 0; i < number; ++i) {
    if (LineFitsForm(texts[i], line.text, line.length)) return true;
  }
  return false;
}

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
  std::string_view arrowText = RenameLineArrow().text;
  if (arrow == 0 || arrow + arrowText.size() >= length ||
      std::memcmp(line + arrow, arrowText.data(), arrowText.size()) != 0) {
    return false;
  }
  const char* newSide = line + arrow + arrowText.size();
  size_t newLength = length - arrow - arrowText.size();
  size_t oldStart, newStart;
  if (!PartSide(line, arrow, rules, &oldStart) || !PartSide(newSide, newLength, rules, &newStart) ||
      oldStart != newStart || std::memcmp(line, newSide, oldStart) != 0) {
    return false;
  }
  *folderLength = oldStart;
  return true;
}

// The next arrow at or after `from`, or `length`.
size_t NextArrow(const char* line, size_t length, size_t from) {
  const Arrow& arrow = RenameLineArrow();
  const size_t arrowLength = arrow.text.size();
  while (from + arrowLength <= length) {
    const void* found = std::memchr(line + from + arrow.key, arrow.text[arrow.key], length - from - arrow.key);
    if (found == nullptr) break;
    size_t at = static_cast<size_t>(static_cast<const char*>(found) - line) - arrow.key;
    if (at + arrowLength <= length && std::memcmp(line + at, arrow.text.data(), arrowLength) == 0) return at;
    from = at + 1;
  }
  return length;
}

// The number of readings of a rename line and the arrow of the first.
size_t CountSplits(const Line& line, const ReportRules& rules, size_t* firstArrow) {
  size_t count = 0, folderLength;
  for (size_t at = NextArrow(line.text, line.length, 0); at < line.length;
       at = NextArrow(line.text, line.length, at + 1)) {
    if (!SplitFits(line.text, line.length, at, rules, &folderLength)) continue;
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
  kSummary,     // after the blank line: `summaryLine` of the summary's counts is next
  kAfterSummary,
  kHelp,        // a help text, to the next banner
};

// What the reader knows of the report at hand.
struct Reader {
  const std::string& text;
  const ReportRules& rules;
  std::vector<RenameLine>& renames;
  State state = State::kOutside;
  bool preview = false;  // the report at hand is a preview's
  bool anyRun = false;   // a report of a real run was read
  int summaryLine = 0;
};

// A line that fits no other form where it stands must part into the two
// names of a rename.
bool TakeRenameLine(Reader& reader, const Line& line) {
  size_t arrow = 0;
  size_t splits = CountSplits(line, reader.rules, &arrow);
  if (splits == 0) return false;
  if (!reader.preview) {
    reader.renames.push_back({static_cast<size_t>(line.text - reader.text.data()), static_cast<uint32_t>(line.length),
                              splits == 1 ? static_cast<uint32_t>(arrow) : kSeveralSplits});
  }
  return true;
}

bool TakeEntryLine(Reader& reader, const Line& line, LineRole role) {
  if (role == LineRole::kRewriteMessage) {
    reader.state = State::kMessages;
    return true;
  }
  if (role == LineRole::kRewriteFailure) {
    reader.state = State::kEntries;
    return true;
  }
  if (reader.state == State::kMessages) return false;
  switch (role) {
    case LineRole::kEntry:
      return true;
    case LineRole::kInterrupted:
      reader.state = State::kBeforeBlank;
      return true;
    case LineRole::kSummaryStart:
      reader.state = State::kSummary;
      reader.summaryLine = 0;
      return true;
    case LineRole::kOutOfMemory:
      reader.state = State::kOutside;
      return true;
    default:
      return TakeRenameLine(reader, line);
  }
}

// The command line's messages come first; the first line of another form
// begins the entries.
bool TakeHeadLine(Reader& reader, const Line& line) {
  LineRole role = RoleOfLine(line, reader.state == State::kHead ? kFirstHeadRoles : kHeadRoles);
  reader.state = State::kHeadLines;
  switch (role) {
    case LineRole::kPreview:
      reader.preview = true;
      return true;
    case LineRole::kHelp:
      reader.state = State::kHelp;
      return true;
    case LineRole::kRepeatedPattern:
      return true;
    case LineRole::kRefusal:
      reader.state = State::kOutside;
      return true;
    case LineRole::kNoEntries:
    case LineRole::kOutOfMemory:
      reader.anyRun = reader.anyRun || !reader.preview;
      reader.state = State::kOutside;
      return true;
    default:
      reader.anyRun = reader.anyRun || !reader.preview;
      reader.state = State::kEntries;
      return TakeEntryLine(reader, line, role);
  }
}

// Takes a line of the report at hand, after its banner's blank line; false
// when the line fits no form where it stands.
bool TakeLine(Reader& reader, const Line& line) {
  const SummaryForms& summary = Summary();
  switch (reader.state) {
    case State::kHead:
    case State::kHeadLines:
      return TakeHeadLine(reader, line);
    case State::kEntries:
    case State::kMessages:
      return TakeEntryLine(reader, line, RoleOfLine(line, kEntryRoles));
    case State::kBeforeBlank:
      if (FormOfLine(line.text, line.length, RoleBit(LineRole::kSummaryStart)) == nullptr) return false;
      reader.state = State::kSummary;
      reader.summaryLine = 0;
      return true;
    case State::kSummary:
      if (!LineFitsForm(summary.counts[reader.summaryLine], line.text, line.length)) return false;
      if (++reader.summaryLine == summary.countNumber) reader.state = State::kAfterSummary;
      return true;
    case State::kAfterSummary:
      if (!FitsAnyOf(line, summary.ifAny, summary.ifAnyNumber)) return false;
      reader.state = State::kOutside;
      return true;
    case State::kOutside:
    case State::kHelp:
      return true;
  }
  return true;
}

}  // namespace

bool SplitAt(const char* line, size_t length, size_t arrow, const ReportRules& rules, LineSplit& split) {
  size_t folderLength;
  if (!SplitFits(line, length, arrow, rules, &folderLength)) return false;
  split.folder.assign(line, folderLength);
  split.oldName.assign(line + folderLength, arrow - folderLength);
  size_t newStart = arrow + RenameLineArrow().text.size() + folderLength;
  split.newName.assign(line + newStart, length - newStart);
  return true;
}

void SplitsOfLine(const char* line, size_t length, const ReportRules& rules, std::vector<LineSplit>& splits) {
  splits.clear();
  LineSplit split;
  for (size_t at = NextArrow(line, length, 0); at < length; at = NextArrow(line, length, at + 1)) {
    if (SplitAt(line, length, at, rules, split)) splits.push_back(split);
  }
}

ReportReading ReadReports(const std::string& text, const ReportRules& rules, std::vector<RenameLine>& renames,
                          int* strayLine) {
  renames.clear();
  Reader reader{text, rules, renames};
  bool anyBanner = false;
  bool crlf = false;       // the report at hand was saved with Windows line ends
  bool skipBlank = false;  // the banner's own blank line comes next
  int firstStray = 0;      // a line before the first banner
  auto isBanner = [&rules](const Line& line) {
    size_t length = line.length;
    if (length == rules.banner.size() + 1 && line.text[length - 1] == '\r') --length;
    return length == rules.banner.size() && std::memcmp(line.text, rules.banner.data(), length) == 0;
  };

  int number = 0;
  size_t next = 0;
  size_t end;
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
      reader.preview = false;
      reader.state = State::kHead;
      skipBlank = true;
      continue;
    }
    if (reader.state == State::kOutside) {
      if (anyBanner) return stray();
      if (firstStray == 0) firstStray = number;
      continue;
    }
    if (reader.state == State::kHelp) continue;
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
    if (!TakeLine(reader, line)) return stray();
  }
  if (!anyBanner) return ReportReading::kNoRun;
  if (firstStray != 0) {
    renames.clear();
    *strayLine = firstStray;
    return ReportReading::kStrayLine;
  }
  return reader.anyRun ? ReportReading::kRead : ReportReading::kNoRun;
}
