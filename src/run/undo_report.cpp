#include "run/undo_report.h"

#include <cstdint>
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

namespace {

// `bytes` from `from` on as UTF-16 into `units`; false, `units` then not to
// be used, when they are not well-formed UTF-8 (an overlong form, a
// surrogate, past U+10FFFF, a sequence cut short). `*beyondAscii`: a byte
// above 0x7F was met.
bool Utf16OfUtf8(const std::string& bytes, size_t from, std::u16string& units, bool* beyondAscii) {
  units.clear();
  *beyondAscii = false;
  for (size_t i = from; i < bytes.size();) {
    unsigned lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      units.push_back(static_cast<char16_t>(lead));
      ++i;
      continue;
    }
    *beyondAscii = true;
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || bytes.size() - i < length) return false;
    uint32_t c = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      unsigned next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = c << 6 | (next & 0x3F);
    }
    static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    if (c >= 0x10000) {
      units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(c));
    }
    i += length;
  }
  return true;
}

}  // namespace

ReportEncoding TakeReportText(std::string& bytes, std::u16string& units, bool utf8AsText) {
  auto byteAt = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  bool littleEndian = bytes.size() >= 2 && byteAt(0) == 0xFF && byteAt(1) == 0xFE;
  bool bigEndian = bytes.size() >= 2 && byteAt(0) == 0xFE && byteAt(1) == 0xFF;
  if (!littleEndian && !bigEndian) {
    bool marked = bytes.size() >= 3 && byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF;
    bool beyondAscii = false;
    if (utf8AsText && Utf16OfUtf8(bytes, marked ? 3 : 0, units, &beyondAscii) && (marked || beyondAscii)) {
      std::string().swap(bytes);
      return ReportEncoding::kUtf8;
    }
    std::u16string().swap(units);
    if (marked) bytes.erase(0, 3);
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
constexpr uint32_t kFirstHeadRoles =
    kHeadRoles | RoleBit(LineRole::kPreview) | RoleBit(LineRole::kQuiet) | RoleBit(LineRole::kHelp);
// An undo's refusal follows the lines that do not fit, never the banner.
constexpr uint32_t kEntriesRoles = kEntryRoles | RoleBit(LineRole::kUndoRefused);

// The form of `line` among `roles`; nullptr for a line of none, read as a
// rename line.
const LineForm* FormAmong(const Line& line, uint32_t roles) { return FormOfLine(line.text, line.length, roles); }

LineRole RoleOf(const LineForm* form) { return form != nullptr ? form->role : LineRole::kRename; }

// The kinds of line that the summary counts, each line of an entry under
// the count that its printing raised.
enum Counted { kRenamedLines, kNoNeedLines, kFailedLines, kFoldersNotReadLines, kCountedKinds, kNotCounted };

Counted CountedAs(LineKind kind) {
  switch (kind) {
    case LineKind::kRenamed:
    case LineKind::kRenamedCount:
      return kRenamedLines;
    case LineKind::kNoNeed:
    case LineKind::kNoNeedCount:
      return kNoNeedLines;
    case LineKind::kUnableWithFlags:
    case LineKind::kUnableNamedBoth:
    case LineKind::kUnableNamed:
    case LineKind::kUnableToRename:
    case LineKind::kNamesNotApart:
    case LineKind::kFailedCount:
      return kFailedLines;
    case LineKind::kFolderNotRead:
    case LineKind::kFoldersNotReadCount:
      return kFoldersNotReadLines;
    default:
      return kNotCounted;
  }
}

// The summary's forms, in the order the lines come in: the counts, then
// those printed only when not zero.
struct SummaryForms {
  const LineForm* counts[kLineFormCount];
  int countNumber = 0;
  const LineForm* ifAny[kLineFormCount];
  int ifAnyNumber = 0;
};

const SummaryForms& Summary() {
  static const SummaryForms kSummary = [] {
    SummaryForms summary;
    for (const LineForm& form : kLineForms) {
      if (form.role == LineRole::kCount) summary.counts[summary.countNumber++] = &form;
      if (form.role == LineRole::kCountIfAny) summary.ifAny[summary.ifAnyNumber++] = &form;
    }
    return summary;
  }();
  return kSummary;
}

const LineForm* FitsAnyOf(const Line& line, const LineForm* const* forms, int number) {
  for (int i = 0; i < number; ++i) {
    if (LineFitsForm(forms[i]->text, line.text, line.length)) return forms[i];
  }
  return nullptr;
}

// The number that a count line ends in; a number past the largest count
// is as large as any.
long long CountOfLine(const Line& line) {
  size_t at = line.length;
  while (at > 0 && line.text[at - 1] >= '0' && line.text[at - 1] <= '9') --at;
  if (at > 0 && line.text[at - 1] == '-') return -1;
  long long count = 0;
  for (; at < line.length && count < (1LL << 40); ++at) count = count * 10 + (line.text[at] - '0');
  return count;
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
  // Neither name can be longer than any where the arrow stands within a
  // name's length of both ends of the line (most lines): no byte is looked at.
  if (arrow < kNameBufferSize && length < arrow + RenameLineArrow().text.size() + kNameBufferSize) return true;
  for (; sieve.scanned < arrow; ++sieve.scanned) {
    if (rules.separators[static_cast<unsigned char>(line[sieve.scanned])]) sieve.afterSeparator = sieve.scanned + 1;
  }
  // The old name begins at `afterSeparator` at the latest, and the new name
  // after a folder of the same length.
  size_t latest = sieve.afterSeparator;
  return arrow - latest < kNameBufferSize &&
         length < arrow + RenameLineArrow().text.size() + latest + kNameBufferSize;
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
  kAfterPattern,  // after a repeated pattern, which the preview's and the /Q line may follow
  kAfterPreview,  // right after a preview's line, which the /Q line may follow
  kHeadLines,   // after the /Q line
  kEntries,     // the lines of the entries
  kMessages,    // a rewrite's messages, before their entry's failure line
  kBeforeBlank, // after the line of an interrupted run
  kSummary,     // after the blank line: `summaryLine` of the summary's counts is next
  kAfterSummary,
  kHelp,        // a help text, to the next banner
  kMaybeEnded,  // after a line that may end the report, or be a line of its entries
};

// Where a line's readings are among the summary's kinds: a bit for each
// kind it counts, and one for a line that counts nothing.
using Kinds = uint8_t;
constexpr Kinds kNothingCounted = Kinds{1} << kCountedKinds;

Kinds KindBit(Counted kind) { return kind == kNotCounted ? kNothingCounted : static_cast<Kinds>(1u << kind); }

bool OneKind(Kinds kinds) { return kinds != 0 && (kinds & (kinds - 1)) == 0; }

Counted KindOf(Kinds one) {
  for (int kind = 0; kind < kCountedKinds; ++kind) {
    if (one == KindBit(static_cast<Counted>(kind))) return static_cast<Counted>(kind);
  }
  return kNotCounted;
}

// A line that fits a form where it stands, and may be read otherwise: as
// the line of a rename, as another form, or, where a report may end, as
// that end.
struct Readings {
  Kinds kinds = 0;            // what its readings that go on count
  bool pattern = false;       // one of them is a repeated pattern: the head goes on
  const LineForm* ending = nullptr;  // a form it fits that ends the report
  size_t splits = 0;          // its readings as a rename
  size_t arrow = 0;           // the first of them
};

// An ambiguous line of the report at hand, decided by its summary.
struct AmbiguousLine {
  int number;
  Kinds kinds;
  size_t rename;  // its place among the rename lines, kNoRename when it cannot be one
};

constexpr size_t kNoRename = SIZE_MAX;

// What the reader knows of the report at hand.
struct Reader {
  const std::string& text;
  const ReportRules& rules;
  std::vector<RenameLine>& renames;
  State state = State::kOutside;
  bool preview = false;  // the report at hand is a preview's
  // The report at hand was made with /Q: it holds no line of an entry in
  // no need of renaming, and the summary's count of them checks nothing.
  bool noNeedLeftOut = false;
  bool anyRun = false;   // a report of a real run was read
  int summaryLine = 0;
  int number = 0;  // the line at hand's, from 1
  // The summary is the report's checksum: the numbers of the report's
  // lines of each kind it counts, so that a line past its count is found.
  std::vector<int> counted[kCountedKinds];
  int overCount = 0;  // the first line of the file past its count, 0: none yet
  // The summary's counts, once read whole.
  long long counts[kCountedKinds] = {};
  bool countsRead = false;
  std::vector<AmbiguousLine> ambiguous{};
  // kMaybeEnded: the line that may end the report, its readings, and where
  // it lies.
  Readings endOrNot{};
  Line endOrNotLine{nullptr, 0};
  int endOrNotNumber = 0;
  int undecided = 0;  // the first line of the file that the counts do not decide, 0: none yet
};

void Count(Reader& reader, Counted kind, int number) {
  if (kind != kNotCounted) reader.counted[kind].push_back(number);
}

void Count(Reader& reader, Counted kind) { Count(reader, kind, reader.number); }

// A count line of the summary: the lines of its kind past that count are
// not as the program printed them.
void CheckCount(Reader& reader, const LineForm& form, const Line& line) {
  Counted kind = CountedAs(form.kind);
  const std::vector<int>& lines = reader.counted[kind];
  long long count = CountOfLine(line);
  if (count < 0) count = 0;
  reader.counts[kind] = count;
  if (static_cast<long long>(lines.size()) <= count) return;
  int over = lines[static_cast<size_t>(count)];
  if (reader.overCount == 0 || over < reader.overCount) reader.overCount = over;
}

void MarkOver(Reader& reader, int number) {
  if (reader.overCount == 0 || number < reader.overCount) reader.overCount = number;
}

void MarkUndecided(Reader& reader, int number) {
  if (reader.undecided == 0 || number < reader.undecided) reader.undecided = number;
}

// Decides the ambiguous lines of the report at hand by its summary. Each
// kind the summary checks has a number of lines still to be found
// (`left`): none left, no ambiguous line is of that kind; as many left as
// ambiguous lines may be of it, each is. Each decision may decide others,
// until none follows. A line the counts cannot hold is past its count; a
// line that may still be a rename or not is undecided.
void DecideByCounts(Reader& reader) {
  std::vector<AmbiguousLine>& lines = reader.ambiguous;
  if (lines.empty()) return;
  bool checked[kCountedKinds];
  long long left[kCountedKinds];
  for (int kind = 0; kind < kCountedKinds; ++kind) {
    checked[kind] = reader.countsRead && !(kind == kNoNeedLines && reader.noNeedLeftOut);
    left[kind] = reader.counts[kind] - static_cast<long long>(reader.counted[kind].size());
  }
  std::vector<bool> settled(lines.size(), false);
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (settled[i] || !OneKind(lines[i].kinds)) continue;
      settled[i] = true;
      Counted kind = KindOf(lines[i].kinds);
      if (kind != kNotCounted && checked[kind] && --left[kind] < 0) MarkOver(reader, lines[i].number);
    }
    for (int kind = 0; kind < kCountedKinds; ++kind) {
      if (!checked[kind] || left[kind] < 0) continue;
      Kinds bit = KindBit(static_cast<Counted>(kind));
      long long open = 0;
      for (size_t i = 0; i < lines.size(); ++i) open += !settled[i] && (lines[i].kinds & bit) != 0 ? 1 : 0;
      if (open == 0 || (left[kind] != 0 && left[kind] != open)) continue;
      for (size_t i = 0; i < lines.size(); ++i) {
        if (settled[i] || (lines[i].kinds & bit) == 0) continue;
        lines[i].kinds = left[kind] == 0 ? static_cast<Kinds>(lines[i].kinds & ~bit) : bit;
        if (lines[i].kinds == 0) {
          MarkOver(reader, lines[i].number);
          settled[i] = true;
        }
      }
      changed = true;
    }
  }
  const Kinds renamed = KindBit(kRenamedLines);
  size_t ambiguousAt = lines.size();
  for (size_t i = lines.size(); i > 0; --i) {
    const AmbiguousLine& line = lines[i - 1];
    if (line.rename != kNoRename && !OneKind(line.kinds)) MarkUndecided(reader, line.number);
    if (line.rename != kNoRename) ambiguousAt = i - 1;
  }
  if (ambiguousAt == lines.size()) return;
  // The lines read otherwise than as renames leave the rename lines, in one
  // pass from the first of them.
  std::vector<RenameLine>& renames = reader.renames;
  size_t kept = lines[ambiguousAt].rename;
  for (size_t at = kept; at < renames.size(); ++at) {
    while (ambiguousAt < lines.size() && (lines[ambiguousAt].rename == kNoRename || lines[ambiguousAt].rename < at)) {
      ++ambiguousAt;
    }
    bool dropped = ambiguousAt < lines.size() && lines[ambiguousAt].rename == at &&
                   (lines[ambiguousAt].kinds & renamed) == 0;
    if (!dropped) renames[kept++] = renames[at];
  }
  renames.resize(kept);
}

