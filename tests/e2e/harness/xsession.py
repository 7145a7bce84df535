"""A private desktop for one test file: its own Xvfb display, openbox on it, and a private home.

Every process started here runs in a session of its own and is killed with its whole group when
the session stops; the kernel also kills it should the test process itself die first (ctest's
timeout, a crash), so no server or program outlives its test.
"""

import ctypes
import os
import select
import shutil
import signal
import subprocess
import tempfile
import time
from pathlib import Path

HARNESS_DIR = Path(__file__).resolve().parent
# The window manager's configuration, shared with the benchmarks' desktops.
OPENBOX_CONFIG = HARNESS_DIR.parents[2] / "testsupport" / "desktops" / "openbox-rc.xml"

# Every wait of the desktop tests is for something that must happen; its timeout only decides
# how long a failure takes to show. The timeouts written in the tests are what a quiet machine
# needs; this factor gives a loaded one (a CI run beside other builds) room without a false
# failure. TINTWELL_DESKTOP_PATIENCE changes it.
PATIENCE = float(os.environ.get("TINTWELL_DESKTOP_PATIENCE", "3"))


def patient(seconds):
    """A timeout written for a quiet machine, stretched by the patience factor."""
    return seconds * PATIENCE

_PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


class XUnavailable(Exception):
    """The X server cannot run here at all (not installed)."""


