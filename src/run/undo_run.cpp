#include "run/undo_run.h"

#include <cstdint>
#include <map>
#include <new>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "output/report_lines.h"
#include "run/foresight.h"
#include "run/key_hash.h"
#include "run/listed_names.h"
#include "run/predicted_moves.h"
#include "run/run_report.h"
#include "run/undo_report.h"
#include "run/unwritten_renames.h"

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

// The directories the lines name. One is open at a time, kept for the
// lines that follow in the same directory. It is reached as the walk
// reached it, from the start a part at a time, each part entered by its
// exact name (DirectorySearch::EnterSubdirectory), so that no link, no
// mount and no hidden folder put since in a part's place leads the undo
// elsewhere, and a path of any length is reached. The folders above the
// open one stay open, each the one the next was entered from, and the next
// line's folder is entered from the deepest of them that its path shares:
// the undo renames only inside the open folder, never one of those above
// it, so each still is what its part names. The search's own pattern is
// every name: the check lists each directory once.
//
// The check of the whole report (`foresee`) puts the foresight model in
// place of each directory's renamer, answered from the directory's
// listing, and changes nothing on disk.
struct Level {
  std::string part;      // the folder's name as the lines give it ("" for the start)
  std::string identity;  // foresee: the directory's path on disk, by its names' keys
  std::unique_ptr<DirectorySearch> search;
  std::unique_ptr<DirectorySearch> listed;  // foresee: `search` answered from its listing
};

// The renames that a folder's check foresaw from its listing alone
// (ForeseenFromListing) and has not yet put in the folder's store of moves:
// each the line's new name, listed and touched by no earlier rename, to its
// old name, neither listed nor taken by an earlier rename. They are put in
// the store, in the order foreseen, the first time a question needs the
// store (Replay); till then the set of the old names' key hashes tells
// that no earlier one went to a line's old name. A hash found there may be
// another name's: the store is then made and asked.
struct PendingMoves {
  std::vector<uint32_t> lines;
  std::vector<uint64_t> oldHashes;  // open addressing, 0 empty
  size_t count = 0;
  bool replayed = false;  // the store holds every move from here on
};

// One reading of a line: its folder, and its two bare names, each ended by
// a NUL. A line with one reading is read in the report's own text (see
// PartLines); one with several from copies of its readings.
struct Reading {
  const std::string* folder;
  const char* oldName;
  const char* newName;
};

Reading ReadingOfSplit(const LineSplit& split) { return {&split.folder, split.oldName.c_str(), split.newName.c_str()}; }

// The names of a line with one reading, parted in place at `folderLength`.
void NamesInPlace(const char* line, const RenameLine& text, size_t folderLength, Reading& reading) {
  reading.oldName = line + folderLength;
  reading.newName = line + text.arrow + RenameArrow().size() + folderLength;
}

struct Directories {
  const std::string& report;
  const std::vector<RenameLine>& lines;
  Platform& platform;
  const Target& target;
  const ReportRules& rules;
  bool foresee;
  bool anyOpen = false;
  std::string openFolder;
  std::vector<Level> chain;  // the start, then each folder entered from the one before
  // foresee: the open folder's path leads to no folder that the walk
  // would enter: a part is no entry's name, or a folder could not be
  // opened (no right to, no descriptor left), so that its lines do not fit.
  bool absent = false;
  DirectoryRenamer* renamer = nullptr;  // of the open folder, or the foresight model over it
  std::unique_ptr<DirectoryRenamer> foreseeing;
  // The foreseen renames and the listing of each directory the check has
  // touched, for the whole check, by the directory's identity.
  std::map<std::string, PredictedMoves> foreseen;
  std::map<std::string, ListedKeys> listings;
  std::map<std::string, PendingMoves> pending;
  // foresee: those of the open folder, and the keys of the line at hand.
  PredictedMoves* openMoves = nullptr;
  ListedKeys* openListing = nullptr;
  PendingMoves* openPending = nullptr;
  bool outOfMemory = false;  // a store of moves could not grow
  std::string newKey;
  MoveName oldName;
};

void CloseDeeperThan(Directories& directories, size_t levels) {
  while (directories.chain.size() > levels) directories.chain.pop_back();
}

