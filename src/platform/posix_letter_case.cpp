// Letter case in the process's locale, by the C library's own tables.

#include <locale.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "platform/platform_posix.h"

namespace {

// Appends `count` bytes to `result` (`*used` bytes so far); false when they
// and a terminating zero would not fit in `capacity`.
bool Append(char* result, size_t capacity, size_t* used, const char* bytes, size_t count) {
  if (count >= capacity - *used) return false;
  std::memcpy(result + *used, bytes, count);
  *used += count;
  return true;
}

// The character of `length` bytes at `text` in the other case, re-encoded
// into `mapped` (MB_LEN_MAX bytes): its length, or 0 when the C library
// reads no character there or cannot write the outcome.
size_t MapWideCharacter(const char* text, size_t length, bool upper, char* mapped) {
  std::mbstate_t state{};
  wchar_t wide;
  if (std::mbrtowc(&wide, text, length, &state) != length) return 0;
  const wint_t other = upper ? std::towupper(static_cast<wint_t>(wide)) : std::towlower(static_cast<wint_t>(wide));
  state = std::mbstate_t{};
  const size_t written = std::wcrtomb(mapped, static_cast<wchar_t>(other), &state);
  return written == static_cast<size_t>(-1) ? 0 : written;
}

// The one-byte character `byte` by tolower/toupper: 0 when that would give
// a lead byte, which would take the next character along.
size_t MapByte(const CharModel& model, char byte, bool upper, char* mapped) {
  const int b = static_cast<unsigned char>(byte);
  const char other = static_cast<char>(upper ? std::toupper(b) : std::tolower(b));
  if (StartsWithLeadByte(model, &other)) return 0;
  mapped[0] = other;
  return 1;
}

}  // namespace

bool MapLetterCaseInLocale(const CharModel& model, const char* text, bool upper, char* result, size_t capacity) {
  if (capacity == 0) return false;
  const bool utf8 = model.charSet == CharSet::kUtf8;
  const locale_t underUtf8 = utf8 ? UnderUtf8Locale() : nullptr;
  const locale_t previous = underUtf8 == nullptr ? nullptr : uselocale(underUtf8);
  size_t used = 0;
  bool fits = true;
  for (const char* p = text; *p != 0 && fits;) {
    // Characters as the model reads them, so that none is split: a
    // two-byte character of a double-byte code page and a byte that forms
    // no UTF-8 character stay as they are.
    const size_t length = CharLength(model, p);
    char mapped[MB_LEN_MAX];
    size_t mappedLength = 0;
    if (utf8) {
      mappedLength = MapWideCharacter(p, length, upper, mapped);
    } else if (length == 1) {
      mappedLength = MapByte(model, *p, upper, mapped);
    }
    fits = mappedLength == 0 ? Append(result, capacity, &used, p, length)
                             : Append(result, capacity, &used, mapped, mappedLength);
    p += length;
  }
  if (previous != nullptr) uselocale(previous);
  if (!fits) return false;
  result[used] = 0;
  return true;
}
