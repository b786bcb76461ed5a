"""Hostile names and faults on the real file system.

Every case runs inside a directory `work` of its own, so an entry moved out
of it would show in the tree. Where the directory's order decides which
entry wins, `check` tests the invariants instead of one fixed output: the
counts, one line per entry, exactly one winner, every content still there
exactly once. Most cases name POSIX things (symbolic links, bytes that
Windows refuses in names, a preloaded library, setpriv) and do not run
against the Windows build; the collisions, the chain and cycle and the
leading dash run there too.
"""

from cases import BANNER, SAME, Case, Dir, Link, summary


def work(entries, mode=None):
    return {"work": Dir(entries, mode)}


def contents(tree):
    """Every file's content, link's target and directory marker, by path."""
    found = {}
    for name, entry in tree.items():
        if isinstance(entry, Dir):
            found[name + "/"] = "dir"
            for inner, value in contents(entry.entries).items():
                found[name + "/" + inner] = value
        elif isinstance(entry, Link):
            found[name] = ("link", entry.target)
        else:
            found[name] = entry if isinstance(entry, bytes) else entry.encode()
    return found


def work_entries(tree):
    return tree["work"].entries if set(tree) == {"work"} else {}


def judge(stdout, tree, counts, lines, expected):
    """The problems of a run whose report should hold the summary `counts`
    and exactly `lines` (in any order), and whose directory should hold
    exactly the `expected` contents, with nothing outside it."""
    problems = []
    tail = stdout.rfind(b"\n\nFiles renamed:")
    if not stdout.startswith(BANNER) or tail < 0:
        return ["no banner or no summary: %r" % stdout[:300]]
    printed = [int(line.split(b":")[1]) for line in stdout[tail + 2:].splitlines()]
    if printed != counts:
        problems.append("counts %r, expected %r" % (printed, counts))
    entries = stdout[len(BANNER):tail + 1]
    for line in lines:
        at = entries.find(line)
        if at < 0:
            problems.append("missing line %r" % line[:120])
        else:
            entries = entries[:at] + entries[at + len(line):]
    if entries:
        problems.append("lines left over: %r" % entries[:300])
    if set(tree) != {"work"}:
        problems.append("entries outside the directory: %r" % sorted(tree))
    elif contents(tree["work"].entries) != expected:
        found = contents(tree["work"].entries)
        problems.append("tree afterwards differs: %d entries, expected %d; first of the differences: %r"
                        % (len(found), len(expected),
                           sorted(set(found.items()) ^ set(expected.items()), key=repr)[:4]))
    return problems


# -- several entries competing for one new name ------------------------------

MANY = 10000
MANY_NAMES = ["f%05d" % i for i in range(MANY)]


def check_many_to_one(stdout, tree):
    """Every name maps to f: one wins, the others fail, nothing is lost."""
    winner = work_entries(tree).get("f")
    won = winner.decode() if isinstance(winner, bytes) else "(none)"
    lines = [b"%s -> f\n" % won.encode()]
    lines += [b"Error: Unable to rename %s to f\n" % n.encode() for n in MANY_NAMES if n != won]
    expected = {n: n.encode() for n in MANY_NAMES if n != won}
    expected["f"] = won.encode()
    return judge(stdout, tree, [1, 0, MANY - 1], lines, expected)


def check_directory_and_file(stdout, tree):
    """A file and a directory both become x: one wins, the other stays."""
    if isinstance(work_entries(tree).get("x"), Dir):
        winner, loser = "xb", "xa"
        expected = {"x/": "dir", "x/inner": b"kept", "xa": b"file"}
    else:
        winner, loser = "xa", "xb"
        expected = {"x": b"file", "xb/": "dir", "xb/inner": b"kept"}
    lines = [b"%s -> x\n" % winner.encode(), b"Error: Unable to rename %s to x\n" % loser.encode()]
    return judge(stdout, tree, [1, 0, 1], lines, expected)


# -- a chain (x3 -> y3 while y3 -> z3) and a cycle (a1 <-> b1) in one run -----

def check_chain_and_cycle(stdout, tree):
    lines = [b"Error: Unable to rename a1 to b1\n", b"Error: Unable to rename b1 to a1\n",
             b"y3 -> z3\n"]
    if contents(work_entries(tree)).get("y3") == b"X3":  # y3 moved on before x3 came
        lines.append(b"x3 -> y3\n")
        return judge(stdout, tree, [2, 0, 2], lines, {"a1": b"A1", "b1": b"B1", "y3": b"X3", "z3": b"Y3"})
    lines.append(b"Error: Unable to rename x3 to y3\n")
    return judge(stdout, tree, [1, 0, 3], lines, {"a1": b"A1", "b1": b"B1", "x3": b"X3", "z3": b"Y3"})


# -- names that a shell, a terminal or a careless program trips over ----------

