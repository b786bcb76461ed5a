/*
 * Shortens a name by counting characters first and cutting bytes only when the count exceeds the
 * limit. The checks run from cheapest to most specific, and nothing is written to the result until
 * all have passed.
 */
#include "rewrite/truncate_name.h"

#include <cstring>

#include "output/report_lines.h"

namespace {

// The byte offset just past the first `count` characters of `text`.
size_t OffsetOfCharacter(const CharModel& model, const char* text, int count) {
  size_t offset = 0;
  for (int i = 0; i < count && text[offset] != 0; ++i) offset += CharLength(model, text + offset);
  return offset;
}

}  // namespace

bool TruncateName(const char* source, char* result, int limit, const CharModel& model,
                  Output& out) {
  if (limit < 1) {
    Print(out, LineText(LineKind::kTruncationNotPositive));
    return false;
  }
  const int characters = CharacterCount(model, source);
  if (characters <= limit) return true;
  const size_t bytes = std::strlen(source);
  // Fewer characters than bytes means a lead byte is present; past this check a double-byte name
  // has one byte per character.
  if (model.charSet == CharSet::kDoubleByte && static_cast<size_t>(characters) != bytes) {
    Print(out, LineText(LineKind::kMultiByteTruncation));
    return false;
  }
  const char* extension = std::strrchr(source, '.');
  const int extensionCharacters = extension == nullptr ? 0 : CharacterCount(model, extension);
  // The dot counts too: limit 10 with ".txt" keeps 6 characters of the stem.
  const int keep = limit - extensionCharacters;
  if (keep <= 0) {
    Print(out, LineText(LineKind::kTooShortName));
    return false;
  }
  const size_t stemBytes = OffsetOfCharacter(model, source, keep);
  std::memcpy(result, source, stemBytes);
  result[stemBytes] = 0;
  if (extension != nullptr) std::strcpy(result + stemBytes, extension);
  return true;
}
