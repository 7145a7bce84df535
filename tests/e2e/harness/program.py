"""The real tintwell executable, copied into a fresh program folder and run from there.

Its two files live beside the copy, so a test pre-writes them (or leaves them out) before the
start and reads them after the close. The program is started from another working folder, as a
desktop launcher would, so nothing depends on the current directory.
"""

import os
import shutil
import subprocess
from pathlib import Path

from inifile import IniFile
from window import Window
from xsession import patient

TITLE = "Tintwell " + os.environ["TINTWELL_VERSION"]  # project()'s version, passed by CMake


class Program:
    def __init__(self, session, executable=None, name="tintwell"):
        executable = executable or os.environ.get("TINTWELL_EXE")
        if not executable or not Path(executable).is_file():
            raise RuntimeError(f"the tintwell executable is not at '{executable}' (TINTWELL_EXE)")
        self.session = session
        self.folder = session.new_folder("program")
        self.executable = self.folder / name
        shutil.copy2(executable, self.executable)
        self.ini_path = self.folder / "twl.ini"
        self.dat_path = self.folder / "twl.dat"
        self.process = None
        self.window = None

    # -- the two files --------------------------------------------------------------------------

    def write_ini(self, sections):
        """twl.ini from {section: {key: value}}, or raw bytes for a file no program would write."""
        data = sections if isinstance(sections, bytes) else IniFile.compose(sections)
        self.ini_path.write_bytes(data)

    def write_dat(self, lines):
        """twl.dat from four texts (CR LF after each), or raw bytes."""
        data = lines if isinstance(lines, bytes) else "".join(f"{l}\r\n" for l in lines).encode()
        self.dat_path.write_bytes(data)

    def ini(self):
        return IniFile.read(self.ini_path)

    def dat(self):
        return self.dat_path.read_bytes()

    # -- running --------------------------------------------------------------------------------

    def start(self, timeout=20.0, env=None):
        """Starts the program (env: variables to add) and waits for its main window; returns the
        Window."""
        self.process = self.session.spawn([self.executable], cwd=self.session.root,
                                          log=f"{self.folder.name}.log", env=env)
        self.window = Window.find(self.session, TITLE, pid=self.process.pid, timeout=timeout,
                                  process=self.process)
        return self.window

    @property
    def running(self):
        return self.process is not None and self.process.poll() is None

    def wait_exit(self, timeout=10.0):
        """Waits for the program to end by itself (timeout times the patience factor); returns
        its exit status."""
        timeout = patient(timeout)
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not end within {timeout} s") from None

    def stop(self):
        if self.process is not None:
            self.session.end_process(self.process)

    def output(self):
        """What the program printed (warnings of Qt, sanitizer reports)."""
        return self.session.log(f"{self.folder.name}.log")
