#!/usr/bin/env python3
"""The walk against another process that moves the folder being walked out
of the tree, on tmpfs:

    walk_race_check.py --binary build/default/quibr [--trials 30]

Each trial makes a fresh tree start/b0..b2/d0..d3/f00..f29 and runs
`quibr /S /R f F '*'` in start under strace, which records the folder of
every rename call. Another process waits for the first rename in one folder
of b1 and then moves that folder, or b1 itself, to outside/held. Then:
every rename line names the folder the call was made in, or a warning that
the folder was moved follows it; a folder moved away before its turn is not
entered (every call outside the tree is in the one folder being walked when
it moved); and nothing is lost: each call that succeeded has its line, each
line its call, and every file is there once, under its old name or the new
one. Exit status 77 (skipped) without strace or tmpfs.
"""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

# The leak check of a sanitized build cannot run under a tracer.
TRACED_ENV = dict(os.environ, LC_ALL="C.UTF-8",
                  ASAN_OPTIONS=":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"])))

LEVELS = (3, 4, 30)  # folders b*, folders d* in each, files in each d*
CALL = re.compile(r'renameat2\(\d+<([^>]*)>, "([^"]*)", \d+<[^>]*>, "([^"]*)", [^)]*\) = (-?\d+)')
WARNING = re.compile(rb"^Warning: The folder (.*) was moved while it was renamed; its lines name it where it was\.$")

MOVER = r"""
import os, sys, time
trigger, source, target = sys.argv[1:4]
print("ready", flush=True)
deadline = time.time() + 20
while not os.path.exists(trigger) and time.time() < deadline:
    pass
os.rename(source, target)
"""


def tmpfs_dir():
    try:
        with open("/proc/mounts") as mounts:
            if any(line.split()[1:3] == ["/dev/shm", "tmpfs"] for line in mounts):
                return "/dev/shm"
    except OSError:
        pass
    return None


def make_tree(start):
    files = []
    for b in range(LEVELS[0]):
        for d in range(LEVELS[1]):
            folder = os.path.join(start, "b%d" % b, "d%d" % d)
            os.makedirs(folder)
            for f in range(LEVELS[2]):
                with open(os.path.join(folder, "f%02d" % f), "w") as out:
                    out.write("b%d/d%d/%02d" % (b, d, f))
                files.append("b%d/d%d/%02d" % (b, d, f))
    return files


def contents(top):
    """Each file's content, by the name it bears now."""
    found = {}
    for folder, _, names in os.walk(top):
        for name in names:
            with open(os.path.join(folder, name)) as f:
                found.setdefault(f.read(), []).append(name)
    return found


def trial(binary, root, rng):
    start, outside = os.path.join(root, "start"), os.path.join(root, "outside")
    os.makedirs(outside)
    files = make_tree(start)
    walked = "b1/d%d" % rng.randrange(1, LEVELS[1])
    moved = walked if rng.random() < 0.5 else "b1"
    mover = subprocess.Popen([sys.executable, "-c", MOVER, os.path.join(start, walked, "F00"),
                              os.path.join(start, moved), os.path.join(outside, "held")],
                             stdout=subprocess.PIPE, text=True)
    mover.stdout.readline()
    log = os.path.join(root, "strace.log")
    run = subprocess.run(["strace", "-f", "-qq", "-y", "-o", log, "-e", "trace=renameat2",
                          binary, "/S", "/R", "f", "F", "*"], cwd=start, capture_output=True,
                         env=TRACED_ENV, timeout=60)
    mover.wait(timeout=30)
    problems = []
    if run.returncode != 0:
        problems.append("status %d: %r" % (run.returncode, run.stderr[-300:]))
    calls = []
    with open(log) as f:
        for line in f:
            match = CALL.search(line)
            if match and match.group(4) == "0":
                calls.append(match.groups()[:3])
    lines = run.stdout.split(b"\n")
    renames = [(i, line) for i, line in enumerate(lines) if b" -> " in line]
    warned = {}
    for i, line in enumerate(lines):
        match = WARNING.match(line)
        if match:
            warned.setdefault(match.group(1).decode(), []).append(i)
    if len(renames) != len(calls):
        problems.append("%d rename lines, %d renames made" % (len(renames), len(calls)))
    outside_folders = set()
    for (i, line), (folder, old, new) in zip(renames, calls):
        path = line.split(b" -> ")[0].decode()
        shown_folder, _, name = path.rpartition("/")
        if (name, line.split(b" -> ")[1].decode().rpartition("/")[2]) != (old, new):
            problems.append("line %r, call %s -> %s" % (line, old, new))
            continue
        if folder == os.path.join(start, shown_folder):
            continue
        outside_folders.add(folder)
        if not any(w > i for w in warned.get(shown_folder, [])):
            problems.append("line %r: the rename was made in %s, and no warning follows" % (line, folder))
    if len(outside_folders) > 1:
        problems.append("renames in more than one folder outside the tree: %s" % sorted(outside_folders))
    found = contents(root)
    lost = [f for f in files if len(found.get(f, [])) != 1]
    if lost:
        problems.append("files not there once: %s" % lost[:5])
    renamed = sum(1 for names in found.values() for name in names if name.startswith("F"))
    if renamed != len(calls):
        problems.append("%d files bear new names, %d renames made" % (renamed, len(calls)))
    return problems, bool(warned), moved


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--trials", type=int, default=30)
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    if not shutil.which("strace"):
        print("SKIPPED the walk's race check: strace is missing")
        return 77
    base = tmpfs_dir()
    if base is None:
        print("SKIPPED the walk's race check: no tmpfs at /dev/shm")
        return 77
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    failed = with_warning = 0
    for number in range(args.trials):
        root = tempfile.mkdtemp(prefix="quibr-race-", dir=base)
        try:
            problems, warned, moved = trial(os.path.abspath(args.binary), root, rng)
        finally:
            shutil.rmtree(root, ignore_errors=True)
        with_warning += warned
        if problems:
            failed += 1
            print("FAIL trial %d (seed %d, moved %s):\n  %s" % (number, seed, moved, "\n  ".join(problems[:10])))
    # A check whose race never struck would show nothing.
    if with_warning == 0:
        print("FAIL no trial moved a folder while it was walked")
        failed += 1
    print("walk race check: seed %d, %d trials, %d with a moved folder said, %d failed"
          % (seed, args.trials, with_warning, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