// The end of the report at hand: the counts printed only when not zero
// that its summary left out are zero.
void EndReport(Reader& reader) {
  if (reader.state == State::kMaybeEnded) {
    // Nothing follows the line that may end the report: it does, or the
    // report was cut right after it.
    if ((reader.endOrNot.kinds & KindBit(kRenamedLines)) != 0 && !reader.preview) {
      MarkUndecided(reader, reader.endOrNotNumber);
    }
    if (reader.endOrNot.ending->role == LineRole::kNoEntries) reader.anyRun = reader.anyRun || !reader.preview;
  }
  if (reader.state == State::kAfterSummary) {
    const SummaryForms& summary = Summary();
    for (int i = 0; i < summary.ifAnyNumber; ++i) CheckCount(reader, *summary.ifAny[i], Line{"0", 1});
  }
  DecideByCounts(reader);
  for (std::vector<int>& lines : reader.counted) lines.clear();
  for (long long& count : reader.counts) count = 0;
  reader.countsRead = false;
  reader.ambiguous.clear();
}

// A line that fits no other form where it stands must part into the two
// names of a rename.
bool TakeRenameLine(Reader& reader, const Line& line) {
  size_t arrow = 0;
  size_t splits = CountSplits(line, reader.rules, &arrow);
  if (splits == 0) return false;
  Count(reader, kRenamedLines);
  if (!reader.preview) {
    reader.renames.push_back({static_cast<size_t>(line.text - reader.text.data()), static_cast<uint32_t>(line.length),
                              splits == 1 ? static_cast<uint32_t>(arrow) : kSeveralSplits});
  }
  return true;
}