// No folder is open any more, though the chain above it may stay.
void ForgetOpenFolder(Directories& directories) {
  directories.foreseeing.reset();
  directories.renamer = nullptr;
  directories.openMoves = nullptr;
  directories.openListing = nullptr;
  directories.openPending = nullptr;
  directories.absent = false;
  directories.anyOpen = false;
}

void CloseAll(Directories& directories) {
  ForgetOpenFolder(directories);
  CloseDeeperThan(directories, 0);
}

// Adds `search` below the deepest open folder; with `foresee`, its listing
// is read the first time its directory is met.
void Push(Directories& directories, std::string part, std::string identity, std::unique_ptr<DirectorySearch> search) {
  Level level{std::move(part), std::move(identity), std::move(search), nullptr};
  if (directories.foresee) {
    ListedKeys& names = directories.listings[level.identity];
    if (!names.complete) ListNames(*level.search, names);
    level.listed = AnsweredFromListing(*level.search, names);
  }
  directories.chain.push_back(std::move(level));
}

uint64_t PendingSlot(const PendingMoves& pending, uint64_t hash) {
  size_t mask = pending.oldHashes.size() - 1;
  size_t slot = static_cast<size_t>(hash) & mask;
  while (pending.oldHashes[slot] != 0 && pending.oldHashes[slot] != hash) slot = (slot + 1) & mask;
  return slot;
}

bool PendingMayHold(const PendingMoves& pending, uint64_t hash) {
  hash = hash == 0 ? 1 : hash;
  return !pending.oldHashes.empty() && pending.oldHashes[PendingSlot(pending, hash)] != 0;
}

// Adds the line's move; the set stays under seven tenths full.
void AddPending(PendingMoves& pending, uint32_t line, uint64_t hash) {
  hash = hash == 0 ? 1 : hash;
  if ((pending.count + 1) * 10 > pending.oldHashes.size() * 7) {
    std::vector<uint64_t> old;
    old.swap(pending.oldHashes);
    pending.oldHashes.assign(old.empty() ? 1024 : old.size() * 2, 0);
    for (uint64_t held : old) {
      if (held != 0) pending.oldHashes[PendingSlot(pending, held)] = held;
    }
  }
  pending.oldHashes[PendingSlot(pending, hash)] = hash;
  ++pending.count;
  pending.lines.push_back(line);
}

// Puts the pending moves of the folder searched by `search` in its store,
// as ForeseeMoveOfListed would have recorded each.
void Replay(Directories& directories, PendingMoves& pending, PredictedMoves& moves, const DirectorySearch& search) {
  if (pending.replayed) return;
  pending.replayed = true;
  MoveName name;
  NameState state;
  Reading reading{nullptr, nullptr, nullptr};
  std::string newName;
  for (uint32_t line : pending.lines) {
    // A pending line is one with one reading, parted in place.
    const RenameLine& text = directories.lines[line];
    const char* start = directories.report.data() + text.start;
    NamesInPlace(start, text, FolderLengthAt(start, text.arrow, directories.rules), reading);
    newName.assign(reading.newName);
    KeyOfName(moves, search, reading.oldName, name);
    if (!LookUpName(moves, search, name, true, state) ||
        !RecordMove(moves, search, reading.newName, newName, reading.oldName, name)) {
      directories.outOfMemory = true;
      break;
    }
  }
  std::vector<uint32_t>().swap(pending.lines);
  std::vector<uint64_t>().swap(pending.oldHashes);
}

// Enters `part` from the deepest open folder. A check leads each part to
// the entry that bears its name after the foreseen renames of its parent.
bool Enter(Directories& directories, const std::string& part) {
  Level& parent = directories.chain.back();
  bool passedOver = false;
  if (!directories.foresee) {
    std::unique_ptr<DirectorySearch> below = parent.search->EnterSubdirectory(part.c_str(), &passedOver);
    if (below == nullptr) return false;
    Push(directories, part, std::string(), std::move(below));
    return true;
  }
  std::string onDisk = part;
  auto pending = directories.pending.find(parent.identity);
  if (pending != directories.pending.end()) {
    Replay(directories, pending->second, directories.foreseen[parent.identity], *parent.search);
  }
  auto moves = directories.foreseen.find(parent.identity);
  if ((moves != directories.foreseen.end() && !ForeseenOnDisk(moves->second, *parent.search, part.c_str(), onDisk)) ||
      ListedAsAbsent(*parent.search, directories.listings[parent.identity], onDisk.c_str())) {
    directories.absent = true;
    return false;
  }
  std::unique_ptr<DirectorySearch> below = parent.search->EnterSubdirectory(onDisk.c_str(), &passedOver);
  if (below == nullptr) {
    // One that the walk does not enter fails as a rename the system refuses.
    directories.absent = !passedOver;
    return false;
  }
  std::string key;
  parent.search->NameKey(onDisk.c_str(), key);
  std::string identity = parent.identity;
  identity.append(std::to_string(key.size())).append(1, ':').append(key);
  Push(directories, part, std::move(identity), std::move(below));
  return true;
}

