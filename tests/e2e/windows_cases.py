"""Cases of the Windows build alone (run under Wine): what only the real
platform gives, the conversion of the arguments from the ANSI to the OEM code
page and a double-byte system code page, and the Windows forms of paths.

Names on disk are UTF-8 on the Linux side; the program sees them in the
console's code page: 437 by default (ANSI 1252), 932 in the Japanese locale
(whose UTF-8 codeset Wine reads the Linux names in).
"""

import os

from cases import BANNER, Case, Dir, InRoot, Link, summary

JAPANESE = "ja_JP.UTF-8"


def oem(text):
    return text.encode("cp437")


def sjis(text):
    return text.encode("cp932")


def windows_case(name, args, stdout, **kwargs):
    return Case(name, args, stdout, posix=None, **kwargs)


CASES = [
    windows_case("an ANSI argument reaches the program in the OEM code page",
                 ["/R", "é", "e", "*"],
                 BANNER + oem("café.txt -> cafe.txt\n") + summary(1, 0, 0),
                 files={"café.txt": "c"}, tree={"cafe.txt": "c"}),

    windows_case("matching is case-insensitive, the texts are not",
                 ["/D", "q", "*.Txt"],
                 BANNER + b"qa.txt -> a.txt\nQB.TXT does not need to be renamed\n" + summary(1, 1, 0),
                 files={"qa.txt": "a", "QB.TXT": "b", "qc.doc": "c"},
                 tree={"a.txt": "a", "QB.TXT": "b", "qc.doc": "c"}, unordered=True),
    windows_case("matching ignores the case of letters beyond ASCII",
                 ["/R", "txt", "doc", "ÉT*"],
                 BANNER + oem("été.txt -> été.doc\n") + summary(1, 0, 0),
                 files={"été.txt": "e"}, tree={"été.doc": "e"}),
    windows_case("a name taken in another case is never overwritten",
                 ["/R", "a", "b", "a*"],
                 BANNER + b"Error: Unable to rename a1 to b1\n" + summary(0, 0, 1),
                 files={"a1": "from a1", "B1": "from B1"}),

    windows_case("a backslash directory part renames inside it", ["/R", "a", "z", "sub\\*.txt"],
                 BANNER + b"a.txt -> z.txt\n" + summary(1, 0, 0),
                 files={"a.txt": "top", "sub": Dir({"a.txt": "inner", "a.doc": "doc"})},
                 tree={"a.txt": "top", "sub": Dir({"z.txt": "inner", "a.doc": "doc"})}),
    windows_case("a new name with a backslash or a colon is refused",
                 ["/R", "a_", "a\\", "/R", "c_", "c:", "?_?"],
                 BANNER + b"Error: Unable to rename a_b to a\\b\nError: Unable to rename c_d to c:d\n"
                 + summary(0, 0, 2),
                 files={"a_b": "1", "c_d": "2", "a": Dir()}, unordered=True),

    windows_case("code page 932: a name with double-byte characters is not cut",
                 ["/T", "6", "*"],
                 BANNER + b"Error: Filenames which includes multi-byte characters cannot be truncated yet\n"
                 + b"Error: Unable to rename " + sjis("アイウエ.txt") + b" with the specified flags\n"
                 + summary(0, 0, 1),
                 files={"アイウエ.txt": "k"}, locale=JAPANESE),
    windows_case("code page 932: a double-byte name short enough passes untouched",
                 ["/T", "4", "*"],
                 BANNER + sjis("アイウ") + b" does not need to be renamed\n" + summary(0, 1, 0),
                 files={"アイウ": "k"}, locale=JAPANESE),
    # The bytes of Aイ also stand across the two characters of アイ.
    windows_case("code page 932: no match across two double-byte characters",
                 ["/R", "Aイ", "X", "*"],
                 BANNER + sjis("アイ does not need to be renamed\nAイ.txt -> X.txt\n") + summary(1, 1, 0),
                 files={"アイ": "k", "Aイ.txt": "a"}, tree={"アイ": "k", "X.txt": "a"},
                 locale=JAPANESE, unordered=True),
    # 表 is 0x95 0x5C in code page 932: its second byte is no backslash.
    windows_case("code page 932: a second byte 0x5C is no separator",
                 ["/R", "a", "b", "表*"],
                 BANNER + sjis("表a -> 表b\n") + summary(1, 0, 0),
                 files={"表a": "1"}, tree={"表b": "1"}, locale=JAPANESE),
]


# -- names and arguments that the Win32 path rules or the code page would
# change: each fixture file holds its own name, so a rename that reached the
# wrong entry shows in the tree.

def own_names(*names):
    return {name: name for name in names}


UNSHOWN = b"Error: The name holds characters that the console's code page cannot show.\n"
UNSHOWN_ARGUMENT = b"Error: An argument holds characters that the console's code page cannot show.\n"
LONG_PART = "d" * 100