HOSTILE = [b"h  s p a c e s ", b"h*", b"h?", b"h[", b"h]x[", b"-h", b"--h=1", b"h\xff\xfe",
           b"h\xc3", b"h\x1b[2J", b"h\r", b"h\nx", b"h\\n", b"\th"]


def renamed(name):
    return name.replace(b"h", b"H", 1)


def check_hostile_names(stdout, tree):
    # A name with a line break is never renamed: no report line could show it.
    kept = [n for n in HOSTILE if b"\n" in n]
    moved = [n for n in HOSTILE if n not in kept]
    lines = [b"%s -> %s\n" % (n, renamed(n)) for n in moved]
    lines += [b"Error: The name holds a line break, which a report cannot show.\n"
              b"Error: Unable to rename %s with the specified flags\n" % n.replace(b"\n", b"?") for n in kept]
    expected = {renamed(n).decode("utf-8", "surrogateescape"): n for n in moved}
    expected.update({n.decode("utf-8", "surrogateescape"): n for n in kept})
    return judge(stdout, tree, [len(moved), 0, len(kept)], lines, expected)


LONG = "n" * 254  # with one more byte: 255, the longest name Linux allows

CASES = [
    Case("hostile: names with spaces, wildcards, dashes, bad UTF-8 and controls",
         ["/R", "h", "H", "*"], None, cwd="work",
         files=work({n.decode("utf-8", "surrogateescape"): n for n in HOSTILE}),
         check=check_hostile_names, windows=None),
    Case("hostile: an unmatched bracket in a pattern is literal",
         ["/D", "[", "h["], BANNER + b"h[ -> h\n" + summary(1, 0, 0), cwd="work",
         files=work({"h[": "1", "hx": "2"}), tree=work({"h": "1", "hx": "2"}), windows=None),
    Case("hostile: a leading dash is a value, not an option",
         ["/D", "-", "-*"], BANNER + b"-rf -> rf\n" + summary(1, 0, 0), cwd="work",
         files=work({"-rf": "r", "keep": "k"}), tree=work({"rf": "r", "keep": "k"}), windows=SAME),
    Case("hostile: a name of 255 bytes is renamed to another of 255",
         ["/R", "x", "y", "*"], BANNER + b"x" + LONG.encode() + b" -> y" + LONG.encode() + b"\n"
         + summary(1, 0, 0), cwd="work",
         files=work({"x" + LONG: "long"}), tree=work({"y" + LONG: "long"}), windows=None),
    Case("hostile: one byte over the file system's limit fails and keeps the entry",
         ["/R", "x", "yz", "*"], BANNER + b"Error: Unable to rename x" + LONG.encode() + b" to yz"
         + LONG.encode() + b"\n" + summary(0, 0, 1), cwd="work",
         files=work({"x" + LONG: "long"}), windows=None),

    Case("hostile: a dangling link is renamed and still points nowhere",
         ["/R", "dl", "dx", "d*"], BANNER + b"dl_a -> dx_a\n" + summary(1, 0, 0), cwd="work",
         files=work({"dl_a": Link("missing")}), tree=work({"dx_a": Link("missing")}), windows=None),
    Case("hostile: a link to a directory is renamed, the directory is not",
         ["/R", "ln", "LN", "ln*"], BANNER + b"ln_dir -> LN_dir\n" + summary(1, 0, 0), cwd="work",
         files=work({"ln_dir": Link("real"), "real": Dir({"ln_inside": "i"})}),
         tree=work({"LN_dir": Link("real"), "real": Dir({"ln_inside": "i"})}), windows=None),
    Case("hostile: a link to a file outside is renamed, its target stays",
         ["/R", "ln", "LN", "ln*"], BANNER + b"ln_out -> LN_out\n" + summary(1, 0, 0), cwd="work",
         files={"work": Dir({"ln_out": Link("../ln_target")}), "ln_target": "t"},
         tree={"work": Dir({"LN_out": Link("../ln_target")}), "ln_target": "t"}, windows=None),

    Case("hostile: a directory and a file competing for one new name",
         ["/T", "1", "x*"], None, cwd="work",
         files=work({"xa": "file", "xb": Dir({"inner": "kept"})}),
         check=check_directory_and_file, windows=SAME),
    Case("hostile: a chain and a cycle in one run",
         ["/R", "y", "z", "/R", "x", "y", "/R", "a", "_", "/R", "b", "a", "/R", "_", "b", "*"],
         None, cwd="work", files=work({"a1": "A1", "b1": "B1", "x3": "X3", "y3": "Y3"}),
         check=check_chain_and_cycle, windows=SAME),
    Case("hostile: %d entries all mapping to one name" % MANY,
         ["/T", "1", "f*"], None, cwd="work", files=work({n: n for n in MANY_NAMES}),
         check=check_many_to_one, windows=SAME),

    Case("fault: a read-only directory fails every rename and the run goes on",
         ["/R", "a", "c", "*"],
         BANNER + b"Error: Unable to rename a1 to c1\nError: Unable to rename a2 to c2\n"
         + summary(0, 0, 2), cwd="work",
         files=work({"a1": "1", "a2": "2"}, mode=0o555), unordered=True, unprivileged=True,
         windows=None),
    Case("fault: a read-only subdirectory fails its entry, nothing beside it changes",
         ["/R", "a", "c", "ro/*"],
         BANNER + b"Error: Unable to rename a1 to c1\n" + summary(0, 0, 1), cwd="work",
         files=work({"ro": Dir({"a1": "1"}, mode=0o555), "a1": "top"}), unprivileged=True,
         windows=None),
]

