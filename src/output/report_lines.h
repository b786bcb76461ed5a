#ifndef QUIBR_OUTPUT_REPORT_LINES_H_
#define QUIBR_OUTPUT_REPORT_LINES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Every line the program prints into a report, once: the code that prints a
// line passes its form's text to Print, and the undo's reader tells a line's
// form by the same text. A form's text is a Print format ("%s" a name or a
// path, "%c" a letter, "%d" a number) ending in its line end.

// Where a form stands in a report, which is all the reader needs of it.
enum class LineRole : uint8_t {
  kBanner,          // the first line of every report, then a blank line
  kPreview,         // right after the banner: the report of a preview
  kQuiet,           // after the banner, or the preview's line: no line for an entry in no need
  kHelp,            // right after the banner: a help text, to the next banner
  kRepeatedPattern, // among the command line's messages; more may follow
  kNoEntries,       // a run that met no entry; nothing follows
  kOutOfMemory,     // a run given up for want of memory; nothing follows
  kRewriteMessage,  // why an entry's new name could not be made; its failure line follows
  kRewriteFailure,  // an entry whose new name could not be made
  kEntry,           // another line of an entry, a walk or an undo, that records no rename
  kRefusal,         // the command line or the undo's report refused; nothing follows
  kUndoRefused,     // after the lines of an undo that do not fit: nothing was renamed; nothing follows
  kInterrupted,     // a run stopped on request; the summary follows
  kSummaryStart,    // the blank line before the summary
  kRename,          // an entry renamed: its old and its new name
  kCount,           // the summary's counts, one after another in the table's order
  kCountIfAny,      // a count printed only when it is not zero, after the others
};

enum class LineKind : uint8_t {
  kBanner,
  kPreview,
  kQuiet,
  kUsage,
  kPatternAlreadyGiven,
  kNoMatch,
  kOutOfMemory,
  kReplaceStringEmpty,
  kNameTooLong,
  kMultiByteTruncation,
  kTooShortName,
  kTruncationNotPositive,
  kNameNotShown,
  kNameNotAllowed,
  kNameHoldsLineBreak,
  kNameNotText,
  kUnableWithFlags,
  kUnableNamedBoth,
  kUnableNamed,
  kUnableToRename,
  kNoNeed,
  kFolderNotRead,
  kNamesNotApart,
  kFolderMoved,
  kArgumentNotShown,
  kFlagWithoutValue,
  kFlagForValue,
  kInvalidFlag,
  kTruncateTwice,
  kTruncateToZero,
  kCaseChangeValue,
  kNumberingTwice,
  kTemplateEmpty,
  kTemplateSecondRun,
  kTemplateCounting,
  kRegexNotText,
  kRegexSingleBytes,
  kRegexNotCompiled,
  kRegexTextBackslash,
  kRegexGroupBeyond,
  kTooManyOperations,
  kUndoTwice,
  kUndoNotAlone,
  kNoFiles,
  kNoFlags,
  kSeveralPatterns,
  kReportUnreadable,
  kReportNotShown,
  kNotAReport,
  kNotALine,
  kAmbiguousLine,
  kNotFitting,
  kOneNotFitting,
  kInterrupted,
  kInterruptedWithFolders,
  kSummaryStart,
  kRenamed,
  kRenamedCount,
  kNoNeedCount,
  kFailedCount,
  kFoldersNotReadCount,
};

struct LineForm {
  LineKind kind;
  LineRole role;
  const char* text;
};

