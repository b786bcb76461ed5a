"""Cases of the Windows build alone (run under Wine): what only the real
platform gives, the conversion of the arguments from the ANSI to the OEM code
page and a double-byte system code page, and the Windows forms of paths.

Names on disk are UTF-8 on the Linux side; the program sees them in the
console's code page: 437 by default (ANSI 1252), 932 in the Japanese locale
(whose UTF-8 codeset Wine reads the Linux names in).
"""

from cases import BANNER, Case, Dir, summary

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
