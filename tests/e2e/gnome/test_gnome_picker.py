"""The screen picker on GNOME: GNOME Shell headless with one monitor, or two side by side
(1920 x 1080 at scale 1 beside 2560 x 1440 at scale 2, in GNOME's default physical layout and in
its logical one), the real desktop portal with its GNOME back end, and mutter's own input device
(RemoteDesktop), which moves the real pointer over X11 and Wayland windows alike. The picker runs
on XWayland and natively (QT_QPA_PLATFORM=wayland); what it picks is read back from `--pick`, from
the clipboard after `--pick --copy` has ended, and from "&Clip" after a pick from the main window.

The desktop's own background is what is picked: a picture the shell draws (X11 cannot read it),
which on two monitors has a band of its own colour along each monitor's edges and another colour
inside, so that a pick one pixel inside an edge, or on the wrong side of the seam, shows. The
first row of the primary monitor is under the shell's top bar (its top 32 pixels, with the
Activities button and the screen-sharing indicator of the input device): the edge picks there get
the bar's own colour, and every other test keeps clear of it."""

import itertools
import re
import subprocess
import sys
import time

import desktoptestcase
import gnomesession
from form7layout import Form7Layout as L
from pickerwindows import covering_windows, hex_of
from screenshot import Screenshot

SKIP_CODE = desktoptestcase.SKIP_CODE
BACKGROUND = gnomesession.GnomeSession.background
REFUSED = "tintwell: cannot pick: the desktop refused the screenshot"
APP_ID = "io.github.tintwell.Tintwell"  # the Wayland app id of the program's windows


class GnomeTestCase(desktoptestcase.DesktopTestCase):
    """One GNOME session per class, programs ended per test."""

    OUTPUTS = gnomesession.ONE_MONITOR
    SCREENSHOTS = "yes"  # the permission store's answer at the start; None: the shell asks

    @classmethod
    def picture(cls):
        return None

    @classmethod
    def setUpClass(cls):
        cls.session = gnomesession.GnomeSession(outputs=cls.OUTPUTS, screenshots=cls.SCREENSHOTS,
                                                picture=cls.picture())
        cls.session.start()
        cls.first = cls.session.outputs[0]
        cls.second = cls.session.outputs[-1]
        cls.pointer = cls.session.input

    def look(self, name):
        """Keeps a screenshot of the whole desktop for a look after the run."""
        folder = desktoptestcase.os.environ.get("TINTWELL_DESKTOP_ARTIFACTS")
        if folder:
            self.session.screenshot().save_png(f"{folder}/{name}.png")

    # -- the picker's windows -------------------------------------------------------------------

    def x11_picker_windows(self, program):
        """The program's X11 windows that cover a monitor exactly, once one covers each."""
        rects = [output.logical for output in self.session.outputs]
        found = covering_windows(self.session, program.process.pid, rects)
        return found if len(found) == len(rects) else None

    def native_picker_shown(self):
        """Whether the native picker has a window for every monitor and one of them has the
        keyboard, as the shell lists its windows. (Their sizes are not the monitors' in every
        layout: see GnomePickerAtTheEdgesNatively.)"""
        windows = [w for w in self.pointer.windows() if w.get("wm-class") == APP_ID
                   and w.get("title") != "Tintwell 1.04" and not w.get("is-hidden")]
        return (len(windows) == len(self.session.outputs)
                and any(w.get("has-focus") for w in windows))

    def wait_picker_shown(self, program, native):
        if native:
            return self.session.wait_for(self.native_picker_shown, 30,
                                         what="the native picker over every monitor")
        return self.session.wait_for(lambda: self.x11_picker_windows(program), 30,
                                     what="the picker over every monitor")

    # -- input ----------------------------------------------------------------------------------

    def point_of(self, output, pixel):
        """The middle of a device pixel of a monitor, in the layout's pixels (where the input
        device points)."""
        step = output.x11_scale
        return (output.x + (pixel[0] + 0.5) / step, output.y + (pixel[1] + 0.5) / step)

    def keys(self, *keys, native):
        """Types keys as a user does: natively through mutter's keyboard; on XWayland, where
        the picker holds X11's keyboard, into XWayland."""
        if native:
            self.pointer.keys(*keys)
        else:
            self.session.xdotool("key", "--delay", "30", *keys)

    def wait_loupe_near(self, desktop, point, native=False):
        """Waits until the shell shows the picker's loupe beside `point` (layout pixels): the
        picker is then on the screen and aims there. `desktop` is the shell's picture from
        before the picker opened, which the picker's own matches but for the loupe."""
        per_unit = desktop.width / max(o.x + o.logical[2] for o in self.session.outputs)
        reach = int(400 * per_unit)  # the loupe and the cursor beside the hot spot
        x, y = int(point[0] * per_unit) - reach, int(point[1] * per_unit) - reach
        around = desktop.crop(x, y, 2 * reach, 2 * reach)

        looks = itertools.count(1)

        def shown():
            # Only beside the point: the top bar's clock may have changed meanwhile.
            now = self.session.screenshot().crop(x, y, 2 * reach, 2 * reach)
            if now.changed_box(around) is not None:
                return True
            # A native picker hears of the pointer only from a motion over its windows: one
            # that came as the shell listed them but before it showed them went to the desktop
            # under them, and a user who sees no loupe moves the mouse again.
            if native and next(looks) % 20 == 0:
                self.pointer.move(point[0] + (1 if point[0] < 100 else -1), point[1])
                self.pointer.move(*point)
            return False

        self.session.wait_for(shown, 30, what=f"the loupe beside {point}")

    def pick(self, point=None, keys=(), native=False, copy=False):
        """Runs `tintwell --pick`, points at `point` (layout pixels) and clicks there, or types
        `keys` (ending with the pick's key); returns its exit status and what it printed.
        Through XWayland, and natively after a motion, the picker knows where the pointer is
        and shows its loupe there before the click or the first key; natively, keys typed
        without a motion come while it does not know yet."""
        desktop = self.session.screenshot()
        picker = PickCommand(self, native, copy)
        self.wait_picker_shown(picker.program, native)
        if point is not None:
            self.pointer.move(*point)
            self.wait_loupe_near(desktop, point, native)
        elif not native:
            self.wait_loupe_near(desktop, self.pointer.position)
        if keys:
            self.keys(*keys, native=native)
        elif point is not None:
            self.pointer.click()
        return picker.result()


