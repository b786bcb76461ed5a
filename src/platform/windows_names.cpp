/*
 * Decides from the text of names alone whether an entry matches a search pattern, whether a path
 * can address, hold or give back a name, and whether a found entry is listed under the name asked
 * for. Matching first rewrites the pattern into the search's wildcards and then compares it with
 * the name by a table. Letter case comes from the caller's function, except in device names, which
 * are folded as ASCII here.
 */
#include "platform/windows_names.h"

#include <vector>

namespace {

// The search's own wildcards, into which it turns '?', '*' and '.' before
// matching. Typed as they are, these three characters act as the same
// wildcards there.
constexpr char16_t kDosStar = u'<';
constexpr char16_t kDosQuestionMark = u'>';
constexpr char16_t kDosDot = u'"';

bool IsDotOrSpace(char16_t c) { return c == u'.' || c == u' '; }

// The pattern as the search matches it.
std::u16string DosExpression(const std::u16string& pattern, bool literal) {
  size_t end = pattern.size();
  while (!literal && end > 0 && IsDotOrSpace(pattern[end - 1])) --end;
  std::u16string expression;
  for (size_t i = 0; i < end; ++i) {
    char16_t c = pattern[i];
    // "*.txt" becomes "<.txt" and "*.*" becomes "<\"*". A dropped dot is not seen as the next
    // unit, hence the separate step after the loop.
    char16_t next = i + 1 < end ? pattern[i + 1] : 0;
    if (c == u'?') {
      c = kDosQuestionMark;
    } else if (c == u'.' && (next == u'?' || next == u'*')) {
      c = kDosDot;
    } else if (c == u'*' && next == u'.') {
      c = kDosStar;
    }
    expression.push_back(c);
  }
  // "*." asks for the names without an extension.
  if (end < pattern.size() && pattern[end] == u'.' && !expression.empty() && expression.back() == u'*') {
    // Only the first dropped unit counts: "*. " asks for no extension, "* ." does not.
    expression.back() = kDosStar;
  }
  return expression;
}

}  // namespace

bool LongNameMatchesPattern(const std::u16string& pattern, const std::u16string& name, bool literal,
                            SameLetterFunction sameLetter) {
  std::u16string expression = DosExpression(pattern, literal);
  size_t length = name.size();
  size_t lastDot = name.rfind(u'.');  // npos: no dot
  // rest[j]: the expression from the current unit on matches name[j..];
  // filled from the end of the expression backwards.
  std::vector<char> rest(length + 1, 0), next(length + 1, 0);
  // An empty expression matches only at the end of the name.
  rest[length] = 1;
  for (size_t i = expression.size(); i-- > 0;) {
    // The row just filled becomes the row for the rest of the expression, and the older one is
    // overwritten.
    next.swap(rest);
    char16_t e = expression[i];
    // This runs from the end because a star reads rest[j + 1] of the row being filled.
    for (size_t j = length + 1; j-- > 0;) {
      bool atEnd = j == length;
      bool atDot = !atEnd && name[j] == u'.';
      bool match;
      if (e == u'*') {
        // The star either ends here or takes one more unit.
        match = next[j] || (!atEnd && rest[j + 1]);
      } else if (e == kDosStar) {
        // In "a.b.txt" the star can take "a.b" but not the dot at index 3. Without a dot, lastDot
        // equals no index and the star is free.
        match = next[j] || (!atEnd && j != lastDot && rest[j + 1]);
      } else if (e == kDosQuestionMark) {
        match = (atEnd || atDot) ? next[j] : next[j + 1];
      } else if (e == kDosDot) {
        match = atEnd ? next[j] : atDot && next[j + 1];
      } else {
        match = !atEnd && (name[j] == e || sameLetter(name[j], e)) && next[j + 1];
      }
      rest[j] = match;
    }
  }
  return rest[0] != 0;
}

namespace {

char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool IsReservedDeviceName(const std::u16string& name) {
  // The part before the first dot, without trailing spaces, names the device.
  std::u16string base = name.substr(0, name.find(u'.'));
  while (!base.empty() && base.back() == u' ') base.pop_back();
  for (char16_t& c : base) c = AsciiUpper(c);
  if (base == u"CON" || base == u"PRN" || base == u"AUX" || base == u"NUL" || base == u"CONIN$" ||
      base == u"CONOUT$") {
    return true;
  }
  // Exactly one unit may follow the prefix, so "COM10" is not reserved.
  if (base.size() != 4 || (base.compare(0, 3, u"COM") != 0 && base.compare(0, 3, u"LPT") != 0)) return false;
  char16_t digit = base[3];
  return (digit >= u'0' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2' || digit == u'\u00B3';
}

}  // namespace

bool WindowsPathCanAddressName(const std::u16string& name) {
  for (char16_t c : name) {
    if (c < 0x20 || std::u16string(u"<>:\"/\\|?*").find(c) != std::u16string::npos) return false;
  }
  return true;
}

bool WindowsPathCanHoldName(const std::u16string& name) {
  // The test for empty comes first because back() needs a unit.
  return !name.empty() && !IsDotOrSpace(name.back()) && WindowsPathCanAddressName(name) && !IsReservedDeviceName(name);
}

bool WindowsPathCanGiveBackName(const std::u16string& name) {
  return !name.empty() && name != u"." && name != u".." && WindowsPathCanAddressName(name);
}

bool ListedUnderName(const std::u16string& listed, const std::u16string& name, bool foldsCase,
                     SameLetterFunction sameLetter) {
  // Equal sizes keep the indexing below in range and tell "plain" from "plain.".
  if (listed.size() != name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (listed[i] != name[i] && !(foldsCase && sameLetter(listed[i], name[i]))) return false;
  }
  return true;
}
