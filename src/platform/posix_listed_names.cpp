// The names a preview's listing read, kept so that a new name found in none
// of them is known free without a look-up of the disk.
//
// Each name is hashed as the directory compares names, and the hashes go
// into a filter of 64-byte blocks (a Bloom filter whose bits for one name
// lie in one block): about two bytes a name, one cache line a question.
// A hit may be false (about one question in a thousand); the preview then
// asks the disk as it would without the filter, so a hit costs no more than
// before and a miss is exact.
//
// The directory's rule for names must be known for a miss to be trusted:
// byte for byte on ext2 to ext4, tmpfs, f2fs and btrfs; ASCII letters
// without regard to case where such a directory has the casefold attribute,
// and on exFAT. Names beyond ASCII in a directory that folds case are
// compared there by Unicode folding and normalization, which a name of
// another length may match: such a directory, or such a new name, is
// always asked about. FAT (whose short names answer as well as the long
// ones) and every other file system are always asked about.

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>

#include <cstring>
#include <new>

#include "platform/platform_posix.h"

namespace {

constexpr size_t kBlockWords = 8;  // 512 bits
constexpr int kBitsPerName = 7;

uint64_t Mix(uint64_t hash) {
  hash = (hash ^ (hash >> 30)) * 0xBF58476D1CE4E5B9ull;
  hash = (hash ^ (hash >> 27)) * 0x94D049BB133111EBull;
  return hash ^ (hash >> 31);
}

uint64_t HashBytes(const char* bytes, size_t length) {
  uint64_t hash = 0x9E3779B97F4A7C15ull ^ length;
  size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
    hash ^= hash >> 31;
  }
  uint64_t tail = 0;
  std::memcpy(&tail, bytes + i, length - i);
  return Mix(hash ^ tail);
}

bool IsAscii(const char* name, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (static_cast<unsigned char>(name[i]) >= 0x80) return false;
  }
  return true;
}

// An ASCII name in lower case without its trailing dots and spaces, which
// exFAT and FAT drop from a name looked up: coarser than the directory's
// rule, so that names it takes for one have one key.
uint64_t FoldedHash(const char* name, size_t length) {
  char folded[256];
  while (length > 0 && (name[length - 1] == '.' || name[length - 1] == ' ')) --length;
  if (length > sizeof folded) length = sizeof folded;
  for (size_t i = 0; i < length; ++i) {
    char c = name[i];
    folded[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return HashBytes(folded, length);
}

size_t BlockOf(const ListedNames& listed, uint64_t hash) {
  size_t blocks = listed.filter.size() / kBlockWords;
  return static_cast<size_t>(((hash >> 32) * blocks) >> 32) * kBlockWords;
}

uint64_t HashOf(const ListedNames& listed, const char* name, size_t length) {
  return listed.rule == ListedNameRule::kBytes ? HashBytes(name, length) : FoldedHash(name, length);
}

void GiveUp(ListedNames& listed) {
  listed.keeping = false;
  listed.hashes = std::vector<uint64_t>();
}

}  // namespace

void BeginListedNames(ListedNames& listed, int dirFd) {
  listed = ListedNames{};
  int flags = 0;
  bool casefold = ioctl(dirFd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0;
  struct statfs volume;
  if (fstatfs(dirFd, &volume) != 0) return;
  switch (volume.f_type) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
      listed.rule = casefold ? ListedNameRule::kAsciiFolded : ListedNameRule::kBytes;
      break;
    case EXFAT_SUPER_MAGIC:
      listed.rule = ListedNameRule::kAsciiFolded;
      break;
    default:
      return;
  }
  listed.keeping = true;
}

void NoteListedName(ListedNames& listed, const char* name) {
  if (!listed.keeping) return;
  size_t length = std::strlen(name);
  if (listed.rule == ListedNameRule::kAsciiFolded && !IsAscii(name, length)) {
    GiveUp(listed);
    return;
  }
  try {
    listed.hashes.push_back(HashOf(listed, name, length));
  } catch (const std::bad_alloc&) {
    GiveUp(listed);  // the disk is asked, as without the names
  }
}

void FinishListedNames(ListedNames& listed) {
  if (!listed.keeping) return;
  listed.keeping = false;
  size_t blocks = listed.hashes.size() / 32 + 1;  // 16 bits a name
  try {
    listed.filter.assign(blocks * kBlockWords, 0);
  } catch (const std::bad_alloc&) {
    GiveUp(listed);
    return;
  }
  for (uint64_t hash : listed.hashes) {
    uint64_t* block = listed.filter.data() + BlockOf(listed, hash);
    uint64_t bits = Mix(hash);
    for (int i = 0; i < kBitsPerName; ++i, bits >>= 9) block[(bits & 511) >> 6] |= uint64_t{1} << (bits & 63);
  }
  listed.hashes = std::vector<uint64_t>();
  listed.complete = true;
}

void RestartListedNames(ListedNames& listed) {
  ListedNameRule rule = listed.rule;
  listed = ListedNames{};
  listed.rule = rule;
  listed.keeping = rule != ListedNameRule::kUnknown;
}

bool MayBeListed(const ListedNames& listed, const char* name, size_t length) {
  if (!listed.complete) return true;
  if (listed.rule == ListedNameRule::kAsciiFolded && !IsAscii(name, length)) return true;
  uint64_t hash = HashOf(listed, name, length);
  const uint64_t* block = listed.filter.data() + BlockOf(listed, hash);
  uint64_t bits = Mix(hash);
  for (int i = 0; i < kBitsPerName; ++i, bits >>= 9) {
    if ((block[(bits & 511) >> 6] & (uint64_t{1} << (bits & 63))) == 0) return false;
  }
  return true;
}
