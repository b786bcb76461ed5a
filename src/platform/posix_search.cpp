// The POSIX directory search: the names of one directory that match the
// pattern, and the subdirectories that a walk enters. Its renamer
// (posix_rename.cpp) acts on the same open directory.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform_posix.h"

namespace {

class PosixSearch : public DirectorySearch {
 public:
  // The locale stays as it is for the whole search, so the character type
  // to match under is decided once, not for every entry.
  // The walk's start owns the count of readings that all its folders share.
  // `fd` is the folder of `step`, open.
  PosixSearch(int fd, std::string namePattern, const WalkStart& start, WalkStep step)
      : namePattern_(std::move(namePattern)),
        matchLocale_(UnderUtf8Locale()),
        start_(start),
        step_(std::move(step)) {
    StartListing(listing_, fd);
    step_.fd = fd;
    step_.listing = &listing_;
    if (step_.parent == nullptr) {
      start_.readings = &readings_;
      start_.fileSystem = &fileSystem_;
      start_.held = &openFolders_;
      LearnHeldBound(openFolders_);
    }
    HoldFolder(start_, step_);
    renamer_ = PosixRenamerIn(start_, step_);
  }
  ~PosixSearch() override {
    renamer_.reset();
    ReleaseFolder(start_, step_);
  }

  bool NextName(char* name, size_t capacity) override {
    ++*start_.readings;
    if (namesHeld_) return NextHeldName(name, capacity);
    if (!namesBegun_ && keepListed_) RestartListedNames(listed_);
    namesBegun_ = true;
    Fd();  // the listing reads through it, opened again where the walk closed it
    const dirent64* entry = nullptr;
    while ((entry = NextListed(listing_)) != nullptr) {
      NoteListedName(listed_, entry->d_name);
      if (!MatchUnder(matchLocale_, namePattern_.c_str(), entry->d_name)) continue;
      size_t length = std::strlen(entry->d_name);
      if (length >= capacity) continue;  // a name no name buffer holds is passed over
      std::memcpy(name, entry->d_name, length + 1);
      return true;
    }
    if (!listing_.failed) FinishListedNames(listed_);
    return false;
  }

  // Names are bytes here, given as they are stored.
  NameExactness NameIsExact() override { return NameExactness::kExact; }

  // Decided on the first question: only a preview and the undo ask, so a
  // run asks the system nothing about it.
  bool FoldsCase() const override {
    if (foldsCase_ == FoldingKnown::kNotAsked) {
      foldsCase_ = DirectoryFoldsCase(Fd(), *start_.fileSystem) ? FoldingKnown::kFolds : FoldingKnown::kTellsApart;
    }
    return foldsCase_ == FoldingKnown::kFolds;
  }

  // Byte for byte where the directory tells letter case apart; else without
  // regard to it, as the same-entry rule compares.
  void NameKey(const char* name, std::string& key) const override {
    if (FoldsCase()) {
      LetterCaseKey(name, key);
    } else {
      key.assign(name);
    }
  }

  DirectoryRenamer& Renamer() override { return *renamer_; }

  // Asked before the directory is read; a reading already begun is not
  // complete for it.
  void KeepListedNames() override {
    if (keepListed_ || namesBegun_ || namesHeld_) return;
    keepListed_ = true;
    BeginListedNames(listed_, Fd());
  }

  bool MayHoldName(const char* name, size_t length) const override { return MayBeListed(listed_, name, length); }

  // Hidden directories (a name that begins with ".", so "." and ".." too),
  // symbolic links, mount points and folders already on the path from the
  // start are not entered. An entry listed as a directory is given as it
  // is: its open tells whether it is a mount or a folder on the path
  // (OpenSubdirectory). An entry of no listed kind is asked about; when the
  // system cannot tell, it is given, so that the walk says it could not
  // enter it.
  //
  // Asked before any name, the subdirectories are read through the search's
  // own stream: a directory without subdirectories is then read once, as
  // the walk enters nothing below it, so its matching names are kept from
  // this reading, up to kMostNamesHeld bytes of them, and NextName gives
  // them without reading the directory again. Any other directory is read
  // again after the walk has been below it, so that the walk holds the names
  // of one directory at a time. Asked later, they are read through a stream
  // of their own.
  bool ReadSubdirectories(std::vector<Subdirectory>& subdirectories) override {
    subdirectories.clear();
    ++*start_.readings;
    bool own = namesBegun_ || namesHeld_;
    int folder = Fd();
    Listing again;
    Listing* listing = &listing_;
    if (own) {
      int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) return false;
      StartListing(again, fd);
      listing = &again;
    }
    bool holding = !own;
    while (const dirent64* entry = NextListed(*listing)) {
      if (!own) NoteListedName(listed_, entry->d_name);
      if (holding) holding = HoldName(entry->d_name);
      if (entry->d_name[0] == '.' || (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN)) continue;
      if (entry->d_type == DT_DIR ||
          KindOfSubdirectory(folder, entry->d_name, start_, step_) != SubdirectoryKind::kPassedOver) {
        subdirectories.push_back(Subdirectory{entry->d_name, subdirectories.size()});
      }
    }
    bool complete = !listing->failed;
    if (own) {
      close(again.fd);
      return complete;
    }
    if (!complete) {
      held_ = std::vector<char>();
      return false;
    }
    namesHeld_ = holding && subdirectories.empty();
    if (namesHeld_) {
      FinishListedNames(listed_);
    } else {
      held_ = std::vector<char>();
      // For the names that NextName reads after the walk; the reading's
      // room is made again then, not kept while the walk is below.
      listing_.buffer.reset();
      if (!RewindListing(listing_)) return false;
    }
    return true;
  }

