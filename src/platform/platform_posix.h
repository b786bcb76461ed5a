#ifndef QUIBR_PLATFORM_PLATFORM_POSIX_H_
#define QUIBR_PLATFORM_PLATFORM_POSIX_H_

// Parts of the POSIX layer that its own tests and the benchmarks reach
// directly.

// True when the bare `name` matches the search's wildcard `pattern`.
bool NameMatchesPattern(const char* pattern, const char* name);

// Renames `from` to `to` inside the directory `dirFd` without replacing an
// existing entry, for file systems that refuse RENAME_NOREPLACE.
bool RenameWithoutNoReplaceFlag(int dirFd, const char* from, const char* to);

// The ANSI code page number that stands for a locale codeset name, or 0
// when the name is none of the built-in ones.
int CodePageOfCodeset(const char* codeset);

#endif  // QUIBR_PLATFORM_PLATFORM_POSIX_H_
