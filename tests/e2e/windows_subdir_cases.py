"""The walk through subdirectories (/S) in the Windows build, under Wine.

Wine lists a directory's names sorted as NTFS does (by their upper-case
forms), so these reports are exact, not unordered. Each fixture file holds
its own path, so an entry renamed in the wrong place shows in the tree.
Windows writes the paths below the start with a backslash.

What Wine can and cannot make here: it shows a Unix symbolic link as a
reparse point (FILE_ATTRIBUTE_REPARSE_POINT with FILE_ATTRIBUTE_DIRECTORY),
so a link to a directory and a link loop stand for junctions and directory
links, which Wine 8 cannot make (FSCTL_SET_REPARSE_POINT is not supported,
CreateSymbolicLinkW reports success and makes nothing, `mklink /J` fails).
It keeps the hidden and system attributes that `attrib` sets (in the
extended attribute user.DOSATTRIB), and it gives every name that begins with
a dot the hidden attribute, as its default of not showing dotfiles does.
"""

from cases import BANNER, Case, Dir, Link, summary

NOT_READ = b"Folders not read:   %d\n"


def own_paths(tree, at=""):
    """The tree with each file holding its own path from the case's root."""
    out = {}
    for name, entry in tree.items():
        if isinstance(entry, Dir):
            out[name] = Dir(own_paths(entry.entries, at + name + "/"), mode=entry.mode)
        else:
            out[name] = at + name if entry is None else entry
    return out


def walk_case(name, args, stdout, files, tree=None, **kwargs):
    return Case("/S under Windows: " + name, ["/S"] + args, stdout, files=files, tree=tree, posix=None,
                preview=True, **kwargs)


def set_attributes(**names):
    """prepare: `attrib` under Wine, e.g. set_attributes(ahid="+h")."""
    def prepare(runner, root):
        for name, flags in names.items():
            done = runner.run_program(["cmd", "/c", "attrib", flags, name], root)
            if done.returncode != 0:
                raise RuntimeError("attrib %s %s: %r" % (flags, name, done.stdout + done.stderr))
    return prepare


LONG_PART = "d" * 100


def deep(levels):
    """The path of `levels` long parts, as the report writes it."""
    return b"\\".join([LONG_PART.encode()] * levels)

