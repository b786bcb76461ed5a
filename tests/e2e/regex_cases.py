"""/X: every match of a regular expression (RE2's syntax) replaced by a text
with \\0 to \\9, in its place among the operations; names matched as UTF-8,
converted from and back to the locale's encoding (POSIX) or the console's
code page (Windows) where that is not UTF-8.

Under Windows (Wine) the names are made by their UTF-8 names on the Linux
side and shown in the console's code page (437, or 932 in the Japanese
locale); the arguments reach the program the same way.
"""

from cases import BANNER, Case, Dir, Expect, RoundTrip, refusal, summary

JAPANESE = "ja_JP.UTF-8"
REGEX_REFUSED = b"Error: The regular expression "
SOME_JPEGS = BANNER + b"a.JPG -> a.jpg\nb.Jpeg -> b.jpg\nc.jpg does not need to be renamed\n" + summary(2, 1, 0)


def sjis(text):
    return text.encode("cp932")


def renamed(pairs):
    return b"".join(b"%s -> %s\n" % (old, new) for old, new in pairs)


CASES = [
    Case("/X: anchors at the start and the end", ["/X", "^IMG_", "photo_", "/X", r"\.jpeg$", ".jpg", "*"],
         BANNER + b"IMG_IMG_1.jpeg -> photo_IMG_1.jpg\nx_IMG_.jpeg.jpeg -> x_IMG_.jpeg.jpg\n" + summary(2, 0, 0),
         files={"IMG_IMG_1.jpeg": "1", "x_IMG_.jpeg.jpeg": "2"},
         tree={"photo_IMG_1.jpg": "1", "x_IMG_.jpeg.jpg": "2"}, preview=True),
    Case("/X: groups moved", ["/X", r"(\d+)-(\d+)", r"\2-\1", "*"],
         BANNER + b"12-345 and 6-7.txt -> 345-12 and 7-6.txt\nnotes does not need to be renamed\n"
         + summary(1, 1, 0),
         files={"12-345 and 6-7.txt": "a", "notes": "n"}, tree={"345-12 and 7-6.txt": "a", "notes": "n"}),
    # Wine reports a change of letter case only as done but keeps the name.
    Case("/X: (?i) in either letter case", ["/X", r"(?i)\.jpe?g$", ".jpg", "*.*"], SOME_JPEGS,
         files={"a.JPG": "a", "b.Jpeg": "b", "c.jpg": "c"}, tree={"a.jpg": "a", "b.jpg": "b", "c.jpg": "c"},
         unordered=True, preview=True,
         windows=Expect(SOME_JPEGS, tree={"a.JPG": "a", "b.jpg": "b", "c.jpg": "c"})),
    Case("/X: empty matches where they stand, none right after a match", ["/X", "b*", "-", "*"],
         BANNER + b"abc -> -a-c-\n" + summary(1, 0, 0), files={"abc": "a"}, tree={"-a-c-": "a"}),
    Case(r"/X: \\ in the text is one backslash, \0 the whole match", ["/X", "[0-9]+", r"\0\\", "*"],
         BANNER + b"a1 -> a1\\\n" + summary(1, 0, 0), files={"a1": "a"}, tree={"a1\\": "a"}, windows=None),
    Case(r"/X: \0 the whole match", ["/X", "[0-9]+", r"[\0]", "*"],
         BANNER + b"a12b3 -> a[12]b[3]\n" + summary(1, 0, 0), files={"a12b3": "a"}, tree={"a[12]b[3]": "a"}),
    Case("/X: a match that deletes the whole name needs no rename", ["/X", ".+", "", "*"],
         BANNER + b"abc does not need to be renamed\n" + summary(0, 1, 0), files={"abc": "a"}),

    # Refused before any entry is touched: one line, and the tree as it was.
    refusal("/X with a backslash in its text that is not \\0 to \\9 or \\\\", ["/X", "a", r"\n", "*"],
            b"Error: The text \\n of /X holds a backslash that is not \\0 to \\9 or \\\\.\n"),
    refusal("/X with a group beyond its regular expression's", ["/X", "(a)(b)", r"\3\1", "*"],
            b"Error: The text \\3\\1 of /X names group 3, which its regular expression does not have.\n"),
    refusal("/X with a regular expression that does not compile", ["/R", "a", "b", "/X", "(a", "b", "*"],
            REGEX_REFUSED + b"(a does not compile: missing ): (a\n"),
    refusal("/X with look-behind, which RE2 lacks", ["/X", "(?<=a)b", "c", "*"],
            REGEX_REFUSED + b"(?<=a)b does not compile: invalid perl operator: (?<\n"),
    refusal(r"/X with \C, which would split characters", ["/X", r"a\C", "b", "*"],
            REGEX_REFUSED + b"a\\C holds \\C, which would split characters.\n"),
    refusal("/X counts among the twenty operations and is named in the refusal",
            ["/R", "a", "b"] * 10 + ["/X", "a", "b"] * 10 + ["/D", "x", "*"],
            b"Error: Too many /R, /D and /X flags, at most 20 can be given.\n"),
    refusal("/X without its text", ["/X", "a"], b"Error: Expected argument for flag X\n"),
    refusal("/U with /X", ["/U", "r.txt", "/X", "a", "b"],
            b"Error: /U cannot be combined with /R, /D, /T, /C, /N, /X or /S.\n"),

    # In its place among the other operations; /T after them all.
    Case("/X after /R and /C, before /T", ["/R", "-", "_", "/C", "lower", "/X", r"^([a-z]+)_(\d+)", r"\2_\1",
                                          "/T", "8", "*"],
         BANNER + b"Photo-2019.JPG -> 2019.jpg\n" + summary(1, 0, 0),
         files={"Photo-2019.JPG": "p"}, tree={"2019.jpg": "p"}),
    Case("/X before /R and /C", ["/X", "^(.)", r"\1\1", "/R", "aa", "b", "/C", ".upper", "*"],
         BANNER + b"abc.txt -> bbc.TXT\n" + summary(1, 0, 0), files={"abc.txt": "a"}, tree={"bbc.TXT": "a"}),

    Case("/X after /N", ["/N", "img_#", "/X", r"_(\d+)\.", r"-\1.", "*"],
         BANNER + b"a.txt -> img-1.txt\nb.txt -> img-2.txt\n" + summary(2, 0, 0),
         files={"a.txt": "a", "b.txt": "b"}, tree={"img-1.txt": "a", "img-2.txt": "b"}),
    Case("/X before /N", ["/X", r"^(\w)", r"x\1", "/N", "*_#", "*"],
         BANNER + b"a.txt -> xa_1.txt\nb.txt -> xb_2.txt\n" + summary(2, 0, 0),
         files={"a.txt": "a", "b.txt": "b"}, tree={"xa_1.txt": "a", "xb_2.txt": "b"}),

    # Linear time: a backtracking engine would not finish this name.
    Case("/X: (a+)+$ against a name that almost matches", ["/X", "(a+)+$", "x", "*"],
         BANNER + b"a" * 254 + b"! does not need to be renamed\n" + summary(0, 1, 0),
         files={"a" * 254 + "!": "a"}),

    # Names as UTF-8: . and classes take whole characters.
    Case("UTF-8: /X takes characters, not bytes", ["/X", "^(.)(.)", r"\2\1", "/X", "[éè]", "e", "*"],
         BANNER + "été.txt -> tee.txt\n".encode() + summary(1, 0, 0),
         files={"été.txt": "e"}, tree={"tee.txt": "e"}, windows=None),
    Case("UTF-8: a byte of no character matches nothing, not even . , and stays", ["/X", ".", "_", "*"],
         BANNER + b"caf\xe9.txt -> ___\xe9____\n" + summary(1, 0, 0),
         files={b"caf\xe9.txt": "c"}, tree={b"___\xe9____": "c"}, windows=None),
    Case("the C locale: a Latin-1 name keeps its bytes", ["/X", r"\.txt$", ".md", "/X", "x*", "-", "*"],
         BANNER + b"\xe9t\xe9.txt -> -\xe9-t-\xe9-.-m-d-\n" + summary(1, 0, 0),
         files={b"\xe9t\xe9.txt": "e"}, tree={b"-\xe9-t-\xe9-.-m-d-": "e"}, locale="C", windows=None),
    Case("ISO 8859-1: names, regular expression and text converted and back",
         ["/X", b"(?i)^\xc9(.)", b"\\1\xe8", "*"],
         BANNER + b"\xe9t\xe9.txt -> t\xe8\xe9.txt\n" + summary(1, 0, 0),
         files={b"\xe9t\xe9.txt": "e"}, tree={b"t\xe8\xe9.txt": "e"}, locale="en_US.ISO-8859-1", windows=None),
    # ア is 0x83 0x41 and イ 0x83 0x43; a backslash stays one (0x5C), and a
    # name not valid in Shift_JIS fails that entry alone.
    Case("Shift_JIS: names converted, a backslash kept", ["/X", r"^(.)(.)\\", r"\2\1\\", "*"],
         BANNER + b"Error: The name holds bytes that are not text in the locale's encoding, which /X reads.\n"
         b"Error: Unable to rename a\x83 with the specified flags\n"
         + renamed([(b"\x83\x41\x83\x43\\.txt", b"\x83\x43\x83\x41\\.txt")]) + summary(1, 0, 1),
         files={b"\x83\x41\x83\x43\\.txt": "a", b"a\x83": "b"},
         tree={b"\x83\x43\x83\x41\\.txt": "a", b"a\x83": "b"}, locale="ja_JP.SJIS", unordered=True, windows=None),
    Case("code page 932: names converted to UTF-8 and back", ["/X", "^(.)(.)", r"\2\1", "*"], None,
         files={"アイ.txt": "a"}, locale=JAPANESE, posix=None,
         windows=Expect(BANNER + sjis("アイ.txt -> イア.txt\n") + summary(1, 0, 0), tree={"イア.txt": "a"})),
    Case("code page 437: names and texts converted to UTF-8 and back", ["/X", "^(.)(.)", r"\2é", "*"], None,
         files={"àb": "a"}, posix=None,
         windows=Expect(BANNER + b"\x85b -> b\x82\n" + summary(1, 0, 0), tree={"bé": "a"})),

    Case("undo round trip: /X with groups and empty matches", None, None,
         files={"work": Dir({"a1-2": "a", "b3-4": "b", "2-1": "c", "x": "x"})}, cwd="work",
         round_trip=RoundTrip([["/X", r"(\d)-(\d)", r"\2-\1", "*"], ["/X", "^", "_", "*"]])),
]
