/*
 * Runs /X from expression, text and name to the new name and the printed message, with a small
 * Latin-1 converter in place of the system's. The converter has two deliberate gaps, byte 0xFF on
 * the way in and × on the way out, so that failures in both directions can be provoked. One helper
 * prepares an operation and rewrites a single name, and the tests compare what it collects.
 */
#include "rewrite/regex_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rewrite/char_model.h"

namespace {

// Name text as Latin-1 (ISO 8859-1): every byte one character.
bool Latin1ToUtf8(const void*, std::string_view text, std::string& utf8) {
  // The operation reuses its strings from name to name, so a conversion must replace the old
  // content, not add to it.
  utf8.clear();
  for (unsigned char c : text) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      // For é, 0xE9, the top two bits give 0xC0 | 0x03 = 0xC3 and the low six give 0x80 | 0x29 =
      // 0xA9.
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return true;
}

// Back from UTF-8, but for ×, as if the encoding lacked it.
bool Latin1OfUtf8(const void*, std::string_view utf8, std::string& text) {
  text.clear();
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
      // Only the lead bytes 0xC2 and 0xC3 encode U+0080 to U+00FF. 0xC3 0xA9 gives 0xC0 | 0x29 =
      // 0xE9 again, and the increment consumes the second byte.
      text += static_cast<char>(((c & 0x03) << 6) | (utf8[++i] & 0x3F));
    } else {
      return false;  // beyond U+00FF
    }
    // Both branches that reach this line have just added a byte, so the text is not empty.
    if (text.back() == '\xd7') return false;
  }
  return true;
}

// Text of the name's encoding only where it holds no byte 0xFF.
bool NoFfToUtf8(const void* context, std::string_view text, std::string& utf8) {
  return text.find('\xff') == std::string_view::npos && Latin1ToUtf8(context, text, utf8);
}

// The context stays null because neither function reads it.
Utf8Conversion Latin1() {
  Utf8Conversion conversion;
  conversion.toUtf8 = NoFfToUtf8;
  conversion.fromUtf8 = Latin1OfUtf8;
  return conversion;
}

struct Rewritten {
  bool done;
  std::string name;
  std::string printed;
};

Rewritten Rewrite(const char* name, const char* pattern, const char* text) {
  RegexOperation operation;
  Output out;
  Rewritten outcome{false, "", ""};
  if (!PrepareRegexOperation(pattern, text, Latin1(), operation, out)) {
    // The prefix tells a refusal during preparation from the failure of a single name.
    outcome.printed = "refused: " + out.pending;
    return outcome;
  }
  // One byte more than a name buffer, filled with a known value, serves as a guard against writing
  // too far.
  char result[kNameBufferSize + 1];
  std::memset(result, 'Z', sizeof result);
  outcome.done = RegexReplaceName(name, result, operation, out);
  EXPECT_EQ(result[kNameBufferSize], 'Z');  // nothing written past the buffer
  // This relies on a terminating zero even after a failure, where the rewrite leaves an empty
  // name.
  outcome.name = result;
  outcome.printed = out.pending;
  return outcome;
}

TEST(RegexName, MatchesCharactersOfTheNamesEncodingAndWritesItBack) {
  // \xe9 is é in Latin-1, two bytes in UTF-8: one character for [^.] and for (?i).
  Rewritten r = Rewrite("caf\xe9.txt", "^([^.]+)\\.(...)$", "\\2.\\1");
  EXPECT_TRUE(r.done);
  EXPECT_EQ(r.name, "txt.caf\xe9");
  EXPECT_EQ(r.printed, "");
  // É in the expression matches é in the name only if both sides reach the engine as UTF-8 and
  // case is folded there.
  r = Rewrite("caf\xe9", "(?i)\xc9", "e");  // the regular expression converted too
  EXPECT_EQ(r.name, "cafe");
}

TEST(RegexName, FailsAnEntryWhoseNameOrNewNameIsNotTextOfItsEncoding) {
  Rewritten r = Rewrite("a\xff", "a", "b");
  EXPECT_FALSE(r.done);
  EXPECT_EQ(r.printed, "Error: The name holds bytes that are not text in the locale's encoding, which /X reads.\n");
  // × converts to UTF-8, so preparation accepts the text; it is the new name "a×c" that cannot be
  // converted back.
  r = Rewrite("abc", "b", "\xd7");
  EXPECT_FALSE(r.done);
  EXPECT_EQ(r.printed, "Error: The name holds characters that the console's code page cannot show.\n");
}

TEST(RegexName, FailsANewNameLongerThanANameBuffer) {
  // Two matches of 100 bytes, each doubled, make 400: below the UTF-8 limit of 1036, but over the
  // 259 bytes of a name.
  std::string name(200, 'a');
  Rewritten r = Rewrite(name.c_str(), "a{100}", "\\0\\0");
  EXPECT_FALSE(r.done);
  EXPECT_EQ(r.printed, "Error: The new name is too long.\n");
  // In UTF-8 each é takes two bytes, in the name one: 259 of them fit.
  std::string accents(130, '\xe9');
  // 130 characters doubled are 260 bytes in the name's encoding, one too many.
  r = Rewrite(accents.c_str(), "\xe9", "\\0\\0");
  EXPECT_FALSE(r.done);
  accents.resize(129);
  // 129 doubled and one "a" are 2 * 129 + 1 = 259 bytes, the longest name that fits, although it
  // takes 517 bytes in UTF-8.
  r = Rewrite((accents + "a").c_str(), "\xe9", "\\0\\0");
  EXPECT_TRUE(r.done);
  EXPECT_EQ(r.name.size(), 259u);
}

TEST(RegexName, RefusesWhatCannotBeUsedBeforeAnyName) {
  struct Refusal {
    const char* pattern;
    const char* text;
    const char* printed;
  };
  // The reasons after "does not compile:" are the engine's own words, so a change in its messages
  // changes these rows. In "$1\" the "$1" is not what is refused: the lone backslash at the end
  // is.
  const Refusal kRefusals[] = {
      {"(a", "b", "Error: The regular expression (a does not compile: missing ): (a\n"},
      {"a**", "b", "Error: The regular expression a** does not compile: bad repetition operator: **\n"},
      {"(?<=a)b", "c", "Error: The regular expression (?<=a)b does not compile: invalid perl operator: (?<\n"},
      {"(a)\\1", "c", "Error: The regular expression (a)\\1 does not compile: invalid escape sequence: \\1\n"},
      {"a\\C", "b", "Error: The regular expression a\\C holds \\C, which would split characters.\n"},
      {"(a)", "\\2", "Error: The text \\2 of /X names group 2, which its regular expression does not have.\n"},
      {"a", "\\1", "Error: The text \\1 of /X names group 1, which its regular expression does not have.\n"},
      {"a", "$1\\", "Error: The text $1\\ of /X holds a backslash that is not \\0 to \\9 or \\\\.\n"},
      {"a", "\\n", "Error: The text \\n of /X holds a backslash that is not \\0 to \\9 or \\\\.\n"},
      {"\xff", "b",
       "Error: A regular expression or text of /X holds bytes that are not text in the locale's encoding.\n"},
      {"a", "\xff",
       "Error: A regular expression or text of /X holds bytes that are not text in the locale's encoding.\n"},
  };
  for (const Refusal& refusal : kRefusals) {
    Rewritten r = Rewrite("a", refusal.pattern, refusal.text);
    // The prefix proves that the refusal came from preparation, before the name "a" was looked at.
    EXPECT_EQ(r.printed, std::string("refused: ") + refusal.printed) << refusal.pattern << " " << refusal.text;
  }
}

}  // namespace
