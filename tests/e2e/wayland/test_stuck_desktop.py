"""The picker on a Wayland desktop that is slow, silent or stuck, as XWayland sees it: the test's
Xvfb taken for an XWayland (TINTWELL_DESKTOP=xwayland), a private session bus with a portal of
the test's own (standinportal.py) and compositor sockets of the test's own. Every wait ends:
a compositor whose queue of connections is full costs its one bound, after which nothing is
picked without the portal's picture; the portal's answer is waited for as long as the user takes
to answer the desktop's question, and a refusal is told; Escape in the window and an ending
signal give the wait up at once, closing the portal's request, and the window saves as it ends;
and a picture whose file never gives a byte leaves nothing behind that holds the caller's pipe."""

import os
import signal
import socket
import struct
import subprocess
import tempfile
import time
import zlib
from pathlib import Path

import desktoptestcase
from form7layout import Form7Layout as L
from pickerwindows import covering_windows, hex_of
from xsession import patient

HERE = Path(__file__).resolve().parent
STANDIN_PORTAL = HERE / "standinportal.py"
STUCK_FILES = HERE.parent.parent / "desktop" / "stuckfiles.py"
SYSTEM_PYTHON = "/usr/bin/python3"  # with the distribution's gi and fusepy
SESSION_BUS_CONFIG = HERE.parent.parent / "desktop" / "session-bus.conf"
ORANGE = (255, 128, 0)
REFUSED = b"tintwell: cannot pick: the desktop refused the screenshot\n"
NOTICE = "The desktop did not share the screen: nothing can be picked"


def png_of(width, height, colour):
    """A PNG of one colour, written without any library of pictures."""
    row = b"\0" + bytes(colour) * width
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(row * height, 6)) + chunk(b"IEND", b""))


