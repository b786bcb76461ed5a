#!/usr/bin/env python3
"""Runs the file-system table (filesystem_table.py) in one mounted file system.

    run_filesystem_table.py --binary build/default/quibr --fault-shim LIB \\
        --root /mnt/x --name ext4 [--folds] [--trace]
    ... --root MERGED --populate LOWER --then 'mount -t overlay ...'

With --populate the entries of every case are made in LOWER first, then the
--then command runs (it mounts LOWER as the lower layer at --root), and the
cases run in --root: their entries sit in the lower layer. With --view and
--back (lowntfs-3g with ignore_case lists every name in lower case), the
--view command shows the names as stored (it mounts the file system again
with ntfs-3g) between each run and the reading of its directory, and --back
mounts it as before. With --trace the runs of the first cases go under
strace, and the rename calls of each are printed: the path that this file
system made the program take.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from filesystem_table import cases  # noqa: E402
from run_e2e import Runner, make_tree  # noqa: E402

TRACED = ("a plain rename", "a change of letter case of a file and of a directory")
CALL = re.compile(r"^\d+\s+(\w+)\((.*)\)\s+=\s+(-?\d+)(?: (\w+))?")


def calls(log):
    """The rename calls of a strace log, one short text each: the call, its
    names, the flag and the outcome."""
    out = []
    with open(log) as f:
        for line in f:
            found = CALL.match(line)
            if not found:
                continue
            name, args, result, error = found.groups()
            names = re.findall(r'"([^"]*)"', args)
            flag = " NOREPLACE" if "RENAME_NOREPLACE" in args else ""
            out.append("%s%s(%s)=%s" % (name, flag, ",".join(names), error or result))
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--fault-shim", default="")
    parser.add_argument("--root", required=True, help="the mounted file system to run in")
    parser.add_argument("--name", required=True, help="the file system's name, for the report")
    parser.add_argument("--folds", action="store_true", help="the file system folds letter case")
    parser.add_argument("--populate", default="", help="make the entries here, then run --then")
    parser.add_argument("--then", default="", help="shell command run after --populate")
    parser.add_argument("--directories-stay", action="store_true",
                        help="the file system cannot rename the table's directories (EXDEV)")
    parser.add_argument("--empty-directories", action="store_true",
                        help="the table's directories hold no entry")
    parser.add_argument("--view", default="", help="shell command that shows the names as stored")
    parser.add_argument("--back", default="", help="shell command that undoes --view")
    parser.add_argument("--trace", action="store_true", help="print the rename calls of the first cases")
    parser.add_argument("--ascii-names", action="store_true", help="the file system holds no name beyond ASCII")
    args = parser.parse_args()
    runner = Runner(argparse.Namespace(binary=args.binary, runner="", platform="posix",
                                       fault_shim=args.fault_shim, holder=None, unprivileged_wineprefix=None))
    table = cases(args.folds, not args.directories_stay, not args.empty_directories, not args.view,
                  not args.ascii_names)
    if args.view:
        runner.before_reading = lambda: subprocess.run(args.view, shell=True, check=True)
    made = {}
    if args.populate:
        for number, case in enumerate(table):
            name = "case%02d" % number
            os.mkdir(os.path.join(args.populate, name))
            make_tree(os.path.join(args.populate, name), case.files)
            made[case.name] = os.path.join(args.root, name)
        subprocess.run(args.then, shell=True, check=True)
    else:
        runner.root = args.root
    passed = failed = skipped = 0
    for case in table:
        log = None
        if args.trace and case.name in TRACED:
            handle, log = tempfile.mkstemp(prefix="quibr-trace-")
            os.close(handle)
        runner.trace_log = log
        outcome = runner.run(case, made.get(case.name))
        if args.back:
            subprocess.run(args.back, shell=True, check=True)
        if outcome is None:
            passed += 1
        elif outcome.startswith("skip: "):
            skipped += 1
            print("SKIP %s: %s (%s)" % (args.name, case.name, outcome[6:]))
        else:
            failed += 1
            print("FAIL %s: %s\n%s" % (args.name, case.name, outcome))
        if log:
            if os.path.exists(log):
                print("  %s, %s: %s" % (args.name, case.name, " ".join(calls(log))))
                os.unlink(log)
    print("file system %s: %d passed, %d failed, %d skipped" % (args.name, passed, failed, skipped))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
