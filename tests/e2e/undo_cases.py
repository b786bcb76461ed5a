"""The undo (/U): round trips, and the reports that it must refuse or read
with care.

A round trip (see RoundTrip in cases.py) runs the fixture, saves the
report, undoes it (after a preview of the undo) and compares the tree with
the one before, then redoes it from the undo's own report and compares the
tree with the run's. The other cases undo a report given as a fixture file
beside the directory `work`, so that the undo's exact report shows.
"""

import signal

from cases import BANNER, Case, Dir, Expect, Link, RoundTrip, summary

REPORT = "../r.txt"


def trip(name, runs, files, **kwargs):
    options = {k: kwargs.pop(k) for k in ("pattern", "saved", "fault", "run_status") if k in kwargs}
    return Case("undo round trip: " + name, None, None, files={"work": Dir(files)}, cwd="work",
                round_trip=RoundTrip(runs, **options), **kwargs)


def own_names(*names):
    return {name: name for name in names}


CASES = [
    trip("collisions", [["/R", "a", "b", "*"]], own_names("a1", "a2", "b1", "b3")),
    trip("a chain", [["/R", "x", "w", "/R", "y", "x", "*"]], own_names("x3", "y3")),
    # x -> y, y -> z, z -> x: with one name of the three free, whichever
    # entry the search gives first decides how far the cycle goes.
    trip("a cycle through a name the run freed",
         [["/R", "x", "Q", "/R", "y", "R", "/R", "z", "P", "/R", "Q", "y", "/R", "R", "z", "/R", "P", "x", "*"]],
         own_names("x1", "y1")),
    trip("forty names onto one", [["/T", "1", "f*"]], own_names(*["f%02d" % i for i in range(40)])),
    trip("/T that cuts names onto one another",
         [["/T", "10", "*"]], own_names("hello_read_this_file_first.txt", "hello_world_again.txt", "short.txt")),
    trip("/D that turns x.txt into a hidden .tt", [["/D", "x", "*"]], own_names("x.txt", "box.txt", "notes")),
    trip("a directory part", [["/R", "a", "z", "photos/*.jpg"]],
         {"photos": Dir(own_names("a.jpg", "ba.jpg", "a.png")), "a.jpg": "top"}, pattern=["photos/*"]),
    trip("a /S tree, folders renamed after their contents", [["/S", "/R", "a", "c", "*"]],
         {"a2019": Dir({"a1": "1", "trip_a": Dir(own_names("a2", "b2"))}), "a3": "3", "b": Dir(own_names("a4"))}),
    trip("two reports appended, a chain across them", [["/R", "a", "b", "*"], ["/R", "b", "c", "*"]],
         own_names("a1", "b2", "d")),
    trip("three reports of one entry, each run a step further",
         [["/R", "x", "a", "*"], ["/R", "a", "b", "*"], ["/R", "b", "c", "*"]], own_names("x")),
    # The folder's entry is renamed in the first run only, the folder in both.
    trip("a /S folder renamed in two runs, its entry in the first",
         [["/S", "/R", "a", "b", "/R", "f", "g", "*"], ["/S", "/R", "g", "h", "*"]], {"f": Dir(own_names("a"))}),
    # Windows names cannot hold ":".
    trip("two folders whose paths differ only in where a part ends",
         [["/S", "/R", "1", "2", "*"]], {"a": Dir({"b": Dir(own_names("y1"))}), "a:b": Dir(own_names("x1"))},
         windows=None),
    trip("a preview's report before the run's", [["/L", "/R", "a", "b", "*"], ["/R", "a", "b", "*"]],
         own_names("a1", "a2")),
    trip("an interrupted run's report", [["/R", "a", "c", "*"]], own_names(*["a%d" % i for i in range(10)]),
         fault="signal-after 3 INT", run_status=-signal.SIGINT, windows=None),
    # The Windows build writes Windows line ends as it prints.
    trip("a report saved with Windows line ends", [["/R", "é", "e", "*"]], own_names("café", "né.txt"),
         saved="crlf"),
    trip("a report saved by Windows PowerShell (UTF-16)", [["/R", "é", "e", "/R", "a", "b", "*"]],
         own_names("café", "né.txt", "abc"), saved="utf-16"),
    # On Windows the names are read as UTF-8, not in the console's code page.
    trip("a report saved in UTF-8 with a byte-order mark", [["/R", "é", "e", "/R", "a", "b", "*"]],
         own_names("café", "né.txt", "abc"), saved="utf-8-bom"),
    trip("a report saved in UTF-8 without a byte-order mark", [["/R", "é", "e", "/R", "a", "b", "*"]],
         own_names("café", "né.txt", "abc"), saved="utf-8"),
    # Windows names cannot hold ">".
    trip("a name holding the arrow", [["/R", "a", "x", "*"]], own_names("a -> b", "b -> a -> c", "q"),
         windows=None),
]


