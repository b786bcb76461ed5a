#!/usr/bin/env python3
"""A report that cannot be written, against one build of quibr:

    report_loss_check.py --binary build/default/quibr
    report_loss_check.py --binary build/windows/quibr.exe --runner wine

The report goes to /dev/full, and, as root, to a file on a tmpfs too small
for it (mounted in a directory of its own). For a run, a walk and an undo:
the exit status is 1, standard error says how many renames were given back
and how many could not be, and the disk and the written lines agree: every
entry renamed has its whole line in the report, every other entry bears its
name from before. The undo of such a report gives back every rename that it
holds. Out of memory (POSIX, under an address-space cap) in a flat run
and in a deep walk: the renames made before have their lines, then
"Error: Out of memory.", status 1. Exit status 77 (skipped) when not one check could run.
"""

import argparse
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile

ENV = dict(os.environ, LC_ALL="C.UTF-8", WINEDEBUG="-all")
LOST = re.compile(rb"^Error: The report could not be written; (\d+) renames missing from it were given back, "
                  rb"(\d+) could not be\.\r?\n$")
FLAT = ["a%05d" % i for i in range(10000)]
WALK = {"d%d" % d: ["a%04d" % i for i in range(3000)] for d in range(3)}


def make(root, layout):
    for folder, names in layout.items():
        os.makedirs(os.path.join(root, folder), exist_ok=True)
        for name in names:
            open(os.path.join(root, folder, name), "w").close()


def names_on_disk(root):
    found = set()
    for folder, _, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        found.update(f if rel == "." else rel + "/" + f for f in files)
    return found


def whole_renames(report):
    """The renames that whole lines of `report` record, as (old, new)."""
    lines = report.replace(b"\r\n", b"\n").split(b"\n")[:-1]  # the last piece has no line end
    pairs = []
    for line in lines:
        if b" -> " in line:
            old, new = line.decode().replace("\\", "/").split(" -> ")
            pairs.append((old, new))
    return pairs


class Check:
    def __init__(self, args):
        self.program = (args.runner.split() if args.runner else []) + [os.path.abspath(args.binary)]
        self.problems = []
        self.ran = 0
        self.told_sanitized = False

    def run(self, cwd, args, report_path):
        with open(report_path, "wb") as report:
            proc = subprocess.run(self.program + args, cwd=cwd, env=ENV, stdin=subprocess.DEVNULL,
                                  stdout=report, stderr=subprocess.PIPE, timeout=300)
        return proc.returncode, proc.stderr

    def sanitized(self):
        """True for a build with the address sanitizer, which cannot run under
        a small address-space limit: the memory checks are skipped."""
        with open(self.program[-1], "rb") as binary:
            sanitized = b"__asan_init" in binary.read()
        if sanitized and not self.told_sanitized:
            print("SKIP the checks under an address-space cap (the address sanitizer cannot run under one)")
            self.told_sanitized = True
        return sanitized

    def expect(self, what, ok, detail=""):
        if not ok:
            self.problems.append("%s: %s" % (what, detail))

    def lost_run(self, what, cwd, args, report_path, before):
        """A run whose report is lost: its status, its message and the disk
        against the lines that reached the report."""
        self.ran += 1
        status, stderr = self.run(cwd, args, report_path)
        self.expect(what, status == 1, "exit status %d, expected 1" % status)
        told = LOST.match(stderr)
        self.expect(what, told is not None and told.group(2) == b"0", "standard error %r" % stderr[-300:])
        written = open(report_path, "rb").read() if report_path != "/dev/full" else b""
        pairs = whole_renames(written)
        after = set(before)
        for old, new in pairs:
            after.discard(old)
            after.add(new)
        self.expect(what, names_on_disk(cwd) == after,
                    "the disk and the report's %d rename lines disagree" % len(pairs))

    def flat_and_walk(self, report_to):
        for what, layout, args in (("a run", {".": FLAT}, ["/R", "a", "b", "*"]),
                                   ("a walk", WALK, ["/S", "/R", "a", "b", "a*"])):
            work = tempfile.mkdtemp(prefix="quibr-loss-")
            try:
                make(work, layout)
                before = names_on_disk(work)
                report = report_to(work, "run.txt")
                self.lost_run("%s into %s" % (what, report), work, args, report, before)
                if report == "/dev/full":
                    continue
                # The undo of what was written gives back every rename it holds.
                # Its path is relative: an absolute POSIX path is a flag to
                # the Windows build.
                undo = os.path.join(work, "..", os.path.basename(work) + "-undo.txt")
                shutil.copy(report, undo)
                status, stderr = self.run(work, ["/U", os.path.relpath(undo, work)], os.devnull)
                os.unlink(undo)
                self.expect(what + ": the undo of its report", status == 0 and not stderr,
                            "exit status %d, %r" % (status, stderr))
                self.expect(what + ": the undo of its report", names_on_disk(work) == before,
                            "%d entries not given back" % len(names_on_disk(work) - before))
            finally:
                shutil.rmtree(work, ignore_errors=True)

    def undo(self, report_to):
        work = tempfile.mkdtemp(prefix="quibr-loss-")
        try:
            make(work, {".": FLAT})
            saved = work + "-run.txt"
            status, _ = self.run(work, ["/R", "a", "b", "*"], saved)
            self.expect("the run before the undo", status == 0, "exit status %d" % status)
            renamed = names_on_disk(work)
            report = report_to(work, "undo.txt")
            self.lost_run("an undo into %s" % report, work, ["/U", os.path.relpath(saved, work)], report, renamed)
            os.unlink(saved)
        finally:
            shutil.rmtree(work, ignore_errors=True)