// In the order a line is told by: a line is the first form here that it
// fits where it stands. So an entry's lines come before the refusals
// ("Error: Unable to read the folder %s" fits "Error: Unable to read %s"
// too), and a failure line with more names before the one with fewer.
inline constexpr LineForm kLineForms[] = {
    {LineKind::kBanner, LineRole::kBanner, "Quibrel Renamer v%s\n\n"},
    {LineKind::kPreview, LineRole::kPreview, "Preview: no entry is renamed.\n"},
    {LineKind::kQuiet, LineRole::kQuiet, "Quiet: the entries that need no renaming are counted, not listed.\n"},
    {LineKind::kUsage, LineRole::kHelp, "Usage: quibr [/R from_string to_string] [/D string] [/T number] files\n"},
    {LineKind::kPatternAlreadyGiven, LineRole::kRepeatedPattern, "Error: Files are already specified as %s\n"},
    {LineKind::kNoMatch, LineRole::kNoEntries, "No files matches %s\n"},
    {LineKind::kOutOfMemory, LineRole::kOutOfMemory, "Error: Out of memory.\n"},

    {LineKind::kReplaceStringEmpty, LineRole::kRewriteMessage, "Error: Replace string is empty.\n"},
    {LineKind::kNameTooLong, LineRole::kRewriteMessage, "Error: The new name is too long.\n"},
    {LineKind::kMultiByteTruncation, LineRole::kRewriteMessage,
     "Error: Filenames which includes multi-byte characters cannot be truncated yet\n"},
    {LineKind::kTooShortName, LineRole::kRewriteMessage, "Warning: Too short name, or too long file extension.\n"},
    {LineKind::kTruncationNotPositive, LineRole::kRewriteMessage,
     "Error: Truncation length can't be zero or negative\n"},
    {LineKind::kNameNotShown, LineRole::kRewriteMessage,
     "Error: The name holds characters that the console's code page cannot show.\n"},
    {LineKind::kNameNotAllowed, LineRole::kRewriteMessage,
     "Error: The name holds characters that Windows does not allow in a file name.\n"},
    {LineKind::kNameHoldsLineBreak, LineRole::kRewriteMessage,
     "Error: The name holds a line break, which a report cannot show.\n"},
    {LineKind::kNameNotText, LineRole::kRewriteMessage,
     "Error: The name holds bytes that are not text in the locale's encoding, which /X reads.\n"},
    {LineKind::kUnableWithFlags, LineRole::kRewriteFailure, "Error: Unable to rename %s with the specified flags\n"},

    {LineKind::kUnableNamedBoth, LineRole::kEntry,
     "Error: Unable to rename %s to %s; it is now named both %s and %s\n"},
    {LineKind::kUnableNamed, LineRole::kEntry, "Error: Unable to rename %s to %s; it is now named %s\n"},
    {LineKind::kUnableToRename, LineRole::kEntry, "Error: Unable to rename %s to %s\n"},
    {LineKind::kNoNeed, LineRole::kEntry, "%s does not need to be renamed\n"},
    {LineKind::kFolderNotRead, LineRole::kEntry, "Error: Unable to read the folder %s\n"},
    {LineKind::kNamesNotApart, LineRole::kEntry, "Error: Unable to tell the two names apart in %s\n"},
    {LineKind::kFolderMoved, LineRole::kEntry,
     "Warning: The folder %s was moved while it was renamed; its lines name it where it was.\n"},

    {LineKind::kArgumentNotShown, LineRole::kRefusal,
     "Error: An argument holds characters that the console's code page cannot show.\n"},
    {LineKind::kFlagWithoutValue, LineRole::kRefusal, "Error: Expected argument for flag %c\n"},
    {LineKind::kFlagForValue, LineRole::kRefusal, "Error: Expected argument for flag %c, found new flag.\n"},
    {LineKind::kInvalidFlag, LineRole::kRefusal, "Invalid flag: %s\n"},
    {LineKind::kTruncateTwice, LineRole::kRefusal, "Truncate can only be specified once\n"},
    {LineKind::kTruncateToZero, LineRole::kRefusal, "Can't truncate to zero characters\n"},
    {LineKind::kCaseChangeValue, LineRole::kRefusal, "Error: /C takes lower, upper, .lower or .upper.\n"},
    {LineKind::kNumberingTwice, LineRole::kRefusal, "Numbering can only be specified once\n"},
    {LineKind::kTemplateEmpty, LineRole::kRefusal, "Error: The template of /N is empty.\n"},
    {LineKind::kTemplateSecondRun, LineRole::kRefusal, "Error: The template of /N holds more than one run of #.\n"},
    {LineKind::kTemplateCounting, LineRole::kRefusal,
     "Error: /N takes {start} or {start,step} after the #: whole numbers of up to 9 digits, step not 0.\n"},
    {LineKind::kRegexNotText, LineRole::kRefusal,
     "Error: A regular expression or text of /X holds bytes that are not text in the locale's encoding.\n"},
    {LineKind::kRegexSingleBytes, LineRole::kRefusal,
     "Error: The regular expression %s holds \\C, which would split characters.\n"},
    // After the fixed text, the regular expression engine's own reason.
    {LineKind::kRegexNotCompiled, LineRole::kRefusal, "Error: The regular expression %s does not compile: %s\n"},
    {LineKind::kRegexTextBackslash, LineRole::kRefusal,
     "Error: The text %s of /X holds a backslash that is not \\0 to \\9 or \\\\.\n"},
    {LineKind::kRegexGroupBeyond, LineRole::kRefusal,
     "Error: The text %s of /X names group %d, which its regular expression does not have.\n"},
    // The flags named are "/R and /D", and each other operation's flag that
    // stands on the command line: "/R, /D and /C".
    {LineKind::kTooManyOperations, LineRole::kRefusal, "Error: Too many %s flags, at most %d can be given.\n"},
    {LineKind::kUndoTwice, LineRole::kRefusal, "Undo can only be specified once\n"},
    {LineKind::kUndoNotAlone, LineRole::kRefusal, "Error: /U cannot be combined with /R, /D, /T, /C, /N, /X or /S.\n"},
    {LineKind::kNoFiles, LineRole::kRefusal, "Error: No files specified.\n"},
    {LineKind::kNoFlags, LineRole::kRefusal, "Error: No flags specified, nothing to do.\n"},
    {LineKind::kSeveralPatterns, LineRole::kRefusal,
     "Error: More than one pattern given; quote the pattern so that the shell does not expand it.\n"},
    {LineKind::kReportUnreadable, LineRole::kRefusal, "Error: Unable to read %s\n"},
    {LineKind::kReportNotShown, LineRole::kRefusal,
     "Error: The report %s holds characters that the console's code page cannot show.\n"},
    {LineKind::kNotAReport, LineRole::kRefusal, "Error: %s is not a report of a run of this program.\n"},
    {LineKind::kNotALine, LineRole::kRefusal, "Error: Line %d of %s is not a line of a report; nothing was renamed.\n"},
    // A genuine report whose names make a line read as a rename and as
    // another line, where the summary's counts do not tell which it is.
    {LineKind::kAmbiguousLine, LineRole::kRefusal,
     "Error: Line %d of %s may record a rename or be another line, and the report's summary does not tell "
     "which; nothing was renamed.\n"},
    {LineKind::kNotFitting, LineRole::kUndoRefused,
     "Error: %d lines of %s do not fit the entries here; nothing was renamed.\n"},
    {LineKind::kOneNotFitting, LineRole::kUndoRefused,
     "Error: 1 line of %s does not fit the entries here; nothing was renamed.\n"},

    {LineKind::kInterrupted, LineRole::kInterrupted, "Interrupted: %d entries were not handled.\n"},
    {LineKind::kInterruptedWithFolders, LineRole::kInterrupted,
     "Interrupted: %d entries were not handled and %d folders were not reached.\n"},
    {LineKind::kSummaryStart, LineRole::kSummaryStart, "\n"},
    {LineKind::kRenamed, LineRole::kRename, "%s -> %s\n"},
    {LineKind::kRenamedCount, LineRole::kCount, "Files renamed:      %d\n"},
    {LineKind::kNoNeedCount, LineRole::kCount, "No need to rename:  %d\n"},
    {LineKind::kFailedCount, LineRole::kCount, "Failed renames:     %d\n"},
    {LineKind::kFoldersNotReadCount, LineRole::kCountIfAny, "Folders not read:   %d\n"},
};

