#!/usr/bin/env python3
"""scripts/run-legs, which runs the legs of ./scripts/test, driven with fake
legs: every leg runs, each leg's output comes through untouched, the last
line is the verdict and the exit status is 1 when a leg failed."""

import os
import subprocess
import sys
import tempfile
import unittest

RUN_LEGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts", "run-legs")

WHOLE_SKIP = r"""printf '\tneeds root\n' >>"$QUIBR_SKIPS" """
PART_SKIP = r"""printf 'ntfs\tmkntfs is missing\n' >>"$QUIBR_SKIPS" """


def run_legs(*arguments):
    with tempfile.TemporaryDirectory() as tmp:
        proc = subprocess.run([RUN_LEGS, *arguments], cwd=tmp, capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, timeout=60,
                              env=dict(os.environ, TMPDIR=tmp))
        leftovers = os.listdir(tmp)
    return proc, leftovers


class Verdict(unittest.TestCase):
    # (what, legs as NAME COMMAND pairs, stdout expected, exit status)
    CASES = [
        ("every leg passes", ["a", "echo one", "b", "echo two"],
         "one\ntwo\n\nverdict: PASSED, all 2 legs\n", 0),
        ("a failed leg does not stop the ones after it",
         ["a", "echo one", "b", "echo two; exit 3", "c", "echo three"],
         "one\ntwo\nthree\n\nverdict: FAILED, 1 of 3 legs failed; b failed (exit status 3)\n", 1),
        ("a leg stops at its first failing command",
         ["a", "false\necho after"],
         "\nverdict: FAILED, 1 of 1 leg failed; a failed (exit status 1)\n", 1),
        ("a failure inside a pipeline fails the leg",
         ["a", "false | cat"],
         "\nverdict: FAILED, 1 of 1 leg failed; a failed (exit status 1)\n", 1),
        ("a leg skipped whole is named, with why",
         ["a", "echo one", "b", "echo SKIPPED b; " + WHOLE_SKIP],
         "one\nSKIPPED b\n\nverdict: PASSED, 1 of 2 legs, 1 skipped; b skipped (needs root)\n", 0),
        ("a part of a leg skipped is named, with why",
         ["file systems", PART_SKIP],
         "\nverdict: PASSED, all 1 leg; file systems: ntfs skipped (mkntfs is missing)\n", 0),
        ("a leg's notes stay with that leg",
         ["a", WHOLE_SKIP, "b", "true", "c", PART_SKIP],
         "\nverdict: PASSED, 2 of 3 legs, 1 skipped; a skipped (needs root); "
         "c: ntfs skipped (mkntfs is missing)\n", 0),
        ("a note without a reason still names what was skipped",
         ["a", r"""printf 'lintian\n' >>"$QUIBR_SKIPS" """],
         "\nverdict: PASSED, all 1 leg; a: lintian skipped (no reason given)\n", 0),
        ("failures come first, then the skips; a failed leg is failed, whatever it noted",
         ["a", WHOLE_SKIP, "b", WHOLE_SKIP + "; exit 2", "c", PART_SKIP + "; exit 1"],
         "\nverdict: FAILED, 2 of 3 legs failed, 1 skipped; b failed (exit status 2); "
         "c failed (exit status 1); a skipped (needs root); c: ntfs skipped (mkntfs is missing)\n", 1),
        ("output without a final line break keeps the verdict on a line of its own",
         ["a", "printf partial"],
         "partial\nverdict: PASSED, all 1 leg\n", 0),
        ("no leg could start", ["--none-ran", "missing: cmake"],
         "\nverdict: FAILED, no leg ran: missing: cmake\n", 1),
        ("a name without its command", ["a"],
         "\nverdict: FAILED, no leg ran: scripts/run-legs takes NAME COMMAND pairs\n", 1),
    ]

    def test_cases(self):
        for what, arguments, stdout, status in self.CASES:
            with self.subTest(what):
                proc, leftovers = run_legs(*arguments)
                self.assertEqual(proc.stdout, stdout)
                self.assertEqual(proc.returncode, status)
                self.assertEqual(leftovers, [], "the notes are removed")

    def test_stderr_of_a_leg_is_left_alone(self):
        proc, _ = run_legs("a", "echo oops >&2; exit 1", "b", "echo fine")
        self.assertEqual(proc.stderr, "oops\n")
        self.assertEqual(proc.stdout.splitlines()[-1],
                         "verdict: FAILED, 1 of 2 legs failed; a failed (exit status 1)")

    def test_a_leg_ended_by_a_signal_fails(self):
        proc, _ = run_legs("a", "kill -TERM $$")
        self.assertEqual(proc.stdout, "\nverdict: FAILED, 1 of 1 leg failed; a failed (exit status 143)\n")
        self.assertEqual(proc.returncode, 1)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
