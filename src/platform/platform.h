#ifndef QUIBR_PLATFORM_PLATFORM_H_
#define QUIBR_PLATFORM_PLATFORM_H_

#include <cstddef>
#include <cstdio>

// What quibr relies on of the operating system. Each platform provides
// these in its own file; everything else in the program is portable.

// Switches the file functions to the console's (OEM) code page, so that the
// directory search and the rename take and return names in it.
void PrepareConsoleCodePage();

// Converts one argument in place from the system's ANSI code page to the
// console's; the byte length does not change.
void ConvertArgumentToConsoleCodePage(char* text);

// The system's ANSI code page, which decides how name bytes group into
// characters. `number` is the code page's number (65001 for UTF-8), or 0
// when it has none; `leadBytes` is the system's own account of the lead
// bytes when `doubleByte` is set.
struct SystemCodePage {
  int number = 0;
  bool doubleByte = false;
  bool leadBytes[256] = {};
};
SystemCodePage QuerySystemCodePage();

// True when standard output is a terminal rather than a file or a pipe.
bool StandardOutputIsTerminal();

// True for the bytes that separate the parts of a path.
bool IsPathSeparator(char c);

// A search for the entries of one directory that match a pattern with
// wildcards. The directory is the pattern's directory part (the current one
// when it has none); names come back bare, in the directory's own order.
struct DirectorySearch;

// Starts the search and puts the first matching name into `name` (a buffer
// of `capacity` bytes). Returns nullptr when nothing matches or the pattern
// cannot be searched.
DirectorySearch* StartSearch(const char* pattern, char* name, size_t capacity);

// The next matching name; false when there are no more or the search cannot
// go on.
bool FindNextName(DirectorySearch* search, char* name, size_t capacity);

// Renames the entry `from` of the searched directory to `to` in the same
// directory. Never replaces an entry that already bears the new name.
bool RenameInSearchedDirectory(DirectorySearch* search, const char* from, const char* to);

// Ends the search and releases it.
void EndSearch(DirectorySearch* search);

#endif  // QUIBR_PLATFORM_PLATFORM_H_
