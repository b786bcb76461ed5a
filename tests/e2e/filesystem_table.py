"""The table that runs on every real file system of the file-system leg.

Each case is judged by what must hold on any file system: every entry is
reported exactly once; each "old -> new" line is true on disk (the directory
lists exactly the new name, with the old entry's contents, and no longer the
old name); each failed entry keeps its name, or bears the name or the two names
its line gives; nothing is replaced; and the summary counts the lines. The
counts pin the outcome where it is the same in any directory order; where a
file system folds letter case, a case variant is a collision. A pair runs
with /L first on the same entries: the preview must change nothing and print
the run's report, so that it foresees what this file system does with case
variants (only pairs whose entries every file system of the leg can rename:
overlayfs refuses some directories, which no preview can foresee).
"""

import re

from cases import BANNER, Case, Dir, RoundTrip
from hostile_cases import work

RENAMED = re.compile(rb"(.+) -> (.+)")
FAILED = re.compile(rb"Error: Unable to rename (.+) to (\S+)(?:; it is now named (?:both (\S+) and (\S+)|(\S+)))?")
NO_NEED = re.compile(rb"(.+) does not need to be renamed")
NOT_REWRITTEN = re.compile(rb"Error: Unable to rename (.+) with the specified flags")
# The line before a NOT_REWRITTEN one, which says why.
WHY_NOT_REWRITTEN = (b"Error: Replace string is empty.", b"Warning: Too short name, or too long file extension.",
                     b"Error: The new name is too long.")


def true_on_disk(before, counts=None, every_entry=True):
    """A check: the report is true of the directory afterwards, and its
    summary is one of `counts` (lists of renamed, no need, failed), when
    given. `every_entry`: the pattern matches every entry, so each is
    reported; else no entry is reported twice."""
    def check(stdout, tree):
        tail = stdout.rfind(b"\n\nFiles renamed:")
        if not stdout.startswith(BANNER) or tail < 0:
            return ["no banner or no summary: %r" % stdout[:300]]
        problems = []
        expect = {name.encode(): entry for name, entry in before.items()}
        reported, tally = [], [0, 0, 0]
        for line in stdout[len(BANNER):tail].splitlines():
            renamed, failed, no_need = RENAMED.fullmatch(line), FAILED.fullmatch(line), NO_NEED.fullmatch(line)
            not_rewritten = NOT_REWRITTEN.fullmatch(line)
            if line in WHY_NOT_REWRITTEN:
                continue
            if not_rewritten:
                reported.append(not_rewritten.group(1))
                tally[2] += 1
            elif renamed:
                old, new = renamed.groups()
                if old not in expect or new in expect:
                    problems.append("%r: not true of the directory as the report has it so far" % line)
                else:
                    expect[new] = expect.pop(old)
                reported.append(old)
                tally[0] += 1
            elif failed:
                old, _, first, second, stranded = failed.groups()
                names = [first, second] if first is not None else [stranded] if stranded is not None else []
                if names and old in expect:
                    entry = expect.pop(old)
                    for name in names:
                        expect[name] = entry
                reported.append(old)
                tally[2] += 1
            elif no_need:
                reported.append(no_need.group(1))
                tally[1] += 1
            else:
                problems.append("unexpected line %r" % line)
        names = sorted(name.encode() for name in before)
        if every_entry and sorted(reported) != names or len(set(reported)) != len(reported):
            problems.append("entries reported %r, expected each of %r once" % (sorted(reported), names))
        printed = [int(line.split(b":")[1]) for line in stdout[tail + 2:].splitlines()]
        if printed != tally:
            problems.append("summary %r, lines %r" % (printed, tally))
        if counts is not None and printed not in counts:
            problems.append("summary %r, expected one of %r" % (printed, counts))
        found = tree.get("work", Dir()).entries if set(tree) == {"work"} else None
        want = {name.decode(): entry for name, entry in expect.items()}
        if found is None:
            problems.append("entries outside the directory: %r" % sorted(tree))
        elif normalise(found) != normalise(want):
            problems.append("directory afterwards %r, expected %r" % (sorted(found), sorted(want)))
        return problems
    return check


