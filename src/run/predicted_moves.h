#ifndef QUIBR_RUN_PREDICTED_MOVES_H_
#define QUIBR_RUN_PREDICTED_MOVES_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"

// The store of the foresight model (run/foresight.h): the renames foreseen in
// one directory, so that the model can tell what each name of the directory
// bears now. Names are compared by the directory's own key
// (`DirectorySearch::NameKey`); the latest move that touched a name decides.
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

// What moves past the store's reach left of one name. Once such a move
// touched a name, every later move that touches it is kept here too.
struct NameBeyond {
  bool present = false;
  std::string onDisk;
};

struct PredictedMoves {
  // Set by a run: each move's old name is one the directory's listing gave
  // and no earlier move touched (a run renames each entry once), so it is
  // not looked up. An undo may move one entry again and again.
  bool oldNamesListed = false;
  // Set by a run as well, with `oldNamesListed`: every move's old name lies
  // in `listedNames` (the run's own list of names, which outlives the
  // store, under 4 GiB) and its new name is made again from it by
  // `newNameOf` into a name buffer (false: none), so that a move costs its
  // slot in the index alone. A slot then holds the old name's place in the
  // list, and the records below stay empty.
  const char* listedNames = nullptr;
  bool (*newNameOf)(void* context, const char* oldName, char* newName) = nullptr;
  void* newNameContext = nullptr;
  std::vector<std::unique_ptr<unsigned char[]>> chunks;
  std::vector<uint32_t> chunkUsed;  // bytes of records in each chunk
  size_t lastChunkSize = 0;         // the first chunk may be smaller than the rest
  size_t chunkLimit = 4096;         // chunks a 32-bit record reference can reach
  size_t expectedMoves = 0;         // a hint for the first index's size; 0 when unknown
  // Each new name's key: the latest move to it.
  MoveIndex byNewName;
  // Each old name's key: the latest move away from it. Built the first time
  // a question needs it: in a run that happens only when a new name is found
  // on disk or taken, which a run without collisions never meets.
  MoveIndex byOldName;
  bool oldNamesIndexed = false;
  // The names that moves past the store's reach (names longer than a
  // record holds, or four GiB of records) touched, by key.
  std::unordered_map<std::string, NameBeyond> beyond;
  std::string scratch, oldKey;  // keys being compared or indexed
  // Set when the store could not grow: the move at hand was neither given
  // nor refused, and no later question is answered.
  bool outOfMemory = false;
};

// A name asked about: its key, the key's hash, and where its look-up in the
// index of new names ended (so that a move to it goes into that slot).
struct MoveName {
  std::string key;
  uint64_t hash = 0;
  bool slotKnown = false;
  bool slotHeld = false;  // the slot holds a move to this name
  size_t slot = 0;
};

// What the foreseen moves made of one name.
struct NameState {
  bool touched = false;  // false: no foreseen move touched it; it is as on disk
  bool present = false;  // an entry bears it now
  std::string onDisk;    // when present, the name of that entry on disk
};

// Sets `name` to `text`'s key in the directory of `listing`, and starts to
// fetch its slot from memory.
void KeyOfName(const PredictedMoves& moves, const DirectorySearch& listing, const char* text, MoveName& name);

// Sets `state` to what the foreseen moves made of `name`. With `newOnly`
// only whether a move went to it is asked: enough for a name that the
// directory does not hold, which a move away from it could not have freed.
// False when memory ran out (`outOfMemory`).
bool LookUpName(PredictedMoves& moves, const DirectorySearch& listing, MoveName& name, bool newOnly,
                NameState& state);

// Records that the entry bearing `from` (on disk `fromOnDisk`) moves to
// `to`, looked up last by LookUpName. False when memory ran out
// (`outOfMemory`).
bool RecordMove(PredictedMoves& moves, const DirectorySearch& listing, const char* from, const std::string& fromOnDisk,
                const char* to, const MoveName& toName);

#endif  // QUIBR_RUN_PREDICTED_MOVES_H_