def private_environment(root):
    """A home and a runtime folder of a session's own below root, so that nothing of the user
    running the tests is read or written; returns the environment that names them, with the
    home and runtime folders."""
    home, runtime = root / "home", root / "runtime"
    for folder in (home / ".config", home / ".local/share", home / ".cache"):
        folder.mkdir(parents=True)
    runtime.mkdir(mode=0o700)
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": str(home),
        "XDG_CONFIG_HOME": str(home / ".config"),
        "XDG_DATA_HOME": str(home / ".local/share"),
        "XDG_CACHE_HOME": str(home / ".cache"),
        "XDG_RUNTIME_DIR": str(runtime),
        "LANG": "C.UTF-8",
        "QT_QPA_PLATFORM": "xcb",
    }
    for passed in ("LD_LIBRARY_PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
        if passed in os.environ:
            env[passed] = os.environ[passed]
    return env, home, runtime


class XSession:
    """Xvfb + openbox on a free display, with a private HOME and XDG folders."""

    live = set()  # sessions started and not yet stopped, for an emergency stop

    def __init__(self, width=1280, height=1024, openbox_config=OPENBOX_CONFIG):
        # What every process of the session runs before its program (a session of another
        # user gives up root here too).
        self.preexec = _die_with_parent
        self.openbox_config = openbox_config
        self.width = width
        self.height = height
        self.display = None
        self.root = None
        self.env = None
        self._processes = []
        self._folders = 0

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    @classmethod
    def stop_all(cls):
        for session in list(cls.live):
            session.stop()

    # -- life cycle -----------------------------------------------------------------------------

    def start(self):
        self.check_installed()
        self.root = Path(tempfile.mkdtemp(prefix="tintwell-desktop-"))
        self.env, _, _ = private_environment(self.root)
        XSession.live.add(self)
        try:
            self._start_server()
            self._start_openbox()
        except BaseException:
            self.stop()
            raise

    def stop(self):
        """Ends everything started on this display, newest first, then removes the private files."""
        for process in reversed(self._processes):
            self.end_process(process)
        self._processes.clear()
        XSession.live.discard(self)
        if self.root is not None and not os.environ.get("TINTWELL_DESKTOP_KEEP"):
            shutil.rmtree(self.root, ignore_errors=True)
        self.root = None

    @staticmethod
    def check_installed():
        """Raises XUnavailable when this session's X server is not installed here."""
        if shutil.which("Xvfb") is None:
            raise XUnavailable("Xvfb is not installed")

    def _start_server(self):
        # 96 dots per inch make 15 twips per pixel, the density the window's layout is set for.
        self.start_display_server(
            ["Xvfb", "-screen", "0", f"{self.width}x{self.height}x24", "-dpi", "96", "-nolisten",
             "tcp", "-noreset", "-displayfd"], "xvfb.log")

    def start_display_server(self, args, log):
        """Starts an X server, args ending with -displayfd (the descriptor follows), and takes
        the display it reports."""
        read_end, write_end = os.pipe()
        try:
            server = self.spawn([*args, str(write_end)], pass_fds=(write_end,), log=log,
                                with_display=False)
        finally:
            os.close(write_end)
        name = Path(args[0]).name
        number = b""
        deadline = time.monotonic() + patient(20)
        try:
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    raise RuntimeError(f"{name} did not report its display in time: "
                                       + self.log(log))
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise RuntimeError(f"{name} ended ({server.wait()}): " + self.log(log))
                number += chunk
        finally:
            os.close(read_end)
        self.display = ":" + number.decode().strip()
        self.env["DISPLAY"] = self.display

    def _start_openbox(self):
        self.spawn(["openbox", "--config-file", str(self.openbox_config), "--sm-disable"],
                   log="openbox.log")
        self.wait_for(lambda: "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK",
                                                       check=False),
                      timeout=20, what="openbox to manage the display")
        # The first synthetic key of a display changes its keyboard mapping, which reaches the
        # window manager as a notice of its own; a Shift press now, with no window to receive it,
        # gets that over with before any test sends a key that matters.
        self.run("xdotool", "key", "shift")
        self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")  # a round trip after the key

    # -- processes ------------------------------------------------------------------------------

    def spawn(self, args, cwd=None, log=None, pass_fds=(), with_display=True, stdin=None,
              env=None):
        """Starts a process on this display; it is ended with the session at the latest.
        stdin=subprocess.PIPE gives the test its standard input; env adds variables."""
        out = open(self.root / log, "ab") if log else subprocess.DEVNULL
        environment = dict(self.env, **(env or {}))
        if not with_display:
            environment.pop("DISPLAY", None)
        try:
            process = subprocess.Popen(
                [str(a) for a in args], cwd=cwd or self.root, env=environment,
                stdin=subprocess.DEVNULL if stdin is None else stdin, stdout=out,
                stderr=subprocess.STDOUT,
                start_new_session=True, preexec_fn=self.preexec, pass_fds=pass_fds)
        finally:
            if log:
                out.close()
        self._processes.append(process)
        return process

    def end_process(self, process, grace=3.0):
        """SIGTERM to the process group, SIGKILL after the grace time (times the patience
        factor); returns the exit status."""
        if process.poll() is None:
            try:
                os.killpg(process.pid, signal.SIGTERM)
                process.wait(patient(grace))
            except ProcessLookupError:
                pass
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait(patient(5))
        try:
            os.killpg(process.pid, signal.SIGKILL)  # anything the process left in its group
        except (ProcessLookupError, PermissionError):
            pass
        return process.returncode

    def run(self, *args, check=True, timeout=15, binary=False, input=None):
        """Runs a short command on this display and returns its output; timeout is stretched by
        the patience factor."""
        result = subprocess.run([str(a) for a in args], env=self.env, cwd=self.root, input=input,
                                capture_output=True, timeout=patient(timeout), text=not binary,
                                preexec_fn=self.preexec)
        if check and result.returncode != 0:
            err = result.stderr if not binary else result.stderr.decode(errors="replace")
            raise RuntimeError(f"{' '.join(map(str, args))} failed ({result.returncode}): {err}")
        return result.stdout

    def log(self, name):
        path = self.root / name
        return path.read_text(errors="replace") if path.exists() else ""

    def new_folder(self, prefix):
        self._folders += 1
        folder = self.root / f"{prefix}-{self._folders}"
        folder.mkdir()
        return folder

    @staticmethod
    def wait_for(predicate, timeout=10.0, interval=0.05, what="a condition"):
        """Polls predicate until it returns a true value, which is returned."""
        timeout = patient(timeout)
        deadline = time.monotonic() + timeout
        while True:
            value = predicate()
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError(f"timed out after {timeout} s waiting for {what}")
            time.sleep(interval)

    # -- what a user has at hand on any desktop -------------------------------------------------

    def xdotool(self, *args):
        return self.run("xdotool", *args)

    def clipboard(self):
        """The clipboard's text as another program pastes it, or None when nothing owns it."""
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env,
                                capture_output=True, timeout=patient(10),
                                preexec_fn=self.preexec)
        return result.stdout.decode("utf-8", errors="replace") if result.returncode == 0 else None

    def set_clipboard(self, text):
        """Gives the clipboard to another program, holding text (xclip serves it in the background).

        Returns once the text is served: xclip takes the selection in the background after it
        returns, and on a loaded machine that could come after the program's own copy."""
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], env=self.env,
                       input=text.encode(), timeout=patient(10), check=True,
                       preexec_fn=self.preexec)
        self.wait_for(lambda: self.clipboard() == text, 10, what=f"the clipboard to hold {text!r}")

    def root_screenshot(self):
        from screenshot import Screenshot
        return Screenshot.from_xwd(self.run("xwd", "-root", "-silent", binary=True))

    def open_cover_window(self, x, y, width, height):
        """Opens an ordinary window of another program (green) at this place on the screen;
        returns its process and window id."""
        self._folders += 1
        return self.open_plain_window(f"cover {self._folders}", (x, y, width, height),
                                      "#00ff00", text="cover")

    def open_plain_window(self, title, rect, colour, text="", options=()):
        """Starts xmessage showing one solid colour in a window titled `title` at rect (x, y,
        width, height); returns its process and window id once the window is on the screen.

        On a loaded machine the window may take a while; an xmessage that ends before showing
        it fails at once, with what it printed."""
        x, y, width, height = rect
        # The window is found by its title, and a window an earlier test left open may bear the
        # same one: a number of its own keeps each window apart.
        title = f"{title} n{len(self._processes)}"
        log = f"xmessage-{len(self._processes)}.log"
        process = self.spawn(["xmessage", "-title", title, "-geometry",
                              f"{width}x{height}+{x}+{y}", *options, "-bg", colour, "-fg", colour,
                              text], log=log)

        # xmessage sets no _NET_WM_PID, so its window is found by its title.
        def shown():
            if process.poll() is not None:
                raise RuntimeError(f"xmessage '{title}' ended ({process.returncode}) before "
                                   f"showing its window: {self.log(log)}")
            return self.run("xdotool", "search", "--onlyvisible", "--name", f"^{title}$",
                            check=False).split()

        ids = self.wait_for(shown, timeout=30, what=f"the window '{title}'")
        return process, ids[0]
