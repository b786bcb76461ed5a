#include "output/output.h"

#include <cerrno>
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

// Appends `length` bytes; printing to a stream writes the block out
// whenever it is full, so that `pending` never grows beyond it.
void Append(Output& out, const char* bytes, size_t length) {
  if (!WritesOut(out)) {
    out.pending.append(bytes, length);
    return;
  }
  while (length > 0) {
    if (out.pending.size() >= kBlockSize) FlushOutput(out);
    size_t room = kBlockSize - out.pending.size();
    size_t part = length < room ? length : room;
    out.pending.append(bytes, part);
    bytes += part;
    length -= part;
  }
}

void AppendByte(Output& out, char byte) { Append(out, &byte, 1); }

void AppendNumber(Output& out, int value) {
  char digits[16];
  char* first = digits + sizeof digits;
  // Work in the negative range so that the smallest int needs no special case.
  int rest = value < 0 ? value : -value;
  do {
    *--first = static_cast<char>('0' - rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (value < 0) *--first = '-';
  Append(out, first, static_cast<size_t>(digits + sizeof digits - first));
}

}  // namespace

void AppendFieldText(Output& out, const char* text) {
  if (!out.interactive) {
    Append(out, text, std::strlen(text));
    return;
  }
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0) {
    if (IsControlByte(*p) || (out.highControls && IsHighControlByte(*p))) {
      AppendByte(out, '?');
      ++p;
    } else if (out.utf8 && IsUtf8C1(p)) {
      AppendByte(out, '?');
      p += 2;
    } else {
      AppendByte(out, static_cast<char>(*p));
      ++p;
    }
  }
}

void ReserveOutputBlock(Output& out) { out.pending.reserve(kBlockSize); }

void Print(Output& out, const char* format, std::initializer_list<Field> fields) {
  const Field* field = fields.begin();
  for (const char* p = format; *p != 0; ++p) {
    if (*p != '%' || field == fields.end()) {
      size_t literal = field == fields.end() ? std::strlen(p) : std::strcspn(p, "%");
      Append(out, p, literal);
      p += literal - 1;
      continue;
    }
    ++p;
    switch (field->kind) {
      case 's':
        if (field->folder != nullptr) AppendFieldText(out, field->folder);
        AppendFieldText(out, field->text);
        break;
      case 'c': {
        char letter[2] = {static_cast<char>(field->number), 0};
        AppendFieldText(out, letter);
        break;
      }
      default: AppendNumber(out, field->number); break;
    }
    ++field;
  }
  if (WritesOut(out) && (out.interactive || out.pending.size() >= kBlockSize)) {
    FlushOutput(out);
  }
}

void FlushOutput(Output& out) {
  if (!WritesOut(out) || out.pending.empty()) return;
  size_t size = out.pending.size();
  size_t taken = 0;
  if (!out.lost) {
    errno = 0;
    if (out.write != nullptr) {
      taken = out.write(out.pending.data(), size);
    } else {
      taken = std::fwrite(out.pending.data(), 1, size, out.stream);
      if (taken == size && std::fflush(out.stream) != 0) taken = 0;
    }
    // A reader that went away keeps today's rule: its lines are dropped and
    // the pass goes on.
    if (taken < size) {
      bool noReader = out.writeFoundNoReader != nullptr ? out.writeFoundNoReader() : errno == EPIPE;
      out.lost = !noReader;
    }
  }
  out.written += taken;
  out.handedOn += size;
  out.pending.clear();
}
