"""/C: the letters of whole names or of their extensions, by the character
model of the locale, in its place among the operations of the command line.

Under Windows (Wine) the names are shown in the console's code page (437 by
default, 932 in the Japanese locale), and the letters change by the user's
locale through UTF-16. Wine reports a change of letter case only as done but
keeps the name stored on Linux as it was.
"""

from cases import BANNER, Case, Dir, Expect, refusal, summary

JAPANESE = "ja_JP.UTF-8"
TOO_LONG = b"Error: The new name is too long.\n"
# ȿ (2 bytes in UTF-8) has Ȿ (3 bytes) as its upper case.
GROWS, GROWN = "ȿ", "Ȿ"


def oem(text):
    return text.encode("cp437")


def sjis(text):
    return text.encode("cp932")


def case_only(name, args, stdout, files, tree, **kwargs):
    """A run whose renames change letter case only: under Wine the same
    report, and every name kept as it was."""
    return Case(name, args, stdout, files=files, tree=tree, windows=Expect(stdout, tree=files), **kwargs)


CASES = [
    refusal("a /C value that is none of the four", ["/C", "title", "*"],
            b"Error: /C takes lower, upper, .lower or .upper.\n"),
    refusal("/C without its value", ["/C"], b"Error: Expected argument for flag C\n"),
    refusal("/C counts among the twenty operations",
            ["/R", "a", "b"] * 10 + ["/C", ".upper"] * 10 + ["/D", "x", "*"],
            b"Error: Too many /R, /D and /C flags, at most 20 can be given.\n"),
    refusal("a /C past the twenty-first operation is named in its refusal",
            ["/D", "x"] * 21 + ["/C", "lower", "*"],
            b"Error: Too many /R, /D and /C flags, at most 20 can be given.\n"),

    # a.JPG meets a.jpg, which is taken: a.JPG fails and nothing is replaced.
    case_only("/C .lower: extensions to lower case, a taken name kept", ["/C", ".lower", "*"],
              BANNER + b"Error: Unable to rename a.JPG to a.jpg\na.jpg does not need to be renamed\n"
              b"b.Jpg -> b.jpg\nc.JPEG -> c.jpeg\nnotes does not need to be renamed\n" + summary(2, 2, 1),
              files={"a.JPG": "upper", "a.jpg": "lower", "b.Jpg": "b", "c.JPEG": "c", "notes": "n"},
              tree={"a.JPG": "upper", "a.jpg": "lower", "b.jpg": "b", "c.jpeg": "c", "notes": "n"},
              unordered=True),
    # On Windows the pattern matches regardless of letter case.
    Case("/C .lower '*.JPG': the pattern picks the entries", ["/C", ".lower", "*.JPG"],
         BANNER + b"x.JPG -> x.jpg\n" + summary(1, 0, 0),
         files={"x.JPG": "x", "y.Jpg": "y"}, tree={"x.jpg": "x", "y.Jpg": "y"}, unordered=True,
         windows=Expect(BANNER + b"x.JPG -> x.jpg\ny.Jpg -> y.jpg\n" + summary(2, 0, 0),
                        tree={"x.JPG": "x", "y.Jpg": "y"})),
    case_only("/C lower: whole names", ["/c", "LOWER", "*"],
              BANNER + b"IMG_0001.JPG -> img_0001.jpg\nRead Me.TXT -> read me.txt\n"
              b"done.txt does not need to be renamed\n" + summary(2, 1, 0),
              files={"IMG_0001.JPG": "1", "Read Me.TXT": "r", "done.txt": "d"},
              tree={"img_0001.jpg": "1", "read me.txt": "r", "done.txt": "d"}, unordered=True),
    case_only("/C .upper: only the text from the last dot", ["/C", ".upper", "*"],
              BANNER + b"archive.tar.gz -> archive.tar.GZ\nREADME does not need to be renamed\n" + summary(1, 1, 0),
              files={"archive.tar.gz": "a", "README": "r"}, tree={"archive.tar.GZ": "a", "README": "r"},
              unordered=True),
    case_only("/C .upper: a dotfile is all extension", ["/C", ".upper", ".p*"],
              BANNER + b".profile -> .PROFILE\n" + summary(1, 0, 0),
              files={".profile": "p"}, tree={".PROFILE": "p"}),

    # The operations act in command-line order, each on what the one before left.
    Case("/C after /R in the chain", ["/R", "IMG_", "Photo ", "/C", "lower", "*"],
         BANNER + b"IMG_0001.JPG -> photo 0001.jpg\n" + summary(1, 0, 0),
         files={"IMG_0001.JPG": "1"}, tree={"photo 0001.jpg": "1"}),
    case_only("/C before /R: /R then finds nothing", ["/C", "lower", "/R", "IMG_", "Photo ", "*"],
              BANNER + b"IMG_0001.JPG -> img_0001.jpg\n" + summary(1, 0, 0),
              files={"IMG_0001.JPG": "1"}, tree={"img_0001.jpg": "1"}),
    Case("/T after /C wherever it stands", ["/T", "8", "/C", ".upper", "*"],
         BANNER + b"holiday_photo.jpg -> holi.JPG\n" + summary(1, 0, 0),
         files={"holiday_photo.jpg": "h"}, tree={"holi.JPG": "h"}),

    # A folder is renamed after its contents, so every path printed is true.
    Case("/S /C lower: the names below too", ["/S", "/C", "lower", "*"],
         BANNER + b"2019/Trip/IMG_2.JPG -> 2019/Trip/img_2.jpg\n2019/IMG_1.JPG -> 2019/img_1.jpg\n"
         b"2019/Trip -> 2019/trip\n2019 does not need to be renamed\nNotes.TXT -> notes.txt\n" + summary(4, 1, 0),
         files={"2019": Dir({"IMG_1.JPG": "1", "Trip": Dir({"IMG_2.JPG": "2"})}), "Notes.TXT": "n"},
         tree={"2019": Dir({"img_1.jpg": "1", "trip": Dir({"img_2.jpg": "2"})}), "notes.txt": "n"},
         windows=None),

    # Names as UTF-8, in a UTF-8 locale and in the C locale alike.
    Case("UTF-8: accented Latin, Greek and a long s", ["/C", "upper", "*"],
         BANNER + "été.txt -> ÉTÉ.TXT\nαβγ -> ΑΒΓ\nſtraße -> STRAßE\n".encode() + summary(3, 0, 0),
         files={"été.txt": "e", "αβγ": "g", "ſtraße": "s"},
         tree={"ÉTÉ.TXT": "e", "ΑΒΓ": "g", "STRAßE": "s"}, unordered=True, windows=None),
    Case("the C locale changes the letters of UTF-8 names", ["/C", ".lower", "*"],
         BANNER + "café.ÉTÉ -> café.été\n".encode() + summary(1, 0, 0),
         files={"café.ÉTÉ": "c"}, tree={"café.été": "c"}, locale="C", windows=None),
    Case("UTF-8: bytes that form no character stay", ["/C", "lower", "*"],
         BANNER + b"AB\xff\xc3(Z -> ab\xff\xc3(z\n" + summary(1, 0, 0),
         files={b"AB\xff\xc3(Z": "x"}, tree={b"ab\xff\xc3(z": "x"}, windows=None),
    Case("UTF-8: an outcome longer than a name buffer is refused", ["/C", "upper", "*"],
         BANNER + TOO_LONG + b"Error: Unable to rename " + (GROWS * 127).encode() + b" with the specified flags\n"
         + summary(0, 0, 1),
         files={GROWS * 127: "x"}, windows=None),
    Case("UTF-8: an outcome that fits the buffer but not the file system fails the rename",
         ["/C", "upper", "*"],
         BANNER + b"Error: Unable to rename " + (GROWS * 86).encode() + b" to " + (GROWN * 86).encode() + b"\n"
         + summary(0, 0, 1),
         files={GROWS * 86: "x"}, windows=None),

    Case("ISO 8859-1: letters byte by byte", ["/C", "lower", "*"],
         BANNER + b"\xc9T\xc9.TXT -> \xe9t\xe9.txt\n" + summary(1, 0, 0),
         files={b"\xc9T\xc9.TXT": "e"}, tree={b"\xe9t\xe9.txt": "e"}, locale="en_US.ISO-8859-1", windows=None),
    # Full-width ＡＢ are two-byte characters; the second byte of ア (0x83 0x41) is no A.
    Case("Shift_JIS: two-byte characters stay", ["/C", "lower", "*"],
         BANNER + b"\x82\x60\x82\x61.TXT -> \x82\x60\x82\x61.txt\n\x83\x41B.TXT -> \x83\x41b.txt\n"
         + summary(2, 0, 0),
         files={b"\x82\x60\x82\x61.TXT": "f", b"\x83\x41B.TXT": "a"},
         tree={b"\x82\x60\x82\x61.txt": "f", b"\x83\x41b.txt": "a"}, locale="ja_JP.SJIS", unordered=True,
         windows=None),

    # Under Wine a.JPG and a.jpg are two entries of a directory that tells
    # letter case apart, which the Windows build takes for one entry.
    Case("preview: /C with a taken name", ["/C", ".lower", "*"], None,
         files={"a.JPG": "upper", "a.jpg": "lower", "b.Jpg": "b", "été.TXT": "e"}, preview=True, windows=None),

    # The Windows build: letters by LCMapStringEx, shown in the console's code page.
    Case("code page 437: a letter whose other case it cannot show stays", ["/C", "upper", "*"], None,
         files={"àσ.txt": "x"}, posix=None,
         windows=Expect(BANNER + oem("àσ.txt -> àΣ.TXT\n") + summary(1, 0, 0), tree={"àσ.txt": "x"})),
    Case("code page 932: full-width letters change too", ["/C", "lower", "*"], None,
         files={"ＡＢ.TXT": "f"}, locale=JAPANESE, posix=None,
         windows=Expect(BANNER + sjis("ＡＢ.TXT -> ａｂ.txt\n") + summary(1, 0, 0), tree={"ＡＢ.TXT": "f"})),
]
