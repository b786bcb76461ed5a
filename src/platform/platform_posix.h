#ifndef QUIBR_PLATFORM_PLATFORM_POSIX_H_
#define QUIBR_PLATFORM_PLATFORM_POSIX_H_

#include <locale.h>

#include <cstddef>

#include "rewrite/char_model.h"

// Parts of the POSIX layer that its own tests and the benchmarks reach
// directly, and that its files share.

// True when the bare `name` matches the search's wildcard `pattern`.
bool NameMatchesPattern(const char* pattern, const char* name);

enum class RenameOutcome {
  kDone,
  kTaken,   // an entry answers to the new name; nothing was changed
  kFailed,  // nothing was changed
};

// Renames `from` to `to` inside the directory `dirFd` without replacing an
// existing entry: with RENAME_NOREPLACE, or where the file system refuses
// that flag, by RenameWithoutNoReplaceFlag.
RenameOutcome RenameWithoutReplacing(int dirFd, const char* from, const char* to);

// The same, for file systems that refuse RENAME_NOREPLACE: a file by a new
// hard link and the removal of the old name; a directory, or a file where
// the file system has no hard links, by a check and then the rename.
RenameOutcome RenameWithoutNoReplaceFlag(int dirFd, const char* from, const char* to);

// True when the names differ in letter case only, character by character in
// the locale's encoding (bytes that form no character must be equal).
bool EqualButForLetterCase(const char* a, const char* b);

// The ANSI code page number that stands for a locale codeset name, or 0
// when the name is none of the built-in ones.
int CodePageOfCodeset(const char* codeset);

// The character type that the C and POSIX locales read names under: UTF-8,
// as their names count (see CodePageOfCodeset); nullptr in any other locale,
// whose own character type holds.
locale_t UnderUtf8Locale();

// Platform::MapLetterCase in the process's locale, whose character model is
// `model`: under UTF-8 each well-formed character by towlower/towupper,
// re-encoded; in a single-byte code page each byte by tolower/toupper; in a
// double-byte one each single-byte character so, two-byte ones left as they
// are.
bool MapLetterCaseInLocale(const CharModel& model, const char* text, bool upper, char* result, size_t capacity);

#endif  // QUIBR_PLATFORM_PLATFORM_POSIX_H_