CASES = [
    # Renaming a1 before its entries would leave every later a1\ path false.
    walk_case("each directory's contents before the directory, paths with backslashes",
              ["/R", "a", "z", "*"],
              BANNER + b"a1\\a2\\ax -> a1\\a2\\zx\na1\\a2 -> a1\\z2\na1\\ax -> a1\\zx\nb\\ax -> b\\zx\n"
              b"a1 -> z1\nax -> zx\nb does not need to be renamed\n" + summary(6, 1, 0),
              own_paths({"a1": Dir({"a2": Dir({"ax": None}), "ax": None}), "ax": None, "b": Dir({"ax": None})}),
              tree={"z1": Dir({"z2": Dir({"zx": "a1/a2/ax"}), "zx": "a1/ax"}), "zx": "ax",
                    "b": Dir({"zx": "b/ax"})}),
    walk_case("a start with a directory part: its entries by their bare names",
              ["/R", "a", "z", "sub\\*"],
              BANNER + b"in\\ax -> in\\zx\nax -> zx\nin does not need to be renamed\n" + summary(2, 1, 0),
              own_paths({"sub": Dir({"ax": None, "in": Dir({"ax": None})}), "ax": None}),
              tree={"sub": Dir({"zx": "sub/ax", "in": Dir({"zx": "sub/in/ax"})}), "ax": "ax"}),

    # Each folder's name matches and is renamed; only pub's contents are
    # walked. .adot is hidden by Wine's mapping of dotfiles alone.
    walk_case("hidden and system folders and dotfolders are renamed, not entered",
              ["/R", "a", "z", "*"],
              BANNER + b"pub\\ax -> pub\\zx\n.adot -> .zdot\nahid -> zhid\nasys -> zsys\n"
              b"pub does not need to be renamed\n" + summary(4, 1, 0),
              own_paths({"ahid": Dir({"ax": None}), "asys": Dir({"ax": None}), ".adot": Dir({"ax": None}),
                         "pub": Dir({"ax": None})}),
              tree={"zhid": Dir({"ax": "ahid/ax"}), "zsys": Dir({"ax": "asys/ax"}), ".zdot": Dir({"ax": ".adot/ax"}),
                    "pub": Dir({"zx": "pub/ax"})},
              prepare=set_attributes(ahid="+h", asys="+s")),
    # Entered, lnk would rename real\ax a second time over, and loop would
    # never end. (Under Wine a rename of a link would move its target, so the
    # links are left out of the pattern.)
    walk_case("a link to a directory and a link loop, seen as reparse points, are not entered",
              ["/R", "a", "z", "*x"],
              BANNER + b"real\\ax -> real\\zx\n" + summary(1, 0, 0),
              dict(own_paths({"real": Dir({"ax": None})}), lnk=Link("real"), loop=Link(".")),
              tree={"real": Dir({"zx": "real/ax"}), "lnk": Link("real"), "loop": Link(".")}),
    # d:e would be the stream e of d on NTFS; q\r is the directory r in q.
    walk_case("a folder whose name a Win32 path cannot address is reported, not read",
              ["/R", "a", "z", "*x"],
              BANNER + b"Error: Unable to read the folder d:e\nq\\r\\ax -> q\\r\\zx\n"
              b"Error: Unable to read the folder q\\r\n" + summary(1, 0, 0) + NOT_READ % 2,
              own_paths({"d:e": Dir({"ax": None}), "q": Dir({"r": Dir({"ax": None})}), "q\\r": Dir({"ax": None})}),
              tree={"d:e": Dir({"ax": "d:e/ax"}), "q": Dir({"r": Dir({"zx": "q/r/ax"})}),
                    "q\\r": Dir({"ax": "q\\r/ax"})}),
    walk_case("a folder the user may not read is reported and counted, the walk goes on",
              ["/R", "a", "z", "*x"],
              BANNER + b"Error: Unable to read the folder locked\nopen\\ax -> open\\zx\n" + summary(1, 0, 0)
              + NOT_READ % 1,
              own_paths({"locked": Dir({"ax": None}, mode=0o000), "open": Dir({"ax": None}, mode=0o777)}),
              tree={"locked": Dir({"ax": "locked/ax"}), "open": Dir({"zx": "open/ax"})}, unprivileged=True),
    # Entered, each folder's lines would print ?uro\a1 -> ?uro\b1: no name
    # the undo could use, and the two folders told apart by none.
    walk_case("a folder whose name the console's code page cannot show is reported, not entered",
              ["/R", "a", "b", "*1"],
              BANNER + b"open\\a1 -> open\\b1\nError: Unable to read the folder ?uro\n"
              b"Error: Unable to read the folder ?uro\n" + summary(1, 0, 0) + NOT_READ % 2,
              own_paths({"\u20acuro": Dir({"a1": None}), "\u0141uro": Dir({"a1": None}), "open": Dir({"a1": None})}),
              tree={"\u20acuro": Dir({"a1": "\u20acuro/a1"}), "\u0141uro": Dir({"a1": "\u0141uro/a1"}),
                    "open": Dir({"b1": "open/a1"})}),
    walk_case("a start that cannot be opened matches nothing", ["/R", "x", "y", "nodir\\*"],
              BANNER + b"No files matches nodir\\*\n", {"x": "x"}),
    walk_case("a tree whose paths are longer than MAX_PATH", ["/R", "file", "done", "*"],
              BANNER + b"%s\\file -> %s\\done\n" % (deep(3), deep(3))
              + b"".join(b"%s does not need to be renamed\n" % deep(n) for n in (3, 2, 1)) + summary(1, 3, 0),
              {LONG_PART: Dir({LONG_PART: Dir({LONG_PART: Dir({"file": "deep"})})})},
              tree={LONG_PART: Dir({LONG_PART: Dir({LONG_PART: Dir({"done": "deep"})})})}),
]
