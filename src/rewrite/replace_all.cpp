#include "rewrite/replace_all.h"

#include <cstring>

#include "output/report_lines.h"

namespace {

// The position of the first occurrence of `search` (length n) at or after
// `from`, walking one byte at a time or two past a lead byte, or nullptr.
const char* FindOnBoundary(const char* from, const char* end, const char* search,
                           size_t n, const CharModel& model) {
  if (model.charSet != CharSet::kDoubleByte) {
    // Every byte is a place where a match may start: jump from one occurrence
    // of the first byte to the next.
    for (const char* p = from; static_cast<size_t>(end - p) >= n; ++p) {
      if (*p != search[0]) {
        p = static_cast<const char*>(std::memchr(p, search[0], static_cast<size_t>(end - p) - n + 1));
        if (p == nullptr) return nullptr;
      }
      if (std::memcmp(p, search, n) == 0) return p;
    }
    return nullptr;
  }
  const char* p = from;
  while (static_cast<size_t>(end - p) >= n) {
    if (std::memcmp(p, search, n) == 0) return p;
    // Only a double-byte character spans two bytes here: under UTF-8 every
    // byte is a place where a match may start.
    if (StartsWithLeadByte(model, p)) {
      if (p[1] == 0) return nullptr;
      p += 2;
    } else {
      ++p;
    }
  }
  return nullptr;
}

// True when `text` (of `length` bytes) ends with a lead byte that, read from
// its start, begins no complete character.
bool EndsWithLoneLeadByte(const char* text, size_t length, const CharModel& model) {
  if (model.charSet != CharSet::kDoubleByte || length == 0) return false;
  size_t i = 0;
  while (i + 1 < length) {
    i += model.leadByte[static_cast<unsigned char>(text[i])] ? 2 : 1;
  }
  return i + 1 == length && model.leadByte[static_cast<unsigned char>(text[i])];
}

// Appends `count` bytes to `result` (holding `*length` bytes); false when the
// name buffer would overflow.
bool Append(char* result, size_t* length, const char* bytes, size_t count) {
  if (count > kMaxNameLength - *length) return false;
  std::memcpy(result + *length, bytes, count);
  *length += count;
  result[*length] = 0;
  return true;
}

}  // namespace

bool ReplaceAll(const char* source, char* result, const char* search,
                const char* replacement, const CharModel& model, Output& out) {
  result[0] = 0;
  if (search[0] == 0) {
    Print(out, LineText(LineKind::kReplaceStringEmpty));
    return false;
  }
  const size_t n = std::strlen(search);
  const size_t replacementLength = std::strlen(replacement);
  const char* end = source + std::strlen(source);
  const char* scan = source;
  size_t length = 0;
  bool fits = true;
  for (const char* m = FindOnBoundary(scan, end, search, n, model); m != nullptr && fits;
       m = FindOnBoundary(scan, end, search, n, model)) {
    if (m > scan && EndsWithLoneLeadByte(result, length, model)) result[--length] = 0;
    fits = Append(result, &length, scan, static_cast<size_t>(m - scan)) &&
           Append(result, &length, replacement, replacementLength);
    scan = m + n;
  }
  if (fits) fits = Append(result, &length, scan, static_cast<size_t>(end - scan));
  if (!fits) {
    result[0] = 0;
    Print(out, LineText(LineKind::kNameTooLong));
    return false;
  }
  return true;
}
