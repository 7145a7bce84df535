"""Every benchmark program answers --help with its options and targets and refuses an option it
does not know, at once: a mistyped option must never start a run of minutes with servers of its
own.

    python3 bench/test_options.py PROGRAM...

A .py program runs under this Python with the program it drives as its first argument (the
bench_picker of bench_portal.py), so that only the options are left to be refused.
"""

import subprocess
import sys
import unittest

PROGRAMS = sys.argv[1:]
# Generous: the answer takes milliseconds, a benchmark that starts instead takes minutes.
ANSWER_WITHIN = 60


def run(program, *args):
    command = [sys.executable, program, "bench_picker"] if program.endswith(".py") else [program]
    return subprocess.run(command + list(args), capture_output=True, text=True,
                          timeout=ANSWER_WITHIN)


class BenchmarkOptionsTest(unittest.TestCase):
    def test_help_names_the_options_and_the_targets(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                result = run(program, "--help")
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertRegex(result.stdout, r"(?i)^usage: ")
                self.assertIn("--", result.stdout)
                self.assertRegex(result.stdout, r"(?i)\btargets?\b")

    def test_an_unknown_option_is_refused(self):
        for program in PROGRAMS:
            for args in (["--bogus"], ["--runs"], ["--help-me"]):
                with self.subTest(program=program, args=args):
                    result = run(program, *args)
                    self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
                    self.assertIn(args[0], result.stderr)
                    self.assertEqual(result.stdout.strip(), "")


if __name__ == "__main__":
    result = unittest.main(argv=sys.argv[:1], verbosity=2, exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
