#ifndef QUIBR_RUN_PREDICTED_MOVES_H_
#define QUIBR_RUN_PREDICTED_MOVES_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/platform.h"

// The renames that a preview has predicted so far, so that it can tell which
// names the run itself has taken and freed. A million moves must cost little
// more than the bytes in which the new names differ from the old ones: each
// move is one record in a chunked store (the lengths of what the two names
// share at the start and at the end, the bytes in between, and a reference
// to the old name, which the run keeps), found through open-addressing
// indexes of 32-bit record references by name key (the platform's
// `NameKey`).

// One slot of an index: `tag` is 0 when the slot is empty, else 8 bits of
// the key's hash, so that most probes never read a record; `record` is the
// record's 32-bit reference, unaligned, so that a slot takes five bytes.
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
  size_t chunkLimit = 4096;         // chunks a 32-bit record reference can reach
  size_t expectedMoves = 0;         // at most this many moves will be recorded, as far as known
  MoveIndex byNewName;
  // Built the first time a question needs it: that happens only when a new
  // name is found on disk, which a run without collisions never meets.
  MoveIndex byOldName;
  bool oldNamesIndexed = false;
  // The keys of the moves past the store's reach (four GiB of records).
  std::unordered_set<std::string> newKeysBeyond;
  std::unordered_set<std::string> oldKeysBeyond;
  std::string scratch, oldKey;  // keys being compared or indexed
};

// A name a preview asks about: its key, the key's hash, and where a move
// to it would be indexed (known once NameTaken has answered false).
struct NameQuery {
  std::string key;
  uint64_t hash = 0;
  bool slotKnown = false;
  size_t freeSlot = 0;
};

void QueryName(PredictedMoves& moves, const Platform& platform, const char* name, NameQuery& query);

// True when a recorded move went to the queried name.
bool NameTaken(PredictedMoves& moves, const Platform& platform, NameQuery& query);

// True when a recorded move went away from the queried name.
bool NameFreed(PredictedMoves& moves, const Platform& platform, const NameQuery& query);

// Records that the entry `from` (a text that stays unchanged as long as
// `moves`) has moved to `to`, the name of `toName`, which NameTaken has
// just found free of recorded moves.
void RecordMove(PredictedMoves& moves, const Platform& platform, const char* from, const char* to,
                const NameQuery& toName);

#endif  // QUIBR_RUN_PREDICTED_MOVES_H_
