#ifndef QUIBR_OUTPUT_OUTPUT_H_
#define QUIBR_OUTPUT_OUTPUT_H_

#include <cstdio>
#include <initializer_list>
#include <string>

// The one way the program prints. A message is a fixed format text with
// "%s", "%c" and "%d" fields; names, patterns and arguments only ever enter
// as fields, never as the format itself.
struct Output {
  std::string pending;        // bytes not yet written to `stream`
  std::FILE* stream = nullptr;  // nullptr keeps everything in `pending` (tests)
  bool interactive = false;   // a terminal: write at once, mask control bytes
  bool utf8 = false;          // mask the C1 controls as UTF-8 sequences too
  bool highControls = false;  // mask the bytes 0x80-0x9F too (C1 in ISO 8859)
};

struct Field {
  char kind;  // 's', 'c' or 'd', as in the format
  const char* text;
  int number;
};

inline Field Text(const char* text) { return Field{'s', text, 0}; }
inline Field Letter(char letter) { return Field{'c', nullptr, letter}; }
inline Field Number(int number) { return Field{'d', nullptr, number}; }

void Print(Output& out, const char* format,
           std::initializer_list<Field> fields = {});

// Writes what is pending to the stream.
void FlushOutput(Output& out);

// Appends `text` as a field would show it: on a terminal each control
// character becomes one '?', so a crafted name cannot drive the terminal.
void AppendFieldText(Output& out, const char* text);

#endif  // QUIBR_OUTPUT_OUTPUT_H_
