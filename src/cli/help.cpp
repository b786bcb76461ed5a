/*
 * Decides from the first argument whether the user asks for help, and prints the text that fits.
 * FindHelpRequest turns the command line into a HelpRequest, and PrintHelp turns that into output.
 * The short usage and the detailed help share one head, while the help for a POSIX shell is a text
 * of its own. PrintHelp prints nothing for kNone and kVersion, so the caller has to act on these
 * itself.
 */
#include "cli/help.h"

#include "cli/flag_table.h"
#include "output/report_lines.h"

namespace {

// Opens both the short usage and the detailed help, so a change here shows in both.
void PrintUsageHead(Output& out) {
  Print(out, LineText(LineKind::kUsage));
  Print(out,
        "  /R\tReplace the matching part of the filename\n"
        "  /D\tDelete the matching part of the filename\n"
        "  /T\tTruncate to specified number of letters\n\n");
}

void PrintShortNotes(Output& out) {
  Print(out, "Note: The T-flag can only be specified once\n\n");
  Print(out, "Example usage:\n");
  Print(out, " quibr /R a o *.mp3\n quibr /D hello /T 10 *\n");
  Print(out, "\nUse the flag /? for more details\n");
}

void PrintDetailedHelp(Output& out) {
  Print(out, "/R and /D\n");
  Print(out, " The order of these flags is specified by the order in the command line.\n");
  Print(out, " As apposed to /T, these flags will touch the extension.\n");
  Print(out, " Both these flags are case sensitive.\n");
  Print(out, " If you want to input a string with a space, use \"\" around it.\n\n");
  Print(out, "/T\n");
  Print(out, " This flag can only be specified once.\n");
  Print(out, " The truncation length is the whole filename including extension,\n");
  Print(out, " but it will leave the extension intact.\n\n");
  Print(out, "Examples:\n");
  Print(out, " quibr /R a o *.mp3\n");
  Print(out, " Tovarn.mp3 -> Tovorn.mp3\n");
  Print(out, " \n");
  // Traced: deleting hello leaves _read_this_file_first.txt. The length of 10 includes the four
  // characters of .txt, so six remain for the name, _read_, and the result is _read_.txt.
  Print(out, " quibr /D hello /T 10 *\n");
  Print(out, " hello_read_this_file_first.txt -> _read_.txt\n");
}

// The help for a POSIX shell: every flag, the rules and examples as typed
// there. Its first line is the shared usage line, by which the reader of a
// saved report knows a help text and passes it over.
void PrintShellHelp(Output& out) {
  Print(out, LineText(LineKind::kUsage));
  Print(out, "             [/C case] [/N template] [/X re to] [/L] [/S] [/Q]\n");
  Print(out, "       quibr [/L] [/Q] /U report [pattern]\n\n");
  Print(out, "Renames every entry of one folder whose name matches the pattern, each new\n");
  Print(out, "name made from the old one by the flags:\n\n");
  Print(out, "  /R from to  Replace every occurrence of from by to\n");
  Print(out, "  /D text     Delete every occurrence of text\n");
  Print(out, "  /C case     Change letter case: lower or upper for the whole name,\n");
  Print(out, "              .lower or .upper for the extension only\n");
  Print(out, "  /N template Name by a template: * the name so far, ### the entry's number\n");
  Print(out, "  /X re to    Replace every match of the regular expression re by to, in\n");
  // Each backslash is doubled in the source: this line prints two of them, the word for, and one
  // more before the line break.
  Print(out, "              which \\0 to \\9 stand for the match and its groups, \\\\ for \\\n");
  Print(out, "  /T number   Truncate to number characters in all, keeping the extension\n");
  Print(out, "  /L          List only: print the run's report and rename nothing\n");
  Print(out, "  /S          The same in every subfolder, each folder after its contents\n");
  Print(out, "  /U report   Undo the renames that a saved report records (/L and /Q only)\n");
  Print(out, "  /Q          Quiet: leave out the lines of entries that need no renaming\n\n");
  Print(out, "/R, /D, /C, /N and /X apply in command-line order, each on what the one before\n");
  // The limit is filled in from kMaxOperations, so the help follows when the constant changes.
  Print(out, "left, at most %d of them; /T comes last, wherever it stands, and only once.\n",
        {Number(kMaxOperations)});
  Print(out, "The texts of /R and /D are case-sensitive; flag letters and /C's value are\n");
  Print(out, "not. /X takes RE2's syntax ((?i) for either letter case), without look-behind\n");
  Print(out, "or back-references, and matches names as UTF-8 text, in linear time.\n\n");
  Print(out, "Quote the pattern ('*.mp3'): unquoted, the shell expands it, and a command\n");
  Print(out, "line with more than one pattern is refused. Quote texts with spaces ('a b')\n");
  // To a shell, ? stands for any one character, so an unquoted /? turns into the path of a root
  // entry with a one-character name if there is one.
  Print(out, "and '/?' (the detailed help of both builds), which the shell would expand.\n");
  Print(out, "After -- every argument is a pattern, even one that begins with /.\n\n");
  Print(out, "Never touched: an entry that bears a new name already (that rename fails),\n");
  Print(out, "and with /S what lies in a symbolic link, on another file system or in a\n");
  Print(out, "hidden folder (.git): the walk does not enter them.\n\n");
  Print(out, "Examples:\n");
  Print(out, "  quibr /L /R ' ' _ '*'                      # preview: spaces to underscores\n");
  Print(out, "  quibr /S /R IMG_ photo_ '*'                # here and in every subfolder\n");
  Print(out, "  quibr /C .lower '*.JPG'                    # .JPG extensions in lower case\n");
  Print(out, "  quibr /N 'Trip_###' '*.jpg'                # Trip_001.jpg, Trip_002.jpg, ...\n");
  // Traced on 1-2: the first group takes 1 and the second takes 2, so writing the second before
  // the first gives 2-1.
  Print(out, "  quibr /X '(\\d+)-(\\d+)' '\\2-\\1' '*'         # regular expression: 1-2 to 2-1\n");
  // The shell creates the report file before the program starts. Inside the folder it would be one
  // of the entries that '*' matches, hence the path one level up.
  Print(out, "  quibr /R draft final '*' > ../renames.txt  # save the report outside it\n");
  Print(out, "  quibr /U ../renames.txt                    # and undo that run from it\n\n");
  Print(out, "Exit status: 0 when every matched entry was renamed or needed no renaming,\n");
  Print(out, "1 when a rename failed, a folder was not read, nothing matched or /U refused\n");
  Print(out, "its report, 2 when the command line is refused; /L ends as its run would.\n\n");
  Print(out, "The manual: man quibr (in the source tree: man ./quibr.1)\n");
}

}  // namespace

