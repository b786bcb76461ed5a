#include "run/predicted_moves.h"

#include <algorithm>
#include <cstring>
#include <new>

// How the store stays small and fast (figures from bench/run at 1,000,000
// renames of 10- to 40-byte names on tmpfs):
//
// - A record holds the old name and, of the new name, only the bytes in
//   which it differs: the lengths of what the two share at the start and at
//   the end, and the bytes in between. For /R a b that is about 30 bytes a
//   move, instead of two copies of names with their string headers (about
//   70 bytes a move in a hash set of strings, for each of two sets).
// - Records sit one after another in chunks of 1 MiB (the first one sized
//   for the moves expected); a 32-bit reference (12 bits of chunk, 20 of
//   offset) names one, so an index slot is five bytes.
// - The index of new names is sized on its first use for the moves
//   expected, so that a run never rebuilds it from the records: rebuilding
//   each new name to rehash it cost 2.75 % of a preview's time.
// - The slot of a new name is fetched from memory while the directory is
//   asked whether the name exists, and a move goes into the slot that its
//   look-up ended on: a cache miss a rename fell from 2.60 % of the time to
//   0.69 %.
// - The index of old names is built only when a new name is found on disk.

namespace {

constexpr int kChunkBits = 20;
constexpr size_t kChunkSize = size_t{1} << kChunkBits;
constexpr size_t kHeaderSize = 5;  // four 9-bit lengths
constexpr size_t kLongestName = 259;

// A record: the header (the old name's length, the shared prefix, the
// shared suffix and the middle's length), the old name, then the new name's
// middle bytes.
struct Move {
  size_t fromLength, prefix, suffix, middle;
  const char* from;
  const unsigned char* middleBytes;
};

uint64_t HashKey(const std::string& key) {
  uint64_t hash = 0x9E3779B97F4A7C15ull ^ key.size();
  size_t i = 0;
  for (; i + 8 <= key.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, key.data() + i, 8);
    hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
    hash ^= hash >> 31;
  }
  uint64_t tail = 0;
  std::memcpy(&tail, key.data() + i, key.size() - i);
  hash = (hash ^ tail) * 0x94D049BB133111EBull;
  return hash ^ (hash >> 29);
}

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
  return move;
}

size_t RecordSize(const Move& move) { return kHeaderSize + move.fromLength + move.middle; }

