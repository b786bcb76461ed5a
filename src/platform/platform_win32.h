#ifndef QUIBR_PLATFORM_PLATFORM_WIN32_H_
#define QUIBR_PLATFORM_PLATFORM_WIN32_H_

#include <memory>
#include <string>

#include "platform/platform.h"

// The parts of the Win32 layer, each file one concern. The program's names
// are text in the console's (OEM) code page; the layer meets the file
// system in UTF-16, by exact names and full \\?\ paths, so that what is
// renamed is exactly what was found and no path rule or code-page "best
// fit" changes a name on the way.

// win32_text.cpp: console text and UTF-16.

// Console text to UTF-16; false for bytes that are no text of the code page.
bool ToWide(const char* text, std::wstring& wide);

// UTF-16 to console text. Characters the code page lacks become its default
// character, never a look-alike ("best fit"); the result is true only when
// the text is `wide` exactly, so that it leads back to the same name.
bool ToConsoleText(const wchar_t* wide, std::string& text);
// The same for the `length` units at `wide`, which may hold any unit.
bool ToConsoleText(const wchar_t* wide, size_t length, std::string& text);

// Console text as UTF-8, and back; each false unless exact.
bool ConsoleTextToUtf8(std::string_view text, std::string& utf8);
bool ConsoleTextOfUtf8(std::string_view utf8, std::string& text);

// A name the program gives, as the file system's exact name: false when the
// text does not stand for one name both ways.
bool ExactWideName(const char* name, std::wstring& wide);

std::u16string ToUtf16(const std::wstring& wide);

// Letters as NTFS compares them: by the system's upper-case table.
bool SameLetter(char16_t a, char16_t b);

// True when the two names are equal but for letter case, as NTFS compares
// names in a folder that folds case.
bool EqualIgnoringCase(const std::wstring& a, const std::wstring& b);

// The key NTFS tells names apart by in a folder that folds case: the UTF-16
// text, upper-cased by the invariant table.
void UpperCaseKey(const char* name, std::string& key);

// Console text with its letters in one case, by the user's locale, into
// `result` (`capacity` bytes); false when the outcome does not fit.
bool MapLetterCaseOfConsoleText(const char* text, bool upper, char* result, size_t capacity);

// win32_search.cpp: the directory search, its renames and the walk.

// The full path of `path` in the \\?\ form, which the system takes as it
// is: no rule strips a trailing dot or space, and MAX_PATH does not apply.
// The path rules apply once, here, as they would to the path typed; a
// device path (\\.\) is used in the \\?\ form too.
bool PrefixedFullPath(const std::wstring& path, std::wstring& full);

// The search of `pattern` (its directory part as typed, resolved once by
// the path rules, its last part matched by the search's rules); nullptr
// when its directory cannot be opened or it has no last part.
std::unique_ptr<DirectorySearch> OpenWin32Search(const char* pattern);

#endif  // QUIBR_PLATFORM_PLATFORM_WIN32_H_