# Another process changes the directory between collecting and the first
# rename; the preloaded fault library does it, deterministically. With
# "no-flag" the file system refuses RENAME_NOREPLACE, so the rename takes
# its other way and must still never replace.
FIRST_FAILS = BANNER + b"Error: Unable to rename a1 to c1\na2 -> c2\n" + summary(1, 0, 1)

for refused in ("", "no-flag;"):
    how = " (no RENAME_NOREPLACE)" if refused else ""
    CASES += [
        Case("fault: the entry vanishes between collecting and renaming" + how,
             ["/R", "a", "c", "a*"], FIRST_FAILS, cwd="work", unordered=True,
             files=work({"a1": "1", "a2": "2"}), tree=work({"c2": "2"}),
             fault=refused + "vanish a1", windows=None),
        Case("fault: the target appears between collecting and renaming" + how,
             ["/R", "a", "c", "a*"], FIRST_FAILS, cwd="work", unordered=True,
             files=work({"a1": "1", "a2": "2"}), tree=work({"a1": "1", "c1": "appeared", "c2": "2"}),
             fault=refused + "appear c1", windows=None),
        Case("fault: a directory's target appears between collecting and renaming" + how,
             ["/R", "a", "c", "a*"], FIRST_FAILS, cwd="work", unordered=True,
             files=work({"a1": Dir({"in": "i"}), "a2": "2"}),
             tree=work({"a1": Dir({"in": "i"}), "c1": "appeared", "c2": "2"}),
             fault=refused + "appear c1", windows=None),
    ]

# Without RENAME_NOREPLACE a file is renamed by a new link and the removal of
# the old name; when that removal fails, the new link goes again, so the
# entry keeps exactly its old name.
CASES.append(
    Case("fault: the old name cannot be removed after the new link (no RENAME_NOREPLACE)",
         ["/R", "a", "c", "a*"], FIRST_FAILS, cwd="work", unordered=True,
         files=work({"a1": "1", "a2": "2"}), tree=work({"a1": "1", "c2": "2"}),
         fault="no-flag;unlink-busy a1", windows=None))

# A file system without RENAME_NOREPLACE that refuses hard links too, with
# EPERM (exFAT through FUSE): a file is renamed as a directory is there, by a
# check of the new name and then the rename, and a taken name still fails.
CASES.append(
    Case("fault: no RENAME_NOREPLACE and no hard links (EPERM): renamed after a check",
         ["/R", "a", "c", "a*"], BANNER + b"a1 -> c1\nError: Unable to rename a2 to c2\n" + summary(1, 0, 1),
         cwd="work", unordered=True, files=work({"a1": "1", "a2": "2", "c2": "taken"}),
         tree=work({"c1": "1", "a2": "2", "c2": "taken"}), fault="no-flag;no-link", windows=None))

# Only a change of letter case of one entry goes through a temporary name. A
# name taken by another entry fails at once: were the temporary name tried,
# the faults below (the step to the new name fails, and so does the step
# back) would leave a1 under it.
CASES.append(
    Case("fault: a name taken by another entry is never tried through a temporary name",
         ["/R", "a", "b", "a*"], BANNER + b"Error: Unable to rename a1 to b1\n" + summary(0, 0, 1),
         cwd="work", files=work({"a1": "1", "b1": "2"}),
         fault="fail-rename .quibr- b1;fail-rename .quibr- a1", windows=None))

# When the new link cannot be removed either, the entry bears both names, and
# its line says so.
CASES.append(
    Case("fault: neither the old name nor the new link can be removed (no RENAME_NOREPLACE)",
         ["/R", "a", "c", "a*"],
         BANNER + b"Error: Unable to rename a1 to c1; it is now named both a1 and c1\na2 -> c2\n"
         + summary(1, 0, 1), cwd="work", files=work({"a1": "1", "a2": "2"}),
         tree=work({"a1": "1", "c1": "1", "c2": "2"}),
         fault="no-flag;unlink-busy a1;unlink-busy c1", windows=None))