class StuckDesktop(desktoptestcase.DesktopTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        session = cls.session
        bus = session.spawn(["dbus-daemon", "--config-file", SESSION_BUS_CONFIG, "--nofork",
                             "--print-address=1"], log="bus.log")
        session.wait_for(lambda: "unix:" in session.log("bus.log") or bus.poll() is not None,
                         patient(10), what="the session bus")
        session.env["DBUS_SESSION_BUS_ADDRESS"] = session.log("bus.log").splitlines()[0].strip()
        session.env["TINTWELL_DESKTOP"] = "xwayland"
        # No compositor by this name until a test makes one.
        session.env["WAYLAND_DISPLAY"] = "wayland-stuck"
        cls.picture = session.root / "shot.png"  # outside the pictures folder: it is kept
        cls.picture.write_bytes(png_of(session.width, session.height, ORANGE))

    def setUp(self):
        super().setUp()
        self._portals = 0

    # -- the stand-ins --------------------------------------------------------------------------

    def start_portal(self, answer, delay=0.02, uri=None):
        """The test's portal, answering every request so; returns a reader of what it was
        asked."""
        self._portals += 1
        log = f"portal-{self.id().rsplit('.', 1)[-1]}-{self._portals}.log"
        uri = uri or self.picture.as_uri()
        process = self.session.spawn([SYSTEM_PYTHON, STANDIN_PORTAL, "--answer", answer,
                                      "--delay", delay, "--uri", uri], log=log)
        self.addCleanup(self.session.end_process, process)
        self.session.wait_for(lambda: "ready" in self.session.log(log) or process.poll() is not None,
                              patient(10), what="the portal")
        self.assertIsNone(process.poll(), self.session.log(log))
        return lambda: self.session.log(log).splitlines()

    def asked_and_closed(self, asked):
        lines = asked()
        return (sum(line.startswith("screenshot ") for line in lines),
                sum(line.startswith("close ") for line in lines))

    def full_compositor(self):
        """A compositor socket whose queue of connections is full: one that stopped taking
        them."""
        path = Path(self.session.env["XDG_RUNTIME_DIR"]) / self.session.env["WAYLAND_DISPLAY"]
        listening = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listening.bind(str(path))
        listening.listen(0)
        waiting = []
        while True:
            client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            client.setblocking(False)
            try:
                client.connect(str(path))
            except BlockingIOError:
                client.close()
                break
            waiting.append(client)

        def close():
            for s in waiting + [listening]:
                s.close()
            path.unlink()
        self.addCleanup(close)

    def pick(self, *arguments):
        """`tintwell --pick` as a shell runs it, its two streams read by the test."""
        program = self.new_program(dat=["", "", "", ""])
        process = subprocess.Popen([str(program.executable), "--pick", *arguments],
                                   env=self.session.env, cwd=self.session.root,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, start_new_session=True)
        program.process = process

        def end():
            if process.poll() is None:
                process.kill()
            try:
                # A process stuck in a read of a file system that never answers ends only once
                # that file system goes (a later clean-up ends it).
                process.wait(patient(10))
            except subprocess.TimeoutExpired:
                pass
            for stream in (process.stdout, process.stderr):
                stream.close()
        self.addCleanup(end)
        return process

    def finish(self, process, timeout=20):
        try:
            out, err = process.communicate(timeout=patient(timeout))
        except subprocess.TimeoutExpired:
            self.fail(f"--pick did not end within {patient(timeout)} s")
        return process.returncode, out, err

    def picker_shown(self, pid):
        screen = (0, 0, self.session.width, self.session.height)
        return covering_windows(self.session, pid, {screen: "screen"})

    def close_refusing_picker(self, process):
        """The picker opens all the same, black, saying that nothing can be picked; a click
        closes it, picking nothing."""
        self.session.wait_for(lambda: self.picker_shown(process.pid) or process.poll() is not None,
                              patient(30), what="the picker that picks nothing")
        titles = {window.title() for window in self.picker_shown(process.pid).values()}
        self.assertIn(NOTICE, titles)
        self.session.xdotool("mousemove", 300, 300)
        self.session.xdotool("click", "1")
        self.session.wait_for(lambda: not self.picker_shown(process.pid), patient(10),
                              what="the picker closed")

    # -- the tests ------------------------------------------------------------------------------

    def test_a_full_compositor_and_no_portal_end_in_one_bound_with_nothing_picked(self):
        self.full_compositor()
        started = time.monotonic()
        process = self.pick()
        self.close_refusing_picker(process)
        # One bound of three seconds, far from a connect() that waits for ever.
        self.assertLess(time.monotonic() - started, patient(15))
        status, out, err = self.finish(process)
        self.assertEqual((status, out), (3, b""), err)
        self.assertEqual(err, b"tintwell: cannot pick: the desktop did not share the screen "
                              b"(no desktop portal answers on the session bus)\n")

    def test_an_answer_the_user_took_long_to_give_is_picked(self):
        asked = self.start_portal("picture", delay=6.5)
        process = self.pick()
        self.session.wait_for(lambda: self.picker_shown(process.pid), patient(30),
                              what="the picker, once the portal answered")
        self.assertIsNone(process.poll())
        self.session.xdotool("mousemove", 300, 300)
        self.session.xdotool("click", "1")
        status, out, err = self.finish(process)
        self.assertEqual((status, out), (0, hex_of(ORANGE).encode() + b"\n"), err)
        self.assertEqual(self.asked_and_closed(asked), (1, 0))

    def test_a_refused_screenshot_is_told_and_nothing_printed(self):
        self.start_portal("denied", delay=0.5)
        process = self.pick()
        self.close_refusing_picker(process)
        status, out, err = self.finish(process)
        self.assertEqual((status, out, err), (3, b"", REFUSED))

    def test_after_a_refusal_the_window_picks_nothing_and_stays(self):
        self.start_portal("denied", delay=0.5)
        program = self.start_program(ini={"Properties": {"BackPal": "123456"}},
                                     dat=["#", "", "", ""])
        program.window.click(*L.centre("Image1"))
        self.close_refusing_picker(program.process)
        self.assertTrue(program.running, program.output())
        program.window.click(*L.centre("Command1"))  # "&Clip"
        self.wait_clipboard("#123456")
        program.window.click(*L.centre("Command2"))  # "Close"
        self.assertEqual(program.wait_exit(), 0)

    def test_an_ending_signal_gives_the_wait_up_and_closes_the_request(self):
        asked = self.start_portal("never")
        for count, signum in enumerate((signal.SIGTERM, signal.SIGINT), 1):
            with self.subTest(signal=signum.name):
                process = self.pick()
                self.session.wait_for(lambda: self.asked_and_closed(asked)[0] == count,
                                      patient(20), what="the portal asked")
                signalled = time.monotonic()
                process.send_signal(signum)
                status, out, _ = self.finish(process)
                self.assertLess(time.monotonic() - signalled, patient(1))
                self.assertEqual((status, out), (1, b""))
                self.assertEqual(self.asked_and_closed(asked), (count, count))

    def test_the_window_saves_and_ends_at_a_signal_during_the_wait(self):
        asked = self.start_portal("never")
        program = self.start_program(dat=["#", "", "", ""])
        program.window.click(*L.common_cell(5))  # pure blue
        self.wait_pixel(program.window, (10, 10), (0, 0, 255), what="the swatch")
        program.window.click(*L.centre("Image1"))  # the pipette
        self.session.wait_for(lambda: self.asked_and_closed(asked)[0] == 1, patient(20),
                              what="the portal asked")
        signalled = time.monotonic()
        program.process.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait_exit(), 0)
        self.assertLess(time.monotonic() - signalled, patient(1))
        self.assertEqual(program.ini().get("Properties", "BackPal"), "0000FF")
        self.assertEqual(self.asked_and_closed(asked), (1, 1))

    def test_escape_in_the_window_gives_the_wait_up(self):
        asked = self.start_portal("never")
        program = self.start_program(dat=["#", "", "", ""])
        program.window.click(*L.centre("Image1"))
        self.session.wait_for(lambda: self.asked_and_closed(asked)[0] == 1, patient(20),
                              what="the portal asked")
        # Clicks while the desktop asks reach nothing of the window; Escape ends the wait.
        program.window.click(*L.common_cell(5))
        program.window.key("Escape")
        self.session.wait_for(lambda: self.asked_and_closed(asked)[1] == 1, patient(5),
                              what="the request closed")
        self.assertFalse(self.picker_shown(program.process.pid))
        self.assertTrue(program.running, "Escape closed the window too")
        program.window.click(*L.centre("Command2"))  # "Close"
        self.assertEqual(program.wait_exit(), 0)
        self.assertNotEqual(program.ini().get("Properties", "BackPal"), "0000FF",
                            "a click made while the desktop asked reached the palette")

    def test_a_picture_whose_read_never_returns_holds_no_pipe_of_the_caller(self):
        mount = Path(tempfile.mkdtemp(prefix="stuck-", dir=self.session.root))
        files = self.session.spawn([SYSTEM_PYTHON, STUCK_FILES, mount], log="stuckfiles.log")
        self.addCleanup(self.session.end_process, files)
        self.addCleanup(subprocess.run, ["fusermount3", "-u", "-z", str(mount)],
                        capture_output=True)
        shot = mount / "Screenshot.png"
        self.session.wait_for(lambda: os.path.ismount(mount) or files.poll() is not None,
                              patient(10), what="the stuck file system")
        if not os.path.ismount(mount):
            self.skipTest("FUSE cannot mount here: " + self.session.log("stuckfiles.log"))
        self.start_portal("picture", uri=shot.as_uri())
        # tintwell --pick | cat: the line ends when every writer of the pipe has ended.
        picker = self.pick()
        reader = subprocess.Popen(["cat"], stdin=picker.stdout, stdout=subprocess.PIPE)
        picker.stdout.close()
        self.close_refusing_picker(picker)
        self.addCleanup(lambda: reader.poll() is None and reader.kill())
        try:
            printed, _ = reader.communicate(timeout=patient(40))
        except subprocess.TimeoutExpired:
            self.fail("the pipeline did not end: something still holds its pipe")
        status = picker.wait(patient(10))
        err = picker.stderr.read()
        self.assertEqual((status, printed), (3, b""), err)
        self.assertTrue(err.startswith(b"tintwell: cannot pick: the desktop did not share the "
                                       b"screen (the desktop portal's picture cannot be read: "
                                       b"it took longer than"), err)


if __name__ == "__main__":
    desktoptestcase.main()
