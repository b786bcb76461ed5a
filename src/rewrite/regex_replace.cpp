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

// The outcome of a replacement, written into a string that keeps its bytes
// from name to name: `used` of them are the outcome so far, the rest room to
// write in, so that appending is a copy without a reallocation or a check of
// the string's own.
struct OutcomeBytes {
  std::string& bytes;
  size_t limit;
  size_t used = 0;

  // False, writing nothing, when the outcome would grow beyond the limit.
  bool Append(const char* from, size_t count) {
    if (count > limit - used) return false;
    if (count > bytes.size() - used) bytes.resize(std::max(2 * bytes.size(), used + count));
    if (count > 0) std::memcpy(&bytes[used], from, count);
    used += count;
    return true;
  }

  bool Finish() {
    bytes.resize(used);
    return true;
  }

  bool GiveUp() {
    bytes.resize(used);
    return false;
  }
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
  // the engine is asked only for the groups beyond those, none when the text
  // inserts no other.
  const int whole = regex.WholeMatchGroups();
  int groups = 0;
  for (const RegexTextPiece& piece : text.pieces) groups = std::max(groups, piece.group > whole ? piece.group : 0);
  result.resize(result.capacity());  // room to write in, without an allocation
  OutcomeBytes outcome{result, limit};
  TextSpan spans[kMaxRegexGroups + 1];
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
      if (!outcome.Append(source.data() + scan, match.begin + step - scan)) return outcome.GiveUp();
      scan = match.begin + step;
      continue;
    }
    if (!outcome.Append(source.data() + scan, match.begin - scan)) return outcome.GiveUp();
    for (const RegexTextPiece& piece : text.pieces) {
      if (!outcome.Append(piece.bytes.data(), piece.bytes.size())) return outcome.GiveUp();
      if (piece.group < 0) continue;
      const TextSpan& span = spans[piece.group > whole ? piece.group : 0];
      if (span.matched && !outcome.Append(source.data() + span.begin, span.end - span.begin)) {
        return outcome.GiveUp();
      }
    }
    scan = match.end;
    lastEnd = match.end;
    matchedBefore = true;
  }
  if (scan < source.size() && !outcome.Append(source.data() + scan, source.size() - scan)) return outcome.GiveUp();
  return outcome.Finish();
}
