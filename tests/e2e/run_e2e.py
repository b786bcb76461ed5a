#!/usr/bin/env python3
"""Runs the end-to-end cases against one build of quibr.

Each case makes a fresh temporary directory with the case's entries, runs the
binary there with an argument list (no shell), and checks the exact standard
output, an empty standard error, the exit status and the tree afterwards.

    run_e2e.py --binary build/default/quibr
    run_e2e.py --binary build/windows/quibr.exe --runner wine --platform windows \
        --holder build/windows/quibr_hold_open.exe
"""

import argparse
import glob
import grp
import importlib
import os
import pty
import pwd
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import tty

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cases import Dir, InRoot, Link  # noqa: E402


def all_cases():
    """The cases of every *cases.py table beside this script, cases.py first."""
    here = os.path.dirname(os.path.abspath(__file__))
    names = sorted(os.path.basename(p)[:-3] for p in glob.glob(os.path.join(here, "*cases.py")))
    names.sort(key=lambda name: name != "cases")
    return [case for name in names for case in importlib.import_module(name).CASES]

# Locales that the cases use and a fresh machine lacks, with their charmaps;
# the part before the dot names the locale's source. Wine takes its ANSI code
# page from the locale's language (ja_JP: 932) and reads the Linux names in
# the locale's codeset.
GENERATED_LOCALES = {"ja_JP.SJIS": "SHIFT_JIS", "ja_JP.UTF-8": "UTF-8",
                     "en_US.ISO-8859-1": "ISO-8859-1"}

# A run that hangs fails its case instead of the whole suite waiting for ever.
HANG_LIMIT_SECONDS = 120

OUTCOME_MARKERS = (b" -> ", b" does not need to be renamed\n", b"Error: Unable to rename ")


def make_tree(root, tree, runner=None):
    """Makes the entries inside `root`, each relative to its directory, so
    that a tree deeper than PATH_MAX can be made too. `runner`: (uid, gid)
    of the user a case runs as, when that is not this process's user."""
    fd = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
    try:
        make_entries(fd, tree, runner)
    finally:
        os.close(fd)


def make_entries(fd, tree, runner):
    for name, entry in tree.items():
        name = os.fsencode(name)
        if isinstance(entry, Dir):
            os.mkdir(name, dir_fd=fd)
            inner = os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
            try:
                make_entries(inner, entry.entries, runner)
            finally:
                os.close(inner)
            if entry.runner_owns and runner is not None:
                os.chown(name, *runner, dir_fd=fd)
            if entry.mode is not None:
                os.chmod(name, entry.mode, dir_fd=fd)
        elif isinstance(entry, Link):
            os.symlink(os.fsencode(entry.target), name, dir_fd=fd)
        else:
            out = os.open(name, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644, dir_fd=fd)
            with os.fdopen(out, "wb") as f:
                f.write(os.fsencode(entry) if isinstance(entry, str) else entry)


def read_tree(root):
    fd = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
    try:
        return read_entries(fd)
    finally:
        os.close(fd)


def read_entries(fd):
    tree = {}
    for name in os.listdir(fd):
        name = os.fsencode(name)
        key = os.fsdecode(name)
        st = os.lstat(name, dir_fd=fd)
        if stat.S_ISLNK(st.st_mode):
            tree[key] = Link(os.fsdecode(os.readlink(name, dir_fd=fd)))
        elif stat.S_ISDIR(st.st_mode):
            inner = os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
            try:
                tree[key] = Dir(read_entries(inner))
            finally:
                os.close(inner)
        else:
            inner = os.open(name, os.O_RDONLY, dir_fd=fd)
            with os.fdopen(inner, "rb") as f:
                tree[key] = f.read()
    return tree


def normalise(tree):
    """Entries as comparable values: file contents as bytes, names as str."""
    out = {}
    for name, entry in tree.items():
        key = os.fsdecode(os.fsencode(name))
        if isinstance(entry, Dir):
            out[key] = ("dir", normalise(entry.entries))
        elif isinstance(entry, Link):
            out[key] = ("link", entry.target)
        else:
            out[key] = ("file", os.fsencode(entry) if isinstance(entry, str) else entry)
    return out


