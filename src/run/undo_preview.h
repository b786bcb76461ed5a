#ifndef QUIBR_RUN_UNDO_PREVIEW_H_
#define QUIBR_RUN_UNDO_PREVIEW_H_

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/platform.h"

// The preview of an undo. Unlike a run's, an undo may move one entry more
// than once and give a name that it took back up again (reports appended
// one after another undo a chain through the same names), and the entry it
// moves is named by the report, not found by a search. So the preview keeps,
// for each name of a directory that a foreseen rename touched, whether an
// entry bears it now and which one: the name that entry has on disk, where
// nothing moves. Names are told apart by the directory's own key
// (`DirectorySearch::NameKey`).
struct ForeseenName {
  bool present = false;
  std::string onDisk;
};

struct ForeseenNames {
  std::unordered_map<std::string, ForeseenName> byKey;
};

// Sets `onDisk` to the name on disk of the entry that bears `name` now by
// `names` (`name` itself when no foreseen rename touched it); false when a
// foreseen rename took it away. `search` is the directory's.
bool ForeseenOnDisk(const ForeseenNames& names, const DirectorySearch& search, const char* name, std::string& onDisk);

// The search of an undo's preview in one directory: `search` for everything
// but the renames, which are foreseen in `names`, kept by the caller for as
// long as the undo may come back to the directory, and never made; entries
// are present as the foreseen renames left them. A run over this search
// prints the report that the run over `search` prints.
std::unique_ptr<DirectorySearch> UndoPreviewSearch(std::unique_ptr<DirectorySearch> search, ForeseenNames& names);

#endif  // QUIBR_RUN_UNDO_PREVIEW_H_
