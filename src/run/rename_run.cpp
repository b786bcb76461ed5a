#include "run/rename_run.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "output/report_lines.h"
#include "platform/platform.h"
#include "run/entry_rewrite.h"
#include "run/line_break_names.h"
#include "run/name_list.h"
#include "run/numbered_entries.h"
#include "run/foresight.h"
#include "run/predicted_moves.h"
#include "run/run_report.h"
#include "run/unwritten_renames.h"

namespace {

// What every directory of one run shares.
struct Walk {
  const RunOptions& options;
  Platform& platform;
  Output& out;
  const CharModel& model;
  LetterCaseMapping letters;  // the platform's rules for letters, for /C
  bool separators[256];  // asked for every byte of every new name
  RunCounters counters;
  bool anyNameFound = false;  // "." and ".." count: the pattern did match
  std::string shownOld{};     // an entry's path, kept so that its buffer is reused
  bool outOfMemory = false;   // the preview's record of its renames could not grow
  int notHandled = 0;         // entries of the directories read that a request to stop left
  int notReached = 0;         // subdirectories listed that a request to stop left unentered
  std::string shownMarked{};  // an entry's path with its line breaks as '?'
  bool lineBreaksShown = false;  // Platform::ReportsShowLineBreaks
  const NumberedEntries* numbered = nullptr;  // /N: the numbering of the directory at hand
  UnwrittenRenames unwritten{};  // the open folder's renames whose lines may not be written yet
  // The path from the start of the folder at hand, with a separator at its
  // end ("" for the start): one text for the whole walk, each folder's path
  // a prefix of its subfolders', so that memory grows with the depth, not
  // with the depth times the length of the path.
  std::string path{};
  std::string startShown{};  // the start in a line of its own: the pattern's directory part
};

// "." and "..". The bytes tell but in a double-byte code page, where a
// lone lead byte at the end of a name does not count.
bool IsDotEntry(const CharModel& model, const char* name) {
  if (name[0] != '.') return false;
  if (model.charSet != CharSet::kDoubleByte) return name[1] == 0 || (name[1] == '.' && name[2] == 0);
  return NameTextsEqual(model, name, ".") || NameTextsEqual(model, name, "..");
}

// A new name holding a path separator would move the entry out of its
// directory. Only character boundaries count: in a double-byte code page the
// second byte of a character may equal a separator. Most names hold no
// separator byte at all, so the bytes are looked at first, and characters
// only where one is found.
bool HoldsPathSeparator(const Walk& walk, const char* name) {
  const char* p = name;
  while (*p != 0 && !walk.separators[static_cast<unsigned char>(*p)]) ++p;
  if (*p == 0) return false;
  // A separator is ASCII, which no UTF-8 sequence holds; only a double-byte
  // code page has second bytes that can equal one.
  if (walk.model.charSet != CharSet::kDoubleByte) return true;
  for (p = name; *p != 0; p += CharLength(walk.model, p)) {
    if (walk.separators[static_cast<unsigned char>(*p)]) return true;
  }
  return false;
}

// A request to stop ends the collecting early; the run then renames nothing
// more, and the names still to come are only counted, up to a million of
// them, so that a directory without end (another program filling it, a
// file system that lists without end) cannot hold the stop back.
bool CollectNames(Walk& walk, DirectorySearch& search, NameList& list) {
  constexpr int kMostCounted = 1 << 20;
  char name[kNameBufferSize];
  while (search.NextName(name, sizeof name)) {
    walk.anyNameFound = true;
    if (!IsDotEntry(walk.model, name) && !AppendName(list, name, search.NameIsExact())) return false;
    if (walk.platform.StopRequested()) break;
  }
  if (walk.platform.StopRequested()) {
    for (int counted = 0; counted < kMostCounted && search.NextName(name, sizeof name); ++counted) {
      walk.notHandled += IsDotEntry(walk.model, name) ? 0 : 1;
    }
  }
  return true;
}

void HandleEntry(Walk& walk, DirectoryRenamer& renamer, const std::string& folder, const char* name, size_t place) {
  Output& out = walk.out;
  RunCounters& counters = walk.counters;
  const char* oldName = ShownPath(folder, name, walk.shownOld);
  bool holdsLineBreak = !walk.lineBreaksShown && HoldsLineBreak(oldName);
  if (holdsLineBreak) oldName = WithoutLineBreaks(oldName, walk.shownMarked);
  // Nothing may be renamed by a text that is not the entry's own name, nor
  // by a name that a path would take for another entry.
  NameExactness exactness = NameIsExact(name);
  if (exactness != NameExactness::kExact) {
    if (exactness == NameExactness::kNotShown) {
      Print(out, LineText(LineKind::kNameNotShown));
    } else {
      Print(out, LineText(LineKind::kNameNotAllowed));
    }
    Print(out, LineText(LineKind::kUnableWithFlags), {Text(oldName)});
    ++counters.failed;
    return;
  }
  char result[kNameBufferSize];
  switch (RewriteEntry(name, place, walk.options, walk.model, walk.letters, result, out)) {
    case EntryDecision::kRewriteFailed:
      Print(out, LineText(LineKind::kUnableWithFlags), {Text(oldName)});
      ++counters.failed;
      return;
    case EntryDecision::kNoNeed:
      if (!walk.options.noNeedLeftOut) Print(out, LineText(LineKind::kNoNeed), {Text(oldName)});
      ++counters.noNeed;
      return;
    case EntryDecision::kRename:
      break;
  }
  if (holdsLineBreak || (!walk.lineBreaksShown && HoldsLineBreak(result))) {
    Print(out, LineText(LineKind::kNameHoldsLineBreak));
    Print(out, LineText(LineKind::kUnableWithFlags), {Text(oldName)});
    ++counters.failed;
    return;
  }
  UnwrittenRenames* unwritten = walk.options.listOnly ? nullptr : &walk.unwritten;
  if (RenameAndReport(HoldsPathSeparator(walk, result) ? nullptr : &renamer, folder, name, result, out, counters,
                      unwritten) == RenameOutcome::kNotForeseen) {
    walk.outOfMemory = true;
  }
}

// The preview's store keeps a move as its old name alone and makes the new
// name again when a look-up needs it: the same rewrite of the same name.
bool NewNameAgain(void* context, const char* oldName, char* newName) {
  const Walk& walk = *static_cast<const Walk*>(context);
  Output quiet;  // its messages were printed with the entry's own lines
  size_t place = walk.numbered != nullptr ? PlaceOfName(*walk.numbered, oldName) : 0;
  return RewriteEntry(oldName, place, walk.options, walk.model, walk.letters, newName, quiet) ==
         EntryDecision::kRename;
}

// Whether the entry at `place` of the numbering will be renamed, as far as
// its name tells: the order of handling waits only for such entries.
bool NewNameAtPlaceOf(void* context, const char* name, size_t place, char* newName) {
  const Walk& walk = *static_cast<const Walk*>(context);
  if (NameIsExact(name) != NameExactness::kExact) return false;
  Output quiet;  // the entry's own handling prints its messages
  return RewriteEntry(name, place, walk.options, walk.model, walk.letters, newName, quiet) ==
         EntryDecision::kRename;
}

void ReportFolderNotRead(Walk& walk, const std::string& folder) {
  std::string shown;
  const char* text = walk.lineBreaksShown ? folder.c_str() : WithoutLineBreaks(folder.c_str(), shown);
  Print(walk.out, LineText(LineKind::kFolderNotRead), {Text(text)});
  ++walk.counters.foldersNotRead;
}

// The folder whose path from the start `walk.path` holds in its first
// `folderLength` bytes, in a line of its own.
std::string ShownFolder(const Walk& walk, size_t folderLength) {
  return folderLength == 0 ? walk.startShown : walk.path.substr(0, folderLength - 1);
}

// One directory whole: with /S first each subdirectory that the walk
// enters, then the directory's own entries, so that an entry is renamed only
// after everything below it and every printed path is true when printed;
// where another program moves a folder meanwhile, a warning after the
// folder's lines says so.
// The subdirectories are read before anything here is renamed, so the walk
// never enters a directory that this run made or renamed. The directory's
// path is the first `folderLength` bytes of `walk.path`. False when memory
// ran out (the names collected, or the preview's record of its renames).
bool WalkFolder(Walk& walk, DirectorySearch& search, size_t folderLength) {
  // The preview answers from the directory's own listing where it can.
  if (walk.options.listOnly) search.KeepListedNames();
  if (walk.options.subdirectories) {
    std::vector<Subdirectory> subdirectories;
    if (!search.ReadSubdirectories(subdirectories)) {
      ReportFolderNotRead(walk, ShownFolder(walk, folderLength));
      return true;
    }
    if (walk.options.numbersEntries) {
      // Visited in the order of their numbers, so that the report reads in it.
      const Platform& platform = walk.platform;
      std::sort(subdirectories.begin(), subdirectories.end(),
                [&platform](const Subdirectory& a, const Subdirectory& b) {
                  return NumberedBefore(platform, a.name.c_str(), b.name.c_str());
                });
    } else if (walk.platform.NamesInByteOrder()) {
      std::sort(subdirectories.begin(), subdirectories.end(), [](const Subdirectory& a, const Subdirectory& b) {
        return std::strcmp(a.name.c_str(), b.name.c_str()) < 0;
      });
    }
    size_t visit = 0;
    for (; visit < subdirectories.size() && !walk.platform.StopRequested() && !walk.out.lost; ++visit) {
      walk.path.resize(folderLength);
      walk.path.append(subdirectories[visit].name);
      bool passedOver = false;
      std::unique_ptr<DirectorySearch> subdirectory = search.OpenSubdirectory(subdirectories[visit], &passedOver);
      if (subdirectory == nullptr) {
        if (!passedOver) ReportFolderNotRead(walk, walk.path);
      } else if (!subdirectory->StillAtItsPath()) {
        continue;  // moved away before its turn: no longer in the tree
      } else {
        walk.path.push_back(walk.platform.ShownSeparator());
        if (!WalkFolder(walk, *subdirectory, walk.path.size())) return false;
      }
    }
    walk.path.resize(folderLength);
    walk.notReached += static_cast<int>(subdirectories.size() - visit);
  }
  const std::string& folder = walk.path;
  NameList list;
  std::unique_ptr<SortedName[]> sorted;
  const bool numbering = walk.options.numbersEntries;
  if (!CollectNames(walk, search, list) ||
      (!numbering && walk.platform.NamesInByteOrder() && (sorted = NamesInByteOrder(list)) == nullptr)) {
    ReleaseNameList(list);
    return false;
  }
  NumberedEntries numbered;
  if (numbering) {
    if (!NumberEntries(list, walk.platform, search, NewNameAtPlaceOf, &walk, walk.options.listOnly, numbered)) {
      ReleaseNameList(list);
      return false;
    }
    walk.numbered = &numbered;
  }
  // A preview puts the foresight model in place of the directory's renamer.
  PredictedMoves moves;
  std::unique_ptr<DirectoryRenamer> foreseeing;
  if (walk.options.listOnly) {
    moves.oldNamesListed = true;
    moves.expectedMoves = list.count;
    if (list.used <= UINT32_MAX) {
      moves.listedNames = list.bytes;
      moves.newNameOf = NewNameAgain;
      moves.newNameContext = &walk;
    }
    foreseeing = ForeseeingRenamer(search, moves);
  }
  DirectoryRenamer& renamer = foreseeing != nullptr ? *foreseeing : search.Renamer();
  // On a request to stop, the entry at hand is finished and the report of
  // the entries handled so far is completed.
  const char* next = list.bytes;
  size_t handled = 0;
  for (; handled < list.count && !walk.platform.StopRequested() && !walk.outOfMemory && !walk.out.lost; ++handled) {
    const char* name = next;
    size_t place = 0;
    if (numbering) {
      place = numbered.handling[handled];
      name = numbered.byNumber[place];
    } else if (sorted == nullptr) {
      next = NextName(next);
    } else {
      // In byte order the names lie scattered over the list's block: the
      // name a few entries ahead is fetched from memory meanwhile.
      if (handled + 8 < list.count) __builtin_prefetch(sorted[handled + 8].name);
      name = sorted[handled].name;
    }
    HandleEntry(walk, renamer, folder, name, place);
  }
  walk.notHandled += static_cast<int>(list.count - handled);
  walk.numbered = nullptr;
  ReleaseNameList(list);
  // The renames here are given back while their folder is open, if need be.
  if (!walk.unwritten.renames.empty()) SettleUnwritten(walk.unwritten, walk.out, &search.Renamer());
  if (!folder.empty() && !search.StillAtItsPath()) {
    Print(walk.out, LineText(LineKind::kFolderMoved), {Text(ShownFolder(walk, folderLength).c_str())});
  }
  return !walk.outOfMemory;
}

// The pattern's directory part as typed, or "." when it has none.
std::string DirectoryPart(const Walk& walk, const char* pattern) {
  const char* end = nullptr;
  for (const char* p = pattern; *p != 0; p += CharLength(walk.model, p)) {
    if (walk.separators[static_cast<unsigned char>(*p)]) end = p;
  }
  if (end == nullptr) return ".";
  return std::string(pattern, end == pattern ? 1 : end - pattern);
}

RunOutcome WalkAndReport(Walk& walk) {
  const RunOptions& options = walk.options;
  Platform& platform = walk.platform;
  Output& out = walk.out;
  ReserveUnwritten(walk.unwritten);
  std::unique_ptr<DirectorySearch> search = platform.OpenSearch(options.filePattern);
  walk.startShown = DirectoryPart(walk, options.filePattern);
  bool enoughMemory = search == nullptr || WalkFolder(walk, *search, 0);
  search.reset();
  if (out.lost) return FinishReport(walk.unwritten, walk.out, RunOutcome::kReportLost);
  if (!enoughMemory) {
    Print(out, LineText(LineKind::kOutOfMemory));
    return FinishReport(walk.unwritten, walk.out, RunOutcome::kOutOfMemory);
  }
  // A walk cut short, or one that could not read a folder, cannot tell
  // that nothing matches; its report says that it is partial.
  bool interrupted = platform.StopRequested();
  if (!walk.anyNameFound && !interrupted && walk.counters.foldersNotRead == 0) {
    Print(out, LineText(LineKind::kNoMatch), {Text(options.filePattern)});
    return FinishReport(walk.unwritten, walk.out, RunOutcome::kNotAllDone);
  }
  if (interrupted) PrintInterrupted(out, walk.notHandled, walk.notReached);
  PrintSummary(out, walk.counters);
  return FinishReport(walk.unwritten, walk.out, OutcomeOfCounts(walk.counters));
}

}  // namespace

RunOutcome RunRename(const RunOptions& options, Platform& platform, Output& out) {
  Walk walk{options, platform, out, platform.NameModel(), LetterCasesOf(platform), {}, {}};
  for (int c = 0; c < 256; ++c) walk.separators[c] = platform.IsPathSeparator(static_cast<char>(c));
  walk.lineBreaksShown = platform.ReportsShowLineBreaks();
  // The standard containers tell of memory running out only by throwing.
  // Every line of a rename made is printed by then (printing needs no
  // memory), and the renames whose lines are not yet written are kept in
  // room taken before the first.
  try {
    return WalkAndReport(walk);
  } catch (const std::bad_alloc&) {
    Print(out, LineText(LineKind::kOutOfMemory));
    return FinishReport(walk.unwritten, walk.out, RunOutcome::kOutOfMemory);
  }
}
