"""The end-to-end cases: one table, shared by every build of the program.

A case gives the entries to make, the arguments, the exact standard output
and the tree afterwards (unchanged when not given), or a `check` of the
invariants where the directory's order decides which entry wins. `unordered`
compares the entry lines independently of the directory's order. A case whose outcome is
not the same on Windows says so in `windows`: SAME (the default), None (not
run there) or an Expect of its own; `posix` likewise, for the cases of the
Windows build alone.

Under Windows (Wine) the entries are made by their UTF-8 names on the Linux
side, and the program sees and prints them in the console's code page.
"""

BANNER = b"Quibrel Renamer v1.01\n\n"
MORE_THAN_ONE_PATTERN = (b"Error: More than one pattern given; "
                         b"quote the pattern so that the shell does not expand it.\n")


def summary(renamed, no_need, failed):
    return (b"\nFiles renamed:      %d\nNo need to rename:  %d\nFailed renames:     %d\n"
            % (renamed, no_need, failed))


class Dir:
    def __init__(self, entries=None, mode=None, runner_owns=False):
        self.entries = entries or {}
        self.mode = mode  # permission bits set after its entries are made
        # The directory belongs to the user the case runs as, where that is
        # not the one who makes the tree (an unprivileged case run by root);
        # its entries stay the maker's.
        self.runner_owns = runner_owns


class Link:
    def __init__(self, target):
        self.target = target

    def __eq__(self, other):
        return isinstance(other, Link) and other.target == self.target

    def __repr__(self):
        return "Link(%r)" % self.target


class InRoot:
    """An argument that is the absolute path of `path` inside the case's
    directory, known only when the case runs. With `windows_prefix` it is
    written the Windows way, after that prefix: `\\\\.\\Z:` gives the device
    path through Wine's drive Z:, which stands for the Linux root."""
    def __init__(self, path, windows_prefix=""):
        self.path = path
        self.windows_prefix = windows_prefix


class Expect:
    # status: the exit status, or minus the number of the signal that is to
    # kill the process; None: the status that the report tells by the
    # platform's rule (see run_e2e.status_of_report).
    def __init__(self, stdout, status=None, tree=None):
        self.stdout, self.status, self.tree = stdout, status, tree


SAME = "same"


class Case:
    def __init__(self, name, args, stdout, files=None, tree=None, status=None, cwd="",
                 locale="C.UTF-8", unordered=False, terminal=False, windows=SAME, posix=SAME,
                 check=None, unprivileged=False, fault=None, reader=None, ignored_signals=(),
                 preview=False, interrupt_when=None, prepare=None, cleanup=None, held_open=None,
                 round_trip=None, address_space=None, descriptors=None):
        self.name, self.args, self.files = name, args, files or {}
        self.expect = Expect(stdout, status, tree)
        self.cwd, self.locale = cwd, locale
        self.unordered, self.terminal = unordered, terminal
        self.windows, self.posix = windows, posix
        # check(stdout, tree) -> list of problems, in place of the exact
        # output and tree, where the directory's order decides the outcome.
        self.check = check
        # Run as an unprivileged user, for which permission bits count.
        self.unprivileged = unprivileged
        # Faults that the preloaded rename fault library plays (see there).
        self.fault = fault
        # A command that reads standard output through a pipe (e.g. head);
        # what it prints stands for standard output.
        self.reader = reader
        # Signals that the program starts with ignored, as under nohup.
        self.ignored_signals = ignored_signals
        # Run with /L first on the same tree: the preview must leave the tree
        # as it was and print the run's report after its own line.
        self.preview = preview
        # interrupt_when(cwd) -> True once the run is to get SIGINT (which
        # Wine hands to a Windows program as Ctrl-C); asked every 10 ms.
        self.interrupt_when = interrupt_when
        # prepare(runner, root) -> None, or why the case cannot run here:
        # called once the entries are made, before the first run, to do what
        # making the entries cannot (a mount; Windows attributes, set by a
        # Windows program through runner.run_program(args, cwd));
        # cleanup(root) after the run, whatever happened.
        self.prepare, self.cleanup = prepare, cleanup
        # A file (from the case's cwd) that another program holds open without
        # delete sharing while the preview and the run go on: the suite's
        # helper, under Windows (see run_e2e.py --holder).
        self.held_open = held_open
        # A RoundTrip: the runs, the undo from their saved report and the
        # undo of that undo, in place of one run (see there).
        self.round_trip = round_trip
        # The most address space (bytes) the program may take, so that a
        # case can make its memory run out.
        self.address_space = address_space
        # The most descriptors the program may open (soft and hard limit,
        # as `ulimit -n` sets them).
        self.descriptors = descriptors

    def for_platform(self, platform):
        own = self.windows if platform == "windows" else self.posix
        return self.expect if own is SAME else own


