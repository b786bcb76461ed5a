"""The command line as a POSIX shell hands it over: wildcards that the shell
expanded, absolute paths, --help and --version, and the C and Latin-1 locales
that a shell may run in. The Windows build keeps its own command line: where
it differs, the case says what it does there."""

from cases import BANNER, MORE_THAN_ONE_PATTERN, Case, Dir, Expect, InRoot, summary
from help_cases import BAIT, SHELL_HELP

MUSIC = {"Avalanche.mp3": "a", "Lambada.mp3": "l", "Tovarn.mp3": "t"}
PHOTOS = {"IMG_1.JPG": "1", "IMG_2.JPG": "2", "IMG_3.JPG": "3"}


def already(*patterns):
    return b"".join(b"Error: Files are already specified as %s\n" % p for p in patterns)


CASES = [
    # The usage examples typed unquoted: the shell hands over the matching
    # names in its sorted order in place of the wildcard.
    Case("shell expanded: /R a o *.mp3",
         ["/R", "a", "o", "Avalanche.mp3", "Lambada.mp3", "Tovarn.mp3"],
         BANNER + already(b"Avalanche.mp3", b"Lambada.mp3") + MORE_THAN_ONE_PATTERN,
         files=MUSIC,
         windows=Expect(BANNER + already(b"Avalanche.mp3", b"Lambada.mp3")
                        + b"Tovarn.mp3 -> Tovorn.mp3\n" + summary(1, 0, 0),
                        tree={"Avalanche.mp3": "a", "Lambada.mp3": "l", "Tovorn.mp3": "t"})),
    Case("shell expanded: /D hello /T 10 *",
         ["/D", "hello", "/T", "10", "hello_read_this_file_first.txt", "notes.txt"],
         BANNER + already(b"hello_read_this_file_first.txt") + MORE_THAN_ONE_PATTERN,
         files={"hello_read_this_file_first.txt": "first", "notes.txt": "notes"},
         windows=Expect(BANNER + already(b"hello_read_this_file_first.txt")
                        + b"notes.txt does not need to be renamed\n" + summary(0, 1, 0))),
    Case("shell expanded: the second text forgotten, /R IMG_ *.JPG",
         ["/R", "IMG_", "IMG_1.JPG", "IMG_2.JPG", "IMG_3.JPG"],
         BANNER + already(b"IMG_2.JPG") + MORE_THAN_ONE_PATTERN,
         files=PHOTOS,
         windows=Expect(BANNER + already(b"IMG_2.JPG") + b"IMG_3.JPG -> IMG_1.JPG3.JPG\n"
                        + summary(1, 0, 0),
                        tree={"IMG_1.JPG": "1", "IMG_2.JPG": "2", "IMG_1.JPG3.JPG": "3"})),
    Case("-n before the flags is a pattern", ["-n", "/R", "IMG_", "P_", "*.JPG"],
         BANNER + already(b"-n") + MORE_THAN_ONE_PATTERN,
         files=PHOTOS, unordered=True,
         windows=Expect(BANNER + already(b"-n")
                        + b"IMG_1.JPG -> P_1.JPG\nIMG_2.JPG -> P_2.JPG\nIMG_3.JPG -> P_3.JPG\n"
                        + summary(3, 0, 0),
                        tree={"P_1.JPG": "1", "P_2.JPG": "2", "P_3.JPG": "3"})),

    # On Windows a path that begins with "/" reads as a flag, as it always
    # has, and this Linux path would name nothing there.
    Case("an absolute pattern renames inside its directory",
         ["/D", "_old", InRoot("photos/*.jpg")],
         BANNER + b"a_old.jpg -> a.jpg\n" + summary(1, 0, 0), cwd="work",
         files={"work": Dir({"c_old.jpg": "c"}), "photos": Dir({"a_old.jpg": "a", "b_old.png": "b"})},
         tree={"work": Dir({"c_old.jpg": "c"}), "photos": Dir({"a.jpg": "a", "b_old.png": "b"})},
         windows=None),
    Case("an absolute text is a value, and no new name may hold it", ["/R", "a", "/tmp/b", "a*"],
         BANNER + b"Error: Unable to rename ax to /tmp/bx\n" + summary(0, 0, 1),
         files={"ax": "1"},
         windows=Expect(BANNER + b"Error: Expected argument for flag R, found new flag.\n")),

    Case("--help prints the help for a POSIX shell", ["--help", "/D", "a", "*"],
         BANNER + SHELL_HELP, files=BAIT, unordered=True,
         windows=Expect(BANNER + already(b"--help") + b"a.txt -> .txt\nhello does not need to be renamed\n"
                        + summary(1, 1, 0), tree={".txt": "a", "hello": "h"})),
    Case("--version prints the version line alone", ["--version", "/D", "a", "*"], b"quibr 1.01\n",
         files=BAIT, windows=Expect(BANNER + already(b"--version") + b"a.txt -> .txt\n"
                                    b"hello does not need to be renamed\n" + summary(1, 1, 0),
                                    tree={".txt": "a", "hello": "h"})),
    Case("-h before a flag is a pattern", ["-h", "/D", "a"], BANNER + b"No files matches -h\n", files=BAIT),

    # "--" ends the flags on POSIX: the argument after it is the pattern. On
    # Windows "--" is a pattern like any other, as it always was.
    Case("-- before a pattern", ["/R", "a", "b", "--", "*"], BANNER + b"a1 -> b1\n" + summary(1, 0, 0),
         files={"a1": "1"}, tree={"b1": "1"},
         windows=Expect(BANNER + already(b"--") + b"a1 -> b1\n" + summary(1, 0, 0), tree={"b1": "1"})),
    Case("-- before a pattern that begins with -", ["/D", "x", "--", "-x*"], BANNER + b"-x1 -> -1\n" + summary(1, 0, 0),
         files={"-x1": "1", "x2": "2"}, tree={"-1": "1", "x2": "2"},
         windows=Expect(BANNER + already(b"--") + b"-x1 -> -1\n" + summary(1, 0, 0), tree={"-1": "1", "x2": "2"})),
    # A pattern in the root directory that matches nothing there; without
    # the "--" it would be an invalid flag, as it is on Windows.
    Case("-- before a pattern that begins with /", ["/D", "x", "--", "/zz-quibr-none*"],
         BANNER + b"No files matches /zz-quibr-none*\n", files=BAIT,
         windows=Expect(BANNER + b"Invalid flag: /zz-quibr-none*\n")),
    Case("-- alone at the end is a missing pattern", ["/D", "x", "--"], BANNER + b"Error: No files specified.\n",
         files=BAIT, windows=Expect(BANNER + b"No files matches --\n")),

    # No C locale on Windows.
    Case("C locale: ? takes a two-byte character", ["/R", "Caf", "Kaf", "Caf?.mp3"],
         BANNER + "Café.mp3 -> Kafé.mp3\n".encode() + b"Cafe.mp3 -> Kafe.mp3\n" + summary(2, 0, 0),
         files={"Café.mp3": "1", "Cafe.mp3": "2", "Caféé.mp3": "3"},
         tree={"Kafé.mp3": "1", "Kafe.mp3": "2", "Caféé.mp3": "3"},
         locale="C", unordered=True, windows=None),
    Case("C locale: [...] takes a two-byte character", ["/R", "Caf", "Kaf", "Caf[!e].mp3"],
         BANNER + "Café.mp3 -> Kafé.mp3\n".encode() + summary(1, 0, 0),
         files={"Café.mp3": "1", "Cafe.mp3": "2"}, tree={"Kafé.mp3": "1", "Cafe.mp3": "2"},
         locale="C", windows=None),

    # No pseudo-terminal on Windows. In Latin-1 0x9B is the control sequence
    # introducer of 8-bit terminals; 0xE9 is é.
    Case("Latin-1 terminal: the C1 byte 0x9B is masked, é is not", ["/R", "a", "c", "*"],
         BANNER + b"a?b\xe9 -> c?b\xe9\n" + summary(1, 0, 0),
         files={b"a\x9bb\xe9": "1"}, tree={b"c\x9bb\xe9": "1"},
         terminal=True, locale="en_US.ISO-8859-1", windows=None),
]
