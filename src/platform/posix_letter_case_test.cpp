// /C under real locales: the platform is made as the program makes it, from
// LC_ALL, and the rewrite runs through it. The ISO 8859-1 and Shift_JIS
// locales are made from the system's locale sources (localedef), as the
// end-to-end suite makes them.

#include <unistd.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "rewrite/change_case.h"
#include "run/entry_rewrite.h"

namespace {

const CaseChange kLower{false, false};
const CaseChange kUpper{true, false};
const CaseChange kExtensionLower{false, true};
const CaseChange kExtensionUpper{true, true};

struct Rewrite {
  std::string source;
  CaseChange change;
  std::string expected;  // empty: refused as too long
};

// The environment of a program started with LC_ALL=`locale` (and LOCPATH
// when given), for the life of this value.
class StartedUnder {
 public:
  StartedUnder(const std::string& locale, const std::string& locpath) {
    Save("LC_ALL", savedAll_, hadAll_);
    Save("LOCPATH", savedPath_, hadPath_);
    setenv("LC_ALL", locale.c_str(), 1);
    if (locpath.empty()) {
      unsetenv("LOCPATH");
    } else {
      setenv("LOCPATH", locpath.c_str(), 1);
    }
    platform = SystemPlatform();
    found = std::setlocale(LC_CTYPE, "") != nullptr;
  }
  ~StartedUnder() {
    Restore("LC_ALL", savedAll_, hadAll_);
    Restore("LOCPATH", savedPath_, hadPath_);
    std::setlocale(LC_CTYPE, "C");
  }

  std::unique_ptr<Platform> platform;
  bool found = false;

