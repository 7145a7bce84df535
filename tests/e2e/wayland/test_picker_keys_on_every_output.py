"""The picker's keys on XWayland wherever the pointer goes, with sway's own default of
focus_follows_mouse (yes). The picker's windows are X11 windows no window manager manages, so a
pointer over them is over no window of sway's: when it glides onto the other output, sway gives
its keyboard to that output's workspace, and XWayland, the picker's grab with it, gets no key at
all. The picker must win the keyboard back there. Driven as a user would: sway's own pointer (a
virtual pointer device) glides from output to output, and the keys come from a virtual keyboard,
through the compositor's seat, onto the output of scale 1 and the one of scale 2, in the picker
of the main window (Ctrl+P over its pipette) and in `tintwell --pick`. The colours come from the compositor's own copy of
its outputs (no portal runs)."""

import swaytestcase
import test_portal_picker as portal
from form7layout import Form7Layout as L
from pickerwindows import hex_of
from virtualpointer import VirtualPointer

RED, BLUE = portal.RED, portal.BLUE


class PickerKeysOnEveryOutput(portal.PortalPickerCase):
    PORTAL = False
    SCREENCOPY = "1"
    STEP = 8  # logical pixels per motion of a glide

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.session.swaymsg("focus_follows_mouse", "yes")

    def setUp(self):
        super().setUp()
        self.pointer = VirtualPointer(self.session)
        self.addCleanup(self.pointer.close)

    # -- where the pointer goes -----------------------------------------------------------------

    def onto_second(self):
        """A point of the output of scale 2, a hundred pixels of X11 (two hundred device pixels)
        right of the seam."""
        return (self.second.x + 100, 300)

    def back_on_first(self):
        """A point of the output of scale 1, clear of the main window, a hundred and twenty-four
        pixels left of the seam."""
        return (self.first.x + self.first.width - 124, 400)

    def glide(self, *points):
        """Moves sway's pointer from where it is through each point in turn, a few pixels at a
        time, as a hand moves a mouse."""
        x, y = self.at
        for target in points:
            steps = max(abs(target[0] - x), abs(target[1] - y)) // self.STEP + 1
            for step in range(1, steps + 1):
                self.pointer.move(x + (target[0] - x) * step // steps,
                                  y + (target[1] - y) * step // steps)
            x, y = target
        self.at = (x, y)

    def place(self, point):
        self.pointer.move(*point)
        self.at = point

    # -- the keyboard ---------------------------------------------------------------------------

    def focused_pid(self):
        return portal.PortalPickerOnXWayland.focused_pid(self)

    def wait_keyboard_with(self, pid):
        """Waits until sway gives its keyboard to a window of process `pid`: a key typed before
        goes wherever sway sends it, which is not a program's window."""
        self.session.wait_for(lambda: self.focused_pid() == pid, 20,
                              what="sway to give the picker its keyboard")

    # -- the picker of the main window ----------------------------------------------------------

    def open_from_the_window(self, program):
        """Ctrl+P with the pointer over the window's pipette, as after a click there. (A click of
        sway's pointer on the window after a picker closed over the first output is lost here,
        with or without these changes; the keys are not.)"""
        x, y, _, _ = program.window.geometry()
        centre = L.centre("Image1")
        self.place((x + centre[0], y + centre[1]))
        self.wait_keyboard_with(program.process.pid)
        self.session.wayland_keys("ctrl+p")
        self.session.wait_for(lambda: self.picker_windows(program), 20,
                              what="the picker over every output")

    def test_keys_reach_the_picker_of_the_window_on_either_output(self):
        program = self.start()
        colour = "123456"  # the background colour the window starts with
        # A step is a pixel of X11 (two device pixels on the output of scale 2).
        shift_left_to_seam = ["shift+Left"] * 10
        right_to_seam = ["shift+Right"] * 12 + ["Right"] * 3  # a hundred and twenty-three
        onto_second, and_back = [self.onto_second()], [self.onto_second(), self.back_on_first()]
        for path, keys, picks in (
                (onto_second, ["Escape"], None),
                (onto_second, ["Return"], BLUE),
                (onto_second, ["space"], BLUE),
                # The arrows from the output of scale 2 to its first column, then one more onto
                # the last column of the output of scale 1.
                (onto_second, shift_left_to_seam + ["Return"], BLUE),
                (onto_second, shift_left_to_seam + ["Left", "Return"], RED),
                (and_back, ["Escape"], None),
                (and_back, ["Return"], RED),
                (and_back, right_to_seam + ["Return"], RED),
                (and_back, right_to_seam + ["Right", "Return"], BLUE)):
            with self.subTest(path=path, keys=keys):
                self.open_from_the_window(program)
                self.glide(*path)
                self.wait_keyboard_with(program.process.pid)
                self.session.wayland_keys(*keys)
                self.wait_picker_closed(program)
                if picks is not None:
                    colour = hex_of(picks)
                self.clip(program, colour)

    def loupe_on_second(self):
        """Whether the output of scale 2 shows the loupe: it differs from its plain colour over
        more than a cursor's width (the cursor itself is in the picture)."""
        shot = self.session.screenshot(self.second.name)
        box = shot.changed_box(self.plain_second)
        return box is not None and box[2] - box[0] > 64 * self.second.scale

    def test_the_loupe_key_reaches_the_picker_on_the_other_output(self):
        program = self.start()
        self.plain_second = self.session.screenshot(self.second.name)
        self.open_from_the_window(program)
        self.glide(self.onto_second())
        self.wait_keyboard_with(program.process.pid)
        # Shown as the picker opens (the default), then hidden and shown again by L.
        for keys, shown in (([], True), (["l"], False), (["l"], True)):
            if keys:
                self.session.wayland_keys(*keys)
            self.wait_until(self.loupe_on_second, shown, 20, "the loupe on the second output")
        self.look("keys-loupe-on-the-second-output")
        self.session.wayland_keys("Escape")
        self.wait_picker_closed(program)

    # -- the picker of the command line ---------------------------------------------------------

    def test_keys_reach_the_command_line_picker_on_either_output(self):
        start = (self.first.x + 300, 300)
        onto_second, and_back = [self.onto_second()], [self.onto_second(), self.back_on_first()]
        for path, keys, expected in ((onto_second, ["Escape"], (1, None)),
                                     (onto_second, ["Return"], (0, hex_of(BLUE))),
                                     (and_back, ["space"], (0, hex_of(RED))),
                                     (and_back, ["Escape"], (1, None))):
            with self.subTest(path=path, keys=keys):
                self.place(start)
                picker = portal.PickCommand(self)
                picker.wait_shown()
                self.wait_keyboard_with(picker.process.pid)
                self.glide(*path)
                self.wait_keyboard_with(picker.process.pid)
                self.session.wayland_keys(*keys)
                status, printed = picker.result()
                self.assertEqual(status, expected[0], printed)
                if expected[1] is not None:
                    self.assertEqual(printed, expected[1])


if __name__ == "__main__":
    swaytestcase.main()
