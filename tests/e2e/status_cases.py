"""The exit status, stated for each case: on POSIX 0 when every matched entry
was renamed or needed no renaming, 1 when anything asked was not done (a
rename failed or would fail, a folder was not read, nothing matched, an undo
refused its report), 2 when the command line was refused; help and the
version line end with 0, and a reader that went away changes nothing. The
Windows build ends with 0 on each of these paths. Memory running out (1 on
both) and a request to stop (the signal's own status) are the cases of
undo_reach_cases.py and signal_cases.py.
"""

from cases import BANNER, Case, Dir, Expect, MORE_THAN_ONE_PATTERN, summary


def status(name, args, stdout, posix_status, files=None, windows=True, **kwargs):
    """A case that ends with `posix_status` on POSIX, and with 0 and the same
    report under Windows (`windows`: False when it is not run there, or an
    Expect of its own)."""
    files = {"a1": "1", "b1": "b"} if files is None else files
    if windows is True:
        windows = Expect(stdout, status=0, tree=kwargs.get("tree"))
    elif windows is False:
        windows = None
    return Case("status %d: %s" % (posix_status, name), args, stdout, files=files, status=posix_status,
                windows=windows, **kwargs)


UNDO_FILES = {"work": Dir({"c1": "1"}), "r.txt": BANNER + b"a1 -> c1\n" + summary(1, 0, 0),
              "misfit.txt": BANNER + b"a1 -> gone\n" + summary(1, 0, 0),
              "stray.txt": BANNER + b"a1 -> c1\nx\n" + summary(1, 0, 0),
              "notes.txt": b"a1 -> c1\n"}

CASES = [
    status("every entry renamed or in no need", ["/R", "a", "c", "*"],
           BANNER + b"a1 -> c1\nb1 does not need to be renamed\n" + summary(1, 1, 0), 0,
           tree={"c1": "1", "b1": "b"}, preview=True),
    status("a rename failed", ["/R", "a", "b", "*"],
           BANNER + b"Error: Unable to rename a1 to b1\nb1 does not need to be renamed\n" + summary(0, 1, 1), 1,
           preview=True),
    status("nothing matched", ["/R", "a", "b", "*.none"], BANNER + b"No files matches *.none\n", 1, preview=True),
    status("the pattern's directory cannot be opened", ["/R", "a", "b", "none/*"],
           BANNER + b"No files matches none/*\n", 1),
    status("a folder not read", ["/S", "/R", "a", "c", "*"],
           BANNER + b"Error: Unable to read the folder locked\na1 -> c1\nlocked does not need to be renamed\n"
           + summary(1, 1, 0) + b"Folders not read:   1\n", 1,
           files={"work": Dir({"a1": "1", "locked": Dir({"a2": "2"}, mode=0o000)}, mode=0o777)},
           tree={"work": Dir({"c1": "1", "locked": Dir({"a2": "2"})})}, cwd="work", unprivileged=True,
           preview=True, windows=False),
    status("an invalid flag", ["/k", "*"], BANNER + b"Invalid flag: /k\n", 2),
    status("a flag without its value", ["/R", "a"], BANNER + b"Error: Expected argument for flag R\n", 2),
    status("a value refused", ["/T", "0", "*"], BANNER + b"Can't truncate to zero characters\n", 2),
    status("no pattern", ["/D", "a"], BANNER + b"Error: No files specified.\n", 2),
    status("more than one pattern", ["/R", "a", "c", "a1", "b1"],
           BANNER + b"Error: Files are already specified as a1\n" + MORE_THAN_ONE_PATTERN, 2,
           windows=Expect(BANNER + b"Error: Files are already specified as a1\nb1 does not need to be renamed\n"
                          + summary(0, 1, 0), status=0)),
    status("the short usage", [], None, 0, check=lambda stdout, tree: [] if b"\nUsage: quibr " in stdout
           else ["no usage: %r" % stdout]),
    status("the detailed help", ["/?"], None, 0, check=lambda stdout, tree: [] if b"\n/R and /D\n" in stdout
           else ["no detailed help: %r" % stdout]),
    status("the help for a POSIX shell", ["--help"], None, 0, windows=False,
           check=lambda stdout, tree: [] if b"\n  /U report " in stdout else ["no help: %r" % stdout]),
    status("the version", ["--version"], b"quibr 1.01\n", 0, windows=False),
    status("a failure whose report a reader left after one line", ["/R", "a", "b", "*"], None, 1,
           reader=["head", "-n", "1"], check=lambda stdout, tree: [] if stdout == b"Quibrel Renamer v1.01\n"
           else ["head printed %r" % stdout], windows=False),
    status("an undo", ["/U", "../r.txt"], BANNER + b"c1 -> a1\n" + summary(1, 0, 0), 0, files=UNDO_FILES,
           tree=dict(UNDO_FILES, work=Dir({"a1": "1"})), cwd="work", preview=True),
    status("an undo of a report that cannot be read", ["/U", "../missing.txt"],
           BANNER + b"Error: Unable to read ../missing.txt\n", 1, files=UNDO_FILES, cwd="work"),
    status("an undo of a file that is no report", ["/U", "../notes.txt"],
           BANNER + b"Error: ../notes.txt is not a report of a run of this program.\n", 1, files=UNDO_FILES,
           cwd="work"),
    status("an undo of a report with a line of none", ["/U", "../stray.txt"],
           BANNER + b"Error: Line 4 of ../stray.txt is not a line of a report; nothing was renamed.\n", 1,
           files=UNDO_FILES, cwd="work"),
    status("an undo whose lines do not fit", ["/U", "../misfit.txt"],
           BANNER + b"Error: Unable to rename gone to a1\n"
           b"Error: 1 line of ../misfit.txt does not fit the entries here; nothing was renamed.\n", 1,
           files=UNDO_FILES, cwd="work", preview=True),
]
