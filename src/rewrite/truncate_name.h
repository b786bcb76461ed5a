#ifndef QUIBR_REWRITE_TRUNCATE_NAME_H_
#define QUIBR_REWRITE_TRUNCATE_NAME_H_

#include "output/output.h"
#include "rewrite/char_model.h"

// Shortens `source` to `limit` characters, keeping its extension (the text
// from the last '.'), into `result`. A name that is short enough passes and
// `result` is left exactly as it was. Fails, after printing why, when the
// limit is below 1, the name needs cutting but holds a double-byte lead byte,
// or the extension leaves no room for the stem. Under UTF-8 whole characters
// are counted and cut, so a character is never split.
bool TruncateName(const char* source, char* result, int limit, const CharModel& model,
                  Output& out);

#endif  // QUIBR_REWRITE_TRUNCATE_NAME_H_
