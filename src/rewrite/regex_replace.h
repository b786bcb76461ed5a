#ifndef QUIBR_REWRITE_REGEX_REPLACE_H_
#define QUIBR_REWRITE_REGEX_REPLACE_H_

#include <string>
#include <string_view>
#include <vector>

#include "rewrite/regex.h"

// The text of /X, read: bytes to copy, and the groups (\0 the whole match)
// to insert between them.
struct RegexTextPiece {
  std::string bytes;
  int group = -1;  // -1: `bytes` alone
};

struct RegexText {
  std::vector<RegexTextPiece> pieces;
  int highestGroup = -1;  // the highest \n in the text, -1 when none
};

// Reads `text`, where \0 to \9 insert the match and its groups and \\ is a
// backslash. False when any other backslash stands in it (one at the end
// included).
bool ReadRegexText(std::string_view text, RegexText& parsed);

// True when `pattern` holds \C, which matches one byte and so would split a
// character (RE2 has no option to refuse it).
bool PatternMatchesSingleBytes(std::string_view pattern);

// Every match of `regex` in `source`, left to right and without overlap,
// replaced by `text`, into `result` (UTF-8 throughout). An empty match is
// replaced where it stands, but not right where the match before it ended;
// the step past it is one character. False, as soon as it is known, when
// `result` would grow beyond `limit` bytes.
bool RegexReplaceAll(std::string_view source, const Regex& regex, const RegexText& text, size_t limit,
                     std::string& result);

#endif  // QUIBR_REWRITE_REGEX_REPLACE_H_
