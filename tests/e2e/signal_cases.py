"""A reader that goes away and requests to stop in the middle of a run.

The closed pipe: the report goes into `head -n 1`, which leaves after the
banner's first line; the pass must still rename every entry and end with
status 0. The interrupts are sent by the preloaded fault library right after
the k-th rename, so that their moment is the same on every run: the report
then holds exactly the k entries handled and their summary, those k entries
bear their new names, the others are untouched, and the process is killed by
that signal, as it would be had nothing caught it (an exit with the shell's
128 + its number is not the same ending: a parent shell or xargs tells them
apart); the report says it was interrupted and how many entries it left.
"""

import os
import signal

from cases import BANNER, Case, Dir, Expect, summary
from hostile_cases import judge, work

PIPE_ENTRIES = ["a_entry_%05d" % i for i in range(20000)]

STOP_ENTRIES = ["a%d" % i for i in range(10)]
STOP_AFTER = 3


def check_closed_pipe(stdout, tree):
    problems = []
    if stdout != BANNER[:BANNER.index(b"\n") + 1]:
        problems.append("head printed %r" % stdout[:200])
    if set(tree) != {"work"}:
        return problems + ["entries outside the directory: %r" % sorted(tree)]
    expected = {name.replace("a", "b", 1): name.encode() for name in PIPE_ENTRIES}
    found = {name: content for name, content in tree["work"].entries.items()}
    if found != expected:
        left = sorted(set(found) - set(expected))
        problems.append("%d entries not renamed, e.g. %r" % (len(left), left[:3]))
    return problems


def check_stopped(renames, entries=STOP_ENTRIES, stopped=True):
    """The report holds exactly the entries renamed before the stop: `renames`
    of them, or where the moment is not known, at least one and not all;
    a stopped run says so, with the count of the entries it left."""
    def check(stdout, tree):
        lines = [line + b"\n" for line in stdout.splitlines() if b" -> " in line]
        done = {line.split(b" -> ")[0].decode() for line in lines}
        wanted = len(lines) == renames if renames is not None else 0 < len(lines) < len(entries)
        if not wanted:
            return ["%d renames reported, expected %s: %r" % (len(lines), renames, stdout[-400:])]
        expected = {("c" + n[1:] if n in done else n): n.encode() for n in entries}
        expected_lines = [b"%s -> c%s\n" % (n.encode(), n[1:].encode()) for n in sorted(done)]
        if stopped:
            expected_lines.append(b"Interrupted: %d entries were not handled.\n" % (len(entries) - len(lines)))
        return judge(stdout, tree, [len(lines), 0, 0], expected_lines, expected)
    return check


CTRL_C_ENTRIES = ["a%05d" % i for i in range(40000)]

# A walk stopped in d1: the rest of d1 and the start's own entries were not
# handled, d2 and d3 were not reached.
WALK_FILES = work({"a1": "1", "d1": Dir({"a2": "2", "a3": "3", "a4": "4"}), "d2": Dir({"a5": "5"}),
                   "d3": Dir({"a6": "6"})})
WALK_TREE = work({"a1": "1", "d1": Dir({"c2": "2", "c3": "3", "a4": "4"}), "d2": Dir({"a5": "5"}),
                  "d3": Dir({"a6": "6"})})


def renaming_began(cwd):
    return any(name.startswith("c") for name in os.listdir(cwd))


CASES = [
    Case("closed pipe: %d entries into head -n 1 are all renamed, status 0" % len(PIPE_ENTRIES),
         ["/R", "a", "b", "*"], None, cwd="work", files=work({n: n for n in PIPE_ENTRIES}),
         reader=["head", "-n", "1"], check=check_closed_pipe, status=0),
    Case("signal: SIGHUP ignored at the start stays ignored, the run completes",
         ["/R", "a", "c", "*"], None, cwd="work", files=work({n: n for n in STOP_ENTRIES}),
         fault="signal-after %d HUP" % STOP_AFTER, ignored_signals=(signal.SIGHUP,),
         check=check_stopped(len(STOP_ENTRIES), stopped=False), windows=None),
]

for name, number in (("INT", signal.SIGINT), ("TERM", signal.SIGTERM), ("HUP", signal.SIGHUP)):
    CASES.append(
        Case("signal: SIG%s after the %d. rename ends the run after that entry, killed by it"
             % (name, STOP_AFTER),
             ["/R", "a", "c", "*"], None, cwd="work", files=work({n: n for n in STOP_ENTRIES}),
             status=-number, fault="signal-after %d %s" % (STOP_AFTER, name),
             check=check_stopped(STOP_AFTER), windows=None))

CASES.append(
    Case("signal: SIGINT in a walk counts the entries not handled and the folders not reached",
         ["/S", "/R", "a", "c", "*"],
         BANNER + b"d1/a2 -> d1/c2\nd1/a3 -> d1/c3\n"
         b"Interrupted: 5 entries were not handled and 2 folders were not reached.\n" + summary(2, 0, 0),
         cwd="work", files=WALK_FILES, tree=WALK_TREE, status=-signal.SIGINT, fault="signal-after 2 INT",
         windows=None))

# Wine hands SIGINT to a Windows program as Ctrl-C. It is sent once the
# first entry bears its new name, so the handler is in place; the run then
# ends with the console's status for Ctrl-C, 0xC000013A, of which a Linux
# parent sees the low byte, 58.
CASES.append(
    Case("signal: Ctrl-C in the middle of the run ends it after the entry at hand",
         ["/R", "a", "c", "*"], None, cwd="work", files=work({n: n for n in CTRL_C_ENTRIES}),
         interrupt_when=renaming_began, check=check_stopped(None, CTRL_C_ENTRIES),
         posix=None, windows=Expect(None, status=58)))

# The names still to come after a stop are counted without "." and "..",
# which the pattern matches but the run never handles.
CASES.append(
    Case("signal: the entries left uncounted in every directory of a walk, without . and ..",
         ["/S", "/R", "a", "b", ".*"],
         BANNER + b"d/.a1 -> d/.b1\nInterrupted: 4 entries were not handled.\n" + summary(1, 0, 0),
         files={"d": Dir({".a1": "1", ".a2": "2", ".a3": "3"}), ".a4": "4", ".a5": "5"},
         tree={"d": Dir({".b1": "1", ".a2": "2", ".a3": "3"}), ".a4": "4", ".a5": "5"},
         status=-signal.SIGINT, fault="signal-after 1 INT", windows=None))
