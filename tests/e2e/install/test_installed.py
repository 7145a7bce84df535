"""The installed program, started from its desktop entry by a user who cannot write where it is
installed: its two files live in that user's configuration folder and carry the settings of one
run to the next, and its copied text outlives it through the installed keeper."""

import os
import pwd
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

import desktoptestcase
from form7layout import Form7Layout
from keeperprocesses import keeper_processes
from program import TITLE
from window import Window
from xsession import patient

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "install"))
from installtree import APP_ID, desktop_entry, install  # noqa: E402

USER = "nobody"


class InstalledProgramTest(desktoptestcase.DesktopTestCase):
    @classmethod
    def setUpClass(cls):
        if os.geteuid() != 0:
            raise unittest.SkipTest("running as another user needs root (CI runs as root)")
        try:
            cls.user = pwd.getpwnam(USER)
        except KeyError:
            raise unittest.SkipTest(f"there is no user '{USER}' to run the program as")
        super().setUpClass()
        # Owned by root and readable by all, as /usr is: the user may run but not write.
        cls.folder = Path(tempfile.mkdtemp(prefix="tintwell-installed-"))
        cls.folder.chmod(0o755)
        cls.prefix = install(cls.folder / "usr")

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        if getattr(cls, "folder", None):
            shutil.rmtree(cls.folder, ignore_errors=True)

    def setUp(self):
        super().setUp()
        self.home = Path(tempfile.mkdtemp(prefix="tintwell-home-"))
        self.addCleanup(shutil.rmtree, self.home, True)
        runtime = self.home / "runtime"
        runtime.mkdir(mode=0o700)
        for path in (self.home, runtime):
            os.chown(path, self.user.pw_uid, self.user.pw_gid)
        self.started = []
        self.addCleanup(self.end_started)

    def end_started(self):
        for process in self.started:
            self.session.end_process(process)

    def start_from_desktop_entry(self):
        """Runs the entry's Exec line as the user would, with the user's own home and PATH."""
        entry = desktop_entry(self.prefix / f"share/applications/{APP_ID}.desktop")
        command = entry["Exec"].split()
        path = f"{self.prefix / 'bin'}:/usr/bin:/bin"
        environment = [f"HOME={self.home}", f"PATH={path}", f"DISPLAY={self.session.display}",
                       f"XDG_RUNTIME_DIR={self.home / 'runtime'}", "LANG=C.UTF-8",
                       "QT_QPA_PLATFORM=xcb"]
        process = self.session.spawn(
            ["setpriv", f"--reuid={self.user.pw_uid}", f"--regid={self.user.pw_gid}",
             "--clear-groups", "--", "env", "-i", *environment, *command],
            cwd=self.home, log="installed.log")
        self.started.append(process)
        window = Window.find(self.session, TITLE, pid=process.pid, process=process)
        return process, window

    def close(self, process, window):
        window.key("Escape")
        process.wait(patient(10))

    def test_settings_of_one_run_are_there_at_the_next(self):
        process, window = self.start_from_desktop_entry()
        window.move_pointer_away()
        first = window.pixel(*Form7Layout.CURRENT_COLOUR)
        window.click(*Form7Layout.common_cell(2 * 36 + 9))
        window.move_pointer_away()
        picked = window.pixel(*Form7Layout.CURRENT_COLOUR)
        self.assertNotEqual(picked, first, "the pick changes the colour")
        self.close(process, window)

        config = self.home / ".config" / "tintwell"
        for name in ("twl.ini", "twl.dat"):
            with self.subTest(name):
                self.assertEqual((config / name).stat().st_uid, self.user.pw_uid)
        self.assertEqual(sorted(p.name for p in (self.prefix / "bin").iterdir()), ["tintwell"],
                         "nothing written into the installed program's folder")

        process, window = self.start_from_desktop_entry()
        window.move_pointer_away()
        self.wait_pixel(window, Form7Layout.CURRENT_COLOUR, picked, what="the restored colour")
        self.close(process, window)

    def test_copied_text_outlives_the_installed_program(self):
        process, window = self.start_from_desktop_entry()
        window.click(*Form7Layout.centre("Command1"))
        copied = self.session.wait_for(self.session.clipboard, 5, what="the clipped text")
        self.close(process, window)
        self.assertEqual(self.session.clipboard(), copied)
        (keeper,) = keeper_processes(self.session.display)
        self.assertEqual(Path(f"/proc/{keeper}/exe").resolve(),
                         (self.prefix / "bin/tintwell").resolve())
        self.assertEqual(os.stat(f"/proc/{keeper}").st_uid, self.user.pw_uid)
        source = self.session.new_folder("theirs") / "text"
        source.write_text("next")
        self.session.spawn(["xclip", "-i", "-selection", "clipboard", source])
        self.session.wait_for(lambda: not keeper_processes(self.session.display), 5,
                              what="the keeper to end")


if __name__ == "__main__":
    desktoptestcase.main()