 private:
  static void Save(const char* name, std::string& value, bool& had) {
    const char* now = std::getenv(name);
    had = now != nullptr;
    if (had) value = now;
  }
  static void Restore(const char* name, const std::string& value, bool had) {
    if (had) {
      setenv(name, value.c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

  std::string savedAll_, savedPath_;
  bool hadAll_ = false, hadPath_ = false;
};

// A directory holding the locale `name` made from its source and charmap,
// removed again at the end; empty when localedef cannot make it here.
class MadeLocale {
 public:
  MadeLocale(const std::string& name, const std::string& source, const std::string& charmap) {
    char pattern[] = "/tmp/quibr-locale-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    directory_ = pattern;
    const std::string command = "localedef -c -f " + charmap + " -i " + source + " '" + directory_ + "/" + name +
                                "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != -1 && access((directory_ + "/" + name).c_str(), F_OK) == 0) {
      path = directory_;
    }
  }
  ~MadeLocale() {
    if (!directory_.empty()) std::system(("rm -rf '" + directory_ + "'").c_str());
  }

  std::string path;

 private:
  std::string directory_;
};

std::string Hex(const std::string& text) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
    out += ' ';
  }
  return out;
}

void ExpectRewrites(const Platform& platform, const std::vector<Rewrite>& table, const char* locale) {
  for (const Rewrite& r : table) {
    char result[kNameBufferSize];
    Output out;
    const bool done =
        ChangeCase(r.source.c_str(), result, r.change, platform.NameModel(), LetterCasesOf(platform), out);
    if (r.expected.empty()) {
      EXPECT_FALSE(done) << locale << ": " << Hex(r.source);
      EXPECT_EQ(out.pending, "Error: The new name is too long.\n") << locale << ": " << Hex(r.source);
      continue;
    }
    ASSERT_TRUE(done) << locale << ": " << Hex(r.source) << out.pending;
    EXPECT_EQ(Hex(result), Hex(r.expected)) << locale << ": " << Hex(r.source);
    EXPECT_EQ(out.pending, "");
  }
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// ȿ (2 bytes) has Ȿ (3 bytes) as its upper case.
const std::string kGrows = "\xC8\xBF";
const std::string kGrown = "\xE2\xB1\xBE";

// The C and POSIX locales read names as UTF-8 here, as the match does.
TEST(PosixChangeCase, Utf8CharactersByTheLocale) {
  const std::vector<Rewrite> table = {
      {"Photo.JPG", kLower, "photo.jpg"},
      {"IMG_0001.JPG", kExtensionLower, "IMG_0001.jpg"},
      {"été à l'île.txt", kUpper, "ÉTÉ À L'ÎLE.TXT"},
      {"ÉTÉ.TXT", kExtensionLower, "ÉTÉ.txt"},
      {"ΑΒΓ.ΔΕΖ", kLower, "αβγ.δεζ"},
      {"αβγ.δεζ", kExtensionUpper, "αβγ.ΔΕΖ"},
      {"Ωμέγα", kUpper, "ΩΜΈΓΑ"},
      // Case counterparts of another byte length: ſ (2 bytes) to S, ẞ (3) to ß (2), ȿ (2) to Ȿ (3).
      {"ſtraße", kUpper, "STRAßE"},
      {"GROẞ", kLower, "groß"},
      {"a" + kGrows + "b", kUpper, "A" + kGrown + "B"},
      {kGrown + ".TXT", kLower, kGrows + ".txt"},
      // Bytes that form no character stay: a lone lead byte, an overlong
      // form, a surrogate, a byte that starts nothing.
      {"AB\xC3(Z", kLower, "ab\xC3(z"},
      {"\xC0\xC1" "A\xED\xA0\x80Z\xFF.TXT", kLower, "\xC0\xC1" "a\xED\xA0\x80z\xFF.txt"},
      {"caf\xC3", kUpper, "CAF\xC3"},
      {"日本語.txt", kUpper, "日本語.TXT"},
      // The outcome may take the whole name buffer (259 bytes), not a byte more.
      {"a" + Repeat(kGrows, 86), kUpper, "A" + Repeat(kGrown, 86)},
      {"aa" + Repeat(kGrows, 86), kUpper, ""},
      {std::string(198, 'a') + "." + Repeat(kGrows, 20), kExtensionUpper,
       std::string(198, 'a') + "." + Repeat(kGrown, 20)},
      {std::string(199, 'a') + "." + Repeat(kGrows, 20), kExtensionUpper, ""},
  };
  for (const char* locale : {"C.UTF-8", "C", "POSIX"}) {
    StartedUnder started(locale, "");
    if (!started.found) {
      ADD_FAILURE() << "the locale " << locale << " is missing";
      continue;
    }
    ASSERT_EQ(started.platform->NameModel().charSet, CharSet::kUtf8);
    ExpectRewrites(*started.platform, table, locale);
  }
}

TEST(PosixChangeCase, SingleByteCodePageByteByByte) {
  MadeLocale made("en_US.ISO-8859-1", "en_US", "ISO-8859-1");
  if (made.path.empty()) GTEST_SKIP() << "localedef cannot make en_US.ISO-8859-1 here";
  StartedUnder started("en_US.ISO-8859-1", made.path);
  ASSERT_TRUE(started.found);
  ASSERT_EQ(started.platform->NameModel().charSet, CharSet::kSingleByte);
  ExpectRewrites(*started.platform,
                 {
                     {"\xC9T\xC9.TXT", kLower, "\xE9t\xE9.txt"},                  // ÉTÉ.TXT
                     {"\xC0\xC1.\xC8\xCB", kExtensionLower, "\xC0\xC1.\xE8\xEB"},  // ÀÁ.ÈË
                     {"\xEEle.txt", kUpper, "\xCELE.TXT"},                         // île.txt
                     // ß, ÿ and µ have no upper case in the code page; the C1 bytes are no letters.
                     {"stra\xDF" "e\xFF\xB5", kUpper, "STRA\xDF" "E\xFF\xB5"},
                     {"a\x85\x9F" "b", kUpper, "A\x85\x9F" "B"},
                 },
                 "en_US.ISO-8859-1");
}

TEST(PosixChangeCase, DoubleByteCodePageLeavesTwoByteCharacters) {
  MadeLocale made("ja_JP.SJIS", "ja_JP", "SHIFT_JIS");
  if (made.path.empty()) GTEST_SKIP() << "localedef cannot make ja_JP.SJIS here";
  StartedUnder started("ja_JP.SJIS", made.path);
  ASSERT_TRUE(started.found);
  ASSERT_EQ(started.platform->NameModel().charSet, CharSet::kDoubleByte);
  ExpectRewrites(*started.platform,
                 {
                     // Full-width ＡＢ are two-byte characters: they stay.
                     {"\x82\x60\x82\x61.TXT", kLower, "\x82\x60\x82\x61.txt"},
                     {"\x82\x81" "b.txt", kUpper, "\x82\x81" "B.TXT"},  // ａb.txt
                     // ア is 0x83 0x41: its second byte is no 'A'.
                     {"\x83\x41" "B.TXT", kLower, "\x83\x41" "b.txt"},
                     {"x.\x83\x41" "B", kExtensionLower, "x.\x83\x41" "b"},
                     // A half-width katakana byte, and a lone lead byte at the end.
                     {"\xB1" "a", kUpper, "\xB1" "A"},
                     {"abc\x83", kUpper, "ABC\x83"},
                 },
                 "ja_JP.SJIS");
}

}  // namespace
