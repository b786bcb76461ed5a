#ifndef QUIBR_PLATFORM_PLATFORM_H_
#define QUIBR_PLATFORM_PLATFORM_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rewrite/char_model.h"

// What quibr relies on of the operating system, as one value: the program
// is handed the system's own (`SystemPlatform`), its tests a scripted one.

// How a name that a search gives stands for its entry.
enum class NameExactness : unsigned char {
  kExact,
  // Not the entry's own name but the nearest text the console's code page
  // can show, some characters replaced: the entry cannot be renamed by it.
  kNotShown,
  // The entry's own name, but one that a Win32 path cannot address (it
  // holds \ / : * ? " < > | or a control character): a path with it would
  // name another entry, a stream or none.
  kNotAddressable,
};

// What came of one rename, made or foreseen.
enum class RenameOutcome : unsigned char {
  kDone,
  kTaken,    // an entry bears the new name; nothing was changed
  kRefused,  // the system would not allow it; nothing was changed
  kFailed,   // nothing was changed
  // A change made in two steps (through a temporary name) could be neither
  // finished nor undone: the entry bears `strandedAs`.
  kLeftAsTemporary,
  // A new link to the entry could not be removed again: it bears both
  // `strandedAs` and `secondName`.
  kLeftWithBothNames,
  // A preview's record of its renames could grow no further: nothing is
  // known of this rename or any later one.
  kNotForeseen,
};

struct RenameResult {
  RenameOutcome kind = RenameOutcome::kFailed;
  std::string strandedAs;
  std::string secondName;
};

// What renames the entries of one directory, and what a preview asks of it
// before a rename, without changing anything. It acts inside the directory
// of the search that gives it.
class DirectoryRenamer {
 public:
  virtual ~DirectoryRenamer() = default;

  // Renames the entry `from` to `to` in the same directory. Never replaces
  // an entry that already bears the new name. On failure the entry keeps
  // its old name, but for the outcomes that say which names it bears now.
  virtual RenameResult Rename(const char* from, const char* to) = 0;

  // True when an entry named `name` is in the directory now.
  virtual bool EntryExists(const char* name) = 0;

  // True when no entry bears `name` as the directory lists it, but the
  // system's look-ups take it for one that is listed under another name (a
  // Windows short name, 8.3), so that a rename onto it fails as onto a
  // taken name. Asked where names come from a report.
  virtual bool ShortNameTaken(const char* name) {
    (void)name;
    return false;
  }

  // True when the present entries `from` and `to` are one entry under two
  // names (a change of letter case on a file system that folds case), so
  // that renaming one onto the other replaces nothing. `Rename` decides by
  // the same rule.
  virtual bool NamesSameEntry(const char* from, const char* to) = 0;

  // False when the system would refuse, for a reason it can tell before
  // trying, to rename the entry `from` to `to` (no right to change the
  // directory, a read-only file system, a new name that the system cannot
  // hold, ...). What cannot be known in advance is taken as allowed.
  virtual bool MayRename(const char* from, const char* to) = 0;
};

// A subdirectory as a search lists it: its name as shown, and the handle by
// which the same search opens it.
struct Subdirectory {
  std::string name;
  size_t handle = 0;
};

// The listing of one directory: the entries that match a pattern with
// wildcards, and the subdirectories that a walk enters. The directory is
// the pattern's directory part (the current one when it has none), or a
// subdirectory that a walk opened; names come back bare. What the directory
// is (whether it folds letter case) is known from the moment it is open;
// the questions may come in any order. The directory stays open until the
// search is destroyed, and its renamer acts inside it.
class DirectorySearch {
 public:
  virtual ~DirectorySearch() = default;

  // The next matching name (the first, on the first call) into `name`, a
  // buffer of `capacity` bytes, in the directory's own order; false when
  // there are no more or the search cannot go on.
  virtual bool NextName(char* name, size_t capacity) = 0;

  // Whether the entry can be renamed by the name last given by NextName
  // (see NameExactness).
  virtual NameExactness NameIsExact() = 0;

  // Where names come from a report: the short (8.3) name, as console text,
  // that the system gives the entry last given by NextName beside its own
  // (see DirectoryRenamer::ShortNameTaken); false when it has none.
  virtual bool ShortNameOfLast(std::string& shortName) {
    (void)shortName;
    return false;
  }

  // True when the directory takes names that differ in letter case only
  // for one name.
  virtual bool FoldsCase() const = 0;