// The renamer of the directory that `folder` names; nullptr when it cannot
// be reached.
DirectoryRenamer* RenamerOf(Directories& directories, const std::string& folder) {
  if (directories.anyOpen && folder == directories.openFolder) return directories.renamer;
  ForgetOpenFolder(directories);
  directories.anyOpen = true;
  directories.openFolder = folder;
  if (directories.chain.empty()) {
    std::unique_ptr<DirectorySearch> start =
        directories.platform.OpenSearch((directories.target.start + "*").c_str());
    if (start == nullptr) return nullptr;
    start->NamesFromReport();
    Push(directories, std::string(), std::string(), std::move(start));
  }
  const CharModel& model = *directories.rules.model;
  char separator = directories.rules.shownSeparator;
  size_t level = 1;  // the folders of the chain that the path shares so far, and the start
  bool shared = true;
  std::string part;
  const char* partStart = folder.c_str();
  for (const char* p = partStart; *p != 0; p += CharLength(model, p)) {
    if (*p != separator) continue;
    part.assign(partStart, p);
    partStart = p + 1;
    if (shared && level < directories.chain.size() && directories.chain[level].part == part) {
      ++level;
      continue;
    }
    shared = false;
    CloseDeeperThan(directories, level);
    if (!Enter(directories, part)) return nullptr;
    ++level;
  }
  CloseDeeperThan(directories, level);
  Level& open = directories.chain.back();
  if (!directories.foresee) {
    directories.renamer = &open.search->Renamer();
    return directories.renamer;
  }
  directories.openMoves = &directories.foreseen[open.identity];
  directories.openListing = &directories.listings[open.identity];
  directories.openPending = &directories.pending[open.identity];
  directories.foreseeing = ForeseeingRenamer(*open.listed, *directories.openMoves);
  directories.renamer = directories.foreseeing.get();
  return directories.renamer;
}

// The renamer of the folder for a question of the model: its pending moves
// are put in its store first.
DirectoryRenamer* ModelOf(Directories& directories, const std::string& folder) {
  DirectoryRenamer* renamer = RenamerOf(directories, folder);
  if (renamer != nullptr && directories.openPending != nullptr) {
    Replay(directories, *directories.openPending, *directories.openMoves, *directories.chain.back().search);
  }
  return renamer;
}

// What the check decided of each line, for the pass that follows it.
enum class Plan : uint8_t {
  kNone,         // no entry the undo may touch
  kRename,       // rename the reading `split` back, foreseen as `foreseen`
  kNoNeed,       // the reading `split` was undone already
  kNotApart,     // no one reading fits: the two names are not told apart
  kMisfit,       // the reading `split` does not fit the entries here
  kMisfitApart,  // no reading fits, nor was any undone
};

struct LinePlan {
  // Of a line with one reading, its folder's length (PartLines); of one
  // with several, the index of the reading the check chose.
  uint32_t split = 0;
  Plan plan = Plan::kNone;
  RenameOutcome foreseen = RenameOutcome::kFailed;
};

struct Undo {
  const std::string& report;
  const std::vector<RenameLine>& lines;
  const ReportRules& rules;
  const Target& target;
  Platform& platform;
  Output& out;
  RunCounters counters;
  std::string folder;  // the folder of the last line with one reading that was read
  std::vector<LineSplit> splits;
  std::vector<LinePlan> plans;  // by line
  int misfits = 0;
  bool outOfMemory = false;  // the check's record of its renames could not grow
  bool noNeedLeftOut = false;  // /Q
  UnwrittenRenames& unwritten;  // the renames of the open folder whose lines may not be written yet
};

