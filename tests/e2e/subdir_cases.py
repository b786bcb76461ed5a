"""/S: the same pass in every directory below the start. Each directory is
handled whole, its subdirectories first (in name order), then its own
entries, so that a directory is renamed after its contents and every path a
line prints is true when it is printed. The walk never enters a symbolic
link, a hidden directory or another file system. Entries below the start are
printed with their path from it. A mount point is a boundary even where it
shares the file system's device (a bind mount), and so is a folder that the
path from the start already passes through; a folder that cannot be
entered is said and counted, and then the summary is printed even when
nothing else matched. The Windows build's own cases of the walk are in
windows_subdir_cases.py.
"""

import os
import subprocess
import sys

from cases import BANNER, Case, Dir, Link, summary

FOLDERS_NOT_READ = b"Folders not read:   %d\n"


def walk(name, args, stdout, files, tree=None, **kwargs):
    kwargs.setdefault("windows", None)
    return Case("walk: " + name, ["/S"] + args, stdout, files=files, tree=tree, **kwargs)


def nested(depth, leaf):
    """A chain of `depth` directories of 100-byte names around `leaf`."""
    tree = leaf
    for _ in range(depth):
        tree = {"d" * 100: Dir(tree)}
    return tree


DEEP = 45  # 45 levels of 101 bytes: a path of over 4,500 bytes, beyond PATH_MAX
DEEP_PATH = b"/".join([b"d" * 100] * DEEP) + b"/"

# 3,000 folders "d" in a chain, each holding "f" (or "g"): far more folders
# than the process may open at once under a limit of 256 descriptors.
VERY_DEEP = 3000
DESCRIPTORS = 256


def chain(depth, name):
    tree = {name: "f"}
    for _ in range(depth):
        tree = {name: "f", "d": Dir(tree)}
    return tree


sys.setrecursionlimit(max(sys.getrecursionlimit(), 3 * VERY_DEEP))
LATIN1_NAME = os.fsdecode(b"r\xe9sum\xe9.") + "%s"


def mount_tmpfs(runner, root):
    if os.geteuid() != 0:
        return "mounting a tmpfs needs root"
    mount = os.path.join(root, "mnt")
    if subprocess.run(["mount", "-t", "tmpfs", "tmpfs", mount], capture_output=True).returncode != 0:
        return "mount -t tmpfs failed"
    with open(os.path.join(mount, "a_inside"), "w") as f:
        f.write("m")
    return None


def unmount_tmpfs(root):
    subprocess.run(["umount", os.path.join(root, "mnt")], capture_output=True)


def bind_mount(source, target):
    """prepare: `mount --bind` of the case's `source` on its `target`."""
    def prepare(runner, root):
        if os.geteuid() != 0:
            return "a bind mount needs root"
        done = subprocess.run(["mount", "--bind", os.path.join(root, source), os.path.join(root, target)],
                              capture_output=True)
        return None if done.returncode == 0 else "mount --bind failed: %r" % done.stderr
    return prepare


def unmount(target):
    return lambda root: subprocess.run(["umount", os.path.join(root, target)], capture_output=True)