def deep_walk_out_of_memory(check, runner):
    """a/fa00..fa99 renamed, then a chain 3,000 deep of 250-byte names under b,
    walked under a cap of 12 MiB."""
    if runner:
        return
    if check.sanitized():
        return
    check.ran += 1
    work = tempfile.mkdtemp(prefix="quibr-memory-")
    try:
        make(work, {"a": ["fa%02d" % i for i in range(100)]})
        fd = os.open(work, os.O_RDONLY)
        for name in ["b"] + ["x" * 250] * 3000:
            os.mkdir(name, dir_fd=fd)
            inner = os.open(name, os.O_RDONLY, dir_fd=fd)
            os.close(fd)
            fd = inner
        os.close(fd)
        cap = 12 << 20
        proc = subprocess.run(check.program + ["/S", "/R", "fa", "ga", "*"], cwd=work, env=ENV,
                              capture_output=True, timeout=300,
                              preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (cap, cap)))
        want = (b"Quibrel Renamer v1.01\n\n" + b"".join(b"a/fa%02d -> a/ga%02d\n" % (i, i) for i in range(100))
                + b"Error: Out of memory.\n")
        check.expect("a deep walk out of memory", (proc.stdout, proc.stderr, proc.returncode) == (want, b"", 1),
                     "exit status %d, stderr %r, report %r" % (proc.returncode, proc.stderr, proc.stdout[-200:]))
        check.expect("a deep walk out of memory", sorted(os.listdir(os.path.join(work, "a"))) ==
                     ["ga%02d" % i for i in range(100)], "the renames made are not all on disk")
    finally:
        subprocess.run(["rm", "-rf", work])


def flat_run_out_of_memory(check, runner):
    """30,000 entries of 200-byte names collected under a cap of 12 MiB:
    "Error: Out of memory.", status 1, nothing renamed."""
    if runner or check.sanitized():
        return
    check.ran += 1
    work = tempfile.mkdtemp(prefix="quibr-memory-")
    try:
        names = ["a%05d" % i + "x" * 194 for i in range(30000)]
        make(work, {".": names})
        cap = 12 << 20
        proc = subprocess.run(check.program + ["/R", "a", "b", "*"], cwd=work, env=ENV, capture_output=True,
                              timeout=300, preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (cap, cap)))
        want = b"Quibrel Renamer v1.01\n\nError: Out of memory.\n"
        check.expect("a flat run out of memory", (proc.stdout, proc.stderr, proc.returncode) == (want, b"", 1),
                     "exit status %d, stderr %r, report %r" % (proc.returncode, proc.stderr, proc.stdout[-200:]))
        check.expect("a flat run out of memory", sorted(os.listdir(work)) == names, "entries were renamed")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def small_tmpfs():
    """A directory with a 128 KB tmpfs mounted on it, or None when not root."""
    if os.geteuid() != 0 or not shutil.which("mount"):
        return None
    mount = tempfile.mkdtemp(prefix="quibr-small-")
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=128k", "tmpfs", mount]).returncode != 0:
        os.rmdir(mount)
        return None
    return mount


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--runner", default="")
    args = parser.parse_args()
    check = Check(args)
    check.flat_and_walk(lambda work, name: "/dev/full")
    check.undo(lambda work, name: "/dev/full")
    flat_run_out_of_memory(check, args.runner)
    deep_walk_out_of_memory(check, args.runner)
    mount = small_tmpfs()
    if mount is None:
        print("SKIP the report to a full tmpfs (mounting one needs root)")
    else:
        def on_tmpfs(work, name):
            for old in os.listdir(mount):
                os.unlink(os.path.join(mount, old))
            return os.path.join(mount, name)
        try:
            check.flat_and_walk(on_tmpfs)
            check.undo(on_tmpfs)
        finally:
            subprocess.run(["umount", mount])
            os.rmdir(mount)
    for problem in check.problems:
        print("FAIL " + problem)
    print("report loss: %d runs, %d problems" % (check.ran, len(check.problems)))
    if check.problems:
        return 1
    return 0 if check.ran else 77


if __name__ == "__main__":
    sys.exit(main())
