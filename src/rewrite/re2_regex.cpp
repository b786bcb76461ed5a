// The regular expressions of /X on RE2, chosen for its linear time: no name
// can make a match slow, and a match never fails half-way.
#include "rewrite/regex.h"

#include <re2/re2.h>

#include <algorithm>

namespace {

re2::StringPiece PieceOf(std::string_view text) { return re2::StringPiece(text.data(), text.size()); }

// A piece of `text` that RE2 found, as offsets; a group that took no part
// in the match has no data.
void SetSpan(std::string_view text, const re2::StringPiece& piece, TextSpan& span) {
  span.matched = piece.data() != nullptr;
  span.begin = span.matched ? static_cast<size_t>(piece.data() - text.data()) : 0;
  span.end = span.begin + piece.size();
}

// How many groups, from group 1 on, are parentheses around the whole of
// `pattern` (which compiles), one inside the other. A pattern that begins
// with ( and ends with ) is such a group when the text between them
// compiles alone with one group fewer: that text cannot begin with ? (a
// lone ? does not compile), so the ( opens a group; its parentheses are
// paired within it and it leaves no \Q open (which would have taken the
// last ) as a literal, and the pattern would not compile), so the last )
// closes the first (. The text inserts \1 to \9 at most: no deeper look.
int CountWholeMatchGroups(std::string_view pattern, const RE2::Options& options, int groups) {
  const int deepest = std::min(groups, kMaxRegexGroups);
  int whole = 0;
  while (whole < deepest && pattern.size() >= 2 && pattern.front() == '(' && pattern.back() == ')') {
    std::string_view inside = pattern.substr(1, pattern.size() - 2);
    RE2 alone(PieceOf(inside), options);
    if (!alone.ok() || alone.NumberOfCapturingGroups() != groups - whole - 1) break;
    ++whole;
    pattern = inside;
  }
  return whole;
}

class Re2Regex : public Regex {
 public:
  Re2Regex(std::string_view pattern, const RE2::Options& options) : re_(PieceOf(pattern), options) {
    if (re_.ok()) wholeMatchGroups_ = CountWholeMatchGroups(pattern, options, re_.NumberOfCapturingGroups());
  }

  bool ok() const { return re_.ok(); }
  const std::string& error() const { return re_.error(); }

  int GroupCount() const override { return re_.NumberOfCapturingGroups(); }

  int WholeMatchGroups() const override { return wholeMatchGroups_; }

  bool Find(std::string_view text, size_t from, TextSpan* spans, int groups) const override {
    if (groups == 0) {
      // The whole match alone: no array of pieces to set up for each search.
      re2::StringPiece whole;
      if (!re_.Match(PieceOf(text), from, text.size(), RE2::UNANCHORED, &whole, 1)) return false;
      SetSpan(text, whole, spans[0]);
      return true;
    }
    re2::StringPiece pieces[kMaxRegexGroups + 1];
    if (!re_.Match(PieceOf(text), from, text.size(), RE2::UNANCHORED, pieces, groups + 1)) return false;
    for (int i = 0; i <= groups; ++i) SetSpan(text, pieces[i], spans[i]);
    return true;
  }

 private:
  RE2 re_;
  int wholeMatchGroups_ = 0;
};

}  // namespace

std::unique_ptr<Regex> CompileRegex(std::string_view pattern, std::string& reason) {
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingUTF8);
  options.set_log_errors(false);
  auto regex = std::make_unique<Re2Regex>(pattern, options);
  if (!regex->ok()) {
    reason = regex->error();
    return nullptr;
  }
  return regex;
}
