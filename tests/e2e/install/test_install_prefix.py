"""The program as installed into the folder this build installs to, run by root (who may write
there) and by a user: its two files go to the configuration folder of whoever runs it, nothing
is written beside the executable, and a stray file found there seeds nothing.

The staged install tree (cmake --install with DESTDIR) is mounted over the configured bindir in
a mount namespace of the program's own, so the system's real folder is never touched."""

import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import desktoptestcase
from form7layout import Form7Layout
from program import TITLE
from window import Window
from xsession import patient

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "install"))
from installtree import configured_bindir, install_staged  # noqa: E402

USER = "nobody"
STRAY_INI = b"[UserPalette]\r\n000=123456\r\n"


def tree_state(root):
    """Every name below root with its kind, size and modification time, root's own included."""
    state = {}
    for path in [Path(root), *sorted(Path(root).rglob("*"))]:
        info = path.lstat()
        state[str(path.relative_to(root))] = (info.st_mode, info.st_size, info.st_mtime_ns)
    return state


def program_files(folder):
    return sorted(path.name for path in Path(folder).iterdir() if path.name.startswith("twl"))


class InstallPrefixTest(desktoptestcase.DesktopTestCase):
    @classmethod
    def setUpClass(cls):
        if os.geteuid() != 0:
            raise unittest.SkipTest("mounting over the install folder needs root (CI runs as root)")
        for tool in ("unshare", "setpriv", "mount"):
            if shutil.which(tool) is None:
                raise unittest.SkipTest(f"{tool} is not installed")
        if subprocess.run(["unshare", "--mount", "true"], capture_output=True).returncode != 0:
            raise unittest.SkipTest("no mount namespace can be made here")
        try:
            cls.user = pwd.getpwnam(USER)
        except KeyError:
            raise unittest.SkipTest(f"there is no user '{USER}' to run the program as")
        cls.bindir = configured_bindir()
        if not cls.bindir.is_dir():
            raise unittest.SkipTest(f"the configured bindir {cls.bindir} is no folder to mount over")
        super().setUpClass()
        cls.folder = Path(tempfile.mkdtemp(prefix="tintwell-staged-"))
        cls.folder.chmod(0o755)
        cls.staged_bin = install_staged(cls.folder / "stage")

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        if getattr(cls, "folder", None):
            shutil.rmtree(cls.folder, ignore_errors=True)

    def setUp(self):
        super().setUp()
        self.started = []
        self.addCleanup(self.end_started)

    def end_started(self):
        for process in self.started:
            self.session.end_process(process)

    def new_home(self, account):
        home = Path(tempfile.mkdtemp(prefix="tintwell-home-"))
        self.addCleanup(shutil.rmtree, home, True)
        (home / "runtime").mkdir(mode=0o700)
        for path in (home, home / "runtime"):
            os.chown(path, account.pw_uid, account.pw_gid)
        return home

    def start_installed(self, account, home):
        """Runs the installed program from the configured bindir as account, in a mount
        namespace where that folder is the staged one."""
        environment = [f"HOME={home}", f"PATH={self.bindir}:/usr/bin:/bin",
                       f"DISPLAY={self.session.display}", f"XDG_RUNTIME_DIR={home / 'runtime'}",
                       "LANG=C.UTF-8", "QT_QPA_PLATFORM=xcb"]
        as_user = [] if account.pw_uid == 0 else [
            "setpriv", f"--reuid={account.pw_uid}", f"--regid={account.pw_gid}",
            "--clear-groups", "--"]
        command = ["unshare", "--mount", "--propagation", "private", "--",
                   "sh", "-c", 'mount --bind "$1" "$2" && shift 2 && exec "$@"', "sh",
                   self.staged_bin, self.bindir,
                   *as_user, "env", "-i", *environment, self.bindir / "tintwell"]
        process = self.session.spawn(command, cwd=home, log=f"installed-{account.pw_name}.log")
        self.started.append(process)
        return process, Window.find(self.session, TITLE, pid=process.pid, process=process)

    def test_files_go_to_the_users_config_folder_and_nothing_beside_the_program(self):
        # A twl.ini left beside the executable by some earlier run or by hand.
        stray = self.staged_bin / "twl.ini"
        stray.write_bytes(STRAY_INI)
        self.addCleanup(stray.unlink)
        real_bindir_before = program_files(self.bindir)
        for account in (pwd.getpwuid(0), self.user):
            with self.subTest(account.pw_name):
                staged_before = tree_state(self.folder)
                home = self.new_home(account)
                process, window = self.start_installed(account, home)
                window.click(*Form7Layout.common_cell(2 * 36 + 9))
                window.key("Escape")
                self.assertEqual(process.wait(patient(10)), 0,
                                 self.session.log(f"installed-{account.pw_name}.log"))

                config = home / ".config" / "tintwell"
                self.assertEqual(program_files(config), ["twl.dat", "twl.ini"])
                for name in ("twl.ini", "twl.dat"):
                    self.assertEqual((config / name).stat().st_uid, account.pw_uid)
                self.assertNotIn(b"123456", (config / "twl.ini").read_bytes(),
                                 "the stray twl.ini seeded the user's own")
                self.assertEqual(tree_state(self.folder), staged_before,
                                 "something changed in the install tree")
                self.assertEqual(program_files(self.bindir), real_bindir_before,
                                 "something was written to the real bindir")


if __name__ == "__main__":
    desktoptestcase.main()
