#ifndef QUIBR_RUN_LINE_BREAK_NAMES_H_
#define QUIBR_RUN_LINE_BREAK_NAMES_H_

#include <string>

// A report holds one line per outcome, so a name that holds a line break
// cannot be shown in it truthfully: its pieces would read as lines of their
// own, even as renames the undo would make. Where names can hold one, such
// an entry is never renamed, and its lines show each line break as '?', as
// a terminal shows a control character.

// True when `text` holds a line break.
bool HoldsLineBreak(const char* text);

// `text` with each line break as '?', into `shown`; `text` itself when it
// holds none.
const char* WithoutLineBreaks(const char* text, std::string& shown);

#endif  // QUIBR_RUN_LINE_BREAK_NAMES_H_
