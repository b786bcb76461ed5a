// The POSIX directory search: the names of one directory that match the
// pattern; what a preview may ask of the directory; and the subdirectories
// that a walk enters.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/platform_posix.h"

namespace {

// The same entry under both names (a case-only change on a case-insensitive
// file system): the same inode, which no second hard link shares.
bool IsSameEntry(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && (S_ISDIR(a.st_mode) || a.st_nlink == 1);
}

class PosixSearch : public DirectorySearch {
 public:
  // The locale stays as it is for the whole search, so the character type
  // to match under is decided once, not for every entry.
  PosixSearch(DIR* dir, std::string namePattern, dev_t startDevice)
      : dir_(dir), namePattern_(std::move(namePattern)), matchLocale_(UnderUtf8Locale()), startDevice_(startDevice) {}
  ~PosixSearch() override { closedir(dir_); }

  bool NextName(char* name, size_t capacity) override {
    if (namesHeld_) return NextHeldName(name, capacity);
    while (const dirent* entry = readdir(dir_)) {
      NoteForCaseProbe(caseProbe_, entry->d_name);
      if (!MatchUnder(matchLocale_, namePattern_.c_str(), entry->d_name)) continue;
      size_t length = std::strlen(entry->d_name);
      if (length >= capacity) continue;  // a name no name buffer holds is passed over
      std::memcpy(name, entry->d_name, length + 1);
      return true;
    }
    return false;
  }

  // Names are bytes here, given as they are stored.
  NameExactness NameIsExact() override { return NameExactness::kExact; }

  RenameResult Rename(const char* from, const char* to) override {
    int dirFd = dirfd(dir_);
    RenameResult result;
    result.kind = RenameWithoutReplacing(dirFd, from, to);
    if (result.kind == RenameOutcome::kLeftWithBothNames) {
      result.strandedAs = from;
      result.secondName = to;
    } else if (result.kind == RenameOutcome::kTaken && NamesSameEntry(from, to)) {
      result = RenameThroughTemporaryName(dirFd, from, to);
    }
    NoteOutcome(from, to, result);
    return result;
  }

  bool EntryExists(const char* name) override {
    struct stat st;
    return fstatat(dirfd(dir_), name, &st, AT_SYMLINK_NOFOLLOW) == 0;
  }

  // The same inode (where the file system gives one entry one number), or
  // names equal but for letter case while the directory holds no entry of
  // exactly the new name: a directory that folds case cannot hold two such
  // names, and one that does not would hold `to` itself.
  bool NamesSameEntry(const char* from, const char* to) override {
    struct stat a, b;
    int dirFd = dirfd(dir_);
    if (fstatat(dirFd, from, &a, AT_SYMLINK_NOFOLLOW) != 0 || fstatat(dirFd, to, &b, AT_SYMLINK_NOFOLLOW) != 0) {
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
    return fstatat(dirfd(dir_), from, &entry, AT_SYMLINK_NOFOLLOW) == 0 && entry.st_uid == geteuid();
  }

  // Byte for byte where the directory tells letter case apart; else without
  // regard to it, as the same-entry rule compares. Decided on the first
  // question, from the names read.
  void NameKey(const char* name, std::string& key) const override {
    if (!foldingKnown_) {
      foldingKnown_ = true;
      foldsCase_ = DirectoryFoldsCase(dirfd(dir_), caseProbe_);
    }
    if (foldsCase_) {
      LetterCaseKey(name, key);
    } else {
      key.assign(name);
    }
  }

  // Hidden directories (a name that begins with ".", so "." and ".." too),
  // symbolic links and mount points of other file systems are not entered.
  //
  // A directory without subdirectories is read once: the walk enters
  // nothing below it, so its matching names are kept from this reading, up
  // to kMostNamesHeld bytes of them, and NextName gives them without reading
  // the directory again (on tmpfs a second reading of the 1,000 last-level
  // directories of the benchmark's tree cost 7 % of its time). Any other
  // directory is read again after the walk has been below it, so that the
  // walk holds the names of one directory at a time.
  bool ReadSubdirectories(std::vector<std::string>& names) override {
    names.clear();
    caseProbe_ = CaseProbe();
    bool holding = true;
    int dirFd = dirfd(dir_);
    errno = 0;
    while (const dirent* entry = readdir(dir_)) {
      if (holding) holding = HoldName(entry->d_name);
      if (entry->d_name[0] == '.' || (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN)) continue;
      struct stat st;
      if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
          st.st_dev == startDevice_) {
        names.push_back(entry->d_name);
      }
      errno = 0;
    }
    if (errno != 0) return false;
    subdirectories_ = names;
    namesHeld_ = holding && names.empty();
    if (!namesHeld_) {
      held_ = std::vector<char>();
      caseProbe_ = CaseProbe();
      rewinddir(dir_);  // for the names that NextName reads after the walk
    }
    return true;
  }