// The forms after which a line may be read otherwise: those with a name in
// them, where a name may hold another line's text.
bool MayReadOtherwise(LineRole role) {
  switch (role) {
    case LineRole::kEntry:
    case LineRole::kRewriteFailure:
    case LineRole::kRepeatedPattern:
    case LineRole::kNoEntries:
    case LineRole::kRefusal:
    case LineRole::kUndoRefused:
      return true;
    default:
      return false;
  }
}

Readings ReadingsOf(const Reader& reader, const Line& line, uint32_t roles) {
  Readings readings;
  for (uint64_t forms = FormsOfLine(line.text, line.length, roles); forms != 0; forms &= forms - 1) {
    const LineForm& form = kLineForms[__builtin_ctzll(forms)];
    if (reader.noNeedLeftOut && form.kind == LineKind::kNoNeed) continue;
    switch (form.role) {
      case LineRole::kEntry:
      case LineRole::kRewriteFailure:
        readings.kinds |= KindBit(CountedAs(form.kind));
        break;
      case LineRole::kRepeatedPattern:
        readings.kinds |= kNothingCounted;
        readings.pattern = true;
        break;
      case LineRole::kNoEntries:
      case LineRole::kRefusal:
      case LineRole::kUndoRefused:
        if (readings.ending == nullptr) readings.ending = &form;
        break;
      default:
        break;
    }
  }
  readings.splits = CountSplits(line, reader.rules, &readings.arrow);
  if (readings.splits > 0) readings.kinds |= KindBit(kRenamedLines);
  return readings;
}

