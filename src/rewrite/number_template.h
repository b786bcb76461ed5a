#ifndef QUIBR_REWRITE_NUMBER_TEMPLATE_H_
#define QUIBR_REWRITE_NUMBER_TEMPLATE_H_

#include <cstddef>
#include <cstdint>

#include "output/output.h"
#include "rewrite/char_model.h"

// One /N template as read: the new name without its extension, in which
// each '*' stands for the name so far without its extension, and one run
// of '#' for the entry's number, zero-padded to the run's length. Right
// after the run, "{start}" or "{start,step}" sets how the numbers count.
struct NumberTemplate {
  const char* text = nullptr;  // the argument, which outlives the record
  size_t runStart = 0;         // where the run of '#' begins
  size_t runLength = 0;        // 0: the template holds no number
  size_t runEnd = 0;           // just past the run and its braces
  int64_t start = 1;
  int64_t step = 1;
};

enum class TemplateFault {
  kNone,
  kEmpty,
  kSecondRun,   // a second run of '#'
  kBadCounting, // braces after the run that are not {start} or {start,step}
};

// Reads `text` into `numbering`. The marks are ASCII bytes below 0x40, which
// no well-formed double-byte character holds as its second byte, so the
// template is read byte by byte.
TemplateFault ReadNumberTemplate(const char* text, NumberTemplate* numbering);

// The number of the entry at `position` (from 0) in its folder's numbering.
int64_t EntryNumber(const NumberTemplate& numbering, size_t position);

// Writes the new name of `source` by `numbering` with `number` into `result`
// (a name buffer, not `source`): the template with its marks filled, then
// the extension of `source` (from its last '.') as it stands. Fails, after
// printing why, when the outcome would not fit a name buffer.
bool ApplyNumberTemplate(const char* source, char* result, const NumberTemplate& numbering, int64_t number,
                         const CharModel& model, Output& out);

#endif  // QUIBR_REWRITE_NUMBER_TEMPLATE_H_