CASES = [
    walk("contents before their directory, in name order", ["/R", "a", "b", "*"],
         BANNER + b"adir/asub/a3 -> adir/asub/b3\n"
         b"adir/a2 -> adir/b2\n"
         b"adir/asub -> adir/bsub\n"
         b"adir/keep does not need to be renamed\n"
         b"zdir/a4 -> zdir/b4\n"
         b"a1 -> b1\n"
         b"adir -> bdir\n"
         b"zdir does not need to be renamed\n" + summary(6, 2, 0),
         {"zdir": Dir({"a4": "4"}), "a1": "1", "adir": Dir({"keep": "k", "asub": Dir({"a3": "3"}), "a2": "2"})},
         {"zdir": Dir({"b4": "4"}), "b1": "1", "bdir": Dir({"keep": "k", "bsub": Dir({"b3": "3"}), "b2": "2"})},
         preview=True),
    walk("collisions stay inside their directory", ["/R", "a", "b", "*"],
         BANNER + b"d/a1 -> d/b1\n" + b"Error: Unable to rename a1 to b1\n"
         b"b1 does not need to be renamed\nd does not need to be renamed\n" + summary(1, 2, 1),
         {"a1": "top a", "b1": "top b", "d": Dir({"a1": "inner"})},
         {"a1": "top a", "b1": "top b", "d": Dir({"b1": "inner"})}, preview=True),
    walk("a hidden directory is not entered, but may be renamed", ["/R", "git", "old", ".*"],
         BANNER + b"a/.gitx -> a/.oldx\n.git -> .old\n" + summary(2, 0, 0),
         {".git": Dir({".gitignore": "x", "sub": Dir({".git": "y"})}), "a": Dir({".gitx": "z"})},
         {".old": Dir({".gitignore": "x", "sub": Dir({".git": "y"})}), "a": Dir({".oldx": "z"})}, preview=True),
    walk("the start is searched whatever its name", ["/R", "a", "b", ".config/*"],
         BANNER + b"sub/a2 -> sub/b2\na1 -> b1\nsub does not need to be renamed\n" + summary(2, 1, 0),
         {".config": Dir({"a1": "1", "sub": Dir({"a2": "2"}), ".hid": Dir({"a3": "3"})}), "a0": "0"},
         {".config": Dir({"b1": "1", "sub": Dir({"b2": "2"}), ".hid": Dir({"a3": "3"})}), "a0": "0"}),
    walk("a symbolic link is renamed but never entered", ["/R", "a", "b", "*"],
         BANNER + b"dir/a1 -> dir/b1\nalink -> blink\ndir does not need to be renamed\n"
         b"loop does not need to be renamed\n" + summary(2, 2, 0),
         {"dir": Dir({"a1": "1"}), "alink": Link("dir"), "loop": Link("loop")},
         {"dir": Dir({"b1": "1"}), "blink": Link("dir"), "loop": Link("loop")}, preview=True),
    walk("a link to a directory above is no loop for the walk", ["/R", "a", "b", "*"],
         BANNER + b"d/a1 -> d/b1\nd/up does not need to be renamed\nd does not need to be renamed\n"
         + summary(1, 2, 0),
         {"d": Dir({"a1": "1", "up": Link("..")})}, {"d": Dir({"b1": "1", "up": Link("..")})}),
    walk("a pattern with a directory part", ["/R", "a", "b", "top/*.txt"],
         BANNER + b"in/a2.txt -> in/b2.txt\na1.txt -> b1.txt\n" + summary(2, 0, 0),
         {"a0.txt": "0", "top": Dir({"a1.txt": "1", "a.doc": "d", "in": Dir({"a2.txt": "2"})})},
         {"a0.txt": "0", "top": Dir({"b1.txt": "1", "a.doc": "d", "in": Dir({"b2.txt": "2"})})}, preview=True),
    walk("nothing matches anywhere", ["/D", "x", "*.none"], BANNER + b"No files matches *.none\n",
         {"d": Dir({"x": "x"})}),
    walk("a directory that cannot be read is reported and counted", ["/R", "a", "b", "*"],
         BANNER + b"Error: Unable to read the folder locked\nopen/a3 -> open/b3\na1 -> b1\n"
         b"locked does not need to be renamed\nopen does not need to be renamed\n"
         + summary(2, 2, 0) + FOLDERS_NOT_READ % 1,
         {"work": Dir({"a1": "1", "locked": Dir({"a2": "2"}, mode=0o000), "open": Dir({"a3": "3"}, mode=0o777)},
                      mode=0o777)},
         {"work": Dir({"b1": "1", "locked": Dir({"a2": "2"}), "open": Dir({"b3": "3"})})},
         cwd="work", unprivileged=True, preview=True),
    walk("another file system below the start is not entered", ["/R", "a", "b", "*"],
         BANNER + b"d/a2 -> d/b2\na1 -> b1\nd does not need to be renamed\nmnt does not need to be renamed\n"
         + summary(2, 2, 0),
         {"a1": "1", "d": Dir({"a2": "2"}), "mnt": Dir()},
         {"b1": "1", "d": Dir({"b2": "2"}), "mnt": Dir({"a_inside": "m"})},
         prepare=mount_tmpfs, cleanup=unmount_tmpfs),
    # Entered, the bind mount would have the walk rename outside/a_out.
    walk("a bind mount below the start is not entered", ["/R", "a", "b", "*"],
         BANNER + b"a1 -> b1\nmnt does not need to be renamed\n" + summary(1, 1, 0),
         {"outside": Dir({"a_out": "o"}), "work": Dir({"a1": "1", "mnt": Dir()})},
         {"outside": Dir({"a_out": "o"}), "work": Dir({"b1": "1", "mnt": Dir({"a_out": "o"})})},
         cwd="work", prepare=bind_mount("outside", "work/mnt"), cleanup=unmount("work/mnt"), preview=True),
    # Entered, d/loop would show the start again: every entry renamed twice.
    walk("a bind mount of the tree into itself is not entered", ["/R", "a", "b", "*"],
         BANNER + b"d/a2 -> d/b2\nd/loop does not need to be renamed\na1 -> b1\nd does not need to be renamed\n"
         + summary(2, 2, 0),
         {"work": Dir({"a1": "1", "d": Dir({"a2": "2", "loop": Dir()})})},
         {"work": Dir({"b1": "1", "d": Dir({"b2": "2", "loop": Dir({"b1": "1", "d": Dir({"b2": "2", "loop": Dir()})})})})},
         cwd="work", prepare=bind_mount("work", "work/d/loop"), cleanup=unmount("work/d/loop"), preview=True),
    # Mode 444 for its owner: listed, not entered (no search right), so the
    # rename in it fails too.
    walk("a folder that can be read but not entered: its subfolder is said", ["/R", ".JPG", ".jpg", "*.JPG"],
         BANNER + b"Error: Unable to read the folder photos/2019\n"
         b"Error: Unable to rename photos/a.JPG to photos/a.jpg\n" + summary(0, 0, 1) + FOLDERS_NOT_READ % 1,
         {"work": Dir({"photos": Dir({"2019": Dir({"b.JPG": "b"}), "a.JPG": "a"}, mode=0o444, runner_owns=True)},
                      mode=0o777)},
         cwd="work", unprivileged=True, preview=True),
    walk("a folder not read and nothing else matched: the summary, not no match", ["/R", ".JPG", ".jpg", "*.JPG"],
         BANNER + b"Error: Unable to read the folder locked\n" + summary(0, 0, 0) + FOLDERS_NOT_READ % 1,
         {"work": Dir({"a.txt": "t", "locked": Dir({"a.JPG": "j"}, mode=0o000)}, mode=0o777)},
         cwd="work", unprivileged=True, preview=True),
    walk("a tree deeper than PATH_MAX", ["/R", "a", "b", "a*"],
         BANNER + DEEP_PATH + b"a1 -> " + DEEP_PATH + b"b1\n" + summary(1, 0, 0),
         nested(DEEP, {"a1": "deep"}), nested(DEEP, {"b1": "deep"})),
    walk("a chain of 3,000 folders under a limit of 256 descriptors is walked whole", ["/R", "f", "g", "f"],
         BANNER + b"".join(b"d/" * k + b"f -> " + b"d/" * k + b"g\n" for k in range(VERY_DEEP, -1, -1))
         + summary(VERY_DEEP + 1, 0, 0),
         chain(VERY_DEEP, "f"), chain(VERY_DEEP, "g"), descriptors=DESCRIPTORS),
] + [
    # A name that is not UTF-8 leaves errno set by the pattern's match, which
    # must not read as a failed reading of its folder.
    walk("a folder holding a Latin-1 name is read whole under " + locale, ["/C", ".lower", "*.DOC"],
         BANNER + b"old/docs/letter.DOC -> old/docs/letter.doc\n"
         b"old/docs/r\xe9sum\xe9.DOC -> old/docs/r\xe9sum\xe9.doc\n" + summary(2, 0, 0),
         {"old": Dir({"docs": Dir({"letter.DOC": "l", LATIN1_NAME % "DOC": "r"})})},
         {"old": Dir({"docs": Dir({"letter.doc": "l", LATIN1_NAME % "doc": "r"})})}, locale=locale, preview=True)
    for locale in ("C", "C.UTF-8")
] + [

    # Without /S too, the names of a directory come in byte order, so a
    # chain's outcome no longer depends on the file system's order.
    Case("names come in byte order", ["/D", "q", "*.txt"],
         BANNER + b"B.txt does not need to be renamed\na.txt does not need to be renamed\n"
         b"b.txt does not need to be renamed\nc.txt does not need to be renamed\n"
         b"d.txt does not need to be renamed\ne.txt does not need to be renamed\n" + summary(0, 6, 0),
         files={n: n for n in ["e.txt", "b.txt", "d.txt", "B.txt", "c.txt", "a.txt"]}, windows=None),
    Case("a chain decided by byte order", ["/R", "b", "c", "/R", "a", "b", "*"],
         BANNER + b"Error: Unable to rename a.txt to b.txt\nb.txt -> c.txt\n" + summary(1, 0, 1),
         files={"b.txt": "b", "a.txt": "a"}, tree={"a.txt": "a", "c.txt": "b"}, windows=None),
]

