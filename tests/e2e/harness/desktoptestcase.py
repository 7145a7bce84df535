"""The base of every desktop test file: one private desktop per file, programs ended per test.

A test file ends with

    if __name__ == "__main__":
        desktoptestcase.main()

which exits with SKIP_CODE (registered with ctest as the skip code) when no X server can run here,
and otherwise runs the file's tests with unittest. The last screenshot each test took of each
window is kept under $TINTWELL_DESKTOP_ARTIFACTS, to look at after a failure.
"""

import os
import re
import shutil
import signal
import sys
import time
import unittest
from pathlib import Path

from program import Program
from xsession import XSession, patient

SKIP_CODE = 77
TOOLS = ("Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "xwd", "xclip", "xmessage")


class DesktopTestCase(unittest.TestCase):
    session = None

    @classmethod
    def setUpClass(cls):
        cls.session = XSession()
        cls.session.start()

    @classmethod
    def tearDownClass(cls):
        if cls.session is not None:
            cls.session.stop()

    def setUp(self):
        self._programs = []
        self.addCleanup(self._end_programs)

    def _end_programs(self):
        folder = os.environ.get("TINTWELL_DESKTOP_ARTIFACTS")
        for number, program in enumerate(self._programs, 1):
            shot = program.window.last_screenshot if program.window else None
            if folder and shot is not None:
                name = re.sub(r"[^A-Za-z0-9_.-]", "_", self.id().split(".", 1)[-1])
                shot.save_png(Path(folder) / f"{name}-{number}.png", scale=2)
            program.stop()
            output = program.output()
            if "runtime error" in output or "AddressSanitizer" in output:
                self.fail(f"the program reported a fault:\n{output}")

    # -- programs -------------------------------------------------------------------------------

    def new_program(self, ini=None, dat=None):
        """A fresh program folder with the executable and, when given, its two files."""
        program = Program(self.session)
        if ini is not None:
            program.write_ini(ini)
        if dat is not None:
            program.write_dat(dat)
        self._programs.append(program)
        return program

    def start_program(self, ini=None, dat=None):
        program = self.new_program(ini, dat)
        program.start()
        return program

    def open_cover_window(self, x, y, width, height):
        """Another program's window at this place, closed at the end of the test."""
        process, wid = self.session.open_cover_window(x, y, width, height)
        self.addCleanup(self.session.end_process, process)
        return wid

    # -- waiting for what a user would see ------------------------------------------------------

    def wait_until(self, probe, expected, timeout=5.0, what=None):
        """Polls probe() until it returns expected; fails with the last value seen otherwise."""
        timeout = patient(timeout)
        deadline = time.monotonic() + timeout
        while True:
            value = probe()
            if value == expected:
                return value
            if time.monotonic() > deadline:
                self.fail(f"{what or 'value'}: expected {expected!r}, still {value!r} after "
                          f"{timeout} s")
            time.sleep(0.05)

    def wait_clipboard(self, expected, timeout=5.0):
        return self.wait_until(self.session.clipboard, expected, timeout, "clipboard")

    def wait_pixel(self, window, point, colour, timeout=5.0, what=None):
        return self.wait_until(lambda: window.pixel(*point), tuple(colour), timeout,
                               what or f"pixel at {point}")


def main():
    """Runs the calling file's tests, or exits with SKIP_CODE when Xvfb is not installed."""
    if shutil.which("Xvfb") is None:
        print("SKIP: Xvfb is not installed; the desktop tests need a real X server "
              "(Debian package xvfb)", flush=True)
        sys.exit(SKIP_CODE)
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        print(f"the desktop tests need {', '.join(missing)} (see scripts/deps.sh)", flush=True)
        sys.exit(1)

    # ctest ends a test that runs too long with a signal. unittest would take the exit for a
    # test's error and go on, so the displays are stopped here and the process ends at once.
    def leave(signum, _frame):
        XSession.stop_all()
        os._exit(128 + signum)

    for signum in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(signum, leave)
    unittest.main(module="__main__", verbosity=2)
