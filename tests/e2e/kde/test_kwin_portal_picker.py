"""The screen picker on KDE's compositor, where the picker reaches the screen through KWin's own
screenshot interface (the KWinCopy classes) or, with that refused (TINTWELL_SCREENCOPY=0),
through the desktop portal with its KDE back end: KWin on its virtual back end with two outputs
side by side, each painted by a native Wayland client (swaybg, which X11 cannot read). The
picker runs on XWayland and is driven through X11 (xdotool): by mouse and by the arrow keys plus
Enter, read back through "&Clip" and through --pick, at the first and last column and row of
each output and on either side of the seam, on two outputs of scale 1 and on two of scale 2.

KWin's own pointer does not move here (no input device) and X11's pointer jumps back onto it
now and then as a picker of `--pick` appears, so that its keys aim from there and, through the
portal, pick the pointer KDE's portal drew into its picture: the keys are tested through the main
window's picker, which has not met that."""

import sys
import unittest

import kwinsession
import swaytestcase
from form7layout import Form7Layout as L
from outputedges import ArrowKeysAcrossTheSeam, OutputEdges
from pickerwindows import covering_windows, hex_of

RED, BLUE = (200, 10, 20), (10, 30, 220)
SCALE_2 = (kwinsession.Output("Virtual-0", 2048, 1536, 0, 0, 2),
           kwinsession.Output("Virtual-1", 2048, 1536, 1024, 0, 2))


class KWinTestCase(swaytestcase.SwayTestCase):
    """One KWin session per file, programs ended per test."""

    OUTPUTS = kwinsession.DEFAULT_OUTPUTS
    # Whether the picker may ask KWin itself for its picture; refused, it asks the portal.
    KWIN_COPY = False
    EDGE_COLOURS = (RED, BLUE)  # what each output shows along its edges

    @classmethod
    def setUpClass(cls):
        cls.session = kwinsession.KWinSession(outputs=cls.OUTPUTS, portal=cls.PORTAL)
        cls.session.start()
        if not cls.KWIN_COPY:
            cls.session.env["TINTWELL_SCREENCOPY"] = "0"  # the portal's picture, not KWin's
        cls.first, cls.second = cls.session.outputs
        cls.session.paint(cls.first.name, RED)
        cls.session.paint(cls.second.name, BLUE)
        # X11's pointer jumps back onto KWin's (see KWinSession.pointer) when the picker's
        # window appears there over a surface not of XWayland, as the desktop's background is:
        # an X11 window of the background's colour lies under KWin's pointer for the session,
        # so that the pointer a test moves stays where it was put.
        x, y = cls.session.pointer()
        cls.session.open_plain_window("under KWin's pointer", (x - 32, y - 32, 64, 64),
                                      "#%02x%02x%02x" % RED,
                                      options=("-buttons", "", "-xrm", "*borderWidth: 0"))

    def start(self):
        return self.start_program(ini={"Properties": {"BackPal": "123456", "CScale": "hex"}},
                                  dat=["", "", "", ""])

    def picker_windows(self, program):
        """The program's X11 windows that cover an output exactly, once one covers each."""
        by_rect = {output.logical: output.name for output in self.session.outputs}
        found = covering_windows(self.session, program.process.pid, by_rect)
        return found if len(found) == len(self.session.outputs) else None

    def wait_picker_shown(self, program):
        return self.session.wait_for(lambda: self.picker_windows(program), 20,
                                     what="the picker over every output")

    def pointer_at(self, point):
        return self.session.run("xdotool", "getmouselocation",
                                check=False).startswith("x:%d y:%d" % point)

    def open_picker(self, program):
        program.window.click(*L.centre("Image1"))
        return self.wait_picker_shown(program)

    def wait_picker_closed(self, program):
        self.session.wait_for(lambda: self.picker_windows(program) is None, 10,
                              what="the picker to close")

    def move_pointer(self, point):
        self.session.xdotool("mousemove", *point)
        self.session.wait_for(lambda: self.pointer_at(point), 5, what="the pointer")

    def clip(self, program, expected):
        # Alt+C, the key of "&Clip": a click could meet X11's pointer as it jumps back to
        # KWin's when the picker's windows go.
        program.window.key("alt+c")
        self.wait_clipboard(expected)

    def pick(self, point=None, keys=()):
        """Runs `tintwell --pick`, points at `point` (X11 pixels) and clicks there, or types
        `keys` (ending with the pick's key); returns its exit status and what it printed."""
        picker = PickCommand(self)
        self.wait_picker_shown(picker.program)
        if point is not None:
            self.move_pointer(point)
        if keys:
            self.session.xdotool("key", "--delay", "40", *keys)
        else:
            self.session.xdotool("click", "1")
        return picker.result()


class PickCommand:
    """`tintwell --pick` run as from a shell: its standard output is what it picked."""

    def __init__(self, test):
        self.session = test.session
        self.program = test.new_program()
        self.program.write_dat(["", "", "", ""])
        self.log = f"{self.program.folder.name}-pick.log"
        self.process = self.session.spawn([self.program.executable, "--pick"], log=self.log)
        self.program.process = self.process

    def result(self):
        status = self.process.wait(10 * kwinsession.PATIENCE)
        printed = self.session.log(self.log)
        lines = [line for line in printed.splitlines() if len(line) == 6 and line.isalnum()]
        return status, lines[-1] if lines else printed