def names_afterwards(names):
    """A check: the directory holds exactly `names` afterwards."""
    def check(stdout, tree):
        found = sorted(tree.get("work", Dir()).entries)
        return [] if found == sorted(names) else ["directory afterwards %r, expected %r: %r" % (found, names, stdout)]
    return check


def normalise(entries):
    out = {}
    for name, entry in entries.items():
        if isinstance(entry, Dir):
            out[name] = ("dir", normalise(entry.entries))
        else:
            out[name] = ("file", entry.encode() if isinstance(entry, str) else entry)
    return out


def case(name, args, entries, *counts, fault=None, stranded=False, pair=False):
    check = true_on_disk(entries, list(counts))
    if stranded:  # the line must name the temporary name
        inner = check
        check = lambda stdout, tree: inner(stdout, tree) + (  # noqa: E731
            [] if b"; it is now named .quibr-" in stdout else ["no line names the temporary name"])
    return Case(name, args, None, cwd="work", files=work(entries), check=check, fault=fault, preview=pair)


def pair(name, args, entries, *counts, checked=True, skip_why=None):
    """A preview pair: the run with /L and then without it on the same tree;
    the preview must print the run's report and change nothing. `checked`:
    the run's report is held against the directory too, which a listing of
    the names in another letter case than stored cannot show. `skip_why`:
    why the pair cannot hold on this file system, reported as its skip."""
    prepare = (lambda runner, root: skip_why) if skip_why else None
    return Case("preview: " + name, args, None, cwd="work", files=work(entries),
                check=true_on_disk(entries, list(counts)) if checked else None, preview=True,
                prepare=prepare)


FORTY = {"f%02d" % i: "F%02d" % i for i in range(40)}


