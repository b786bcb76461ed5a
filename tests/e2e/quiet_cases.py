"""/Q: the lines of the entries that need no renaming are left out, and the
summary still counts them. The report says so in a line of its own after the
banner (after the preview's line where both stand), and the undo reads such
a report; with /U the undo's own report leaves its no-need lines out.
"""

import signal

from cases import BANNER, Case, Dir, summary
from undo_cases import own_names, trip

QUIET = b"Quiet: the entries that need no renaming are counted, not listed.\n"
PREVIEW = b"Preview: no entry is renamed.\n"


def quiet(name, args, stdout, files, **kwargs):
    return Case("quiet: " + name, ["/Q"] + args, stdout, files=files, **kwargs)


CASES = [
    quiet("a run prints its renames and failures only", ["/R", "a", "c", "*"],
          BANNER + QUIET + b"a1 -> c1\nError: Unable to rename a2 to c2\n" + summary(1, 3, 1),
          own_names("a1", "a2", "c2", "notes", "x"), tree=dict(own_names("a2", "c2", "notes", "x"), c1="a1"),
          preview=True),
    quiet("the preview's line comes first, wherever /L stands", ["/L", "/R", "a", "c", "*"],
          BANNER + PREVIEW + QUIET + b"a1 -> c1\n" + summary(1, 1, 0), own_names("a1", "b")),
    quiet("nothing to rename: the summary alone", ["/R", "a", "c", "*"], BANNER + QUIET + summary(0, 2, 0),
          own_names("b", "x")),
    quiet("a walk leaves out its folders and entries in no need", ["/S", "/R", "a", "c", "*"],
          BANNER + QUIET + b"d/a2 -> d/c2\na1 -> c1\n" + summary(2, 4, 0),
          {"a1": "1", "d": Dir({"a2": "2", "b": "b"}), "e": Dir({"x": "x"})},
          tree={"c1": "1", "d": Dir({"c2": "2", "b": "b"}), "e": Dir({"x": "x"})}, preview=True, windows=None),
    quiet("an interrupted run counts the entries in no need it met", ["/R", "a", "c", "*"],
          BANNER + QUIET + b"a0 -> c0\na1 -> c1\nInterrupted: 8 entries were not handled.\n" + summary(2, 2, 0),
          own_names("0x", "1x", *["a%d" % i for i in range(10)]),
          tree=dict(own_names("0x", "1x", *["a%d" % i for i in range(2, 10)]), c0="a0", c1="a1"),
          status=-signal.SIGINT, fault="signal-after 2 INT", windows=None),
    # a2 is back already: its no-need line is left out of the undo's report.
    Case("quiet: an undo", ["/Q", "/U", "../r.txt"], BANNER + QUIET + b"c1 -> a1\n" + summary(1, 1, 0),
         files={"work": Dir({"c1": "1", "a2": "2"}), "r.txt": BANNER + b"a1 -> c1\na2 -> c2\n" + summary(2, 0, 0)},
         tree={"work": Dir({"a1": "1", "a2": "2"}), "r.txt": BANNER + b"a1 -> c1\na2 -> c2\n" + summary(2, 0, 0)},
         cwd="work", preview=True),
    trip("a quiet run's report", [["/Q", "/R", "a", "c", "*"]], own_names("a1", "a2", "b1", "notes")),
    trip("a quiet walk's report", [["/Q", "/S", "/R", "a", "c", "*"]],
         {"a2019": Dir({"a1": "1", "b": Dir(own_names("a2", "b2"))}), "notes": "n"}, windows=None),
    # On Windows a second pattern's warning comes before the /Q line.
    trip("a quiet Windows run after a second pattern", [["/Q", "/R", "a", "c", "x*", "*"]], own_names("a1", "b1"),
         posix=None),
    trip("an interrupted quiet run's report", [["/Q", "/R", "a", "c", "*"]],
         own_names("0x", "1x", *["a%d" % i for i in range(10)]), fault="signal-after 3 INT",
         run_status=-signal.SIGINT, windows=None),
]
