"""The undo (/U) in the Windows build, under Wine: each line's folder is
reached part by part through \\\\?\\ paths, by the exact names the walk
listed, which no path rule rewrites (photos. is never photos); a name is an
entry's only as its directory lists it, never by its short (8.3) name,
though a name that a short name is stays taken; and
the names that a run took away (a trailing dot or space, a device name) come
back as they were. A pattern typed in the \\\\?\\ form is taken as it is.

What Wine can and cannot show here: it makes no junction and no directory
link (`mklink /J` fails, `mklink /D` and CreateSymbolicLinkW make nothing),
so a Unix symbolic link to a folder, which Wine shows as a reparse point,
stands for them. Wine gives each long name a short name of its own, made
from a hash of the long name (report.docx: REPO~PAJ.DOC, summer photos:
SUMM~WIH), which its look-ups by name take as Windows does.
"""

from cases import BANNER, Case, Dir, InRoot, Link, RoundTrip, summary

REPORT = "../r.txt"


def report(*lines):
    return BANNER + b"".join(line + b"\n" for line in lines) + summary(len(lines), 0, 0)


def undo_case(name, report_bytes, files, stdout, tree=None, args=(), **kwargs):
    return Case("undo under Windows: " + name, ["/U", REPORT] + list(args), stdout,
                files={"r.txt": report_bytes, "work": Dir(files)}, cwd="work",
                tree=None if tree is None else {"r.txt": report_bytes, "work": Dir(tree)}, posix=None,
                preview=True, **kwargs)


def plain(tree):
    """A tree as the suite reads it back: contents as bytes."""
    return {name: ("dir", plain(entry.entries)) if isinstance(entry, Dir) else
            ("link", entry.target) if isinstance(entry, Link) else
            ("file", entry.encode() if isinstance(entry, str) else entry)
            for name, entry in tree.items()}


def fails_untouched(name, lines, files, **kwargs):
    """An undo of `lines` that no entry here fits: each line fails as
    "Error: Unable to rename NEW to OLD" (alone, or in the refusal of the
    whole report), no line is renamed and the tree stays as it was."""
    report_bytes = report(*lines)
    want = {"r.txt": ("file", report_bytes), "work": ("dir", plain(files))}

    def check(stdout, tree):
        problems = []
        for line in lines:
            old, new = line.split(b" -> ")
            if b"Error: Unable to rename %s to %s\n" % (new, old) not in stdout:
                problems.append("no failure of %r in %r" % (line, stdout))
        if any(b" -> " in row and not row.startswith(b"Error: ") for row in stdout.splitlines()):
            problems.append("a line was renamed: %r" % stdout)
        if plain(tree) != want:
            problems.append("the tree changed: %r" % plain(tree))
        return problems
    return undo_case(name, report_bytes, files, None, check=check, **kwargs)


def short_names(**names):
    """prepare: skips unless Wine gives each long name the short name given."""
    def prepare(runner, root):
        listing = runner.run_program(["cmd", "/c", "dir", "/x"], root + "/work").stdout
        for short, long in names.items():
            if not any(short.encode() in row and row.rstrip().endswith(long.encode()) for row in listing.splitlines()):
                return "Wine gives %s no short name %s" % (long, short)
        return None
    return prepare