CASES += [
    windows_case("a name ending in a dot or a space is renamed itself, never its namesake",
                 ["/R", "x.", "y", "/R", "x ", "z", "*"],
                 BANNER + b"ax does not need to be renamed\nax. -> ay\nax  -> az\n" + summary(2, 1, 0),
                 files=own_names("ax", "ax.", "ax "), tree={"ax": "ax", "ay": "ax.", "az": "ax "},
                 unordered=True),
    windows_case("a directory's dotted namesake is renamed, the directory is not",
                 ["/R", "photos.", "old", "p*"],
                 BANNER + b"photos does not need to be renamed\nphotos. -> old\n" + summary(1, 1, 0),
                 files={"photos": Dir(own_names("inner")), "photos.": "photos."},
                 tree={"photos": Dir(own_names("inner")), "old": "photos."}, unordered=True),
    # Best fit would give c:probe (the file probe in drive C's directory) and
    # 2023\report.txt (the file inside the directory 2023).
    windows_case("names outside the code page are reported and never renamed",
                 ["/R", "o", "0", "*"],
                 BANNER + UNSHOWN + b"Error: Unable to rename c?probe with the specified flags\n"
                 + UNSHOWN + b"Error: Unable to rename 2023?report.txt with the specified flags\n"
                 + b"2023 does not need to be renamed\nnotes -> n0tes\n" + summary(1, 1, 2),
                 files=dict(own_names("c：probe", "2023＼report.txt", "notes"),
                            **{"2023": Dir(own_names("report.txt"))}),
                 tree=dict(own_names("c：probe", "2023＼report.txt"), n0tes="notes",
                           **{"2023": Dir(own_names("report.txt"))}),
                 unordered=True),
    windows_case("code page 932: the yen sign is no backslash",
                 ["/D", "2023", "*"],
                 BANNER + UNSHOWN + b"Error: Unable to rename 2023?report.txt with the specified flags\n"
                 + b"2023 does not need to be renamed\n" + summary(0, 1, 1),
                 files=dict(own_names("2023¥report.txt"), **{"2023": Dir(own_names("report.txt"))}),
                 locale=JAPANESE, unordered=True),
    windows_case("a pattern outside the code page refuses the command line",
                 ["/D", " (1)", "€*"], BANNER + UNSHOWN_ARGUMENT,
                 files=own_names("Apple (1).log", "notes (1).txt")),
    windows_case("a replacement outside the code page refuses the command line",
                 ["/R", "Lodz", "Łódź", "*"], BANNER + UNSHOWN_ARGUMENT, files=own_names("Lodz.jpg")),

    # Wine gives these names the short names REPOR~XY.DOC and ABOUT~XY.HTM,
    # which its search matches as Windows does.
    windows_case("*.doc reaches no name by its short name",
                 ["/R", ".doc", ".docx", "*.doc"],
                 BANNER + b"a.doc -> a.docx\n" + summary(1, 0, 0),
                 files=own_names("a.doc", "report.docx"), tree={"a.docx": "a.doc", "report.docx": "report.docx"}),
    windows_case("*.htm reaches no name by its short name",
                 ["/R", ".htm", ".html", "*.htm"],
                 BANNER + b"index.htm -> index.html\n" + summary(1, 0, 0),
                 files=own_names("index.htm", "about.html"),
                 tree={"index.html": "index.htm", "about.html": "about.html"}),

    windows_case("a new name ending in a dot or a space is refused",
                 ["/R", "a", "a.", "/R", "b", "b ", "*"],
                 BANNER + b"Error: Unable to rename xa to xa.\nError: Unable to rename yb to yb \n"
                 + summary(0, 0, 2),
                 files=own_names("xa", "yb"), unordered=True),
    windows_case("device names are refused as new names, look-alikes are not",
                 ["/R", "n1", "NUL", "/R", "c2", "CON.", "/R", "c3", "COM1.log", "/R", "l4", "lpt²",
                  "/R", "x5", "conout$", "/R", "a6", "Aux .txt", "/R", "k7", "CONSOLE", "/R", "k8", "COM10", "*"],
                 BANNER + oem("Error: Unable to rename n1 to NUL\nError: Unable to rename c2 to CON.\n"
                              "Error: Unable to rename c3 to COM1.log\nError: Unable to rename l4 to lpt²\n"
                              "Error: Unable to rename x5 to conout$\nError: Unable to rename a6 to Aux .txt\n"
                              "k7 -> CONSOLE\nk8 -> COM10\n") + summary(2, 0, 6),
                 files=own_names("n1", "c2", "c3", "l4", "x5", "a6", "k7", "k8"),
                 tree=dict(own_names("n1", "c2", "c3", "l4", "x5", "a6"), CONSOLE="k7", COM10="k8"),
                 unordered=True),

    windows_case("the preview refuses what the rename would refuse",
                 ["/L", "/R", "x.", "y.", "*"],
                 BANNER + b"Preview: no entry is renamed.\nError: Unable to rename ax. to ay.\n" + summary(0, 0, 1),
                 files=own_names("ax.")),

    windows_case("a pattern whose directory part is past MAX_PATH",
                 ["/R", "file", "done", "\\".join([LONG_PART] * 3 + ["*"])],
                 BANNER + b"file -> done\n" + summary(1, 0, 0),
                 files={LONG_PART: Dir({LONG_PART: Dir({LONG_PART: Dir(own_names("file"))})})},
                 tree={LONG_PART: Dir({LONG_PART: Dir({LONG_PART: Dir({"done": "file"})})})}),
]