  // Sets `key` to the bytes by which the directory tells names apart: two
  // names denote the same entry name there exactly when their keys are
  // equal.
  virtual void NameKey(const char* name, std::string& key) const = 0;

  // A preview asks, before the first name, that the search keep every
  // name it reads of the directory (not only the matching ones), so that
  // MayHoldName can answer without the disk.
  virtual void KeepListedNames() {}

  // False only when the directory's listing, read to its end, held no entry
  // that `name` (of `length` bytes) would denote: a new name that the
  // directory then did not hold. True when it may, or the search cannot
  // tell; the directory is then asked.
  virtual bool MayHoldName(const char* name, size_t length) const {
    (void)name;
    (void)length;
    return true;
  }

  // The renamer of the searched directory.
  virtual DirectoryRenamer& Renamer() = 0;

  // The walk through subdirectories (/S).

  // Sets `subdirectories` to those of the searched directory that a walk
  // enters, in the directory's own order. It never enters a symbolic link
  // (or another reparse point), a directory on another device than the
  // walk's start, or a hidden directory. False when the directory cannot be
  // read.
  virtual bool ReadSubdirectories(std::vector<Subdirectory>& subdirectories) = 0;

  // The same pattern's search in `subdirectory`, as ReadSubdirectories gave
  // it; nullptr when it cannot be opened, or when, opened, it shows itself
  // to be one that the walk does not enter after all (a mount point that
  // the listing gave as a directory): `*passedOver` then says so.
  virtual std::unique_ptr<DirectorySearch> OpenSubdirectory(const Subdirectory& subdirectory, bool* passedOver) = 0;

  // False when the searched directory's path from the walk's start no
  // longer leads to it (it, or a folder above it, was moved since the walk
  // entered it), so that the lines of its renames name it where it was. A
  // search that renames by path, not through the open directory, is always
  // where its path leads.
  virtual bool StillAtItsPath() { return true; }

  // The same pattern's search in the subdirectory that bears exactly the
  // name `name` now, entered by the rules by which a walk enters one (no
  // link or reparse point, no other device or mount point, no hidden
  // directory); nullptr when there is none or it is not entered. The undo
  // reaches each folder of its report so, a part at a time from the start.
  // On nullptr `*passedOver` says whether no folder the walk enters bears
  // the name (none does, or the entry is not one the walk enters), rather
  // than one that could not be opened (no right to, no descriptor left).
  virtual std::unique_ptr<DirectorySearch> EnterSubdirectory(const char* name, bool* passedOver) = 0;

  // From here on the names asked of this search, of its renamer and of the
  // searches it enters come from a report (the undo), not from a listing:
  // an entry is known only by the name its directory lists it under (never
  // by another that the system's look-ups take, such as a Windows short
  // name), and a rename may give an entry back a name it bore that the
  // system refuses as a new one (on Windows a trailing dot or space, a
  // device name).
  virtual void NamesFromReport() {}
};

// How the process's exit status tells what came of a command line.
enum class ExitStatusRule : unsigned char {
  // The Windows console's: 0, but 1 when memory ran out.
  kZeroButForMemory,
  // The POSIX utilities': 0 when everything asked was done, 1 when anything
  // was not (memory running out too), 2 when the command line was refused.
  kPosixUtility,
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Gives the arguments, the program's own name included, as text in the
  // console's (OEM) code page; `argc` and `argv` may be replaced by a
  // vector the platform keeps for the process's life.
  virtual void PrepareArguments(int& argc, char**& argv) = 0;

  // False when an argument after the program's own name holds characters
  // that the console's code page cannot show, so that its text is not what
  // was typed. Asked after PrepareArguments.
  virtual bool ArgumentsHeldExactly() const = 0;

  // How name bytes group into characters, from the system's ANSI code page.
  virtual const CharModel& NameModel() const = 0;

  // True when standard output is a terminal rather than a file or a pipe.
  virtual bool StandardOutputIsTerminal() const = 0;

  // True when the bytes 0x80 to 0x9F are control characters (C1) in the
  // console's single-byte code page, as in the ISO 8859 family, so that a
  // terminal would act on them.
  virtual bool HighBytesAreControls() const = 0;

  // True when the command shell expands wildcards before the program starts
  // (the POSIX shells). The command line then reads by the rules for such a
  // shell: see ParseArguments and FindHelpRequest.
  virtual bool ShellExpandsWildcards() const = 0;

  // Which rule the exit status follows on this system.
  virtual ExitStatusRule StatusRule() const = 0;