def entry_groups(text):
    """The report's entry lines, each entry's rewrite messages with its outcome line."""
    groups, current = [], b""
    for line in text.splitlines(keepends=True):
        current += line
        if any(marker in line for marker in OUTCOME_MARKERS):
            groups.append(current)
            current = b""
    return sorted(groups), current


def split_report(text):
    """(head, entry groups, tail): the entries block lies between the banner
    and the blank line before the summary."""
    banner = b"Quibrel Renamer v1.01\n\n"
    summary_at = text.rfind(b"\n\nFiles renamed:")
    if not text.startswith(banner) or summary_at < 0:
        return text, [], b""
    groups, rest = entry_groups(text[len(banner):summary_at + 1])
    return banner, groups, rest + text[summary_at + 1:]


UNPRIVILEGED_USER, UNPRIVILEGED_GROUP = "nobody", "nogroup"


def unprivileged_prefix(binary):
    """(prefix, None): the command prefix that drops root's rights, empty
    when not root; (None, why) when that cannot be done here."""
    if os.geteuid() != 0:
        return [], None
    if not shutil.which("setpriv"):
        return None, "setpriv is missing"
    prefix = ["setpriv", "--reuid=" + UNPRIVILEGED_USER, "--regid=" + UNPRIVILEGED_GROUP, "--clear-groups"]
    probe = subprocess.run(prefix + ["test", "-x", binary], capture_output=True)
    if probe.returncode != 0:
        return None, "the user nobody cannot run %s" % binary
    return prefix, None


def ending(status):
    """How a process ended, from its status as subprocess gives it: an exit
    status, or minus the number of the signal that killed it. A shell shows
    both a death by SIGINT and an exit with 130 as 130; they differ here."""
    if status < 0:
        return "killed by " + signal.Signals(-status).name
    return "exit status %d" % status


def signals_for(case):
    """Runs in the child before the program: the stop signals as a fresh
    shell gives them, whatever this process inherited, then the case's own."""
    def set_up():
        for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            signal.signal(number, signal.SIG_DFL)
        for number in case.ignored_signals:
            signal.signal(number, signal.SIG_IGN)
        if case.address_space is not None:
            resource.setrlimit(resource.RLIMIT_AS, (case.address_space, case.address_space))
        if case.descriptors is not None:
            resource.setrlimit(resource.RLIMIT_NOFILE, (case.descriptors, case.descriptors))
    return set_up


def run_into_reader(command, reader, cwd, env, preexec_fn):
    """Runs with standard output into a pipe read by `reader`."""
    proc = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=preexec_fn)
    read = subprocess.Popen(reader, stdin=proc.stdout, stdout=subprocess.PIPE)
    proc.stdout.close()
    stdout = read.communicate(timeout=HANG_LIMIT_SECONDS)[0]
    stderr = proc.stderr.read()
    proc.wait(timeout=HANG_LIMIT_SECONDS)
    return stdout, stderr, proc.returncode


def argument_bytes(argument, root):
    if isinstance(argument, InRoot):
        path = os.path.join(root, argument.path)
        if argument.windows_prefix:
            path = argument.windows_prefix + path.replace("/", "\\")
        return os.fsencode(path)
    return os.fsencode(argument) if isinstance(argument, str) else argument


PREVIEW_LINE = b"Preview: no entry is renamed.\n"

# The last lines of an undo that refused its report: the POSIX build ends
# with 1 there, as for a run that could not do all it was asked.
UNDO_REFUSALS = (b"Error: Unable to read ", b"Error: The report ", b" is not a report of a run of this program.",
                 b" is not a line of a report; nothing was renamed.", b" the entries here; nothing was renamed.",
                 b" and the report's summary does not tell which; nothing was renamed.")


def status_of_report(stdout, platform):
    """The exit status that a whole report tells, for a case that gives none:
    on POSIX 0 when a summary counts no failure and no folder not read, or
    for a help text or the version line; 1 for a failure, no match, an undo
    that refused its report, or memory running out; 2 for a refused command
    line. The Windows build ends with 0, but 1 when memory ran out."""
    lines = stdout.replace(b"\r\n", b"\n").split(b"\n")
    last = ([line for line in lines if line] or [b""])[-1]
    if last == b"Error: Out of memory.":
        return 1
    if platform == "windows":
        return 0
    if not stdout.startswith(b"Quibrel Renamer v") or b"\nUsage: quibr " in stdout:
        return 0
    summary = stdout.replace(b"\r\n", b"\n").rsplit(b"\n\nFiles renamed:", 1)
    if len(summary) == 2:
        counts = {line.split(b":")[0]: int(line.split(b":")[1]) for line in summary[1].split(b"\n")[1:] if line}
        return 1 if counts.get(b"Failed renames", 0) or counts.get(b"Folders not read", 0) else 0
    if last.startswith(b"No files matches ") or any(r in last for r in UNDO_REFUSALS):
        return 1
    return 2