class KWinPortalPicker(ArrowKeysAcrossTheSeam, KWinTestCase):
    def points(self):
        """A point inside each output, in X11's pixels."""
        return [((self.first.x + 300, self.first.y + 500), RED),
                ((self.second.x + 500, self.second.y + 400), BLUE)]

    def test_mouse_picks_what_each_output_shows(self):
        program = self.start()
        for point, colour in self.points():
            with self.subTest(point=point):
                self.open_picker(program)
                self.move_pointer(point)
                self.session.xdotool("click", "1")
                self.wait_picker_closed(program)
                self.clip(program, hex_of(colour))
        # The portal saved each shot in the user's pictures; the picker took it away again.
        self.assertEqual(self.session.pictures(), [])

    def test_pick_on_the_command_line(self):
        for point, colour in self.points():
            with self.subTest(point=point):
                self.assertEqual(self.pick(point), (0, hex_of(colour)))

    @unittest.expectedFailure
    def test_the_pointer_drawn_in_the_portals_picture_is_not_picked(self):
        """KDE's portal draws the pointer into every picture it takes for a program (its
        dialog's "Include cursor pointer", checked by default, holds for a shot that shows no
        dialog too), so the picker's copy shows the arrow where the pointer was when the picker
        opened, and a pick there, as Enter at once after `tintwell --pick`, gives the arrow's
        colour in place of the desktop's. KWin's pointer stays where it started here, in the
        middle of the first output (X11's pointer moves without it): these are pixels of the
        arrow drawn there."""
        self.assert_desktop_picked_around_the_pointer()

    def assert_desktop_picked_around_the_pointer(self):
        """Enter at once after `tintwell --pick` on the pixels of the arrow KWin draws in the
        middle of the first output gives the desktop's colour there."""
        if self.first.scale != 1:
            self.skipTest("the arrow's pixels are those of scale 1")
        centre = (self.first.width // 2, self.first.height // 2)
        for dx, dy in ((-1, 0), (-1, 1), (0, 1)):
            point = (centre[0] + dx, centre[1] + dy)
            with self.subTest(point=point):
                self.assertEqual(self.pick(point, ["Return"]), (0, hex_of(RED)))


class KWinCopyPicker(KWinPortalPicker):
    """The same picks through KWin's own screenshot interface, which the picker asks before the
    portal: its picture leaves the pointer out."""

    KWIN_COPY = True

    def test_the_pointer_drawn_in_the_portals_picture_is_not_picked(self):
        """KWin's pointer, in the middle of the first output, is not in KWin's picture: Enter
        at once after `tintwell --pick` gives the desktop's colour there."""
        self.assert_desktop_picked_around_the_pointer()


class KWinPortalPickerAtScale2(KWinPortalPicker):
    """Both outputs at scale 2: the portal's picture holds them in device pixels (4096 x 1536),
    X11 addresses them in logical ones."""

    OUTPUTS = SCALE_2


class KWinPortalPickerAtTheEdges(OutputEdges, KWinTestCase):
    """The first and last pixel column and row of each output, which on the seam are the pixels
    either side of it. Each output shows its background in a band one pixel of X11 wide along
    its edges (as many device pixels as its scale) and an X11 window of another colour inside
    it, so a pick a pixel inside the edge, or on the wrong side of the seam, shows a colour of
    its own."""

    INNER = {"Virtual-0": (240, 150, 10), "Virtual-1": (20, 180, 40)}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        for output in cls.session.outputs:
            x, y, width, height = output.logical
            cls.session.open_plain_window(
                f"inner {output.name}", (x + 1, y + 1, width - 2, height - 2),
                "#%02x%02x%02x" % cls.INNER[output.name],
                options=("-buttons", "", "-xrm", "*borderWidth: 0"))

    def test_mouse_picks_the_edges_and_either_side_of_the_seam(self):
        program = self.start()
        self.wait_desktop_shown()
        for output, pixel, _, colour in self.edges():
            with self.subTest(output=output.name, pixel=pixel):
                self.open_picker(program)
                self.move_pointer(self.logical(output, pixel))
                self.session.xdotool("click", "1")
                self.wait_picker_closed(program)
                self.clip(program, hex_of(colour))

    def test_arrow_keys_reach_the_edges(self):
        program = self.start()
        self.wait_desktop_shown()
        for output, pixel, inside, colour in self.edges():
            # From the inner window's first pixel to the edge, a key a pixel of X11.
            start, target = self.logical(output, inside), self.logical(output, pixel)
            dx, dy = target[0] - start[0], target[1] - start[1]
            keys = (["Right" if dx > 0 else "Left"] * abs(dx)
                    + ["Down" if dy > 0 else "Up"] * abs(dy))
            with self.subTest(output=output.name, pixel=pixel):
                self.open_picker(program)
                self.move_pointer(start)
                program.window.key(*keys, "Return")
                self.wait_picker_closed(program)
                self.clip(program, hex_of(colour))


class KWinPortalPickerAtTheEdgesAtScale2(KWinPortalPickerAtTheEdges):
    OUTPUTS = SCALE_2


class KWinCopyPickerAtScale2(KWinCopyPicker):
    OUTPUTS = SCALE_2


class KWinCopyPickerAtTheEdges(KWinPortalPickerAtTheEdges):
    KWIN_COPY = True


class KWinCopyPickerAtTheEdgesAtScale2(KWinPortalPickerAtTheEdges):
    KWIN_COPY = True
    OUTPUTS = SCALE_2


def main():
    missing = kwinsession.missing_tools()
    if missing:
        print(f"SKIP: the KDE desktop tests need {', '.join(missing)} (scripts/deps.sh --tests)",
              flush=True)
        sys.exit(swaytestcase.SKIP_CODE)
    swaytestcase.desktoptestcase.main()


if __name__ == "__main__":
    main()
