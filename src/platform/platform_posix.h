#ifndef QUIBR_PLATFORM_PLATFORM_POSIX_H_
#define QUIBR_PLATFORM_PLATFORM_POSIX_H_

#include <locale.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "rewrite/char_model.h"

// The parts of the POSIX layer, each file one concern, and what of them its
// own tests and the benchmarks reach directly.

// posix_locale.cpp: the locale's encoding, the pattern match, letter case.

// The ANSI code page number that stands for a locale codeset name, or 0
// when the name is none of the built-in ones.
int CodePageOfCodeset(const char* codeset);

// The model of the process's locale (set from the environment here), which
// stands for the system's ANSI code page.
CharModel ModelOfLocale();

// True when the locale's single-byte codeset has the C1 controls at the
// bytes 0x80-0x9F, as the ISO 8859 family has.
bool LocaleMapsHighBytesToControls();

// The C and POSIX locales have a single-byte character type, while their
// names count as UTF-8. There the match and the comparison of letter case
// run under a UTF-8 character type, which this gives; nullptr: the
// process's own locale decides.
locale_t UnderUtf8Locale();

// True when the bare `name` matches the search's wildcard `pattern`, under
// the character type `matchLocale` (UnderUtf8Locale()).
bool MatchUnder(locale_t matchLocale, const char* pattern, const char* name);
bool NameMatchesPattern(const char* pattern, const char* name);

// True when the names differ in letter case only, character by character in
// the locale's encoding (bytes that form no character must be equal).
bool EqualButForLetterCase(const char* a, const char* b);

// Sets `key` to the bytes by which names are told apart without regard to
// letter case: two names have equal keys exactly when EqualButForLetterCase
// holds for them.
void LetterCaseKey(const char* name, std::string& key);

// Sets `variant` to `name` with every character that has another letter
// case in that case (upper for lower, lower for upper, where that other case
// has it for its own other case, as for LetterCaseKey), or with its ASCII
// letters alone so (`asciiOnly`); false when no character of it has one.
bool OtherLetterCase(const char* name, std::string& variant, bool asciiOnly = false);

// What the folders of one walk share of their file system, asked of the
// first folder that needs it (one fstatfs): the walk stays on one mount.
struct FileSystemFacts {
  bool asked = false;
  bool known = false;         // the system answered
  unsigned long type = 0;     // f_type, the file system's magic number
  bool readOnly = false;      // mounted without writing
  size_t longestName = static_cast<size_t>(-1);  // unknown: no limit foreseen
};

// `facts`, asked of the folder `dirFd` unless they were asked before.
const FileSystemFacts& LearnFileSystem(int dirFd, FileSystemFacts& facts);

// What a folder's rights hang on beyond its file system, as the walk's
// statx of the folder gave it.
struct FolderOwner {
  bool known = false;
  mode_t mode = 0;
  uid_t uid = 0;
};

// posix_case_folding.cpp: whether a directory tells names apart by case.

// What a reading of a directory showed of it: one entry whose name has a
// spelling in other letter case (the first with an ASCII letter, spelt with
// those letters in other case, else the first beyond ASCII), and whether
// that spelling was read as an entry of its own.
struct CaseProbe {
  std::string name;  // empty: no name read has another letter case
  std::string variant;
  bool variantListed = false;
  bool ascii = false;        // `variant` differs from `name` in ASCII letters only: no other is asked about
  int namesBeyondAscii = 0;  // names beyond ASCII asked about
};

// Notes a name that the directory's reading gave.
void NoteForCaseProbe(CaseProbe& probe, const char* name);

enum class CaseAnswer { kFolds, kTellsApart, kUnknown };

// What the directory told of itself: whether a look-up of the probed name's
// other spelling found an entry (`variantFound`), with the names read.
CaseAnswer AnswerOfCaseProbe(const CaseProbe& probe, bool variantFound);

// True when the directory `dirFd`, on the file system `fileSystem`, takes
// names that differ in letter case only for one name. Reads its names only
// where the file system does not tell.
bool DirectoryFoldsCase(int dirFd, FileSystemFacts& fileSystem);

// posix_listing.cpp: the entries of an open directory.

// A reading of the directory `fd`, which stays open while it is read.
struct Listing {
  int fd = -1;
  std::unique_ptr<char[]> buffer;  // allocated on the first reading
  size_t filled = 0;
  size_t at = 0;
  bool midway = false;  // begun and not ended: the descriptor's offset is where it is
  bool ended = false;   // read to its end, or failed there; nothing more until rewound
  bool failed = false;  // the last reading of the system failed: the end was not reached
};

// Starts `listing` on the directory `fd`, from its present offset.
void StartListing(Listing& listing, int fd);

// The next entry; nullptr at the end or when the reading fails (`failed`
// then set). No caller reads errno for it: the calls between two entries
// (the pattern's match among them) may leave errno set when they succeed.
const struct dirent64* NextListed(Listing& listing);

// Back to the first entry; false when the directory cannot be read again.
bool RewindListing(Listing& listing);