# A leaf directory's matching names are kept from its first reading up to
# 256 KiB; past that, the directory is read again and every name still comes.
MANY_LONG = ["a%04d" % i + "x" * 95 for i in range(3000)]

# The walk where the disk misbehaves, played by the preloaded fault library.
CASES += [
    walk("a leaf directory of more names than the first reading keeps", ["/R", "a", "b", "*"],
         BANNER + b"".join(b"d/%s -> d/b%s\n" % (n.encode(), n[1:].encode()) for n in MANY_LONG)
         + b"d does not need to be renamed\n" + summary(len(MANY_LONG), 1, 0),
         {"d": Dir({n: "" for n in MANY_LONG})}, {"d": Dir({"b" + n[1:]: "" for n in MANY_LONG})}),
    walk("a folder whose listing fails is reported and the walk goes on", ["/R", "a", "b", "a*"],
         BANNER + b"p/a1 -> p/b1\nError: Unable to read the folder q\nr/a3 -> r/b3\na0 -> b0\n"
         + summary(3, 0, 0) + FOLDERS_NOT_READ % 1,
         {"p": Dir({"a1": "1"}), "q": Dir({"a2": "2"}), "r": Dir({"a3": "3"}), "a0": "0"},
         {"p": Dir({"b1": "1"}), "q": Dir({"a2": "2"}), "r": Dir({"b3": "3"}), "b0": "0"},
         fault="unreadable q"),
    walk("entries of unknown type: a directory is entered, a link to one is not", ["/R", "a", "b", "*"],
         BANNER + b"d/a1 -> d/b1\na0 -> b0\nalink -> blink\nd does not need to be renamed\n" + summary(3, 1, 0),
         {"d": Dir({"a1": "1"}), "a0": "0", "alink": Link("d")},
         {"d": Dir({"b1": "1"}), "b0": "0", "blink": Link("d")}, fault="type-unknown"),
    walk("a folder replaced by a link to one outside the tree is not read", ["/R", "x", "y", "*"],
         BANNER + b"d1/x1 -> d1/y1\nError: Unable to read the folder d2\nd1 does not need to be renamed\n"
         b"d2 does not need to be renamed\n" + summary(1, 2, 0) + FOLDERS_NOT_READ % 1,
         {"work": Dir({"d1": Dir({"x1": "1"}), "d2": Dir()}), "outside": Dir({"x3": "3"})},
         {"work": Dir({"d1": Dir({"y1": "1"}), "d2": Link("../outside")}), "outside": Dir({"x3": "3"})},
         cwd="work", fault="swap-link d2 ../outside"),
]