// Takes a line by its readings that go on: a rename among them is kept
// among the rename lines till the summary decides.
void TakeReadings(Reader& reader, const Line& line, const Readings& readings, int number) {
  size_t rename = kNoRename;
  if ((readings.kinds & KindBit(kRenamedLines)) != 0 && !reader.preview) {
    rename = reader.renames.size();
    reader.renames.push_back({static_cast<size_t>(line.text - reader.text.data()), static_cast<uint32_t>(line.length),
                              readings.splits == 1 ? static_cast<uint32_t>(readings.arrow) : kSeveralSplits});
  }
  if (OneKind(readings.kinds)) {
    Count(reader, KindOf(readings.kinds), number);
  } else {
    reader.ambiguous.push_back({number, readings.kinds, rename});
  }
  reader.state = readings.pattern ? State::kAfterPattern : State::kEntries;
  if (!readings.pattern) reader.anyRun = reader.anyRun || !reader.preview;
}

// Takes a line that fits `form` among `roles` and may be read otherwise by
// its readings; false for a line with one reading, to be taken by its form.
// A line that may end the report waits for the next line to tell.
bool TakeIfAmbiguous(Reader& reader, const Line& line, const LineForm* form, uint32_t roles) {
  if (form == nullptr || !MayReadOtherwise(form->role)) return false;
  Readings readings = ReadingsOf(reader, line, roles);
  if (readings.kinds == 0 || (readings.ending == nullptr && OneKind(readings.kinds))) return false;
  if (readings.ending != nullptr) {
    reader.state = State::kMaybeEnded;
    reader.endOrNot = readings;
    reader.endOrNotLine = line;
    reader.endOrNotNumber = reader.number;
    return true;
  }
  TakeReadings(reader, line, readings, reader.number);
  return true;
}

