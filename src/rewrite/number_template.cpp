/*
 * Numbers names in two stages: the template is scanned once into offsets and counting values, and
 * these then drive the building of each new name. The record points into the caller's text instead
 * of copying it, so that text must stay alive and unchanged while names are built. Building
 * appends piece after piece under a running length, and each append checks the room left before it
 * writes.
 */
#include "rewrite/number_template.h"

#include <cstring>

#include "output/report_lines.h"

namespace {

constexpr int kMostDigits = 9;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A whole number at `*p`: an optional minus and 1 to 9 digits.
bool ReadCount(const char** p, int64_t* value) {
  bool negative = **p == '-';
  if (negative) ++*p;
  int digits = 0;
  int64_t read = 0;
  for (; IsDigit(**p); ++*p) {
    // Leading zeros count too, so "0000000001" is refused although its value is 1. Nine digits
    // keep start and step below 10^9 in magnitude, far from the limits of int64_t.
    if (++digits > kMostDigits) return false;
    read = read * 10 + (**p - '0');
  }
  *value = negative ? -read : read;
  return digits > 0;
}

// "{start}" or "{start,step}" at `*p`, which is just past the run.
bool ReadCounting(const char** p, NumberTemplate* numbering) {
  ++*p;
  if (!ReadCount(p, &numbering->start)) return false;
  if (**p == ',') {
    ++*p;
    // A step of 0 would give every entry the same number; "-0" reads as 0 and is refused with it.
    if (!ReadCount(p, &numbering->step) || numbering->step == 0) return false;
  }
  if (**p != '}') return false;
  ++*p;
  return true;
}

// Appends `count` bytes to `result` (holding `*length` bytes); false when
// the name buffer would overflow.
bool Append(char* result, size_t* length, const char* bytes, size_t count) {
  // The length never passes kMaxNameLength, so the subtraction cannot wrap, and one byte stays
  // free for the terminating zero.
  if (count > kMaxNameLength - *length) return false;
  std::memcpy(result + *length, bytes, count);
  *length += count;
  return true;
}

// Appends `number` zero-padded to `width` digits, a minus before them when
// it is negative; a wider number is written whole.
bool AppendNumber(char* result, size_t* length, int64_t number, size_t width) {
  char digits[24];
  size_t count = 0;
  // Negating as unsigned is defined even for the lowest int64_t, whose magnitude no int64_t can
  // hold.
  uint64_t magnitude = number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
  do {
    // Digits are filled in from the end of the array, last digit first. A uint64_t has at most 20
    // digits, so 24 bytes are enough.
    digits[sizeof digits - ++count] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (number < 0 && !Append(result, length, "-", 1)) return false;
  // The minus is not part of the width: -2 at width 3 becomes "-002", four bytes.
  for (; width > count; --width) {
    if (!Append(result, length, "0", 1)) return false;
  }
  return Append(result, length, digits + sizeof digits - count, count);
}

}  // namespace

TemplateFault ReadNumberTemplate(const char* text, NumberTemplate* numbering) {
  *numbering = NumberTemplate{};
  numbering->text = text;
  if (text[0] == 0) return TemplateFault::kEmpty;
  for (const char* p = text; *p != 0;) {
    if (*p != '#') {
      ++p;
      continue;
    }
    // Adjacent '#' were taken together below, so another one here is separated from the run by
    // text or braces.
    if (numbering->runLength > 0) return TemplateFault::kSecondRun;
    numbering->runStart = static_cast<size_t>(p - text);
    while (*p == '#') ++p;
    numbering->runLength = static_cast<size_t>(p - text) - numbering->runStart;
    if (*p == '{' && !ReadCounting(&p, numbering)) return TemplateFault::kBadCounting;
    // For "#{10,-5}" the run starts at 0 with length 1 and ends at 8, so building skips the
    // braces.
    numbering->runEnd = static_cast<size_t>(p - text);
  }
  return TemplateFault::kNone;
}

int64_t EntryNumber(const NumberTemplate& numbering, size_t position) {
  return numbering.start + static_cast<int64_t>(position) * numbering.step;
}

bool ApplyNumberTemplate(const char* source, char* result, const NumberTemplate& numbering, int64_t number,
                         const CharModel& model, Output& out) {
  const size_t stemLength = ExtensionStart(source, model);
  const char* text = numbering.text;
  size_t length = 0;
  bool fits = true;
  for (size_t at = 0; text[at] != 0 && fits;) {
    if (numbering.runLength > 0 && at == numbering.runStart) {
      fits = AppendNumber(result, &length, number, numbering.runLength);
      at = numbering.runEnd;
    } else if (text[at] == '*') {
      fits = Append(result, &length, source, stemLength);
      ++at;
    } else {
      // Starting one past `at` guarantees progress, and braces that do not follow the run are
      // copied as plain text.
      size_t end = at + 1;
      while (text[end] != 0 && text[end] != '*' && !(numbering.runLength > 0 && end == numbering.runStart)) ++end;
      fits = Append(result, &length, text + at, end - at);
      at = end;
    }
  }
  if (fits) fits = Append(result, &length, source + stemLength, std::strlen(source + stemLength));
  if (!fits) {
    // A failed call leaves an empty name, not a partly built one without its terminating zero.
    result[0] = 0;
    Print(out, LineText(LineKind::kNameTooLong));
    return false;
  }
  result[length] = 0;
  return true;
}
