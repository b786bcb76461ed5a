#ifndef QUIBR_PLATFORM_WINDOWS_NAMES_H_
#define QUIBR_PLATFORM_WINDOWS_NAMES_H_

#include <string>

// The rules Windows applies to names, in UTF-16 and in portable code, so
// that the Win32 layer decides by them and the tests check them anywhere.

// True when the two UTF-16 units are one letter to the file system
// (without regard to letter case).
using SameLetterFunction = bool (*)(char16_t a, char16_t b);

// True when the long name `name` matches `pattern`, the last part of a
// search pattern as typed, by the rules of the system's directory search:
// the path rules drop trailing dots and spaces from the pattern (after a '*'
// a dropped dot still asks for a name without extension), but not from the
// last part of a \\?\ path (`literal`), which they leave as it is; '*'
// matches any run of characters, and the DOS rules that the search applies
// hold: '?' matches one character but never a dot, and none at a dot or at
// the end; a dot before '?' or '*' matches a dot or the end of the name; a
// '*' before a dot never takes the name's last dot. Letters are compared by
// `sameLetter`.
bool LongNameMatchesPattern(const std::u16string& pattern, const std::u16string& name, bool literal,
                            SameLetterFunction sameLetter);

// False for a name of an entry that a Win32 path cannot address, even in the
// \\?\ form: one holding < > : " / \ | ? * or a control character below
// 0x20 (which a file system written from Linux can hold). In a path, such a
// name stands for another entry (`q\r`: the entry `r` of `q`), a stream
// (`c:d`), a pattern or nothing.
bool WindowsPathCanAddressName(const std::u16string& name);

// False for a name that a Win32 path cannot hold as it is: empty, ending in
// a dot or a space, one that it cannot address (above), or a reserved device
// name (CON, PRN, AUX, NUL, COM0-COM9, LPT0-LPT9 and their superscript-digit
// forms, CONIN$, CONOUT$) in any letter case, with or without an extension,
// before trailing spaces.
bool WindowsPathCanHoldName(const std::u16string& name);

// True for a name that an entry bore and that a \\?\ path can give it back
// as it was: not empty, "." or "..", and one that a path can address. A
// trailing dot or space and a device name are kept: the path rules that
// refuse them as new names do not apply to that form of path.
bool WindowsPathCanGiveBackName(const std::u16string& name);

// True when a directory's search for `name` found the entry listed under
// that very name (`listed`, its long name): equal, or equal but for letter
// case in a folder that folds case (`foldsCase`, letters compared by
// `sameLetter`). The system's look-ups by name also take an entry's short
// (8.3) name, under which no directory lists it: REPO~PAJ.DOC finds
// report.docx, which is not listed under that name.
bool ListedUnderName(const std::u16string& listed, const std::u16string& name, bool foldsCase,
                     SameLetterFunction sameLetter);

#endif  // QUIBR_PLATFORM_WINDOWS_NAMES_H_