bool MayTouch(const Undo& undo, const Reading& split) {
  return !undo.target.narrowed || undo.platform.PatternMatchesName(undo.target.lastPart.c_str(), split.newName);
}

// Parts each line with one reading once, in the report's text itself: a
// NUL ends its old name (in place of the arrow's first byte) and its new
// name (in place of its line end), and its plan keeps its folder's length.
// The lines with several readings are left as they are, read whole.
void PartLines(std::string& report, const std::vector<RenameLine>& lines, const ReportRules& rules,
               std::vector<LinePlan>& plans) {
  plans.assign(lines.size(), LinePlan());
  for (size_t i = 0; i < lines.size(); ++i) {
    const RenameLine& text = lines[i];
    if (text.arrow == kSeveralSplits) continue;
    char* start = &report[text.start];
    plans[i].split = static_cast<uint32_t>(FolderLengthAt(start, text.arrow, rules));
    start[text.arrow] = '\0';
    start[text.length] = '\0';
  }
}

// The reading `index` of the line: in the report's text for a line with
// one reading, else one of `undo.splits`.
Reading ReadingOf(Undo& undo, size_t line, uint32_t index) {
  const RenameLine& text = undo.lines[line];
  const char* start = undo.report.data() + text.start;
  if (text.arrow == kSeveralSplits) {
    SplitsOfLine(start, text.length, undo.rules, undo.splits);
    return ReadingOfSplit(undo.splits[index]);
  }
  size_t folderLength = undo.plans[line].split;
  if (undo.folder.size() != folderLength || undo.folder.compare(0, folderLength, start, folderLength) != 0) {
    undo.folder.assign(start, folderLength);
  }
  Reading reading{&undo.folder, nullptr, nullptr};
  NamesInPlace(start, text, folderLength, reading);
  return reading;
}

// How a reading stands against the entries as the renames foreseen so far
// left them.
enum class Fit { kFits, kUndone, kMisfit };

Fit FitOf(Directories& directories, const Reading& split, DirectoryRenamer** renamer) {
  *renamer = ModelOf(directories, *split.folder);
  // A folder that no entry's name leads to holds neither name; one that
  // the walk would not enter fails as any rename the system refuses.
  if (*renamer == nullptr) return directories.absent ? Fit::kMisfit : Fit::kFits;
  bool newPresent = (*renamer)->EntryExists(split.newName);
  bool oldPresent = (*renamer)->EntryExists(split.oldName);
  if (!newPresent) return oldPresent ? Fit::kUndone : Fit::kMisfit;
  if (oldPresent ? !(*renamer)->NamesSameEntry(split.newName, split.oldName)
                 : (*renamer)->ShortNameTaken(split.oldName)) {
    return Fit::kMisfit;
  }
  return Fit::kFits;
}

// Foresees the rename of one reading that fits, or that does not fit (the
// rename a misfit would try, so that it is shown as it would fail).
// A foreseen rename marks both its names touched in the folder's listing.
void ForeseeReading(Undo& undo, Directories& directories, DirectoryRenamer* renamer, const Reading& split,
                    LinePlan& plan) {
  RenameResult result;
  if (renamer != nullptr) result = renamer->Rename(split.newName, split.oldName);
  if (result.kind == RenameOutcome::kNotForeseen) undo.outOfMemory = true;
  plan.foreseen = result.kind;
  if (result.kind == RenameOutcome::kDone && directories.openListing != nullptr) {
    const DirectorySearch& search = *directories.chain.back().search;
    search.NameKey(split.newName, directories.newKey);
    MarkTouched(*directories.openListing, directories.newKey);
    search.NameKey(split.oldName, directories.newKey);
    MarkTouched(*directories.openListing, directories.newKey);
  }
}

