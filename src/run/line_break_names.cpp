/*
 * Detects line breaks in a name and masks them for display, copying the text only when needed.
 */
#include "run/line_break_names.h"

#include <cstring>

bool HoldsLineBreak(const char* text) { return std::strchr(text, '\n') != nullptr; }

const char* WithoutLineBreaks(const char* text, std::string& shown) {
  if (!HoldsLineBreak(text)) return text;
  shown.assign(text);
  for (char& c : shown) {
    if (c == '\n') c = '?';
  }
  return shown.c_str();
}
