#ifndef QUIBR_REWRITE_LETTER_CASE_H_
#define QUIBR_REWRITE_LETTER_CASE_H_

#include <cstddef>

// The system's rules for the case of letters, as the rewrites are given
// them: a plain function and what it needs, so that /C does not depend on
// where the rules come from. `map` writes the name text `text` into
// `result`, a buffer of `capacity` bytes, with every letter in upper case
// (`upper`) or in lower case; characters without another case, and bytes
// that form no character, stay as they are, and no character is split. It
// returns false, `result` then not to be used, when the outcome and its
// terminating zero do not fit in `capacity` bytes.
struct LetterCaseMapping {
  bool (*map)(const void* context, const char* text, bool upper, char* result, size_t capacity) = nullptr;
  const void* context = nullptr;
};

inline bool MapLetters(const LetterCaseMapping& letters, const char* text, bool upper, char* result,
                       size_t capacity) {
  return letters.map(letters.context, text, upper, result, capacity);
}

#endif  // QUIBR_REWRITE_LETTER_CASE_H_