def directory_times(root):
    """The modification time of every directory in the tree."""
    return {path: os.stat(path).st_mtime_ns for path, _, _ in os.walk(root)}


def run_interrupted(command, cwd, env, preexec_fn, when):
    """Runs and sends SIGINT as soon as `when(cwd)` holds."""
    proc = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=preexec_fn)
    waited = 0.0
    while proc.poll() is None and not when(cwd) and waited < HANG_LIMIT_SECONDS:
        time.sleep(0.01)
        waited += 0.01
    if proc.poll() is None:
        proc.send_signal(signal.SIGINT)
    stdout, stderr = proc.communicate(timeout=HANG_LIMIT_SECONDS)
    return stdout, stderr, proc.returncode


def make_writable(root):
    for path, _, _ in os.walk(root):
        try:
            os.chmod(path, 0o755)
        except OSError:  # a file system without permission bits (FAT)
            pass


def run_on_terminal(command, cwd, env):
    """Runs with standard output on a pseudo-terminal in raw mode."""
    master, slave = pty.openpty()
    tty.setraw(slave)
    proc = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                            stdout=slave, stderr=subprocess.PIPE)
    os.close(slave)
    chunks = []
    while True:
        try:
            chunk = os.read(master, 65536)
        except OSError:
            break
        if not chunk:
            break
        chunks.append(chunk)
    os.close(master)
    stderr = proc.stderr.read()
    proc.wait()
    return b"".join(chunks), stderr, proc.returncode


