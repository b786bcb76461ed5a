#ifndef QUIBR_OUTPUT_OUTPUT_H_
#define QUIBR_OUTPUT_OUTPUT_H_

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

// The one way the program prints. A message is a fixed format text with
// "%s", "%c" and "%d" fields; names, patterns and arguments only ever enter
// as fields, never as the format itself.
struct Output {
  std::string pending;        // bytes not yet written to `stream`
  std::FILE* stream = nullptr;  // nullptr (and no `write`) keeps everything in `pending` (tests)
  bool interactive = false;   // a terminal: write at once, mask control bytes
  bool utf8 = false;          // mask the C1 controls as UTF-8 sequences too
  bool highControls = false;  // mask the bytes 0x80-0x9F too (C1 in ISO 8859)
  // What became of the bytes printed, so that a run knows which of its
  // lines reached the report.
  uint64_t handedOn = 0;  // bytes that left `pending` for the stream, taken or not
  uint64_t written = 0;   // of those, the bytes the stream took
  // A write failed for another reason than a reader that went away (whose
  // lines are only dropped, as the pass goes on): the report lacks every
  // line from `written` on, and nothing more is written.
  bool lost = false;
  std::FILE* errorStream = nullptr;  // where a lost report is told (standard error)
  // The system's own writing of `stream` (standard output), which tells how
  // many bytes reached it; nullptr: the C library's.
  size_t (*write)(const char* bytes, size_t size) = nullptr;
  // Asked after a failed write: true when it failed because the reader went
  // away; nullptr: when the error is EPIPE.
  bool (*writeFoundNoReader)() = nullptr;
};

struct Field {
  char kind;  // 's', 'c' or 'd', as in the format
  const char* text;
  int number;
  const char* folder = nullptr;  // 's': a path's folder part, shown before `text`
};

inline Field Text(const char* text) { return Field{'s', text, 0}; }
// A path as its folder and its bare name, so that printing it allocates
// nothing (the line of a rename already made must not wait for memory).
inline Field PathText(const char* folder, const char* name) { return Field{'s', name, 0, folder}; }
inline Field Letter(char letter) { return Field{'c', nullptr, letter}; }
inline Field Number(int number) { return Field{'d', nullptr, number}; }

void Print(Output& out, const char* format,
           std::initializer_list<Field> fields = {});

// Writes what is pending to the stream. Printing to a stream never holds
// more than one block pending: a longer text is written as it goes, so
// that printing needs no memory beyond the block (see ReserveOutputBlock).
void FlushOutput(Output& out);

// Makes room for the one block that printing to a stream holds.
void ReserveOutputBlock(Output& out);

// True when printing goes out to a stream, not only into `pending`.
inline bool WritesOut(const Output& out) { return out.stream != nullptr || out.write != nullptr; }

// Where the next byte printed stands in the stream, counted from its first.
inline uint64_t PrintedSoFar(const Output& out) { return out.handedOn + out.pending.size(); }

// Appends `text` as a field would show it: on a terminal each control
// character becomes one '?', so a crafted name cannot drive the terminal.
void AppendFieldText(Output& out, const char* text);

#endif  // QUIBR_OUTPUT_OUTPUT_H_