class PickCommand:
    """`tintwell --pick` run as from a shell: its standard output is what it picked."""

    def __init__(self, test, native=False, copy=False):
        self.test = test
        self.session = test.session
        self.program = test.new_program()
        self.program.write_dat(["", "", "", ""])
        self.log = f"{self.program.folder.name}-pick.log"
        self.process = self.session.spawn(
            [self.program.executable, "--pick"] + (["--copy"] if copy else []), log=self.log,
            env={"QT_QPA_PLATFORM": "wayland" if native else "xcb"})
        self.program.process = self.process

    def result(self, timeout=15):
        try:
            status = self.process.wait(timeout * gnomesession.PATIENCE)
        except subprocess.TimeoutExpired:
            # What the desktop showed, and what the program said, for the failure's reader.
            self.test.look(f"{self.program.folder.name}-still-running")
            self.process.kill()
            self.process.wait()
            raise AssertionError(f"--pick did not end; it printed:\n{self.session.log(self.log)}")
        printed = self.session.log(self.log)
        lines = re.findall(r"^[0-9A-F]{6}$", printed, re.M)
        return status, lines[-1] if lines else printed


def wl_paste(session):
    """The clipboard as a Wayland program pastes it, or None when nothing is on it."""
    result = subprocess.run(["wl-paste", "--no-newline"], env=session.env, capture_output=True,
                            timeout=gnomesession.PATIENCE * 10, preexec_fn=session.preexec)
    return result.stdout.decode(errors="replace") if result.returncode == 0 else None


# -- one monitor ---------------------------------------------------------------------------------


