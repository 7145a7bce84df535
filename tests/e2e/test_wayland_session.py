"""A Wayland session with XWayland, as on GNOME or Plasma today: the program runs on X11, where
it can stay on top, come back to its place and read the screen, even though Qt's Wayland
plug-in is installed and a compositor answers. A platform the user chose still wins.

The compositor is weston without a screen (its headless back end), beside the test's Xvfb."""

import shutil
import time
from pathlib import Path

import desktoptestcase
from program import Program

ABOVE = "_NET_WM_STATE_ABOVE"
SOCKET = "wayland-tintwell-test"


class WaylandSession(desktoptestcase.DesktopTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        if shutil.which("weston") is None:
            raise RuntimeError("this test needs weston (see scripts/deps.sh)")
        session = cls.session
        session.spawn(["weston", "--backend=headless-backend.so", f"--socket={SOCKET}",
                       "--idle-time=0"], log="weston.log")
        socket = Path(session.env["XDG_RUNTIME_DIR"]) / SOCKET
        session.wait_for(socket.exists, 10, what="weston's socket")
        session.env["WAYLAND_DISPLAY"] = SOCKET
        session.env["XDG_SESSION_TYPE"] = "wayland"

    def test_runs_on_x11_and_stays_on_top(self):
        program = self.start_program(ini={"Properties": {"TopMost": "1"}})
        self.wait_until(lambda: ABOVE in program.window.state(), True, what="topmost on X11")

    def test_a_platform_the_user_chose_wins(self):
        self.session.env["QT_QPA_PLATFORM"] = "wayland"
        try:
            program = self.new_program()
            program.process = self.session.spawn([program.executable], cwd=self.session.root,
                                                 log=f"{program.folder.name}.log")
        finally:
            del self.session.env["QT_QPA_PLATFORM"]
        time.sleep(2)  # long enough for its window to show on X11, had it gone there
        self.assertTrue(program.running, program.output())
        on_x11 = self.session.run("xdotool", "search", "--pid", program.process.pid,
                                  check=False).split()
        self.assertEqual(on_x11, [], "the program went to X11 against the user's choice")


if __name__ == "__main__":
    desktoptestcase.main()
