// Console text and UTF-16 for the Win32 layer: conversions that are exact
// or say that they are not, and letter case as NTFS compares it.

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "platform/platform_win32.h"

// Converts between the console's OEM code page, UTF-16 and UTF-8, and maps or compares letter case
// through the system. ToWide and the counted ToConsoleText are the base on which the functions for
// names, case and UTF-8 build. Text going to the code page is converted back and compared, so a
// true result there means nothing was lost. After a false return an output string may hold a
// partial or inexact result.
bool ToWide(const char* text, std::wstring& wide) {
  // The length -1 includes the terminator: "ab" gives 3 and an empty text gives 1, which leaves 0
  // to mean failure. The last resize takes the terminator off again.
  int size = MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
  if (size <= 0) return false;
  wide.assign(static_cast<size_t>(size), L'\0');
  if (MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, text, -1, &wide[0], size) != size) return false;
  wide.resize(static_cast<size_t>(size - 1));
  return true;
}

bool ToConsoleText(const wchar_t* wide, size_t length, std::string& text) {
  text.clear();
  // The system call fails on a zero length, so an empty text is answered here.
  if (length == 0) return true;
  if (length > 0x7FFFFFFF) return false;
  int units = static_cast<int>(length);
  // UTF-8 holds every character and refuses the best-fit flag.
  bool utf8 = GetOEMCP() == CP_UTF8;
  DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  // For UTF-8 the call also refuses this pointer; usedDefault then stays FALSE and the way back
  // has to find any loss.
  BOOL* usedDefaultOut = utf8 ? nullptr : &usedDefault;
  int size = WideCharToMultiByte(CP_OEMCP, flags, wide, units, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return false;
  text.assign(static_cast<size_t>(size), '\0');
  if (WideCharToMultiByte(CP_OEMCP, flags, wide, units, &text[0], size, nullptr, usedDefaultOut) != size ||
      usedDefault) {
    return false;
  }
  if (MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0) != units) return false;
  std::wstring back(length, L'\0');
  // Under UTF-8 a lone surrogate is written as U+FFFD. That comes back as one unit, so the count
  // agrees and only this comparison refuses it.
  return MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, text.data(), size, &back[0], units) == units &&
         back.compare(0, length, wide, length) == 0;
}

bool ToConsoleText(const wchar_t* wide, std::string& text) { return ToConsoleText(wide, std::wcslen(wide), text); }

// Both directions are needed: a code page such as 932 has two codes for some characters, and only
// one of them comes back as the same bytes.
bool ExactWideName(const char* name, std::wstring& wide) {
  std::string back;
  return ToWide(name, wide) && ToConsoleText(wide.c_str(), back) && back == name;
}

// wchar_t has 16 bits on Windows, so units are copied one for one and surrogate pairs stay as they
// are.
std::u16string ToUtf16(const std::wstring& wide) { return std::u16string(wide.begin(), wide.end()); }

bool SameLetter(char16_t a, char16_t b) {
  if (a < 0x80 && b < 0x80) {
    auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    return upper(a) == upper(b);
  }
  // A pair with even one unit outside ASCII is left to the system's own case table.
  wchar_t wideA = static_cast<wchar_t>(a), wideB = static_cast<wchar_t>(b);
  return CompareStringOrdinal(&wideA, 1, &wideB, 1, TRUE) == CSTR_EQUAL;
}

bool EqualIgnoringCase(const std::wstring& a, const std::wstring& b) {
  // With length -1 each text ends at its first null. A failed call returns 0, which counts as
  // different.
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

void UpperCaseKey(const char* name, std::string& key) {
  std::wstring wide;
  if (ToWide(name, wide) && !wide.empty()) {
    int length = static_cast<int>(wide.size());
    std::wstring upper(wide.size(), L'\0');
    if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.c_str(), length, &upper[0], length, nullptr,
                      nullptr, 0) == length) {
      // The key is the raw bytes of the UTF-16 text, so "a" becomes 0x41 0x00. It holds zero bytes
      // and must be handled by its size, not as a C string.
      key.assign(reinterpret_cast<const char*>(upper.data()), upper.size() * sizeof(wchar_t));
      return;
    }
  }
  // A name that is empty or does not convert is its own key, byte for byte and with its case kept.
  key.assign(name);
}

// Through UTF-16 exactly, each character mapped alone, so that one whose
// other case the console's code page cannot show stays as it is. A text
// that is no text of the code page is left whole.
bool MapLetterCaseOfConsoleText(const char* text, bool upper, char* result, size_t capacity) {
  std::wstring wide;
  std::string mapped = text;
  if (ToWide(text, wide)) {
    std::wstring wideMapped;
    for (size_t i = 0; i < wide.size();) {
      // A surrogate pair is mapped as a whole, since neither half is a character that the code
      // page could show.
      const size_t units = IS_HIGH_SURROGATE(wide[i]) && i + 1 < wide.size() && IS_LOW_SURROGATE(wide[i + 1]) ? 2 : 1;
      const std::wstring character = wide.substr(i, units);
      wchar_t other[8];
      const int length = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, upper ? LCMAP_UPPERCASE : LCMAP_LOWERCASE,
                                       character.c_str(), static_cast<int>(units), other, 8, nullptr, nullptr, 0);
      std::wstring candidate(other, length > 0 ? static_cast<size_t>(length) : 0);
      std::string shown;
      // In code page 437, for example, ÿ stays as it is because its upper case Ÿ has no code
      // there.
      wideMapped += length > 0 && ToConsoleText(candidate.c_str(), shown) ? candidate : character;
      i += units;
    }
    std::string back;
    if (ToConsoleText(wideMapped.c_str(), back)) mapped = back;
  }
  // An equal size is refused too, as the terminator needs a byte: a capacity of 4 takes 3 bytes of
  // text. The result is not touched on failure.
  if (mapped.size() >= capacity) return false;
  std::memcpy(result, mapped.c_str(), mapped.size() + 1);
  return true;
}

bool ConsoleTextToUtf8(std::string_view text, std::string& utf8) {
  utf8.clear();
  if (GetOEMCP() == CP_UTF8) {
    utf8.assign(text.data(), text.size());
    return true;
  }
  std::wstring wide;
  std::string back;
  // The comparison also refuses an embedded null: c_str() ends the conversion there, so the text
  // that comes back is shorter.
  if (!ToWide(std::string(text).c_str(), wide) || !ToConsoleText(wide.c_str(), back) || back != text) return false;
  if (wide.empty()) return true;
  int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return false;
  utf8.assign(static_cast<size_t>(size), '\0');
  return WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0], size, nullptr,
                             nullptr) == size;
}

bool ConsoleTextOfUtf8(std::string_view utf8, std::string& text) {
  text.clear();
  if (GetOEMCP() == CP_UTF8) {
    text.assign(utf8.data(), utf8.size());
    return true;
  }
  if (utf8.empty()) return true;
  if (utf8.size() > 0x7FFFFFFF) return false;
  int length = static_cast<int>(utf8.size());
  int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
  if (units <= 0) return false;
  std::wstring wide(static_cast<size_t>(units), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, &wide[0], units) != units) return false;
  // Passing the size keeps an embedded null, at which the overload without a length would stop.
  return ToConsoleText(wide.data(), wide.size(), text);
}