def cases(folds=False, directories_move=True, directories_filled=True, listed_as_stored=True,
          names_beyond_ascii=True):
    """The table for one file system: whether it folds letter case, whether
    it can rename a directory at all (overlayfs refuses one of its lower
    layer without redirect_dir), whether a directory of the table holds an
    entry, whether its listing gives the names as stored, and whether it
    holds names beyond ASCII. Every name of the plain cases starts in lower
    case, so that a listing in lower case (lowntfs-3g with ignore_case)
    shows the names as stored; the preview
    pairs whose names differ in case only compare the preview with the run
    there."""
    inner = {"in": "inside"} if directories_filled else {}
    # On a folding file system a1 -> B1 meets b1; elsewhere B1 is free.
    variant = [0, 1, 1] if folds else [1, 1, 0]
    directory_variant = variant if directories_move else [0, 1, 1]
    # The second of two new names equal but for letter case fails where case folds.
    folded = [1, 0, 1] if folds else [2, 0, 0]
    # A change of letter case takes two steps only where case folds.
    two_steps = [0, 0, 1] if folds else [1, 0, 0]
    return [
        case("a plain rename", ["/R", "a", "b", "*"], {"a1": "A1"}, [1, 0, 0]),
        case("a change of letter case of a file and of a directory", ["/R", "a", "A", "*"],
             {"abc": "file", "dabc": Dir(inner)}, [2, 0, 0] if directories_move else [1, 0, 1]),
        case("changes of letter case of several entries in one run", ["/R", "img", "IMG", "/R", "jpg", "JPG", "*"],
             {"img_%04d.jpg" % i: "photo %d" % i for i in range(5)}, [5, 0, 0], pair=True),
        case("a collision with an existing entry", ["/R", "a", "b", "*"], {"a1": "A1", "b1": "B1"}, [0, 1, 1]),
        case("a collision with another entry's case variant", ["/R", "a", "B", "*"],
             {"a1": "A1", "b1": "B1"}, variant, pair=True),
        case("a directory meeting another entry's case variant", ["/R", "d", "E", "*"],
             {"d1": Dir(inner), "e1": "E1"}, directory_variant),
        case("a chain and a cycle in one run",
             ["/R", "y", "z", "/R", "x", "y", "/R", "a", "_", "/R", "b", "a", "/R", "_", "b", "*"],
             {"a1": "A1", "b1": "B1", "x3": "X3", "y3": "Y3"}, [1, 0, 3], [2, 0, 2]),
        case("forty names onto one", ["/T", "1", "f*"], FORTY, [1, 0, 39]),
        # /C gives the changes of letter case only, two steps each where case folds.
        case("/C .upper: the extensions of several entries", ["/C", ".upper", "*"],
             dict({"img_%d.jpg" % i: "photo %d" % i for i in range(3)}, readme="r"), [3, 1, 0], pair=True),
        case("/C upper: a file and a directory", ["/C", "upper", "*"],
             {"abc": "file", "dabc": Dir(inner)}, [2, 0, 0] if directories_move else [1, 0, 1]),
        # a1 becomes B1, which b1 is where case folds: one of the two is
        # renamed and the other fails, in either order, on any file system.
        case("/C upper after /R: a new name meeting another entry", ["/R", "a", "b", "/C", "upper", "*"],
             {"a1": "A1", "b1": "B1"}, [1, 0, 1], pair=True),
        # The second step of a change of letter case fails: the entry steps
        # back to its name. Then stepping back fails too: the entry is where
        # its line says. Without folding the one rename succeeds.
        case("a change of letter case whose last step fails", ["/R", "a", "A", "*"], {"abc": "file"},
             two_steps, fault="fail-rename .quibr- Abc"),
        case("a change of letter case that can neither finish nor step back", ["/R", "a", "A", "*"],
             {"abc": "file"}, two_steps, fault="fail-rename .quibr- Abc;fail-rename .quibr- abc",
             stranded=folds),
        # Without RENAME_NOREPLACE a file is renamed by a new link: where
        # neither name can be removed after it, the entry bears both, as its
        # line says. A file system without links renames it plainly.
        case("a new link that cannot be removed again", ["/R", "a", "c", "*"], {"a1": "A1"},
             [0, 0, 1], [1, 0, 0], fault="no-flag;unlink-busy a1;unlink-busy c1"),
        case("a change of letter case whose temporary link cannot be removed again", ["/R", "a", "A", "*"],
             {"abc": "file"}, [0, 0, 1], [1, 0, 0], fault="no-flag;unlink-busy abc;unlink-busy .quibr-*"),
    ] + [
        # The preview must compare the names that the run gives and frees as
        # the directory does. bB1AA takes bB, which bbb's new name bb is
        # where case folds; Aab leaves its name, which xAAb's new name AAb
        # is there.
        pair("a new name taken earlier in other letter case", ["/T", "2", "*"],
             {"bB1AA": "1", "bbb": "2"}, folded, checked=listed_as_stored),
        pair("a new name freed earlier in other letter case", ["/R", "ab", "b", "/D", "x", "*"],
             {"Aab": "1", "xAAb": "2"}, [2, 0, 0], checked=listed_as_stored),
        pair("a name freed in one letter case and taken in another", ["/R", "A", "c", "/R", "b", "a", "*"],
             {"A1": "1", "b1": "2"}, [2, 0, 0], checked=listed_as_stored),
        pair("two new names equal but for letter case", ["/R", "x", "Q", "/R", "y", "q", "*"],
             {"x1": "1", "y1": "2"}, folded),
        # abc becomes Abc, the same name where case folds: xbc's new name
        # abc is taken there, and free elsewhere.
        pair("a change of letter case, then the old spelling", ["/R", "a", "A", "/R", "x", "a", "*"],
             {"abc": "1", "xbc": "2"}, folded),
        # The walk: each directory with the names of its own; only files are
        # renamed, which every file system here allows.
        pair("the walk through subdirectories", ["/S", "/R", "a", "A", "/R", "x", "a", "*"],
             {"a1": "1", "d": Dir({"a2": "2", "x2": "x", "e": Dir({"a3": "3", "x1": "x"})})}, checked=False),
        # The preview cannot foresee that overlayfs refuses to rename a
        # directory of its lower layer: there the pair is named as skipped.
        pair("a change of letter case of a directory, then a file onto its old spelling",
             ["/R", "d", "D", "/R", "e", "d", "*"], {"d1": Dir(inner), "e1": "E"}, folded,
             skip_why=None if directories_move else
             "this file system refuses to rename a directory of the table, which no preview can foresee"),
    ] + ([] if not names_beyond_ascii else [
        # The directory's first name, x or y and the long s (made first and
        # last, for a listing in either order), has an other spelling (XS by
        # towupper) that a folding file system need not take for it: exFAT
        # through FUSE does not. Ab1 tells how the directory compares names:
        # AbX, Ab1's new name, is abX where case folds.
        pair("a name beyond ASCII read first, then new names equal but for letter case",
             ["/R", "1", "X", "/R", "2", "X", "*"], {"x\u017f": "s", "Ab1": "1", "ab2": "2", "y\u017f": "s"},
             [1, 2, 1] if folds else [2, 2, 0], checked=listed_as_stored),
        # Whether É is é here is the file system's own table (exFAT's and
        # NTFS's say it is); the preview must foresee what the run does.
        pair("a new name beyond ASCII that an entry bears in other letter case", ["/R", "x", "\u00c9", "*"],
             {"x": "1", "\u00e9": "2"}, [0, 1, 1], [1, 1, 0], checked=listed_as_stored),
    ]) + ([] if folds else [
        # The directory tells ab and AB apart, as its listing shows (each
        # is the other in other letter case): so it does Q1 and q1.
        pair("two new names equal but for letter case beside two entries that are",
             ["/R", "x", "Q", "/R", "y", "q", "*"], {"ab": "1", "AB": "2", "x1": "3", "y1": "4"}, [2, 2, 0]),
    ]) + ([
        # The undo gives b back its old name A after a, whose key A is where
        # case folds, was given back c: its preview must foresee the name
        # freed, as the undo finds it. A listing in lower case matches no
        # pattern A: there the runs cannot be made.
        Case("undo round trip: an old name freed in other letter case by the undo before it", None, None,
             cwd="work", files=work({"A": "1", "c": "2"}),
             round_trip=RoundTrip([["/R", "A", "b", "A"], ["/R", "c", "a", "c"]])),
        # Undone, A.TXT becomes a.txt again where a.txt already stands for the
        # entry: the same name, which the rename changes in two steps.
        Case("undo round trip: changes of letter case only, then a new name", None, None,
             cwd="work", files=work({"a.txt": "1"}),
             round_trip=RoundTrip([["/C", "upper", "*"], ["/C", "lower", "*"], ["/R", "a", "b", "*"]])),
    ] if listed_as_stored else []) + ([
        # The undo's check compares names as the preview does: where case
        # folds, the old name Ab1 is ab1's, so the report does not fit and
        # nothing is renamed, not even y1.
        Case("undo: an old name that another entry bears in other letter case, beside a name beyond ASCII",
             ["/U", "../r.txt"], None, cwd="work", preview=True,
             files={"r.txt": BANNER + b"Ab1 -> z1\nq1 -> y1\n\nFiles renamed:      2\nNo need to rename:  0\n"
                             b"Failed renames:     0\n",
                    "work": Dir({"x\u017f": "s", "z1": "z", "ab1": "a", "y1": "y", "y\u017f": "s"})},
             check=names_afterwards(["ab1", "x\u017f", "y1", "y\u017f", "z1"] if folds
                                    else ["Ab1", "ab1", "q1", "x\u017f", "y\u017f"])),
    ] if listed_as_stored and names_beyond_ascii else [])
