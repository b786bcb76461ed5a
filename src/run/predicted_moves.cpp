#include "run/predicted_moves.h"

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

bool Find(PredictedMoves& moves, const Platform& platform, const MoveIndex& index, bool newName,
          const std::string& key) {
  if (index.count == 0) return false;
  uint64_t hash = HashKey(key);
  uint8_t tag = TagOf(hash);
  size_t mask = index.tags.size() - 1;
  for (size_t slot = hash & mask; index.tags[slot] != 0; slot = (slot + 1) & mask) {
    if (index.tags[slot] != tag) continue;
    KeyOfMove(moves, platform, index.records[slot], newName, moves.scratch);
    if (moves.scratch == key) return true;
  }
  return false;
}

void Place(MoveIndex& index, uint32_t reference, uint64_t hash) {
  size_t mask = index.tags.size() - 1;
  size_t slot = hash & mask;
  while (index.tags[slot] != 0) slot = (slot + 1) & mask;
  index.tags[slot] = TagOf(hash);
  index.records[slot] = reference;
  ++index.count;
}

// Keeps at least one slot in eight empty, so that probes stay short.
void Insert(PredictedMoves& moves, const Platform& platform, MoveIndex& index, bool newName,
            uint32_t reference, uint64_t hash) {
  if ((index.count + 1) * 8 > index.tags.size() * 7) {
    MoveIndex grown;
    size_t slots = index.tags.empty() ? 1024 : index.tags.size() * 2;
    grown.tags.assign(slots, 0);
    grown.records.assign(slots, 0);
    for (size_t slot = 0; slot < index.tags.size(); ++slot) {
      if (index.tags[slot] == 0) continue;
      KeyOfMove(moves, platform, index.records[slot], newName, moves.scratch);
      Place(grown, index.records[slot], HashKey(moves.scratch));
    }
    index = std::move(grown);
  }
  Place(index, reference, hash);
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
      Insert(moves, platform, moves.byOldName, false, reference, HashKey(moves.oldKey));
      at += static_cast<uint32_t>(kHeaderSize + MoveAt(moves, reference).middle);
    }
  }
}

}  // namespace

void RecordMove(PredictedMoves& moves, const Platform& platform, const char* from, const char* to,
                const std::string& toKey) {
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
    moves.newKeysBeyond.insert(toKey);
    platform.NameKey(from, moves.oldKey);
    moves.oldKeysBeyond.insert(moves.oldKey);
    return;
  }
  unsigned char* record = moves.chunks[reference >> kChunkBits].get() + (reference & (kChunkSize - 1));
  uint32_t header = static_cast<uint32_t>(prefix | (suffix << 9) | (middle << 18));
  std::memcpy(record, &header, sizeof header);
  std::memcpy(record + sizeof header, &from, sizeof from);
  std::memcpy(record + kHeaderSize, to + prefix, middle);
  Insert(moves, platform, moves.byNewName, true, reference, HashKey(toKey));
  if (moves.oldNamesIndexed) {
    platform.NameKey(from, moves.oldKey);
    Insert(moves, platform, moves.byOldName, false, reference, HashKey(moves.oldKey));
  }
}

bool NameTaken(PredictedMoves& moves, const Platform& platform, const std::string& key) {
  return Find(moves, platform, moves.byNewName, true, key) || moves.newKeysBeyond.count(key) != 0;
}

bool NameFreed(PredictedMoves& moves, const Platform& platform, const std::string& key) {
  if (!moves.oldNamesIndexed) IndexOldNames(moves, platform);
  return Find(moves, platform, moves.byOldName, false, key) || moves.oldKeysBeyond.count(key) != 0;
}
