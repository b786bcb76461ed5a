#ifndef QUIBR_REWRITE_REGEX_NAME_H_
#define QUIBR_REWRITE_REGEX_NAME_H_

#include <memory>
#include <string>
#include <string_view>

#include "output/output.h"
#include "rewrite/regex.h"
#include "rewrite/regex_replace.h"

// How name text (the console's code page, the locale's encoding) becomes
// UTF-8 for a regular expression and back, as the system gives it: a plain
// function pair and what it needs. Each is exact or fails.
struct Utf8Conversion {
  bool (*toUtf8)(const void* context, std::string_view text, std::string& utf8) = nullptr;
  bool (*fromUtf8)(const void* context, std::string_view utf8, std::string& text) = nullptr;
  const void* context = nullptr;
};

// One /X operation, ready for every name: compiled once.
struct RegexOperation {
  std::unique_ptr<Regex> regex;
  RegexText text;
  Utf8Conversion conversion;
  // The texts of one name on its way, kept from name to name so that a name
  // costs no allocation.
  mutable std::string utf8, replaced, name;
};

// Reads the regular expression and the text of one /X (both name text) into
// `operation`; false after printing the refusal when the regular expression
// does not compile or matches single bytes, the text holds a backslash that
// is not \0 to \9 or \\, or names a group beyond the expression's.
bool PrepareRegexOperation(const char* pattern, const char* text, const Utf8Conversion& conversion,
                           RegexOperation& operation, Output& out);

// Writes `source` with every match of the operation's expression replaced
// by its text into `result` (a name buffer, not `source`). Fails, after
// printing why, when the name is not text of its encoding, the new name
// cannot be written in it, or would not fit a name buffer.
bool RegexReplaceName(const char* source, char* result, const RegexOperation& operation, Output& out);

#endif  // QUIBR_REWRITE_REGEX_NAME_H_