// A line of the head met after ambiguous ones: these were the head's
// lines too (repeated patterns), not renames.
void ReadAsHeadLines(Reader& reader) {
  for (AmbiguousLine& line : reader.ambiguous) line.kinds = kNothingCounted;
}

bool TakeEntryLine(Reader& reader, const Line& line, const LineForm* form) {
  // A report made with /Q holds no line of an entry in no need of renaming:
  // a line of that form is a rename's.
  if (reader.noNeedLeftOut && form != nullptr && form->kind == LineKind::kNoNeed) form = nullptr;
  LineRole role = RoleOf(form);
  if (form != nullptr) Count(reader, CountedAs(form->kind));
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
    case LineRole::kUndoRefused:
      reader.state = State::kOutside;
      return true;
    default:
      return TakeRenameLine(reader, line);
  }
}

// The command line's messages come first; the first line of another form
// begins the entries.
bool TakeHeadLine(Reader& reader, const Line& line) {
  uint32_t roles = reader.state == State::kHead ? kFirstHeadRoles : kHeadRoles;
  if (reader.state == State::kAfterPattern) roles |= RoleBit(LineRole::kPreview) | RoleBit(LineRole::kQuiet);
  if (reader.state == State::kAfterPreview) roles |= RoleBit(LineRole::kQuiet);
  const LineForm* form = FormAmong(line, roles);
  if (TakeIfAmbiguous(reader, line, form, roles)) return true;
  reader.state = State::kHeadLines;
  switch (RoleOf(form)) {
    case LineRole::kPreview:
      ReadAsHeadLines(reader);
      reader.preview = true;
      reader.state = State::kAfterPreview;
      return true;
    case LineRole::kQuiet:
      ReadAsHeadLines(reader);
      reader.noNeedLeftOut = true;
      return true;
    case LineRole::kHelp:
      reader.state = State::kHelp;
      return true;
    case LineRole::kRepeatedPattern:
      ReadAsHeadLines(reader);
      reader.state = State::kAfterPattern;
      return true;
    case LineRole::kRefusal:
      ReadAsHeadLines(reader);
      reader.state = State::kOutside;
      return true;
    case LineRole::kNoEntries:
      ReadAsHeadLines(reader);
      reader.anyRun = reader.anyRun || !reader.preview;
      reader.state = State::kOutside;
      return true;
    case LineRole::kOutOfMemory:
      reader.anyRun = reader.anyRun || !reader.preview;
      reader.state = State::kOutside;
      return true;
    default:
      reader.anyRun = reader.anyRun || !reader.preview;
      reader.state = State::kEntries;
      return TakeEntryLine(reader, line, form);
  }
}

