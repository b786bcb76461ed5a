// Whether a directory takes names that differ in letter case only for one
// name, so that the preview compares names as the directory does. Decided
// on the first question of a preview or the undo; a run never asks.
//
// The file system's type (FAT and exFAT by the kernel's drivers fold case;
// btrfs tells it apart) and, where the type has one, the directory's
// casefold attribute (ext2 to ext4, tmpfs and f2fs fold case only with it)
// decide where they can; the type is asked once for the walk. Elsewhere (FUSE, network file systems, XFS made to fold
// ASCII) the directory itself is asked: an entry whose name has a spelling
// in other letter case is looked up by that spelling. When the directory
// answers to it while its reading gives no entry of that name, it folds
// case (the test by which a rename takes a change of case for the same
// entry, which holds on FUSE file systems that give one entry another inode
// number under each spelling); when it has no entry of that name, it tells
// case apart. Without such an answer names are told apart byte for byte, as
// the rename's test would take two names without one.
//
// Only the other spelling of ASCII letters is certain to be folded by a file
// system that folds case: beyond ASCII each has a table of its own (exFAT
// through FUSE does not take "XS" for "x" and U+017F, the long s, which
// towupper makes S). So a name is spelt with its ASCII letters alone in
// other case, and a name without one is asked about only where no name of
// the directory has one; there a look-up that finds no entry, or finds one
// listed as an entry of its own, tells nothing.

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/platform_posix.h"

namespace {

// Reads the directory through a stream of its own until a name with an
// ASCII letter is found (to its end where there is none), and to its end when
// the probed name's other spelling is an entry too (to tell whether it is
// listed as one).
CaseAnswer AskDirectory(int dirFd) {
  int fd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
  if (dir == nullptr) {
    if (fd >= 0) close(fd);
    return CaseAnswer::kUnknown;
  }
  CaseProbe probe;
  const dirent* entry = nullptr;
  while (!probe.ascii && (entry = readdir(dir)) != nullptr) NoteForCaseProbe(probe, entry->d_name);
  CaseAnswer answer = CaseAnswer::kUnknown;
  struct stat st;
  if (!probe.name.empty() && fstatat(dirFd, probe.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (fstatat(dirFd, probe.variant.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      while (!probe.variantListed && (entry = readdir(dir)) != nullptr) NoteForCaseProbe(probe, entry->d_name);
      answer = AnswerOfCaseProbe(probe, true);
    } else if (errno == ENOENT) {
      answer = AnswerOfCaseProbe(probe, false);
    }
  }
  closedir(dir);
  return answer;
}

bool HasCasefoldAttribute(int dirFd) {
  int flags = 0;
  return ioctl(dirFd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0;
}

// The file system's type, where it tells; the casefold attribute where the
// type has one.
CaseAnswer AskFileSystem(int dirFd, FileSystemFacts& fileSystem) {
  const FileSystemFacts& facts = LearnFileSystem(dirFd, fileSystem);
  if (!facts.known) return HasCasefoldAttribute(dirFd) ? CaseAnswer::kFolds : CaseAnswer::kUnknown;
  switch (facts.type) {
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
      return CaseAnswer::kFolds;
    case BTRFS_SUPER_MAGIC:
      return CaseAnswer::kTellsApart;
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
      return HasCasefoldAttribute(dirFd) ? CaseAnswer::kFolds : CaseAnswer::kTellsApart;
    default:
      return HasCasefoldAttribute(dirFd) ? CaseAnswer::kFolds : CaseAnswer::kUnknown;
  }
}

}  // namespace

// A name of ASCII bytes alone needs no locale to tell whether it has a
// letter, nor to spell it in other case (every file system that folds case
// folds ASCII letters); the names beyond ASCII asked about are bounded, so
// that a directory of names without letter case is read no slower than any
// other.
void NoteForCaseProbe(CaseProbe& probe, const char* name) {
  constexpr int kMostNamesBeyondAscii = 64;
  if (!probe.name.empty() && !probe.variantListed && std::strcmp(probe.variant.c_str(), name) == 0) {
    probe.variantListed = true;
  }
  if (probe.ascii) return;
  bool ascii = true, letter = false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p) {
    if (*p >= 0x80) ascii = false;
    if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')) letter = true;
  }
  if (ascii && !letter) return;
  if (ascii) {
    probe.variant.assign(name);
    for (char& c : probe.variant) {
      if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
      } else if (c >= 'A' && c <= 'Z') {
        c = static_cast<char>(c - 'A' + 'a');
      }
    }
  } else {
    if (probe.namesBeyondAscii == kMostNamesBeyondAscii) return;  // given up
    ++probe.namesBeyondAscii;
    std::string variant;
    if (!letter || !OtherLetterCase(name, variant, true)) {
      if (probe.name.empty() && OtherLetterCase(name, probe.variant)) probe.name = name;
      return;
    }
    probe.variant.swap(variant);
  }
  // Its other spelling cannot have been read before it: that would have
  // been the first name with an ASCII letter.
  probe.ascii = true;
  probe.variantListed = false;
  probe.name = name;
}

CaseAnswer AnswerOfCaseProbe(const CaseProbe& probe, bool variantFound) {
  if (variantFound && !probe.variantListed) return CaseAnswer::kFolds;
  return probe.ascii ? CaseAnswer::kTellsApart : CaseAnswer::kUnknown;
}

bool DirectoryFoldsCase(int dirFd, FileSystemFacts& fileSystem) {
  CaseAnswer answer = AskFileSystem(dirFd, fileSystem);
  if (answer == CaseAnswer::kUnknown) answer = AskDirectory(dirFd);
  return answer == CaseAnswer::kFolds;
}
