// How the POSIX layer renames without ever replacing an entry: one
// renameat2 with RENAME_NOREPLACE where the file system takes it, a new hard
// link and the removal of the old name where it does not, a check and then
// the rename where it has no links either, and a change of letter case on a
// file system that folds case through a temporary name; and the renamer of a
// directory, which asks before a rename what a preview asks.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>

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

// The same entry under both names (a case-only change on a case-insensitive
// file system): the same inode, which no second hard link shares.
bool IsSameEntry(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && (S_ISDIR(a.st_mode) || a.st_nlink == 1);
}

// The process never changes its user: asked once.
uid_t EffectiveUser() {
  static const uid_t user = geteuid();
  return user;
}

class PosixRenamer : public DirectoryRenamer {
 public:
  PosixRenamer(const WalkStart& start, const WalkStep& folder)
      : start_(start), folder_(folder), fileSystem_(*start.fileSystem), owner_(folder.owner) {}

  RenameResult Rename(const char* from, const char* to) override {
    RenameResult result;
    result.kind = RenameWithoutReplacing(DirFd(), from, to);
    if (result.kind == RenameOutcome::kLeftWithBothNames) {
      result.strandedAs = from;
      result.secondName = to;
    } else if (result.kind == RenameOutcome::kTaken && NamesSameEntry(from, to)) {
      result = RenameThroughTemporaryName(DirFd(), from, to);
    }
    NoteOutcome(from, to, result);
    return result;
  }

  bool EntryExists(const char* name) override {
    struct stat st;
    return fstatat(DirFd(), name, &st, AT_SYMLINK_NOFOLLOW) == 0;
  }

  // The same inode (where the file system gives one entry one number), or
  // names equal but for letter case while the directory holds no entry of
  // exactly the new name: a directory that folds case cannot hold two such
  // names, and one that does not would hold `to` itself.
  bool NamesSameEntry(const char* from, const char* to) override {
    struct stat a, b;
    if (fstatat(DirFd(), from, &a, AT_SYMLINK_NOFOLLOW) != 0 || fstatat(DirFd(), to, &b, AT_SYMLINK_NOFOLLOW) != 0) {
      return false;
    }
    if (IsSameEntry(a, b)) return true;
    if (!EqualButForLetterCase(from, to)) return false;
    if (!listingRead_) ReadListing();
    return listingComplete_ && listing_.count(to) == 0;
  }

  bool MayRename(const char* from, const char* to) override {
    if (!rightsKnown_) LearnRights();
    if (!directoryWritable_ || std::strlen(to) > longestName_) return false;
    if (!stickyRuleApplies_) return true;
    // In a sticky directory only the owner of an entry (or of the directory)
    // may rename it.
    struct stat entry;
    return fstatat(DirFd(), from, &entry, AT_SYMLINK_NOFOLLOW) == 0 && entry.st_uid == EffectiveUser();
  }

 private:
  // Asked once, on the first question: renaming needs the right to write to
  // and search the directory (asked of the folder, as rights may come from
  // an access list), on a file system mounted for writing, and a new name
  // no longer than the file system holds (both asked once for the walk's
  // file system); the folder's mode and owner come from the walk's statx
  // of it, where it gave them.
  void LearnRights() {
    rightsKnown_ = true;
    const FileSystemFacts& facts = LearnFileSystem(DirFd(), fileSystem_);
    directoryWritable_ = !facts.readOnly && faccessat(DirFd(), ".", W_OK | X_OK, AT_EACCESS) == 0;
    longestName_ = facts.longestName;
    FolderOwner owner = owner_;
    struct stat st;
    if (!owner.known && fstat(DirFd(), &st) == 0) owner = FolderOwner{true, st.st_mode, st.st_uid};
    uid_t user = EffectiveUser();
    stickyRuleApplies_ = owner.known && (owner.mode & S_ISVTX) != 0 && user != 0 && owner.uid != user;
  }

  // The names the directory holds, exactly as stored: read once, on the
  // first question that needs them, then kept current by this renamer's
  // own renames, so that no entry costs a reading of the directory.
  void ReadListing() {
    listingRead_ = true;
    int fd = openat(DirFd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* again = fd < 0 ? nullptr : fdopendir(fd);
    if (again == nullptr) {
      if (fd >= 0) close(fd);
      return;
    }
    // errno is set before each readdir, which alone tells its end from a
    // failure by it: the insertion may leave it set.
    const dirent* entry = nullptr;
    for (errno = 0; (entry = readdir(again)) != nullptr; errno = 0) listing_.insert(entry->d_name);
    listingComplete_ = errno == 0;
    closedir(again);
  }

  // The names the entry `from` bears after its rename to `to`.
  void NoteOutcome(const char* from, const char* to, const RenameResult& result) {
    if (!listingRead_) return;
    if (result.kind == RenameOutcome::kDone) {
      listing_.erase(from);
      listing_.insert(to);
    } else if (!result.strandedAs.empty()) {
      listing_.erase(from);
      listing_.insert(result.strandedAs);
      if (!result.secondName.empty()) listing_.insert(result.secondName);
    }
  }

  // The folder's descriptor, opened again where the walk closed it.
  int DirFd() const { return FolderDescriptor(start_, folder_); }

  const WalkStart& start_;
  const WalkStep& folder_;
  FileSystemFacts& fileSystem_;
  const FolderOwner& owner_;
  bool listingRead_ = false;
  bool listingComplete_ = false;
  std::unordered_set<std::string> listing_;
  bool rightsKnown_ = false;
  bool directoryWritable_ = false;
  bool stickyRuleApplies_ = false;
  size_t longestName_ = static_cast<size_t>(-1);
};

}  // namespace

std::unique_ptr<DirectoryRenamer> PosixRenamerIn(const WalkStart& start, const WalkStep& folder) {
  return std::unique_ptr<DirectoryRenamer>(new PosixRenamer(start, folder));
}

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
