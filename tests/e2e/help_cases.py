"""The usage and help texts, the command lines that only look like help
requests, and the help's two worked examples as real runs."""

from cases import BANNER, Case, Dir, Expect, RoundTrip, summary

USAGE_HEAD = (b"Usage: quibr [/R from_string to_string] [/D string] [/T number] files\n"
              b"  /R\tReplace the matching part of the filename\n"
              b"  /D\tDelete the matching part of the filename\n"
              b"  /T\tTruncate to specified number of letters\n\n")

SHORT_NOTES = (b"Note: The T-flag can only be specified once\n\n"
               b"Example usage:\n"
               b" quibr /R a o *.mp3\n quibr /D hello /T 10 *\n"
               b"\nUse the flag /? for more details\n")

DETAILED_HELP = (b"/R and /D\n"
                 b" The order of these flags is specified by the order in the command line.\n"
                 b" As apposed to /T, these flags will touch the extension.\n"
                 b" Both these flags are case sensitive.\n"
                 b" If you want to input a string with a space, use \"\" around it.\n\n"
                 b"/T\n"
                 b" This flag can only be specified once.\n"
                 b" The truncation length is the whole filename including extension,\n"
                 b" but it will leave the extension intact.\n\n"
                 b"Examples:\n"
                 b" quibr /R a o *.mp3\n"
                 b" Tovarn.mp3 -> Tovorn.mp3\n"
                 b" \n"
                 b" quibr /D hello /T 10 *\n"
                 b" hello_read_this_file_first.txt -> _read_.txt\n")

# The help for a POSIX shell (--help, or -h alone): its first line is the
# shared usage line, by which a saved report's reader knows a help text.
# Its examples are run as typed by tests/help_examples_test.py.
SHELL_HELP = (
    b'Usage: quibr [/R from_string to_string] [/D string] [/T number] files\n'
    b'             [/C case] [/N template] [/X re to] [/L] [/S] [/Q]\n'
    b'       quibr [/L] [/Q] /U report [pattern]\n'
    b'\n'
    b'Renames every entry of one folder whose name matches the pattern, each new\n'
    b'name made from the old one by the flags:\n'
    b'\n'
    b'  /R from to  Replace every occurrence of from by to\n'
    b'  /D text     Delete every occurrence of text\n'
    b'  /C case     Change letter case: lower or upper for the whole name,\n'
    b'              .lower or .upper for the extension only\n'
    b"  /N template Name by a template: * the name so far, ### the entry's number\n"
    b'  /X re to    Replace every match of the regular expression re by to, in\n'
    b'              which \\0 to \\9 stand for the match and its groups, \\\\ for \\\n'
    b'  /T number   Truncate to number characters in all, keeping the extension\n'
    b"  /L          List only: print the run's report and rename nothing\n"
    b'  /S          The same in every subfolder, each folder after its contents\n'
    b'  /U report   Undo the renames that a saved report records (/L and /Q only)\n'
    b'  /Q          Quiet: leave out the lines of entries that need no renaming\n'
    b'\n'
    b'/R, /D, /C, /N and /X apply in command-line order, each on what the one before\n'
    b'left, at most 20 of them; /T comes last, wherever it stands, and only once.\n'
    b"The texts of /R and /D are case-sensitive; flag letters and /C's value are\n"
    b"not. /X takes RE2's syntax ((?i) for either letter case), without look-behind\n"
    b'or back-references, and matches names as UTF-8 text, in linear time.\n'
    b'\n'
    b"Quote the pattern ('*.mp3'): unquoted, the shell expands it, and a command\n"
    b"line with more than one pattern is refused. Quote texts with spaces ('a b')\n"
    b"and '/?' (the detailed help of both builds), which the shell would expand.\n"
    b"After -- every argument is a pattern, even one that begins with /.\n"
    b'\n'
    b'Never touched: an entry that bears a new name already (that rename fails),\n'
    b'and with /S what lies in a symbolic link, on another file system or in a\n'
    b'hidden folder (.git): the walk does not enter them.\n'
    b'\n'
    b'Examples:\n'
    b"  quibr /L /R ' ' _ '*'                      # preview: spaces to underscores\n"
    b"  quibr /S /R IMG_ photo_ '*'                # here and in every subfolder\n"
    b"  quibr /C .lower '*.JPG'                    # .JPG extensions in lower case\n"
    b"  quibr /N 'Trip_###' '*.jpg'                # Trip_001.jpg, Trip_002.jpg, ...\n"
    b"  quibr /X '(\\d+)-(\\d+)' '\\2-\\1' '*'         # regular expression: 1-2 to 2-1\n"
    b"  quibr /R draft final '*' > ../renames.txt  # save the report outside it\n"
    b'  quibr /U ../renames.txt                    # and undo that run from it\n'
    b'\n'
    b'Exit status: 0 when every matched entry was renamed or needed no renaming,\n'
    b'1 when a rename failed, a folder was not read, nothing matched or /U refused\n'
    b'its report, 2 when the command line is refused; /L ends as its run would.\n'
    b'\n'
    b'The manual: man quibr (in the source tree: man ./quibr.1)\n'
)

# Entries that a run would rename: a help text must leave them alone.
BAIT = {"a.txt": "a", "hello": "h"}


def help_case(name, args, text):
    return Case("help: " + name, args, BANNER + text, files=BAIT)


CASES = [
    help_case("no arguments", [], USAGE_HEAD + SHORT_NOTES),
    help_case("/? alone", ["/?"], USAGE_HEAD + DETAILED_HELP),
    help_case("/? before a whole command line", ["/?", "/D", "hello", "*"],
              USAGE_HEAD + DETAILED_HELP),
    help_case("/? before arguments the parser would refuse", ["/?", "/x", "/T", "0"],
              USAGE_HEAD + DETAILED_HELP),

    help_case("/?x is a flag, not help", ["/?x", "*"], b"Invalid flag: /?x\n"),
    help_case("/? after the pattern is a flag", ["*", "/?"], b"Invalid flag: /?\n"),
    help_case("/? where a flag argument is awaited", ["/D", "/?", "*"],
              b"Error: Expected argument for flag D, found new flag.\n"),

    Case("help example: replace a by o", ["/R", "a", "o", "*.mp3"],
         BANNER + b"Tovarn.mp3 -> Tovorn.mp3\n" + summary(1, 0, 0),
         files={"Tovarn.mp3": "song", "Tovarn.txt": "text"},
         tree={"Tovorn.mp3": "song", "Tovarn.txt": "text"}),
    Case("help example: delete hello, truncate to 10", ["/D", "hello", "/T", "10", "*"],
         BANNER + b"hello_read_this_file_first.txt -> _read_.txt\n" + summary(1, 0, 0),
         files={"hello_read_this_file_first.txt": "first"}, tree={"_read_.txt": "first"}),

    Case("help: -h alone is the help for a POSIX shell", ["-h"], BANNER + SHELL_HELP, files=BAIT,
         windows=Expect(BANNER + b"Error: No flags specified, nothing to do.\n")),
    Case("help: -h beside a flag is a pattern", ["/D", "a", "-h"], BANNER + b"No files matches -h\n",
         files=BAIT),
    # Saved in a report file, the help for a POSIX shell is passed over as
    # the shared help texts are (on Windows these are refused command lines).
    Case("help: a saved --help and -h among the runs of an undone report", None, None,
         files={"work": Dir({"a1": "a1", "a2": "a2"})}, cwd="work",
         round_trip=RoundTrip([["--help"], ["/R", "a", "b", "*"], ["-h"]])),
]