  // Opened without following a link that took the directory's place since
  // it was read, and refused if a mount did.
  std::unique_ptr<DirectorySearch> OpenSubdirectory(size_t index) override {
    int fd = openat(dirfd(dir_), subdirectories_[index].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    DIR* dir = fstat(fd, &st) == 0 && st.st_dev == startDevice_ ? fdopendir(fd) : nullptr;
    if (dir == nullptr) {
      close(fd);
      return nullptr;
    }
    return std::unique_ptr<DirectorySearch>(new PosixSearch(dir, namePattern_, startDevice_));
  }

 private:
  static constexpr size_t kMostNamesHeld = 256 * 1024;

  // Keeps `name` when it matches, for NextName; false once the names kept
  // would pass kMostNamesHeld.
  bool HoldName(const char* name) {
    NoteForCaseProbe(caseProbe_, name);
    if (!MatchUnder(matchLocale_, namePattern_.c_str(), name)) return true;
    size_t length = std::strlen(name);
    if (held_.size() + length + 1 > kMostNamesHeld) {
      held_ = std::vector<char>();
      return false;
    }
    held_.insert(held_.end(), name, name + length + 1);
    return true;
  }

  bool NextHeldName(char* name, size_t capacity) {
    while (nextHeld_ < held_.size()) {
      const char* found = held_.data() + nextHeld_;
      size_t length = std::strlen(found);
      nextHeld_ += length + 1;
      if (length >= capacity) continue;  // a name no name buffer holds is passed over
      std::memcpy(name, found, length + 1);
      return true;
    }
    held_ = std::vector<char>();
    return false;
  }

  // Asked once, on the first question: renaming needs the right to write to
  // and search the directory, on a file system mounted for writing, and a
  // new name no longer than the file system holds.
  void LearnRights() {
    rightsKnown_ = true;
    int dirFd = dirfd(dir_);
    struct statvfs volume;
    bool readOnly = fstatvfs(dirFd, &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0;
    directoryWritable_ = !readOnly && faccessat(dirFd, ".", W_OK | X_OK, AT_EACCESS) == 0;
    long longest = fpathconf(dirFd, _PC_NAME_MAX);
    if (longest > 0) longestName_ = static_cast<size_t>(longest);
    struct stat st;
    uid_t user = geteuid();
    stickyRuleApplies_ = fstat(dirFd, &st) == 0 && (st.st_mode & S_ISVTX) != 0 && user != 0 && st.st_uid != user;
  }

  // The names the directory holds, exactly as stored: read once, on the
  // first question that needs them, then kept current by this search's own
  // renames, so that no entry costs a reading of the directory.
  void ReadListing() {
    listingRead_ = true;
    int fd = openat(dirfd(dir_), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* again = fd < 0 ? nullptr : fdopendir(fd);
    if (again == nullptr) {
      if (fd >= 0) close(fd);
      return;
    }
    errno = 0;
    while (const dirent* entry = readdir(again)) listing_.insert(entry->d_name);
    listingComplete_ = errno == 0;
    closedir(again);
  }

  // The names the entry `from` bears after the rename to `to`.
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

  DIR* dir_;
  std::string namePattern_;  // the pattern's last component
  locale_t matchLocale_;
  dev_t startDevice_;  // the walk enters no other file system
  std::vector<std::string> subdirectories_;  // as ReadSubdirectories gave them last
  bool namesHeld_ = false;  // NextName gives `held_`, kept by ReadSubdirectories
  std::vector<char> held_;  // matching names, one after another with their zeros
  size_t nextHeld_ = 0;
  bool listingRead_ = false;
  bool listingComplete_ = false;
  std::unordered_set<std::string> listing_;
  bool rightsKnown_ = false;
  bool directoryWritable_ = false;
  bool stickyRuleApplies_ = false;
  size_t longestName_ = static_cast<size_t>(-1);  // unknown: no limit foreseen
  CaseProbe caseProbe_;  // of the names read
  mutable bool foldingKnown_ = false;
  mutable bool foldsCase_ = false;
};

}  // namespace

std::unique_ptr<DirectorySearch> OpenPosixSearch(const char* directory, const char* namePattern) {
  DIR* dir = opendir(directory);
  if (dir == nullptr) return nullptr;
  struct stat st;
  if (fstat(dirfd(dir), &st) != 0) {
    closedir(dir);
    return nullptr;
  }
  return std::unique_ptr<DirectorySearch>(new PosixSearch(dir, namePattern, st.st_dev));
}
