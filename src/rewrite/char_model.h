#ifndef QUIBR_REWRITE_CHAR_MODEL_H_
#define QUIBR_REWRITE_CHAR_MODEL_H_

#include <cstddef>

// A name text is a zero-terminated run of bytes in the console's code page.
// A name buffer holds at most 259 bytes of name and the terminating zero.
constexpr size_t kNameBufferSize = 260;
constexpr size_t kMaxNameLength = kNameBufferSize - 1;

// How the bytes of a name text group into characters.
enum class CharSet {
  kSingleByte,  // every byte is a character
  kDoubleByte,  // a lead byte and the byte after it form one character
  kUtf8,        // a well-formed UTF-8 sequence is one character, any other byte one
};

struct CharModel {
  CharSet charSet = CharSet::kSingleByte;
  bool leadByte[256] = {};  // only for kDoubleByte
};

CharModel SingleByteModel();
CharModel Utf8Model();

// The model of the system's ANSI code page `codePage`. The published
// lead-byte ranges of 932, 936, 949, 950 and 1361 are built in; another
// double-byte code page uses `reportedLeadBytes`, the system's own account
// (nullptr when the system describes the page as single-byte). 65001 is
// UTF-8; 65000 (UTF-7) is single-byte.
CharModel ModelForCodePage(int codePage, const bool* reportedLeadBytes);

// Bytes in the character that starts at `text`: 1, 2 for a double-byte
// character, up to 4 for UTF-8; 0 at the terminating zero. A lead byte
// directly before the terminating zero is no character: it ends the text,
// and this answers 1 so that a walk moves onto the zero.
size_t CharLength(const CharModel& model, const char* text);

// True when `text` begins with a double-byte lead byte (of a whole character
// or a lone one before the terminating zero).
bool StartsWithLeadByte(const CharModel& model, const char* text);

// Characters in the text; a lone lead byte before the end does not count.
int CharacterCount(const CharModel& model, const char* text);

// Equal character by character up to the end of both texts: bytewise, except
// that a lead byte directly before the terminating zero counts as the end.
bool NameTextsEqual(const CharModel& model, const char* a, const char* b);

// Where the extension starts: the last "." that begins a character, as a
// walk from the start of `text` reads it; the end of `text` when there is none.
size_t ExtensionStart(const char* text, const CharModel& model);

#endif  // QUIBR_REWRITE_CHAR_MODEL_H_