class GnomePicker(GnomeTestCase):
    """One monitor, the permission stored: the desktop's colour, through XWayland and natively,
    by mouse and by keys."""

    POINT = (700.5, 600.5)

    def test_pick_on_the_command_line(self):
        for native in (False, True):
            with self.subTest(native=native):
                self.pointer.move(600, 500)
                self.assertEqual(self.pick(self.POINT, native=native), (0, hex_of(BACKGROUND)))
        # The portal saved each shot in the user's pictures; the picker took it away again.
        self.assertEqual(self.session.pictures(), [])

    def test_clip_after_a_pick_from_the_window(self):
        program = self.start_program(ini={"Properties": {"BackPal": "123456", "CScale": "hex"}},
                                     dat=["", "", "", ""])
        program.window.click(*L.centre("Image1"))  # the pipette
        self.wait_picker_shown(program, native=False)
        self.pointer.move(*self.POINT)
        self.look("xwayland-picker-from-the-window")
        self.pointer.click()
        self.session.wait_for(lambda: self.x11_picker_windows(program) is None, 10,
                              what="the picker to close")
        program.window.key("alt+c")  # "&Clip"
        self.wait_clipboard(hex_of(BACKGROUND), timeout=10)

    def test_pick_and_copy_natively_outlives_the_program(self):
        """GNOME keeps nothing of a Wayland program's clipboard once the program has ended: the
        colour stays there through the keeper on XWayland."""
        self.session.set_clipboard("before")
        status, printed = self.pick(self.POINT, native=True, copy=True)
        self.assertEqual((status, printed), (0, hex_of(BACKGROUND)))
        self.wait_until(lambda: wl_paste(self.session), hex_of(BACKGROUND), 10,
                        "what Wayland programs paste after the picker ended")
        self.assertEqual(self.session.clipboard(), hex_of(BACKGROUND))


class GnomePickerBeforeThePointerMoves(GnomeTestCase):
    """Natively, mutter tells the picker's windows where the pointer is only with the next input
    event: until then the loupe shows no aim, and the keys typed before act from the pointer
    once it is known. The pointer stands on a band of a colour of its own, two pixels wide, left
    of a band of a second one: a pick from anywhere else (the first pixel of the monitor, under
    the top bar) gives neither."""

    POINT = (900, 600)
    LEFT, RIGHT = (200, 10, 20), (10, 30, 220)

    @classmethod
    def picture(cls):
        monitor = cls.OUTPUTS[0]
        return striped(monitor.width, monitor.height,
                       [(cls.POINT[0], 2, cls.LEFT), (cls.POINT[0] + 2, 2, cls.RIGHT)])

    def test_the_keys_wait_for_the_pointer(self):
        for keys, colour in ((["Return"], self.LEFT), (["Right", "Right", "Return"], self.RIGHT),
                             (["Right", "space"], self.LEFT)):
            with self.subTest(keys=keys):
                self.pointer.move(*self.POINT)
                before = self.session.screenshot()
                picker = PickCommand(self, native=True)
                self.wait_picker_shown(picker.program, native=True)
                # No loupe until the pointer is known: the picker shows the desktop as it was
                # (below the top bar, whose clock goes on).
                below = (0, gnomesession.TOP_BAR, before.width, before.height)
                self.assertIsNone(self.session.screenshot().crop(*below).changed_box(
                    before.crop(*below)))
                self.keys(*keys, native=True)
                self.assertEqual(picker.result(), (0, hex_of(colour)))


def striped(width, height, stripes, fill=BACKGROUND):
    """A picture of `fill` with upright stripes (x, width, colour)."""
    row = bytearray(bytes(fill) * width)
    for x, across, colour in stripes:
        row[3 * int(x):3 * (int(x) + across)] = bytes(colour) * across
    return Screenshot(width, height, bytes(row) * height)


# -- two monitors: the edges and the seam --------------------------------------------------------

PHYSICAL = gnomesession.monitors((1920, 1080, 1), (2560, 1440, 2))
LOGICAL = gnomesession.monitors((1920, 1080, 1), (2560, 1440, 2), layout="logical")
EDGE = {"Meta-0": (200, 10, 20), "Meta-1": (10, 30, 220)}
INNER = {"Meta-0": (240, 150, 10), "Meta-1": (20, 180, 40)}


