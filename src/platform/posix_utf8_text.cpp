// The text of /X where the locale's encoding is not UTF-8: each name, each
// regular expression and each text through iconv to UTF-8 and back, exact
// or refused.

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <string>

#include "platform/platform_posix.h"

namespace {

// The codeset as iconv is to read it. The C library's Shift_JIS reads 0x5C
// as the yen sign and 0x7E as the overline, so that a regular expression
// typed there would hold no backslash: it is read as code page 932, whose
// bytes below 0x80 are ASCII, as on Windows.
const char* ConversionCodeset() {
  const char* codeset = nl_langinfo(CODESET);
  return CodePageOfCodeset(codeset) == 932 ? "CP932" : codeset;
}

// One direction between the locale's codeset and UTF-8, opened once.
iconv_t Converter(bool toUtf8) {
  static const iconv_t kTo = iconv_open("UTF-8", ConversionCodeset());
  static const iconv_t kFrom = iconv_open(ConversionCodeset(), "UTF-8");
  return toUtf8 ? kTo : kFrom;
}

// All of `in` converted, or false at the first byte that is no character of
// the source, or a character that the target lacks (glibc's iconv counts
// those as irreversible instead of failing: they are refused too).
bool Convert(bool toUtf8, std::string_view in, std::string& out) {
  out.clear();
  iconv_t cd = Converter(toUtf8);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* inBytes = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  char buffer[256];
  while (inLeft > 0) {
    char* outBytes = buffer;
    size_t outLeft = sizeof buffer;
    size_t done = iconv(cd, &inBytes, &inLeft, &outBytes, &outLeft);
    out.append(buffer, static_cast<size_t>(outBytes - buffer));
    if (done == static_cast<size_t>(-1) && errno != E2BIG) return false;
    if (done != static_cast<size_t>(-1) && done > 0) return false;
  }
  char* outBytes = buffer;
  size_t outLeft = sizeof buffer;
  if (iconv(cd, nullptr, nullptr, &outBytes, &outLeft) == static_cast<size_t>(-1)) return false;
  out.append(buffer, static_cast<size_t>(outBytes - buffer));
  return true;
}

}  // namespace

bool LocaleTextToUtf8(std::string_view text, std::string& utf8) {
  std::string back;
  return Convert(true, text, utf8) && Convert(false, utf8, back) && back == text;
}

bool LocaleTextOfUtf8(std::string_view utf8, std::string& text) { return Convert(false, utf8, text); }
