#ifndef QUIBR_REWRITE_REPLACE_ALL_H_
#define QUIBR_REWRITE_REPLACE_ALL_H_

#include "output/output.h"
#include "rewrite/char_model.h"

// Replaces every occurrence of `search` in `source` by `replacement`, left to
// right and without overlap, into `result` (a name buffer, not `source`).
// A match starts only on a character boundary. Fails, after printing why,
// when `search` is empty or the outcome would not fit a name buffer.
bool ReplaceAll(const char* source, char* result, const char* search,
                const char* replacement, const CharModel& model, Output& out);

#endif  // QUIBR_REWRITE_REPLACE_ALL_H_