def edges_picture(outputs, band):
    """The layout's background: each monitor in its inner colour with a band `band` pixels of
    the layout wide along its edges in its edge colour."""
    width = max(o.x + o.logical[2] for o in outputs)
    height = max(o.y + o.logical[3] for o in outputs)
    rgb = bytearray(bytes(BACKGROUND) * width * height)
    for output in outputs:
        x0, y0, across, down = output.logical
        for y in range(y0, y0 + down):
            on_band = y < y0 + band or y >= y0 + down - band
            line = (bytes(EDGE[output.name]) * across if on_band else
                    bytes(EDGE[output.name]) * band + bytes(INNER[output.name]) * (across - 2 * band)
                    + bytes(EDGE[output.name]) * band)
            start = 3 * (y * width + x0)
            rgb[start:start + 3 * across] = line
    return Screenshot(width, height, bytes(rgb))


class GnomePickerAtTheEdges(GnomeTestCase):
    """The first and last device pixel column and row of each monitor, which on the seam are the
    pixels either side of it. The primary's first row is the top bar's: a pick there is the
    colour the shell shows, which a picker lying under the bar would not get. By mouse and
    by the arrow keys (from the inner colour's first pixel to the edge), through XWayland; the
    classes below do it natively and in the logical layout."""

    OUTPUTS = PHYSICAL
    BAND = 1  # pixels of the layout
    NATIVE = False
    # Monitors whose edges the shell shows blended with what lies beyond them: a pick there is
    # judged against the shell's own picture of that device pixel.
    BLENDED = ()

    @classmethod
    def picture(cls):
        return edges_picture(cls.OUTPUTS, cls.BAND)

    def edges(self):
        """(output, device pixel, the device pixel a band inside it, colour) for each edge. The
        primary's first row is the top bar's, and a blended monitor's edges are as the shell
        blends them: their colour is None, the shell's own picture of that pixel."""
        found = []
        for output in self.session.outputs:
            band = self.BAND * output.x11_scale
            last_x, last_y = output.width - 1, output.height - 1
            middle_x, middle_y = output.width // 3, output.height // 3
            for pixel, inside in (((0, middle_y), (band, middle_y)),
                                  ((last_x, middle_y), (last_x - band, middle_y)),
                                  ((middle_x, 0), (middle_x, band)),
                                  ((middle_x, last_y), (middle_x, last_y - band))):
                under_top_bar = output is self.first and pixel[1] < gnomesession.TOP_BAR
                as_shown = under_top_bar or output.name in self.BLENDED
                found.append((output, pixel, inside, None if as_shown else EDGE[output.name]))
        return found

    def shown_at(self, output, pixel, colour):
        """`colour` as a pick's answer, or for None what the shell shows at `pixel` now: through
        XWayland, where an X11 pixel of a monitor of scale 2 covers two by two device pixels,
        at the one under its centre, which the picker reads."""
        if colour is None:
            step = 1 if self.NATIVE else output.x11_scale
            pixel = tuple(p // step * step + step // 2 for p in pixel)
            colour = self.session.screenshot(output.name).pixel(*pixel)
        return hex_of(colour)

    def test_the_desktop_shows_its_edges(self):
        """The fixture itself: the shell's own picture has each band and inner colour where the
        tests expect them, so a failure below is the picker's."""
        shots = {o.name: self.session.screenshot(o.name) for o in self.session.outputs}
        blend = 1 if self.BAND > 1 else 0  # the band's inner neighbour may be a blend

        def further(edge, inside):
            return tuple(i + blend * ((i > e) - (i < e)) for e, i in zip(edge, inside))

        edges = [edge for edge in self.edges() if edge[3] is not None]  # not the top bar's
        seen = [(shots[o.name].pixel(*edge), shots[o.name].pixel(*further(edge, inside)))
                for o, edge, inside, _ in edges]
        expected = [(colour, INNER[o.name]) for o, _, _, colour in edges]
        if blend:
            # The enlarged monitor's edge pixel itself comes now and then a few levels off its
            # band's colour in the shell's picture (seen once under load: (203, 19, 20) for
            # (200, 10, 20)); the picks of the edges below are judged exactly all the same.
            seen = [inner for _, inner in seen]
            expected = [inner for _, inner in expected]
        self.assertEqual(seen, expected)

    def test_mouse_picks_the_edges(self):
        for output, pixel, _, colour in self.edges():
            with self.subTest(output=output.name, pixel=pixel):
                self.pointer.move(*self.point_of(output, (output.width // 2, 200)))
                expected = self.shown_at(output, pixel, colour)
                self.assertEqual(self.pick(self.point_of(output, pixel), native=self.NATIVE),
                                 (0, expected))

    def test_arrow_keys_reach_the_edges(self):
        # A key is a pixel of X11 through XWayland, a device pixel natively.
        for output, pixel, inside, colour in self.edges():
            step = 1 if self.NATIVE else output.x11_scale
            dx, dy = (pixel[0] - inside[0]) // step, (pixel[1] - inside[1]) // step
            keys = (["Right" if dx > 0 else "Left"] * abs(dx)
                    + ["Down" if dy > 0 else "Up"] * abs(dy))
            with self.subTest(output=output.name, pixel=pixel):
                self.pointer.move(*self.point_of(output, inside))
                expected = self.shown_at(output, pixel, colour)
                self.assertEqual(self.pick(keys=keys + ["Return"], native=self.NATIVE),
                                 (0, expected))

    def test_arrow_keys_cross_the_seam(self):
        """From the first monitor's last column one key right is the second's first, and one
        back left the first's last again."""
        left = (self.first.width - 1, 300)
        right = None if self.second.name in self.BLENDED else EDGE[self.second.name]
        for keys, output, pixel, colour in ((["Right", "Left"], self.first, left, EDGE["Meta-0"]),
                                            (["Right"], self.second, (0, 300), right)):
            with self.subTest(keys=keys):
                expected = self.shown_at(output, pixel, colour)
                self.pointer.move(*self.point_of(self.first, left))
                self.assertEqual(self.pick(keys=keys + ["Return"], native=self.NATIVE),
                                 (0, expected))


class GnomePickerAtTheEdgesInTheLogicalLayout(GnomePickerAtTheEdges):
    """The same in GNOME's logical layout (fractional scaling's), where the monitor of scale 2
    lies 1280 x 720 pixels of the layout large, which X11 programs address."""

    OUTPUTS = LOGICAL
    # The shell's picture of this layout, and so the portal's, enlarges the monitor of scale 1
    # twice and smooths it, blending each pixel with its neighbours: its band is two pixels
    # wide, so that its edge pixel is read unblended. The monitor of scale 2 the shell draws
    # from the spanned picture resampled, its edges blended with what lies beyond them (its first
    # column seen as (58, 25, 170) where the picture has (10, 30, 220)): its picks are judged
    # against the shell's own picture of each pixel.
    BAND = 2
    BLENDED = ("Meta-1",)


class GnomePickerAtTheEdgesNatively(GnomePickerAtTheEdges):
    """Natively in the physical layout, where GNOME tells Wayland programs that the monitor of
    scale 2 is 2560 x 1440 large, in its device pixels, which Qt takes for logical ones: the
    picker's window there is as large as the monitor all the same, and its picks exact. The
    edge tests open the picker with the pointer on the monitor they pick from: GNOME first sizes
    every new window at that monitor's scale, the first monitor's window too."""

    NATIVE = True

    def test_the_monitor_of_scale_2_when_the_picker_opens_on_the_first(self):
        """Opened with the pointer on the first monitor, the window over the second starts at
        the first one's scale."""
        for pixel in ((0, 480), (2559, 480), (853, 0), (853, 1439)):
            with self.subTest(pixel=pixel):
                self.pointer.move(*self.point_of(self.first, (960, 200)))
                self.assertEqual(self.pick(self.point_of(self.second, pixel), native=True),
                                 (0, hex_of(EDGE["Meta-1"])))


class GnomePickerAtTheEdgesNativelyInTheLogicalLayout(GnomePickerAtTheEdgesInTheLogicalLayout):
    NATIVE = True


# -- the desktop's question ----------------------------------------------------------------------


class GnomePickerAsksFirst(GnomeTestCase):
    """No answer stored: the shell asks "Allow Applications to Take Screenshots?" before the
    first shot, and the user takes eight seconds to answer."""

    SCREENSHOTS = None
    POINT = (700.5, 600.5)

    def setUp(self):
        super().setUp()
        self.session.set_screenshot_permission(None)

    def answer(self, key):
        """Waits for the shell's dialog, reads it for eight seconds, answers with keys: Escape
        is its "Deny"; Tab from "Deny" (the first button, which has the focus) onto "Allow",
        then Enter, allows."""
        self.session.wait_for(self.dialog_shown, 30, what="the shell's question")
        time.sleep(8)  # the user reads the question: the delay is what is tested
        *moves, last = key
        self.pointer.keys(*moves)
        self.look("question-" + "-".join(key))
        self.pointer.keys(last)

    def dialog_shown(self):
        """Whether the shell dims the desktop under its modal dialog."""
        shot = self.session.screenshot(self.first.name)
        return shot.pixel(100, self.first.height - 100) != BACKGROUND

    def test_allow_after_eight_seconds_picks_the_colour(self):
        for native in (False, True):
            with self.subTest(native=native):
                self.session.set_screenshot_permission(None)
                self.pointer.move(*self.POINT)
                desktop = self.session.screenshot()
                picker = PickCommand(self, native)
                self.answer(["Tab", "Return"])
                # As a user does: the click once the dialog has gone and the loupe is there (a
                # click while the shell still fades the dialog out, or before it shows the
                # picker's windows, is the shell's).
                self.session.wait_for(lambda: not self.dialog_shown(), 30,
                                      what="the shell's question to go")
                self.wait_picker_shown(picker.program, native)
                point = (self.POINT[0] + 1, self.POINT[1])
                self.pointer.move(*point)
                self.wait_loupe_near(desktop, point, native)
                self.pointer.click()
                self.assertEqual(picker.result(), (0, hex_of(BACKGROUND)))

    def test_deny_exits_3_with_nothing_printed(self):
        for native in (False, True):
            with self.subTest(native=native):
                self.session.set_screenshot_permission(None)
                picker = PickCommand(self, native)
                self.answer(["Escape"])
                # The picker opens on black and says why; Enter picks nothing, Escape ends it.
                self.wait_picker_shown(picker.program, native)
                self.look(f"denied-native-{native}")
                self.keys("Return", "Escape", native=native)
                status, printed = picker.result(30)
                self.assertEqual(status, 3, printed)
                self.assertNotRegex(printed, r"(?m)^[0-9A-F]{6}$")
                self.assertIn(REFUSED, printed)


class GnomePickerRefused(GnomeTestCase):
    """The permission store holds "no": the shell asks nothing and the portal refuses."""

    SCREENSHOTS = "no"

    def test_the_command_line_exits_3_with_nothing_printed(self):
        for native in (False, True):
            with self.subTest(native=native):
                picker = PickCommand(self, native)
                # The picker opens on black and says why; a click or Escape ends it.
                self.wait_picker_shown(picker.program, native)
                self.look(f"refused-native-{native}")
                self.keys("Return", "Escape", native=native)
                status, printed = picker.result(30)
                self.assertEqual(status, 3, printed)
                self.assertNotRegex(printed, r"(?m)^[0-9A-F]{6}$")
                self.assertIn(REFUSED, printed)


def main():
    missing = gnomesession.missing_tools()
    if missing:
        print(f"SKIP: the GNOME desktop tests need {', '.join(missing)} (scripts/deps.sh --tests)",
              flush=True)
        sys.exit(SKIP_CODE)
    desktoptestcase.main()


if __name__ == "__main__":
    main()
