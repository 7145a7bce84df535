"""Tintwell on a German desktop (LANG=de_DE.UTF-8), as its user meets it: the main window's
controls tell a screen reader their German names, the contrast comes with a decimal comma,
"&Kopieren" (Alt+K) copies exactly the text that "&Clip" (Alt+C) copies on an English desktop,
and --help and a usage error are German, also without a display. The German texts expected are
read from the German translation itself."""

import os
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

import accessibilitybus
import desktoptestcase
from accessibilitybus import AccessibilityBus, walk
from program import TITLE
from xsession import PATIENCE

SOURCE_DIR = Path(__file__).resolve().parents[2]
FORM7 = "tintwell::ui::Form7"
# Decimal, with separators: the copied text has digits a German locale could be tempted to
# group or to give a decimal comma.
INI = {"Properties": {"BackPal": "336699", "ForePal": "C0B0A0", "StartPal": "0",
                      "CScale": "dec", "TopMost": "0"}}
DAT = ["rgb(", ", ", ", ", ")"]


def german():
    """The German translation: {(context, source): translation}."""
    root = ElementTree.parse(SOURCE_DIR / "translations" / "tintwell_de.ts").getroot()
    texts = {}
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            texts[(name, message.findtext("source"))] = message.findtext("translation")
    return texts


def environment(language):
    """The program's language settings: LANG alone, as a desktop sets it (the session sets no
    other). The tests' own German locale (LOCPATH) is passed on where the build made one."""
    env = {"LANG": language}
    if "LOCPATH" in os.environ:
        env["LOCPATH"] = os.environ["LOCPATH"]
    return env


class GermanDesktop(desktoptestcase.DesktopTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.bus = AccessibilityBus(cls.session)
        cls.german = german()

    def start(self, language):
        program = self.new_program(ini=INI, dat=DAT)
        program.start(env=environment(language))
        return program

    def copied_by_key(self, language, key):
        program = self.start(language)
        self.session.set_clipboard("nothing yet")
        program.window.key(key)
        self.session.wait_for(lambda: self.session.clipboard() not in (None, "nothing yet"), 10,
                              what=f"{key} to copy")
        copied = self.session.clipboard()
        program.window.key("Escape")
        self.assertEqual(program.wait_exit(), 0)
        return copied

    def test_the_main_window_speaks_german(self):
        program = self.start("de_DE.UTF-8")
        app = self.bus.application(program.process.pid)
        window = next(node for node in walk(app) if node.name == TITLE)
        names = {node.name: node for node in walk(window) if node.name and node is not window}
        for source in ("Always on Top", "Clip", "Close", "Configuration", "Background colour",
                       "Web-safe colours", "Pick a colour from the screen", "Red slider"):
            with self.subTest(source=source):
                translated = self.german[(FORM7, source)]
                self.assertNotEqual(translated, source)
                self.assertIn(translated, names)
        self.assertNotIn("Close", names)
        # 336699 and C0B0A0 are 2.84:1 apart, written as a German reads it.
        background = names[self.german[(FORM7, "Background colour")]]
        self.assertIn("Kontrast 2,84:1", background.description)
        self.assertTrue(background.description.startswith("#336699, rot 51, grün 102, blau 153"),
                        background.description)
        program.window.screenshot()

    def test_the_copy_button_copies_what_it_copies_in_english(self):
        english = self.copied_by_key("C.UTF-8", "alt+c")
        self.assertEqual(english, "rgb(51, 102, 153)")
        # The German button's own letter.
        self.assertEqual(self.german[(FORM7, "&Clip")], "&Kopieren")
        self.assertEqual(self.copied_by_key("de_DE.UTF-8", "alt+k"), english)

    def test_help_and_usage_errors_are_german_without_a_display(self):
        program = self.new_program()
        env = {key: value for key, value in dict(self.session.env, **environment("de_DE.UTF-8"))
               .items() if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}

        def run(*args):
            return subprocess.run([str(program.executable), *args], env=env, capture_output=True,
                                  timeout=10 * PATIENCE)

        shown = run("--help")
        self.assertEqual(shown.returncode, 0)
        english_help = next(source for (context, source) in self.german
                            if context == "Arguments" and source.startswith("Usage:"))
        self.assertEqual(shown.stdout.decode("utf-8"), self.german[("Arguments", english_help)])
        self.assertTrue(shown.stdout.startswith(b"Aufruf: tintwell"))

        mistaken = run("--bogus")
        self.assertEqual(mistaken.returncode, 2)
        self.assertEqual(mistaken.stderr.decode("utf-8"),
                         "tintwell: unbekannte Option '--bogus'\n"
                         "'tintwell --help' gibt weitere Informationen.\n")
        # The name as typed, even where it looks like a place for the list of names.
        mistaken = run("--pick", "--format", "%2%1")
        self.assertEqual(mistaken.returncode, 2)
        self.assertTrue(mistaken.stderr.decode("utf-8").startswith(
            "tintwell: unbekanntes Format '%2%1' (eines von clip, hex, "), mistaken.stderr)
        # What scripts read stays as it is.
        self.assertEqual(run("--version").stdout, b"tintwell 1.04\n")


if __name__ == "__main__":
    reason = accessibilitybus.missing()
    if reason:
        print(f"SKIP: {reason}", flush=True)
        sys.exit(desktoptestcase.SKIP_CODE)
    desktoptestcase.main()
