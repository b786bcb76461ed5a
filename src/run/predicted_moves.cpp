#include "run/predicted_moves.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "rewrite/char_model.h"
#include "run/key_hash.h"

// How the store stays small and fast (the figures behind each choice are in
// docs/performance.md):
//
// - A record holds the old name and, of the new name, only the bytes in
//   which it differs: the lengths of what the two share at the start and at
//   the end, and the bytes in between. The name of the entry on disk follows
//   only where it is not the old name (an undo's second move of an entry).
// - Records sit one after another in chunks of 1 MiB (the first one sized
//   for the moves expected); a 32-bit reference (12 bits of chunk, 20 of
//   offset) names one, so an index slot is five bytes. References grow with
//   each record, so the later of two moves has the larger one.
// - The index of new names is sized on its first use for the moves
//   expected (the folder's entries, however few), so that a run never
//   rebuilds it from the records nor zero-fills more than it needs.
// - The slot of a new name is fetched from memory while the directory is
//   asked whether the name exists, and a move goes into the slot that its
//   look-up ended on.
// - The index of old names is built only when a question needs it.

namespace {

constexpr int kChunkBits = 20;
constexpr size_t kChunkSize = size_t{1} << kChunkBits;
constexpr size_t kHeaderSize = 5;  // four 9-bit lengths and a flag
constexpr uint64_t kCarriesOnDisk = uint64_t{1} << 36;
constexpr size_t kLongestName = 259;

// A record: the header (the old name's length, the shared prefix, the
// shared suffix, the middle's length, and whether the name on disk
// follows), the old name, the new name's middle bytes, then, when it is
// carried, the name on disk after its two-byte length.
struct Move {
  size_t fromLength, prefix, suffix, middle, onDiskLength;
  const char* from;
  const unsigned char* middleBytes;
  const char* onDisk;  // `from` where no other name is carried
};

// A tag of 0 marks an empty slot, so no key may have it.
uint8_t TagOf(uint64_t hash) {
  uint8_t tag = static_cast<uint8_t>(hash >> 56);
  return tag == 0 ? 1 : tag;
}

unsigned char* RecordAt(const PredictedMoves& moves, uint32_t reference) {
  return moves.chunks[reference >> kChunkBits].get() + (reference & (kChunkSize - 1));
}

Move MoveAt(const PredictedMoves& moves, uint32_t reference) {
  const unsigned char* record = RecordAt(moves, reference);
  uint64_t header = 0;
  std::memcpy(&header, record, kHeaderSize);
  Move move;
  move.fromLength = header & 0x1FF;
  move.prefix = (header >> 9) & 0x1FF;
  move.suffix = (header >> 18) & 0x1FF;
  move.middle = (header >> 27) & 0x1FF;
  move.from = reinterpret_cast<const char*>(record + kHeaderSize);
  move.middleBytes = record + kHeaderSize + move.fromLength;
  move.onDisk = move.from;
  move.onDiskLength = 0;
  if ((header & kCarriesOnDisk) != 0) {
    const unsigned char* carried = move.middleBytes + move.middle;
    move.onDiskLength = carried[0] | (size_t{carried[1]} << 8);
    move.onDisk = reinterpret_cast<const char*>(carried + 2);
  }
  return move;
}

size_t RecordSize(const Move& move) {
  return kHeaderSize + move.fromLength + move.middle + (move.onDisk == move.from ? 0 : 2 + move.onDiskLength);
}

void KeyOfMove(const PredictedMoves& moves, const DirectorySearch& listing, uint32_t reference, bool newName,
               std::string& key) {
  if (moves.newNameOf != nullptr) {
    const char* from = moves.listedNames + reference;
    char made[kNameBufferSize];
    if (newName && !moves.newNameOf(moves.newNameContext, from, made)) made[0] = 0;
    listing.NameKey(newName ? made : from, key);
    return;
  }
  Move move = MoveAt(moves, reference);
  char name[2 * kLongestName + 1];
  size_t length = 0;
  if (newName) {
    std::memcpy(name, move.from, move.prefix);
    std::memcpy(name + move.prefix, move.middleBytes, move.middle);
    std::memcpy(name + move.prefix + move.middle, move.from + move.fromLength - move.suffix, move.suffix);
    length = move.prefix + move.middle + move.suffix;
  } else {
    std::memcpy(name, move.from, move.fromLength);
    length = move.fromLength;
  }
  name[length] = 0;
  listing.NameKey(name, key);
}

void OnDiskOfMove(const PredictedMoves& moves, uint32_t reference, std::string& onDisk) {
  if (moves.newNameOf != nullptr) {
    onDisk.assign(moves.listedNames + reference);
    return;
  }
  Move move = MoveAt(moves, reference);
  onDisk.assign(move.onDisk, move.onDisk == move.from ? move.fromLength : move.onDiskLength);
}

// The first slot to probe: the hash scaled to the table, whatever its size.
size_t HomeSlot(const MoveIndex& index, uint64_t hash) {
  return static_cast<size_t>(((hash & 0xFFFFFFFFu) * index.slots.size()) >> 32);
}

size_t NextSlot(const MoveIndex& index, size_t slot) { return slot + 1 == index.slots.size() ? 0 : slot + 1; }

uint32_t RecordOf(const MoveSlot& slot) {
  uint32_t reference;
  std::memcpy(&reference, slot.record, sizeof reference);
  return reference;
}

// True when the index holds `key`, `*slot` then its slot; otherwise
// `*slot` is where it would go.
bool Find(PredictedMoves& moves, const DirectorySearch& listing, const MoveIndex& index, bool newName,
          const std::string& key, uint64_t hash, size_t* slot) {
  if (index.slots.empty()) return false;
  uint8_t tag = TagOf(hash);
  size_t at = HomeSlot(index, hash);
  for (; index.slots[at].tag != 0; at = NextSlot(index, at)) {
    if (index.slots[at].tag != tag) continue;
    KeyOfMove(moves, listing, RecordOf(index.slots[at]), newName, moves.scratch);
    if (moves.scratch == key) {
      *slot = at;
      return true;
    }
  }
  *slot = at;
  return false;
}

void Fill(MoveIndex& index, size_t slot, uint32_t reference, uint64_t hash) {
  index.slots[slot].tag = TagOf(hash);
  std::memcpy(index.slots[slot].record, &reference, sizeof reference);
  ++index.count;
}

void Place(MoveIndex& index, uint32_t reference, uint64_t hash) {
  size_t slot = HomeSlot(index, hash);
  while (index.slots[slot].tag != 0) slot = NextSlot(index, slot);
  Fill(index, slot, reference, hash);
}

// The standard containers tell of memory running out only by throwing; the
// store fails softly instead, so that the run can say so and end.
template <typename Grow>
bool Guarded(Grow grow) {
  try {
    grow();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Points the key's slot at `reference`, the key's latest move. `slot`, when
// given, is where Find left off for this key, and `held` whether it found
// it there. Keeps at least one slot in eight empty, so that probes stay
// short; the first table holds the moves expected, so that it seldom has to
// grow. False when memory ran out; the index is then as it was.
bool Insert(PredictedMoves& moves, const DirectorySearch& listing, MoveIndex& index, bool newName,
            uint32_t reference, uint64_t hash, const size_t* slot, bool held) {
  if (held) {
    std::memcpy(index.slots[*slot].record, &reference, sizeof reference);
    return true;
  }
  if ((index.count + 1) * 8 > index.slots.size() * 7) {
    MoveIndex grown;
    // Sized to the folder: a walk makes one for each folder it previews.
    size_t first = moves.expectedMoves == 0 ? 1024 : moves.expectedMoves / 7 * 8 + 8;
    size_t size = index.slots.empty() ? first : index.slots.size() * 2;
    if (!Guarded([&] { grown.slots.resize(size); })) return false;
    for (const MoveSlot& old : index.slots) {
      if (old.tag == 0) continue;
      KeyOfMove(moves, listing, RecordOf(old), newName, moves.scratch);
      Place(grown, RecordOf(old), HashOfKey(moves.scratch));
    }
    index = std::move(grown);
    slot = nullptr;
  }
  if (slot != nullptr) {
    Fill(index, *slot, reference, hash);
  } else {
    Place(index, reference, hash);
  }
  return true;
}

enum class Room { kReserved, kBeyondReach, kOutOfMemory };

// The first chunk holds about the moves expected: a walk keeps a store for
// each directory, most of them small, and a chunk of 1 MiB for each cost a
// mapping of memory and its removal.
size_t FirstChunkSize(const PredictedMoves& moves) {
  constexpr size_t kSmallest = 4096, kBytesPerMove = 48;
  return std::min(kChunkSize, std::max(kSmallest, moves.expectedMoves * kBytesPerMove));
}

// Room for a record of `size` bytes, and its reference.
Room Reserve(PredictedMoves& moves, size_t size, uint32_t* reference) {
  if (moves.chunks.empty() || moves.lastChunkSize - moves.chunkUsed.back() < size) {
    if (moves.chunks.size() == moves.chunkLimit) return Room::kBeyondReach;
    size_t chunkSize = moves.chunks.empty() ? FirstChunkSize(moves) : kChunkSize;
    std::unique_ptr<unsigned char[]> chunk(new (std::nothrow) unsigned char[chunkSize]);
    if (chunk == nullptr || !Guarded([&] {
          moves.chunks.reserve(moves.chunks.size() + 1);
          moves.chunkUsed.reserve(moves.chunks.size() + 1);
        })) {
      return Room::kOutOfMemory;
    }
    moves.chunks.push_back(std::move(chunk));
    moves.chunkUsed.push_back(0);
    moves.lastChunkSize = chunkSize;
  }
  *reference = static_cast<uint32_t>(((moves.chunks.size() - 1) << kChunkBits) | moves.chunkUsed.back());
  moves.chunkUsed.back() += static_cast<uint32_t>(size);
  return Room::kReserved;
}

bool IndexOldName(PredictedMoves& moves, const DirectorySearch& listing, uint32_t reference) {
  KeyOfMove(moves, listing, reference, false, moves.oldKey);
  uint64_t hash = HashOfKey(moves.oldKey);
  size_t slot = 0;
  bool held = Find(moves, listing, moves.byOldName, false, moves.oldKey, hash, &slot);
  return Insert(moves, listing, moves.byOldName, false, reference, hash, moves.byOldName.slots.empty() ? nullptr : &slot,
                held);
}

// Record by record, so that each key's slot ends on its latest move; a
// run's moves, each of another listed name, slot by slot.
bool IndexOldNames(PredictedMoves& moves, const DirectorySearch& listing) {
  moves.oldNamesIndexed = true;
  if (moves.newNameOf != nullptr) {
    for (const MoveSlot& slot : moves.byNewName.slots) {
      if (slot.tag != 0 && !IndexOldName(moves, listing, RecordOf(slot))) return false;
    }
    return true;
  }
  for (size_t chunk = 0; chunk < moves.chunks.size(); ++chunk) {
    for (uint32_t at = 0; at < moves.chunkUsed[chunk];) {
      uint32_t reference = static_cast<uint32_t>((chunk << kChunkBits) | at);
      if (!IndexOldName(moves, listing, reference)) return false;
      at += static_cast<uint32_t>(RecordSize(MoveAt(moves, reference)));
    }
  }
  return true;
}

bool RecordBeyondReach(PredictedMoves& moves, const std::string& fromKey, const std::string& fromOnDisk,
                       const std::string& toKey) {
  return Guarded([&] {
    moves.beyond[fromKey] = NameBeyond{false, std::string()};
    moves.beyond[toKey] = NameBeyond{true, fromOnDisk};
  });
}

}  // namespace

void KeyOfName(const PredictedMoves& moves, const DirectorySearch& listing, const char* text, MoveName& name) {
  listing.NameKey(text, name.key);
  name.hash = HashOfKey(name.key);
  name.slotKnown = false;
  const MoveIndex& index = moves.byNewName;
  if (!index.slots.empty()) __builtin_prefetch(&index.slots[HomeSlot(index, name.hash)]);
}

bool LookUpName(PredictedMoves& moves, const DirectorySearch& listing, MoveName& name, bool newOnly,
                NameState& state) {
  state.touched = false;
  state.present = false;
  if (moves.outOfMemory) return false;
  // The latest move that touched the name: to it (`present`) or away from it.
  uint64_t latest = 0;
  bool any = false;
  uint32_t taken = 0;
  name.slotKnown = !moves.byNewName.slots.empty();
  name.slotHeld = Find(moves, listing, moves.byNewName, true, name.key, name.hash, &name.slot);
  if (name.slotHeld) {
    taken = RecordOf(moves.byNewName.slots[name.slot]);
    latest = taken;
    any = true;
    state.present = true;
  }
  if (!newOnly || name.slotHeld) {
    if (!moves.oldNamesIndexed && !IndexOldNames(moves, listing)) {
      moves.outOfMemory = true;
      return false;
    }
    size_t slot = 0;
    if (Find(moves, listing, moves.byOldName, false, name.key, name.hash, &slot)) {
      uint32_t left = RecordOf(moves.byOldName.slots[slot]);
      // A move from the name to itself in another spelling leaves it taken.
      // In a run a name is moved to only once it is free, and no entry
      // leaves it after that: a move to it decides.
      if (!any || (moves.newNameOf == nullptr && left > latest)) {
        latest = left;
        state.present = false;
      }
      any = true;
    }
  }
  if (!moves.beyond.empty()) {
    auto found = moves.beyond.find(name.key);
    if (found != moves.beyond.end()) {
      state.touched = true;
      state.present = found->second.present;
      state.onDisk = found->second.onDisk;
      return true;
    }
  }
  state.touched = any;
  if (state.present) OnDiskOfMove(moves, taken, state.onDisk);
  return true;
}

bool RecordMove(PredictedMoves& moves, const DirectorySearch& listing, const char* from, const std::string& fromOnDisk,
                const char* to, const MoveName& toName) {
  if (moves.newNameOf != nullptr) {
    // Only the old name's place in the run's list is kept.
    uint32_t reference = static_cast<uint32_t>(from - moves.listedNames);
    if (!Insert(moves, listing, moves.byNewName, true, reference, toName.hash, toName.slotKnown ? &toName.slot : nullptr,
                toName.slotKnown && toName.slotHeld) ||
        (moves.oldNamesIndexed && !IndexOldName(moves, listing, reference))) {
      moves.outOfMemory = true;
    }
    return !moves.outOfMemory;
  }
  size_t fromLength = std::strlen(from), toLength = std::strlen(to);
  bool carried = fromOnDisk.size() != fromLength || fromOnDisk.compare(from) != 0;
  size_t prefix = 0;
  while (prefix < fromLength && prefix < toLength && from[prefix] == to[prefix]) ++prefix;
  size_t suffix = 0;
  while (prefix + suffix < fromLength && prefix + suffix < toLength &&
         from[fromLength - 1 - suffix] == to[toLength - 1 - suffix]) {
    ++suffix;
  }
  size_t middle = toLength - prefix - suffix;
  size_t size = kHeaderSize + fromLength + middle + (carried ? 2 + fromOnDisk.size() : 0);
  // A name that a move past the store's reach touched stays there, so that
  // its latest move is always found there.
  bool beyond = fromLength > kLongestName || toLength > kLongestName || fromOnDisk.size() > kLongestName;
  if (!beyond && !moves.beyond.empty()) {
    listing.NameKey(from, moves.oldKey);
    beyond = moves.beyond.count(moves.oldKey) != 0 || moves.beyond.count(toName.key) != 0;
  }
  uint32_t reference = 0;
  Room room = beyond ? Room::kBeyondReach : Reserve(moves, size, &reference);
  if (room == Room::kBeyondReach) {
    listing.NameKey(from, moves.oldKey);
    if (!RecordBeyondReach(moves, moves.oldKey, fromOnDisk, toName.key)) moves.outOfMemory = true;
    return !moves.outOfMemory;
  }
  if (room == Room::kOutOfMemory) {
    moves.outOfMemory = true;
    return false;
  }
  unsigned char* record = RecordAt(moves, reference);
  uint64_t header = fromLength | (prefix << 9) | (suffix << 18) | (uint64_t{middle} << 27) | (carried ? kCarriesOnDisk : 0);
  std::memcpy(record, &header, kHeaderSize);
  std::memcpy(record + kHeaderSize, from, fromLength);
  std::memcpy(record + kHeaderSize + fromLength, to + prefix, middle);
  if (carried) {
    unsigned char* length = record + kHeaderSize + fromLength + middle;
    length[0] = static_cast<unsigned char>(fromOnDisk.size() & 0xFF);
    length[1] = static_cast<unsigned char>(fromOnDisk.size() >> 8);
    std::memcpy(length + 2, fromOnDisk.data(), fromOnDisk.size());
  }
  if (!Insert(moves, listing, moves.byNewName, true, reference, toName.hash, toName.slotKnown ? &toName.slot : nullptr,
              toName.slotKnown && toName.slotHeld) ||
      (moves.oldNamesIndexed && !IndexOldName(moves, listing, reference))) {
    moves.outOfMemory = true;
  }
  return !moves.outOfMemory;
}