  // True for the bytes that separate the parts of a path.
  virtual bool IsPathSeparator(char c) const = 0;

  // The separator that a path relative to the walk's start is printed with.
  virtual char ShownSeparator() const = 0;

  // True when a report may show a name that holds a line break as it is:
  // where no entry can bear such a name (Windows), so that a new name with
  // one fails as any other name the system refuses. False: an entry whose
  // path or new name holds one is never renamed (see line_break_names.h).
  virtual bool ReportsShowLineBreaks() const = 0;

  // True when the names of a directory are handled in byte order, so that
  // a report reads in order and a run's outcome never depends on the order
  // in which the file system keeps them; false: in the search's own order.
  virtual bool NamesInByteOrder() const = 0;

  // Sets `text` to `name` as UTF-8, whose bytes order as the code points
  // of the entry's own name, and returns true; false, `text` untouched,
  // where names are ordered by their own bytes. /N numbers by this order.
  virtual bool CodePointOrderText(const char* name, std::string& text) const {
    (void)name;
    (void)text;
    return false;
  }

  // From here on a request to stop (SIGINT, SIGTERM and SIGHUP; Ctrl-C and
  // Ctrl-Break on Windows) is only noted, so that the run can finish the
  // entry at hand and its report, and a write to a closed pipe only fails
  // instead of ending the process.
  virtual void CatchSignals() = 0;

  // True once a request to stop has been noted.
  virtual bool StopRequested() const = 0;

  // When a request to stop was noted, ends the process as that request
  // would have ended it uncaught; returns otherwise.
  virtual void EndIfStopRequested() = 0;

  // Opens the search of `pattern`; nullptr when the pattern cannot be
  // searched (its directory cannot be opened, or it has no last part).
  virtual std::unique_ptr<DirectorySearch> OpenSearch(const char* pattern) = 0;

  // Writes the name text `text` into `result`, a buffer of `capacity` bytes,
  // with every letter in upper case (`upper`) or in lower case, by the
  // system's rules for the console's code page. Characters without another
  // case there, and bytes that form no character, stay as they are; no
  // character is split. False, `result` then not to be used, when the
  // outcome and its terminating zero do not fit in `capacity` bytes.
  virtual bool MapLetterCase(const char* text, bool upper, char* result, size_t capacity) const = 0;

  // The text of /X: names, its regular expressions and its texts are
  // matched as UTF-8.

  // `text`, name text (the console's code page, the locale's encoding), as
  // UTF-8: as it is where that is UTF-8 (the C locale included). False for
  // bytes that are no text of the encoding, or that do not come back from
  // UTF-8 as they were.
  virtual bool NameTextToUtf8(std::string_view text, std::string& utf8) const = 0;

  // `utf8` as name text; false when a character has no exact form there.
  virtual bool NameTextOfUtf8(std::string_view utf8, std::string& text) const = 0;

  // The undo (/U): its saved report and the entries it may touch.

  // Reads the whole file `path` (console text, as typed) into `bytes`; false
  // when it cannot be opened or read.
  virtual bool ReadWholeFile(const char* path, std::string& bytes) = 0;

  // True when a saved report in UTF-8 is read as UTF-8 text and converted
  // to console text (see TakeReportText): where names are text, not bytes,
  // and the console's code page is seldom UTF-8 (Windows). False: its bytes
  // are console text as they are.
  virtual bool ReadsUtf8Reports() const { return false; }

  // `units`, UTF-16 text, as console text; false unless every character has
  // an exact form in the console's code page.
  virtual bool ConsoleTextOfUtf16(const std::u16string& units, std::string& text) const = 0;

  // True when the bare `name` matches `pattern`, a pattern's last part, by
  // the rules of the directory search.
  virtual bool PatternMatchesName(const char* pattern, const char* name) const = 0;
};

// The platform of the system the program was built for.
std::unique_ptr<Platform> SystemPlatform();

// Writes `size` bytes to standard output as console text (on Windows each
// line end as CR LF) and gives how many of them reached it whole: all, or
// fewer when a write failed, a byte whose line end was written only in
// part not among them.
size_t WriteToStandardOutput(const char* bytes, size_t size);

// Asked right after a write to standard output failed: true when it failed
// because the reader went away (a closed pipe), whose lines are only
// dropped, rather than for want of room or for an error of the device.
bool WriteFoundNoReader();

#endif  // QUIBR_PLATFORM_PLATFORM_H_
