#!/usr/bin/env python3
"""Runs the examples of the help for a POSIX shell (`quibr --help`) as typed:
each example line, taken from what the program prints, goes whole to `sh -c`
(its `#` comment and redirection too) with the built program as `quibr` on
the PATH, in the folder `work` of a scratch directory. Each must print the
report below, byte for byte, and leave the tree shown. An example that
starts from `None` goes on in the folder of the example before it.

    help_examples_test.py --binary build/default/quibr
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

BANNER = b"Quibrel Renamer v1.01\n\n"


def summary(renamed, no_need, failed):
    return (b"\nFiles renamed:      %d\nNo need to rename:  %d\nFailed renames:     %d\n"
            % (renamed, no_need, failed))


RENAMES = (BANNER + b"draft 1.txt -> final 1.txt\ndraft 2.txt -> final 2.txt\n"
           b"notes does not need to be renamed\n" + summary(2, 1, 0))
DRAFTS = {"draft 1.txt": "1", "draft 2.txt": "2", "notes": "n"}

# (the example as the help prints it, the tree to start from (the scratch
# directory's, `work` the folder it runs in) or None, its standard output,
# the tree afterwards[, its exit status when not 0])
EXAMPLES = [
    ("quibr /L /R ' ' _ '*'                      # preview: spaces to underscores",
     {"work": {"a b c": "a", "my notes.txt": "m", "plain": "p"}},
     BANNER + b"Preview: no entry is renamed.\na b c -> a_b_c\nmy notes.txt -> my_notes.txt\n"
     b"plain does not need to be renamed\n" + summary(2, 1, 0),
     {"work": {"a b c": "a", "my notes.txt": "m", "plain": "p"}}),
    ("quibr /S /R IMG_ photo_ '*'                # here and in every subfolder",
     {"work": {"IMG_1.jpg": "1", "2019": {"IMG_2.jpg": "2", "trip": {"IMG_3.jpg": "3"}},
               ".git": {"IMG_4.jpg": "4"}}},
     BANNER + b"2019/trip/IMG_3.jpg -> 2019/trip/photo_3.jpg\n2019/IMG_2.jpg -> 2019/photo_2.jpg\n"
     b"2019/trip does not need to be renamed\n2019 does not need to be renamed\n"
     b"IMG_1.jpg -> photo_1.jpg\n" + summary(3, 2, 0),
     {"work": {"photo_1.jpg": "1", "2019": {"photo_2.jpg": "2", "trip": {"photo_3.jpg": "3"}},
               ".git": {"IMG_4.jpg": "4"}}}),
    ("quibr /C .lower '*.JPG'                    # .JPG extensions in lower case",
     {"work": {"IMG_0001.JPG": "i", "photo.JPG": "upper", "photo.jpg": "lower"}},
     BANNER + b"IMG_0001.JPG -> IMG_0001.jpg\nError: Unable to rename photo.JPG to photo.jpg\n"
     + summary(1, 0, 1),
     {"work": {"IMG_0001.jpg": "i", "photo.JPG": "upper", "photo.jpg": "lower"}}, 1),
    ("quibr /N 'Trip_###' '*.jpg'                # Trip_001.jpg, Trip_002.jpg, ...",
     {"work": {"IMG_9.jpg": "9", "IMG_10.jpg": "10", "notes.txt": "n"}},
     BANNER + b"IMG_9.jpg -> Trip_001.jpg\nIMG_10.jpg -> Trip_002.jpg\n" + summary(2, 0, 0),
     {"work": {"Trip_001.jpg": "9", "Trip_002.jpg": "10", "notes.txt": "n"}}),
    (r"quibr /X '(\d+)-(\d+)' '\2-\1' '*'         # regular expression: 1-2 to 2-1",
     {"work": {"1-2 a.txt": "a", "10-20-30": "b", "notes": "n"}},
     BANNER + b"1-2 a.txt -> 2-1 a.txt\n10-20-30 -> 20-10-30\nnotes does not need to be renamed\n"
     + summary(2, 1, 0),
     {"work": {"2-1 a.txt": "a", "20-10-30": "b", "notes": "n"}}),
    ("quibr /R draft final '*' > ../renames.txt  # save the report outside it",
     {"work": DRAFTS},
     b"",
     {"work": {"final 1.txt": "1", "final 2.txt": "2", "notes": "n"}, "renames.txt": RENAMES}),
    ("quibr /U ../renames.txt                    # and undo that run from it",
     None,
     BANNER + b"final 2.txt -> draft 2.txt\nfinal 1.txt -> draft 1.txt\n" + summary(2, 0, 0),
     {"work": DRAFTS, "renames.txt": RENAMES}),
]


def help_examples(help_text):
    """The lines of the help's Examples paragraph, without their indent."""
    lines = help_text.decode().split("\n")
    if "Examples:" not in lines:
        return []
    found = []
    for line in lines[lines.index("Examples:") + 1:]:
        if not line:
            break
        found.append(line[2:] if line.startswith("  ") else line)
    return found


