"""Preview pairs: each fixture is run with /L and then without it, on the same
tree. The preview must leave the tree exactly as it was (names, contents and
the directories' modification times) and print the run's report after its
own line. Where the directory's order decides the outcome, the pair is the
whole check; elsewhere the run's report and tree are checked too. The pairs
run against the Windows build as well, where the same fixture may end
otherwise (names that fold case, characters Windows refuses): the preview
must foresee that ending there too.
"""

import os
import pwd

from cases import BANNER, Case, Dir, summary


def give_to_nobody(runner, root):
    """prepare: the folder work and its entries become the user nobody's."""
    if os.geteuid() != 0:
        return "root's own rights need root"
    try:
        user = pwd.getpwnam("nobody")
    except KeyError:
        return "there is no user nobody"
    for path, _, names in os.walk(os.path.join(root, "work")):
        for inner in [path] + [os.path.join(path, name) for name in names]:
            os.chown(inner, user.pw_uid, user.pw_gid)
    return None


def pair(name, args, files, stdout=None, tree=None, **kwargs):
    return Case("preview: " + name, args, stdout, files=files, tree=tree, preview=True, **kwargs)


CASES = [
    pair("a collision with an entry the pattern does not match", ["/R", "a", "b", "a*"],
         {"a1": "1", "b1": "2"}, BANNER + b"Error: Unable to rename a1 to b1\n" + summary(0, 0, 1)),
    pair("a chain", ["/R", "y", "z", "/R", "x", "y", "*"], {"x3": "X", "y3": "Y"}),
    pair("a cycle", ["/R", "a", "_", "/R", "b", "a", "/R", "_", "b", "*"], {"a1": "A", "b1": "B"},
         BANNER + b"Error: Unable to rename a1 to b1\nError: Unable to rename b1 to a1\n" + summary(0, 0, 2),
         unordered=True),
    pair("ten names onto one", ["/T", "1", "f*"], {"f%d" % i: str(i) for i in range(10)}),
    pair("a name freed by an earlier entry and taken by a later one",
         ["/R", "y", "z", "/R", "x", "y", "/R", "w", "y", "*"], {"y3": "Y", "x3": "X", "w3": "W"}),
    pair("rewrite failures and a too-long outcome", ["/R", "a", "aa", "/T", "5", "*"],
         {"a" * 130: "1", ".profile": "p", "bb": "b"}),
    pair("an empty search text", ["/R", "", "x", "*"], {"abc": "1"},
         BANNER + b"Error: Replace string is empty.\nError: Unable to rename abc with the specified flags\n"
         + summary(0, 0, 1)),
    pair("a separator in the new name", ["/R", "_", "-/", "a_*"], {"a_b": "1", "a-": Dir()},
         BANNER + b"Error: Unable to rename a_b to a-/b\n" + summary(0, 0, 1)),
    pair("a pattern with a directory part", ["/R", "a", "z", "sub/*.txt"],
         {"a.txt": "top", "zz.txt": "top", "sub": Dir({"a.txt": "inner", "z.txt": "taken", "aa.txt": "x"})}),
    pair("a change of letter case only", ["/R", "a", "A", "*"], {"abc": "1"}),
    pair("a file and a directory competing for one name", ["/T", "1", "x*"],
         {"xa": "file", "xb": Dir({"inner": "kept"})}),
    pair("no match", ["/D", "x", "*.none"], {"x": "x"}, BANNER + b"No files matches *.none\n"),
    pair("a new name longer than the file system holds", ["/R", "a", "aa", "*"], {"a" * 128 + "b": "1"},
         BANNER + b"Error: Unable to rename " + b"a" * 128 + b"b to " + b"a" * 256 + b"b\n" + summary(0, 0, 1)),
    # Allowed on Linux; Windows refuses these characters in a name.
    pair("characters a Windows name may not hold", ["/R", "a", "?", "/R", "b", "<", "/R", "c", "*", "*"],
         {"a1": "1", "b1": "2", "c1": "3"}),
    # Taken on Windows, where names differ only in letter case; free on Linux.
    pair("a name present in another letter case", ["/R", "a", "b", "a*"], {"a1": "1", "B1": "2"}),
    pair("two new names equal but for letter case", ["/R", "x", "Q", "/R", "y", "q", "*"], {"x1": "1", "y1": "2"}),

    pair("a read-only directory", ["/R", "a", "c", "*"], {"work": Dir({"a1": "1", "a2": "2"}, mode=0o555)},
         cwd="work", unprivileged=True, windows=None),
    # The entries belong to the one who made them; another user may not
    # rename them in a sticky directory.
    pair("a sticky directory", ["/R", "a", "c", "*"], {"work": Dir({"a1": "1", "a2": "2"}, mode=0o1777)},
         cwd="work", unprivileged=True, windows=None),
    # The owner of a sticky directory may rename every entry in it, another
    # user's too (under root, a1 is root's and the directory nobody's).
    pair("a sticky directory of the user's own", ["/R", "a", "c", "*"],
         {"work": Dir({"a1": "1"}, mode=0o1777, runner_owns=True)},
         BANNER + b"a1 -> c1\n" + summary(1, 0, 0), tree={"work": Dir({"c1": "1"})},
         cwd="work", unprivileged=True, windows=None),
    # Root may rename any entry in a sticky directory, here one that is
    # nobody's holding nobody's entry.
    pair("a sticky directory of another user's, renamed in by root", ["/R", "a", "b", "*"],
         {"work": Dir({"a1": "1"}, mode=0o1777)}, BANNER + b"a1 -> b1\n" + summary(1, 0, 0),
         tree={"work": Dir({"b1": "1"})}, cwd="work", prepare=give_to_nobody, windows=None),
]

# A directory that lists two names equal but for letter case tells case
# apart, whatever else the probe would ask: both renames are foreseen.
CASES.append(
    pair("a directory listing both letter cases of a name", ["/R", "1", "2", "*"],
         {"A1": "1", "a1": "2"}, BANNER + b"A1 -> A2\na1 -> a2\n" + summary(2, 0, 0),
         tree={"A2": "1", "a2": "2"}, windows=None))
