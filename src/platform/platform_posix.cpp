// The POSIX platform layer. File names, arguments and the terminal share one
// encoding here, so the code page preparation converts nothing.

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>
#include <unordered_set>
#include <utility>

#include "platform/platform.h"
#include "platform/platform_posix.h"

int CodePageOfCodeset(const char* codeset) {
  std::string key;  // upper case, without '-' and '_'
  for (const char* p = codeset; *p != 0; ++p) {
    if (*p == '-' || *p == '_') continue;
    key.push_back(*p >= 'a' && *p <= 'z' ? static_cast<char>(*p - 'a' + 'A') : *p);
  }
  struct Known {
    const char* key;
    int codePage;
  };
  // The C/POSIX locale's codeset counts as UTF-8: modern tools treat its bytes so.
  static const Known kKnown[] = {
      {"SHIFTJIS", 932}, {"SJIS", 932},   {"CP932", 932},  {"WINDOWS31J", 932},
      {"GBK", 936},      {"CP936", 936},  {"EUCKR", 949},  {"CP949", 949},
      {"UHC", 949},      {"BIG5", 950},   {"CP950", 950},  {"JOHAB", 1361},
      {"UTF8", 65001},   {"ANSIX3.41968", 65001},
  };
  for (const Known& known : kKnown) {
    if (key == known.key) return known.codePage;
  }
  return 0;
}

namespace {

// The model of the locale's codeset, which stands for the system's ANSI code
// page here.
CharModel ModelOfLocale() {
  std::setlocale(LC_CTYPE, "");
  int codePage = CodePageOfCodeset(nl_langinfo(CODESET));
  if (codePage != 0 || MB_CUR_MAX != 2) return ModelForCodePage(codePage, nullptr);
  // Another codeset of at most two bytes a character: its lead bytes are the
  // bytes that the C library takes as the start of an incomplete character.
  bool leadBytes[256] = {};
  bool doubleByte = false;
  for (int b = 1; b < 256; ++b) {
    char byte = static_cast<char>(b);
    std::mbstate_t state{};
    wchar_t wide;
    if (std::mbrtowc(&wide, &byte, 1, &state) == static_cast<size_t>(-2)) {
      leadBytes[b] = true;
      doubleByte = true;
    }
  }
  return ModelForCodePage(0, doubleByte ? leadBytes : nullptr);
}

// In the ISO 8859 codesets the bytes 0x80-0x9F are the C1 controls
// U+0080-U+009F themselves.
bool LocaleMapsHighBytesToControls() {
  if (MB_CUR_MAX != 1) return false;
  for (int b = 0x80; b <= 0x9F; ++b) {
    char byte = static_cast<char>(b);
    std::mbstate_t state{};
    wchar_t wide;
    if (std::mbrtowc(&wide, &byte, 1, &state) != 1 || wide != static_cast<wchar_t>(b)) return false;
  }
  return true;
}

}  // namespace

