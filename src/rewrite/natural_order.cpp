#include "rewrite/natural_order.h"

#include <cstring>

namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The run of digits at `run`: its leading zeros, and the digits after them.
struct DigitRun {
  const unsigned char* digits;  // the first digit after the leading zeros
  size_t zeros;
  size_t length;                // digits after the leading zeros
};

DigitRun ReadRun(const unsigned char* run) {
  DigitRun r{run, 0, 0};
  while (*r.digits == '0') ++r.digits;
  r.zeros = static_cast<size_t>(r.digits - run);
  while (IsDigit(r.digits[r.length])) ++r.length;
  return r;
}

}  // namespace

// The digits are contiguous bytes, so a digit against any other byte
// compares the same whichever digit it is: the order stays transitive.
int CompareNaturally(const char* a, const char* b) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
  for (;;) {
    if (IsDigit(*p) && IsDigit(*q)) {
      DigitRun x = ReadRun(p), y = ReadRun(q);
      if (x.length != y.length) return x.length < y.length ? -1 : 1;
      int order = std::memcmp(x.digits, y.digits, x.length);
      if (order != 0) return order;
      if (x.zeros != y.zeros) return x.zeros < y.zeros ? -1 : 1;
      p = x.digits + x.length;
      q = y.digits + y.length;
      continue;
    }
    if (*p != *q) return *p < *q ? -1 : 1;
    if (*p == 0) return 0;
    ++p;
    ++q;
  }
}