class RoundTrip:
    """Each of `runs` (argument lists) in turn, their reports saved one after
    another in one file (as `>>` does), written as `saved` says: "printed"
    (the bytes as printed), "crlf" (Windows line ends), "utf-16" (as
    Windows PowerShell's `>` writes: the console's code page decoded, UTF-16
    with a byte-order mark, Windows line ends), or "utf-8" and "utf-8-bom"
    (the same in UTF-8, as PowerShell 7 and Notepad save it, without and
    with a byte-order mark). Then `/L /U` and `/U` from
    that file with `pattern` after them: the preview must print the undo's
    report and change nothing, and the undo must undo every rename and leave
    the tree as it was before the runs (names, kinds and contents). Then `/U`
    from the undo's own report, saved the same way, must leave the tree the
    runs left. `fault` is played during the runs, which end with
    `run_status` (None: the status their reports tell)."""
    def __init__(self, runs, pattern=(), saved="printed", fault=None, run_status=None):
        self.runs, self.pattern, self.saved = runs, list(pattern), saved
        self.fault, self.run_status = fault, run_status


def refusal(name, args, message):
    return Case("refusal: " + name, args, BANNER + message, files={"a": "a"})


CASES = [
    Case("worked run",
         ["/D", "hello", "/T", "10", "*"],
         BANNER + b"hello_read_this_file_first.txt -> _read_.txt\n"
         b"notes.txt does not need to be renamed\n" + summary(1, 1, 0),
         files={"hello_read_this_file_first.txt": "first", "notes.txt": "notes"},
         tree={"_read_.txt": "first", "notes.txt": "notes"}, unordered=True),

    refusal("flag argument missing", ["/R", "a"], b"Error: Expected argument for flag R\n"),
    refusal("new flag while awaiting", ["/R", "a", "/D", "b", "*"],
            b"Error: Expected argument for flag R, found new flag.\n"),
    refusal("invalid flag", ["/k", "*"], b"Invalid flag: /k\n"),
    refusal("lone slash", ["/", "*"], b"Invalid flag: /\n"),
    refusal("truncate twice", ["/T", "5", "/T", "6", "*"], b"Truncate can only be specified once\n"),
    refusal("truncate to zero", ["/T", "0", "*"], b"Can't truncate to zero characters\n"),
    refusal("truncate negative", ["/t", "-2", "*"], b"Can't truncate to zero characters\n"),
    refusal("no pattern", ["/D", "x"], b"Error: No files specified.\n"),
    refusal("no flags", ["*"], b"Error: No flags specified, nothing to do.\n"),
    refusal("second pattern then invalid flag", ["a", "b", "/k"],
            b"Error: Files are already specified as a\nInvalid flag: /k\n"),
    refusal("twenty-one operations", ["/D", "x"] * 21 + ["*"],
            b"Error: Too many /R and /D flags, at most 20 can be given.\n"),
    refusal("twenty-one /R and /D operations", ["/R", "a", "b", "/D", "x"] * 10 + ["/r", "c", "d", "*"],
            b"Error: Too many /R and /D flags, at most 20 can be given.\n"),

    Case("twenty operations are accepted",
         [a for i in range(20) for a in ("/R", "x%d" % i, "x%d" % (i + 1))] + ["*"],
         BANNER + b"x0 -> x20\n" + summary(1, 0, 0), files={"x0": "0"}, tree={"x20": "0"}),
    # Where the shell expands wildcards a second pattern refuses the run.
    Case("two quoted patterns: the later wins on Windows only",
         ["*.txt", "*.doc", "/D", "x"],
         BANNER + b"Error: Files are already specified as *.txt\n" + MORE_THAN_ONE_PATTERN,
         files={"x.txt": "t", "x.doc": "d"},
         windows=Expect(BANNER + b"Error: Files are already specified as *.txt\nx.doc -> .doc\n"
                        + summary(1, 0, 0), tree={"x.txt": "t", ".doc": "d"})),
    Case("no match", ["/D", "x", "*.none"], BANNER + b"No files matches *.none\n",
         files={"x": "x"}),
    Case("empty pattern", ["/D", "x", ""], BANNER + b"No files matches \n", files={"x": "x"}),
    # A case-only rename is the same entry under a new name, which MoveFileA
    # accepts; Wine reports it done but keeps the name stored on Linux as it was.
    Case("flags are case-insensitive, texts are not",
         ["/d", "A", "/r", "b", "B", "*"],
         BANNER + b"abc -> aBc\n" + summary(1, 0, 0), files={"abc": "1"}, tree={"aBc": "1"},
         windows=Expect(BANNER + b"abc -> aBc\n" + summary(1, 0, 0), tree={"abc": "1"})),
    Case("case-only change is a rename", ["/R", "a", "A", "*"],
         BANNER + b"abc -> Abc\n" + summary(1, 0, 0), files={"abc": "1"}, tree={"Abc": "1"},
         windows=Expect(BANNER + b"abc -> Abc\n" + summary(1, 0, 0), tree={"abc": "1"})),
    Case("empty search text fails every entry", ["/R", "", "x", "*"],
         BANNER + b"Error: Replace string is empty.\nError: Unable to rename abc with the specified flags\n"
         + summary(0, 0, 1), files={"abc": "1"}),
    Case("deleting the whole name is no change", ["/D", "abc", "*"],
         BANNER + b"abc does not need to be renamed\n" + summary(0, 1, 0), files={"abc": "1"}),
    Case("short enough for the truncation", ["/T", "20", "*"],
         BANNER + b"twelve_chars does not need to be renamed\n" + summary(0, 1, 0),
         files={"twelve_chars": "1"}),
    Case("extension longer than the limit", ["/T", "4", ".p*"],
         BANNER + b"Warning: Too short name, or too long file extension.\n"
         b"Error: Unable to rename .profile with the specified flags\n" + summary(0, 0, 1),
         files={".profile": "p"}),

    Case("collision: the taken name is never overwritten", ["/R", "a", "b", "*"],
         BANNER + b"Error: Unable to rename a1 to b1\nb1 does not need to be renamed\n"
         + summary(0, 1, 1),
         files={"a1": "from a1", "b1": "from b1"}, unordered=True),
    Case("collision with a directory", ["/R", "f", "d", "*"],
         BANNER + b"Error: Unable to rename f to d\nd does not need to be renamed\n" + summary(0, 1, 1),
         files={"f": "file", "d": Dir({"inner": "kept"})}, unordered=True),
    Case("a directory is renamed with its contents", ["/R", "old", "new", "*"],
         BANNER + b"olddir -> newdir\n" + summary(1, 0, 0),
         files={"olddir": Dir({"olddata": "x"})}, tree={"newdir": Dir({"olddata": "x"})}),

    # On Windows `*` matches dotfiles too.
    Case("dotfiles need an explicit dot", ["/D", "e", "*"],
         BANNER + b"see -> s\n" + summary(1, 0, 0),
         files={".hidden": "h", "see": "s"}, tree={".hidden": "h", "s": "s"}, unordered=True,
         windows=Expect(BANNER + b".hidden -> .hiddn\nsee -> s\n" + summary(2, 0, 0),
                        tree={".hiddn": "h", "s": "s"})),
    Case("dot entries are skipped", ["/R", "a", "z", ".*"],
         BANNER + b".a -> .z\n" + summary(1, 0, 0), files={".a": "a"}, tree={".z": "a"}),
    Case("a name that begins with two dots is no dot entry", ["/R", "foo", "bar", ".*"],
         BANNER + b"..foo -> ..bar\n" + summary(1, 0, 0), files={"..foo": "f"}, tree={"..bar": "f"}),

    Case("pattern with a directory part renames inside it", ["/R", "a", "z", "sub/*.txt"],
         BANNER + b"a.txt -> z.txt\n" + summary(1, 0, 0),
         files={"a.txt": "top", "sub": Dir({"a.txt": "inner", "a.doc": "doc"})},
         tree={"a.txt": "top", "sub": Dir({"z.txt": "inner", "a.doc": "doc"})}),
    Case("pattern reaching a sibling directory", ["/D", "a", "../x/*"],
         BANNER + b"ab -> b\n" + summary(1, 0, 0), cwd="work",
         files={"work": Dir({"ab": "w"}), "x": Dir({"ab": "x"})},
         tree={"work": Dir({"ab": "w"}), "x": Dir({"b": "x"})}),
    Case("a new name with a separator is refused", ["/R", "_", "-/", "a_*"],
         BANNER + b"Error: Unable to rename a_b to a-/b\n" + summary(0, 0, 1),
         files={"a_b": "1", "a-": Dir()}),
    Case("a new name longer than a name buffer is refused", ["/R", "a", "aa", "*"],
         BANNER + b"Error: The new name is too long.\nError: Unable to rename " + b"a" * 130
         + b" with the specified flags\n" + summary(0, 0, 1),
         files={"a" * 130: "1"}),
    Case("a new name the file system cannot hold fails the rename", ["/R", "a", "aa", "*"],
         BANNER + b"Error: Unable to rename " + b"a" * 128 + b"b to " + b"a" * 256 + b"b\n"
         + summary(0, 0, 1),
         files={"a" * 128 + "b": "1"}),

    # On Windows the code page is a single-byte one (the console's 437): é is one byte.
    Case("UTF-8 truncation keeps whole characters", ["/T", "6", "*"],
         BANNER + "ééééé.txt -> éé.txt\n".encode() + summary(1, 0, 0),
         files={"ééééé.txt": "e"}, tree={"éé.txt": "e"},
         windows=Expect(BANNER + "ééééé.txt -> éé.txt\n".encode("cp437") + summary(1, 0, 0),
                        tree={"éé.txt": "e"})),
    # No C locale on Windows; names outside the console's code page are Wine's best fit.
    Case("the C locale truncates as UTF-8", ["/T", "2", "*"],
         BANNER + "日本語 -> 日本\n".encode() + summary(1, 0, 0),
         files={"日本語": "j"}, tree={"日本": "j"}, locale="C", windows=None),
    # Shift_JIS names on the Linux side: Windows has its own double-byte cases.
    Case("Shift_JIS: a name with double-byte characters is not cut",
         ["/T", "6", "*"],
         BANNER + b"Error: Filenames which includes multi-byte characters cannot be truncated yet\n"
         b"Error: Unable to rename \x83\x41\x83\x42\x83\x43\x83\x44.txt with the specified flags\n"
         + summary(0, 0, 1),
         files={b"\x83\x41\x83\x42\x83\x43\x83\x44.txt": "k"}, locale="ja_JP.SJIS", windows=None),
    Case("Shift_JIS: no match across two characters, a short name passes",
         ["/R", b"\x41\x83", "X", "/T", "6", "*"],
         BANNER + b"\x83\x41\x83\x42 does not need to be renamed\n" + summary(0, 1, 0),
         files={b"\x83\x41\x83\x42": "k"}, locale="ja_JP.SJIS", windows=None),

    # No pseudo-terminal, control characters in names or symbolic links on Windows.
    Case("control characters are masked on a terminal", ["/R", "a", "c", "*"],
         BANNER + b"a?b -> c?b\n" + summary(1, 0, 0),
         files={"a\x1bb": "1"}, tree={"c\x1bb": "1"}, terminal=True, windows=None),
    Case("control characters pass byte-exact to a pipe", ["/R", "a", "c", "*"],
         BANNER + b"a\x1bb\tx -> c\x1bb\tx\n" + summary(1, 0, 0),
         files={"a\x1bb\tx": "1"}, tree={"c\x1bb\tx": "1"}, windows=None),
    Case("a symbolic link is renamed, not its target", ["/R", "lnk", "new", "lnk*"],
         BANNER + b"lnk_a -> new_a\n" + summary(1, 0, 0),
         files={"lnk_a": Link("target"), "target": "t"},
         tree={"new_a": Link("target"), "target": "t"}, windows=None),
]
