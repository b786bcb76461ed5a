#include "platform/windows_names.h"

#include <gtest/gtest.h>

namespace {

// The file system's letter case, for the letters these tests use.
bool SameLetter(char16_t a, char16_t b) {
  auto upper = [](char16_t c) -> char16_t {
    if ((c >= u'a' && c <= u'z') || (c >= u'\u00E0' && c <= u'\u00FE' && c != u'\u00F7')) return c - 32;
    return c;
  };
  return upper(a) == upper(b);
}

std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '#';
  return out;
}

struct PatternCase {
  const char16_t* pattern;
  const char16_t* name;
  bool matches;
};

TEST(LongNameMatchesPattern, SystemWildcardRules) {
  const PatternCase cases[] = {
      // '*' alone, and "*.*", take every name.
      {u"*", u"a", true}, {u"*", u".hidden", true}, {u"*", u"a.b.c", true},
      {u"*.*", u"README", true}, {u"*.*", u"a.b", true}, {u"*.*", u".x", true}, {u"*.*", u"a.", true},
      // A '*' before a dot: the extension is what follows the last dot.
      {u"*.txt", u"a.txt", true}, {u"*.txt", u"a.b.txt", true}, {u"*.txt", u".txt", true},
      {u"*.txt", u"a.txt.bak", false}, {u"*.txt", u"a.txtx", false},
      // What the search also reaches by the short names REPORT~1.DOC and ABOUT~1.HTM.
      {u"*.doc", u"report.docx", false}, {u"*.htm", u"about.html", false},
      {u"*.doc", u"report.doc", true}, {u"*.htm", u"about.htm", true},
      // "*." is the names without an extension.
      {u"*.", u"README", true}, {u"*.", u"a.txt", false}, {u"x*.", u"xyz", true}, {u"x*.", u"x.y", false},
      // '?' never takes a dot, and stands for none at a dot or at the end.
      {u"a?c", u"abc", true}, {u"a?c", u"ac", false}, {u"a?c", u"abbc", false}, {u"a?c", u"a.c", false},
      {u"a??", u"a", true}, {u"a??", u"abc", true}, {u"a??", u"abcd", false}, {u"???", u"a.b", false},
      {u"a??.txt", u"a.txt", true}, {u"a??.txt", u"abc.txt", true}, {u"a??.txt", u"abcd.txt", false},
      // A dot before '?' or '*' is a dot, or the end of the name.
      {u"*.?", u"a.b", true}, {u"*.?", u"ab", true}, {u"*.?", u"a.bc", false},
      {u".*", u".a", true}, {u".*", u"abc", false}, {u".p*", u".profile", true},
      // The path rules drop trailing dots and spaces: "ax." is "ax".
      {u"ax.", u"ax", true}, {u"ax.", u"ax.", false}, {u"ax ", u"ax", true}, {u"ax ", u"ax ", false},
      {u"ax..", u"ax", true}, {u"ax. ", u"ax", true}, {u"ax*", u"ax.", true},
      // Only a dropped dot after a '*' asks for no extension; a dropped space does not.
      {u"a* ", u"a.txt", true},
      // Literal text, without regard to letter case.
      {u"ABC*", u"abcdef", true}, {u"*.Txt", u"QB.TXT", true}, {u"\u00C9t\u00E9*", u"\u00E9T\u00C9.jpg", true},
      {u"abc", u"abd", false},
      // Stars give back what a later part needs.
      {u"*a*b", u"xaxxb", true}, {u"*a*b", u"xbxa", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LongNameMatchesPattern(c.pattern, c.name, false, SameLetter), c.matches)
        << Narrow(c.pattern) << " on " << Narrow(c.name);
  }
}

// The last part of a \\?\ path keeps its trailing dots and spaces: "a." is
// the name a. and no other.
TEST(LongNameMatchesPattern, TypedInTheLiteralFormTakenAsItIs) {
  const PatternCase cases[] = {
      {u"a.", u"a.", true},   {u"a.", u"a", false},    {u"ax ", u"ax ", true}, {u"ax ", u"ax", false},
      {u"a. ", u"a. ", true}, {u"a..", u"a.", false},  {u"*.", u"a.", true},   {u"*.", u"README", false},
      {u"A?.", u"ab.", true}, {u"*.txt", u"a.txt", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LongNameMatchesPattern(c.pattern, c.name, true, SameLetter), c.matches)
        << Narrow(c.pattern) << " on " << Narrow(c.name);
  }
}

TEST(LongNameMatchesPattern, ManyStarsStayCheap) {
  std::u16string name(255, u'a');
  EXPECT_FALSE(LongNameMatchesPattern(u"*a*a*a*a*a*a*a*a*a*a*b", name, false, SameLetter));
  EXPECT_TRUE(LongNameMatchesPattern(u"*a*a*a*a*a*a*a*a*a*a*", name, false, SameLetter));
}