def report(*lines):
    return BANNER + b"".join(line + b"\n" for line in lines)


def undo_case(name, report_bytes, files, stdout, tree=None, args=(), **kwargs):
    return Case("undo: " + name, ["/U", REPORT] + list(args), BANNER + stdout,
                files={"r.txt": report_bytes, "work": Dir(files)}, cwd="work",
                tree=None if tree is None else {"r.txt": report_bytes, "work": Dir(tree)}, **kwargs)


A_TO_C = report(b"a1 -> c1", b"a2 -> c2", b"a3 -> c3", b"a4 -> c4") + summary(4, 0, 0)
CHANGED_SINCE = {"c1": "1", "a2": "taken since", "c2": "2", "z3": "3"}

CASES += [
    undo_case("lines that changed since do not fit: nothing is renamed, a name taken since is never replaced",
              A_TO_C, CHANGED_SINCE,
              b"Error: Unable to rename c4 to a4\nError: Unable to rename c3 to a3\n"
              b"Error: Unable to rename c2 to a2\n"
              b"Error: 3 lines of ../r.txt do not fit the entries here; nothing was renamed.\n", tree=CHANGED_SINCE),
    undo_case("the pattern's last part chooses by the name the entry bears now",
              report(b"a1.jpg -> c1.jpg", b"a2.jpg -> c2.txt", b"a3.txt -> c3.jpg") + summary(3, 0, 0),
              own_names("c1.jpg", "c2.txt", "c3.jpg"), b"c3.jpg -> a3.txt\nc1.jpg -> a1.jpg\n" + summary(2, 0, 0),
              tree={"a1.jpg": "c1.jpg", "c2.txt": "c2.txt", "a3.txt": "c3.jpg"}, args=["*.jpg"]),
    undo_case("a report cut off mid-line undoes its whole lines only",
              BANNER + b"a1 -> c1\na2 -> c2\na3 -> c", own_names("c1", "c2", "c3"),
              b"c2 -> a2\nc1 -> a1\n" + summary(2, 0, 0), tree={"a1": "c1", "a2": "c2", "c3": "c3"}),
    undo_case("a preview's report alone is refused",
              report(b"Preview: no entry is renamed.", b"a -> b") + summary(1, 0, 0), own_names("b"),
              b"Error: ../r.txt is not a report of a run of this program.\n"),
    undo_case("a line that fits no form renames nothing",
              report(b"c1 -> a1", b"x", b"y -> z") + summary(2, 0, 0), own_names("a1", "z"),
              b"Error: Line 4 of ../r.txt is not a line of a report; nothing was renamed.\n"),
    Case("undo: a file that cannot be read", ["/U", "../missing.txt"],
         BANNER + b"Error: Unable to read ../missing.txt\n", files={"work": Dir(own_names("b"))}, cwd="work"),
    undo_case("a report saved with Windows line ends, its carriage returns dropped",
              report(b"a -> b").replace(b"\n", b"\r\n") + summary(1, 0, 0).replace(b"\n", b"\r\n"),
              own_names("b"), b"b -> a\n" + summary(1, 0, 0), tree={"a": "b"}),
    # A carriage return ends a POSIX name in a report with POSIX line ends.
    undo_case("a carriage return is part of a name in a report with POSIX line ends",
              report(b"a -> b\r") + summary(1, 0, 0), {"b": "b", "b\r": "b-cr"},
              b"b\r -> a\n" + summary(1, 0, 0), tree={"b": "b", "a": "b-cr"}, windows=None),
    undo_case("a name holding the arrow that two readings fit is no guess",
              report(b"a -> b -> x -> b") + summary(1, 0, 0), own_names("x -> b", "b"),
              b"Error: Unable to tell the two names apart in a -> b -> x -> b\n" + summary(0, 0, 1),
              windows=None),
    undo_case("a UTF-16 report with a character the code page lacks is refused",
              b"\xff\xfe" + (BANNER + b"a -> ").decode().encode("utf-16-le") + "Ł\r\n".encode("utf-16-le"),
              own_names("b"), b"Error: The report ../r.txt holds characters that the console's code page cannot show.\n",
              locale="en_US.ISO-8859-1"),
    undo_case("/U beside an operation is refused", A_TO_C, own_names("c1"),
              b"Error: /U cannot be combined with /R, /D, /T, /C, /N, /X or /S.\n", args=["/R", "c", "a"]),
]


