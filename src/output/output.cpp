/*
 * Fills message formats with fields and gathers the bytes in Output::pending. Print appends fixed
 * text as it stands and passes names and letters through AppendFieldText, which masks control
 * bytes for a terminal; numbers go in directly. With a stream set, Print flushes at once on a
 * terminal and otherwise when a block is full, so the caller must flush once more at the end.
 */
#include "output/output.h"

#include <cstring>

namespace {

// Output to a file or pipe goes out in large blocks.
constexpr size_t kBlockSize = 64 * 1024;

bool IsControlByte(unsigned char c) { return (c >= 0x01 && c <= 0x1F) || c == 0x7F; }

bool IsHighControlByte(unsigned char c) { return c >= 0x80 && c <= 0x9F; }

// U+0080..U+009F in UTF-8: 0xC2 followed by 0x80..0x9F.
bool IsUtf8C1(const unsigned char* p) {
  // Reading p[1] stays inside the string: once the first test holds, p[0] is not the terminator.
  return p[0] == 0xC2 && p[1] >= 0x80 && p[1] <= 0x9F;
}

void AppendNumber(std::string& to, int value) {
  char digits[16];
  int length = 0;
  // Work in the negative range so that the smallest int needs no special case.
  int rest = value < 0 ? value : -value;
  do {
    // rest is zero or negative, so for -128 the remainder is -8 and '8' is stored; the digits come
    // out last first.
    digits[length++] = static_cast<char>('0' - rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (value < 0) to.push_back('-');
  while (length > 0) to.push_back(digits[--length]);
}

}  // namespace

void AppendFieldText(Output& out, const char* text) {
  if (!out.interactive) {
    out.pending.append(text);
    return;
  }
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0) {
    if (IsControlByte(*p) || (out.highControls && IsHighControlByte(*p))) {
      out.pending.push_back('?');
      ++p;
    } else if (out.utf8 && IsUtf8C1(p)) {
      out.pending.push_back('?');
      p += 2;
    } else {
      out.pending.push_back(static_cast<char>(*p));
      ++p;
    }
  }
}

void Print(Output& out, const char* format, std::initializer_list<Field> fields) {
  const Field* field = fields.begin();
  for (const char* p = format; *p != 0; ++p) {
    if (*p != '%' || field == fields.end()) {
      size_t literal = field == fields.end() ? std::strlen(p) : std::strcspn(p, "%");
      out.pending.append(p, literal);
      // One short of the run, because the loop's ++p adds the last step.
      p += literal - 1;
      continue;
    }
    ++p;
    // The field's own kind decides, not the letter after the per cent sign.
    switch (field->kind) {
      case 's': AppendFieldText(out, field->text); break;
      case 'c': {
        char letter[2] = {static_cast<char>(field->number), 0};
        AppendFieldText(out, letter);
        break;
      }
      default: AppendNumber(out.pending, field->number); break;
    }
    ++field;
  }
  if (out.stream != nullptr && (out.interactive || out.pending.size() >= kBlockSize)) {
    FlushOutput(out);
  }
}

void FlushOutput(Output& out) {
  if (out.stream == nullptr || out.pending.empty()) return;
  std::fwrite(out.pending.data(), 1, out.pending.size(), out.stream);
  std::fflush(out.stream);
  out.pending.clear();
}