def make_tree(directory, tree):
    for name, content in tree.items():
        path = os.path.join(directory, name)
        if isinstance(content, dict):
            os.mkdir(path)
            make_tree(path, content)
        else:
            with open(path, "wb") as f:
                f.write(content if isinstance(content, bytes) else content.encode())


def read_tree(directory):
    tree = {}
    for name in os.listdir(directory):
        path = os.path.join(directory, name)
        if os.path.isdir(path):
            tree[name] = read_tree(path)
        else:
            with open(path, "rb") as f:
                tree[name] = f.read()
    return tree


def as_bytes(tree):
    return {name: as_bytes(content) if isinstance(content, dict)
            else content if isinstance(content, bytes) else content.encode()
            for name, content in tree.items()}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    env = dict(os.environ, LC_ALL="C")
    env.pop("LANG", None)
    env.pop("LANGUAGE", None)

    printed = subprocess.run([binary, "--help"], capture_output=True, env=env).stdout
    shown = help_examples(printed)
    table = [example[0] for example in EXAMPLES]
    if shown != table:
        print("FAIL the help's examples are not the ones this test runs\n  help: %r\n  test: %r"
              % (shown, table))
        return 1

    scratch = tempfile.mkdtemp(prefix="quibr-help-examples-")
    failed = 0
    try:
        bin_dir = os.path.join(scratch, "bin")
        os.mkdir(bin_dir)
        os.symlink(binary, os.path.join(bin_dir, "quibr"))
        env["PATH"] = bin_dir + os.pathsep + env.get("PATH", "")
        root = None
        for number, (command, files, stdout, tree, *status) in enumerate(EXAMPLES, 1):
            if files is not None:
                root = os.path.join(scratch, "example-%d" % number)
                os.mkdir(root)
                make_tree(root, files)
            proc = subprocess.run(["sh", "-c", command], cwd=os.path.join(root, "work"), env=env,
                                  stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
            problems = []
            if proc.stdout != stdout:
                problems.append("  expected: %r\n  printed:  %r" % (stdout, proc.stdout))
            if proc.stderr:
                problems.append("  stderr: %r" % proc.stderr)
            if proc.returncode != (status or [0])[0]:
                problems.append("  exit status %d, expected %d" % (proc.returncode, (status or [0])[0]))
            found = read_tree(root)
            if found != as_bytes(tree):
                problems.append("  tree afterwards: %r\n  expected:        %r" % (found, as_bytes(tree)))
            if problems:
                failed += 1
                print("FAIL $ %s\n%s" % (command, "\n".join(problems)))
            else:
                print("ok   $ %s" % command)
    finally:
        shutil.rmtree(scratch)
    print("help examples: %d run, %d failed" % (len(EXAMPLES), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