void KeyOfMove(const PredictedMoves& moves, const DirectorySearch& directory, uint32_t reference, bool newName,
               std::string& key) {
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
  directory.NameKey(name, key);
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

// True when the index holds `key`; otherwise `*freeSlot` is where it would go.
bool Find(PredictedMoves& moves, const DirectorySearch& directory, const MoveIndex& index, bool newName,
          const std::string& key, uint64_t hash, size_t* freeSlot) {
  if (index.slots.empty()) return false;
  uint8_t tag = TagOf(hash);
  size_t slot = HomeSlot(index, hash);
  for (; index.slots[slot].tag != 0; slot = NextSlot(index, slot)) {
    if (index.slots[slot].tag != tag) continue;
    KeyOfMove(moves, directory, RecordOf(index.slots[slot]), newName, moves.scratch);
    if (moves.scratch == key) return true;
  }
  *freeSlot = slot;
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

// Keeps at least one slot in eight empty, so that probes stay short. The
// first table holds the moves expected, so that it seldom has to grow.
// `freeSlot`, when given, is where Find left off for this key. False when
// memory ran out; the index is then as it was.
bool Insert(PredictedMoves& moves, const DirectorySearch& directory, MoveIndex& index, bool newName,
            uint32_t reference, uint64_t hash, const size_t* freeSlot) {
  if ((index.count + 1) * 8 > index.slots.size() * 7) {
    MoveIndex grown;
    size_t size = index.slots.empty() ? std::max<size_t>(1024, moves.expectedMoves / 7 * 8 + 8)
                                      : index.slots.size() * 2;
    if (!Guarded([&] { grown.slots.resize(size); })) return false;
    for (const MoveSlot& slot : index.slots) {
      if (slot.tag == 0) continue;
      KeyOfMove(moves, directory, RecordOf(slot), newName, moves.scratch);
      Place(grown, RecordOf(slot), HashKey(moves.scratch));
    }
    index = std::move(grown);
    freeSlot = nullptr;
  }
  if (freeSlot != nullptr) {
    Fill(index, *freeSlot, reference, hash);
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

bool IndexOldName(PredictedMoves& moves, const DirectorySearch& directory, uint32_t reference) {
  KeyOfMove(moves, directory, reference, false, moves.oldKey);
  return Insert(moves, directory, moves.byOldName, false, reference, HashKey(moves.oldKey), nullptr);
}

bool IndexOldNames(PredictedMoves& moves, const DirectorySearch& directory) {
  moves.oldNamesIndexed = true;
  for (size_t chunk = 0; chunk < moves.chunks.size(); ++chunk) {
    for (uint32_t at = 0; at < moves.chunkUsed[chunk];) {
      uint32_t reference = static_cast<uint32_t>((chunk << kChunkBits) | at);
      if (!IndexOldName(moves, directory, reference)) return false;
      at += static_cast<uint32_t>(RecordSize(MoveAt(moves, reference)));
    }
  }
  return true;
}

// True when a recorded move went away from the name of `key`; false, with
// `outOfMemory` set, when the index of old names could not be built.
bool NameFreed(PredictedMoves& moves, const DirectorySearch& directory, const std::string& key, uint64_t hash) {
  if (!moves.oldNamesIndexed && !IndexOldNames(moves, directory)) {
    moves.outOfMemory = true;
    return false;
  }
  size_t unused;
  return Find(moves, directory, moves.byOldName, false, key, hash, &unused) || moves.oldKeysBeyond.count(key) != 0;
}

// `toSlot`: where the new name's look-up ended in its index, when known.
// False, with `outOfMemory` set, when the move could not be kept.
bool RecordMove(PredictedMoves& moves, const DirectorySearch& directory, const char* from, const char* to,
                uint64_t toHash, const size_t* toSlot) {
  size_t fromLength = std::strlen(from), toLength = std::strlen(to);
  size_t prefix = 0;
  while (prefix < fromLength && prefix < toLength && from[prefix] == to[prefix]) ++prefix;
  size_t suffix = 0;
  while (prefix + suffix < fromLength && prefix + suffix < toLength &&
         from[fromLength - 1 - suffix] == to[toLength - 1 - suffix]) {
    ++suffix;
  }
  size_t middle = toLength - prefix - suffix;
  uint32_t reference = 0;
  Room room = fromLength > kLongestName || toLength > kLongestName
                  ? Room::kBeyondReach
                  : Reserve(moves, kHeaderSize + fromLength + middle, &reference);
  if (room == Room::kBeyondReach) {
    directory.NameKey(from, moves.oldKey);
    if (!Guarded([&] {
          moves.newKeysBeyond.insert(moves.key);
          moves.oldKeysBeyond.insert(moves.oldKey);
        })) {
      moves.outOfMemory = true;
    }
    return !moves.outOfMemory;
  }
  if (room == Room::kOutOfMemory) {
    moves.outOfMemory = true;
    return false;
  }
  unsigned char* record = RecordAt(moves, reference);
  uint64_t header = fromLength | (prefix << 9) | (suffix << 18) | (uint64_t{middle} << 27);
  std::memcpy(record, &header, kHeaderSize);
  std::memcpy(record + kHeaderSize, from, fromLength);
  std::memcpy(record + kHeaderSize + fromLength, to + prefix, middle);
  if (!Insert(moves, directory, moves.byNewName, true, reference, toHash, toSlot) ||
      (moves.oldNamesIndexed && !IndexOldName(moves, directory, reference))) {
    moves.outOfMemory = true;
  }
  return !moves.outOfMemory;
}

}  // namespace

bool ClaimMove(PredictedMoves& moves, DirectorySearch& directory, const char* from, const char* to) {
  if (moves.outOfMemory) return false;
  directory.NameKey(to, moves.key);
  uint64_t hash = HashKey(moves.key);
  const MoveIndex& index = moves.byNewName;
  if (!index.slots.empty()) __builtin_prefetch(&index.slots[HomeSlot(index, hash)]);
  bool present = directory.EntryExists(to);
  size_t freeSlot = 0;
  if (Find(moves, directory, moves.byNewName, true, moves.key, hash, &freeSlot) ||
      moves.newKeysBeyond.count(moves.key) != 0) {
    return false;
  }
  bool slotKnown = !moves.byNewName.slots.empty();
  if (present && !NameFreed(moves, directory, moves.key, hash) &&
      (moves.outOfMemory || !directory.NamesSameEntry(from, to))) {
    return false;
  }
  return RecordMove(moves, directory, from, to, hash, slotKnown ? &freeSlot : nullptr);
}