# -- entries and states that Linux (or WSL, or ntfs-3g) can make and Win32
# cannot address, and what only the system can tell the preview: each a
# preview/real pair, the names made from the Linux side.

NOT_ALLOWED = b"Error: The name holds characters that Windows does not allow in a file name.\n"


def not_allowed(*names):
    return b"".join(NOT_ALLOWED + b"Error: Unable to rename %s with the specified flags\n" % name
                    for name in names)


def pair(name, args, stdout, **kwargs):
    return windows_case(name, args, stdout, preview=True, **kwargs)


def hard_link(source, link):
    """prepare: a second name of one file, made from the Linux side."""
    def prepare(runner, root):
        os.link(os.path.join(root, source), os.path.join(root, link))
    return prepare


# Through a Win32 path, q\r is the entry r of q, and lnk\x is the x of
# what the link lnk leads to.
BACKSLASH_TREE = {"q\\r": "q\\r", "q": Dir(own_names("r")), "lnk": Link("../outside"), "lnk\\x": "lnk\\x"}
ODD_NAMES = ["x\t1", 'x"2', "x*3", "x:4", "x<5", "x>6", "x?7", "x|8"]

CASES += [
    pair("names holding a backslash are never renamed by them", ["/R", "\\", "_", "*"],
         BANNER + b"lnk does not need to be renamed\n" + not_allowed(b"lnk\\x")
         + b"q does not need to be renamed\n" + not_allowed(b"q\\r") + summary(0, 2, 2),
         files={"work": Dir(BACKSLASH_TREE), "outside": Dir(own_names("x"))}, cwd="work"),
    # c:d names the stream d of the file c on NTFS.
    pair("names holding characters Windows refuses are never renamed by them", ["/R", "x", "y", "*"],
         BANNER + not_allowed(*[name.encode() for name in ODD_NAMES]) + b"x9 -> y9\n" + summary(1, 0, 8),
         files=own_names(*ODD_NAMES, "x9"), tree=dict(own_names(*ODD_NAMES), y9="x9"), unordered=True),
    # Wine reads the byte 0xDC of a Linux name as a backslash in the C locale.
    pair("a byte the C locale reads as a backslash", ["/R", "y", "z", "*"],
         BANNER + not_allowed(b"x\\y") + b"x does not need to be renamed\n" + summary(0, 1, 1),
         files={b"x\xdcy": "x\\xDCy", "x": Dir(own_names("y"))}, locale="C", unordered=True),

    pair("a device path pattern renames the very names the search found",
         ["/R", "x ", "z", "/R", "x.", "y", InRoot("*", windows_prefix="\\\\.\\Z:")],
         BANNER + b"ax does not need to be renamed\nax  -> az\nax. -> ay\n" + summary(2, 1, 0),
         files=own_names("ax", "ax ", "ax."), tree={"ax": "ax", "az": "ax ", "ay": "ax."}, unordered=True),

    # A Linux directory holds ab and Ab as two entries, as a case-sensitive
    # folder does on Windows.
    pair("two entries whose names differ only in letter case", ["/R", "a", "A", "*"],
         BANNER + b"Ab does not need to be renamed\nError: Unable to rename ab to Ab\n" + summary(0, 1, 1),
         files=own_names("ab", "Ab"), unordered=True),
    # Windows refuses the rename; Wine would report it done and change nothing.
    pair("two names of one file are two entries", ["/R", "x", "y", "x*"],
         BANNER + b"Error: Unable to rename x1 to y1\n" + summary(0, 0, 1),
         files={"x1": "one file"}, tree={"x1": "one file", "y1": "one file"}, prepare=hard_link("x1", "y1")),

    pair("a folder the user may not change", ["/R", "a", "c", "*"],
         BANNER + b"Error: Unable to rename a1 to c1\nError: Unable to rename a2 to c2\n" + summary(0, 0, 2),
         files={"work": Dir(own_names("a1", "a2"), mode=0o555)}, cwd="work", unprivileged=True, unordered=True),
    pair("a file another program holds open without delete sharing", ["/R", ".txt", ".doc", "*"],
         BANNER + b"Error: Unable to rename busy.txt to busy.doc\nfree.txt -> free.doc\n" + summary(1, 0, 1),
         files=own_names("busy.txt", "free.txt"), tree={"busy.txt": "busy.txt", "free.doc": "free.txt"},
         held_open="busy.txt", unordered=True),
]