// Takes a line of the report at hand, after its banner's blank line; false
// when the line fits no form where it stands.
bool TakeLine(Reader& reader, const Line& line) {
  const SummaryForms& summary = Summary();
  switch (reader.state) {
    case State::kHead:
    case State::kAfterPattern:
    case State::kAfterPreview:
    case State::kHeadLines:
      return TakeHeadLine(reader, line);
    case State::kEntries:
    case State::kMessages: {
      uint32_t roles = reader.state == State::kEntries ? kEntriesRoles : kEntryRoles;
      const LineForm* form = FormAmong(line, roles);
      // After a rewrite's messages only its failure line may stand.
      if (reader.state == State::kEntries && TakeIfAmbiguous(reader, line, form, roles)) return true;
      return TakeEntryLine(reader, line, form);
    }
    case State::kMaybeEnded:
      // A line follows: the one before did not end the report.
      TakeReadings(reader, reader.endOrNotLine, reader.endOrNot, reader.endOrNotNumber);
      return TakeLine(reader, line);
    case State::kBeforeBlank:
      if (FormOfLine(line.text, line.length, RoleBit(LineRole::kSummaryStart)) == nullptr) return false;
      reader.state = State::kSummary;
      reader.summaryLine = 0;
      return true;
    case State::kSummary: {
      const LineForm& form = *summary.counts[reader.summaryLine];
      if (!LineFitsForm(form.text, line.text, line.length)) return false;
      CheckCount(reader, form, line);
      if (++reader.summaryLine == summary.countNumber) {
        reader.state = State::kAfterSummary;
        reader.countsRead = true;
      }
      return true;
    }
    case State::kAfterSummary: {
      const LineForm* form = FitsAnyOf(line, summary.ifAny, summary.ifAnyNumber);
      if (form == nullptr) return false;
      CheckCount(reader, *form, line);
      reader.state = State::kOutside;
      return true;
    }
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

size_t FolderLengthAt(const char* line, size_t arrow, const ReportRules& rules) {
  // The separators from the start, as PartSide finds them (on POSIX by the C
  // library, a name at a time): the last one ends the folder.
  size_t folderLength = 0;
  for (size_t at = NextSeparator(line, arrow, 0, rules); at < arrow; at = NextSeparator(line, arrow, at + 1, rules)) {
    folderLength = at + 1;
  }
  return folderLength;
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
  Reader reader{text, rules, renames, State::kOutside, false, false, false, 0, 0, {}, 0};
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
    reader.number = number;
    Line raw{text.data() + start, end - start};
    auto stray = [&]() {
      renames.clear();
      *strayLine = firstStray != 0 ? firstStray : number;
      if (reader.overCount != 0 && reader.overCount < *strayLine) *strayLine = reader.overCount;
      return ReportReading::kStrayLine;
    };
    if (std::memchr(raw.text, 0, raw.length) != nullptr) return stray();
    if (!skipBlank && isBanner(raw)) {
      // A report cut off before its summary may be followed by the next one.
      anyBanner = true;
      EndReport(reader);
      crlf = raw.length > rules.banner.size();
      reader.preview = false;
      reader.noNeedLeftOut = false;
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
  EndReport(reader);
  if (firstStray != 0 || reader.overCount != 0) {
    renames.clear();
    *strayLine = firstStray != 0 && (reader.overCount == 0 || firstStray < reader.overCount) ? firstStray
                                                                                          : reader.overCount;
    return ReportReading::kStrayLine;
  }
  if (reader.undecided != 0) {
    renames.clear();
    *strayLine = reader.undecided;
    return ReportReading::kAmbiguousLine;
  }
  return reader.anyRun ? ReportReading::kRead : ReportReading::kNoRun;
}
