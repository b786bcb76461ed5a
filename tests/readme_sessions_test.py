#!/usr/bin/env python3
"""Plays the example sessions of README (or of another document, such as
docs/guide.md) against the built program, so that the documents cannot drift
from what the program prints.

A session is a fenced block without a language whose first line is `$ ls`.
Its first `ls` gives the entries to make, in a fresh directory; each
`quibr ...` line runs the program there and must print the lines shown below
it, byte for byte, with nothing on stderr and exit status 0, or the status
that an `echo $?` right after it shows; each later `ls`
lists the directory's names afterwards (in byte order, as `LC_ALL=C ls`
does). The README must open with a session; another document given with
--not-opening need not.

    readme_sessions_test.py --binary build/default/quibr [--readme README.md] [--not-opening]
"""

import argparse
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def sessions(text):
    """(line number, [(command, [shown line, ...]), ...]) of each session."""
    found = []
    block = None
    for number, line in enumerate(text.split("\n"), 1):
        if block is None:
            if line.startswith("```"):
                block = (number + 1, line[3:], [])
        elif line == "```":
            start, language, lines = block
            if not language and lines and lines[0] == "$ ls":
                steps = []
                for shown in lines:
                    if shown.startswith("$ "):
                        steps.append((shown[2:], []))
                    else:
                        steps[-1][1].append(shown)
                found.append((start, steps))
            block = None
        else:
            block[2].append(line)
    return found


def listed(shown):
    return [name.encode() for line in shown for name in line.split()]


def make_entries(names):
    """A fresh directory holding the empty files `names`, made where the
    directory lists them in that order if such a place is found here (tmpfs
    lists the newest first, ext4 by a hash of the name), so that the session
    holds whether the run takes the entries in the directory's order or in
    byte order; else the last one tried."""
    bases = [tempfile.gettempdir()] + (["/dev/shm"] if os.path.isdir("/dev/shm") else [])
    directory = None
    for base in bases:
        for order in (names, names[::-1]):
            if directory:
                shutil.rmtree(directory)
            directory = tempfile.mkdtemp(prefix="quibr-readme-", dir=base)
            for name in order:
                open(os.path.join(directory.encode(), name), "wb").close()
            if os.listdir(directory.encode()) == names:
                return directory
    return directory


def play(binary, steps):
    """The problems found playing one session."""
    command, shown = steps[0]
    names = listed(shown)
    problems = []
    if names != sorted(names):
        problems.append("the first ls is not in byte order: %r" % names)
    directory = make_entries(names)
    env = dict(os.environ, LC_ALL="C")
    env.pop("LANG", None)
    env.pop("LANGUAGE", None)
    if not any(command.startswith("quibr") for command, _ in steps):
        problems.append("the session runs no quibr")
    try:
        status = None  # of the quibr just run, until an echo $? shows it
        ran = None
        for command, shown in steps[1:]:
            if status and command != "echo $?":
                problems.append("$ %s: exit status %d, and no echo $? shows it" % (ran, status))
            if command == "echo $?":
                if status is None:
                    problems.append("$ echo $? follows no quibr")
                elif shown != [str(status)]:
                    problems.append("$ echo $?\n  README:  %r\n  status:  %d" % (shown, status))
                status = None
                continue
            status = None
            argv = shlex.split(command)
            if argv == ["ls"]:
                want = listed(shown)
                got = sorted(os.listdir(directory.encode()))
                if got != want:
                    problems.append("$ ls afterwards\n  README: %r\n  found:  %r" % (want, got))
            elif argv[0] == "quibr":
                proc = subprocess.run([binary] + argv[1:], cwd=directory, env=env,
                                      stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
                want = "".join(line + "\n" for line in shown).encode()
                if proc.stdout != want:
                    problems.append("$ %s\n  README:  %r\n  printed: %r" % (command, want, proc.stdout))
                if proc.stderr:
                    problems.append("$ %s: stderr %r" % (command, proc.stderr))
                status, ran = proc.returncode, command
            else:
                problems.append("$ %s: only ls, quibr and echo $? can be played" % command)
        if status:
            problems.append("$ %s: exit status %d, and no echo $? shows it" % (ran, status))
    finally:
        shutil.rmtree(directory)
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--readme", default=os.path.join(HERE, "..", "README.md"))
    parser.add_argument("--not-opening", action="store_true",
                        help="the document need not open with a session")
    args = parser.parse_args()
    with open(args.readme, encoding="utf-8") as f:
        text = f.read()
    found = sessions(text)
    opening = text.split("\n## ", 1)[0].count("\n") + 1
    failed = 0
    if not args.not_opening and not any(start <= opening for start, _ in found):
        print("FAIL the README opens with no example session (a block that starts with `$ ls`)")
        failed += 1
    name = os.path.basename(args.readme)
    for start, steps in found:
        problems = play(os.path.abspath(args.binary), steps)
        label = "%s:%d: $ %s" % (name, start, steps[1][0] if len(steps) > 1 else "ls")
        if problems:
            failed += 1
            print("FAIL %s\n%s" % (label, "\n".join(problems)))
        else:
            print("ok   %s" % label)
    print("%s sessions: %d played, %d failed" % (name, len(found), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
