// What the benchmark's floors share: quibr's report through one buffered
// stream, and its replacement of a text in a name (plain strstr, byte for
// byte, which is quibr's for the single-byte names the benchmark makes).

#ifndef QUIBR_BENCH_FLOOR_REPORT_H
#define QUIBR_BENCH_FLOOR_REPORT_H

#include <stdio.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

inline void Put(const char* text) { fputs_unlocked(text, stdout); }

inline void Put(const std::string& text) { fwrite_unlocked(text.data(), 1, text.size(), stdout); }

inline void PutNumber(long value) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%ld", value);
  Put(digits);
}

// The banner, and the preview's line under it; the report is written in
// blocks of 64 KiB from here on.
inline void StartReport(bool preview) {
  static char buffer[64 * 1024];
  setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  Put("Quibrel Renamer v" QUIBR_VERSION "\n\n");
  if (preview) Put("Preview: no entry is renamed.\n");
}

// The summary; the line of the folders not read only when there are some.
inline int EndReport(long renamed, long noNeed, long failed, long unread) {
  Put("\nFiles renamed:      ");
  PutNumber(renamed);
  Put("\nNo need to rename:  ");
  PutNumber(noNeed);
  Put("\nFailed renames:     ");
  PutNumber(failed);
  Put("\n");
  if (unread > 0) {
    Put("Folders not read:   ");
    PutNumber(unread);
    Put("\n");
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

inline void ReplaceEvery(const char* name, const std::string& search, const std::string& replacement,
                         std::string& result) {
  result.clear();
  const char* scan = name;
  while (const char* match = std::strstr(scan, search.c_str())) {
    result.append(scan, match - scan).append(replacement);
    scan = match + search.size();
  }
  result.append(scan);
}

// The numbering of quibr /N PREFIX###### (WIDTH marks): the names sorted
// in its natural order (quibr's own comparison), and the name of the entry
// at `place` (from 0) written as quibr writes it.
struct Numbering {
  bool on = false;
  std::string prefix;
  size_t width = 0;
};

// Reads "--number PREFIX WIDTH" at argv[0]; false, argv untouched, for
// any other first argument.
inline bool ReadNumbering(int& argc, char**& argv, Numbering& numbering) {
  if (argc < 3 || std::strcmp(argv[0], "--number") != 0) return false;
  numbering.on = true;
  numbering.prefix = argv[1];
  numbering.width = std::strtoul(argv[2], nullptr, 10);
  argc -= 3;
  argv += 3;
  return true;
}

inline void NumberedName(const char* name, const Numbering& numbering, size_t place, std::string& result) {
  std::string digits = std::to_string(place + 1);
  result = numbering.prefix;
  if (digits.size() < numbering.width) result.append(numbering.width - digits.size(), '0');
  result += digits;
  const char* dot = std::strrchr(name, '.');
  if (dot != nullptr) result += dot;
}

#endif
