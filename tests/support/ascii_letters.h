#ifndef QUIBR_SUPPORT_ASCII_LETTERS_H_
#define QUIBR_SUPPORT_ASCII_LETTERS_H_

#include <cstddef>
#include <cstring>

// The rules for letters that the tests script: ASCII letters change case,
// every other byte stays; false when the outcome does not fit `capacity`.
inline bool MapAsciiLetters(const char* text, bool upper, char* result, size_t capacity) {
  const size_t length = std::strlen(text);
  if (length >= capacity) return false;
  for (size_t i = 0; i <= length; ++i) {
    char c = text[i];
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    result[i] = c;
  }
  return true;
}

#endif  // QUIBR_SUPPORT_ASCII_LETTERS_H_
