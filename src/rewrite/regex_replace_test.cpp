/*
 * Checks the regex replacement from the reading of its text to the finished bytes. Each row of the
 * parameterised test passes through CompileRegex, ReadRegexText and RegexReplaceAll in that order,
 * since the last needs what the first two yield. Separate tests cover the size limit, the groups
 * that span the whole match, the pieces a text is split into and the detection of \C.
 */
#include "rewrite/regex_replace.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_name.h"

namespace {

struct RegexCase {
  const char* source;
  const char* pattern;
  // Escaped once more for C++: "\\2" here reaches ReadRegexText as \2, and "\\\\" as the pair that
  // inserts one backslash.
  const char* text;
  const char* expected;
};

class RegexReplace : public testing::TestWithParam<RegexCase> {};

TEST_P(RegexReplace, GivesExpectedText) {
  const RegexCase& c = GetParam();
  std::string reason;
  std::unique_ptr<Regex> regex = CompileRegex(c.pattern, reason);
  // The regex is dereferenced below, so a null one has to end the case here.
  ASSERT_NE(regex, nullptr) << reason;
  RegexText text;
  ASSERT_TRUE(ReadRegexText(c.text, text));
  // RegexReplaceAll writes over the bytes a string already holds and cuts it to length at the end;
  // without that cut, "junk" would show behind short outcomes such as "x".
  std::string result = "junk";
  ASSERT_TRUE(RegexReplaceAll(c.source, *regex, text, 1000, result));
  EXPECT_EQ(result, c.expected);
}

// How "abc" with b* becomes "-a-c-": the empty match at 0 gives "-"; found again at 0, where the
// last one ended, it only copies "a"; "b" gives "-"; the empty match at 2 touches that match, so
// "c" is copied; the one at 3 gives the last "-".
INSTANTIATE_TEST_SUITE_P(
    Cases, RegexReplace,
    testing::Values(RegexCase{"IMG_0001.JPG", "^IMG_", "photo_", "photo_0001.JPG"},
                    RegexCase{"a.txt.txt", "\\.txt$", "", "a.txt"},
                    RegexCase{"12-345.txt", "(\\d+)-(\\d+)", "\\2-\\1", "345-12.txt"},
                    RegexCase{"a.JPG b.jpeg", "(?i)\\.jpe?g", ".jpg", "a.jpg b.jpg"},
                    RegexCase{"aaa", "a", "\\0\\0", "aaaaaa"},         // the text is not searched again
                    RegexCase{"aaa", "aa", "b", "ba"},                 // left to right, no overlap
                    RegexCase{"ab", "x*", "-", "-a-b-"},               // empty matches where they stand
                    RegexCase{"abc", "b*", "-", "-a-c-"},              // none right after a match
                    RegexCase{"\xc3\xa9t\xc3\xa9", "x*", "-", "-\xc3\xa9-t-\xc3\xa9-"},  // a step is a character
                    RegexCase{"", "^", "x", "x"},
                    RegexCase{"a-b", "-", "\\\\", "a\\b"},
                    RegexCase{"ab", "(x)?b", "[\\1]", "a[]"},          // a group outside the match is empty
                    RegexCase{"ab", "(a)(b)", "\\2", "b"},
                    RegexCase{"ab", "c", "x", "ab"},
                    // Parentheses around the whole expression: their group is the match.
                    RegexCase{"a1b22", "([0-9]+)", "<\\1>", "a<1>b<22>"},
                    RegexCase{"ab", "((a))", "\\2\\1\\0", "aaab"},
                    RegexCase{"ab", "(x*)", "[\\1]", "[]a[]b[]"},
                    RegexCase{"ab", "()", "<\\1>", "<>a<>b<>"},
                    RegexCase{"a)b", "(a\\))", "[\\1]", "[a)]b"},
                    // ( and ) at both ends that are not one group around it all.
                    RegexCase{"ab", "(a)|b()", "[\\1]", "[a][]"},
                    RegexCase{"ab", "(a)(b)", "\\1", "a"},
                    RegexCase{"ab", "((a)b)", "\\2-\\1", "a-ab"},
                    RegexCase{"ab", "(a)|(b)", "[\\1\\2]", "[a][b]"},
                    RegexCase{"ab", "(?:a)|(b)", "[\\1]", "[][b]"},
                    // A byte of no well-formed character matches nothing, not even . or [^a]: kept.
                    RegexCase{"caf\xe9.txt", ".", "_", "___\xe9____"},
                    RegexCase{"caf\xe9", "[^a]+", "_", "_a_\xe9"},
                    RegexCase{"\xe3\x81\x82\xe3\x81\x84", "\\p{Hiragana}$", "!", "\xe3\x81\x82!"}),
    [](const testing::TestParamInfo<RegexCase>& info) {
      return CaseName(info.index, {info.param.source, info.param.pattern, "to", info.param.text});
    });

TEST(RegexReplace, StopsOnceTheOutcomeOutgrowsItsLimit) {
  std::string reason;
  std::unique_ptr<Regex> regex = CompileRegex("", reason);
  RegexText text;
  ASSERT_TRUE(ReadRegexText("0123456789", text));
  std::string result;
  // The empty expression matches at 0, 1 and 2: three texts of 10 bytes and two letters make 32,
  // exactly the limit.
  EXPECT_TRUE(RegexReplaceAll("ab", *regex, text, 32, result));
  EXPECT_EQ(result.size(), 32u);
  // Four texts and three letters would take 43 bytes.
  EXPECT_FALSE(RegexReplaceAll("abc", *regex, text, 32, result));
  // Each text and letter add 11 bytes, so nine rounds fill 99 and the tenth text is refused.
  EXPECT_FALSE(RegexReplaceAll(std::string(1000, 'a'), *regex, text, 100, result));
  EXPECT_LE(result.size(), 110u);  // given up at once, not at the end
}

// The groups that need no search of their own: those that always span the
// whole match.
TEST(Regex, TellsTheGroupsAroundTheWholeExpression) {
  struct Case {
    const char* pattern;
    int whole;
  };
  // Parentheses at both ends are not enough: in "(a)|b()" they belong to different groups, and in
  // "(a)+" the group keeps just the last repetition. One that is escaped, quoted or in a character
  // class is plain text.
  for (const Case& c : {Case{"([0-9]+)", 1}, Case{"((a))", 2}, Case{"((a)b)", 1}, Case{"()", 1},
                        Case{"(a\\))", 1}, Case{"([)])", 1}, Case{"(\\Q)\\E)", 1}, Case{"(a)|b()", 0},
                        Case{"(a)(b)", 0}, Case{"(a)|(b)", 0}, Case{"(?:a)", 0},
                        Case{"(a)+", 0}, Case{"a", 0}, Case{"\\(a\\)", 0},
                        // The text names \1 to \9 at most.
                        Case{"((((((((((a))))))))))", 9}}) {
    std::string reason;
    std::unique_ptr<Regex> regex = CompileRegex(c.pattern, reason);
    ASSERT_NE(regex, nullptr) << c.pattern << ": " << reason;
    EXPECT_EQ(regex->WholeMatchGroups(), c.whole) << c.pattern;
  }
}

TEST(RegexText, ReadsGroupsAndBackslashes) {
  RegexText text;
  // Read as <\1>\\\0: a group digit closes a piece, while a pair of backslashes only adds to the
  // literal, so that backslash joins ">" in the piece of \0.
  ASSERT_TRUE(ReadRegexText("<\\1>\\\\\\0", text));
  ASSERT_EQ(text.pieces.size(), 2u);
  EXPECT_EQ(text.pieces[0].bytes, "<");
  EXPECT_EQ(text.pieces[0].group, 1);
  EXPECT_EQ(text.pieces[1].bytes, ">\\");
  EXPECT_EQ(text.pieces[1].group, 0);
  EXPECT_EQ(text.highestGroup, 1);

  // The same object is read into again, so its highest group must fall from 1 back to -1.
  ASSERT_TRUE(ReadRegexText("plain", text));
  EXPECT_EQ(text.highestGroup, -1);
  ASSERT_TRUE(ReadRegexText("\\9", text));
  EXPECT_EQ(text.highestGroup, 9);

  // Three backslashes are a pair and a lone one, which is refused. A bare $1 would pass as plain
  // text; \g is what fails the last string.
  for (const char* bad : {"\\", "a\\", "\\n", "\\$1", "\\\\\\", "\\x41", "$1\\g"}) {
    EXPECT_FALSE(ReadRegexText(bad, text)) << bad;
  }
}

TEST(RegexPattern, TellsAPatternThatMatchesSingleBytes) {
  for (const char* bytes : {"\\C", "a\\C+", "\\\\\\C", "\\Qa\\E\\C"}) {
    EXPECT_TRUE(PatternMatchesSingleBytes(bytes)) << bytes;
  }
  // A pair of backslashes is consumed together, which leaves the C after it a plain letter.
  for (const char* characters : {"C", "\\\\C", "\\Q\\C\\E", "[C]", "\\c", "\\"}) {
    EXPECT_FALSE(PatternMatchesSingleBytes(characters)) << characters;
  }
}

}  // namespace
