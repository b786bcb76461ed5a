"""The usage and help texts, the command lines that only look like help
requests, and the help's two worked examples as real runs."""

from cases import BANNER, Case, summary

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
]