inline constexpr size_t kLineFormCount = sizeof kLineForms / sizeof kLineForms[0];

constexpr bool FormsInKindOrder() {
  for (size_t i = 0; i < kLineFormCount; ++i) {
    if (static_cast<size_t>(kLineForms[i].kind) != i) return false;
  }
  return true;
}
static_assert(FormsInKindOrder(), "the forms stand in the order of their kinds");

// The text of a form, for Print.
constexpr const char* LineText(LineKind kind) { return kLineForms[static_cast<size_t>(kind)].text; }

// A set of roles, for the reader's question of which forms may stand where.
constexpr uint32_t RoleBit(LineRole role) { return uint32_t{1} << static_cast<unsigned>(role); }

// True when the `length` bytes at `line` (without a line end) are a line of
// `text`'s first line: each "%s" one byte or more (the fixed text after it
// taken at its first place), "%c" one byte, "%d" a number as Print shows it.
bool LineFitsForm(const char* text, const char* line, size_t length);

// The first form whose role is among `roles` that the line fits, or nullptr.
const LineForm* FormOfLine(const char* line, size_t length, uint32_t roles);

// Every form whose role is among `roles` that the line fits, bit i for the
// form kLineForms[i].
uint64_t FormsOfLine(const char* line, size_t length, uint32_t roles);

// The banner's first line for `version`, as the program prints it.
std::string BannerLine(const char* version);

// The fixed text between the two names of a rename line.
std::string_view RenameArrow();

#endif  // QUIBR_OUTPUT_REPORT_LINES_H_
