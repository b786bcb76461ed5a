#include "rewrite/regex_replace.h"

#include <algorithm>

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
  result.clear();
  // Only the groups that the text inserts are asked for: with none, the
  // engine need not find any.
  const int groups = std::max(0, std::min(text.highestGroup, regex.GroupCount()));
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
      result.append(source, scan, match.begin + step - scan);
      scan = match.begin + step;
      continue;
    }
    result.append(source, scan, match.begin - scan);
    for (const RegexTextPiece& piece : text.pieces) {
      result += piece.bytes;
      if (piece.group >= 0 && piece.group <= groups && spans[piece.group].matched) {
        const TextSpan& span = spans[piece.group];
        result.append(source, span.begin, span.end - span.begin);
      }
    }
    if (result.size() > limit) return false;
    scan = match.end;
    lastEnd = match.end;
    matchedBefore = true;
  }
  if (scan < source.size()) result.append(source, scan, std::string_view::npos);
  return result.size() <= limit;
}
