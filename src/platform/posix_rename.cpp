// How the POSIX layer renames without ever replacing an entry: one
// renameat2 with RENAME_NOREPLACE where the file system takes it, a new hard
// link and the removal of the old name where it does not, a check and then
// the rename where it has no links either, and a change of letter case on a
// file system that folds case through a temporary name.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/platform_posix.h"

namespace {

bool RefusesLinks(int error) {
  return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK;
}

RenameResult Stranded(RenameOutcome kind, const std::string& name, const std::string& second) {
  RenameResult result;
  result.kind = kind;
  result.strandedAs = name;
  result.secondName = second;
  return result;
}

}  // namespace

RenameOutcome RenameWithoutNoReplaceFlag(int dirFd, const char* from, const char* to) {
  struct stat source;
  if (fstatat(dirFd, from, &source, AT_SYMLINK_NOFOLLOW) != 0) return RenameOutcome::kFailed;
  if (!S_ISDIR(source.st_mode)) {
    // A new link fails atomically when the name is taken.
    if (linkat(dirFd, from, dirFd, to, 0) == 0) {
      if (unlinkat(dirFd, from, 0) == 0) return RenameOutcome::kDone;
      // Undone, the entry keeps its old name only.
      return unlinkat(dirFd, to, 0) == 0 ? RenameOutcome::kFailed : RenameOutcome::kLeftWithBothNames;
    }
    if (errno == EEXIST) return RenameOutcome::kTaken;
    if (!RefusesLinks(errno)) return RenameOutcome::kFailed;
  }
  // Directories, and file systems without links: check, then rename. An
  // entry that another process creates under the new name between the check
  // and the rename would be replaced; nothing here can close that gap.
  struct stat target;
  if (fstatat(dirFd, to, &target, AT_SYMLINK_NOFOLLOW) == 0) return RenameOutcome::kTaken;
  if (errno != ENOENT) return RenameOutcome::kFailed;
  return renameat(dirFd, from, dirFd, to) == 0 ? RenameOutcome::kDone : RenameOutcome::kFailed;
}

RenameOutcome RenameWithoutReplacing(int dirFd, const char* from, const char* to) {
  if (renameat2(dirFd, from, dirFd, to, RENAME_NOREPLACE) == 0) return RenameOutcome::kDone;
  switch (errno) {
    case EEXIST:
      return RenameOutcome::kTaken;
    case EINVAL:
    case ENOSYS:
    case ENOTSUP:
#if EOPNOTSUPP != ENOTSUP
    case EOPNOTSUPP:
#endif
      return RenameWithoutNoReplaceFlag(dirFd, from, to);
    default:
      return RenameOutcome::kFailed;
  }
}

RenameResult RenameThroughTemporaryName(int dirFd, const char* from, const char* to) {
  constexpr int kTemporaryAttempts = 100;
  static unsigned long temporaries = 0;  // the process's id and this count make the name
  std::string temporary;
  for (int attempt = 0;; ++attempt) {
    if (attempt == kTemporaryAttempts) return RenameResult{};
    temporary = ".quibr-" + std::to_string(getpid()) + "-" + std::to_string(temporaries++);
    RenameOutcome first = RenameWithoutReplacing(dirFd, from, temporary.c_str());
    if (first == RenameOutcome::kDone) break;
    if (first == RenameOutcome::kLeftWithBothNames) return Stranded(first, from, temporary);
    if (first == RenameOutcome::kFailed) return RenameResult{};
  }
  RenameOutcome second = RenameWithoutReplacing(dirFd, temporary.c_str(), to);
  if (second == RenameOutcome::kDone) return Stranded(second, "", "");
  if (second == RenameOutcome::kLeftWithBothNames) return Stranded(second, temporary, to);
  RenameOutcome back = RenameWithoutReplacing(dirFd, temporary.c_str(), from);
  if (back == RenameOutcome::kLeftWithBothNames) return Stranded(back, from, temporary);
  if (back != RenameOutcome::kDone) return Stranded(RenameOutcome::kLeftAsTemporary, temporary, "");
  return RenameResult{};
}