// The commonest line, answered from the folder's listing alone: its new
// name is listed and no foreseen rename touched it, its old name is not
// listed, and no foreseen rename went to it. It fits, and its rename is
// foreseen with one look-up of the moves, the one that finds the move's
// slot. Each name is keyed once. False for any other line, which the model
// answers in full.
bool ForeseenFromListing(Undo& undo, Directories& directories, size_t line, const Reading& split, LinePlan& plan) {
  if (RenamerOf(directories, *split.folder) == nullptr || directories.openListing == nullptr) return false;
  ListedKeys& names = *directories.openListing;
  const char* newName = split.newName;
  const char* oldName = split.oldName;
  if (!AnswersFor(names, newName) || !AnswersFor(names, oldName)) return false;
  Level& open = directories.chain.back();
  open.search->NameKey(newName, directories.newKey);
  size_t newSlot = ListedSlotOf(names, directories.newKey, HashOfKey(directories.newKey));
  if (!SlotHolds(names, newSlot) || SlotTouched(names, newSlot)) return false;
  KeyOfName(*directories.openMoves, *open.listed, oldName, directories.oldName);
  if (SlotTaken(names, ListedSlotOf(names, directories.oldName.key, directories.oldName.hash))) return false;
  RenameOutcome outcome = RenameOutcome::kFailed;
  PendingMoves& pending = *directories.openPending;
  if (!pending.replayed && PendingMayHold(pending, directories.oldName.hash)) {
    Replay(directories, pending, *directories.openMoves, *open.search);
    if (directories.outOfMemory) return false;
  }
  if (!pending.replayed && line <= UINT32_MAX) {
    outcome = open.listed->Renamer().MayRename(newName, oldName) ? RenameOutcome::kDone : RenameOutcome::kRefused;
    if (outcome == RenameOutcome::kDone) AddPending(pending, static_cast<uint32_t>(line), directories.oldName.hash);
  } else if (!ForeseeMoveOfListed(*open.listed, *directories.openMoves, newName, oldName, directories.oldName,
                                  &outcome)) {
    return false;
  }
  plan.plan = Plan::kRename;
  plan.foreseen = outcome;
  if (outcome == RenameOutcome::kNotForeseen) undo.outOfMemory = true;
  if (outcome == RenameOutcome::kDone) TouchSlot(names, newSlot);
  return true;
}

// A line that parts into its names in more than one way (a name holds
// " -> ") is read by the one reading whose new name an entry bears now
// while no entry bears its old name: the state that reading's rename left.
// When no reading or more than one fits, no name is guessed.
void CheckLine(Undo& undo, Directories& directories, size_t line, LinePlan& plan) {
  const RenameLine& text = undo.lines[line];
  DirectoryRenamer* renamer = nullptr;
  if (text.arrow != kSeveralSplits) {
    Reading split = ReadingOf(undo, line, 0);
    if (!MayTouch(undo, split)) return;
    if (ForeseenFromListing(undo, directories, line, split, plan)) return;
    Fit fit = FitOf(directories, split, &renamer);
    if (fit == Fit::kUndone) {
      plan.plan = Plan::kNoNeed;
      return;
    }
    plan.plan = fit == Fit::kFits ? Plan::kRename : Plan::kMisfit;
    ForeseeReading(undo, directories, renamer, split, plan);
    return;
  }
  ReadingOf(undo, line, 0);
  bool anyMayBeTouched = false;
  int fitting = 0, undone = 0;
  uint32_t fits = 0, undoneOne = 0;
  for (uint32_t i = 0; i < undo.splits.size(); ++i) {
    Reading split = ReadingOfSplit(undo.splits[i]);
    anyMayBeTouched = anyMayBeTouched || MayTouch(undo, split);
    if (ModelOf(directories, *split.folder) == nullptr) continue;
    bool newPresent = directories.renamer->EntryExists(split.newName);
    bool oldPresent = directories.renamer->EntryExists(split.oldName);
    if (newPresent && !oldPresent) {
      ++fitting;
      fits = i;
    } else if (!newPresent && oldPresent) {
      ++undone;
      undoneOne = i;
    }
  }
  if (fitting == 1) {
    if (!MayTouch(undo, ReadingOfSplit(undo.splits[fits]))) return;
    LineSplit split = undo.splits[fits];
    plan.plan = Plan::kRename;
    plan.split = fits;
    ForeseeReading(undo, directories, ModelOf(directories, split.folder), ReadingOfSplit(split), plan);
    return;
  }
  if (fitting == 0 && undone == 1) {
    if (MayTouch(undo, ReadingOfSplit(undo.splits[undoneOne]))) {
      plan.plan = Plan::kNoNeed;
      plan.split = undoneOne;
    }
    return;
  }
  if (!anyMayBeTouched) return;
  // No reading fits, nor was any undone: each is one that does not fit.
  plan.plan = fitting == 0 && undone == 0 ? Plan::kMisfitApart : Plan::kNotApart;
}