// The C and POSIX locales have a single-byte character type, while their
// names count as UTF-8 (see CodePageOfCodeset). There the match runs under a
// UTF-8 character type, so that '?' and '[...]' take whole characters, as /T
// counts them. Nullptr: the process's own locale decides.
// "ANSI_X3.4-1968" is the C library's name for the C locale's codeset.
locale_t UnderUtf8Locale() {
  if (MB_CUR_MAX != 1 || std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") != 0) return nullptr;
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  return utf8;
}

namespace {

// FNM_PERIOD: a leading dot must be matched explicitly, as the shell's glob
// does. `utf8`: the character type to match under (UnderUtf8Locale), or
// nullptr for the process's own.
bool MatchUnder(locale_t utf8, const char* pattern, const char* name) {
  // The commonest pattern is answered here: in a multibyte locale the C
  // library would first widen both texts, for every entry of the directory.
  if (pattern[0] == '*' && pattern[1] == 0) return name[0] != '.';
  if (utf8 == nullptr) return fnmatch(pattern, name, FNM_PERIOD) == 0;
  locale_t previous = uselocale(utf8);
  bool matches = fnmatch(pattern, name, FNM_PERIOD) == 0;
  uselocale(previous);
  return matches;
}

}  // namespace

bool NameMatchesPattern(const char* pattern, const char* name) {
  return MatchUnder(UnderUtf8Locale(), pattern, name);
}

namespace {

// The same entry under both names (a case-only change on a case-insensitive
// file system): the same inode, which no second hard link shares.
bool IsSameEntry(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && (S_ISDIR(a.st_mode) || a.st_nlink == 1);
}

bool RefusesLinks(int error) {
  return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK;
}

// One character of the locale's encoding at `text` (`left` bytes before its
// end), or a byte that forms none as itself: its length, at least 1.
size_t NextChar(const char* text, size_t left, wint_t* c) {
  std::mbstate_t state{};
  wchar_t wide;
  size_t length = std::mbrtowc(&wide, text, left, &state);
  if (length == 0 || length > left) {
    *c = WEOF - 1 - static_cast<unsigned char>(*text);  // no character: stands only for itself
    return 1;
  }
  *c = std::towlower(static_cast<wint_t>(wide));
  return length;
}

}  // namespace

// The C and POSIX locales read names as UTF-8 here too, as the match does.
bool EqualButForLetterCase(const char* a, const char* b) {
  locale_t utf8 = UnderUtf8Locale();
  locale_t previous = utf8 == nullptr ? nullptr : uselocale(utf8);
  size_t leftA = std::strlen(a), leftB = std::strlen(b);
  while (leftA > 0 && leftB > 0) {
    wint_t charA, charB;
    size_t lengthA = NextChar(a, leftA, &charA), lengthB = NextChar(b, leftB, &charB);
    if (charA != charB) break;
    a += lengthA, leftA -= lengthA;
    b += lengthB, leftB -= lengthB;
  }
  if (previous != nullptr) uselocale(previous);
  return leftA == 0 && leftB == 0;
}

RenameOutcome RenameWithoutNoReplaceFlag(int dirFd, const char* from, const char* to) {
  struct stat source;
  if (fstatat(dirFd, from, &source, AT_SYMLINK_NOFOLLOW) != 0) return RenameOutcome::kFailed;
  if (!S_ISDIR(source.st_mode)) {
    // A new link fails atomically when the name is taken.
    if (linkat(dirFd, from, dirFd, to, 0) == 0) {
      if (unlinkat(dirFd, from, 0) == 0) return RenameOutcome::kDone;
      unlinkat(dirFd, to, 0);  // undo: the entry keeps its old name only
      return RenameOutcome::kFailed;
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

namespace {

class PosixSearch : public DirectorySearch {
 public:
  // The locale stays as it is for the whole search, so the character type
  // to match under is decided once, not for every entry.
  PosixSearch(DIR* dir, std::string namePattern)
      : dir_(dir), namePattern_(std::move(namePattern)), matchLocale_(UnderUtf8Locale()) {}
  ~PosixSearch() override { closedir(dir_); }

  bool NextName(char* name, size_t capacity) override {
    while (const dirent* entry = readdir(dir_)) {
      if (!MatchUnder(matchLocale_, namePattern_.c_str(), entry->d_name)) continue;
      size_t length = std::strlen(entry->d_name);
      if (length >= capacity) continue;
      std::memcpy(name, entry->d_name, length + 1);
      return true;
    }
    return false;
  }

  // Names are bytes here, given as they are stored.
  bool NameIsExact() override { return true; }

  bool Rename(const char* from, const char* to, std::string& strandedAs) override {
    int dirFd = dirfd(dir_);
    RenameOutcome outcome = RenameWithoutReplacing(dirFd, from, to);
    if (outcome == RenameOutcome::kTaken && NamesSameEntry(from, to)) {
      outcome = RenameOntoItself(from, to, strandedAs);
    }
    if (outcome != RenameOutcome::kDone) return false;
    NoteRename(from, to);
    return true;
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

 private:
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

  // A rename of an entry onto itself does nothing on Linux, so a change of
  // letter case on a file system that folds case goes through a temporary
  // name in the same directory, each step without replacing anything. When
  // the second step fails the entry steps back; should that fail too,
  // `strandedAs` says where it is.
  RenameOutcome RenameOntoItself(const char* from, const char* to, std::string& strandedAs) {
    int dirFd = dirfd(dir_);
    std::string temporary;
    for (int attempt = 0;; ++attempt) {
      if (attempt == kTemporaryAttempts) return RenameOutcome::kFailed;
      temporary = ".quibr-" + std::to_string(getpid()) + "-" + std::to_string(temporaries_++);
      RenameOutcome first = RenameWithoutReplacing(dirFd, from, temporary.c_str());
      if (first == RenameOutcome::kDone) break;
      if (first == RenameOutcome::kFailed) return first;
    }
    if (RenameWithoutReplacing(dirFd, temporary.c_str(), to) == RenameOutcome::kDone) return RenameOutcome::kDone;
    if (RenameWithoutReplacing(dirFd, temporary.c_str(), from) != RenameOutcome::kDone) {
      strandedAs = temporary;
      NoteRename(from, temporary.c_str());
    }
    return RenameOutcome::kFailed;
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

  void NoteRename(const char* from, const char* to) {
    if (!listingRead_) return;
    listing_.erase(from);
    listing_.insert(to);
  }

  static constexpr int kTemporaryAttempts = 100;

  DIR* dir_;
  std::string namePattern_;  // the pattern's last component
  locale_t matchLocale_;
  bool listingRead_ = false;
  bool listingComplete_ = false;
  std::unordered_set<std::string> listing_;
  unsigned long temporaries_ = 0;
  bool rightsKnown_ = false;
  bool directoryWritable_ = false;
  bool stickyRuleApplies_ = false;
  size_t longestName_ = static_cast<size_t>(-1);  // unknown: no limit foreseen
};

// The first request to stop that arrived, 0 while none has.
volatile sig_atomic_t stopSignal = 0;

void NoteStopRequest(int signal) {
  if (stopSignal == 0) stopSignal = signal;
}

class PosixPlatform : public Platform {
 public:
  PosixPlatform()
      : model_(ModelOfLocale()),
        highControls_(model_.charSet == CharSet::kSingleByte && LocaleMapsHighBytesToControls()) {}

  // File names, arguments and the terminal share one encoding here, so
  // there is nothing to convert.
  void PrepareArguments(int&, char**&) override {}
  bool ArgumentsHeldExactly() const override { return true; }

  const CharModel& NameModel() const override { return model_; }

  bool StandardOutputIsTerminal() const override { return isatty(STDOUT_FILENO) == 1; }

  bool HighBytesAreControls() const override { return highControls_; }

  bool ShellExpandsWildcards() const override { return true; }

  bool IsPathSeparator(char c) const override { return c == '/'; }

  // Names are byte strings here.
  void NameKey(const char* name, std::string& key) const override { key.assign(name); }

  void CatchSignals() override {
    signal(SIGPIPE, SIG_IGN);
    struct sigaction note = {};
    note.sa_handler = NoteStopRequest;
    sigemptyset(&note.sa_mask);
    note.sa_flags = SA_RESTART;  // a write or a rename under way goes on
    for (int stop : {SIGINT, SIGTERM, SIGHUP}) {
      // A signal ignored from the start stays ignored, as nohup and a
      // background job expect.
      struct sigaction before;
      if (sigaction(stop, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) sigaction(stop, &note, nullptr);
    }
  }

  bool StopRequested() const override { return stopSignal != 0; }

  void EndIfStopRequested() override {
    int stop = stopSignal;
    if (stop == 0) return;
    signal(stop, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, stop);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(stop);
    _exit(128 + stop);  // not reached: the default action ends the process
  }

  std::unique_ptr<DirectorySearch> StartSearch(const char* pattern, char* name,
                                               size_t capacity) override {
    const char* slash = std::strrchr(pattern, '/');
    const char* component = slash == nullptr ? pattern : slash + 1;
    if (*component == 0) return nullptr;
    std::string directory = ".";
    if (slash != nullptr) directory.assign(pattern, slash == pattern ? 1 : slash - pattern);
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr) return nullptr;
    std::unique_ptr<DirectorySearch> search(new PosixSearch(dir, component));
    if (!search->NextName(name, capacity)) return nullptr;
    return search;
  }

  bool MapLetterCase(const char* text, bool upper, char* result, size_t capacity) const override {
    return MapLetterCaseInLocale(model_, text, upper, result, capacity);
  }

 private:
  CharModel model_;
  bool highControls_;
};

}  // namespace

std::unique_ptr<Platform> SystemPlatform() { return std::unique_ptr<Platform>(new PosixPlatform); }