CASES = [
    # The path rules would make photos. of photos.., and photos of photos.;
    # each twin holds the name that the line of its dotted folder renames.
    undo_case("each dotted folder's lines rename its own entries, never its twin's",
              report(b"aux.\\a2 -> aux.\\b2", b"photos.\\a1 -> photos.\\b1", b"photos..\\a3 -> photos..\\b3"),
              {"aux.": Dir({"b2": "aux./a2"}), "aux": Dir({"b2": "aux/b2"}),
               "photos.": Dir({"b1": "photos./a1", "b3": "photos./b3"}), "photos": Dir({"b1": "photos/b1"}),
               "photos..": Dir({"b3": "photos../a3"})},
              BANNER + b"photos..\\b3 -> photos..\\a3\nphotos.\\b1 -> photos.\\a1\naux.\\b2 -> aux.\\a2\n"
              + summary(3, 0, 0),
              tree={"aux.": Dir({"a2": "aux./a2"}), "aux": Dir({"b2": "aux/b2"}),
                    "photos.": Dir({"a1": "photos./a1", "b3": "photos./b3"}), "photos": Dir({"b1": "photos/b1"}),
                    "photos..": Dir({"a3": "photos../a3"})}),
    fails_untouched("the lines of dotted folders gone since touch the folders the path rules make of them",
                    [b"aux.\\a2 -> aux.\\b2", b"photos.\\a1 -> photos.\\b1", b"photos..\\a3 -> photos..\\b3"],
                    {"aux": Dir({"b2": "aux/b2"}), "photos": Dir({"b1": "photos/b1"}),
                     "photos.": Dir({"b3": "photos./b3"})}),

    fails_untouched("a new name that is another entry's short name renames no entry",
                    [b"old.doc -> REPO~PAJ.DOC", b"SUMM~WIH\\a1 -> SUMM~WIH\\b1"],
                    {"report.docx": "report.docx", "summer photos": Dir({"b1": "summer photos/b1"})},
                    prepare=short_names(**{"REPO~PAJ.DOC": "report.docx", "SUMM~WIH": "summer photos"})),

    # The system takes REPO~PAJ.DOC for report.docx: new.txt cannot get that
    # name back, so the report does not fit and a1 is not renamed either.
    undo_case("an old name that another entry's short name bears is taken",
              report(b"REPO~PAJ.DOC -> new.txt", b"z1 -> a1"),
              {"report.docx": "report.docx", "new.txt": "new", "a1": "a1"},
              BANNER + b"Error: Unable to rename new.txt to REPO~PAJ.DOC\n"
              b"Error: 1 line of ../r.txt does not fit the entries here; nothing was renamed.\n",
              tree={"report.docx": "report.docx", "new.txt": "new", "a1": "a1"},
              prepare=short_names(**{"REPO~PAJ.DOC": "report.docx"})),

    fails_untouched("a folder replaced since by a link to another folder is not followed",
                    [b"album\\config.old -> album\\config.new"],
                    {"album": Link("outside"), "outside": Dir({"config.new": "outside"})}),
    # Wine gives every name that begins with a dot the hidden attribute.
    fails_untouched("a line in a hidden folder is never followed", [b".git\\f -> .git\\g"],
                    {".git": Dir({"g": "g"})}),

    # A run may not make these names; the undo gives them back, and its own
    # report takes them away again.
    Case("undo round trip under Windows: a trailing dot or space and device names given back", None, None,
         files={"work": Dir({"notes.": "n", "CON": "c", "sp ": "s", "data.": Dir({"a.": "a", "NUL": "nul"})})},
         cwd="work", posix=None,
         round_trip=RoundTrip([["/S", "/D", ".", "*"], ["/S", "/R", "N", "NX", "*"], ["/R", "p ", "p", "sp*"]])),
]

# Typed in the \\?\ form, photos.\ is the folder photos., not photos.
CASES += [
    Case("a pattern typed in the \\\\?\\ form is taken as it is: photos.\\ is not photos\\",
         ["/R", "a", "b", InRoot("photos./*1", windows_prefix="\\\\?\\Z:")],
         BANNER + b"a1 -> b1\n" + summary(1, 0, 0),
         files={"photos.": Dir({"a1": "photos./a1"}), "photos": Dir({"a1": "photos/a1"})},
         tree={"photos.": Dir({"b1": "photos./a1"}), "photos": Dir({"a1": "photos/a1"})}, posix=None, preview=True),
] + [
    # The path rules would make "a" of "a." and of "a ": typed in the \\?\
    # form, the last part is the name as it is.
    Case("a pattern typed in the \\\\?\\ form whose last part ends in %s matches that name" % ending,
         ["/R", last, "x", InRoot("sub/a" + last, windows_prefix="\\\\?\\Z:")],
         BANNER + ("a%s -> ax\n" % last).encode() + summary(1, 0, 0),
         files={"sub": Dir({"a" + last: "a" + last, "a": "a"})},
         tree={"sub": Dir({"ax": "a" + last, "a": "a"})}, posix=None, preview=True)
    for ending, last in (("a dot", "."), ("a space", " "))
] + [
    undo_case("a pattern typed in the \\\\?\\ form starts in %s, not %s" % (dotted, twin),
              report(b"a1 -> b1"), {dotted: Dir({"b1": dotted}), twin: Dir({"b1": twin})},
              BANNER + b"b1 -> a1\n" + summary(1, 0, 0),
              tree={dotted: Dir({"a1": dotted}), twin: Dir({"b1": twin})},
              args=[InRoot("work/%s/*" % dotted, windows_prefix="\\\\?\\Z:")])
    for dotted, twin in (("photos.", "photos"), ("aux.", "aux"), ("photos..", "photos."))
]
