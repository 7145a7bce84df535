"""The screen picker on a plain X11 server with two monitors side by side (Xorg with the dummy
video driver, 1920 x 1080 primary and 1280 x 1024 right of it): one picker window per monitor,
each showing its monitor's frozen screen. The first and last pixel column and row of each
monitor, which on the seam are the pixels either side of it, are picked by mouse (read back
through "&Clip") and by the arrow keys plus Enter (on the standard output of `tintwell --pick`);
a window closed after the picker opened still shows, and is picked, on either monitor; the
loupe follows the pointer onto the second monitor and leaves the first one whole. Again with the
second monitor at scale 2, where the pixel picked must be the device pixel under the pointer.

The arrow keys across the seam, on a desktop whose every pixel shows its own place: at any two
scales a step across keeps the pointer on the same row of pixels, at the first (or last) column
beyond the seam, and picks the pixel it lands on."""

import os
import subprocess
import sys

import desktoptestcase
from form7layout import Form7Layout as L
from pickerwindows import covering_windows, hex_of
from screenshot import near
from window import Window
from xorgsession import XorgDummySession, missing_server
from xsession import patient

# The desktop's background: a band one pixel wide along every edge of each monitor, in a colour
# other than the monitor's inside, and the other way round on the other monitor, so that a pick
# one pixel inside an edge, or across the seam, shows a colour of its own.
RED, BLUE = (200, 10, 20), (10, 30, 220)
EDGE = {"DUMMY0": RED, "DUMMY1": BLUE}
INSIDE = {"DUMMY0": BLUE, "DUMMY1": RED}
WINDOW_COLOURS = {"DUMMY0": (0, 1, 0), "DUMMY1": (255, 128, 0)}  # a plain window on each


