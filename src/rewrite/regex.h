#ifndef QUIBR_REWRITE_REGEX_H_
#define QUIBR_REWRITE_REGEX_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// A regular expression as /X asks of one, whatever engine stands behind it.
// Texts are UTF-8; a byte that is no part of a well-formed character is
// matched by the engine's rule for such bytes.

// \0 to \9: the whole match and at most nine groups.
constexpr int kMaxRegexGroups = 9;

// Where a match or one of its groups lies, as byte offsets into the text.
struct TextSpan {
  size_t begin = 0;
  size_t end = 0;
  bool matched = false;  // a group that took no part in the match is empty
};

class Regex {
 public:
  virtual ~Regex() = default;

  // The capturing groups of the expression.
  virtual int GroupCount() const = 0;

  // How many groups, from group 1 on, always span the whole match, as the
  // group of `(...)` written around the whole expression does: such a group
  // needs no search of its own, the whole match gives it.
  virtual int WholeMatchGroups() const = 0;

  // The leftmost match in `text` that begins at or after `from` (the text
  // before it still counts for ^ and \b), into spans[0], and its groups 1 to
  // `groups` into spans[1...]; false when there is none.
  virtual bool Find(std::string_view text, size_t from, TextSpan* spans, int groups) const = 0;
};

// Compiles `pattern` (UTF-8); nullptr, with the engine's own reason in
// `reason`, when it does not compile.
std::unique_ptr<Regex> CompileRegex(std::string_view pattern, std::string& reason);

#endif  // QUIBR_REWRITE_REGEX_H_
