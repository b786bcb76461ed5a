#!/usr/bin/env python3
"""The preview against the run on small random trees and command lines, in
one mounted file system, for a bounded time.

    differential_check.py --binary build/default/quibr --root /mnt/x \\
        --name exfat --seconds 20 [--seed N] [--undo] [--names-not-as-stored] [--ascii-names]

Each trial makes a fresh directory of a few entries whose names mix letters
of both cases (in half the trials, unless --ascii-names, letters beyond
ASCII too, each beside the letter that it meets in other letter case
somewhere: the long s, the Kelvin sign, e acute in both cases and sharp s;
now and then a numbered sequence, and folders with entries of their own),
runs a random command line (/R, /D, /X, /N and /T, now and then with /S)
with /L and then without it, and requires what
every preview pair requires: the preview prints the run's report after its
own line, changes nothing, and the run's report is true of the directory
afterwards. With --undo, each run that renamed something is
undone from its saved report, with /L and then without it: the preview must
print the undo's report, and where the run failed nothing the undo must give
back the tree the run began with. The seed is printed first, so that a failing trial
can be played again; the figures come last. Every mismatch is printed with
its tree and command line, and fails the check.
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cases import BANNER, Dir  # noqa: E402
from filesystem_table import true_on_disk  # noqa: E402
from run_e2e import PREVIEW_LINE, normalise, read_tree, status_of_report  # noqa: E402

# Letters in both cases and a digit: names that meet in other letter case.
LETTERS = "aAbB1"
# towupper makes S of the long s and k of the Kelvin sign; whether a file
# system folding case takes them, or e acute for E acute, is its own table.
LETTERS_BEYOND_ASCII = "aAsSkK1\u017f\u212a\u00e9\u00c9\u00df"
PATTERNS = ["*", "*", "*", "a*", "*b*", "?*1", "[aA]*"]
# Regular expressions for /X and the groups each has: anchors, either
# letter case, empty matches, groups to move.
REGEXES = [("^a", 0), ("(?i)b", 0), ("a$", 0), ("(a)(b)", 2), ("x*", 0), ("[aA]+", 0),
           ("(?i)^(.)(.*)$", 2), ("(1)?A", 1)]
# /N templates whose numbers meet the names made here: "a2" numbered "a#"
# may wait for the entry "a2" bears, or meet it in a cycle.
TEMPLATES = ["#", "a#", "A#", "*#", "b*", "a#{0}", "a#{2}", "#{3,-1}", "##{-1}", "a*1"]


def random_text(rng, shortest, longest, letters):
    return "".join(rng.choice(letters) for _ in range(rng.randint(shortest, longest)))


def random_tree(rng, letters, depth=1):
    entries = {}
    if rng.random() < 0.25:  # a numbered sequence, which /N may shift
        entries = {"a%d" % i: "content of a%d" % i for i in range(1, rng.randint(2, 6))}
    for _ in range(rng.randint(1, 6)):
        name = random_text(rng, 1, 5, letters)
        if rng.random() < 0.3:
            name += "." + random_text(rng, 1, 2, letters)  # an extension, which /T keeps
        if name in entries:
            continue
        if rng.random() < 0.15:
            entries[name] = Dir(random_tree(rng, letters, depth - 1) if depth > 0 and rng.random() < 0.5 else {})
        else:
            entries[name] = "content of " + name
    return entries


def random_arguments(rng, letters):
    arguments = []
    for _ in range(rng.randint(1, 3)):
        kind = rng.random()
        if kind < 0.4:
            arguments += ["/R", random_text(rng, 1, 2, letters), random_text(rng, 0, 3, letters)]
        elif kind < 0.5:
            arguments += ["/D", random_text(rng, 1, 2, letters)]
        elif kind < 0.65:
            regex, groups = rng.choice(REGEXES)
            text = random_text(rng, 0, 2, letters) + "".join(
                "\\%d" % rng.randint(0, groups) for _ in range(rng.randint(0, 2)))
            arguments += ["/X", regex, text]
        elif kind < 0.85 and "/N" not in arguments:
            arguments += ["/N", rng.choice(TEMPLATES)]
        elif "/T" not in arguments:
            arguments += ["/T", str(rng.randint(1, 4))]
    if rng.random() < 0.2:
        arguments.insert(0, "/S")
    return arguments + [rng.choice(PATTERNS)]


def make_entries(directory, entries):
    """Makes the entries one by one; a name that the directory already holds
    in other letter case is left out, as the file system would refuse it.
    The entries made, as the directory lists them."""
    for name, entry in entries.items():
        path = os.path.join(directory, name)
        try:
            if isinstance(entry, Dir):
                os.mkdir(path)
            else:
                fd = os.open(path, os.O_CREAT | os.O_EXCL | os.O_WRONLY, 0o644)
                os.write(fd, entry.encode())
                os.close(fd)
        except FileExistsError:
            continue
        except OSError:
            if name.isascii():
                raise
            continue  # a name this file system cannot hold
    return read_tree(directory)


def run(binary, arguments, cwd):
    proc = subprocess.run([binary] + arguments, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=60, env=dict(os.environ, LC_ALL="C.UTF-8"))
    return proc.stdout, proc.stderr, proc.returncode


RENAMED_LINE = b" -> "


def folded(tree):
    """A tree read where the listing gives names in another letter case than
    stored: compared without regard to case."""
    return {name.lower(): (kind, folded(inner) if kind == "dir" else inner) for name, (kind, inner) in tree.items()}


def undo_trial(binary, base, work, stdout, before, as_stored):
    """The run's report saved and undone: /L /U must print the undo's report
    and change nothing, and where the run failed nothing, the undo must give
    back the tree it began with."""
    with open(os.path.join(base, "r.txt"), "wb") as f:
        f.write(stdout)
    after = normalise(read_tree(base))
    preview = run(binary, ["/L", "/U", "../r.txt"], work)
    problems = []
    if normalise(read_tree(base)) != after:
        problems.append("the undo's preview changed the tree")
    undone = run(binary, ["/U", "../r.txt"], work)
    if preview[0] != BANNER + PREVIEW_LINE + undone[0][len(BANNER):]:
        problems.append("the undo's preview differs from the undo:\n  preview: %r\n  undo:    %r"
                        % (preview[0], undone[0]))
    undo_status = status_of_report(undone[0], "posix")
    if preview[1] or undone[1] or preview[2] != undo_status or undone[2] != undo_status:
        problems.append("undo: stderr %r / %r, status %d / %d" % (preview[1], undone[1], preview[2], undone[2]))
    if b"\nFailed renames:     0\n" in stdout:
        now = normalise(read_tree(base))
        now.pop("r.txt", None)
        want = before if as_stored else folded(before)
        if (now if as_stored else folded(now)) != want:
            problems.append("the undo left another tree than the run began with:\n  undo: %r\n  undone: %r"
                            % (undone[0], now))
    os.remove(os.path.join(base, "r.txt"))
    return problems


def trial(binary, root, number, rng, undo=False, as_stored=True, beyond_ascii=True):
    """(problems, the run's stdout, the entries made, the arguments)."""
    base = os.path.join(root, "trial%06d" % number)
    work = os.path.join(base, "work")
    os.makedirs(work)
    try:
        letters = LETTERS if not beyond_ascii or rng.random() < 0.5 else LETTERS_BEYOND_ASCII
        entries = make_entries(work, random_tree(rng, letters))
        arguments = random_arguments(rng, letters)
        before = normalise(read_tree(base))
        preview = run(binary, ["/L"] + arguments, work)
        problems = []
        if normalise(read_tree(base)) != before:
            problems.append("the preview changed the tree")
        stdout, stderr, status = run(binary, arguments, work)
        want = BANNER + PREVIEW_LINE + stdout[len(BANNER):]
        if preview[0] != want:
            problems.append("the preview's report differs from the run's:\n  preview: %r\n  run:     %r"
                            % (preview[0], stdout))
        run_status = status_of_report(stdout, "posix")
        if preview[1] or stderr or preview[2] != run_status or status != run_status:
            problems.append("stderr %r / %r, status %d / %d" % (preview[1], stderr, preview[2], status))
        # The report's paths below the start are not held against the tree.
        if as_stored and "/S" not in arguments and stdout.startswith(BANNER) and b"\n\nFiles renamed:" in stdout:
            problems += true_on_disk(entries, every_entry=arguments[-1] == "*")(stdout, read_tree(base))
        if undo and not problems and RENAMED_LINE in stdout:
            problems += undo_trial(binary, base, work, stdout, before, as_stored)
        return problems, stdout, entries, arguments
    finally:
        shutil.rmtree(base, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--root", required=True, help="the mounted file system to run in")
    parser.add_argument("--name", required=True, help="the file system's name, for the report")
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--undo", action="store_true",
                        help="undo each run from its saved report too: /L /U against /U")
    parser.add_argument("--names-not-as-stored", action="store_true",
                        help="the listing gives names in another letter case than stored: the trees are "
                             "compared without regard to case, and the reports not held against them")
    parser.add_argument("--ascii-names", action="store_true", help="the file system holds no name beyond ASCII")
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 32)
    print("differential check on %s: seed %d, %g s" % (args.name, seed, args.seconds), flush=True)
    binary = os.path.abspath(args.binary)
    rng = random.Random(seed)
    trials = entries = mismatches = 0
    tally = {"renamed": 0, "no need": 0, "failed": 0}
    with_failure = 0
    start = time.monotonic()
    while time.monotonic() - start < args.seconds:
        problems, stdout, made, arguments = trial(binary, args.root, trials, rng, args.undo,
                                                  not args.names_not_as_stored, not args.ascii_names)
        trials += 1
        entries += len(made)
        summary_at = stdout.rfind(b"\n\nFiles renamed:")
        tail = stdout[summary_at + 2:].splitlines() if summary_at >= 0 else []
        if len(tail) >= 3:
            counts = [int(line.split(b":")[1]) for line in tail[:3]]
            for key, count in zip(tally, counts):
                tally[key] += count
            with_failure += counts[2] > 0
        if problems:
            mismatches += 1
            print("MISMATCH on %s, trial %d (seed %d): entries %r, arguments %r\n%s"
                  % (args.name, trials - 1, seed, sorted(made), arguments, "\n".join(problems)), flush=True)
    elapsed = time.monotonic() - start
    print("differential check on %s: seed %d, %d trials in %.1f s (%.0f a second), %d entries; "
          "lines: %d renamed, %d no need, %d failed; %d trials with a failed rename; %d mismatches"
          % (args.name, seed, trials, elapsed, trials / elapsed if elapsed else 0, entries, tally["renamed"],
             tally["no need"], tally["failed"], with_failure, mismatches))
    return 1 if mismatches else 0


if __name__ == "__main__":
    sys.exit(main())