def misfits(*lines):
    """The undo's refusal of the whole report, after the lines that do not fit."""
    count = (b"1 line of %s does not fit" % REPORT.encode() if len(lines) == 1
             else b"%d lines of %s do not fit" % (len(lines), REPORT.encode()))
    return (b"".join(b"Error: Unable to rename %s\n" % line for line in lines)
            + b"Error: " + count + b" the entries here; nothing was renamed.\n")


# Two runs gave the name n in turn: `a -> n`, then n was moved aside to m,
# then `o -> n`. The undo of the later line gives n back to o, so n is no
# longer there for the earlier line. A hidden name (.p) is one that the
# folder's listing does not answer for.
CASES += [
    undo_case("a name that a later line's undo gives back is not there for an earlier line%s" % what,
              report(b"a -> n") + summary(1, 0, 0) + report(b"%s -> n" % other) + summary(1, 0, 0),
              {"m": "a", "n": other}, misfits(b"n to a"), preview=True)
    for other, what in ((b"o", ""), (b".p", ", a hidden name"))
]

# The report of a /S run whose folders changed since: gone was removed, ln
# moved to real and a link named ln put in its place. The undo does not
# enter the link, which fails that line as the system would; only the line
# of the folder that is gone does not fit.
CASES.append(
    undo_case("a folder gone since does not fit, one replaced by a link fails only its own line",
              report(b"ln/a -> ln/b", b"gone/a -> gone/b", b"ln does not need to be renamed",
                     b"gone does not need to be renamed") + summary(2, 2, 0),
              {"ln": Link("real"), "real": Dir(own_names("b"))}, misfits(b"gone/b to gone/a"),
              preview=True, windows=None))

# Two /S runs: d/a -> d/n, then n moved aside to m and a new o named n. The
# undo meets d, then e, then d again: the second time d holds n no longer
# (the undo of the later run gave it back to o). The lines' paths are POSIX
# ones.
CASES.append(
    undo_case("a folder met again after another folder's lines is as the undo left it",
              report(b"d/a -> d/n", b"e/p -> e/q", b"d does not need to be renamed",
                     b"e does not need to be renamed") + summary(2, 2, 0)
              + report(b"d/m does not need to be renamed", b"d/o -> d/n", b"e/q does not need to be renamed",
                       b"d does not need to be renamed", b"e does not need to be renamed") + summary(1, 4, 0),
              {"d": Dir({"m": "a", "n": "o"}), "e": Dir({"q": "p"})}, misfits(b"d/n to d/a"),
              preview=True, windows=None))

# A folder of some thousands of entries, every one of them in the check's
# listing of the folder.
MANY_LINES = 2100
CASES.append(
    undo_case("a folder of 2,100 entries, each renamed back",
              report(*[b"f%04d -> g%04d" % (i, i) for i in range(MANY_LINES)]) + summary(MANY_LINES, 0, 0),
              {"g%04d" % i: "" for i in range(MANY_LINES)},
              b"".join(b"g%04d -> f%04d\n" % (i, i) for i in reversed(range(MANY_LINES))) + summary(MANY_LINES, 0, 0),
              tree={"f%04d" % i: "" for i in range(MANY_LINES)}, preview=True))
