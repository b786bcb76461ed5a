"""Genuine reports whose names read as other lines of a report: each fixed
text of the report-lines table (src/output/report_lines.h), its fields
filled, used as a name alone, after a prefix and before a suffix, each time
as the first line of its report, and names that hold the arrow several
times. Each run's report is undone whole (see RoundTrip in cases.py); where
the report's summary cannot tell a line's reading, the undo refuses and
names that line.

A text that holds "/" is a path on POSIX: its parts are folders and the
walk (/S) prints the line. The Windows build takes no text with a character
that Windows does not allow in a name, nor a name that ends in a dot or a
space.
"""

import os
import re

from cases import BANNER, Case, Dir, RoundTrip, summary

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "output", "report_lines.h")
WINDOWS_FORBIDDEN = set('\\/:*?"<>|')


def form_texts():
    """Each form's first line as the program prints it, the fields filled:
    "%s" with k (the banner's with its version), "%c" with R, "%d" with 1."""
    source = open(TABLE).read()
    texts = []
    for kind, body in re.findall(r"\{LineKind::(k\w+), LineRole::k\w+,\s*((?:\"(?:[^\"\\]|\\.)*\"\s*)+)\}", source):
        text = "".join(re.findall(r"\"((?:[^\"\\]|\\.)*)\"", body)).split("\\n")[0]
        text = text.replace("%s", "1.01" if kind == "kBanner" else "k", 1).replace("%s", "k")
        text = text.replace("%c", "R").replace("%d", "1")
        if text:
            texts.append((kind, text))
    return texts


def name_case(what, name):
    """`name` renamed from name.bak, beside another entry renamed after it."""
    parts = name.split("/")
    leaf = {parts[-1] + ".bak": "it", "~plain.bak": "plain"}
    for part in reversed(parts[:-1]):
        leaf = {part: Dir(leaf)}
    runs = [["/S", "/D", ".bak", "*"]] if len(parts) > 1 else [["/D", ".bak", "*"]]
    windows_ok = not (set(name) & WINDOWS_FORBIDDEN) and not name.endswith((".", " "))
    return Case("a genuine report: " + what, None, None, files={"work": Dir(leaf)}, cwd="work",
                round_trip=RoundTrip(runs), windows=None if not windows_ok else "same")


CASES = []
for kind, text in form_texts():
    for variant, name in (("alone", text), ("after a prefix", "p" + text), ("before a suffix", text + "s")):
        CASES.append(name_case("%s %s as a name (%r)" % (kind, variant, name), name))
CASES += [name_case("a name holding the arrow twice", "a -> b -> c"),
          name_case("a name holding the arrow three times", "x -> y -> z -> w"),
          name_case("a name that is a rename line of names with arrows", "a -> b -> c -> d.bak -> e")]

# Two lines that each read as a rename and as an entry in no need: the
# summary's counts (one of each) do not tell which is which.
NO_NEED = "a -> b does not need to be renamed"
RENAMED = "c -> d does not need to be renamed"
UNDECIDED = (BANNER + b"%s does not need to be renamed\n%s.bak -> %s\n" % (NO_NEED.encode(), RENAMED.encode(),
                                                                        RENAMED.encode()) + summary(1, 1, 0))
CASES.append(Case("undo: a genuine report whose summary does not tell a rename line from one of no need",
                  ["/U", "../r.txt"],
                  BANNER + b"Error: Line 3 of ../r.txt may record a rename or be another line, and the report's "
                           b"summary does not tell which; nothing was renamed.\n",
                  files={"r.txt": UNDECIDED, "work": Dir({NO_NEED: "1", RENAMED: "2"})}, cwd="work",
                  windows=None))
