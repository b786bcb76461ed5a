"""What the undo (/U) may touch: only entries that its report's run reached,
reached again the way the walk reached them; and names that a report line
could not show truthfully (a line break), which are never renamed.

The undo cases give the report as a fixture file beside the directory
`work`, so that the undo's exact report shows.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

from cases import BANNER, Case, Dir, Link, RoundTrip, summary

from subdir_cases import DESCRIPTORS, VERY_DEEP, chain
from undo_cases import REPORT, report, undo_case

LINE_BREAK = b"Error: The name holds a line break, which a report cannot show.\n"


# A file whose name reads as two rename lines, beside the entries that those
# lines name.
CRAFTED = "p -> q\nx -> y.JPG"
BYSTANDERS = {CRAFTED: "crafted", "y.jpg": "user's y", "q": "user's q"}
CRAFTED_REPORT = (LINE_BREAK + b"Error: Unable to rename p -> q?x -> y.JPG with the specified flags\n"
                  b"q does not need to be renamed\ny.jpg does not need to be renamed\n" + summary(0, 2, 1))

CASES = [
    Case("line break: a name that reads as two report lines is never renamed", ["/C", ".lower", "*"],
         BANNER + CRAFTED_REPORT, files=BYSTANDERS, tree=BYSTANDERS, preview=True, windows=None),
    Case("line break: a folder's name holding one keeps its entries as they are",
         ["/S", "/C", ".lower", "*"],
         BANNER + LINE_BREAK + b"Error: Unable to rename s?d/A.JPG with the specified flags\n"
         b"B.JPG -> B.jpg\ns?d does not need to be renamed\n" + summary(1, 1, 1),
         files={"s\nd": Dir({"A.JPG": "a"}), "B.JPG": "b"}, tree={"s\nd": Dir({"A.JPG": "a"}), "B.jpg": "b"},
         preview=True, windows=None),
    Case("line break: a new name holding one is refused", ["/R", "a", "a\nb", "*"],
         BANNER + LINE_BREAK + b"Error: Unable to rename a1 with the specified flags\n" + summary(0, 0, 1),
         files={"a1": "1"}, tree={"a1": "1"}, windows=None),
    undo_case("the report of a run past a crafted name renames no bystander",
              BANNER + CRAFTED_REPORT, BYSTANDERS, summary(0, 0, 0), tree=BYSTANDERS, preview=True, windows=None),
    # An undo cut short after its first lines (the last of the report): the
    # folder is back, its entry not yet.
    undo_case("a re-run after an undo cut short counts the lines undone as needing no rename",
              report(b"a1 -> c1", b"d/a2 -> d/c2", b"d -> e", b"a3 -> c3") + summary(4, 0, 0),
              {"c1": "1", "d": Dir({"c2": "2"}), "a3": "3"},
              b"a3 does not need to be renamed\nd does not need to be renamed\nd/c2 -> d/a2\nc1 -> a1\n"
              + summary(2, 2, 0),
              tree={"a1": "1", "d": Dir({"a2": "2"}), "a3": "3"}, preview=True, windows=None),
]

# -- the whole report checked before anything is renamed ---------------------

# A run in folder A whose report is then undone in folder B: B's own entry,
# which one line of A's report fits by chance, is not renamed, for another
# line fits nothing in B.
WRONG_FOLDER_REPORT = (BANNER + b"IMG_0001.JPG -> IMG_0001.jpg\nIMG_0002.JPG -> IMG_0002.jpg\n" + summary(2, 0, 0))
FOLDER_B = {"IMG_0001.jpg": "B's own", "notes.txt": "n"}


def run_in_a(runner, root):
    ran = runner.run_program([runner.binary, "/C", ".lower", "*"], os.path.join(root, "A"))
    with open(os.path.join(root, "a.txt"), "wb") as f:
        f.write(ran.stdout)
    return None


CASES += [
    Case("undo: a report undone in another folder than its run's renames nothing there", ["/U", "../a.txt"],
         BANNER + b"Error: Unable to rename IMG_0002.jpg to IMG_0002.JPG\n"
         b"Error: 1 line of ../a.txt does not fit the entries here; nothing was renamed.\n",
         files={"A": Dir({"IMG_0001.JPG": "a1", "IMG_0002.JPG": "a2"}), "B": Dir(FOLDER_B)}, cwd="B",
         tree={"A": Dir({"IMG_0001.jpg": "a1", "IMG_0002.jpg": "a2"}), "B": Dir(FOLDER_B),
               "a.txt": WRONG_FOLDER_REPORT},
         prepare=run_in_a, preview=True, windows=None),
    # The summary is the report's checksum.
    undo_case("a report with more rename lines than its summary counts renames nothing",
              report(b"a1 -> c1", b"a2 -> c2") + summary(1, 0, 0), {"c1": "1", "c2": "2"},
              b"Error: Line 4 of ../r.txt is not a line of a report; nothing was renamed.\n", preview=True),
    undo_case("a report with more failures than its summary counts renames nothing",
              report(b"a1 -> c1", b"Error: Unable to rename a2 to c2", b"a3 -> c3",
                     b"Error: Unable to rename a4 with the specified flags") + summary(2, 0, 1), {"c1": "1", "c3": "3"},
              b"Error: Line 6 of ../r.txt is not a line of a report; nothing was renamed.\n", preview=True),
    undo_case("a report with lines removed is undone", report(b"a3 -> c3") + summary(3, 0, 0), {"c1": "1", "c3": "3"},
              b"c3 -> a3\n" + summary(1, 0, 0), tree={"c1": "1", "a3": "3"}, preview=True),
]

# Reports that no memory holds, and one that never comes: outside the case's
# directory, which the suite reads back whole afterwards.
OUTSIDE = os.path.join(tempfile.gettempdir(), "quibr-e2e-undo-%d" % os.getpid())
MEMORY_CAP = 256 << 20


def make_sparse(runner, root):
    with open(OUTSIDE, "wb") as f:
        f.truncate(64 << 30)


def make_fifo(runner, root):
    os.mkfifo(OUTSIDE)


def remove_outside(root):
    if os.path.lexists(OUTSIDE):
        os.unlink(OUTSIDE)


def after(seconds):
    """interrupt_when: true once `seconds` have passed since the first call."""
    start = []

    def when(cwd):
        if not start:
            start.append(time.monotonic())
        return time.monotonic() - start[0] >= seconds
    return when


OUT_OF_MEMORY = BANNER + b"Error: Out of memory.\n"
SIXTEEN_MB_OF_ARROWS = BANNER + b" -> " * (4 << 20) + b"\n"

CASES += [
    undo_case("a line of 16 MB of arrows is read in bounded time", SIXTEEN_MB_OF_ARROWS, {"a": "a"},
              b"Error: Line 3 of ../r.txt is not a line of a report; nothing was renamed.\n"),
    Case("undo: /dev/zero as the report runs out of memory and renames nothing", ["/U", "/dev/zero"],
         OUT_OF_MEMORY, status=1, files={"c1": "1"}, address_space=MEMORY_CAP, windows=None),
    Case("undo: a sparse file of 64 GB as the report runs out of memory and renames nothing", ["/U", OUTSIDE],
         OUT_OF_MEMORY, status=1, files={"c1": "1"}, address_space=MEMORY_CAP, prepare=make_sparse,
         cleanup=remove_outside, windows=None),
    Case("undo: a stop request while it waits for a FIFO that nobody writes to ends it", ["/U", OUTSIDE],
         BANNER, status=-signal.SIGINT, files={"c1": "1"}, prepare=make_fifo, cleanup=remove_outside,
         interrupt_when=after(0.3), windows=None),
]


# -- each line's folder reached as the walk reached it ------------------------

def outside_case(name, lines, work, outside, stdout, **kwargs):
    """An undo in `work` beside a folder `outside` that no line may touch."""
    report_bytes = report(*lines) + summary(len(lines), 0, 0)
    files = {"r.txt": report_bytes, "work": Dir(work), "outside": Dir(outside)}
    kwargs.setdefault("windows", None)
    return Case("undo: " + name, ["/U", REPORT], BANNER + stdout, files=files, cwd="work", preview=True, **kwargs)


def bind_outside(runner, root):
    if os.geteuid() != 0:
        return "a bind mount needs root"
    if subprocess.run(["mount", "--bind", os.path.join(root, "outside"), os.path.join(root, "work", "m")],
                      capture_output=True).returncode != 0:
        return "mount --bind failed"
    return None


def unbind_outside(root):
    subprocess.run(["umount", os.path.join(root, "work", "m")], capture_output=True)


# The suite makes, reads and removes a tree by recursion, a call a level.
sys.setrecursionlimit(max(sys.getrecursionlimit(), 5000))


def deep_tree(depth, leaf):
    """A chain of `depth` folders of 10-byte names, a file in each: paths far
    beyond PATH_MAX."""
    tree = leaf
    for level in range(depth):
        tree = {"a" + "x" * 9: Dir(dict(tree, **{"a%d" % level: "f"}))}
    return tree


CASES += [
    # The undo runs as the suite's user, root where it runs as root.
    outside_case("a folder replaced since by a link to another folder is not followed",
                 [b"album/config.old -> album/config.new"], {"album": Link("../outside")},
                 {"config.new": "root's"}, b"Error: Unable to rename album/config.new to album/config.old\n"
                 + summary(0, 0, 1)),
    outside_case("a crafted line through a link renames nothing it leads to", [b"link/f -> link/g"],
                 {"link": Link("../outside")}, {"g": "g"}, b"Error: Unable to rename link/g to link/f\n"
                 + summary(0, 0, 1)),
    outside_case("a line in a hidden folder is never followed", [b".git/f -> .git/g"],
                 {".git": Dir({"g": "g"})}, {}, b"Error: Unable to rename .git/g to .git/f\n" + summary(0, 0, 1)),
    outside_case("a folder through a bind mount is never followed", [b"m/f -> m/g"],
                 {"m": Dir({})}, {"g": "g"}, b"Error: Unable to rename m/g to m/f\n" + summary(0, 0, 1),
                 tree={"r.txt": report(b"m/f -> m/g") + summary(1, 0, 0), "outside": Dir({"g": "g"}),
                       "work": Dir({"m": Dir({"g": "g"})})},
                 prepare=bind_outside, cleanup=unbind_outside),
    Case("undo round trip: a /S tree of 1,000 levels, far beyond PATH_MAX", None, None,
         files={"work": Dir(deep_tree(1000, {"a_leaf": "leaf"}))}, cwd="work",
         round_trip=RoundTrip([["/S", "/R", "a", "b", "*"]]), windows=None),
    # The report of a walk of the whole chain, each line's folder reached
    # with no more descriptors than the limit allows.
    undo_case("a chain of 3,000 folders under a limit of 256 descriptors is undone whole",
              report(*(b"d/" * k + b"f -> " + b"d/" * k + b"g" for k in range(VERY_DEEP, -1, -1)))
              + summary(VERY_DEEP + 1, 0, 0), chain(VERY_DEEP, "g"),
              b"".join(b"d/" * k + b"g -> " + b"d/" * k + b"f\n" for k in range(VERY_DEEP + 1))
              + summary(VERY_DEEP + 1, 0, 0),
              tree=chain(VERY_DEEP, "f"), descriptors=DESCRIPTORS, preview=True, windows=None),
    # Its line is one that the undo cannot carry out, so none is.
    Case("undo: a folder that cannot be opened makes its lines not fit: nothing is renamed", ["/U", REPORT],
         BANNER + b"Error: Unable to rename locked/c2 to locked/a2\n"
         b"Error: 1 line of ../r.txt does not fit the entries here; nothing was renamed.\n",
         files={"r.txt": report(b"a1 -> c1", b"locked/a2 -> locked/c2") + summary(2, 0, 0),
                "work": Dir({"c1": "1", "locked": Dir({"c2": "2"}, mode=0o000)}, mode=0o777)},
         cwd="work", unprivileged=True, preview=True, windows=None),
]


# -- a folder swapped for a link while the undo runs --------------------------

RACE_ROOT = "/dev/shm" if os.path.isdir("/dev/shm") else tempfile.gettempdir()
RACE_LINES = 200


class Race:
    """Swaps the folder `tree/d` for a link to `outside` and back, without a
    pause, while the undo runs; `tree/e` lies between the lines of `d`, so
    that each line of `d` reaches it anew. The folder `outside` holds the
    names of `d`, and no undo may rename any of them."""

    def __init__(self, base):
        self.base, self.problems = base, []

    def prepare(self, runner, root):
        os.mkdir(self.base)
        for folder in ("tree/d", "tree/e", "outside"):
            os.makedirs(os.path.join(self.base, folder))
        for i in range(RACE_LINES):
            for folder in ("tree/d", "tree/e", "outside"):
                open(os.path.join(self.base, folder, "c%d" % i), "w").close()
        self.stop = threading.Event()
        self.swapper = threading.Thread(target=self.swap)
        self.swapper.start()
        return None

    def swap(self):
        d, real = os.path.join(self.base, "tree/d"), os.path.join(self.base, "tree/d.real")
        while not self.stop.is_set():
            os.rename(d, real)
            os.symlink("../outside", d)
            os.unlink(d)
            os.rename(real, d)

    def cleanup(self, root):
        self.stop.set()
        self.swapper.join()
        outside = sorted(os.listdir(os.path.join(self.base, "outside")))
        if outside != sorted("c%d" % i for i in range(RACE_LINES)):
            self.problems.append("renamed outside the tree: %r" % [n for n in outside if not n.startswith("c")])
        shutil.rmtree(self.base, ignore_errors=True)

    def check(self, stdout, tree):
        return self.problems


def race_case(number):
    race = Race(os.path.join(RACE_ROOT, "quibr-e2e-race-%d-%d" % (os.getpid(), number)))
    lines = [b"%s/a%d -> %s/c%d" % (folder, i, folder, i) for i in range(RACE_LINES) for folder in (b"d", b"e")]
    return Case("undo: a folder swapped for a link while the undo runs, %d of 30" % number,
                ["/U", REPORT, os.path.join(race.base, "tree", "*")], None,
                files={"r.txt": report(*lines) + summary(len(lines), 0, 0)}, cwd="work",
                prepare=race.prepare, cleanup=race.cleanup, check=race.check, windows=None)


CASES += [race_case(number) for number in range(1, 31)]
