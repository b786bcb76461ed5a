#include "run/undo_run.h"

#include <map>
#include <new>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "output/report_lines.h"
#include "run/foresight.h"
#include "run/predicted_moves.h"
#include "run/run_report.h"
#include "run/undo_report.h"

namespace {

// Where the report's paths start and which entries the undo may touch.
struct Target {
  std::string start;     // the pattern's directory part with its separator ("" without a pattern)
  std::string lastPart;  // the pattern's last part
  bool narrowed = false; // a pattern was given
};

Target TargetOf(const char* pattern, const ReportRules& rules) {
  Target target;
  if (pattern == nullptr) return target;
  target.narrowed = true;
  const char* lastPart = pattern;
  for (const char* p = pattern; *p != 0; p += CharLength(*rules.model, p)) {
    if (rules.separators[static_cast<unsigned char>(*p)]) lastPart = p + 1;
  }
  target.start.assign(pattern, lastPart);
  target.lastPart.assign(lastPart);
  return target;
}

// The searches of the directories the lines name. One search is open at a
// time, kept for the lines that follow in the same directory: a directory
// is reached again when the undo comes back to it, so that a directory
// renamed meanwhile is the one its lines name now. It is reached as the
// walk reached it, from the start a part at a time, each part entered by
// its exact name (DirectorySearch::EnterSubdirectory), so that no link, no
// mount and no hidden folder put since in a part's place leads the undo
// elsewhere, and a path of any length is reached. The search's own pattern
// does not matter: the undo never lists a directory.
struct Directories {
  Platform& platform;
  const Target& target;
  const ReportRules& rules;
  bool preview;
  bool anyOpen = false;
  std::string openFolder;
  std::unique_ptr<DirectorySearch> search;
  DirectoryRenamer* renamer = nullptr;  // the search's, or the foresight model over it
  std::unique_ptr<DirectoryRenamer> foreseeing;
  // The folders above the open one, each held open while a folder below it
  // is: a folder is entered from the one above it, which must stay what it
  // was entered from.
  std::vector<std::unique_ptr<DirectorySearch>> above;
  // The preview's foreseen renames of each directory it has touched, for
  // the whole undo, by the directory's path on disk (its names' keys).
  std::map<std::string, PredictedMoves> foreseen;
};

std::unique_ptr<DirectorySearch> OpenStart(Directories& directories) {
  std::unique_ptr<DirectorySearch> start = directories.platform.OpenSearch((directories.target.start + "*").c_str());
  if (start != nullptr) start->NamesFromReport();
  return start;
}

std::unique_ptr<DirectorySearch> OpenFolder(Directories& directories, const std::string& folder) {
  const CharModel& model = *directories.rules.model;
  char separator = directories.rules.shownSeparator;
  std::unique_ptr<DirectorySearch> search = OpenStart(directories);
  std::string part;
  const char* partStart = folder.c_str();
  for (const char* p = partStart; *p != 0 && search != nullptr; p += CharLength(model, p)) {
    if (*p != separator) continue;
    part.assign(partStart, p);
    partStart = p + 1;
    std::unique_ptr<DirectorySearch> below = search->EnterSubdirectory(part.c_str());
    directories.above.push_back(std::move(search));
    search = std::move(below);
  }
  return search;
}

// A preview cannot open a directory by the path that a foreseen rename
// gave it: each part of the path leads to the entry that bears its name
// after the foreseen renames of its parent. Sets `identity` to the
// directory's path on disk.
std::unique_ptr<DirectorySearch> OpenForeseenFolder(Directories& directories, const std::string& folder,
                                                    std::string& identity) {
  const CharModel& model = *directories.rules.model;
  char separator = directories.rules.shownSeparator;
  std::string key, part, partOnDisk;
  identity.clear();
  std::unique_ptr<DirectorySearch> search = OpenStart(directories);
  const char* text = folder.c_str();
  const char* partStart = text;
  for (const char* p = text; *p != 0 && search != nullptr; p += CharLength(model, p)) {
    if (*p != separator) continue;
    part.assign(partStart, p);
    partStart = p + 1;
    auto names = directories.foreseen.find(identity);
    partOnDisk = part;
    if (names != directories.foreseen.end() && !ForeseenOnDisk(names->second, *search, part.c_str(), partOnDisk)) {
      return nullptr;
    }
    search->NameKey(partOnDisk.c_str(), key);
    identity.append(std::to_string(key.size())).append(1, ':').append(key);
    std::unique_ptr<DirectorySearch> below = search->EnterSubdirectory(partOnDisk.c_str());
    directories.above.push_back(std::move(search));
    search = std::move(below);
  }
  return search;
}

// The renamer of the directory that `folder` names; nullptr when it cannot
// be opened.
DirectoryRenamer* RenamerOf(Directories& directories, const std::string& folder) {
  if (directories.anyOpen && folder == directories.openFolder) return directories.renamer;
  directories.foreseeing.reset();
  directories.search.reset();
  directories.above.clear();
  directories.renamer = nullptr;
  directories.anyOpen = true;
  directories.openFolder = folder;
  if (!directories.preview) {
    directories.search = OpenFolder(directories, folder);
    if (directories.search != nullptr) directories.renamer = &directories.search->Renamer();
    return directories.renamer;
  }
  std::string identity;
  directories.search = OpenForeseenFolder(directories, folder, identity);
  if (directories.search == nullptr) return nullptr;
  directories.foreseeing = ForeseeingRenamer(*directories.search, directories.foreseen[identity]);
  directories.renamer = directories.foreseeing.get();
  return directories.renamer;
}

struct Undo {
  const std::string& report;
  const ReportRules& rules;
  const Target& target;
  Platform& platform;
  Output& out;
  Directories directories;
  RunCounters counters;
  LineSplit split;
  std::vector<LineSplit> splits;
  bool outOfMemory = false;  // the preview's record of its renames could not grow
};

bool MayTouch(const Undo& undo, const LineSplit& split) {
  return !undo.target.narrowed || undo.platform.PatternMatchesName(undo.target.lastPart.c_str(), split.newName.c_str());
}

// The line's rename was undone already (by an undo cut short, say): its
// old name is back and its new name free.
bool UndoneAlready(DirectoryRenamer& renamer, const LineSplit& split) {
  return !renamer.EntryExists(split.newName.c_str()) && renamer.EntryExists(split.oldName.c_str());
}

void PrintUndoneAlready(Undo& undo, const LineSplit& split) {
  std::string shown;
  Print(undo.out, LineText(LineKind::kNoNeed), {Text(ShownPath(split.folder, split.oldName.c_str(), shown))});
  ++undo.counters.noNeed;
}

void UndoSplit(Undo& undo, const LineSplit& split) {
  DirectoryRenamer* renamer = RenamerOf(undo.directories, split.folder);
  if (renamer != nullptr && UndoneAlready(*renamer, split)) {
    PrintUndoneAlready(undo, split);
    return;
  }
  if (RenameAndReport(renamer, split.folder, split.newName.c_str(), split.oldName.c_str(), undo.out,
                      undo.counters) == RenameOutcome::kNotForeseen) {
    undo.outOfMemory = true;
  }
}

// A line that parts into its names in more than one way (a name holds
// " -> ") is read by the one reading whose new name an entry bears now
// while no entry bears its old name: the state that reading's rename left.
// When no reading or more than one fits, no name is guessed.
void UndoAmbiguousLine(Undo& undo, const char* line, size_t length) {
  SplitsOfLine(line, length, undo.rules, undo.splits);
  bool anyMayBeTouched = false;
  int fitting = 0, undone = 0;
  const LineSplit* fits = nullptr;
  const LineSplit* undoneOne = nullptr;
  for (const LineSplit& split : undo.splits) {
    anyMayBeTouched = anyMayBeTouched || MayTouch(undo, split);
    DirectoryRenamer* renamer = RenamerOf(undo.directories, split.folder);
    if (renamer == nullptr) continue;
    bool newPresent = renamer->EntryExists(split.newName.c_str());
    bool oldPresent = renamer->EntryExists(split.oldName.c_str());
    if (newPresent && !oldPresent) {
      ++fitting;
      fits = &split;
    } else if (!newPresent && oldPresent) {
      ++undone;
      undoneOne = &split;
    }
  }
  if (fitting == 1) {
    if (MayTouch(undo, *fits)) UndoSplit(undo, *fits);
    return;
  }
  // Undone already by the one reading that the state fits.
  if (fitting == 0 && undone == 1) {
    if (MayTouch(undo, *undoneOne)) PrintUndoneAlready(undo, *undoneOne);
    return;
  }
  if (!anyMayBeTouched) return;
  std::string whole(line, length);
  Print(undo.out, LineText(LineKind::kNamesNotApart), {Text(whole.c_str())});
  ++undo.counters.failed;
}

void UndoLine(Undo& undo, const RenameLine& line) {
  const char* text = undo.report.data() + line.start;
  if (line.arrow == kSeveralSplits) {
    UndoAmbiguousLine(undo, text, line.length);
    return;
  }
  SplitAt(text, line.length, line.arrow, undo.rules, undo.split);
  if (MayTouch(undo, undo.split)) UndoSplit(undo, undo.split);
}

// The lines a request to stop left that the undo would have handled.
int NotHandled(Undo& undo, const std::vector<RenameLine>& lines, size_t left) {
  int count = 0;
  for (size_t i = 0; i < left; ++i) {
    const char* text = undo.report.data() + lines[i].start;
    if (lines[i].arrow != kSeveralSplits) {
      SplitAt(text, lines[i].length, lines[i].arrow, undo.rules, undo.split);
      count += MayTouch(undo, undo.split) ? 1 : 0;
      continue;
    }
    SplitsOfLine(text, lines[i].length, undo.rules, undo.splits);
    for (const LineSplit& split : undo.splits) {
      if (MayTouch(undo, split)) {
        ++count;
        break;
      }
    }
  }
  return count;
}

int UndoFromReport(const RunOptions& options, const char* bannerLine, Platform& platform, Output& out) {
  const char* path = options.undoReport;
  std::string report;
  if (!platform.ReadWholeFile(path, report)) {
    // A request to stop while the report was read ends the undo at once.
    if (!platform.StopRequested()) Print(out, LineText(LineKind::kReportUnreadable), {Text(path)});
    return 0;
  }
  std::u16string units;
  if (TakeReportText(report, units) == ReportEncoding::kUtf16) {
    bool exact = platform.ConsoleTextOfUtf16(units, report);
    std::u16string().swap(units);
    if (!exact) {
      Print(out, LineText(LineKind::kReportNotShown), {Text(path)});
      return 0;
    }
  }

  std::string separators;
  for (int c = 1; c < 256; ++c) {
    if (platform.IsPathSeparator(static_cast<char>(c))) separators.push_back(static_cast<char>(c));
  }
  ReportRules rules = MakeReportRules(platform.NameModel(), separators.c_str(), platform.ShownSeparator(), bannerLine);
  std::vector<RenameLine> lines;
  int strayLine = 0;
  switch (ReadReports(report, rules, lines, &strayLine)) {
    case ReportReading::kNoRun:
      Print(out, LineText(LineKind::kNotAReport), {Text(path)});
      return 0;
    case ReportReading::kStrayLine:
      Print(out, LineText(LineKind::kNotALine),
            {Number(strayLine), Text(path)});
      return 0;
    case ReportReading::kRead:
      break;
  }

  Target target = TargetOf(options.filePattern, rules);
  Directories directories{platform, target, rules, options.listOnly, false, {}, {}, nullptr, {}, {}, {}};
  Undo undo{report, rules, target, platform, out, std::move(directories), {}, {}, {}};
  size_t left = lines.size();
  // On a request to stop, the line at hand is finished and the report of
  // the lines handled so far is completed.
  for (; left > 0 && !platform.StopRequested() && !undo.outOfMemory; --left) UndoLine(undo, lines[left - 1]);
  undo.directories.foreseeing.reset();
  undo.directories.search.reset();
  if (undo.outOfMemory) {
    Print(out, LineText(LineKind::kOutOfMemory));
    return 1;
  }
  if (platform.StopRequested()) PrintInterrupted(out, NotHandled(undo, lines, left));
  PrintSummary(out, undo.counters);
  return 0;
}

}  // namespace

int RunUndo(const RunOptions& options, const char* bannerLine, Platform& platform, Output& out) {
  // The standard containers tell of memory running out only by throwing:
  // a report too large to hold (a device without end, a sparse file) is
  // refused before anything is renamed.
  try {
    return UndoFromReport(options, bannerLine, platform, out);
  } catch (const std::bad_alloc&) {
    Print(out, LineText(LineKind::kOutOfMemory));
    return 1;
  }
}
