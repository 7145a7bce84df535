"""A plain X11 desktop on which WAYLAND_DISPLAY names a compositor that is not there (left behind
by a nested session or a terminal multiplexer): no socket of that name, a socket file nobody
listens on any more, an absolute path to such a file. The picker copies the screen as on any X11
desktop: the desktop's background and the windows on it are picked as they are, and the picker
says nothing of a desktop that did not share the screen."""

import socket
import subprocess
from pathlib import Path

import desktoptestcase
from modalwindows import ColourBoard
from pickerwindows import hex_of
from window import Window
from xsession import patient

BACKGROUND = (40, 90, 160)
SQUARE = (255, 128, 0)
NOTICE = "The desktop did not share the screen"  # what the picker's title says on a Wayland one


class StaleWaylandDisplay(desktoptestcase.DesktopTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.session.run("xsetroot", "-solid", "#%02x%02x%02x" % BACKGROUND)
        # A compositor that ended without removing its socket leaves a file nobody listens on.
        cls.stale = Path(cls.session.env["XDG_RUNTIME_DIR"]) / "wayland-stale"
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as left_behind:
            left_behind.bind(str(cls.stale))

    def setUp(self):
        super().setUp()
        if not hasattr(type(self), "board"):
            type(self).board = ColourBoard(self.session, [SQUARE])
            self.board.wait_shown(self)

    def covering_window(self, process):
        """The visible window of the process that covers the screen, managed or not (a picker
        that takes the desktop for a Wayland one keeps clear of the window manager)."""
        for wid in self.session.run("xdotool", "search", "--onlyvisible", "--pid", process.pid,
                                    check=False).split():
            window = Window(self.session, wid)
            info = self.session.run("xwininfo", "-id", wid, check=False)  # empty when gone
            if "IsViewable" in info and \
                    window.geometry(info) == (0, 0, self.session.width, self.session.height):
                return window
        return None

    def pick(self, display, point):
        """Runs `tintwell --pick` with WAYLAND_DISPLAY=display and clicks at point; returns the
        picker's title while it was open and what the command printed."""
        program = self.new_program()
        program.write_dat(["", "", "", ""])
        process = subprocess.Popen(
            [str(program.executable), "--pick"], cwd=self.session.root,
            env=dict(self.session.env, WAYLAND_DISPLAY=display), stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True,
            preexec_fn=self.session.preexec)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        picker = self.session.wait_for(lambda: self.covering_window(process), 10,
                                       what="the picker to cover the screen")
        title = picker.title()
        self.session.xdotool("mousemove", *point, "click", "1")
        out, _ = process.communicate(timeout=patient(10))
        return title, process.returncode, out.decode()

    def test_the_picker_copies_the_screen_from_x11(self):
        _, (x, y, width, height) = self.board.squares[0]
        points = {"the background": ((x + width + 40, y + height + 40), BACKGROUND),
                  "a window": ((x + width // 2, y + height // 2), SQUARE)}
        for name, display in (("no such socket", "wayland-9"),
                              ("a socket file nobody listens on", self.stale.name),
                              ("an absolute path to it", str(self.stale))):
            for where, (point, colour) in points.items():
                with self.subTest(display=name, where=where):
                    title, status, out = self.pick(display, point)
                    self.assertEqual((status, out), (0, hex_of(colour) + "\n"))
                    self.assertNotIn(NOTICE, title, "the picker tells of nothing missing")


if __name__ == "__main__":
    desktoptestcase.main()
