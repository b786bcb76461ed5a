// The locale's encoding, as quibr reads names in it: which bytes form
// characters, where the C1 controls are, how the pattern matches and when
// two names differ in letter case only.

#include <fnmatch.h>
#include <langinfo.h>
#include <locale.h>

#include <climits>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

#include "platform/platform_posix.h"

int CodePageOfCodeset(const char* codeset) {
  std::string key;  // upper case, without '-' and '_'
  for (const char* p = codeset; *p != 0; ++p) {
    if (*p == '-' || *p == '_') continue;
    key.push_back(*p >= 'a' && *p <= 'z' ? static_cast<char>(*p - 'a' + 'A') : *p);
  }
  struct Known {
    const char* key;
    int codePage;
  };
  // The C/POSIX locale's codeset counts as UTF-8: modern tools treat its bytes so.
  static const Known kKnown[] = {
      {"SHIFTJIS", 932}, {"SJIS", 932},   {"CP932", 932},  {"WINDOWS31J", 932},
      {"GBK", 936},      {"CP936", 936},  {"EUCKR", 949},  {"CP949", 949},
      {"UHC", 949},      {"BIG5", 950},   {"CP950", 950},  {"JOHAB", 1361},
      {"UTF8", 65001},   {"ANSIX3.41968", 65001},
  };
  for (const Known& known : kKnown) {
    if (key == known.key) return known.codePage;
  }
  return 0;
}

CharModel ModelOfLocale() {
  std::setlocale(LC_CTYPE, "");
  int codePage = CodePageOfCodeset(nl_langinfo(CODESET));
  if (codePage != 0 || MB_CUR_MAX != 2) return ModelForCodePage(codePage, nullptr);
  // Another codeset of at most two bytes a character: its lead bytes are the
  // bytes that the C library takes as the start of an incomplete character.
  bool leadBytes[256] = {};
  bool doubleByte = false;
  for (int b = 1; b < 256; ++b) {
    char byte = static_cast<char>(b);
    std::mbstate_t state{};
    wchar_t wide;
    if (std::mbrtowc(&wide, &byte, 1, &state) == static_cast<size_t>(-2)) {
      leadBytes[b] = true;
      doubleByte = true;
    }
  }
  return ModelForCodePage(0, doubleByte ? leadBytes : nullptr);
}

// In the ISO 8859 codesets the bytes 0x80-0x9F are the C1 controls
// U+0080-U+009F themselves.
bool LocaleMapsHighBytesToControls() {
  if (MB_CUR_MAX != 1) return false;
  for (int b = 0x80; b <= 0x9F; ++b) {
    char byte = static_cast<char>(b);
    std::mbstate_t state{};
    wchar_t wide;
    if (std::mbrtowc(&wide, &byte, 1, &state) != 1 || wide != static_cast<wchar_t>(b)) return false;
  }
  return true;
}

// "ANSI_X3.4-1968" is the C library's name for the C locale's codeset.
locale_t UnderUtf8Locale() {
  if (MB_CUR_MAX != 1 || std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") != 0) return nullptr;
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  return utf8;
}

// FNM_PERIOD: a leading dot must be matched explicitly, as the shell's glob
// does.
bool MatchUnder(locale_t utf8, const char* pattern, const char* name) {
  // The commonest pattern is answered here: in a multibyte locale the C
  // library would first widen both texts, for every entry of the directory.
  if (pattern[0] == '*' && pattern[1] == 0) return name[0] != '.';
  if (utf8 == nullptr) return fnmatch(pattern, name, FNM_PERIOD) == 0;
  locale_t previous = uselocale(utf8);
  bool matches = fnmatch(pattern, name, FNM_PERIOD) == 0;
  uselocale(previous);
  return matches;
}

bool NameMatchesPattern(const char* pattern, const char* name) {
  return MatchUnder(UnderUtf8Locale(), pattern, name);
}

namespace {

// One character of the locale's encoding at `text` (`left` bytes before its
// end): its length, at least 1, and in `*c` the character, or false for a
// byte that forms none.
bool NextChar(const char* text, size_t left, wint_t* c, size_t* length) {
  std::mbstate_t state{};
  wchar_t wide;
  *length = std::mbrtowc(&wide, text, left, &state);
  if (*length == 0 || *length > left) {
    *length = 1;
    return false;
  }
  *c = static_cast<wint_t>(wide);
  return true;
}

// The C and POSIX locales read names as UTF-8 here too, as the match does.
class UnderNameLocale {
 public:
  UnderNameLocale() : utf8_(UnderUtf8Locale()), previous_(utf8_ == nullptr ? nullptr : uselocale(utf8_)) {}
  ~UnderNameLocale() {
    if (previous_ != nullptr) uselocale(previous_);
  }

 private:
  locale_t utf8_;
  locale_t previous_;
};

void AppendUnit(std::string& key, uint32_t unit) {
  char bytes[sizeof unit];
  std::memcpy(bytes, &unit, sizeof unit);
  key.append(bytes, sizeof unit);
}

}  // namespace

// Each character becomes its upper case where that upper case has it for its
// lower case, four bytes wide, as the upper-case tables of exFAT and NTFS
// compare names: the Kelvin sign is not k there, nor the long s s, nor the
// capital sharp s the sharp s. A byte that forms no character stands only
// for itself.
void LetterCaseKey(const char* name, std::string& key) {
  UnderNameLocale underNameLocale;
  key.clear();
  for (size_t left = std::strlen(name), length = 0; left > 0; name += length, left -= length) {
    wint_t c;
    if (NextChar(name, left, &c, &length)) {
      wint_t upper = std::towupper(c);
      AppendUnit(key, static_cast<uint32_t>(std::towlower(upper) == c ? upper : c));
    } else {
      AppendUnit(key, static_cast<uint32_t>(WEOF - 1 - static_cast<unsigned char>(*name)));
    }
  }
}

bool EqualButForLetterCase(const char* a, const char* b) {
  std::string keyA, keyB;
  LetterCaseKey(a, keyA);
  LetterCaseKey(b, keyB);
  return keyA == keyB;
}

bool OtherLetterCase(const char* name, std::string& variant, bool asciiOnly) {
  UnderNameLocale underNameLocale;
  variant.clear();
  bool changed = false;
  for (size_t left = std::strlen(name), length = 0; left > 0; name += length, left -= length) {
    wint_t c = 0;
    bool isChar = NextChar(name, left, &c, &length);
    wint_t other = c;
    if (isChar && (!asciiOnly || c < 0x80)) {
      other = std::towupper(c);
      if (other == c) other = std::towlower(c);
      // A pair whose other case leads elsewhere (the Kelvin sign: k, whose
      // upper case is K) is one letter to no upper-case table.
      if (std::towupper(other) != c && std::towlower(other) != c) other = c;
    }
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    size_t written = isChar && other != c ? std::wcrtomb(bytes, static_cast<wchar_t>(other), &state) : 0;
    if (written == 0 || written > sizeof bytes) {
      variant.append(name, length);  // no other case, or none the encoding can hold
    } else {
      variant.append(bytes, written);
      changed = true;
    }
  }
  return changed;
}