HelpRequest FindHelpRequest(int argc, char** argv, const CharModel& model, bool shellExpandsWildcards) {
  // Has to come first, since the comparisons below read argv[1].
  if (argc <= 1) return HelpRequest::kShortUsage;
  // Tested before the shell is considered, so both kinds of command line answer it. It counts as
  // the first argument only; further back it goes to the parser, which refuses it as an invalid
  // flag.
  if (NameTextsEqual(model, argv[1], "/?")) return HelpRequest::kDetailedHelp;
  // On the Windows command line --version, --help and -h are no requests and are left to the
  // parser, which takes them as patterns.
  if (!shellExpandsWildcards) return HelpRequest::kNone;
  if (NameTextsEqual(model, argv[1], "--version")) return HelpRequest::kVersion;
  if (NameTextsEqual(model, argv[1], "--help")) return HelpRequest::kShellHelp;
  // -h asks for help only when it stands alone. With more arguments, as in -h /D x, the line goes
  // to the parser, where -h is a pattern; --help wins whatever follows it.
  if (argc == 2 && NameTextsEqual(model, argv[1], "-h")) return HelpRequest::kShellHelp;
  return HelpRequest::kNone;
}

void PrintHelp(HelpRequest request, Output& out) {
  // There is no default case, so a compiler that checks switches over enums can point out a
  // request added later and not handled here.
  switch (request) {
    case HelpRequest::kShortUsage:
      PrintUsageHead(out);
      PrintShortNotes(out);
      return;
    case HelpRequest::kDetailedHelp:
      PrintUsageHead(out);
      PrintDetailedHelp(out);
      return;
    case HelpRequest::kShellHelp:
      PrintShellHelp(out);
      return;
    case HelpRequest::kNone:
    case HelpRequest::kVersion:
      return;
  }
}