class Runner:
    def __init__(self, args):
        self.binary = os.path.abspath(args.binary)
        self.prefix = args.runner.split() if args.runner else []
        self.platform = args.platform
        self.locales = None
        self.fault_shim = os.path.abspath(args.fault_shim) if args.fault_shim else None
        self.root = None       # where each case's directory is made (the system's temporary one)
        self.trace_log = None  # when set, the run goes under strace, its calls into this file
        self.before_reading = None  # called between the run and the reading of the tree
        self.holder = os.path.abspath(args.holder) if args.holder else None
        self.unprivileged_wineprefix = args.unprivileged_wineprefix

    def run_program(self, args, cwd):
        """Runs a program of the platform (through the runner) in `cwd`."""
        return subprocess.run(self.prefix + args, cwd=cwd, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=HANG_LIMIT_SECONDS)

    def unprivileged_env(self, env):
        """False when the unprivileged user cannot run the program here: under
        Wine that user needs a Wine prefix of its own."""
        if self.platform != "windows":
            return True
        if not self.unprivileged_wineprefix:
            return False
        env["WINEPREFIX"] = self.unprivileged_wineprefix
        env["HOME"] = os.path.dirname(os.path.abspath(self.unprivileged_wineprefix))
        return True

    def hold_open(self, case, cwd, env):
        """Starts the helper that holds case.held_open open: the process, or
        a failure text once it has given up."""
        holder = subprocess.Popen(self.prefix + [self.holder, case.held_open], cwd=cwd, env=env,
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        said = holder.stdout.readline().strip()
        if said != b"held":
            holder.stdin.close()
            holder.wait(timeout=HANG_LIMIT_SECONDS)
            return "the helper could not hold %s open: %r" % (case.held_open, said)
        return holder

    def locale_env(self, case):
        charmap = GENERATED_LOCALES.get(case.locale)
        if charmap is None:
            return {"LC_ALL": case.locale}
        if self.locales is None:
            self.locales = tempfile.mkdtemp(prefix="quibr-locales-")
        path = os.path.join(self.locales, case.locale)
        if not os.path.isdir(path):
            source = case.locale.split(".")[0]
            subprocess.run(["localedef", "-c", "-f", charmap, "-i", source, path],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not os.path.isdir(path):
            return None
        return {"LC_ALL": case.locale, "LOCPATH": self.locales}

    def run(self, case, made=None):
        """Returns None when the case passed, 'skip: why' or a failure text.
        `made`: a directory that already holds the case's entries, where it
        runs instead of in a fresh one."""
        expected = case.for_platform(self.platform)
        if expected is None:
            return "skip: not on " + self.platform
        if case.round_trip:
            return self.run_round_trip(case)
        if case.fault and not self.fault_shim:
            return "skip: no rename fault library given (--fault-shim)"
        env = self.case_env(case, case.fault)
        if env is None:
            return "skip: the locale %s could not be generated" % case.locale
        if case.held_open and not self.holder:
            return "skip: no helper to hold a file open given (--holder)"
        if case.address_space is not None and self.sanitized():
            return "skip: the address sanitizer cannot run under a small address-space limit"
        drop = []
        if case.unprivileged:
            drop, why_not = unprivileged_prefix(self.binary)
            if why_not:
                return "skip: cannot run as an unprivileged user: " + why_not
        if drop and not self.unprivileged_env(env):
            return "skip: cannot run as an unprivileged user: no Wine prefix of that user given " \
                   "(--unprivileged-wineprefix)"
        root = made or tempfile.mkdtemp(prefix="quibr-e2e-", dir=self.root)
        holder = None
        try:
            if not made:
                runner = None
                if drop:
                    runner = (pwd.getpwnam(UNPRIVILEGED_USER).pw_uid, grp.getgrnam(UNPRIVILEGED_GROUP).gr_gid)
                make_tree(root, case.files, runner)
            cwd = os.path.join(root, case.cwd)
            os.makedirs(cwd, exist_ok=True)
            if drop:
                os.chmod(root, 0o755)
            if case.prepare:
                why_not = case.prepare(self, root)
                if why_not:
                    return "skip: " + why_not
            if case.held_open:
                holder = self.hold_open(case, cwd, env)
                if isinstance(holder, str):
                    return holder
            trace = []
            if self.trace_log:
                trace = ["strace", "-f", "-qq", "-o", self.trace_log,
                         "-e", "trace=renameat2,renameat,rename,linkat,link,unlinkat"]
            program = drop + self.prefix + [self.binary]
            arguments = [argument_bytes(a, root) for a in case.args]
            pair_problems = []
            if case.preview:
                before, times = read_tree(root), directory_times(root)
                ran = self.execute(case, program + [b"/L"] + arguments, cwd, env)
                if isinstance(ran, str):
                    return "preview: " + ran
                preview_stdout, preview_stderr, preview_status = ran
                if normalise(read_tree(root)) != normalise(before) or directory_times(root) != times:
                    pair_problems.append("the preview changed the tree")
            ran = self.execute(case, trace + program + arguments, cwd, env)
            if isinstance(ran, str):
                return ran
            stdout, stderr, status = ran
            if self.before_reading:
                self.before_reading()
            tree = read_tree(root)
        finally:
            if case.cleanup:
                case.cleanup(root)
            if holder is not None and not isinstance(holder, str):
                holder.stdin.close()
                holder.wait(timeout=HANG_LIMIT_SECONDS)
            if not made:
                make_writable(root)
                shutil.rmtree(root, ignore_errors=True)
        if case.preview:
            pair_problems += self.compare_pair(preview_stdout, preview_stderr, preview_status, stdout, status)
        return "\n".join(pair_problems + [p for p in [self.compare(case, expected, stdout, stderr, status, tree)]
                                          if p]) or None

    def sanitized(self):
        """True when the binary is built with the address sanitizer."""
        with open(self.binary, "rb") as f:
            return b"__asan_init" in f.read()

    def case_env(self, case, fault=None):
        """The environment of a run of `case`; None when its locale is missing."""
        extra_env = self.locale_env(case)
        if extra_env is None:
            return None
        env = dict(os.environ)
        env.pop("LANG", None)
        env.pop("LANGUAGE", None)
        env.update(extra_env)
        if fault:
            env["QUIBR_FAULT"] = fault
            env["LD_PRELOAD"] = self.fault_shim
            # The library comes before the sanitizer's runtime, on purpose.
            env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
        return env

    def saved_report(self, stdout, saved, case):
        """A report as the user's shell saved it."""
        text = stdout.replace(b"\r\n", b"\n")
        if saved == "printed":
            return stdout
        text = text.replace(b"\n", b"\r\n")
        if saved == "crlf":
            return text
        console = ("cp932" if case.locale.startswith("ja_JP") else "cp437") if self.platform == "windows" \
            else case.locale.split(".")[-1] if "." in case.locale else "utf-8"
        if saved == "utf-8":
            return text.decode(console).encode("utf-8")
        if saved == "utf-8-bom":
            return b"\xef\xbb\xbf" + text.decode(console).encode("utf-8")
        return b"\xff\xfe" + text.decode(console).encode("utf-16-le")

    def run_round_trip(self, case):
        trip = case.round_trip
        if trip.fault and not self.fault_shim:
            return "skip: no rename fault library given (--fault-shim)"
        env = self.case_env(case)
        if env is None:
            return "skip: the locale %s could not be generated" % case.locale
        root = tempfile.mkdtemp(prefix="quibr-e2e-", dir=self.root)
        program = self.prefix + [self.binary]
        problems = []

        def run(arguments, step_env, status=None):
            ran = self.execute(case, program + arguments, cwd, step_env)
            if isinstance(ran, str):
                problems.append("%r: %s" % (arguments, ran))
                return None
            stdout, stderr, got = ran
            if stderr:
                problems.append("%r: stderr not empty: %r" % (arguments, stderr))
            if status is None:
                status = status_of_report(stdout, self.platform)
            if got != status:
                problems.append("%r: exit status %d, expected %d" % (arguments, got, status))
            return stdout

        def counts(stdout):
            tail = stdout.replace(b"\r\n", b"\n").rsplit(b"\n\nFiles renamed:", 1)
            if len(tail) != 2:
                return None
            return [int(line.split(b":")[1]) for line in (b"Files renamed:" + tail[1]).splitlines()]

        try:
            make_tree(root, case.files)
            cwd = os.path.join(root, case.cwd)
            start = normalise(read_tree(cwd))
            reports, renamed = b"", 0
            for arguments in trip.runs:
                stdout = run(arguments, self.case_env(case, trip.fault), trip.run_status)
                if stdout is None:
                    return "\n".join(problems)
                reports += stdout
                # A preview says so on the line after the banner; a name may hold its text too.
                if not stdout.replace(b"\r\n", b"\n").startswith(b"Quibrel Renamer v1.01\n\n" + PREVIEW_LINE):
                    renamed += (counts(stdout) or [0])[0]
            after = normalise(read_tree(cwd))
            if renamed == 0 or after == start:
                return "\n".join(problems + ["the runs renamed nothing: %r" % reports])
            with open(os.path.join(root, "renames.txt"), "wb") as f:
                f.write(self.saved_report(reports, trip.saved, case))
            undo = ["/U", "../renames.txt"] + trip.pattern
            times = directory_times(cwd)
            preview = run(["/L"] + undo, env)
            if normalise(read_tree(cwd)) != after or directory_times(cwd) != times:
                problems.append("the undo's preview changed the tree")
            undone = run(undo, env)
            if preview is not None and undone is not None:
                problems += self.compare_pair(preview, b"", 0, undone, 0)
            if undone is not None and counts(undone) != [renamed, 0, 0]:
                problems.append("the undo did not undo all %d renames:\n  %r" % (renamed, undone))
            if normalise(read_tree(cwd)) != start:
                problems.append("the undo left another tree than the runs began with:\n  before: %r\n"
                                "  after the undo: %r" % (start, normalise(read_tree(cwd))))
            if undone is not None:
                with open(os.path.join(root, "undo.txt"), "wb") as f:
                    f.write(self.saved_report(undone, trip.saved, case))
                redone = run(["/U", "../undo.txt"] + trip.pattern, env)
                if redone is not None and counts(redone) != [renamed, 0, 0]:
                    problems.append("the redo did not redo all %d renames:\n  %r" % (renamed, redone))
                if normalise(read_tree(cwd)) != after:
                    problems.append("the redo left another tree than the runs:\n  runs: %r\n  redo: %r"
                                    % (after, normalise(read_tree(cwd))))
        finally:
            make_writable(root)
            shutil.rmtree(root, ignore_errors=True)
        return "\n".join(problems) or None

    def execute(self, case, command, cwd, env):
        """(stdout, stderr, status) of one run, or a failure text."""
        if case.terminal:
            stdout, stderr, status = run_on_terminal(command, cwd, env)
        else:
            try:
                if case.interrupt_when:
                    stdout, stderr, status = run_interrupted(command, cwd, env, signals_for(case),
                                                             case.interrupt_when)
                elif case.reader:
                    stdout, stderr, status = run_into_reader(command, case.reader, cwd, env,
                                                             signals_for(case))
                else:
                    proc = subprocess.run(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                          capture_output=True, timeout=HANG_LIMIT_SECONDS,
                                          preexec_fn=signals_for(case))
                    stdout, stderr, status = proc.stdout, proc.stderr, proc.returncode
            except subprocess.TimeoutExpired:
                return "no end after %d s, killed: the run hangs, or a process it started " \
                       "holds the output open" % HANG_LIMIT_SECONDS
        return stdout, stderr, status

    def compare_pair(self, preview_stdout, preview_stderr, preview_status, stdout, status):
        """The preview must print the real run's report, its line after the
        banner, and end with the run's status (as a run that a request to
        stop ended, with the status of a run to its end)."""
        if self.platform == "windows":
            preview_stdout = preview_stdout.replace(b"\r\n", b"\n")
            stdout = stdout.replace(b"\r\n", b"\n")
        banner = b"Quibrel Renamer v1.01\n\n"
        want = banner + PREVIEW_LINE + stdout[len(banner):] if stdout.startswith(banner) else None
        problems = []
        if preview_stdout != want:
            problems.append("the preview's report differs from the run's:\n  preview: %r\n  run:     %r"
                            % (preview_stdout, stdout))
        if preview_stderr:
            problems.append("preview: stderr not empty: %r" % preview_stderr)
        if status < 0:
            status = status_of_report(stdout, self.platform)
        if preview_status != status:
            problems.append("preview: %s, the run's %s" % (ending(preview_status), ending(status)))
        return problems

    def compare(self, case, expected, stdout, stderr, status, tree):
        problems = []
        want = expected.stdout
        if self.platform == "windows":
            stdout = stdout.replace(b"\r\n", b"\n")
        if want is None and not case.check:
            pass  # a preview pair whose outcome the directory's order decides: the pair is the check
        elif case.check:
            problems.extend(case.check(stdout, tree))
        elif case.unordered:
            if split_report(stdout) != split_report(want):
                problems.append("stdout (entry order ignored)")
        elif stdout != want:
            problems.append("stdout")
        if problems and not case.check:
            problems.append("  expected: %r\n  printed:  %r" % (want, stdout))
        if stderr:
            problems.append("stderr not empty: %r" % stderr)
        want_status = expected.status
        if want_status is None:
            want_status = status_of_report(stdout if want is None or case.check else want, self.platform)
        if status != want_status:
            problems.append("%s, expected %s" % (ending(status), ending(want_status)))
        want_tree = normalise(expected.tree if expected.tree is not None else case.files)
        got_tree = normalise(tree)
        if not case.check and want is not None and got_tree != want_tree:
            problems.append("tree afterwards:\n  expected: %r\n  found:    %r" % (want_tree, got_tree))
        return "\n".join(problems) or None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--runner", default="", help="command that runs the binary, e.g. wine")
    parser.add_argument("--platform", default="posix", choices=["posix", "windows"])
    parser.add_argument("--fault-shim", default="", help="library preloaded for the fault cases")
    parser.add_argument("--only", default="", help="run the cases whose name holds this text")
    parser.add_argument("--holder", default="",
                        help="the helper that holds a file open without delete sharing (Windows)")
    parser.add_argument("--unprivileged-wineprefix", default="",
                        help="a Wine prefix of the unprivileged user, for its cases when run as root")
    args = parser.parse_args()
    runner = Runner(args)
    passed = failed = skipped = 0
    for case in all_cases():
        if args.only and args.only not in case.name:
            continue
        outcome = runner.run(case)
        if outcome is None:
            passed += 1
        elif outcome.startswith("skip: "):
            skipped += 1
            print("SKIP %s (%s)" % (case.name, outcome[6:]))
        else:
            failed += 1
            print("FAIL %s\n%s" % (case.name, outcome))
    if runner.locales:
        shutil.rmtree(runner.locales, ignore_errors=True)
    print("end-to-end (%s): %d passed, %d failed, %d skipped" % (args.platform, passed, failed, skipped))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