void PrintNoNeed(Undo& undo, const Reading& split) {
  std::string shown;
  if (!undo.noNeedLeftOut) {
    Print(undo.out, LineText(LineKind::kNoNeed), {Text(ShownPath(*split.folder, split.oldName, shown))});
  }
  ++undo.counters.noNeed;
}

void PrintNotApart(Undo& undo, size_t line) {
  std::string whole(undo.report.data() + undo.lines[line].start, undo.lines[line].length);
  Print(undo.out, LineText(LineKind::kNamesNotApart), {Text(whole.c_str())});
  ++undo.counters.failed;
}

// Prints a line of the check as it was foreseen.
void PrintForeseen(Undo& undo, size_t line) {
  const LinePlan& plan = undo.plans[line];
  switch (plan.plan) {
    case Plan::kNone:
      return;
    case Plan::kRename:
    case Plan::kMisfit: {
      Reading split = ReadingOf(undo, line, plan.split);
      RenameResult result;
      result.kind = plan.foreseen;
      ReportRename(result, *split.folder, split.newName, split.oldName, undo.out, undo.counters);
      return;
    }
    case Plan::kNoNeed:
      PrintNoNeed(undo, ReadingOf(undo, line, plan.split));
      return;
    case Plan::kNotApart:
    case Plan::kMisfitApart:
      PrintNotApart(undo, line);
      return;
  }
}

// Undoes a line by the check's plan, through the directories themselves.
void UndoLine(Undo& undo, Directories& directories, size_t line) {
  const LinePlan& plan = undo.plans[line];
  if (plan.plan != Plan::kRename) {
    PrintForeseen(undo, line);
    return;
  }
  Reading split = ReadingOf(undo, line, plan.split);
  // The renames of a folder are given back, if need be, before it is left.
  if (!undo.unwritten.renames.empty() && *split.folder != directories.openFolder) {
    SettleUnwritten(undo.unwritten, undo.out, directories.renamer);
  }
  if (undo.out.lost) return;
  RenameAndReport(RenamerOf(directories, *split.folder), *split.folder, split.newName, split.oldName, undo.out,
                  undo.counters, &undo.unwritten);
}

// The lines a request to stop left that the undo would have handled.
int NotHandled(Undo& undo, size_t left) {
  int count = 0;
  for (size_t i = 0; i < left; ++i) {
    if (undo.lines[i].arrow != kSeveralSplits) {
      count += MayTouch(undo, ReadingOf(undo, i, 0)) ? 1 : 0;
      continue;
    }
    SplitsOfLine(undo.report.data() + undo.lines[i].start, undo.lines[i].length, undo.rules, undo.splits);
    for (const LineSplit& split : undo.splits) {
      if (MayTouch(undo, ReadingOfSplit(split))) {
        ++count;
        break;
      }
    }
  }
  return count;
}

// Foresees every line, the last first, as the undo would rename it, and
// counts those that do not fit. False when it was stopped or memory ran out.
bool CheckReport(Undo& undo) {
  Directories directories{undo.report, undo.lines, undo.platform, undo.target, undo.rules, true, false, {}, {}, false,
                          nullptr, {}, {}, {}, {}, nullptr, nullptr, nullptr, false, {}, {}};
  for (size_t left = undo.lines.size(); left > 0; --left) {
    if (undo.platform.StopRequested() || undo.outOfMemory) break;
    CheckLine(undo, directories, left - 1, undo.plans[left - 1]);
    if (directories.outOfMemory) undo.outOfMemory = true;
    Plan plan = undo.plans[left - 1].plan;
    if (plan == Plan::kMisfit || plan == Plan::kMisfitApart) ++undo.misfits;
  }
  CloseAll(directories);
  return !undo.platform.StopRequested() && !undo.outOfMemory;
}

