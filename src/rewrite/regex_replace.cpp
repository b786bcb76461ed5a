#include "rewrite/regex_replace.h"

#include <algorithm>
#include <cstring>

#include "rewrite/char_model.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Bytes of the UTF-8 character at `at`; a byte of no well-formed character
// is one of its own.
size_t Utf8CharLength(std::string_view text, size_t at) {
  static const CharModel kUtf8 = Utf8Model();
  char bytes[5] = {};
  text.copy(bytes, std::min<size_t>(4, text.size() - at), at);
  return std::max<size_t>(1, CharLength(kUtf8, bytes));
}

// The outcome of a replacement, written straight into the bytes of a
// string that is kept from name to name: the bytes it already holds are
// room to write in, and it grows only when an outcome needs more.
class OutcomeBytes {
 public:
  OutcomeBytes(std::string& bytes, size_t limit) : bytes_(bytes), limit_(limit) {
    bytes_.resize(bytes_.capacity());
    Room(0);
  }

  // False, writing nothing, when the outcome would grow beyond the limit.
  bool Append(const char* from, size_t count) {
    if (count > static_cast<size_t>(stop_ - at_) && !Grow(count)) return false;
    // Most pieces are a byte or two: copied here rather than by a call.
    if (count <= 2) {
      if (count > 0) at_[0] = from[0];
      if (count > 1) at_[1] = from[1];
    } else {
      std::memcpy(at_, from, count);
    }
    at_ += count;
    return true;
  }

  // The outcome alone in the string; `fits` as it is.
  bool End(bool fits) {
    bytes_.resize(static_cast<size_t>(at_ - &bytes_[0]));
    return fits;
  }

 private:
  // Writing goes on at `used`, up to the limit or the end of the string's
  // bytes, whichever comes first.
  void Room(size_t used) {
    at_ = &bytes_[0] + used;
    stop_ = &bytes_[0] + std::min(limit_, bytes_.size());
  }

  bool Grow(size_t count) {
    const size_t used = static_cast<size_t>(at_ - &bytes_[0]);
    if (count > limit_ - used) return false;
    bytes_.resize(std::max(2 * bytes_.size(), used + count));
    Room(used);
    return true;
  }

  std::string& bytes_;
  size_t limit_;
  char* at_ = nullptr;
  char* stop_ = nullptr;
};

}  // namespace

bool ReadRegexText(std::string_view text, RegexText& parsed) {
  parsed = RegexText();
  std::string literal;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      literal += text[i];
      continue;
    }
    if (i + 1 == text.size()) return false;
    char next = text[++i];
    if (next == '\\') {
      literal += '\\';
    } else if (IsDigit(next)) {
      int group = next - '0';
      parsed.pieces.push_back({literal, group});
      literal.clear();
      parsed.highestGroup = std::max(parsed.highestGroup, group);
    } else {
      return false;
    }
  }
  if (!literal.empty()) parsed.pieces.push_back({literal, -1});
  return true;
}

bool PatternMatchesSingleBytes(std::string_view pattern) {
  bool quoted = false;  // inside \Q...\E, where every byte stands for itself
  for (size_t i = 0; i + 1 < pattern.size(); ++i) {
    if (pattern[i] != '\\') continue;
    char next = pattern[++i];
    if (quoted) {
      quoted = next != 'E';
    } else if (next == 'Q') {
      quoted = true;
    } else if (next == 'C') {
      return true;
    }
  }
  return false;
}

bool RegexReplaceAll(std::string_view source, const Regex& regex, const RegexText& text, size_t limit,
                     std::string& result) {
  // A group that spans the whole match is inserted from the match itself;
  // the engine is asked only for the groups beyond those that the text
  // inserts and the expression has, none when there are no such groups.
  const int whole = regex.WholeMatchGroups();
  int groups = 0;
  for (const RegexTextPiece& piece : text.pieces) groups = std::max(groups, piece.group > whole ? piece.group : 0);
  groups = std::min(groups, regex.GroupCount());
  OutcomeBytes outcome(result, limit);
  const char* bytes = source.data();
  TextSpan spans[kMaxRegexGroups + 1];  // a group not asked for stays unmatched
  size_t scan = 0;
  bool matchedBefore = false;
  size_t lastEnd = 0;
  while (scan <= source.size() && regex.Find(source, scan, spans, groups)) {
    const TextSpan& match = spans[0];
    if (match.begin == match.end && matchedBefore && match.begin == lastEnd) {
      // No empty match right where the one before ended: step past one
      // character, or end at the end of the name.
      if (match.begin == source.size()) break;
      size_t step = Utf8CharLength(source, match.begin);
      if (!outcome.Append(bytes + scan, match.begin + step - scan)) return outcome.End(false);
      scan = match.begin + step;
      continue;
    }
    if (!outcome.Append(bytes + scan, match.begin - scan)) return outcome.End(false);
    for (const RegexTextPiece& piece : text.pieces) {
      if (!outcome.Append(piece.bytes.data(), piece.bytes.size())) return outcome.End(false);
      if (piece.group < 0) continue;
      const TextSpan& span = spans[piece.group > whole ? piece.group : 0];
      if (span.matched && !outcome.Append(bytes + span.begin, span.end - span.begin)) return outcome.End(false);
    }
    scan = match.end;
    lastEnd = match.end;
    matchedBefore = true;
  }
  if (scan < source.size() && !outcome.Append(bytes + scan, source.size() - scan)) return outcome.End(false);
  return outcome.End(true);
}