// posix_listed_names.cpp: the names of a preview's listing.

// How a directory compares the names looked up in it, where that is known.
enum class ListedNameRule : unsigned char { kUnknown, kBytes, kAsciiFolded };

// The hashes of every name one reading of a directory gave, while it is
// read, and then the filter made of them.
struct ListedNames {
  ListedNameRule rule = ListedNameRule::kUnknown;
  bool keeping = false;   // names are noted: the rule is known and none was refused
  bool complete = false;  // the reading came to its end: `filter` holds every name
  std::vector<uint64_t> hashes;
  std::vector<uint64_t> filter;
};

// Learns the rule of the directory `dirFd` and, where it is known, starts
// keeping the names read.
void BeginListedNames(ListedNames& listed, int dirFd);

// Notes a name that the reading gave.
void NoteListedName(ListedNames& listed, const char* name);

// The reading came to its end: every name it gave is known.
void FinishListedNames(ListedNames& listed);

// The directory is read again from its start.
void RestartListedNames(ListedNames& listed);

// False only when the reading came to its end and none of its names is one
// that the directory takes `name` (of `length` bytes) for.
bool MayBeListed(const ListedNames& listed, const char* name, size_t length);

// posix_rename.cpp: renaming without ever replacing an entry.

// RenameWithoutReplacing and RenameWithoutNoReplaceFlag give kDone, kTaken
// (an entry answers to the new name), kFailed, or kLeftWithBothNames (the
// new name was linked to the entry, and then neither the old name nor the
// new link could be removed).

// Renames `from` to `to` inside the directory `dirFd` without replacing an
// existing entry: with RENAME_NOREPLACE, or where the file system refuses
// that flag, by RenameWithoutNoReplaceFlag.
RenameOutcome RenameWithoutReplacing(int dirFd, const char* from, const char* to);

// The same, for file systems that refuse RENAME_NOREPLACE: a file by a new
// hard link and the removal of the old name; a directory, or a file where
// the file system has no hard links, by a check and then the rename.
RenameOutcome RenameWithoutNoReplaceFlag(int dirFd, const char* from, const char* to);

// A change of letter case on a file system that folds case, where renaming
// an entry onto its own other spelling does nothing: through a temporary
// name in the same directory, each step without replacing. The outcome says
// which names the entry bears when it could be neither renamed nor stepped
// back.
RenameResult RenameThroughTemporaryName(int dirFd, const char* from, const char* to);

struct WalkStart;
struct WalkStep;

// The renamer of the folder of `folder`, reached through FolderDescriptor
// at each call; `start` and `folder` outlive the renamer.
std::unique_ptr<DirectoryRenamer> PosixRenamerIn(const WalkStart& start, const WalkStep& folder);

// posix_search.cpp: the directory search and the walk.

// The search of the entries of the directory `directory` that match
// `namePattern`; nullptr when the directory cannot be opened.
std::unique_ptr<DirectorySearch> OpenPosixSearch(const char* directory, const char* namePattern);

// posix_walk_bounds.cpp: where the walk stops, and whether a folder it
// entered is still where its lines name it.

struct HeldFolders;

// The walk's start: its file system and, where the system tells, its mount;
// and the walk's count of readings, shared by all its folders.
struct WalkStart {
  dev_t device = 0;
  uint64_t mountId = 0;
  bool mountIdKnown = false;
  // Counts each reading of a folder's entries (its subdirectories, its
  // names) anywhere in the walk. A name on the path checked at the present
  // count was checked with nothing read, no entry handled and no line of
  // one printed since.
  uint64_t* readings = nullptr;
  FileSystemFacts* fileSystem = nullptr;  // held with the count
  HeldFolders* held = nullptr;            // held with the count
};

// One folder of the walk's path from the start: the folder itself (its
// device and inode, its descriptor while it is open), the folder it was
// opened in and its name there. The start has no parent.
struct WalkStep {
  const WalkStep* parent = nullptr;
  size_t depth = 0;  // folders between it and the start, the start's 0
  mutable int fd = -1;  // -1 while closed to keep within the walk's bound (HeldFolders)
  Listing* listing = nullptr;  // the reading through `fd`, which follows it
  std::string name;
  dev_t device = 0;
  ino_t inode = 0;
  FolderOwner owner;  // from the same statx
  // The count of readings when `name` last led to the folder: at its open
  // by that name, or at a check of the path.
  mutable uint64_t checkedAt = ~uint64_t{0};
};

// Sets `start` (but for its count of readings, which the start's search
// holds) and the start's own `step` from the open start `startFd`.
bool LearnWalkStart(int startFd, WalkStart& start, WalkStep& step);

enum class SubdirectoryKind {
  kEntered,
  // Not a directory (a link, a file), the root of another mount, or a
  // folder that the path from the start already passes through.
  kPassedOver,
  // The system cannot tell: the walk tries to enter it, and says so when
  // it cannot.
  kNotKnown,
};