  std::unique_ptr<DirectorySearch> OpenSubdirectory(const Subdirectory& subdirectory, bool* passedOver) override {
    return OpenByName(subdirectory.name, passedOver);
  }

  // The renames act through the open folder, wherever it is now.
  bool StillAtItsPath() override { return StillOnItsPath(start_, step_); }

  // A folder of the undo's report, entered by its exact name by the walk's
  // own rules; a hidden name is not one that the walk entered, and neither
  // is a name of no entry, of a file or of a link.
  std::unique_ptr<DirectorySearch> EnterSubdirectory(const char* name, bool* passedOver) override {
    *passedOver = true;
    if (name[0] == 0 || name[0] == '.' || std::strchr(name, '/') != nullptr) return nullptr;
    int openError = 0;
    std::unique_ptr<DirectorySearch> below = OpenByName(name, passedOver, &openError);
    if (openError == ENOENT || openError == ENOTDIR || openError == ELOOP) *passedOver = true;
    return below;
  }

 private:
  enum class FoldingKnown : unsigned char { kNotAsked, kFolds, kTellsApart };

  // Opened by its name without following a link that took the directory's
  // place since it was read, and passed over (`*passedOver`) if a mount or
  // a folder on the path did; `*openError`, where given, is the open's errno
  // when the open failed.
  std::unique_ptr<DirectorySearch> OpenByName(const std::string& name, bool* passedOver, int* openError = nullptr) {
    *passedOver = false;
    int fd = openat(Fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if (openError != nullptr) *openError = errno;
      return nullptr;
    }
    WalkStep step;
    step.parent = &step_;
    step.depth = step_.depth + 1;
    step.name = name;
    SubdirectoryKind kind = MayEnterOpened(fd, start_, step_, step);
    if (kind != SubdirectoryKind::kEntered) {
      *passedOver = kind == SubdirectoryKind::kPassedOver;
      close(fd);
      return nullptr;
    }
    return std::unique_ptr<DirectorySearch>(new PosixSearch(fd, namePattern_, start_, std::move(step)));
  }

  static constexpr size_t kMostNamesHeld = 256 * 1024;

  // Keeps `name` when it matches, for NextName; false once the names kept
  // would pass kMostNamesHeld.
  bool HoldName(const char* name) {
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

  // The folder's descriptor, opened again where the walk closed it; the
  // listing follows it.
  int Fd() const { return FolderDescriptor(start_, step_); }

  Listing listing_;  // NextName's reading, and ReadSubdirectories' before it
  std::string namePattern_;  // the pattern's last component
  locale_t matchLocale_;
  WalkStart start_;  // the walk enters no other mount
  WalkStep step_;    // this folder on the walk's path; its parent's outlives it
  uint64_t readings_ = 0;         // the walk's count, where this is its start
  FileSystemFacts fileSystem_;    // the walk's, where this is its start
  HeldFolders openFolders_;       // the walk's, where this is its start
  mutable FoldingKnown foldsCase_ = FoldingKnown::kNotAsked;
  std::unique_ptr<DirectoryRenamer> renamer_;
  bool namesBegun_ = false;  // NextName has read from the search's own stream
  bool namesHeld_ = false;   // NextName gives `held_`, kept by ReadSubdirectories
  std::vector<char> held_;   // matching names, one after another with their zeros
  size_t nextHeld_ = 0;
  bool keepListed_ = false;  // KeepListedNames was asked
  ListedNames listed_;       // every name of the reading that NextName gives
};

}  // namespace

std::unique_ptr<DirectorySearch> OpenPosixSearch(const char* directory, const char* namePattern) {
  int fd = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  WalkStart start;
  WalkStep step;
  if (!LearnWalkStart(fd, start, step)) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<DirectorySearch>(new PosixSearch(fd, namePattern, start, std::move(step)));
}