RunOutcome UndoFromReport(const RunOptions& options, const char* bannerLine, Platform& platform, Output& out,
                          UnwrittenRenames& unwritten) {
  const char* path = options.undoReport;
  std::string report;
  if (!platform.ReadWholeFile(path, report)) {
    // A request to stop while the report was read ends the undo at once.
    if (!platform.StopRequested()) Print(out, LineText(LineKind::kReportUnreadable), {Text(path)});
    return RunOutcome::kNotAllDone;
  }
  std::u16string units;
  if (TakeReportText(report, units, platform.ReadsUtf8Reports()) != ReportEncoding::kConsoleText) {
    bool exact = platform.ConsoleTextOfUtf16(units, report);
    std::u16string().swap(units);
    if (!exact) {
      Print(out, LineText(LineKind::kReportNotShown), {Text(path)});
      return RunOutcome::kNotAllDone;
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
      return RunOutcome::kNotAllDone;
    case ReportReading::kStrayLine:
      Print(out, LineText(LineKind::kNotALine),
            {Number(strayLine), Text(path)});
      return RunOutcome::kNotAllDone;
    case ReportReading::kAmbiguousLine:
      Print(out, LineText(LineKind::kAmbiguousLine), {Number(strayLine), Text(path)});
      return RunOutcome::kNotAllDone;
    case ReportReading::kRead:
      break;
  }
  // Held through the check and the renames: no room for lines to come.
  lines.shrink_to_fit();

  Target target = TargetOf(options.filePattern, rules);
  Undo undo{report, lines, rules, target, platform, out, {}, {}, {}, {}, 0, false, options.noNeedLeftOut, unwritten};
  PartLines(report, lines, rules, undo.plans);
  // The whole report is checked before anything is renamed.
  if (!CheckReport(undo)) {
    if (undo.outOfMemory) {
      Print(out, LineText(LineKind::kOutOfMemory));
      return RunOutcome::kOutOfMemory;
    }
    PrintInterrupted(out, NotHandled(undo, lines.size()));
    PrintSummary(out, undo.counters);
    return OutcomeOfCounts(undo.counters);
  }
  if (undo.misfits > 0) {
    for (size_t left = lines.size(); left > 0; --left) {
      Plan plan = undo.plans[left - 1].plan;
      if (plan == Plan::kMisfit || plan == Plan::kMisfitApart) PrintForeseen(undo, left - 1);
    }
    if (undo.misfits == 1) {
      Print(out, LineText(LineKind::kOneNotFitting), {Text(path)});
    } else {
      Print(out, LineText(LineKind::kNotFitting), {Number(undo.misfits), Text(path)});
    }
    return RunOutcome::kNotAllDone;
  }
  if (options.listOnly) {
    for (size_t left = lines.size(); left > 0; --left) PrintForeseen(undo, left - 1);
    PrintSummary(out, undo.counters);
    return OutcomeOfCounts(undo.counters);
  }
  Directories directories{report, lines, platform, target, rules, false, false, {}, {}, false,
                          nullptr, {}, {}, {}, {}, nullptr, nullptr, nullptr, false, {}, {}};
  size_t left = lines.size();
  // On a request to stop, the line at hand is finished and the report of
  // the lines handled so far is completed.
  for (; left > 0 && !platform.StopRequested() && !out.lost; --left) UndoLine(undo, directories, left - 1);
  if (!unwritten.renames.empty()) SettleUnwritten(unwritten, out, directories.renamer);
  CloseAll(directories);
  if (out.lost) return RunOutcome::kReportLost;
  if (platform.StopRequested()) PrintInterrupted(out, NotHandled(undo, left));
  PrintSummary(out, undo.counters);
  return OutcomeOfCounts(undo.counters);
}

}  // namespace

RunOutcome RunUndo(const RunOptions& options, const char* bannerLine, Platform& platform, Output& out) {
  // The standard containers tell of memory running out only by throwing:
  // a report too large to hold (a device without end, a sparse file) is
  // refused before anything is renamed, and past that every line of a
  // rename made is printed already (printing needs no memory).
  UnwrittenRenames unwritten;
  RunOutcome status = RunOutcome::kDone;
  try {
    ReserveUnwritten(unwritten);
    status = UndoFromReport(options, bannerLine, platform, out, unwritten);
  } catch (const std::bad_alloc&) {
    Print(out, LineText(LineKind::kOutOfMemory));
    status = RunOutcome::kOutOfMemory;
  }
  return FinishReport(unwritten, out, status);
}
