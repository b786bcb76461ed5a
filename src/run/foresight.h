#ifndef QUIBR_RUN_FORESIGHT_H_
#define QUIBR_RUN_FORESIGHT_H_

#include <memory>
#include <string>

#include "platform/platform.h"
#include "run/predicted_moves.h"

// The one model of what renames would do. A preview (a run's /L, an undo's
// /L /U) puts it in place of a directory's renamer and changes nothing else:
// the listing, the walk and the report are the real run's. The model's
// answer to "may the entry that bears `from` now take the name `to` now" is
// the real rename's, as the foreseen renames in `moves` left the directory:
// names are keyed as `listing` keys them, and the directory's own renamer
// is asked what the disk holds and what the system allows. A foreseen
// rename is made in one step, so it never strands an entry.
//
// `moves` is kept by the caller for as long as the preview may come back to
// the directory (an undo reopens a directory for each run of its lines).
std::unique_ptr<DirectoryRenamer> ForeseeingRenamer(DirectorySearch& listing, PredictedMoves& moves);

// Sets `onDisk` to the name on disk of the entry that bears `name` now by
// `moves` (`name` itself when no foreseen rename touched it); false when a
// foreseen rename took it away, or memory ran out.
bool ForeseenOnDisk(PredictedMoves& moves, const DirectorySearch& listing, const char* name, std::string& onDisk);

// The model's rename of `from` to `to` where the caller knows, from the
// directory's listing, that an entry bore `from` and none bore `to` before
// any foreseen rename, and that no foreseen rename touched `from`: `to` is
// then asked of the moves alone, in the look-up that finds its slot for
// the move. `toName` is `to`'s key (KeyOfName). False when a foreseen
// rename touched `to`: then nothing is recorded and the rename is the
// model's own (ForeseeingRenamer); else `*outcome` is what the model's
// rename would give.
bool ForeseeMoveOfListed(DirectorySearch& listing, PredictedMoves& moves, const char* from, const char* to,
                         MoveName& toName, RenameOutcome* outcome);

#endif  // QUIBR_RUN_FORESIGHT_H_
