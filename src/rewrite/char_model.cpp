/*
 * Steps through null-terminated text by character in single-byte, double-byte or UTF-8 form.
 * ModelForCodePage settles the kind of text and its lead bytes, and CharLength gives the size of
 * each step. Counting, comparing and finding the extension walk by those steps where plain byte
 * functions would go wrong. A UTF-8 byte that starts no well-formed sequence is a character of its
 * own.
 */
#include "rewrite/char_model.h"

#include <cstring>
#include <initializer_list>

namespace {

struct ByteRange {
  unsigned char first, last;
};

void MarkLeadBytes(CharModel& model, std::initializer_list<ByteRange> ranges) {
  model.charSet = CharSet::kDoubleByte;
  for (ByteRange range : ranges) {
    // The counter is an int because a byte would wrap at 0xFF and never pass a range that ends
    // there.
    for (int b = range.first; b <= range.last; ++b) model.leadByte[b] = true;
  }
}

unsigned char ByteAt(const char* text, size_t i) {
  // A plain char may be signed, and 0x83 would then be a negative index into the lead-byte table.
  return static_cast<unsigned char>(text[i]);
}

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at `text`, or 1 when the byte
// there starts none.
size_t Utf8SequenceLength(const char* text) {
  unsigned char b0 = ByteAt(text, 0);
  if (b0 < 0x80) return 1;
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  // 0xC0 and 0xC1 are left out, as they could start only overlong forms.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;   // no overlong forms
    if (b0 == 0xED) high = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 1;
  }
  unsigned char b1 = ByteAt(text, 1);
  // The terminator fails this test and the one below, so a sequence cut short by the end of the
  // text gives 1 and nothing beyond the end is read.
  if (b1 < low || b1 > high) return 1;
  for (size_t i = 2; i < length; ++i) {
    if (!IsContinuation(ByteAt(text, i))) return 1;
  }
  return length;
}

}  // namespace

CharModel SingleByteModel() { return CharModel{}; }

CharModel Utf8Model() {
  CharModel model;
  model.charSet = CharSet::kUtf8;
  return model;
}

CharModel ModelForCodePage(int codePage, const bool* reportedLeadBytes) {
  CharModel model;
  switch (codePage) {
    case 932: MarkLeadBytes(model, {{0x81, 0x9F}, {0xE0, 0xFC}}); return model;
    case 936:
    case 949:
    case 950: MarkLeadBytes(model, {{0x81, 0xFE}}); return model;
    case 1361: MarkLeadBytes(model, {{0x81, 0xD3}, {0xD8, 0xDE}, {0xE0, 0xF9}}); return model;
    case 65001: return Utf8Model();
    case 65000: return model;
    default: break;
  }
  // The reported table needs 256 entries and counts only for code pages not handled above. Without
  // one the text is single-byte.
  if (reportedLeadBytes == nullptr) return model;
  for (int b = 1; b < 256; ++b) {
    if (reportedLeadBytes[b]) {
      // Set only when a lead byte is found, so an empty table leaves the model single-byte.
      model.charSet = CharSet::kDoubleByte;
      model.leadByte[b] = true;
    }
  }
  return model;
}

size_t CharLength(const CharModel& model, const char* text) {
  if (text[0] == 0) return 0;
  switch (model.charSet) {
    case CharSet::kSingleByte: return 1;
    // A lead byte right before the terminator has length 1, or a step would jump over the end.
    case CharSet::kDoubleByte: return model.leadByte[ByteAt(text, 0)] && text[1] != 0 ? 2 : 1;
    case CharSet::kUtf8: return Utf8SequenceLength(text);
  }
  return 1;
}

bool StartsWithLeadByte(const CharModel& model, const char* text) {
  return model.charSet == CharSet::kDoubleByte && model.leadByte[ByteAt(text, 0)];
}

int CharacterCount(const CharModel& model, const char* text) {
  int count = 0;
  while (*text != 0) {
    // A lone lead byte at the end is not counted: with 0x83 as a lead byte, "A\x83" has one
    // character.
    if (StartsWithLeadByte(model, text) && text[1] == 0) break;
    text += CharLength(model, text);
    ++count;
  }
  return count;
}

bool NameTextsEqual(const CharModel& model, const char* a, const char* b) {
  // Only a lone lead byte at the end makes equal characters differ from equal bytes.
  if (model.charSet != CharSet::kDoubleByte) return std::strcmp(a, b) == 0;
  for (;;) {
    bool aEnds = *a == 0 || (StartsWithLeadByte(model, a) && a[1] == 0);
    bool bEnds = *b == 0 || (StartsWithLeadByte(model, b) && b[1] == 0);
    // A lone lead byte counts as the end, so "A\x83" equals "A".
    if (aEnds || bEnds) return aEnds && bEnds;
    size_t length = CharLength(model, a);
    if (length != CharLength(model, b) || std::memcmp(a, b, length) != 0) return false;
    a += length;
    b += length;
  }
}

size_t ExtensionStart(const char* text, const CharModel& model) {
  // Only a double-byte character can hold a '.' byte that begins no
  // character: no UTF-8 sequence holds an ASCII byte.
  if (model.charSet != CharSet::kDoubleByte) {
    const char* last = std::strrchr(text, '.');
    // Without a dot the extension is empty and starts at the terminator.
    return last != nullptr ? static_cast<size_t>(last - text) : std::strlen(text);
  }
  size_t dot = 0, at = 0;
  bool found = false;
  while (text[at] != 0) {
    if (text[at] == '.') {
      dot = at;
      found = true;
    }
    // Whole characters are stepped over, so in 0x83 0x2E the second byte is not taken for a dot.
    at += CharLength(model, text + at);
  }
  return found ? dot : at;
}

