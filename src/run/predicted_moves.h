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

// Slots of one index: `tags` holds 0 for an empty slot, else 8 bits of the
// key's hash, so that most probes never read a record.
struct MoveIndex {
  std::vector<uint8_t> tags;
  std::vector<uint32_t> records;
  size_t count = 0;
};

struct PredictedMoves {
  std::vector<std::unique_ptr<unsigned char[]>> chunks;
  std::vector<uint32_t> chunkUsed;  // bytes of records in each chunk
  size_t chunkLimit = 4096;         // chunks a 32-bit record reference can reach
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

// Records that the entry `from` (a text that stays unchanged as long as
// `moves`) has moved to `to`, whose key is `toKey`.
void RecordMove(PredictedMoves& moves, const Platform& platform, const char* from, const char* to,
                const std::string& toKey);

// True when a recorded move went to the name whose key is `key`.
bool NameTaken(PredictedMoves& moves, const Platform& platform, const std::string& key);

// True when a recorded move went away from the name whose key is `key`.
bool NameFreed(PredictedMoves& moves, const Platform& platform, const std::string& key);

#endif  // QUIBR_RUN_PREDICTED_MOVES_H_