// What the entry `name` of the folder `dirFd` (the folder of `at`) is to
// the walk: one statx. Asked of the entries whose kind the listing does not
// give; the open of a listed directory tells the rest (MayEnterOpened).
SubdirectoryKind KindOfSubdirectory(int dirFd, const char* name, const WalkStart& start, const WalkStep& at);

// The same test on the subdirectory of `at` just opened by its name as `fd`
// (one statx of the descriptor), so that a mount, a folder on the path or,
// where the listing did not tell, a file is not entered; kNotKnown when
// the system cannot tell. When it is entered, sets the device and inode of
// `step`, whose name has then just led to it.
SubdirectoryKind MayEnterOpened(int fd, const WalkStart& start, const WalkStep& at, WalkStep& step);

// True when the open `fd` is the folder that the walk entered as `step`.
bool IsFolderOf(int fd, const WalkStep& step);

// A descriptor of the folder that `step` entered, opened by its name in the
// folder `parentFd` as the walk enters one (no link followed); -1 when the
// name no longer leads to that folder (its device and inode) or it cannot
// be opened.
int OpenSameFolder(int parentFd, const WalkStep& step);

// True when the path from the start still leads to the folder of `step`:
// each name on the way names, in the folder before it, the folder that the
// walk entered by it. A name already checked at the present count of
// readings is not asked again (see the .cpp).
bool StillOnItsPath(const WalkStart& start, const WalkStep& step);

// posix_held_folders.cpp: the walk's open folders, a bounded number.

// The folders of one walk (or one undo's chain) that are open: the start
// always, and the deepest of the others on the path, up to `most` in all,
// so that no depth of tree runs the process out of descriptors. A folder
// closed to keep within the bound is opened again when it is needed, from
// the nearest folder above it that is open, a name at a time, each checked
// to be the folder the walk entered (OpenSameFolder). A folder whose reading
// is midway stays open: its place in the listing would be lost.
struct HeldFolders {
  size_t most = 0;
  std::vector<const WalkStep*> open;         // by depth, the start first
  std::vector<const WalkStep*> reaching;     // room for the steps of one reach
  std::string names;                         // room for the names of one reach
};

// The bound for a process whose descriptors are limited to `limit`: a
// quarter of them, never fewer than 2 nor more than 4096.
size_t MostHeldFolders(uint64_t limit);

// `held.most` from the process's descriptor limit.
void LearnHeldBound(HeldFolders& held);

// The folder `step`, open as `step.fd`, counts among the open ones; the
// shallowest others are closed to stay within the bound.
void HoldFolder(const WalkStart& start, const WalkStep& step);

// `step`'s descriptor, the folder opened again if it was closed; -1 when
// its path from the nearest open folder no longer leads to it.
int FolderDescriptor(const WalkStart& start, const WalkStep& step);

// The walk is done with `step`: closes it where it is open. Its parent,
// where the walk closed it, is opened again first through `step`'s "..",
// when that is still the parent: the walk comes back to it next, and so
// finds it wherever it was moved meanwhile, as an open folder would be.
void ReleaseFolder(const WalkStart& start, const WalkStep& step);

// Raises the soft limit of open descriptors to the hard one.
void RaiseDescriptorLimit();

// posix_letter_case.cpp: the letters of /C.

// Platform::MapLetterCase in the process's locale, whose character model is
// `model`: under UTF-8 each well-formed character by towlower/towupper,
// re-encoded; in a single-byte code page each byte by tolower/toupper; in a
// double-byte one each single-byte character so, two-byte ones left as they
// are.
bool MapLetterCaseInLocale(const CharModel& model, const char* text, bool upper, char* result, size_t capacity);

// posix_report.cpp: what the undo reads.

// Reads the file `path` to its end; false when it cannot be opened or read,
// or when a request to stop came first (a FIFO that nobody writes to is
// left at once).
bool ReadWholeFileAt(const char* path, std::string& bytes);

// `units` (UTF-16) in the locale's encoding, the C locale's read as UTF-8;
// false for a character the encoding lacks or a surrogate without its pair.
bool LocaleTextOfUtf16(const std::u16string& units, std::string& text);

// posix_utf8_text.cpp: the text of /X in a locale that is not UTF-8.

// `text` in the locale's encoding as UTF-8; false for bytes that form no
// character there, or that would not come back from UTF-8 as they were.
bool LocaleTextToUtf8(std::string_view text, std::string& utf8);
// `utf8` in the locale's encoding; false for a character it lacks.
bool LocaleTextOfUtf8(std::string_view utf8, std::string& text);

// posix_signals.cpp: requests to stop.

void CatchStopSignals();
// From here on a request to stop breaks off a wait for a device, a pipe or
// a FIFO (the call fails with EINTR) instead of the wait going on; false
// sets it back.
void InterruptWaitsOnStop(bool interrupt);
bool StopSignalNoted();
// Ends the process as the noted signal would have; returns when none was.
void EndByNotedStopSignal();

#endif  // QUIBR_PLATFORM_PLATFORM_POSIX_H_