TEST(WindowsPathCanHoldName, NamesThePathRulesWouldChangeOrRefuse) {
  struct {
    const char16_t* name;
    bool holds;
  } cases[] = {
      {u"a.txt", true}, {u".hidden", true}, {u"a b", true}, {u"CONSOLE", true}, {u"COM10", true},
      {u"LPT", true}, {u"NULL.txt", true}, {u"xCON", true}, {u"COMx", true}, {u"\u00E9t\u00E9", true},
      {u"", false}, {u"a.", false}, {u"a ", false}, {u"a..", false}, {u"a. ", false},
      {u"a<b", false}, {u"a>b", false}, {u"a:b", false}, {u"a\"b", false}, {u"a/b", false},
      {u"a\\b", false}, {u"a|b", false}, {u"a?b", false}, {u"a*b", false}, {u"a\tb", false},
      {u"\x1f", false},
      // Device names, in any case, with or without an extension or trailing spaces.
      {u"CON", false}, {u"con", false}, {u"Prn", false}, {u"aux", false}, {u"NUL", false},
      {u"nul.txt", false}, {u"NUL.tar.gz", false}, {u"Aux .txt", false}, {u"COM0", false},
      {u"com1.log", false}, {u"COM9", false}, {u"LPT0", false}, {u"lpt9", false},
      {u"COM\u00B9", false}, {u"lpt\u00B2.txt", false}, {u"COM\u00B3", false},
      {u"CONIN$", false}, {u"conout$", false}, {u"CONOUT$.log", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowsPathCanHoldName(c.name), c.holds) << Narrow(c.name);
  }
}

// A listed name ending in a dot or a space, or a device name, is still
// reached exactly through a \\?\ path; these characters are not.
TEST(WindowsPathCanAddressName, CharactersNoWin32PathReachesAName) {
  struct {
    const char16_t* name;
    bool addressable;
  } cases[] = {
      {u"a.txt", true}, {u"a.", true}, {u"a ", true}, {u"NUL", true}, {u"\u00E9t\u00E9", true},
      {u"\uFF3C", true}, {u"\uFF1A", true}, {u"\x7f", true},
      {u"q\\r", false}, {u"q/r", false}, {u"c:d", false}, {u"e*f", false}, {u"e?f", false},
      {u"q\"u", false}, {u"l<t", false}, {u"l>t", false}, {u"p|q", false}, {u"a\tb", false},
      {u"\x01", false}, {u"\x1f", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowsPathCanAddressName(c.name), c.addressable) << Narrow(c.name);
  }
}

// What a run may not create, the undo gives back: the names the path rules
// refuse as new ones are names an entry can bear.
TEST(WindowsPathCanGiveBackName, NamesAnEntryBoreComeBackButNoneThatLeadsElsewhere) {
  struct {
    const char16_t* name;
    bool givesBack;
  } cases[] = {
      {u"notes", true}, {u"notes.", true}, {u"sp ", true}, {u"a. .", true}, {u"CON", true},
      {u"aux.txt", true}, {u"COM1", true}, {u"CONOUT$", true}, {u"...", true},
      {u"", false}, {u".", false}, {u"..", false}, {u"q\\r", false}, {u"c:d", false}, {u"a*", false},
      {u"a\nb", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowsPathCanGiveBackName(c.name), c.givesBack) << Narrow(c.name);
  }
}

// The system's search for REPO~PAJ.DOC gives report.docx, the entry whose
// short name that is: no entry is listed under the name asked.
TEST(ListedUnderName, OnlyTheLongNameAsTheDirectoryComparesNames) {
  struct {
    const char16_t* listed;
    const char16_t* name;
    bool foldsCase;
    bool listedUnder;
  } cases[] = {
      {u"report.docx", u"report.docx", true, true}, {u"report.docx", u"REPORT.DOCX", true, true},
      {u"report.docx", u"REPORT.DOCX", false, false}, {u"\u00E9t\u00E9", u"\u00C9T\u00C9", true, true},
      {u"report.docx", u"REPO~PAJ.DOC", true, false}, {u"report.docx", u"REPORT~1.DOC", true, false},
      // The search's dot rules: "plain." finds plain, which it is not.
      {u"plain", u"plain.", true, false}, {u"notes.", u"notes.", false, true},
      {u"photos", u"photos.", true, false}, {u"photos.", u"photos..", true, false},
      {u"aux", u"aux.", true, false}, {u"ab", u"abc", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListedUnderName(c.listed, c.name, c.foldsCase, SameLetter), c.listedUnder)
        << Narrow(c.name) << " listed as " << Narrow(c.listed);
  }
}

}  // namespace
