/*
 * Reads a decimal int digit by digit, so that a number too large is clamped instead of
 * overflowing.
 */
#include "cli/truncate_number.h"

#include <climits>

int DecimalValue(const char* text) {
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long value = 0;
  // 2147483648 when negative, otherwise 2147483647, so value * 10 + 9 stays far inside long long.
  const long long bound = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > bound) value = bound;  // clamped; the remaining digits change nothing
  }
  return static_cast<int>(negative ? -value : value);
}
