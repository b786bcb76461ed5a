#include "run/rename_run.h"

#include <string>
#include <vector>

#include "platform/platform.h"
#include "run/entry_rewrite.h"
#include "run/name_list.h"
#include "run/predicting_search.h"
#include "run/run_report.h"

namespace {

// What every directory of one run shares.
struct Walk {
  const RunOptions& options;
  Platform& platform;
  Output& out;
  const CharModel& model;
  bool separators[256];  // asked for every byte of every new name
  RunCounters counters;
  bool anyNameFound = false;  // "." and ".." count: the pattern did match
  int notHandled = 0;         // entries of the directories read that a request to stop left
};

bool IsDotEntry(const CharModel& model, const char* name) {
  return NameTextsEqual(model, name, ".") || NameTextsEqual(model, name, "..");
}

// A new name holding a path separator would move the entry out of its
// directory. Only character boundaries count: in a double-byte code page the
// second byte of a character may equal a separator.
bool HoldsPathSeparator(const Walk& walk, const char* name) {
  for (const char* p = name; *p != 0; p += CharLength(walk.model, p)) {
    if (walk.separators[static_cast<unsigned char>(*p)]) return true;
  }
  return false;
}

// A request to stop ends the collecting early; the run then renames nothing
// more, and the names still to come are only counted.
bool CollectNames(Walk& walk, DirectorySearch& search, NameList& list) {
  char name[kNameBufferSize];
  while (search.NextName(name, sizeof name)) {
    walk.anyNameFound = true;
    if (!IsDotEntry(walk.model, name) && !AppendName(list, name, search.NameIsExact())) return false;
    if (walk.platform.StopRequested()) break;
  }
  if (walk.platform.StopRequested()) {
    while (search.NextName(name, sizeof name)) walk.notHandled += IsDotEntry(walk.model, name) ? 0 : 1;
  }
  return true;
}

void HandleEntry(Walk& walk, DirectorySearch& search, const std::string& folder, const char* name) {
  Output& out = walk.out;
  RunCounters& counters = walk.counters;
  std::string shownOld;
  const char* oldName = ShownPath(folder, name, shownOld);
  if (!NameIsExact(name)) {
    // The entry's own name is not this text, so nothing may be renamed by it.
    Print(out, "Error: The name holds characters that the console's code page cannot show.\n");
    Print(out, "Error: Unable to rename %s with the specified flags\n", {Text(oldName)});
    ++counters.failed;
    return;
  }
  char result[kNameBufferSize];
  switch (RewriteEntry(name, walk.options, walk.model, result, out)) {
    case EntryDecision::kRewriteFailed:
      Print(out, "Error: Unable to rename %s with the specified flags\n", {Text(oldName)});
      ++counters.failed;
      return;
    case EntryDecision::kNoNeed:
      Print(out, "%s does not need to be renamed\n", {Text(oldName)});
      ++counters.noNeed;
      return;
    case EntryDecision::kRename:
      break;
  }
  RenameAndReport(HoldsPathSeparator(walk, result) ? nullptr : &search, folder, name, result, out, counters);
}

void ReportFolderNotRead(Walk& walk, const std::string& folder) {
  Print(walk.out, "Error: Unable to read the folder %s\n", {Text(folder.c_str())});
  ++walk.counters.foldersNotRead;
}

// One directory whole: with /S first each subdirectory that the walk
// enters, then the directory's own entries, so that an entry is renamed only
// after everything below it and every printed path is true when printed.
// The subdirectories are read before anything here is renamed, so the walk
// never enters a directory that this run made or renamed. `folder` is the
// directory's path from the start with a separator at its end ("" for the
// start); `shownFolder` names it in a line of its own. False when memory ran
// out.
bool WalkFolder(Walk& walk, DirectorySearch& search, const std::string& folder, const std::string& shownFolder) {
  if (walk.options.subdirectories) {
    std::vector<std::string> subdirectories;
    if (!search.ReadSubdirectories(subdirectories)) {
      ReportFolderNotRead(walk, shownFolder);
      return true;
    }
    for (size_t i = 0; i < subdirectories.size() && !walk.platform.StopRequested(); ++i) {
      std::string path = folder + subdirectories[i];
      std::unique_ptr<DirectorySearch> subdirectory = search.OpenSubdirectory(i);
      if (subdirectory == nullptr) {
        ReportFolderNotRead(walk, path);
      } else if (!WalkFolder(walk, *subdirectory, path + walk.platform.ShownSeparator(), path)) {
        return false;
      }
    }
  }
  NameList list;
  if (!CollectNames(walk, search, list)) {
    ReleaseNameList(list);
    return false;
  }
  // On a request to stop, the entry at hand is finished and the report of
  // the entries handled so far is completed.
  const char* entry = list.bytes;
  size_t handled = 0;
  for (; handled < list.count && !walk.platform.StopRequested(); ++handled, entry = NextName(entry)) {
    HandleEntry(walk, search, folder, entry);
  }
  walk.notHandled += static_cast<int>(list.count - handled);
  ReleaseNameList(list);
  return true;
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

}  // namespace

int RunRename(const RunOptions& options, Platform& platform, Output& out) {
  Walk walk{options, platform, out, platform.NameModel(), {}, {}};
  for (int c = 0; c < 256; ++c) walk.separators[c] = platform.IsPathSeparator(static_cast<char>(c));
  std::unique_ptr<DirectorySearch> search = platform.OpenSearch(options.filePattern);
  if (search != nullptr && options.listOnly) search = PredictingSearch(std::move(search));
  bool enoughMemory = search == nullptr || WalkFolder(walk, *search, "", DirectoryPart(walk, options.filePattern));
  search.reset();
  if (!enoughMemory) {
    Print(out, "Error: Out of memory.\n");
    return 1;
  }
  // A walk cut short cannot tell that nothing matches; its report says
  // that it is partial.
  bool interrupted = platform.StopRequested();
  if (!walk.anyNameFound && !interrupted) {
    Print(out, "No files matches %s\n", {Text(options.filePattern)});
    return 0;
  }
  if (interrupted) PrintInterrupted(out, walk.notHandled);
  PrintSummary(out, walk.counters);
  return 0;
}
