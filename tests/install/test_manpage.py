"""The installed manual page: man shows it without a warning, and it documents what the
installed program accepts (every option its --help lists, Qt's own options) and each status it
exits with; it and --help send bug reports where the metadata does.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from installtree import APP_ID, install

# What the program exits with; the page must describe each, and no other.
EXIT_STATUSES = {"0", "1", "2", "3"}


def sections(text):
    """The rendered page as {heading: body}; a heading is a line that starts in column 0."""
    found, heading = {}, None
    for line in text.splitlines():
        if line and not line[0].isspace():
            heading = line.strip()
            found[heading] = []
        elif heading is not None:
            found[heading].append(line)
    return {name: "\n".join(lines) for name, lines in found.items()}


class ManualPageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for tool in ("man", "groff"):
            if shutil.which(tool) is None:
                raise unittest.SkipTest(f"{tool} is not installed (package man-db)")
        cls.folder = Path(tempfile.mkdtemp(prefix="tintwell-man-"))
        prefix = cls.prefix = install(cls.folder / "prefix")
        cls.page = prefix / "share/man/man1/tintwell.1.gz"
        cls.program = prefix / "bin/tintwell"
        # The C locale renders every hyphen as '-', so option names read as typed.
        cls.environment = dict(os.environ, LC_ALL="C", MANWIDTH="80", QT_QPA_PLATFORM="offscreen")
        cls.environment.pop("MANPAGER", None)
        cls.environment.pop("PAGER", None)
        cls.rendered = cls.execute("man", "--warnings", "-l", cls.page)
        cls.sections = sections(cls.rendered.stdout)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    @classmethod
    def execute(cls, *args):
        return subprocess.run([str(a) for a in args], capture_output=True, text=True,
                              timeout=60, env=cls.environment)

    def program_says(self, option):
        result = self.execute(self.program, option)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout

    def test_renders_without_a_warning(self):
        self.assertEqual(self.rendered.returncode, 0, self.rendered.stderr)
        self.assertEqual(self.rendered.stderr, "")
        # Every warning groff knows, beyond the ones man asks for.
        strict = subprocess.run(["sh", "-c", 'gzip -dc "$1" | groff -man -ww -z', "sh",
                                 str(self.page)], capture_output=True, text=True, timeout=60)
        self.assertEqual((strict.returncode, strict.stderr), (0, ""))
        self.assertTrue(
            all(len(line) <= 80 for line in self.rendered.stdout.splitlines()),
            "a line wider than MANWIDTH")

    def test_names_every_option_the_program_accepts(self):
        listed = []
        for line in self.program_says("--help").splitlines():
            match = re.match(r"\s+(-[^ ].*?)(\s{2,}|$)", line)
            if match:
                # The option's name alone: "--format NAME" and "--x <value>" name --format, --x.
                listed += [re.sub(r"(\s*<.*>|\s+[A-Z]+)$", "", name)
                           for name in match.group(1).split(", ")]
        self.assertIn("--pick", listed)
        self.assertIn("--version", listed)
        options = self.sections["OPTIONS"]
        for name in listed:
            with self.subTest(option=name):
                self.assertRegex(options, rf"(?m)^\s+(.*, )?{re.escape(name)}(?=,|\s|$)")
        synopsis = set(re.split(r"[\s\[\]|]+", self.sections["SYNOPSIS"]))
        for name in listed:
            with self.subTest(synopsis=name):
                self.assertIn(name, synopsis)

    def test_says_that_qt_options_are_accepted(self):
        self.assertRegex(self.sections["OPTIONS"], r"Qt's own options[^.]*-platform")
        # ... and the program takes them: -platform chooses a plug-in that needs no display.
        environment = dict(self.environment)
        del environment["QT_QPA_PLATFORM"]
        result = subprocess.run([str(self.program), "-platform", "offscreen", "--version"],
                                capture_output=True, text=True, timeout=60, env=environment)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertRegex(result.stdout, r"^tintwell ")

    def test_describes_each_exit_status(self):
        entries = dict(re.findall(r"(?m)^ {7}(\d+) +(\S.*)$", self.sections["EXIT STATUS"]))
        self.assertEqual(set(entries), EXIT_STATUSES)
        self.assertRegex(entries["2"], r"(?i)usage error")

    def test_names_both_files_and_where_they_live(self):
        files = self.sections["FILES"]
        for name in ("twl.ini", "twl.dat", "$XDG_CONFIG_HOME/tintwell/", "~/.config/tintwell/",
                     "--pick"):
            with self.subTest(name=name):
                self.assertIn(name, files)

    def test_help_and_page_name_the_bug_tracker_of_the_metainfo(self):
        metainfo = ElementTree.parse(self.prefix / f"share/metainfo/{APP_ID}.metainfo.xml")
        tracker = metainfo.getroot().findtext("url[@type='bugtracker']")
        self.assertTrue(tracker and tracker.startswith("https://"), tracker)
        self.assertIn(f"Report bugs at {tracker}", self.program_says("--help"))
        self.assertIn(tracker, self.sections["REPORTING BUGS"])

    def test_footer_names_the_version_the_program_prints(self):
        version = self.program_says("--version").split()[-1]
        footer = self.rendered.stdout.rstrip().splitlines()[-1]
        self.assertRegex(footer, rf"^Tintwell {re.escape(version)}\s")


if __name__ == "__main__":
    result = unittest.main(verbosity=2, exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
