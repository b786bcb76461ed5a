#ifndef QUIBR_RUN_PREDICTING_SEARCH_H_
#define QUIBR_RUN_PREDICTING_SEARCH_H_

#include <memory>

#include "platform/platform.h"

// The search of a preview: `search` for everything but the renames, which
// are foreseen (see ClaimMove) and never made, and a walk's subdirectories
// searched the same way. A run over this search prints the report that the
// run over `search`, started right after it on the same tree, prints.
// When the record of the foreseen renames can grow no further, the rename
// at hand is not foreseen (RenameOutcome::kNotForeseen), nor any later one.
std::unique_ptr<DirectorySearch> PredictingSearch(std::unique_ptr<DirectorySearch> search);

#endif  // QUIBR_RUN_PREDICTING_SEARCH_H_
