#include "run/predicted_moves.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int kChunkBits = 20;
constexpr size_t kChunkSize = size_t{1} << kChunkBits;
constexpr size_t kHeaderSize = sizeof(uint32_t) + sizeof(const char*);
constexpr size_t kLongestName = 259;

// A record: the header (shared prefix, shared suffix and middle length, 9
// bits each), the old name's address, then the new name's middle bytes.
struct Move {
  const char* from;
  size_t prefix, suffix, middle;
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

uint8_t TagOf(uint64_t hash) {
  uint8_t tag = static_cast<uint8_t>(hash >> 56);
  return tag == 0 ? 1 : tag;
}

Move MoveAt(const PredictedMoves& moves, uint32_t reference) {
  const unsigned char* record = moves.chunks[reference >> kChunkBits].get() + (reference & (kChunkSize - 1));
  uint32_t header;
  std::memcpy(&header, record, sizeof header);
  Move move;
  std::memcpy(&move.from, record + sizeof header, sizeof move.from);
  move.prefix = header & 0x1FF;
  move.suffix = (header >> 9) & 0x1FF;
  move.middle = header >> 18;
  move.middleBytes = record + kHeaderSize;
  return move;
}

void KeyOfMove(const PredictedMoves& moves, const Platform& platform, uint32_t reference, bool newName,
               std::string& key) {
  Move move = MoveAt(moves, reference);
  if (!newName) {
    platform.NameKey(move.from, key);
    return;
  }
  char name[kLongestName + 1];
  size_t fromLength = std::strlen(move.from);
  std::memcpy(name, move.from, move.prefix);
  std::memcpy(name + move.prefix, move.middleBytes, move.middle);
  std::memcpy(name + move.prefix + move.middle, move.from + fromLength - move.suffix, move.suffix);
  name[move.prefix + move.middle + move.suffix] = 0;
  platform.NameKey(name, key);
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
bool Find(PredictedMoves& moves, const Platform& platform, const MoveIndex& index, bool newName,
          const std::string& key, uint64_t hash, size_t* freeSlot) {
  if (index.slots.empty()) return false;
  uint8_t tag = TagOf(hash);
  size_t slot = HomeSlot(index, hash);
  for (; index.slots[slot].tag != 0; slot = NextSlot(index, slot)) {
    if (index.slots[slot].tag != tag) continue;
    KeyOfMove(moves, platform, RecordOf(index.slots[slot]), newName, moves.scratch);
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

// Keeps at least one slot in eight empty, so that probes stay short. The
// first table holds the moves expected, so that it seldom has to grow.
// `freeSlot`, when given, is where Find left off for this key.
void Insert(PredictedMoves& moves, const Platform& platform, MoveIndex& index, bool newName,
            uint32_t reference, uint64_t hash, const size_t* freeSlot) {
  if ((index.count + 1) * 8 > index.slots.size() * 7) {
    MoveIndex grown;
    grown.slots.resize(index.slots.empty() ? std::max<size_t>(1024, moves.expectedMoves / 7 * 8 + 8)
                                           : index.slots.size() * 2);
    for (const MoveSlot& slot : index.slots) {
      if (slot.tag == 0) continue;
      KeyOfMove(moves, platform, RecordOf(slot), newName, moves.scratch);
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
}

// Room for a record of `size` bytes: its reference, or false when the store
// is at its reach or memory ran out.
bool Reserve(PredictedMoves& moves, size_t size, uint32_t* reference) {
  if (moves.chunks.empty() || kChunkSize - moves.chunkUsed.back() < size) {
    if (moves.chunks.size() == moves.chunkLimit) return false;
    std::unique_ptr<unsigned char[]> chunk(new (std::nothrow) unsigned char[kChunkSize]);
    if (chunk == nullptr) return false;
    moves.chunks.push_back(std::move(chunk));
    moves.chunkUsed.push_back(0);
  }
  *reference = static_cast<uint32_t>(((moves.chunks.size() - 1) << kChunkBits) | moves.chunkUsed.back());
  moves.chunkUsed.back() += static_cast<uint32_t>(size);
  return true;
}

void IndexOldNames(PredictedMoves& moves, const Platform& platform) {
  moves.oldNamesIndexed = true;
  for (size_t chunk = 0; chunk < moves.chunks.size(); ++chunk) {
    for (uint32_t at = 0; at < moves.chunkUsed[chunk];) {
      uint32_t reference = static_cast<uint32_t>((chunk << kChunkBits) | at);
      KeyOfMove(moves, platform, reference, false, moves.oldKey);
      Insert(moves, platform, moves.byOldName, false, reference, HashKey(moves.oldKey), nullptr);
      at += static_cast<uint32_t>(kHeaderSize + MoveAt(moves, reference).middle);
    }
  }
}

}  // namespace

void RecordMove(PredictedMoves& moves, const Platform& platform, const char* from, const char* to,
                const NameQuery& toName) {
  size_t fromLength = std::strlen(from), toLength = std::strlen(to);
  size_t prefix = 0;
  while (prefix < fromLength && prefix < toLength && from[prefix] == to[prefix]) ++prefix;
  size_t suffix = 0;
  while (prefix + suffix < fromLength && prefix + suffix < toLength &&
         from[fromLength - 1 - suffix] == to[toLength - 1 - suffix]) {
    ++suffix;
  }
  size_t middle = toLength - prefix - suffix;
  uint32_t reference;
  if (toLength > kLongestName || !Reserve(moves, kHeaderSize + middle, &reference)) {
    moves.newKeysBeyond.insert(toName.key);
    platform.NameKey(from, moves.oldKey);
    moves.oldKeysBeyond.insert(moves.oldKey);
    return;
  }
  unsigned char* record = moves.chunks[reference >> kChunkBits].get() + (reference & (kChunkSize - 1));
  uint32_t header = static_cast<uint32_t>(prefix | (suffix << 9) | (middle << 18));
  std::memcpy(record, &header, sizeof header);
  std::memcpy(record + sizeof header, &from, sizeof from);
  std::memcpy(record + kHeaderSize, to + prefix, middle);
  Insert(moves, platform, moves.byNewName, true, reference, toName.hash,
         toName.slotKnown ? &toName.freeSlot : nullptr);
  if (moves.oldNamesIndexed) {
    platform.NameKey(from, moves.oldKey);
    Insert(moves, platform, moves.byOldName, false, reference, HashKey(moves.oldKey), nullptr);
  }
}

void QueryName(PredictedMoves& moves, const Platform& platform, const char* name, NameQuery& query) {
  platform.NameKey(name, query.key);
  query.hash = HashKey(query.key);
  query.slotKnown = false;
  // The slot is read next; a look-up of the disk may come first, and the
  // slot can travel from memory meanwhile.
  const MoveIndex& index = moves.byNewName;
  if (!index.slots.empty()) __builtin_prefetch(&index.slots[HomeSlot(index, query.hash)]);
}

bool NameTaken(PredictedMoves& moves, const Platform& platform, NameQuery& query) {
  if (Find(moves, platform, moves.byNewName, true, query.key, query.hash, &query.freeSlot)) return true;
  query.slotKnown = !moves.byNewName.slots.empty();
  return moves.newKeysBeyond.count(query.key) != 0;
}

bool NameFreed(PredictedMoves& moves, const Platform& platform, const NameQuery& query) {
  if (!moves.oldNamesIndexed) IndexOldNames(moves, platform);
  size_t unused;
  return Find(moves, platform, moves.byOldName, false, query.key, query.hash, &unused) ||
         moves.oldKeysBeyond.count(query.key) != 0;
}