def background_bitmap(session):
    """An X bitmap of the whole root window: 1 (the foreground, red) on the first monitor's edges
    and the second monitor's inside, 0 (blue) elsewhere."""
    width, height = session.width, session.height
    first, second = session.monitors

    def row(on_edge_row):  # on_edge_row: whether the row is an edge row of (first, second)
        bits = bytearray((width + 7) // 8)
        for x in range(width):
            monitor = first if x < second.x else second
            on_edge = on_edge_row[monitor is second] or \
                x in (monitor.x, monitor.x + monitor.width - 1)
            if on_edge == (monitor is first):
                bits[x // 8] |= 1 << (x % 8)
        return bytes(bits)

    rows = {}
    lines = []
    for y in range(height):
        kind = tuple(y in (m.y, m.y + m.height - 1) for m in (first, second))
        if kind not in rows:
            rows[kind] = row(kind)
        lines.append(rows[kind])
    data = b"".join(lines)
    # Short lines: Xlib reads the file a line of at most 255 characters at a time.
    text = ",\n".join(",".join("0x%02x" % b for b in data[i: i + 16])
                      for i in range(0, len(data), 16))
    return (f"#define background_width {width}\n#define background_height {height}\n"
            f"static unsigned char background_bits[] = {{\n{text}}};\n")


def place_pattern(session):
    """A PPM picture of the whole root window in which each pixel's colour tells its place:
    red the low 8 bits of x, green those of y, blue the bits above them (x's high, y's low)."""
    width, height = session.width, session.height
    low_x = bytes(x & 0xFF for x in range(width))
    high_x = [x >> 8 << 4 for x in range(width)]
    rows = bytearray()
    for y in range(height):
        row = bytearray(width * 3)
        row[0::3] = low_x
        row[1::3] = bytes([y & 0xFF]) * width
        row[2::3] = bytes(high | y >> 8 for high in high_x)
        rows += row
    return b"P6\n%d %d\n255\n" % (width, height) + bytes(rows)


def place_of(colour):
    """The pixel whose colour in place_pattern is `colour` (red, green, blue)."""
    red, green, blue = colour
    return (blue >> 4 << 8 | red, (blue & 0xF) << 8 | green)


class TwoMonitorCase(desktoptestcase.DesktopTestCase):
    """An Xorg of two monitors for a test file, and the picker on it."""

    SCALES = None  # {output: scale} for QT_SCREEN_SCALE_FACTORS; None leaves Qt's own

    @classmethod
    def setUpClass(cls):
        cls.session = XorgDummySession()
        cls.session.start()
        try:
            if cls.SCALES:
                cls.session.env["QT_SCREEN_SCALE_FACTORS"] = ";".join(
                    f"{name}={scale}" for name, scale in cls.SCALES.items())
            cls.paint_desktop(cls.session)
            cls.first, cls.second = cls.session.monitors
        except BaseException:
            cls.session.stop()
            raise

    @classmethod
    def paint_desktop(cls, session):
        """Gives the root window the background of the tests."""
        raise NotImplementedError

    # -- the picker -----------------------------------------------------------------------------

    def start(self):
        return self.start_program(ini={"Properties": {"BackPal": "123456", "CScale": "hex"}},
                                  dat=["", "", "", ""])

    def picker_windows(self, program):
        """The program's visible windows that cover a monitor exactly, by the output each
        covers. The window manager manages only the primary monitor's one, the others are left
        unmanaged (not in its client list): all are found by the program's pid."""
        by_rect = {monitor.rect: monitor.name for monitor in self.session.monitors}
        found = covering_windows(self.session, program.process.pid, by_rect)
        return {by_rect[rect]: window for rect, window in found.items()}

    def wait_picker_shown(self, program):
        """Waits for a picker window on each monitor, the primary one active; returns them by
        the output they cover."""
        covering = self.session.wait_for(
            lambda: len(found := self.picker_windows(program)) == len(self.session.monitors)
            and found, 10,
            what="a picker window on each monitor")
        self.session.wait_for(covering[self.first.name].is_active, 5,
                              what="the picker to take the focus")
        return covering

    def wait_picker_closed(self, program):
        self.session.wait_for(lambda: not self.picker_windows(program), 5,
                              what="the picker to close")

    def open_picker(self, program):
        program.window.click(*L.centre("Image1"))
        return self.wait_picker_shown(program)

    def clip(self, program, expected):
        program.window.click(*L.centre("Command1"))  # "&Clip"
        self.wait_clipboard(expected)

    def move_pointer(self, point):
        self.session.xdotool("mousemove", *point)
        self.session.wait_for(lambda: self.session.run(
            "xdotool", "getmouselocation", check=False).startswith("x:%d y:%d " % point), 5,
                              what=f"the pointer at {point}")

    def look(self, name):
        """Keeps a screenshot of both monitors, for a look after the run."""
        folder = os.environ.get("TINTWELL_DESKTOP_ARTIFACTS")
        if folder:
            self.session.root_screenshot().save_png(f"{folder}/{name}.png")

    def pick_command(self):
        """Starts `tintwell --pick` as a shell would; returns the process once its picker is up.
        """
        program = self.new_program()
        program.write_dat(["", "", "", ""])
        process = subprocess.Popen(
            [str(program.executable), "--pick"], cwd=self.session.root, env=self.session.env,
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            start_new_session=True, preexec_fn=self.session.preexec)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        program.process = process  # picker_windows finds the windows by this pid
        self.wait_picker_shown(program)
        return process

    def picked(self, process):
        out, err = process.communicate(timeout=patient(10))
        return process.returncode, out.decode(), err.decode()


class TwoMonitorPicker(TwoMonitorCase):
    """The desktop's background marks each monitor's edges, so that a pick one pixel off
    shows."""

    @classmethod
    def paint_desktop(cls, session):
        bitmap = session.root / "background.xbm"
        bitmap.write_text(background_bitmap(session))
        session.run("xsetroot", "-bitmap", bitmap, "-fg", "#%02x%02x%02x" % RED,
                    "-bg", "#%02x%02x%02x" % BLUE)

    def setUp(self):
        super().setUp()
        self.wait_desktop_shown()

    def edges(self):
        """(name, the edge pixel, the pixel a step inside it, its colour) for the first and last
        column and row of each monitor."""
        found = []
        for monitor in self.session.monitors:
            x, y, width, height = monitor.rect
            last_x, last_y = x + width - 1, y + height - 1
            middle_x, middle_y = x + width // 3, y + height // 3
            for where, edge, inside in (("left", (x, middle_y), (x + 1, middle_y)),
                                        ("right", (last_x, middle_y), (last_x - 1, middle_y)),
                                        ("top", (middle_x, y), (middle_x, y + 1)),
                                        ("bottom", (middle_x, last_y), (middle_x, last_y - 1))):
                found.append((f"{monitor.name} {where}", edge, inside, EDGE[monitor.name]))
        return found

    def wait_desktop_shown(self):
        def shown():
            shot = self.session.root_screenshot()
            return [(shot.pixel(*edge), shot.pixel(*inside)) for _, edge, inside, _ in self.edges()]

        expected = [(colour, INSIDE[name.split()[0]]) for name, _, _, colour in self.edges()]
        self.wait_until(shown, expected, 10, "the edges and the inside of each monitor")

    def open_windows(self):
        """A plain window of its own colour on each monitor, clear of the main window (which
        the window manager centres on the primary one); returns
        {output: (process, Window, the middle of its client area)}."""
        opened = {}
        for monitor in self.session.monitors:
            colour = WINDOW_COLOURS[monitor.name]
            process, wid = self.session.open_plain_window(
                f"colour on {monitor.name}", (monitor.x + monitor.width // 4,
                                              monitor.y + monitor.height // 4, 200, 200),
                "#%02x%02x%02x" % colour, options=("-buttons", "", "-xrm", "*borderWidth: 0"))
            self.addCleanup(self.session.end_process, process)
            window = Window(self.session, wid)
            x, y, width, height = window.geometry()
            opened[monitor.name] = (process, window, (x + width // 2, y + height // 2))
        for name, (_, _, middle) in opened.items():
            self.wait_until(lambda: self.session.root_screenshot().pixel(*middle),
                            WINDOW_COLOURS[name], 10, f"the window on {name}")
        return opened

    def test_mouse_picks_each_monitors_edges_and_either_side_of_the_seam(self):
        program = self.start()
        for where, edge, _, colour in self.edges():
            with self.subTest(where=where, pixel=edge):
                self.open_picker(program)
                self.move_pointer(edge)
                self.session.xdotool("click", "1")
                self.wait_picker_closed(program)
                self.clip(program, hex_of(colour))

    def test_arrow_keys_reach_the_edges(self):
        """From the pixel inside each edge, the arrow key toward it and Enter."""
        cases = [(where, inside, [self.arrow(inside, edge)], colour)
                 for where, edge, inside, colour in self.edges()]
        for where, start, keys, colour in cases:
            with self.subTest(where=where, keys=keys):
                process = self.pick_command()
                self.move_pointer(start)
                self.session.xdotool("key", "--delay", "40", *keys, "Return")
                self.assertEqual(self.picked(process)[:2], (0, hex_of(colour) + "\n"))

    @staticmethod
    def arrow(start, target):
        (dx, dy) = (target[0] - start[0], target[1] - start[1])
        return {(1, 0): "Right", (-1, 0): "Left", (0, 1): "Down", (0, -1): "Up"}[(dx, dy)]

    def test_each_monitor_shows_its_frozen_screen_and_the_loupe_follows(self):
        """Each monitor's picker window shows that monitor as it was at the click: windows
        closed after it opened are still there to see and to pick. The loupe follows the pointer
        onto the second monitor and leaves nothing of itself on the first."""
        windows = self.open_windows()
        program = self.start()
        frozen = self.session.root_screenshot()
        self.open_picker(program)
        for process, window, _ in windows.values():
            self.session.end_process(process)
            window.wait_gone()
        # Confirmed below, once the program has drawn: the whole screen is the frozen one but
        # for the loupe.
        shot = self.session.root_screenshot()
        for name, (_, _, middle) in windows.items():
            self.assertEqual(shot.pixel(*middle), WINDOW_COLOURS[name],
                             f"the picker on {name} shows its frozen screen")

        scale = (self.SCALES or {}).get(self.second.name, 1)
        reach = 240 * scale  # the loupe and its gap to the pointer fit within this
        _, _, target = windows[self.second.name]
        point = (target[0] + 103, target[1] + 60)  # by the window's edge: the loupe shows both
        self.move_pointer(point)

        self.wait_until(lambda: near(self.session.root_screenshot().changed_box(frozen), point,
                                     reach), True, 5,
                        f"the loupe at {point} on {self.second.name}, nothing changed elsewhere")
        self.look(f"loupe-on-{self.second.name}")

        self.move_pointer(target)
        self.session.xdotool("click", "1")
        self.wait_picker_closed(program)
        self.clip(program, hex_of(WINDOW_COLOURS[self.second.name]))
        self.assertNotEqual(self.session.root_screenshot().pixel(*target),
                            WINDOW_COLOURS[self.second.name], "the window has gone from the screen")


class TwoMonitorPickerSecondAtScale2(TwoMonitorPicker):
    SCALES = {"DUMMY0": 1, "DUMMY1": 2}


class ArrowKeysAcrossTheSeam(TwoMonitorCase):
    """Qt keeps each X11 monitor's native origin and divides only its size by its scale, so at
    two scales the screens' logical rectangles do not meet where the monitors do."""

    SCALES = {"DUMMY0": 1, "DUMMY1": 2}

    @classmethod
    def paint_desktop(cls, session):
        picture = session.root / "places.ppm"
        picture.write_bytes(place_pattern(session))
        # ImageMagick's display makes the picture the root window's background and ends; its
        # exit status says nothing of that, the pixels do.
        session.run("display", "-window", "root", picture, check=False)

    def setUp(self):
        super().setUp()
        corners = [(0, 0), (self.session.width - 1, self.session.height - 1),
                   (self.second.x - 1, 777), (self.second.x, 301)]
        self.wait_until(lambda: [place_of(self.session.root_screenshot().pixel(*corner))
                                 for corner in corners], corners, 10,
                        "every pixel of the desktop showing its place")

    def pointer(self):
        fields = dict(line.split("=", 1) for line in
                      self.session.xdotool("getmouselocation", "--shell").split())
        return int(fields["X"]), int(fields["Y"])

    def test_a_step_across_keeps_the_row(self):
        seam = self.second.x
        below_second = self.second.y + self.second.height + 20  # a row the first one alone has
        cases = [("right onto the first column", (seam - 3, 301), ["Right"] * 3, (seam, 301)),
                 ("left onto the last column", (seam + 2, 777), ["Left"] * 3, (seam - 1, 777)),
                 ("right and back", (seam - 1, 301), ["Right", "Left"], (seam - 1, 301)),
                 ("left and back", (seam, 777), ["Left", "Right"], (seam, 777)),
                 ("ten at a time on beyond it", (seam - 15, 555), ["shift+Right"] * 2,
                  (seam + 5, 555)),
                 ("ten at a time back", (seam + 4, 555), ["shift+Left"], (seam - 6, 555)),
                 ("no monitor beyond this row", (seam - 2, below_second), ["Right"] * 3,
                  (seam - 1, below_second))]
        for where, start, keys, landing in cases:
            with self.subTest(where=where, start=start, keys=keys):
                process = self.pick_command()
                self.move_pointer(start)
                # Enter goes with the arrows, so that the picker is closed whatever they did.
                self.session.xdotool("key", "--delay", "40", *keys, "Return")
                status, out, _ = self.picked(process)
                self.assertEqual((status, self.pointer()), (0, landing), "the pointer moved to")
                self.assertEqual(place_of(bytes.fromhex(out.strip())), landing,
                                 "the pixel picked")

    def test_the_loupe_comes_along_across_the_seam(self):
        process = self.pick_command()
        self.move_pointer((self.second.x - 1, 301))
        self.session.xdotool("key", "Right")
        self.wait_until(self.pointer, (self.second.x, 301), 5, "the pointer across the seam")
        inside_loupe = (self.second.x + 150, 301 + 150)  # below and right of the pointer
        self.wait_until(lambda: place_of(self.session.root_screenshot().pixel(*inside_loupe))
                        != inside_loupe, True, 5, "the loupe on the second monitor")
        self.look("picker-at-the-seam-" + "-".join(f"{name}x{scale}"
                                                   for name, scale in self.SCALES.items()))
        self.session.xdotool("key", "Escape")
        self.assertEqual(self.picked(process)[:2], (1, ""))


class ArrowKeysAcrossTheSeamFirstAtScale2(ArrowKeysAcrossTheSeam):
    SCALES = {"DUMMY0": 2, "DUMMY1": 1}


class ArrowKeysAcrossTheSeamSecondAtScale1Point25(ArrowKeysAcrossTheSeam):
    SCALES = {"DUMMY0": 1, "DUMMY1": 1.25}


if __name__ == "__main__":
    reason = missing_server()
    if reason:
        print(f"SKIP: the two-monitor desktop tests need Xorg's dummy video driver: {reason}",
              flush=True)
        sys.exit(desktoptestcase.SKIP_CODE)
    desktoptestcase.main()
