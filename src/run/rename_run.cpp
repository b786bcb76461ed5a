#include "run/rename_run.h"

#include <string>

#include "platform/platform.h"
#include "run/entry_rewrite.h"
#include "run/name_list.h"

namespace {

bool IsDotEntry(const CharModel& model, const char* name) {
  return NameTextsEqual(model, name, ".") || NameTextsEqual(model, name, "..");
}

// A new name holding a path separator would move the entry out of its
// directory. Only character boundaries count: in a double-byte code page the
// second byte of a character may equal a separator.
bool HoldsPathSeparator(const Platform& platform, const CharModel& model, const char* name) {
  for (const char* p = name; *p != 0; p += CharLength(model, p)) {
    if (platform.IsPathSeparator(*p)) return true;
  }
  return false;
}

// A request to stop ends the collecting early; the run then renames nothing.
bool CollectNames(const Platform& platform, DirectorySearch& search, char* name, NameList& list) {
  const CharModel& model = platform.NameModel();
  do {
    if (!IsDotEntry(model, name) && !AppendName(list, name, search.NameIsExact())) return false;
  } while (!platform.StopRequested() && search.NextName(name, kNameBufferSize));
  return true;
}

void HandleEntry(const Platform& platform, DirectorySearch& search, const char* name,
                 const RunOptions& options, RunCounters& counters, Output& out) {
  if (!NameIsExact(name)) {
    // The entry's own name is not this text, so nothing may be renamed by it.
    Print(out, "Error: The name holds characters that the console's code page cannot show.\n");
    Print(out, "Error: Unable to rename %s with the specified flags\n", {Text(name)});
    ++counters.failed;
    return;
  }
  const CharModel& model = platform.NameModel();
  char result[kNameBufferSize];
  switch (RewriteEntry(name, options, model, platform, result, out)) {
    case EntryDecision::kRewriteFailed:
      Print(out, "Error: Unable to rename %s with the specified flags\n", {Text(name)});
      ++counters.failed;
      return;
    case EntryDecision::kNoNeed:
      Print(out, "%s does not need to be renamed\n", {Text(name)});
      ++counters.noNeed;
      return;
    case EntryDecision::kRename:
      break;
  }
  std::string strandedAs;
  if (!HoldsPathSeparator(platform, model, result) && search.Rename(name, result, strandedAs)) {
    Print(out, "%s -> %s\n", {Text(name), Text(result)});
    ++counters.renamed;
  } else if (!strandedAs.empty()) {
    Print(out, "Error: Unable to rename %s to %s; it is now named %s\n",
          {Text(name), Text(result), Text(strandedAs.c_str())});
    ++counters.failed;
  } else {
    Print(out, "Error: Unable to rename %s to %s\n", {Text(name), Text(result)});
    ++counters.failed;
  }
}

}  // namespace

int RunRename(const RunOptions& options, Platform& platform, Output& out) {
  char name[kNameBufferSize];
  std::unique_ptr<DirectorySearch> search = platform.StartSearch(options.filePattern, name, sizeof name);
  if (search == nullptr) {
    Print(out, "No files matches %s\n", {Text(options.filePattern)});
    return 0;
  }
  NameList list;
  if (!CollectNames(platform, *search, name, list)) {
    search.reset();
    ReleaseNameList(list);
    Print(out, "Error: Out of memory.\n");
    return 1;
  }
  // On a request to stop, the entry at hand is finished and the report of
  // the entries handled so far is completed.
  RunCounters counters;
  const char* entry = list.bytes;
  for (size_t i = 0; i < list.count && !platform.StopRequested(); ++i, entry = NextName(entry)) {
    HandleEntry(platform, *search, entry, options, counters, out);
  }
  search.reset();
  Print(out, "\n");
  Print(out, "Files renamed:      %d\n", {Number(counters.renamed)});
  Print(out, "No need to rename:  %d\n", {Number(counters.noNeed)});
  Print(out, "Failed renames:     %d\n", {Number(counters.failed)});
  ReleaseNameList(list);
  return 0;
}
