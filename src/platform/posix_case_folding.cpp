// Whether a directory takes names that differ in letter case only for one
// name, so that the preview compares names as the directory does.
//
// The directory itself is asked first: an entry whose name has a spelling
// in other letter case is looked up by that spelling. When the directory
// answers to it while its reading gave no entry of that name, it folds
// case (the test by which a rename takes a change of case for the same
// entry, which holds on FUSE file systems that give one entry another inode
// number under each spelling); when it has no entry of that name, it tells
// case apart. Only where the names read give no such spelling (or the
// look-ups fail) do the directory's casefold attribute (ext4, f2fs, tmpfs)
// and the file system's type (FAT and exFAT by the kernel's drivers) decide;
// failing those, names are told apart byte for byte, as the rename's test
// would take two names without such an answer.

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/platform_posix.h"

namespace {

enum class Answer { kFolds, kTellsApart, kUnknown };

Answer AskDirectory(int dirFd, const CaseProbe& probe) {
  struct stat st;
  if (probe.name.empty() || fstatat(dirFd, probe.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return Answer::kUnknown;
  }
  if (fstatat(dirFd, probe.variant.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    return probe.variantListed ? Answer::kTellsApart : Answer::kFolds;
  }
  return errno == ENOENT ? Answer::kTellsApart : Answer::kUnknown;
}

bool HasCasefoldAttribute(int dirFd) {
  int flags = 0;
  return ioctl(dirFd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0;
}

bool OnFileSystemThatFoldsCase(int dirFd) {
  struct statfs volume;
  if (fstatfs(dirFd, &volume) != 0) return false;
  return volume.f_type == MSDOS_SUPER_MAGIC || volume.f_type == EXFAT_SUPER_MAGIC;
}

}  // namespace

// A name of ASCII bytes alone needs no locale to tell whether it has a
// letter; the names beyond ASCII asked about are bounded, so that a
// directory of names without letter case is read no slower than any other.
void NoteForCaseProbe(CaseProbe& probe, const char* name) {
  constexpr int kMostNamesBeyondAscii = 64;
  if (!probe.name.empty()) {
    if (!probe.variantListed && std::strcmp(probe.variant.c_str(), name) == 0) probe.variantListed = true;
    return;
  }
  if (probe.namesBeyondAscii == kMostNamesBeyondAscii) return;  // given up
  bool ascii = true, letter = false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p) {
    if (*p >= 0x80) ascii = false;
    if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')) letter = true;
  }
  if (ascii && !letter) return;
  if (!ascii) ++probe.namesBeyondAscii;
  if (OtherLetterCase(name, probe.variant)) probe.name = name;
}

bool DirectoryFoldsCase(int dirFd, const CaseProbe& probe) {
  switch (AskDirectory(dirFd, probe)) {
    case Answer::kFolds:
      return true;
    case Answer::kTellsApart:
      return false;
    case Answer::kUnknown:
      break;
  }
  return HasCasefoldAttribute(dirFd) || OnFileSystemThatFoldsCase(dirFd);
}
