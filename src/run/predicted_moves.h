#ifndef QUIBR_RUN_PREDICTED_MOVES_H_
#define QUIBR_RUN_PREDICTED_MOVES_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/platform.h"

// The renames that a preview has foreseen in one directory, so that it can
// tell which names the run itself has taken and freed there. Names are
// compared by the directory's own key (`DirectorySearch::NameKey`).
//
// A preview of a million renames must cost little more than the names: each
// move is one record in a chunked store, and the names are found through
// open-addressing indexes of 32-bit record references (see the .cpp).

// One slot of an index: `tag` is 0 when the slot is empty, else 8 bits of
// the key's hash (never 0), so that most probes never read a record;
// `record` is the record's 32-bit reference, unaligned, so that a slot
// takes five bytes.
struct MoveSlot {
  uint8_t tag = 0;
  unsigned char record[4];
};

struct MoveIndex {
  std::vector<MoveSlot> slots;  // probed from the hash onwards, wrapping round
  size_t count = 0;
};

struct PredictedMoves {
  std::vector<std::unique_ptr<unsigned char[]>> chunks;
  std::vector<uint32_t> chunkUsed;  // bytes of records in each chunk
  size_t lastChunkSize = 0;         // the first chunk may be smaller than the rest
  size_t chunkLimit = 4096;         // chunks a 32-bit record reference can reach
  size_t expectedMoves = 0;         // a hint for the first index's size; 0 when unknown
  MoveIndex byNewName;
  // Built the first time a question needs it: that happens only when a new
  // name is found on disk, which a run without collisions never meets.
  MoveIndex byOldName;
  bool oldNamesIndexed = false;
  // The keys of the moves past the store's reach (four GiB of records).
  std::unordered_set<std::string> newKeysBeyond;
  std::unordered_set<std::string> oldKeysBeyond;
  std::string key, scratch, oldKey;  // keys being asked about, compared or indexed
  // Set when the store could not grow: the move at hand was neither given
  // nor refused, and no later question is answered.
  bool outOfMemory = false;
};

// The one question of a preview: may the entry `from` of `directory` be
// renamed to `to` now? Yes when no earlier move went to `to`, and no entry
// bears `to` on disk, or an earlier move left it, or the entry bearing it is
// `from` itself (`NamesSameEntry`, the rule the real rename follows). A yes
// is recorded as a move. The directory is asked once whether `to` exists,
// and a second time only when it does. False also when memory runs out
// (`outOfMemory`), and from then on.
bool ClaimMove(PredictedMoves& moves, DirectorySearch& directory, const char* from, const char* to);

#endif  // QUIBR_RUN_PREDICTED_MOVES_H_
